// Ratio tests of the primal simplex on constructed entering columns: the
// phase-2 standard and Harris tests, the phase-1 standard and long-step
// tests, and the entry's bound flip, superbasic range and unbounded ray on a
// factorized slack basis.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufac.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lusolve.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/primal.h"
#include "tests/engine/simplex/lp_kit.h"

namespace {

using namespace orbe;
using lpkit::DenseLp;
using lpkit::kInf;

constexpr double kNone = 1e20;

// One basis position of a constructed test: basic value, bounds, entry of
// the entering column, phase-1 state and whether its basic variable is fixed
// or a structural.
struct Pos {
  double x, l, u, y;
  int state = 1;
  bool fixed = false;
  bool structural = false;
};

// The LP state of an 8-row LP with a slack basis, whose basis positions the
// tests then overwrite.
class PrimalRatio : public ::testing::Test {
 protected:
  void SetUp() override {
    lpkit::start();
    DenseLp lp(8, 8);
    for (int i = 1; i <= 8; ++i) lp.row(i, -kInf, 10.0, {});
    for (int j = 1; j <= 8; ++j) lp.at(j, j) = 1.0;
    ASSERT_EQ(lpkit::prepare(lp), 0);
    xpnif = 0;
    xphset = 0;
    xpdzfl = 0;
    xpdgrt = 0;
    lpsta = 5;
  }
  void TearDown() override { lpkit::start(); }

