/*
 * Supports tests of the flow cuts at two scales. For direct calls, Blocks puts its own arrays
 * behind the engine's global work pointers, and small readers copy the results out of those
 * globals while it lives. The cuts are then checked by enumeration: invalid() has each_point()
 * visit the integer points and continuous vertices of a small problem and measures every cut
 * there. For whole runs, found() brings the cuts and rows of recorded passes into one form, and
 * public_passes() takes a named instance through root passes and checks it against its known
 * optimum.
 */
#include "tests/engine/separators/flow_kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/memview.h"
#include "engine/presolve/lpprep.h"
#include "engine/separators/flow.h"
#include "engine/separators/sepstate.h"
#include "tests/engine/separators/mir_kit.h"

namespace flowkit {

using namespace orbe;

// The member initialisers copy the globals at the moment the object is created. It must therefore
// be created before the constructor body of Blocks overwrites them.
struct Blocks::Saved {
  FlowWork w = xflwk;
  double* knp[5] = {xknpwa[0], xknpwa[1], xknpwa[2], xknpwa[3], xknpwa[4]};
  double *pi = xpi, *pi3 = xpi3, *luval = xluval, *y1 = xy1, *y2 = xy2;
  std::int32_t *link = xlink, *rowi = xrowi, *coli = xcoli;
  int mxknp = xmxknp, mmax = xmmax, nzmax = xnzmax, nenmx = xnenmx, nzstg = xnzstg, flcs = xnflcs, flps = xnflps;
};

Blocks::Blocks(int n, int m) : saved_(new Saved) {
  // For n = 6 and m = 3 each array has 1016 entries. The limits set below stop 10 short of the
  // length.
  const int len = std::max(n, m) + 1010;  // room for every list and the knapsack's end item
  const auto real = [&] {
    // The global pointers lead into these arrays, so they are valid only while this Blocks exists.
    reals_.emplace_back(len, 0.0);
    return reals_.back().data();
  };
  // An integer list borrows the storage of a real array of the same length, which is more than it
  // needs.
  const auto ints = [&] { return as_ints(real()); };
  reals_.reserve(48);
  FlowWork& w = xflwk;
  w = FlowWork{};
  w.cminz = real(), w.cpsignz = real(), w.cwsignz = real(), w.ccrcz = real(), w.ccrpz = real();
  w.vubv = real(), w.vubi = ints(), w.vulv = real(), w.vuli = ints(), w.urows = ints();
  w.rowaj = real(), w.rowj = ints(), w.xstrj = ints(), w.ystrj = ints();
  w.astr = real(), w.gstr = real(), w.ustr = real(), w.lstr = real(), w.inn1 = ints();
  w.cutaj = real(), w.cutj = ints(), w.r = real(), w.knpsta = ints(), w.pos = ints(), w.indm = ints();
  w.bigm = real(), w.rho = real(), w.path = ints(), w.pascl = real(), w.ysum = real();
  // These are aliases, not further arrays: a write through xknpwa is seen through xflwk too. Note
  // the order, with cpsignz last.
  xknpwa[0] = w.cminz, xknpwa[1] = w.cwsignz, xknpwa[2] = w.ccrcz, xknpwa[3] = w.ccrpz, xknpwa[4] = w.cpsignz;
  xpi = real(), xpi3 = real(), xlink = ints();
  xluval = real(), xy1 = real(), xy2 = real(), xrowi = ints(), xcoli = ints();
  xmxknp = 500;
  xmmax = m + 100;
  xnzmax = len - 10;
  xnenmx = len - 10;
  xnzstg = xnflcs = xnflps = 0;
  xflmks(n);
}

// xflmks(-1) answers the xflmks(n) of the constructor and runs while these arrays are still
// installed. Nested objects must end in reverse order, since each one restores what it found.
Blocks::~Blocks() {
  const Saved& s = *saved_;
  xflmks(-1);
  xflwk = s.w;
  for (int k = 0; k < 5; ++k) xknpwa[k] = s.knp[k];
  xpi = s.pi, xpi3 = s.pi3, xluval = s.luval, xy1 = s.y1, xy2 = s.y2, xlink = s.link, xrowi = s.rowi, xcoli = s.coli;
  xmxknp = s.mxknp, xmmax = s.mmax, xnzmax = s.nzmax, xnenmx = s.nenmx, xnzstg = s.nzstg;
  xnflcs = s.flcs, xnflps = s.flps;
  delete saved_;
}

// The lists start at 1, so k is the last position read. The values are copied and outlive the next
// call that reuses the work arrays.
std::vector<Item> items(int k) {
  const FlowWork& w = xflwk;
  std::vector<Item> out;
  for (int q = 1; q <= k; ++q)
    out.push_back({w.xstrj[q], w.ystrj[q], w.astr[q], w.gstr[q], w.ustr[q], w.lstr[q], w.inn1[q] == 1});
  return out;
}

std::vector<std::pair<int, double>> cut_list() {
  std::vector<std::pair<int, double>> out;
  for (int t = 1; t <= xflwk.ncut; ++t) out.push_back({xflwk.cutj[t], xflwk.cutaj[t]});
  return out;
}

double cut_rhs() { return xflwk.cutrhs; }

// Staged cuts lie mixed in one list of (row, column, value) triples, so all of it is scanned for
// t. Values of a repeated column add up: 1 and 0.5 on column 3 give 1.5.
rootkit::Cut staged(int t) {
  rootkit::Cut c;
  for (int p = 1; p <= xnzstg; ++p)
    if (xrowi[p] == t) c.a[xcoli[p]] += xluval[p];
  c.rhs = xy2[t];
  return c;
}

rootkit::Cut current_cut() {
  rootkit::Cut c;
  for (const auto& [j, v] : cut_list()) c.a[j] += v;
  c.rhs = cut_rhs();
  return c;
}

namespace {

// Solves the k x k system by elimination with partial pivoting; false when
// it is singular.
bool solve(std::vector<std::vector<double>> a, std::vector<double> b, std::vector<double>& y) {
  // The matrix and right-hand side come by value, so the elimination works on copies and the
  // caller's planes stay intact.
  const int k = static_cast<int>(b.size());
  for (int c = 0; c < k; ++c) {
    int p = c;
    for (int r = c + 1; r < k; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
    // The pivot is the largest entry left in its column, so if it is tiny the planes do not meet
    // in a single point.
    if (std::fabs(a[p][c]) < 1e-12) return false;
    std::swap(a[p], a[c]);
    std::swap(b[p], b[c]);
    for (int r = c + 1; r < k; ++r) {
      const double f = a[r][c] / a[c][c];
      for (int q = c; q < k; ++q) a[r][q] -= f * a[c][q];
      b[r] -= f * b[c];
    }
  }
  y.assign(k, 0.0);
  // Back substitution runs upwards because each unknown needs those after it.
  for (int c = k - 1; c >= 0; --c) {
    double s = b[c];
    for (int q = c + 1; q < k; ++q) s -= a[c][q] * y[q];
    y[c] = s / a[c][c];
  }
  return true;
}

}  // namespace

// For each integer point this visits the vertices of the continuous part, where a linear cut over
// a bounded set takes its largest value. The integer columns need finite bounds for the loop to
// end. The count is of visits: a vertex where more than k planes meet can be visited several
// times.
long each_point(const lpkit::DenseLp& lp, const std::function<void(const std::vector<double>&)>& visit) {
  std::vector<int> ints, cont;
  for (int j = 1; j <= lp.n; ++j) (lp.type[j] != 0 ? ints : cont).push_back(j);
  const int k = static_cast<int>(cont.size());
  if (k > 4) return -1;
  std::vector<double> x(lp.n + 1, 0.0);
  // The margin keeps a bound of 1.0000000001 at 1 instead of lifting it to 2.
  for (int j : ints) x[j] = std::ceil(lp.lb[j] - 1e-9);
  long points = 0;
  // The sides: rows over the continuous part, and the bounds.
  struct Side {
    std::vector<double> a;
    double lo, hi;
  };
  for (;;) {
    std::vector<Side> sides;
    bool empty = false;
    for (int i = 1; i <= lp.m && !empty; ++i) {
      double rest = 0.0;
      for (int j : ints) rest += lp.at(i, j) * x[j];
      Side s{std::vector<double>(k), lp.rl[i] - rest, lp.ru[i] - rest};
      bool any = false;
      for (int q = 0; q < k; ++q) {
        s.a[q] = lp.at(i, cont[q]);
        any = any || s.a[q] != 0.0;
      }
      // Without a continuous column the row is already decided: zero must lie between the two
      // shifted sides, or this integer point has no feasible completion.
      if (!any) {
        empty = s.lo > 1e-9 * (1.0 + std::fabs(s.lo)) || s.hi < -1e-9 * (1.0 + std::fabs(s.hi));
        continue;
      }
      sides.push_back(s);
    }
    for (int q = 0; q < k && !empty; ++q) {
      Side s{std::vector<double>(k, 0.0), lp.lb[cont[q]], lp.ub[cont[q]]};
      s.a[q] = 1.0;
      sides.push_back(s);
    }
    const auto feasible = [&](const std::vector<double>& y) {
      for (const Side& s : sides) {
        double v = 0.0;
        for (int q = 0; q < k; ++q) v += s.a[q] * y[q];
        const double tol = 1e-9 * (1.0 + std::fabs(v));
        if (v < s.lo - tol || v > s.hi + tol) return false;
      }
      return true;
    };
    if (!empty) {
      if (k == 0) {
        ++points;
        visit(x);
      } else {
        std::vector<std::pair<const std::vector<double>*, double>> planes;
        for (const Side& s : sides) {
          if (s.lo > -lpkit::kInf / 2) planes.push_back({&s.a, s.lo});
          // An equality gives one plane, since its second copy could only produce singular
          // systems. Infinite sides give none.
          if (s.hi < lpkit::kInf / 2 && s.hi != s.lo) planes.push_back({&s.a, s.hi});
        }
        const int h = static_cast<int>(planes.size());
        std::vector<int> pick(k);
        for (int q = 0; q < k; ++q) pick[q] = q;
        // With fewer planes than continuous columns there is no vertex, and the loop is not
        // entered.
        while (k <= h) {
          std::vector<std::vector<double>> a(k);
          std::vector<double> b(k), y;
          for (int q = 0; q < k; ++q) {
            a[q] = *planes[pick[q]].first;
            b[q] = planes[pick[q]].second;
          }
          // A meeting point of k planes is a vertex only if it also satisfies all the other sides.
          if (solve(a, b, y) && feasible(y)) {
            for (int q = 0; q < k; ++q) x[cont[q]] = y[q];
            ++points;
            visit(x);
          }
          // Steps to the next increasing choice by raising the last index that still has room. For
          // 4 planes taken 2 at a time the order is 01, 02, 03, 12, 13, 23.
          int q = k - 1;
          while (q >= 0 && pick[q] == h - k + q) --q;
          if (q < 0) break;
          ++pick[q];
          for (int r = q + 1; r < k; ++r) pick[r] = pick[r - 1] + 1;
        }
      }
    }
    // The next integer point, first column fastest.
    std::size_t q = 0;
    // Works like an odometer: full columns return to their lower bound and the first one with room
    // goes up by one. If none has room, q reaches the end and the enumeration is complete.
    for (; q < ints.size(); ++q) {
      const int j = ints[q];
      if (x[j] + 1.0 <= lp.ub[j] + 1e-9) {
        x[j] += 1.0;
        break;
      }
      x[j] = std::ceil(lp.lb[j] - 1e-9);
    }
    if (q == ints.size()) break;
  }
  return points;
}

// Positive when x violates the cut, in the units of the row and not as a distance.
double excess(const rootkit::Cut& c, const std::vector<double>& x) {
  double act = 0.0;
  for (const auto& [j, v] : c.a) act += v * x[j];
  return act - c.rhs;
}

std::vector<std::string> invalid(const lpkit::DenseLp& lp, const std::vector<rootkit::Cut>& cuts, long* points) {
  std::vector<double> worst(cuts.size(), 0.0);
  std::vector<std::vector<double>> at(cuts.size());
  const long n = each_point(lp, [&](const std::vector<double>& x) {
    for (std::size_t k = 0; k < cuts.size(); ++k) {
      double mag = 0.0;
      for (const auto& [j, v] : cuts[k].a) mag += std::fabs(v * x[j]);
      // The sum of the term sizes is included because large terms that cancel leave a rounding
      // error far above the scale of the result.
      const double tol = 1e-9 * std::max({1.0, std::fabs(cuts[k].rhs), mag});
      const double e = excess(cuts[k], x) / tol;
      // The violation is measured in tolerances, so worst stays at 0 for a cut that holds
      // everywhere, and the report below skips it.
      if (e > 1.0 && e > worst[k]) {
        worst[k] = e;
        at[k] = x;
      }
    }
  });
  if (points) *points = n;
  std::vector<std::string> faults;
  // No point was visited in this case, so without this entry the cuts would all seem to hold.
  if (n < 0) faults.push_back("more than four continuous columns");
  for (std::size_t k = 0; k < cuts.size(); ++k) {
    if (worst[k] <= 0.0) continue;
    std::string line = "cut " + std::to_string(k + 1) + " (";
    char buf[48];
    for (const auto& [j, v] : cuts[k].a) {
      std::snprintf(buf, sizeof buf, " %+g c%d", v, j);
      line += buf;
    }
    std::snprintf(buf, sizeof buf, " <= %g) cuts off", cuts[k].rhs);
    line += buf;
    for (int j = 1; j <= lp.n; ++j) {
      std::snprintf(buf, sizeof buf, " %g", at[k][j]);
      line += buf;
    }
    faults.push_back(line);
  }
  return faults;
}

std::vector<Found> found(const std::vector<rootkit::Pass>& passes) {
  std::vector<Found> out;
  for (const rootkit::Pass& p : passes) {
    for (std::size_t k = 0; k < p.cuts.size(); ++k)
      out.push_back({p.cuts[k], p.x_before, "pass " + std::to_string(p.number) + " cut " + std::to_string(k + 1)});
    for (const rootkit::Row& r : p.rows) {
      const std::string label = "pass " + std::to_string(p.number) + " row " + std::to_string(r.index);
      if (r.hi < 1e19) out.push_back({rootkit::Cut{r.a, r.hi, 0}, p.x_before, label});
      // A lower side is negated to fit the <= form: x1 + x2 >= 2 becomes -x1 - x2 <= -2. A row
      // with two finite sides therefore yields two entries.
      if (r.lo > -1e19) {
        rootkit::Coefs neg;
        for (const auto& [j, v] : r.a) neg[j] = -v;
        out.push_back({rootkit::Cut{neg, -r.lo, 0}, p.x_before, label + " (lower side)"});
      }
    }
  }
  return out;
}

}  // namespace flowkit

namespace flowkit {

int public_passes(const char* name, int flwct, int flwpa) {
  SCOPED_TRACE(std::string(name) + " xflwct " + std::to_string(flwct) + " xflwpa " + std::to_string(flwpa));
  rootkit::Switches sw;
  sw.flwct = flwct;
  sw.flwpa = flwpa;
  rootkit::RootRun run;
  const int rc = run.start_file(name, sw);
  EXPECT_EQ(rc, 0);
  if (rc != 0) return 0;
  EXPECT_TRUE(run.has_xstar());
  const int n = run.passes(5);
  int cuts = 0;
  const double tol = 1e-6 * std::max(1.0, std::fabs(run.fstar()));
  for (const rootkit::Pass& p : run.history()) {
    EXPECT_TRUE(p.rc == 0 || p.rc == 8 || p.rc == 9) << p.rc << " " << p.placeholder;
    // The expected family follows from flwct alone, so a caller switches on one kind of cut per
    // run.
    for (const rootkit::Cut& c : p.cuts) EXPECT_EQ(c.family, flwct > 0 ? 5 : 8);
    cuts += static_cast<int>(p.cuts.size());
    // Valid cuts leave the optimum feasible, so the relaxation's value cannot rise above it beyond
    // the tolerance.
    EXPECT_LE(p.lp_after, run.fstar_internal() + tol);
  }
  EXPECT_EQ(rootkit::joined(mirkit::xstar_faults(run, 1e-6)), "");
  // The share is the LP's rise over the first gap: from 10 to 14 with an optimum of 18 closes 50
  // %. Without a positive gap 0 is printed, which avoids the division.
  const double before = run.history().front().lp_before, after = run.history().back().lp_after;
  const double gap = run.fstar_internal() - before;
  std::printf("%-9s %s %d  passes %d  cuts stored %4d  LP %.6f -> %.6f  f* %.6f  gap closed %.1f%%\n", name,
              flwct > 0 ? "xflwct" : "xflwpa", flwct > 0 ? flwct : flwpa, n, cuts, before, after,
              run.fstar_internal(), gap > 0 ? 100.0 * (after - before) / gap : 0.0);
  return cuts;
}

}  // namespace flowkit
