// The cut-row rounding (xrndcu, xrndmi, xrnddv): its cases on hand-made
// variables as one table, and against brute force: random base rows over
// small mixed boxes (integer and continuous columns, one-sided bounds,
// variable bounds) at random LP points, where every cut must hold on the
// row's whole mixed set (the integer columns enumerated, the continuous part
// maximised exactly over its slice).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/model.h"
#include "engine/cuts/cutrow.h"
#include "engine/cuts/rowobj.h"
#include "engine/cuts/sepcut.h"
#include "engine/ipp/ippstate.h"
#include "engine/separators/cutrnd.h"
#include "engine/sepobjects/colwk.h"
#include "engine/simplex/lpaccess.h"
#include "tests/engine/cuts/cuts_kit.h"

namespace {

using namespace orbe;
using Entries = std::vector<std::pair<int, double>>;
using Coefs = std::map<int, double>;

constexpr double kInf = 1e20;

Coefs coefs_of(const CutRow* c) {
  Coefs m;
  for (int k = 1; k <= c->row->nnz; ++k) m[c->row->ind(k)] = cutrow_get(c, c->row->ind(k));
  return m;
}

std::string show(const Coefs& m, double rhs) {
  std::ostringstream s;
  for (const auto& [j, a] : m) s << (a < 0 ? " - " : " + ") << std::fabs(a) << " x" << j;
  s << " <= " << rhs;
  return s.str();
}

// Variables 1..n structural and n+1..n+m logicals (cutkit::Vars), the
// variable-bound tables (cutkit::VarBounds) and the row-wise copy of the model rows the test's
// own; a work area, a base row and a cut of length xj.
class RoundingFixture : public cutkit::FrameTest {
 protected:
  void make(int n, int m) {
    vars_ = std::make_unique<cutkit::Vars>(n, m);
    vbs_ = std::make_unique<cutkit::VarBounds>(n);
    colwk_create(mgr, wk_);
    ASSERT_NE(wk_, nullptr);
    cutrow_create(mgr, base_, xj);
    ASSERT_NE(base_, nullptr);
    sepcut_build(mgr, cut_, xj);
    ASSERT_NE(cut_, nullptr);
  }
  void TearDown() override {
    xirp = xrentr = xja = nullptr;
    xar = nullptr;
    sepcut_free(mgr, cut_);
    cutrow_free(mgr, base_);
    colwk_destroy(mgr, wk_);
    vbs_.reset();
    vars_.reset();
    cutkit::FrameTest::TearDown();
  }
  void load_base(const Entries& e, double rhs) {
    cutrow_clear(base_);
    for (const auto& [j, a] : e) cutrow_set(base_, j, a);
    base_->rhs = rhs;
    base_->lhs = -kInf;
  }
  // A cut that a caller left behind: family 9, distance 3, x1 <= 7.
  void fill_cut() {
    sepcut_init(cut_);
    sepcut_set(cut_, 1, 1.0);
    sepcut_setrhs(cut_, 7.0);
    sepcut_setsep(cut_, 9);
    sepcut_setdist(cut_, 3.0);
  }
  std::unique_ptr<cutkit::Vars> vars_;
  ColumnWorkArea* wk_ = nullptr;
  CutRow* base_ = nullptr;
  SeparatedCut* cut_ = nullptr;
  std::unique_ptr<cutkit::VarBounds> vbs_;
};

// ---- the cases as one table ----

struct Col {
  int j;
  double lb, ub, x;
  bool integer = false;
};
struct Vub {
  int j, k;
  double s, c;
};
enum class Outcome { kCut, kEmptied, kUntouched };

struct Case {
  const char* what;
  std::vector<Col> cols;
  std::vector<Vub> vub;
  Entries row;
  double rhs;
  Outcome out;
  Coefs cut = {};
  double crhs = 0;
};

// Columns 1..6 structural, 7 the logical of row 1: x1 + 2 x2 (its value is
// minus that activity).
class RoundingTable : public RoundingFixture {
 protected:
  void SetUp() override {
    RoundingFixture::SetUp();
    make(6, 1);
    xirp = irp_;
    xrentr = rentr_;
    xja = ja_;
    xar = ar_;
  }
  void arrange(const Case& c) {
    for (int j = 1; j <= xj; ++j) vars_->bounds(j, 0.0, kInf).value(j, 0.0).integer(j, false);
    vbs_->clear();
    for (const Col& k : c.cols) vars_->bounds(k.j, k.lb, k.ub).value(k.j, k.x).integer(k.j, k.integer);
    for (const Vub& v : c.vub) vbs_->upper(v.j, v.k, v.s, v.c);
    load_base(c.row, c.rhs);
    fill_cut();
  }
  std::int32_t irp_[2] = {0, 1};
  std::int32_t rentr_[2] = {0, 2};
  std::int32_t ja_[3] = {0, 1, 2};
  double ar_[3] = {0, 1.0, 2.0};
};

TEST_F(RoundingTable, CasesOfTheRounding) {
  const double g3 = 1.0 + 0.3 / 0.7;   // 1.6 at f0 0.3
  const double vx = 1.0 / 0.3;         // x complemented at its variable upper bound, f0 0.7
  const double up3 = 2.0 - 0.1 / 0.7;  // -1.6 rounded at f0 0.3, back from the upper bound
  // clang-format off
  const Case cases[] = {
      {"b 2.3: 1.6 -> 1 + 0.3/0.7, 1.2 -> 1, -0.35 -> -0.5, 0.4 -> none, rhs 2",
       {{3, 0, 10, 1.4375, true}, {4, 0, 10, 0, true}, {5, 0, 10, 0}, {6, 0, 10, 0}}, {},
       {{3, 1.6}, {4, 1.2}, {5, -0.35}, {6, 0.4}}, 2.3, Outcome::kCut, {{3, g3}, {4, 1.0}, {5, -0.5}}, 2.0},
      {"f0 = 0: no cut", {{3, 0, 10, 3.5, true}}, {}, {{3, 1}}, 3.0, Outcome::kEmptied},
      {"f0 0.05 passes", {{3, 0, 10, 2.05, true}}, {}, {{3, 1}}, 2.05, Outcome::kCut, {{3, 1.0}}, 2.0},
      {"f0 0.04 does not", {{3, 0, 10, 2.04, true}}, {}, {{3, 1}}, 2.04, Outcome::kEmptied},
      {"f0 0.96 does not", {{3, 0, 10, 2.96, true}}, {}, {{3, 1}}, 2.96, Outcome::kEmptied},
      {"a fraction 5e-10 above f0 keeps the rounded-down coefficient", {{3, 0, 10, 2.2, true}}, {},
       {{3, 1.3 + 5e-10}}, 2.3, Outcome::kCut, {{3, 1.0}}, 2.0},
      {"a fraction 2e-9 above f0 is rounded up by 2e-9 / 0.7", {{3, 0, 10, 2.2, true}}, {}, {{3, 1.3 + 2e-9}}, 2.3,
       Outcome::kCut, {{3, 1.0 + 2e-9 / 0.7}}, 2.0},
      {"columns at their upper bounds: measured from them and put back",
       {{3, 0, 4, 4, true}, {4, 0, 10, 0.1875, true}, {5, 0, 2, 2}}, {}, {{3, 1.6}, {4, 1.0}, {5, 0.5}}, 7.7,
       Outcome::kCut, {{3, up3}, {4, 1.0}, {5, 0.5 / 0.7}}, 4 * up3 + 2 * 0.5 / 0.7},
      {"x <= 5 y at y = 0.5, x = 2.5: complemented at the variable bound, a term in y",
       {{5, 0, 10, 2.5}, {3, 0, 10, 1.2, true}, {4, 0, 1, 0.5, true}}, {{5, 4, 5, 0}}, {{5, 1}, {3, 1}}, 3.7,
       Outcome::kCut, {{5, vx}, {3, 1.0}, {4, 5 - 5 * vx}}, 3.0},
      {"a logical goes back to its row", {{7, -4, 0, -2}, {1, 0, 10, 2}, {2, 0, 10, 0}, {3, 0, 10, 2.5, true}}, {},
       {{3, 1}, {7, -1}}, 2.5, Outcome::kCut, {{3, 1.0}, {1, 2.0}, {2, 4.0}}, 6.0},
      {"a free continuous column: the base row cleared, the cut as passed",
       {{3, 0, 10, 2.5, true}, {5, -kInf, kInf, 0}}, {}, {{3, 1}, {5, 1}}, 2.5, Outcome::kUntouched},
      {"a distance of exactly 1e-7 is not kept", {{3, 0, 10, 1e-7, true}}, {}, {{3, 1}}, 0.5, Outcome::kEmptied},
      {"a distance of 1.5e-7 is", {{3, 0, 10, 1.5e-7, true}}, {}, {{3, 1}}, 0.5, Outcome::kCut, {{3, 1.0}}, 0.0},
      {"a cut empty after cleaning (distance -1e20) is not kept", {{3, 0, 10, 8, true}, {5, 0, 10, 1}}, {},
       {{3, 0.3}, {5, -5e-9}}, 2.5, Outcome::kEmptied},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    arrange(c);
    xrndcu(wk_, base_, cut_);
    if (c.out == Outcome::kUntouched) {
      EXPECT_TRUE(cutrow_isempty(base_));
      EXPECT_EQ(show(coefs_of(cut_->cut), sepcut_rhs(cut_)), show({{1, 1.0}}, 7.0));
      EXPECT_EQ(sepcut_sep(cut_), 9);
      EXPECT_EQ(cut_->dist, 3.0);
      continue;
    }
    // The base row comes back ordered and complemented.
    EXPECT_EQ(base_->lhs, -kInf);
    for (int k = 1; k <= base_->row->nnz; ++k)
      EXPECT_EQ(xkyint(base_->row->ind(k)) != 0, k >= wk_->firstint) << "position " << k;
    if (c.out == Outcome::kEmptied) {
      EXPECT_TRUE(sepcut_isempty(cut_)) << show(coefs_of(cut_->cut), sepcut_rhs(cut_));
      continue;
    }
    const Coefs got = coefs_of(cut_->cut);
    ASSERT_EQ(got.size(), c.cut.size()) << show(got, sepcut_rhs(cut_));
    for (const auto& [j, a] : c.cut) {
      ASSERT_TRUE(got.count(j)) << "column " << j << ": " << show(got, sepcut_rhs(cut_));
      EXPECT_NEAR(got.at(j), a, 1e-13) << "column " << j;
    }
    EXPECT_NEAR(sepcut_rhs(cut_), c.crhs, 1e-12);
    EXPECT_EQ(sepcut_lhs(cut_), -kInf);
    EXPECT_EQ(sepcut_sep(cut_), 9);  // the caller's
    double act = 0, sq = 0;
    for (const auto& [j, a] : c.cut) {
      act += a * xgetx(j);
      sq += a * a;
    }
    EXPECT_NEAR(cut_->dist, (act - c.crhs) / std::sqrt(sq), 1e-12);
    EXPECT_GT(cut_->dist, 1e-7);
    // The scratch row is left empty.
    EXPECT_EQ(wk_->work->row->nnz, 0);
  }
}

// The divisor candidates of the other modes, and the farthest of their cuts.
TEST_F(RoundingTable, SeveralDivisors) {
  arrange({"", {{3, 0, 10, 0.5, true}, {4, 0, 10, 0.75, true}, {5, 0, 10, 0}}, {},
           {{3, 2}, {4, 3}, {5, 2}, {7, 4}}, 2.5, Outcome::kCut});
  int n = 0;
  xrnddv(wk_, base_, n);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(wk_->divisors(1), 1.0);
  wk_->manydiv = -1;
  xrnddv(wk_, base_, n);
  EXPECT_EQ(n, 1);  // the candidate limit 0
  wk_->divlim = 10;
  xrnddv(wk_, base_, n);
  // 1, then |a| of the integer structural columns 3 (2) and 4 (3); not the
  // continuous 5 or the logical.
  ASSERT_EQ(n, 3);
  EXPECT_EQ(wk_->divisors(2), 2.0);
  EXPECT_EQ(wk_->divisors(3), 3.0);
  wk_->divlim = 2;
  xrnddv(wk_, base_, n);
  EXPECT_EQ(n, 2);
  wk_->pow2 = -1;
  xrnddv(wk_, base_, n);
  ASSERT_EQ(n, 4);
  EXPECT_EQ(wk_->divisors(4), 0.125);

  // 2 x3 + 2 x4 <= 3 with both at 0.75: d 1 gives f0 0 (no cut), d 1/2
  // gives x3 + x4 <= 1 (distance 0.5 / sqrt 2).
  wk_->pow2 = 0;
  wk_->divlim = 5;
  arrange({"", {{3, 0, 10, 0.75, true}, {4, 0, 10, 0.75, true}}, {}, {{3, 2}, {4, 2}}, 3.0, Outcome::kCut});
  xrndcu(wk_, base_, cut_);
  EXPECT_EQ(show(coefs_of(cut_->cut), sepcut_rhs(cut_)), show({{3, 1.0}, {4, 1.0}}, 1.0));
  EXPECT_NEAR(cut_->dist, 0.5 / std::sqrt(2.0), 1e-12);
}

// ---- against brute force ----

// The largest value of c.y over {l <= y <= u, a.y <= beta} (an LP with one
// row), exactly, by its dual: min over lambda >= 0 of lambda beta + sum_j
// max over [l_j, u_j] of (c_j - lambda a_j) y_j, attained at 0 or at a
// breakpoint c_j / a_j. False when the set is empty; +1e300 when unbounded.
bool slice_max(const std::vector<double>& c, const std::vector<double>& a, const std::vector<double>& l,
               const std::vector<double>& u, double beta, double& best) {
  double minact = 0.0;
  for (std::size_t j = 0; j < a.size(); ++j) {
    if (a[j] > 0) minact += l[j] <= -kInf ? -1e300 : a[j] * l[j];
    if (a[j] < 0) minact += u[j] >= kInf ? -1e300 : a[j] * u[j];
  }
  if (minact > beta + 1e-9) return false;
  std::vector<double> lambdas{0.0};
  for (std::size_t j = 0; j < a.size(); ++j)
    if (a[j] != 0 && c[j] / a[j] > 0) lambdas.push_back(c[j] / a[j]);
  best = 1e300;
  for (const double lam : lambdas) {
    double g = lam * beta;
    for (std::size_t j = 0; j < a.size() && g < 1e300; ++j) {
      const double r = c[j] - lam * a[j];
      if (std::fabs(r) <= 1e-12) continue;
      const double bound = r > 0 ? u[j] : l[j];
      g = std::fabs(bound) >= kInf ? 1e300 : g + r * bound;
    }
    best = std::min(best, g);
  }
  return true;
}

class RoundingBruteForce : public RoundingFixture {
 protected:
  static constexpr int kN = 6;
  void SetUp() override {
    RoundingFixture::SetUp();
    make(kN, 0);
  }
};

TEST_F(RoundingBruteForce, EveryCutHoldsOnTheMixedSet) {
  std::mt19937 gen(20261227);
  const auto pick = [&](int lo, int hi) { return lo + static_cast<int>(gen() % static_cast<unsigned>(hi - lo + 1)); };
  const auto unit = [&] { return static_cast<double>(gen() % 100000) / 100000.0; };
  int cuts = 0, withvb = 0, failed = 0;
  const int trials = 4000;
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
      const double a = pick(0, 1) == 0 ? pick(-3, 3) : pick(-60, 60) * 0.05;
      if (a != 0) row.emplace_back(j, a);
    }
    if (row.empty()) continue;
    const double b = pick(-40, 120) * 0.05 + 0.01 * pick(0, 3);
    load_base(row, b);
    sepcut_init(cut_);
    xrndcu(wk_, base_, cut_);
    if (sepcut_isempty(cut_)) continue;
    ++cuts;
    const Coefs cut = coefs_of(cut_->cut);
    const double rhs = sepcut_rhs(cut_);
    EXPECT_GT(cut_->dist, 1e-7);
    EXPECT_NEAR(cut_->dist, sepcut_dist(cut_), 1e-12);
    bool vbused = false;
    for (int j = nint + 1; j <= kN; ++j) vbused = vbused || (sprow_marked(base_->row, j) && wk_->bndcol(j) > 0);
    withvb += vbused ? 1 : 0;
    // Every integer point of the box, and the continuous slice at it: the
    // simple bounds narrowed by the variable bounds at the point.
    std::vector<int> lo(nint + 1), hi(nint + 1);
    for (int j = 1; j <= nint; ++j) lo[j] = static_cast<int>(lb[j]), hi[j] = static_cast<int>(ub[j]);
    const std::map<int, double> arow(row.begin(), row.end());
    const auto at = [](const std::map<int, double>& m, int j) { return m.count(j) ? m.at(j) : 0.0; };
    std::string fault;
    cutkit::each_point(lo, hi, [&](const std::vector<double>& p) {
      if (!fault.empty()) return;
      double beta = b, cint = 0.0;
      for (int j = 1; j <= nint; ++j) {
        beta -= at(arow, j) * p[j];
        cint += at(cut, j) * p[j];
      }
      std::vector<double> cc, aa, ll, uu;
      for (int j = nint + 1; j <= kN; ++j) {
        double l = lb[j], u = ub[j];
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
  EXPECT_EQ(failed, 0);
  // The test would say little without cuts, and without variable bounds in them.
  EXPECT_GT(cuts, trials / 5);
  EXPECT_GT(withvb, trials / 50);
  std::printf("  %d cuts of %d rows, %d through a variable bound\n", cuts, trials, withvb);
}

}  // namespace