  // Positions 1..k from the table; the entering variable's working bounds.
  void build(const std::vector<Pos>& ps, double lbpv = 0.0, double ubpv = kNone) {
    xnfrac = 0;
    for (int i = 1; i <= xm; ++i) {
      xy[i] = 0.0;
      xbxx[i] = 0.0;
      xblb[i] = -kNone;
      xbub[i] = kNone;
      xchgst[i] = 1;
    }
    for (std::size_t k = 0; k < ps.size(); ++k) {
      const int i = static_cast<int>(k) + 1;
      const Pos& p = ps[k];
      xbxx[i] = p.x;
      xblb[i] = p.l;
      xbub[i] = p.u;
      xy[i] = p.y;
      xchgst[i] = p.state;
      // A structural basic in position i stands in for the logical (the
      // tests read only its status bits).
      xh[i] = p.structural ? i : xn + i;
      if (p.fixed) {
        xkey[xh[i]] |= kKeyFixed;
      } else {
        xkey[xh[i]] &= ~kKeyFixed;
      }
      if (p.y != 0.0) xystck[++xnfrac] = i;
    }
    xlbpv = lbpv;
    xubpv = ubpv;
  }
};

TEST_F(PrimalRatio, PhaseTwoStandardTest) {
  struct Case {
    const char* what;
    std::vector<Pos> ps;
    double ubpv;
    int ir, dirot;
    double theta;
    int lpsta;
  } cases[] = {
      {"smallest ratio, leaving at its lower bound",
       {{4, 0, 10, 2}, {3, 0, 10, 0.5}, {1, -kNone, 2, -0.25}}, kNone, 1, 1, 2.0 + 1e-12 / 2, 5},
      {"moving up to an upper bound", {{4, 0, 10, 0.5}, {1, -kNone, 2, -1}}, kNone, 2, -1, 1.0 + 1e-12, 5},
      {"on their bounds: step 0, the largest |y| of them leaves",
       {{5, 0, 10, 1}, {0, 0, 10, 0.5}, {7, 0, 10, 3}, {0, 0, 10, 2}, {2, -kNone, 2, -4}}, kNone, 5, -1, 0.0,
       5},
      {"range below every ratio: a flip", {{4, 0, 10, 1}}, 3.0, 0, 0, 3.0, 5},
      {"entries at or below the pivot tolerance are no candidates", {{0, 0, 10, 1e-8}, {5, 0, 10, 1}}, kNone, 2,
       1, 5.0 + 1e-12, 5},
      {"no bound in the way: unbounded", {{0, 0, kNone, -1}, {0, -kNone, kNone, 2}}, kNone, 0, 0, kNone, 2},
      {"every entry at or below the pivot tolerance: unbounded", {{0, 0, 10, 1e-7}, {5, 0, 10, -5e-8}}, kNone, 0,
       0, kNone, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lpsta = 5;
    build(c.ps, 0.0, c.ubpv);
    xpchz2();
    EXPECT_EQ(lpsta, c.lpsta);
    if (c.lpsta == 2) continue;
    EXPECT_EQ(ir, c.ir);
    EXPECT_EQ(xdirot, c.dirot);
    EXPECT_NEAR(xpthet, c.theta, 1e-15);
    EXPECT_EQ(xout, c.ir == 0 ? 0 : xh[c.ir]);
  }
}

TEST_F(PrimalRatio, PhaseTwoHarrisTest) {
  // Relaxed bounds (1.1 xtolx1) give the largest step; the largest |y| whose
  // exact ratio fits leaves with its exact ratio.
  const double d = 1.1 * xtolx1;
  build({{1.0, 0, 10, 1.0}, {1.0 + 0.5e-6, 0, 10, 1.0 + 0.5e-6}, {3.0, 0, 10, 1.0}});
  xpchzh();
  EXPECT_EQ(ir, 2);
  EXPECT_EQ(xdirot, 1);
  EXPECT_DOUBLE_EQ(xpthet, 1.0);
  // The relaxed step alone would have let position 1 leave later.
  EXPECT_LT(xpthet, (1.0 + d) / 1.0);
  // A slightly infeasible basic variable gives a step of 0, not a negative one.
  build({{-0.5e-6, 0, 10, 2.0}, {5, 0, 10, 1.0}});
  xpchzh();
  EXPECT_EQ(ir, 1);
  EXPECT_EQ(xpthet, 0.0);
}

TEST_F(PrimalRatio, PhaseOneStandardTest) {
  xpnif = 2;
  struct Case {
    const char* what;
    std::vector<Pos> ps;
    double ubpv;
    int ir, dirot;
    double theta;
  } cases[] = {
      {"a fixed basic variable at its value beats a zero ratio elsewhere",
       {{0, 0, 10, 5}, {2, 2, 2, 0.5, 1, true}, {4, 0, 10, 1}}, kNone, 2, 1, 0.0},
      {"degenerate at a bound: step 0, leaving at the bound it lies on",
       {{10, 0, 10, -1}, {4, 0, 10, 3}, {10, 0, 10, -2}}, kNone, 3, -1, 0.0},
      {"smallest ratio; on a tie the fixed basic variable",
       {{4, 0, 10, 2}, {5, 3, 3, 1, 3, true}, {6, 4, 10, 1}}, kNone, 2, 1, 2.0},
      {"infeasible positions moving away are skipped",
       {{-5, 0, 10, 1, 2}, {15, 0, 10, -1, 3}, {6, 0, 10, 2}}, kNone, 3, 1, 3.0},
      {"only a position becoming feasible: the largest such ratio",
       {{9, -kNone, 5, 1, 3}, {13, -kNone, 5, 2, 3}, {20, -kNone, 5, 1, 3}}, kNone, 3, -1, 15.0},
      {"the range ends the step first: a flip", {{4, 0, 10, 1}, {9, -kNone, 5, 1, 3}}, 2.5, 0, 0, 2.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lpsta = 5;
    build(c.ps, 0.0, c.ubpv);
    xpchz1();
    EXPECT_EQ(lpsta, 5);
    EXPECT_EQ(ir, c.ir);
    EXPECT_EQ(xdirot, c.dirot);
    EXPECT_DOUBLE_EQ(xpthet, c.theta);
  }
  // Nothing limits the step: unbounded.
  build({{4, -kNone, kNone, 1}});
  xpchz1();
  EXPECT_EQ(lpsta, 2);
}

TEST_F(PrimalRatio, LongStepPassesBreakpointsWhileTheSumFalls) {
  xpnif = 2;
  // Two positions above their upper bounds (slope -2): breakpoints at 1
  // (position 2 becomes feasible), 2 (position 3 reaches its lower bound), 3
  // (position 2 reaches its lower bound: the slope turns positive), 4 and 5.
  build({{5, 0, 1, 1, 3, false, true}, {3, 0, 2, 1, 3, false, true}, {0.5, 0, 10, 0.25, 1, false, true}});
  xpchzl();
  EXPECT_EQ(ir, 2);
  EXPECT_EQ(xdirot, 1);
  EXPECT_DOUBLE_EQ(xpthet, 3.0);
  // The standard test stops at the first bound on the way.
  xpchz1();
  EXPECT_EQ(ir, 3);
  EXPECT_DOUBLE_EQ(xpthet, 2.0);
  // A fixed basic variable in the tie window wins over the breakpoint reached.
  build({{5, 0, 1, 1, 3, false, true},
         {3, 0, 2, 1, 3, false, true},
         {0.5, 0, 10, 0.25, 1, false, true},
         {3.0 + 3.0 * 0.01, 3, 3, 0.01, 3, true, true}});
  xpchzl();
  EXPECT_EQ(ir, 4);
  // No breakpoint at all: rejected. (The selection never gets there: a ray
  // without a breakpoint reduces no infeasibility, see below.)
  build({{-5, 0, 10, 1, 2}});
  xpchzl();
  EXPECT_EQ(ir, -1);
  // The entering range ends a long step as a flip.
  build({{5, 0, 1, 1, 3, false, true}, {3, 0, 2, 1, 3, false, true}}, 0.0, 1.5);
  xpchzl();
  EXPECT_EQ(ir, 0);
  EXPECT_EQ(xdirot, 0);
  EXPECT_DOUBLE_EQ(xpthet, 1.5);
}

TEST_F(PrimalRatio, PhaseOneRejectsARayThatReducesNoInfeasibility) {
  // The selection judges the ray by the basic values before either phase-1
  // test runs: unless the sum of infeasibilities falls by more than the
  // pricing tolerance per unit step, the entering variable is rejected (the
  // pricing's reduced cost was an error of the duals). Position 1 is above
  // its upper bound; the last position is a feasible one the step would
  // carry to its lower bound.
  xpnif = 1;
  const double tol = xtold1 * xtolfc;
  struct Case {
    const char* what;
    std::vector<Pos> ps;
    bool descends;
  } cases[] = {
      {"the infeasible position's entry lies at the pivot tolerance",
       {{5, 0, 1, 1e-7, 3}, {0.5, 0, 10, 1}}, false},
      {"it moves away from its bound", {{5, 0, 1, -1, 3}, {0.5, 0, 10, 1}}, false},
      {"two infeasible positions cancel to within the tolerance",
       {{5, 0, 1, 0.5, 3}, {-5, 0, 1, 0.5 - 0.5 * tol, 2}, {0.5, 0, 10, 1}}, false},
      {"an infeasibility within xtolx1 of its bound counts as none",
       {{1 + 0.5 * xtolx1, 0, 1, 1, 1}, {0.5, 0, 10, 1}}, false},
      {"the sum falls by twice the tolerance", {{5, 0, 1, 2 * tol, 3}, {0.5, 0, 10, 1}}, true},
      {"the sum falls at rate 1", {{5, 0, 1, 1, 3}, {0.5, 0, 10, 1}}, true},
  };
  for (int rtt = 0; rtt <= 1; ++rtt) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (rtt == 0 ? ", standard test" : ", long step"));
      xprtty = rtt;
      lpsta = 5;
      build(c.ps);
      xpchuz();
      EXPECT_EQ(lpsta, 5);
      if (c.descends) {
        EXPECT_GT(ir, 0);
        EXPECT_GT(xpthet, 0.0);
      } else {
        EXPECT_EQ(ir, -1);
      }
    }
  }
}

