// The cut-row rounding (xrndcu, xrndmi, xrnddv): its cases on hand-made
// variables as one table, and against the brute force of cutrnd_kit.h.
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
#include "tests/engine/separators/cutrnd_kit.h"

namespace {

using namespace orbe;
using rndkit::Coefs;
using rndkit::coefs_of;
using rndkit::Entries;
using rndkit::show;

constexpr double kInf = 1e20;

using rndkit::RoundingFixture;

// ---- the cases as one table ----

struct Col {
  int j;
  double lb, ub, x;
  bool integer = false;
};
// States x_j <= s x_k + c, so {5, 4, 5, 0} reads x5 <= 5 x4.
struct Vub {
  int j, k;
  double s, c;
};
// kCut compares the result with the expected cut. kEmptied wants the cut empty although it was
// filled beforehand, and kUntouched wants the filled cut still there and the base row cleared.
enum class Outcome { kCut, kEmptied, kUntouched };

// cut and crhs matter for kCut alone, and the other outcomes leave them at their defaults.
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
  // The row-wise pointers go to this object's own arrays after make. The inherited TearDown resets
  // them while the arrays still exist.
  void SetUp() override {
    RoundingFixture::SetUp();
    make(6, 1);
    xirp = irp_;
    xrentr = rentr_;
    xja = ja_;
    xar = ar_;
  }
  // All columns first go back to continuous on [0, infinity) at value 0, and the variable bounds
  // are cleared, so no case inherits anything from the one before. The cut is filled last, which
  // lets the outcomes tell emptied from untouched.
  void arrange(const Case& c) {
    for (int j = 1; j <= xj; ++j) vars_->bounds(j, 0.0, kInf).value(j, 0.0).integer(j, false);
    vbs_->clear();
    for (const Col& k : c.cols) vars_->bounds(k.j, k.lb, k.ub).value(k.j, k.x).integer(k.j, k.integer);
    for (const Vub& v : c.vub) vbs_->upper(v.j, v.k, v.s, v.c);
    load_base(c.row, c.rhs);
    fill_cut();
  }
  // Slot 0 is unused in these arrays. Row 1 takes entries 1 to 2 of ja_ and ar_, both ends
  // included.
  std::int32_t irp_[2] = {0, 1};
  std::int32_t rentr_[2] = {0, 2};
  std::int32_t ja_[3] = {0, 1, 2};
  double ar_[3] = {0, 1.0, 2.0};
};

