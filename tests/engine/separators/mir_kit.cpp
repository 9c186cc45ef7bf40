/*
 * Hand-built models for tests of single MIR steps, and checks on the cuts that whole root passes
 * produce. A model redirects global engine pointers to vectors it owns, so columns and rows are
 * entered first, the matrices are then built from them, and only after that can a step run and its
 * result lists be read back. The pass checks need no such model: they reduce cuts and appended
 * rows to one-sided inequalities and measure them at enumerated feasible points, at a known
 * solution or at the LP point of the pass. They return one text line per offender, so an empty
 * list means that nothing was found.
 */
#include "tests/engine/separators/mir_kit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/ipp/ippstate.h"
#include "engine/separators/mircut.h"
#include "tests/support/mipcheck_kit.h"

namespace mirkit {

using namespace orbe;

// The initialisers read the engine's globals at the moment of construction, so a Saved must be
// created before any of them is redirected. Only the pointers are kept, not the arrays behind
// them; the work record is copied as a whole.
struct MiniModel::Saved {
  int n = xn, m = xm, j = xj, rwtm = xrwtm;
  double *lb = xlb, *ub = xub, *x = xx, *rhs = xmrhs, *pi = xpi, *ar = xar, *a = xa;
  std::int32_t *key = xkey, *inact = xinact, *irp = xirp, *rentr = xrentr, *ja = xja, *jcp = xjcp,
               *nenta = xnenta, *ia = xia, *rwtyp = xrwtyp, *vubj = xvubj, *vlbj = xvlbj;
  double *vubs = xvubs, *vubc = xvubc, *vlbs = xvlbs, *vlbc = xvlbc;
  MirWork work = xmirwk;
};

// The initialiser list takes the snapshot before the body overwrites the first word. The matrix
// pointers are left alone here and still have their earlier values until finish() runs.
MiniModel::MiniModel(int n, int m) : saved_(new Saved), n_(n), m_(m) {
  // Indices are 1-based: columns take 1..n and the logical of row i sits at n + i. With n = 3 and
  // m = 2 the length is 7, the logicals are 4 and 5, and slots 0 and 6 are spare.
  const int j = n + m + 2;
  lb_.assign(j, 0.0);
  ub_.assign(j, 10.0);
  x_.assign(j, 0.0);
  key_.assign(j, 0);
  vubj_.assign(j, 0);
  vlbj_.assign(j, 0);
  vubs_.assign(j, 0.0);
  vubc_.assign(j, 0.0);
  vlbs_.assign(j, 0.0);
  vlbc_.assign(j, 0.0);
  rhs_.assign(m + 2, 0.0);
  pi_.assign(m + 2, 0.0);
  range_.assign(m + 2, 1e20);
  inact_.assign(m + 2, 1);
  rwtyp_.assign(m + 2, -1);
  rows_.assign(m + 2, {});
  xn = n;
  xm = m;
  orbe::xj = n + m;
  xlb = lb_.data(), xub = ub_.data(), xx = x_.data(), xkey = key_.data();
  xmrhs = rhs_.data(), xpi = pi_.data(), xinact = inact_.data(), xrwtyp = rwtyp_.data();
  xvubj = vubj_.data(), xvlbj = vlbj_.data(), xvubs = vubs_.data(), xvubc = vubc_.data();
  xvlbs = vlbs_.data(), xvlbc = vlbc_.data();
  // The work arrays, each with room for every variable.
  reals_.assign(7, std::vector<double>(j, 0.0));
  ints_.assign(18, std::vector<std::int32_t>(j, 0));
  MirWork& w = xmirwk;
  w = MirWork{};
  // The order of this table fixes which vector backs which work array; each is indexed by column
  // or by list position, and both fit in j slots.
  double** r[] = {&w.rowaj, &w.agrwaj, &w.cutaj, &w.bcutaj, &w.ajins, &w.miknaj, &w.tcv};
  for (int k = 0; k < 7; ++k) *r[k] = reals_[k].data();
  w.crowaj = nullptr;
  // Growing the outer vector moves the inner ones without relocating their buffers, so the seven
  // pointers taken above stay valid.
  reals_.emplace_back(j, 0.0);
  w.crowaj = reals_.back().data();
  std::int32_t** q[] = {&w.rowj, &w.agrwj, &w.cutj, &w.bcutj, &w.jins, &w.miknj, &w.aggrow, &w.aggstck, &w.mix,
                        &w.con, &w.inte, &w.covb, &w.tcj, &w.uj, &w.agrwel, &w.bcutel, &w.crowj};
  for (int k = 0; k < 17; ++k) *q[k] = ints_[k].data();
}

// The words are put back before the member vectors are freed, so none is left pointing at released
// memory. Models alive at the same time must go in reverse order of creation, or an older snapshot
// is overwritten by a newer one.
MiniModel::~MiniModel() {
  const Saved& s = *saved_;
  xn = s.n, xm = s.m, orbe::xj = s.j, xrwtm = s.rwtm;
  xlb = s.lb, xub = s.ub, xx = s.x, xmrhs = s.rhs, xpi = s.pi, xar = s.ar, xa = s.a;
  xkey = s.key, xinact = s.inact, xirp = s.irp, xrentr = s.rentr, xja = s.ja, xjcp = s.jcp;
  xnenta = s.nenta, xia = s.ia, xrwtyp = s.rwtyp, xvubj = s.vubj, xvlbj = s.vlbj;
  xvubs = s.vubs, xvubc = s.vubc, xvlbs = s.vlbs, xvlbc = s.vlbc;
  xmirwk = s.work;
  delete saved_;
}

// The engine sees these values at once through its pointers, but logicals depend on x, so a change
// after finish() leaves them stale until it is called again. The status word is replaced whole,
// not merged.
void MiniModel::col(int j, double lb, double ub, double x, bool integer) {
  lb_[j] = lb;
  ub_[j] = ub;
  x_[j] = x;
  key_[j] = integer ? kKeyInteger : 0;
}

// The entries are only stored here and reach the engine's matrices in finish(); the range matters
// for state 2 alone.
void MiniModel::row(int i, int state, double rhs, const Entries& a, int cls, double dual, double range) {
  inact_[i] = state;
  rhs_[i] = rhs;
  rows_[i] = a;
  rwtyp_[i] = cls;
  pi_[i] = dual;
  range_[i] = range;
}

void MiniModel::vub(int y, int x, double s, double c) {
  vubj_[y] = x;
  vubs_[y] = s;
  vubc_[y] = c;
}

void MiniModel::vlb(int y, int x, double s, double c) {
  vlbj_[y] = x;
  vlbs_[y] = s;
  vlbc_[y] = c;
}

void MiniModel::finish() {
  irp_.assign(m_ + 2, 0);
  rentr_.assign(m_ + 2, 0);
  // The dummy entry at index 0 makes the start positions 1-based: rows of 2 and 3 entries start at
  // 1 and 3, and the closing start is 6.
  ja_.assign(1, 0);
  ar_.assign(1, 0.0);
  for (int i = 1; i <= m_; ++i) {
    irp_[i] = static_cast<int>(ja_.size());
    double act = 0.0;
    for (const auto& [j, a] : rows_[i]) {
      ja_.push_back(j);
      ar_.push_back(a);
      act += a * x_[j];
    }
    rentr_[i] = static_cast<int>(rows_[i].size());
    const int s = n_ + i;
    const int state = inact_[i];
    // A state other than 2 or 3 fixes the logical at 0. Its value is not clamped: 2 x1 + x3 <= 5
    // at x1 = 1, x3 = 2 gives 1, while x3 = 4 gives -1, below its lower bound, because the point
    // violates the row.
    lb_[s] = state == 3 ? -1e20 : 0.0;
    ub_[s] = state == 2 ? range_[i] : 0.0;
    x_[s] = rhs_[i] - act;
  }
  irp_[m_ + 1] = static_cast<int>(ja_.size());
  jcp_.assign(n_ + 2, 0);
  nenta_.assign(n_ + 2, 0);
  ia_.assign(1, 0);
  a_.assign(1, 0.0);
  for (int j = 1; j <= n_; ++j) {
    jcp_[j] = static_cast<int>(ia_.size());
    // Scanning all rows for each column yields ascending row order. A column listed twice in a row
    // stays as two entries, both counted.
    for (int i = 1; i <= m_; ++i) {
      for (const auto& [c, v] : rows_[i]) {
        if (c != j) continue;
        ia_.push_back(i);
        a_.push_back(v);
        ++nenta_[j];
      }
    }
  }
  jcp_[n_ + 1] = static_cast<int>(ia_.size());
  // Pointers are taken only now, since the push_backs above may have reallocated the vectors.
  xirp = irp_.data(), xrentr = rentr_.data(), xja = ja_.data(), xar = ar_.data();
  xjcp = jcp_.data(), xnenta = nenta_.data(), xia = ia_.data(), xa = a_.data();
  xrwtm = m_;
}

void MiniModel::work(const Entries& w, double b) {
  MirWork& k = xmirwk;
  // Only the columns on the old list are zeroed, so the list must be cleared from before it is
  // overwritten; otherwise old coefficients would linger in the dense array.
  for (int p = 1; p <= k.nw; ++p) k.rowaj[k.rowj[p]] = 0.0;
  k.nw = 0;
  for (const auto& [j, a] : w) {
    k.rowj[++k.nw] = j;
    k.rowaj[j] = a;
  }
  k.bw = b;
}

void MiniModel::aggregated(const Entries& r, double b) {
  MirWork& k = xmirwk;
  for (int p = 1; p <= k.nr; ++p) {
    k.agrwaj[k.agrwj[p]] = 0.0;
    // The mark goes together with the coefficient, so a column dropped from R does not still look
    // like a member.
    k.agrwel[k.agrwj[p]] = 0;
  }
  k.nr = 0;
  for (const auto& [j, a] : r) {
    k.agrwj[++k.nr] = j;
    k.agrwaj[j] = a;
    k.agrwel[j] = 1;
  }
  k.br = b;
}

Entries MiniModel::cut() const {
  Entries e;
  // The list gives the column at position p, and the coefficient is then looked up by column.
  for (int p = 1; p <= xmirwk.nc; ++p) e.push_back({xmirwk.cutj[p], xmirwk.cutaj[xmirwk.cutj[p]]});
  return e;
}

Entries MiniModel::knapsack() const {
  Entries e;
  for (int p = 1; p <= xmirwk.nk; ++p) e.push_back({xmirwk.miknj[p], xmirwk.miknaj[xmirwk.miknj[p]]});
  return e;
}

Entries MiniModel::s() const {
  Entries e;
  // Unlike the cut and the knapsack, the coefficients here are read by list position, not by
  // column.
  for (int p = 1; p <= xmirwk.ns; ++p) e.push_back({xmirwk.jins[p], xmirwk.ajins[p]});
  return e;
}

namespace {

// The inequalities a.x <= rhs of the passes' cuts and appended rows (a row
// gives one per finite side), with a label each.
struct Ineq {
  rootkit::Coefs a;
  double rhs;
  std::string label;
  int pass;
};

std::vector<Ineq> inequalities(const std::vector<rootkit::Pass>& passes) {
  std::vector<Ineq> out;
  char buf[96];
  for (const rootkit::Pass& p : passes) {
    for (std::size_t k = 0; k < p.cuts.size(); ++k) {
      std::snprintf(buf, sizeof buf, "pass %d cut %zu (family %d)", p.number, k + 1, p.cuts[k].family);
      out.push_back({p.cuts[k].a, p.cuts[k].rhs, buf, p.number});
    }
    for (const rootkit::Row& r : p.rows) {
      std::snprintf(buf, sizeof buf, "pass %d row %d", p.number, r.index);
      if (r.hi < 1e19) out.push_back({r.a, r.hi, buf, p.number});
      // A lower side is negated into the same form: 2 <= x <= 5 becomes x <= 5 and -x <= -2. The
      // 1e19 limit lies under the 1e20 used for infinity, so infinite sides drop out.
      if (r.lo > -1e19) {
        rootkit::Coefs neg;
        for (const auto& [j, v] : r.a) neg[j] = -v;
        out.push_back({neg, -r.lo, std::string(buf) + " (lower side)", p.number});
      }
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> invalid_cuts(const lpkit::DenseLp& lp, const std::vector<rootkit::Pass>& passes,
                                      long* points) {
  const std::vector<Ineq> all = inequalities(passes);
  // Zero means never violated; a recorded excess is above 1, so the later test against 0 is
  // unambiguous.
  std::vector<double> worst(all.size(), 0.0);
  std::vector<std::vector<double>> at(all.size());
  long count = 0;
  mipcheck::each_mixed_point(lp, [&](const std::vector<double>& x) {
    ++count;
    for (std::size_t k = 0; k < all.size(); ++k) {
      double act = 0.0, mag = 0.0;
      for (const auto& [j, v] : all[k].a) {
        act += v * x[j];
        mag += std::fabs(v * x[j]);
      }
      // The sum of absolute terms widens the tolerance where large terms cancel. With rhs 100 and
      // terms summing to 250 in size it is 2.5e-7, so an activity 1e-6 too high has excess 4 and
      // is recorded.
      const double tol = 1e-9 * std::max({1.0, std::fabs(all[k].rhs), mag});
      const double excess = (act - all[k].rhs) / tol;
      if (excess > 1.0 && excess > worst[k]) {
        worst[k] = excess;
        at[k] = x;
      }
    }
  });
  if (points) *points = count;
  std::vector<std::string> faults;
  for (std::size_t k = 0; k < all.size(); ++k) {
    if (worst[k] <= 0.0) continue;
    std::string line = all[k].label + " cuts off the feasible point";
    char buf[48];
    for (int j = 1; j <= lp.n; ++j) {
      std::snprintf(buf, sizeof buf, " %g", at[k][j]);
      line += buf;
    }
    faults.push_back(line);
  }
  return faults;
}

std::vector<std::string> xstar_faults(const rootkit::RootRun& run, double tol) {
  std::vector<std::string> faults;
  if (!run.has_xstar()) return faults;
  const std::vector<double>& x = run.xstar();
  const auto check = [&](const rootkit::Coefs& a, double lo, double hi, const std::string& what) {
    double act = 0.0, mag = 0.0;
    for (const auto& [j, v] : a) {
      act += v * x[j];
      mag += std::fabs(v * x[j]);
    }
    char buf[160];
    if (hi < 1e19 && act - hi > tol * std::max({1.0, std::fabs(hi), mag})) {
      std::snprintf(buf, sizeof buf, "%s: a.x* = %.12g above %.12g", what.c_str(), act, hi);
      faults.push_back(buf);
    }
    if (lo > -1e19 && lo - act > tol * std::max({1.0, std::fabs(lo), mag})) {
      std::snprintf(buf, sizeof buf, "%s: a.x* = %.12g below %.12g", what.c_str(), act, lo);
      faults.push_back(buf);
    }
  };
  for (const rootkit::Pass& p : run.history()) {
    for (std::size_t k = 0; k < p.cuts.size(); ++k) {
      // The lower limit of -1e20 switches off the lower test, as a cut has only an upper side.
      check(p.cuts[k].a, -1e20, p.cuts[k].rhs,
            "pass " + std::to_string(p.number) + " cut " + std::to_string(k + 1) + " (family " +
                std::to_string(p.cuts[k].family) + ")");
    }
  }
  for (const rootkit::Row& r : run.rows_above_xmold()) check(r.a, r.lo, r.hi, "row " + std::to_string(r.index));
  return faults;
}

// Signed distance from x to the hyperplane, positive when x is cut off. For a = (3, 4), rhs 2 and
// x = (1, 1) it is (7 - 2) / 5 = 1. An empty or all-zero cut gives 0 instead of a division by
// zero.
double efficacy(const rootkit::Coefs& a, double rhs, const std::vector<double>& x) {
  double act = 0.0, norm = 0.0;
  for (const auto& [j, v] : a) {
    act += v * x[j];
    norm += v * v;
  }
  return norm > 0.0 ? (act - rhs) / std::sqrt(norm) : 0.0;
}

std::vector<std::string> weak_cuts(const std::vector<rootkit::Pass>& passes, double eff) {
  std::vector<std::string> faults;
  char buf[96];
  for (const rootkit::Pass& p : passes) {
    for (std::size_t k = 0; k < p.cuts.size(); ++k) {
      const double e = efficacy(p.cuts[k].a, p.cuts[k].rhs, p.x_before);
      // A cut exactly at the threshold is still reported as weak.
      if (e > eff) continue;
      std::snprintf(buf, sizeof buf, "pass %d cut %zu: efficacy %.3g at its LP point", p.number, k + 1, e);
      faults.push_back(buf);
    }
    for (const rootkit::Row& r : p.rows) {
      // A row counts by its better side: 2 <= x <= 5 at x = 1 gives -4 and 1, hence 1. With no
      // finite side the start value remains and the row is reported for any ordinary threshold.
      double e = -1e300;
      if (r.hi < 1e19) e = efficacy(r.a, r.hi, p.x_before);
      if (r.lo > -1e19) {
        rootkit::Coefs neg;
        for (const auto& [j, v] : r.a) neg[j] = -v;
        e = std::max(e, efficacy(neg, -r.lo, p.x_before));
      }
      if (e > eff) continue;
      std::snprintf(buf, sizeof buf, "pass %d row %d: efficacy %.3g at its LP point", p.number, r.index, e);
      faults.push_back(buf);
    }
  }
  return faults;
}

}  // namespace mirkit