TEST_F(PrimalRatio, HarrisModeRejectsTinyPivots) {
  xphset = 1;
  xprun.phset_seen = 1;
  build({{0, 0, 10, 1e-17}});
  xtolpv = 1e-18;  // lets the tiny entry through to the tiny-pivot check
  xpchuz();
  EXPECT_EQ(ir, -1);
}

// The entry on a factorized slack basis: bound flip, superbasic range,
// unbounded ray with its log line.
class PrimalEntry : public ::testing::Test {
 protected:
  // min -x1 - x2 s.t. x1 + x2 <= 10, 2 x1 - x2 <= 8, x3 <= 100, x1 in
  // [0, 2], x2 >= 0, x3 in [0, 10].
  void SetUp() override { start(0); }
  void start(int lptyp) {
    lpkit::start();
    DenseLp lp(3, 3);
    lp.row(1, -kInf, 10, {1, 1, 0});
    lp.row(2, -kInf, 8, {2, -1, 0});
    lp.row(3, -kInf, 100, {0, 0, 1});
    lp.c = {0, -1, -1, 0};
    lp.ub[1] = 2.0;
    lp.ub[3] = 10.0;
    ASSERT_EQ(lpkit::prepare(lp), 0);
    xnwluf = xnwluu = 0;
    xlufac();
    ASSERT_EQ(xrtcod, 0) << xertyp;
    xlptyp = lptyp;
    xpsetu();  // clean work lists for either mode
    ASSERT_EQ(xrtcod, 0);
    xpnif = 0;
    xpiter = 0;
    xlufdm = 0;
    lpsta = 5;
    // Basic arrays as a reinversion leaves them (the factorization used
    // xblb as work space).
    for (int i = 1; i <= xm; ++i) {
      xbxx[i] = 0.0;
      xblb[i] = xlb[xh[i]];
      xbub[i] = xub[xh[i]];
      xbcost[i] = xcost[xh[i]];
    }
    // Every structural at its lower bound 0.
    for (int j = 1; j <= xn; ++j) {
      xkey[j] &= ~kKeyAtUpper;
      xx[j] = 0.0;
    }
  }
  void TearDown() override { lpkit::start(); }
  // Position of the logical of row r in the slack basis.
  static int pos_of_row(int r) {
    for (int i = 1; i <= xm; ++i)
      if (xh[i] == xn + r) return i;
    return 0;
  }
};

