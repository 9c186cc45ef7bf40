// The shared parts of the rounding tests: the fixture and the brute force.
#include "tests/engine/separators/cutrnd_kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>

#include "engine/core/model.h"
#include "engine/cuts/rowobj.h"
#include "engine/ipp/ippstate.h"
#include "engine/simplex/lpaccess.h"

namespace rndkit {

using namespace orbe;

namespace {
constexpr double kInf = 1e20;
}  // namespace

// Each coefficient is read by column through cutrow_get, over positions 1 to nnz. The map then
// sorts by column, so two rows compare equal whatever order they store their entries in.
Coefs coefs_of(const CutRow* c) {
  Coefs m;
  for (int k = 1; k <= c->row->nnz; ++k) m[c->row->ind(k)] = cutrow_get(c, c->row->ind(k));
  return m;
}

// The sign is printed apart from the magnitude, so {3: 1, 4: -2} with 5 gives " + 1 x3 - 2 x4 <=
// 5". Numbers have the stream's default six significant digits, so tests that compare these
// strings compare to that precision.
std::string show(const Coefs& m, double rhs) {
  std::ostringstream s;
  for (const auto& [j, a] : m) s << (a < 0 ? " - " : " + ") << std::fabs(a) << " x" << j;
  s << " <= " << rhs;
  return s.str();
}

// By the dual of the one-row LP: min over lambda >= 0 of lambda beta + sum_j
// max over [l_j, u_j] of (c_j - lambda a_j) y_j, attained at 0 or at a
// breakpoint c_j / a_j. False when the set is empty; +1e300 when unbounded.
bool slice_max(const std::vector<double>& c, const std::vector<double>& a, const std::vector<double>& l,
               const std::vector<double>& u, double beta, double& best) {
  // The least activity a.y over the box. An infinite bound counts as -1e300, which keeps the sum
  // far below beta, so such a set is never called empty.
  double minact = 0.0;
  for (std::size_t j = 0; j < a.size(); ++j) {
    if (a[j] > 0) minact += l[j] <= -kInf ? -1e300 : a[j] * l[j];
    if (a[j] < 0) minact += u[j] >= kInf ? -1e300 : a[j] * u[j];
  }
  if (minact > beta + 1e-9) return false;
  // With c = 1, a = 2, 0 <= y <= 10 and beta = 6 the candidates are 0 and 0.5. They give g = 10
  // and g = 3, and the minimum 3 is the value at y = 3.
  std::vector<double> lambdas{0.0};
  for (std::size_t j = 0; j < a.size(); ++j)
    if (a[j] != 0 && c[j] / a[j] > 0) lambdas.push_back(c[j] / a[j]);
  best = 1e300;
  for (const double lam : lambdas) {
    double g = lam * beta;
    for (std::size_t j = 0; j < a.size() && g < 1e300; ++j) {
      const double r = c[j] - lam * a[j];
      // At its own breakpoint a column's reduced cost is zero up to rounding. Without the skip, a
      // residue of 1e-17 against an infinite bound would turn a finite value into 1e300.
      if (std::fabs(r) <= 1e-12) continue;
      const double bound = r > 0 ? u[j] : l[j];
      // An infinite bound makes this lambda useless as an upper estimate, and the loop condition
      // then stops the sum. If that happens at every lambda, best stays at 1e300.
      g = std::fabs(bound) >= kInf ? 1e300 : g + r * bound;
    }
    best = std::min(best, g);
  }
  return true;
}

void RoundingFixture::make(int n, int m) {
  vars_ = std::make_unique<cutkit::Vars>(n, m);
  vbs_ = std::make_unique<cutkit::VarBounds>(n);
  colwk_create(mgr, wk_);
  ASSERT_NE(wk_, nullptr);
  cutrow_create(mgr, base_, xj);
  ASSERT_NE(base_, nullptr);
  sepcut_build(mgr, cut_, xj);
  ASSERT_NE(cut_, nullptr);
}

// The row-wise pointers are global and a test may have aimed them at its own arrays, so they are
// dropped before those arrays go. The rest is released in reverse order of make, before the base
// fixture ends.
void RoundingFixture::TearDown() {
  xirp = xrentr = xja = nullptr;
  xar = nullptr;
  sepcut_free(mgr, cut_);
  cutrow_free(mgr, base_);
  colwk_destroy(mgr, wk_);
  vbs_.reset();
  vars_.reset();
  cutkit::FrameTest::TearDown();
}

void RoundingFixture::load_base(const Entries& e, double rhs) {
  cutrow_clear(base_);
  for (const auto& [j, a] : e) cutrow_set(base_, j, a);
  base_->rhs = rhs;
  base_->lhs = -kInf;
}

// The values are distinctive so that a test can tell a cut left alone from one that was emptied or
// replaced.
void RoundingFixture::fill_cut() {
  sepcut_init(cut_);
  sepcut_set(cut_, 1, 1.0);
  sepcut_setrhs(cut_, 7.0);
  sepcut_setsep(cut_, 9);
  sepcut_setdist(cut_, 3.0);
}

// Each trial draws columns, variable bounds and a row, rounds the row, and compares the cut with
// the exact maximum of its left side at each integer point. The draws take the generator's output
// modulo a range, because the standard distributions may differ between libraries for one seed.
BruteRun RoundingFixture::brute_force(unsigned seed, int trials, double mindist, const std::function<void()>& round,
                                      const std::function<int(int)>& vbcol) {
  constexpr int kN = 6;
  std::mt19937 gen(seed);
  // Both ends are included: pick(-2, 1) takes gen() modulo 4 and gives -2 to 1.
  const auto pick = [&](int lo, int hi) { return lo + static_cast<int>(gen() % static_cast<unsigned>(hi - lo + 1)); };
  const auto unit = [&] { return static_cast<double>(gen() % 100000) / 100000.0; };
  BruteRun run;
  int& cuts = run.cuts;
  int& withvb = run.withvb;
  int& failed = run.failed;
  for (int trial = 0; trial < trials; ++trial) {
    // Columns: 2 to 4 integer on boxes of 1 to 4 values, the rest
    // continuous, one-sided now and then (rarely free).
    std::vector<bool> integer(kN + 1, false);
    std::vector<double> lb(kN + 1), ub(kN + 1), x(kN + 1);
    const int nint = pick(2, 4);
    for (int j = 1; j <= kN; ++j) {
      integer[j] = j <= nint;
      if (integer[j]) {
        lb[j] = pick(-2, 1);
        ub[j] = lb[j] + pick(0, 3);
        x[j] = lb[j] + (ub[j] - lb[j]) * unit();
      } else {
        const int kind = pick(0, 9);
        lb[j] = -pick(0, 4) * 0.5;
        ub[j] = lb[j] + pick(1, 8) * 0.75;
        x[j] = lb[j] + (ub[j] - lb[j]) * unit();
        // x was drawn from the finite box just before, so it stays finite when a bound is now
        // opened. Kind 2 needs a one in ten draw and every seventh trial, about one continuous
        // column in 70.
        if (kind == 0) ub[j] = kInf;
        if (kind == 1) lb[j] = -kInf;
        if (kind == 2 && trial % 7 == 0) lb[j] = -kInf, ub[j] = kInf;
      }
      vars_->bounds(j, lb[j], ub[j]).value(j, x[j]).integer(j, integer[j]);
    }
    // Variable bounds of some continuous columns on an integer column.
    vbs_->clear();
    for (int j = nint + 1; j <= kN; ++j) {
      if (pick(0, 2) != 0) continue;
      const int k = pick(1, nint);
      const double s = std::vector<double>{0.5, 1, 2, 5, -1}[pick(0, 4)];
      const double c = std::vector<double>{0, 1, -0.5}[pick(0, 2)];
      if (pick(0, 1) == 0) {
        vbs_->upper(j, k, s, c);
      } else {
        vbs_->lower(j, k, s, c);
      }
    }
    // The base row: about 70 % of the columns, integral or fractional coefficients.
    Entries row;
    for (int j = 1; j <= kN; ++j) {
      if (pick(0, 9) >= 7) continue;
      // Both kinds lie between -3 and 3. Zeros are dropped, so a row can end up empty, and such a
      // trial is skipped before it counts in run.rows.
      const double a = pick(0, 1) == 0 ? pick(-3, 3) : pick(-60, 60) * 0.05;
      if (a != 0) row.emplace_back(j, a);
    }
    if (row.empty()) continue;
    const double b = pick(-40, 120) * 0.05 + 0.01 * pick(0, 3);
    load_base(row, b);
    // The emptiness test after round() relies on this: a cut left from the trial before would pass
    // for a new one.
    sepcut_init(cut_);
    ++run.rows;
    round();
    if (sepcut_isempty(cut_)) continue;
    ++cuts;
    const Coefs cut = coefs_of(cut_->cut);
    const double rhs = sepcut_rhs(cut_);
    EXPECT_GT(cut_->dist, mindist);
    EXPECT_NEAR(cut_->dist, sepcut_dist(cut_), 1e-12);
    bool vbused = false;
    // This reads what round() left in the base row and the work area, so it must come before the
    // next load. A cut counts once, however many of its columns used a variable bound.
    for (int j = nint + 1; j <= kN; ++j) vbused = vbused || (sprow_marked(base_->row, j) && vbcol(j) > 0);
    withvb += vbused ? 1 : 0;
    // Every integer point of the box, and the continuous slice at it: the
    // simple bounds narrowed by the variable bounds at the point.
    std::vector<int> lo(nint + 1), hi(nint + 1);
    for (int j = 1; j <= nint; ++j) lo[j] = static_cast<int>(lb[j]), hi[j] = static_cast<int>(ub[j]);
    const std::map<int, double> arow(row.begin(), row.end());
    const auto at = [](const std::map<int, double>& m, int j) { return m.count(j) ? m.at(j) : 0.0; };
    std::string fault;
    cutkit::each_point(lo, hi, [&](const std::vector<double>& p) {
      // One fault per cut is enough, so the remaining points return at once.
      if (!fault.empty()) return;
      double beta = b, cint = 0.0;
      for (int j = 1; j <= nint; ++j) {
        // Fixing the integers moves their part of the row to the right: 2 x1 + y <= 5 at x1 = 2
        // leaves y <= 1. The cut's integer part is collected in cint.
        beta -= at(arow, j) * p[j];
        cint += at(cut, j) * p[j];
      }
      std::vector<double> cc, aa, ll, uu;
      for (int j = nint + 1; j <= kN; ++j) {
        double l = lb[j], u = ub[j];
        // A bound y <= 2 x + 1 caps y at 1 where x = 0, even if its simple upper bound is 6.
        if (xvubj[j] > 0) u = std::min(u, xvubs[j] * p[xvubj[j]] + xvubc[j]);
        if (xvlbj[j] > 0) l = std::max(l, xvlbs[j] * p[xvlbj[j]] + xvlbc[j]);
        if (l > u + 1e-12) return;  // no point of the set here
        cc.push_back(at(cut, j));
        aa.push_back(at(arow, j));
        ll.push_back(l);
        uu.push_back(u);
      }
      double best;
      if (!slice_max(cc, aa, ll, uu, beta, best)) return;
      // The slack grows with the right-hand side. An unbounded slice has best = 1e300 and so fails
      // here too.
      if (cint + best > rhs + 1e-9 * std::max(1.0, std::fabs(rhs))) {
        std::ostringstream s;
        s << "trial " << trial << ": cut" << show(cut, rhs) << " reaches " << cint + best << " at the integer point";
        for (int j = 1; j <= nint; ++j) s << " x" << j << "=" << p[j];
        s << "; base row" << show(Coefs(arow.begin(), arow.end()), b);
        fault = s.str();
      }
    });
    if (!fault.empty() && ++failed <= 5) ADD_FAILURE() << fault;
  }
  return run;
}

}  // namespace rndkit