TEST_F(RoundingTable, CasesOfTheRounding) {
  // The rounded coefficient is floor(a) plus the excess of its fraction over f0, divided by 1 -
  // f0. For 1.6 at f0 0.3 that is 1 + (0.6 - 0.3) / 0.7.
  const double g3 = 1.0 + 0.3 / 0.7;   // 1.6 at f0 0.3
  // With x5 = 5 x4 - t the row becomes 5 x4 - t + x3 <= 3.7, and t gets -1 / 0.3. Putting t = 5 x4
  // - x5 back gives x5 the coefficient 1 / 0.3 and x4 the coefficient 5 - 5 / 0.3, with right-hand
  // side 3.
  const double vx = 1.0 / 0.3;         // x complemented at its variable upper bound, f0 0.7
  // Measuring x3 from 4 and x5 from 2 leaves 7.7 - 6.4 - 1 = 0.3. The coefficient -1.6 has floor
  // -2 and fraction 0.4, so it rounds to -2 + 0.1 / 0.7, and going back from the bound flips its
  // sign.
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
    // The cases share one loop, so the trace names the case in any failure message.
    SCOPED_TRACE(c.what);
    arrange(c);
    xrndcu(wk_, base_, cut_);
    if (c.out == Outcome::kUntouched) {
      EXPECT_TRUE(cutrow_isempty(base_));
      // Comparing printed forms checks the columns, coefficients and right-hand side of the filled
      // cut in one step.
      EXPECT_EQ(show(coefs_of(cut_->cut), sepcut_rhs(cut_)), show({{1, 1.0}}, 7.0));
      EXPECT_EQ(sepcut_sep(cut_), 9);
      EXPECT_EQ(cut_->dist, 3.0);
      continue;
    }
    // The base row comes back ordered and complemented.
    EXPECT_EQ(base_->lhs, -kInf);
    // Continuous columns must come before position firstint and integer ones from it on. The
    // equality checks both directions at each position.
    for (int k = 1; k <= base_->row->nnz; ++k)
      EXPECT_EQ(xkyint(base_->row->ind(k)) != 0, k >= wk_->firstint) << "position " << k;
    if (c.out == Outcome::kEmptied) {
      EXPECT_TRUE(sepcut_isempty(cut_)) << show(coefs_of(cut_->cut), sepcut_rhs(cut_));
      continue;
    }
    const Coefs got = coefs_of(cut_->cut);
    // Equal sizes, together with each expected column being found below, prove that the two cuts
    // have the same columns.
    ASSERT_EQ(got.size(), c.cut.size()) << show(got, sepcut_rhs(cut_));
    for (const auto& [j, a] : c.cut) {
      ASSERT_TRUE(got.count(j)) << "column " << j << ": " << show(got, sepcut_rhs(cut_));
      EXPECT_NEAR(got.at(j), a, 1e-13) << "column " << j;
    }
    EXPECT_NEAR(sepcut_rhs(cut_), c.crhs, 1e-12);
    EXPECT_EQ(sepcut_lhs(cut_), -kInf);
    EXPECT_EQ(sepcut_sep(cut_), 9);  // the caller's
    // The distance is worked out from the expected cut, not the returned one: activity at the LP
    // point minus right-hand side, over the norm. For x3 <= 2 at x3 = 2.05 it is 0.05.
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
  // The four entries cover an integer column twice, a continuous one and a logical, so the
  // candidate list shows which kinds are let in.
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
  // The limit counts the leading 1 as well: with 2 there is room for just one coefficient.
  wk_->divlim = 2;
  xrnddv(wk_, base_, n);
  EXPECT_EQ(n, 2);
  // The entries added in this mode come on top of the limit: n goes from 2 to 4 while divlim is
  // still 2.
  wk_->pow2 = -1;
  xrnddv(wk_, base_, n);
  ASSERT_EQ(n, 4);
  EXPECT_EQ(wk_->divisors(4), 0.125);

  // 2 x3 + 2 x4 <= 3 with both at 0.75: d 1 gives f0 0 (no cut), d 1/2
  // gives x3 + x4 <= 1 (distance 0.5 / sqrt 2).
  wk_->pow2 = 0;
  // Only coefficients serve as candidates again, with room for the single distinct value 2.
  // Halving the row gives x3 + x4 <= 1.5, whose right-hand side rounds down to 1.
  wk_->divlim = 5;
  arrange({"", {{3, 0, 10, 0.75, true}, {4, 0, 10, 0.75, true}}, {}, {{3, 2}, {4, 2}}, 3.0, Outcome::kCut});
  xrndcu(wk_, base_, cut_);
  EXPECT_EQ(show(coefs_of(cut_->cut), sepcut_rhs(cut_)), show({{3, 1.0}, {4, 1.0}}, 1.0));
  EXPECT_NEAR(cut_->dist, 0.5 / std::sqrt(2.0), 1e-12);
}

// ---- against brute force ----

class RoundingBruteForce : public RoundingFixture {
 protected:
  // Must agree with the column count inside brute_force, which sets columns 1 to 6 of the
  // variables made here.
  static constexpr int kN = 6;
  void SetUp() override {
    RoundingFixture::SetUp();
    make(kN, 0);
  }
};

TEST_F(RoundingBruteForce, EveryCutHoldsOnTheMixedSet) {
  const int trials = 4000;
  // bndcol is read through a callback because its content belongs to the latest rounding.
  // brute_force asks for it after round() and before the next trial. The distance 1e-7 is the
  // threshold that the case table pins down from both sides.
  const rndkit::BruteRun run = brute_force(
      20261227, trials, 1e-7, [&] { xrndcu(wk_, base_, cut_); }, [&](int j) { return wk_->bndcol(j); });
  EXPECT_EQ(run.failed, 0);
  // The test would say little without cuts, and without variable bounds in them.
  EXPECT_GT(run.cuts, trials / 5);
  // With 4000 trials these floors ask for more than 800 cuts, and more than 80 from rows that used
  // a variable bound.
  EXPECT_GT(run.withvb, trials / 50);
  std::printf("  %d cuts of %d rows, %d through a variable bound\n", run.cuts, trials, run.withvb);
}

}  // namespace