TEST_F(PrimalEntry, RangeBelowEveryRatioFlipsTheEnteringVariable) {
  for (int lptyp : {0, 1}) {
    SCOPED_TRACE(lptyp);
    start(lptyp);
    xin = 1;
    xdirin = 1;
    xpdjin = -1.0;
    xpobj = 0.0;
    xpratt();
    ASSERT_EQ(xrtcod, 0);
    EXPECT_EQ(ir, 0);
    EXPECT_EQ(xout, 0);
    EXPECT_EQ(xdirot, 0);
    EXPECT_DOUBLE_EQ(xpthet, 2.0);
    EXPECT_NE(xkey[1] & kKeyAtUpper, 0);
    EXPECT_EQ(xx[1], 2.0);
    EXPECT_DOUBLE_EQ(xbxx[pos_of_row(1)], -2.0);
    EXPECT_DOUBLE_EQ(xbxx[pos_of_row(2)], -4.0);
    EXPECT_DOUBLE_EQ(xpobj, -2.0);
    EXPECT_EQ(xpiter, 1);
    EXPECT_EQ(xnywrk, 0);
    for (int i = 1; i <= xm; ++i) EXPECT_EQ(xlink[i], 0);
  }
}

TEST_F(PrimalEntry, SuperbasicEnteringDownwardsTravelsToItsLowerBound) {
  // Only row 3's logical moves with column 3, and it does not limit the step.
  xkey[3] &= ~kKeyAtUpper;
  xx[3] = 3.0;
  xin = 3;
  xdirin = -1;
  xpdjin = 0.5;
  xpratt();
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(ir, 0);
  EXPECT_DOUBLE_EQ(xpthet, 3.0);
  EXPECT_EQ(xx[3], 0.0);
  EXPECT_EQ(xkey[3] & kKeyAtUpper, 0);
  // Upwards from 3 the range is 10 - 3.
  xx[3] = 3.0;
  xdirin = 1;
  xpdjin = -0.5;
  xpratt();
  EXPECT_DOUBLE_EQ(xpthet, 7.0);
  EXPECT_EQ(xx[3], 10.0);
  EXPECT_NE(xkey[3] & kKeyAtUpper, 0);
}

TEST_F(PrimalEntry, UnboundedRayIsReportedWithTheEnteringVariable) {
  // x2 increases: row 1 limits it; without row 1's bound nothing does. The
  // pricing followed the final refactorization (request 9).
  xblb[pos_of_row(1)] = -kInf;
  xoutlv = 2;
  xiter = 0;
  xin = 2;
  xdirin = 1;
  xpdjin = -1.0;
  xpiter = 6;
  xlufdm = 9;
  xpratt();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(lpsta, 2);
  const std::string want = " - incoming unbounded vector - iteration         2         7";
  bool seen = false;
  for (const std::string& l : orbe_test::captured()) seen = seen || l == want;
  EXPECT_TRUE(seen) << want;
  EXPECT_EQ(xnywrk, 0);
  EXPECT_EQ(xkey[2] & kKeyRejected, 0);
}

TEST_F(PrimalEntry, UnboundedRayAfterUpdatesWaitsForTheFinalRefactorization) {
  // The same improving ray, priced on an updated factorization: no verdict
  // yet, the next pass refactorizes with request 9 and prices again.
  for (int lptyp : {0, 1}) {
    SCOPED_TRACE(lptyp);
    start(lptyp);
    xblb[pos_of_row(1)] = -kInf;
    lpsta = 3;
    xin = 2;
    xdirin = 1;
    xpdjin = -1.0;
    xpratt();
    EXPECT_EQ(xrtcod, 0);
    EXPECT_EQ(lpsta, 3);
    EXPECT_EQ(xlufdm, 9);
    EXPECT_EQ(ir, 0);
    EXPECT_EQ(xkey[2] & kKeyRejected, 0);
    EXPECT_EQ(xnrjcu, 0);
    EXPECT_EQ(xnywrk, 0);
    EXPECT_EQ(xx[2], 0.0);
  }
}

