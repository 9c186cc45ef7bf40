// The bound-flipping ratio test of the dual on constructed pivot rows, the
// loss of dual feasibility, and the reduced-cost update with its flips.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lusolve.h"
#include "engine/simplex/dual.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/simplex/lp_kit.h"

namespace {

using namespace orbe;
using lpkit::kInf;

// One candidate of a constructed pivot row: its bounds and status, reduced
// cost and signed row element a (the test runs with xdirot -1, so a = alpha).
struct Cand {
  double lb, ub;
  bool up;    // nonbasic at its upper bound
  bool fre;   // free
  double d;   // reduced cost
  double a;   // row element
};

class DualRatio : public ::testing::Test {
 protected:
  static constexpr int kCols = 8;
  void SetUp() override {
    lpkit::start();
    lpkit::DenseLp lp(2, kCols);
    for (int j = 1; j <= kCols; ++j) {
      lp.at(1, j) = 1.0;
      lp.at(2, j) = j;
      lp.c[j] = 1.0;
    }
    lp.row(1, -kInf, 10, {1, 1, 1, 1, 1, 1, 1, 1});
    lp.row(2, 1, kInf, {1, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_EQ(lpkit::prepare(lp), 0);
    xditcn = 0;
    xitfea = -1;
    xitlst = 0;
    xcshft = 0;
  }
  // Puts the candidates at columns 1.. as the structural part of the row;
  // the leaving variable is the logical of row 1 with violation delta.
  void row(const std::vector<Cand>& cs, double delta, int dirot = -1) {
    xnrho = 0;
    xnalph = static_cast<int>(cs.size());
    for (int k = 0; k < xnalph; ++k) {
      const int j = k + 1;
      const Cand& c = cs[k];
      xlb[j] = c.lb;
      xub[j] = c.ub;
      std::int32_t key = xkey[j] & ~(kKeyAtUpper | kKeyFree | kKeyNoPrice | kKeyBasic | kKeyFixed);
      if (c.up) key |= kKeyAtUpper;
      if (c.fre) key |= kKeyFree;
      xkey[j] = key;
      xdjsc[j] = c.d;
      xpoint[k + 1] = j;
      xuppro[k + 1] = dirot == 1 ? -c.a : c.a;
      xcost[j] = 1.0;
    }
    xout = xn + 1;
    ir = 1;
    xdirot = dirot;
    xtheta = delta;
  }
};

// The outcomes of the ratio test on one table of constructed rows.
TEST_F(DualRatio, ChoosesTheEnteringVariable) {
  struct Case {
    std::string name;
    std::vector<Cand> row;
    double delta;
    int rc;     // expected xrtcod
    int enter;  // expected xin (when rc is 0)
  };
  const double inf = kInf;
  const std::vector<Case> table = {
      // Every candidate moves its reduced cost away from zero.
      {"no candidate", {{0, inf, false, false, 1.0, -1.0}, {-inf, 0, true, false, -1.0, 1.0}}, 5.0, 1, 0},
      // Candidates whose pivots are all at most xtolpv.
      {"only tiny pivots", {{0, inf, false, false, 1.0, 1e-8}, {0, inf, false, false, 0.5, 5e-8}}, 5.0, 1, 0},
      // The smallest ratio blocks when its slope covers the infeasibility.
      {"plain ratio", {{0, inf, false, false, 3.0, 1.0}, {0, inf, false, false, 1.0, 2.0}}, 5.0, 0, 2},
      // A boxed candidate (ratio 0.1, slope 1) is passed and the unbounded
      // one behind it (ratio 2) enters.
      {"boxed passed", {{0, 1, false, false, 0.1, 1.0}, {0, inf, false, false, 2.0, 1.0}}, 5.0, 0, 2},
      // A boxed candidate at its upper bound is passed the same way.
      {"boxed at upper passed", {{-1, 0, true, false, -0.1, -1.0}, {0, inf, false, false, 2.0, 1.0}}, 5.0, 0, 2},
      // Its slope alone covers the infeasibility: the boxed one enters.
      {"boxed slope enough", {{0, 10, false, false, 0.1, 1.0}, {0, inf, false, false, 2.0, 1.0}}, 5.0, 0, 1},
      // A free candidate ends the passes at once and enters.
      {"free ends the passes", {{0, 1, false, false, 0.5, 1.0}, {-inf, inf, false, true, 0.0, 0.5}}, 5.0, 0, 2},
      // Behind an accepted flipping pass only a tiny pivot is left: the best
      // pivot of the flipping passes enters.
      {"tiny pivots behind", {{0, 1, false, false, 0.1, 1.0}, {0, inf, false, false, 2.0, 1e-5}}, 5.0, 0, 1},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    row(c.row, c.delta);
    xrtcod = -1;
    xdchzc();
    EXPECT_EQ(xrtcod, c.rc);
    if (c.rc == 0) {
      EXPECT_EQ(xin, c.enter);
      EXPECT_DOUBLE_EQ(xpivot, c.row[c.enter - 1].a);  // the unsigned row element
      EXPECT_EQ(xdjinc, xdjsc[xin]);
    }
  }
}

// With the leaving variable below its lower bound the row is negated: the
// candidate with alpha < 0 at its lower bound enters with xpivot = alpha.
TEST_F(DualRatio, LeavingBelowItsLowerBoundNegatesTheRow) {
  row({{0, kInf, false, false, 1.0, 2.0}, {0, kInf, false, false, 1.0, -2.0}}, -5.0, 1);
  // row() stored alpha = -a: column 1 has alpha -2, column 2 alpha 2.
  xdchzc();
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(xin, 1);
  EXPECT_DOUBLE_EQ(xpivot, -2.0);
}

// A chosen candidate whose ratio is below 1e-12 is stepped by 1e-12: its
// reduced cost becomes exactly 1e-12 * a and its cost moves by the same.
TEST_F(DualRatio, TinyRatioIsSteppedWithAShiftedCost) {
  row({{0, kInf, false, false, 0.0, 2.0}, {0, kInf, false, false, 1.0, 1.0}}, 5.0);
  const double c0 = xcost[1];
  xdchzc();
  ASSERT_EQ(xrtcod, 0);
  ASSERT_EQ(xin, 1);
  EXPECT_EQ(xdjsc[1], 1e-12 * 2.0);
  EXPECT_EQ(xdjinc, 1e-12 * 2.0);
  EXPECT_NEAR(xcost[1] - c0, 2e-12, 1e-15);
  EXPECT_EQ(xcshft, 1);
}

// Candidates of the chosen block that the step would carry beyond the
// tolerance get their costs shifted so that they end just inside it.
TEST_F(DualRatio, BlockCandidatesBeyondTheToleranceAreShifted) {
  // Column 1 sits on the edge of the band (d = -tol); column 2 (the larger
  // pivot, ratio 0) enters with the step 1e-12, which would carry column 1
  // to -tol - 1e-12.
  const double tol = xtold2;
  row({{0, kInf, false, false, -tol, 1.0}, {0, kInf, false, false, 0.0, 2.0}}, 5.0);
  const double c0 = xcost[1];
  xdchzc();
  ASSERT_EQ(xrtcod, 0);
  ASSERT_EQ(xin, 2);
  const double td = 1e-12;
  EXPECT_NEAR(xdjsc[1], td * 1.0 - (tol - 1e-10), 1e-18);
  EXPECT_NEAR(xcost[1] - c0, xdjsc[1] + tol, 1e-15);
  EXPECT_GE(xdjsc[1] - td * 1.0, -tol);
  EXPECT_EQ(xcshft, 1);
}

// Dual feasibility lost: rc 3, refactorization 3, a smaller xtold1, and the
// leaving variable rejected only on a second loss within 10 iterations of a
// run that has been feasible for more than 10.
TEST_F(DualRatio, LostDualFeasibilityRejectsOnASecondLoss) {
  struct Case {
    int itfea, itlst, ditcn;
    bool rejected;
  };
  const std::vector<Case> table = {
      {0, 15, 20, true},    // second loss 5 iterations after the first
      {0, 5, 20, false},    // the first loss is 15 iterations back
      {15, 18, 20, false},  // feasible for only 5 iterations
      {-1, 0, 5, false},    // never declared feasible, first loss
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.ditcn - c.itlst);
    row({{0, kInf, false, false, -1e-3, 1.0}}, 5.0);
    xkey[xout] &= ~kKeyRejected;
    xnrjcu = 0;
    xitfea = c.itfea;
    xitlst = c.itlst;
    xditcn = c.ditcn;
    xtold1 = 1e-7;
    const int lost = xnlost;
    xlufdm = 0;
    xdchzc();
    EXPECT_EQ(xrtcod, 3);
    EXPECT_EQ(xlufdm, 3);
    EXPECT_EQ((xkey[xout] & kKeyRejected) != 0, c.rejected);
    EXPECT_EQ(xnrjcu, c.rejected ? 1 : 0);
    EXPECT_DOUBLE_EQ(xtold1, 1e-8);
    EXPECT_EQ(xnlost, lost + 1);
    EXPECT_EQ(xitlst, c.ditcn);
  }
  // The tolerance never shrinks below 1e-10.
  xtold1 = 1e-10;
  row({{0, kInf, false, false, -1e-3, 1.0}}, 5.0);
  xdchzc();
  EXPECT_DOUBLE_EQ(xtold1, 1e-10);
}

// The reduced-cost update moves the row by the dual step, flips the boxed
// variables whose reduced costs changed sign, and adds their cost change.
TEST_F(DualRatio, ReducedCostUpdateFlipsBoxedVariables) {
  row({{0, 1, false, false, 0.1, 1.0}, {0, kInf, false, false, 2.0, 1.0}, {0, 3, false, false, 5.0, 1.0}}, 5.0);
  xcost[1] = 4.0;
  xdchzc();
  ASSERT_EQ(xrtcod, 0);
  ASSERT_EQ(xin, 2);
  for (int i = 1; i <= xm; ++i) {
    xpi3[i] = 0.0;
    xiwork[i] = 0;
  }
  xnpi3 = 0;
  double objchg = 0.0;
  xdupdj(objchg);
  // Column 1 flips to its upper bound (change 1); column 3 stays.
  ASSERT_EQ(xnalph, 1);
  EXPECT_EQ(xpoint[1], 1);
  EXPECT_EQ(xnrho, 0);
  EXPECT_DOUBLE_EQ(objchg, 4.0 * 1.0);
  EXPECT_NEAR(xdjsc[1], 0.1 - 2.0, 1e-12);
  EXPECT_NEAR(xdjsc[3], 5.0 - 2.0, 1e-12);
  EXPECT_NEAR(xdjsc[xout], -2.0, 1e-12);
  // The flip vector is column 1 of the matrix (entries 1 and 1).
  ASSERT_EQ(xnpi3, 2);
  EXPECT_DOUBLE_EQ(xpi3[1], 1.0);
  EXPECT_DOUBLE_EQ(xpi3[2], 1.0);
  // Applying the flips puts column 1 on its upper bound.
  xdflps();
  EXPECT_TRUE(xkey[1] & kKeyAtUpper);
  EXPECT_EQ(xx[1], 1.0);
}

}  // namespace