TEST_F(PrimalEntry, NoiseReducedCostOnAnUnboundedRayRejectsTheVariable) {
  // x3 (cost 0) moves only row 3's logical, whose bounds are opened, and its
  // own upper bound is open: an unbounded ray. Its reduced cost from the
  // column and the basic costs is 0, so the -5e-7 the pricing saw was noise
  // of the duals: the variable is rejected, fresh factorization or not.
  for (int request : {0, 9}) {
    SCOPED_TRACE(request);
    for (int lptyp : {0, 1}) {
      SCOPED_TRACE(lptyp);
      start(lptyp);
      if (lptyp == 1) xspar1[3] = 1.0;
      const int p = pos_of_row(3);
      xblb[p] = -kInf;
      xbub[p] = kInf;
      xub[3] = kInf;
      lpsta = 3;
      xin = 3;
      xdirin = 1;
      xpdjin = -5e-7;
      xlufdm = request;
      xpratt();
      EXPECT_EQ(xrtcod, 0);
      EXPECT_EQ(lpsta, 3);
      EXPECT_EQ(ir, 0);
      EXPECT_EQ(xlufdm, 0);
      EXPECT_NE(xkey[3] & kKeyRejected, 0);
      EXPECT_NE(xkey[3] & kKeyNoPrice, 0);
      EXPECT_EQ(xnrjcu, 1);
      EXPECT_EQ(xnywrk, 0);
      if (lptyp == 1) {
        EXPECT_EQ(xspar1[3], 1e-53);
      }
      EXPECT_EQ(xx[3], 0.0);
      EXPECT_EQ(xbxx[p], 0.0);
    }
  }
}

TEST_F(PrimalEntry, EnteringReducedCostFromItsColumn) {
  // Phase-2 costs of the slack basis are 0: x2's reduced cost is its cost.
  xin = 2;
  xdirin = 1;
  xftcol();
  double dj = 0.0;
  EXPECT_EQ(xpdjck(dj), -1);
  EXPECT_DOUBLE_EQ(dj, -1.0);
  // With a basic cost of -1 on row 1's position the column prices out.
  xbcost[pos_of_row(1)] = -1.0;
  EXPECT_EQ(xpdjck(dj), 0);
  EXPECT_DOUBLE_EQ(dj, 0.0);
  // Decreasing, the same column improves only against a positive cost.
  xbcost[pos_of_row(1)] = 0.0;
  xdirin = -1;
  xftcol();
  EXPECT_EQ(xpdjck(dj), 0);
  EXPECT_DOUBLE_EQ(dj, -1.0);
  for (int i = 1; i <= xm; ++i) xy1[i] = -static_cast<double>(i);
  EXPECT_EQ(xpvmax(xy1), static_cast<double>(xm));
}

TEST_F(PrimalEntry, EnteringReducedCostInPhaseOne) {
  // Phase 1 prices against -1/+1 on the positions below/above their bounds
  // and cost 0 for the entering variable. x2 increasing lowers row 1's
  // logical and raises row 2's (its column is (1, -1, 0) on the slack basis).
  xpnif = 1;
  xin = 2;
  xdirin = 1;
  xftcol();
  struct Case {
    const char* what;
    int s1, s2;  // phase-1 states of the positions of rows 1 and 2
    double dj;
    int improves;
  } cases[] = {
      {"every position feasible", 1, 1, 0.0, 0},
      {"row 1's logical above its upper bound falls", 3, 1, -1.0, -1},
      {"row 1's logical below its lower bound falls further", 2, 1, 1.0, 0},
      {"row 2's logical below its lower bound rises", 1, 2, -1.0, -1},
      {"one gains what the other loses", 3, 3, 0.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    xchgst[pos_of_row(1)] = c.s1;
    xchgst[pos_of_row(2)] = c.s2;
    double dj = 7.0;
    EXPECT_EQ(xpdjck(dj), c.improves);
    EXPECT_DOUBLE_EQ(dj, c.dj);
  }
}

}  // namespace
