// Dual pricing: the list of primal infeasibilities, the choice of the leaving
// row, the strategy switch; and the accuracy branches of the pivot step.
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
#include "engine/simplex/primal.h"
#include "tests/engine/simplex/lp_kit.h"

namespace {

using namespace orbe;
using lpkit::kInf;

class DualPricing : public ::testing::Test {
 protected:
  static constexpr int kRows = 5;
  void SetUp() override {
    lpkit::start();
    lpkit::DenseLp lp(kRows, 3);
    for (int i = 1; i <= kRows; ++i) lp.row(i, 0, 10, {1.0 * i, 1, 2});
    ASSERT_EQ(lpkit::prepare(lp), 0);
    for (int i = 1; i <= xm; ++i) {
      xblb[i] = 0.0;
      xbub[i] = 10.0;
      xbxx[i] = 5.0;  // feasible
      xbeta[i] = 1.0;
    }
    lpsta = 5;
    ir = 0;
    xdstat = 2;
    xlptyp = 2;
    xdseed = 862318462;
  }
  // Basic value of position i.
  void value(int i, double v) { xbxx[i] = v; }
};

// Measures: |delta| without weights, delta^2 / weight under steepest edge;
// the side and the violation of the chosen row.
TEST_F(DualPricing, ChoosesTheLargestWeightedViolation) {
  struct Case {
    std::string name;
    int djscl;
    std::vector<double> weights;  // xbeta(1..5)
    int row;                      // expected ir
    int dirot;
    double theta;
  };
  // Violations: position 2 is 3 below its lower bound, position 4 is 2 above
  // its upper bound, position 5 is 2.5 below.
  const std::vector<Case> table = {
      {"largest magnitude", 1, {1, 1, 1, 1, 1}, 2, 1, -3.0},
      {"devex: magnitude over weight", 2, {1, 4, 1, 1, 1}, 5, 1, -2.5},
      {"steepest edge: square over weight", 3, {1, 2, 1, 0.5, 1}, 4, -1, 2.0},
      {"steepest edge, equal weights", 3, {1, 1, 1, 1, 1}, 2, 1, -3.0},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    SetUp();
    value(2, -3.0);
    value(4, 12.0);
    value(5, -2.5);
    xdjscl = c.djscl;
    for (int i = 1; i <= kRows; ++i) xbeta[i] = c.weights[i - 1];
    xdpinf();
    EXPECT_EQ(xnpinf, 3);
    EXPECT_EQ(xnif, 3);
    EXPECT_DOUBLE_EQ(xpifs[2], c.djscl == 3 ? 9.0 : 3.0);
    EXPECT_EQ(xpifs[1], 0.0);
    xdchzr();
    EXPECT_EQ(xrtcod, 1);
    EXPECT_EQ(ir, c.row);
    EXPECT_EQ(xout, xh[c.row]);
    EXPECT_EQ(xdirot, c.dirot);
    EXPECT_DOUBLE_EQ(xtheta, c.theta);
    EXPECT_EQ(lpsta, 5);
  }
}

// No listed measure above 1e-20: no row and the LP is primal feasible; only
// rejected infeasibilities: no row and lpsta unchanged. Both scans.
TEST_F(DualPricing, NoRowWhenNothingOrOnlyRejectedIsLeft) {
  for (int djscl : {1, 3}) {
    SCOPED_TRACE(djscl);
    SetUp();
    xdjscl = djscl;
    value(3, -1.0);
    xdpinf();
    ASSERT_EQ(xnpinf, 1);
    // The position becomes feasible: its entry stays with 1e-50.
    value(3, 1.0);
    xdinfp(3);
    EXPECT_EQ(xpifs[3], 1e-50);
    xtheta = 7.0;
    xdchzr();
    EXPECT_EQ(xrtcod, 0);
    EXPECT_EQ(ir, 0);
    EXPECT_EQ(xtheta, 0.0);
    EXPECT_EQ(lpsta, 0);

    SetUp();
    xdjscl = djscl;
    value(3, -1.0);
    xdpinf();
    xkey[xh[3]] |= kKeyRejected;
    xdchzr();
    EXPECT_EQ(xrtcod, 0);
    EXPECT_EQ(ir, 0);
    EXPECT_EQ(lpsta, 5);
  }
}

// The list follows single changes: a newly infeasible position is appended
// once, a listed one gets its new measure.
TEST_F(DualPricing, ListFollowsChangedValues) {
  xdjscl = 1;
  xdpinf();
  EXPECT_EQ(xnpinf, 0);
  value(1, 11.5);
  xdinfp(1);
  value(1, 12.0);
  xdinfp(1);
  EXPECT_EQ(xnpinf, 1);
  EXPECT_DOUBLE_EQ(xpifs[1], 2.0);
  // Within the tolerance xtolx2 a value is feasible.
  value(2, -0.5 * xtolx2);
  xdinfp(2);
  EXPECT_EQ(xnpinf, 1);
}

// In the Fourer phase 1 only bounds equal to 0 count, with delta = the value.
TEST_F(DualPricing, FourerPhaseCountsOnlyZeroBounds) {
  xdjscl = 1;
  xlptyp = 3;
  xdstat = 1;
  xblb[1] = -1.0;  // not a zero bound
  value(1, -2.0);
  xblb[2] = 0.0;
  value(2, -2.0);
  xbub[3] = 0.0;
  value(3, 0.5);
  xdpinf();
  ASSERT_EQ(xnpinf, 2);
  EXPECT_EQ(xpifsi[1], 2);
  EXPECT_EQ(xpifsi[2], 3);
  EXPECT_DOUBLE_EQ(xpifs[3], 0.5);
}

// The row of the previous iteration competes with a tiny share only.
TEST_F(DualPricing, PreviousRowYieldsUnderWeights) {
  xdjscl = 3;
  value(2, -3.0);
  value(4, 11.0);
  xdpinf();
  ir = 2;
  xdchzr();
  EXPECT_EQ(ir, 4);
  // Alone, it is still chosen.
  SetUp();
  xdjscl = 3;
  value(2, -3.0);
  xdpinf();
  ir = 2;
  xdchzr();
  EXPECT_EQ(ir, 2);
}

// The strategy switch: to steepest edge on a rise below 20 % of the last
// objective's magnitude, never on the first check, and not while the
// composite row choice is on or a confirming factorization is pending.
TEST_F(DualPricing, SwitchToSteepestEdge) {
  struct Case {
    std::string name;
    double objck, obj;
    int djscl;
    int cmprc, lufdm;
    int want;        // xdjscl afterwards
    double objnext;  // xobjck afterwards
  };
  const std::vector<Case> table = {
      {"first check", kInf, 10.0, 2, 0, 0, 2, 10.0},
      {"rise of 10 %", 10.0, 11.0, 2, 0, 0, 3, 11.0},
      {"rise of 10 % unweighted", 10.0, 11.0, 1, 0, 0, 3, 11.0},
      {"rise of 30 %", 10.0, 13.0, 2, 0, 0, 2, 13.0},
      {"negative objective, small rise", -10.0, -9.0, 2, 0, 0, 3, -9.0},
      {"from 0, a fall", 0.0, -1.0, 2, 0, 0, 3, -1.0},
      {"from 0, no change", 0.0, 0.0, 2, 0, 0, 2, 0.0},
      {"composite row choice on", 10.0, 11.0, 2, 1, 0, 2, 10.0},
      {"confirming factorization pending", 10.0, 11.0, 2, 0, 9, 2, 10.0},
      {"first factorization pending", 10.0, 11.0, 2, 0, 1, 2, 10.0},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    xobjck = c.objck;
    xlpobj = c.obj;
    xdjscl = c.djscl;
    xcmprc = c.cmprc;
    xlufdm = c.lufdm;
    xditcn = 40;
    xchpit = 300;
    xchpdu();
    EXPECT_EQ(xdjscl, c.want);
    EXPECT_EQ(xobjck, c.objnext);
    EXPECT_EQ(xchpnx, 340);
  }
}

// The switch releases rejected variables (bit 26 stays on basic and fixed
// ones) and moves Pan's phase 1 to Fourer's when the dual infeasibilities
// grew by more than 5 % of the rows.
TEST_F(DualPricing, SwitchReleasesRejectedAndLeavesPan) {
  const int basic = xh[1], fixed = 1, plain = 2;
  xkey[fixed] |= kKeyFixed | kKeyNoPrice;
  for (int j : {basic, fixed, plain}) xkey[j] |= kKeyRejected | kKeyNoPrice;
  xnrjcu = 3;
  xcmprc = 0;
  xlufdm = 0;
  xdstat = 1;
  xlptyp = 2;
  xchpit = 300;
  xditcn = 300;
  xnifck = 10;
  xnif = 11;  // more than 10 + 0.05 * 5
  xchpdu();
  EXPECT_EQ(xnrjcu, 0);
  for (int j : {basic, fixed, plain}) EXPECT_FALSE(xkey[j] & kKeyRejected) << j;
  EXPECT_TRUE(xkey[basic] & kKeyNoPrice);
  EXPECT_TRUE(xkey[fixed] & kKeyNoPrice);
  EXPECT_FALSE(xkey[plain] & kKeyNoPrice);
  EXPECT_EQ(xlptyp, 3);
  EXPECT_EQ(xnifck, 11);
  // Before xchpit iterations nothing switches.
  xlptyp = 2;
  xditcn = 100;
  xnif = 40;
  xchpdu();
  EXPECT_EQ(xlptyp, 2);
  EXPECT_EQ(xnifck, 11);
}

// The accuracy branches of the pivot step, forced by a wrong xpivot: each
// leaves the basis as it was and the work vectors clear.
TEST_F(DualPricing, PivotStepAccuracyBranches) {
  struct Case {
    std::string name;
    int pvflg;
    double yr, pivot;
    int lufdm;      // expected request
    bool rejected;  // leaving variable marked
    double tolpv;   // xtolpv afterwards (starting from 1e-7)
  };
  const std::vector<Case> table = {
      {"disagreement after a pivot", 1, 2.0, 2.0 + 6e-9, 3, false, 1e-7},
      {"disagreement on a fresh factorization", 0, 2.0, 2.0 + 6e-8, 0, true, 1e-6},
      {"pivot too small", 0, 5e-8, 5e-8, 3, true, 1e-7},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    SetUp();
    xtolpv = 1e-7;
    ir = 2;
    xout = xh[2];
    xin = 1;
    const std::int32_t keyin = xkey[xin];
    xpvflg = c.pvflg;
    xy[2] = c.yr;
    xy[3] = 0.5;
    xystck[1] = 2;
    xystck[2] = 3;
    xnfrac = 2;
    xpivot = c.pivot;
    xpi3[4] = 1.0;
    xistck[1] = 4;
    xiwork[4] = 1;
    xnpi3 = 1;
    xnrjcu = 0;
    xditcn = 7;
    xdupdt();
    EXPECT_EQ(xrtcod, 3);
    EXPECT_EQ(xlufdm, c.lufdm);
    EXPECT_EQ((xkey[xout] & kKeyRejected) != 0, c.rejected);
    EXPECT_EQ(xnrjcu, c.rejected ? 1 : 0);
    EXPECT_DOUBLE_EQ(xtolpv, c.tolpv);
    EXPECT_EQ(xditcn, 8);
    EXPECT_EQ(xh[2], xout);
    EXPECT_EQ(xkey[xin], keyin);
    EXPECT_EQ(xy[2], 0.0);
    EXPECT_EQ(xy[3], 0.0);
    EXPECT_EQ(xnfrac, 0);
    EXPECT_EQ(xpi3[4], 0.0);
    EXPECT_EQ(xiwork[4], 0);
    EXPECT_EQ(xnpi3, 0);
  }
  // Rejections raise the pivot tolerance to 1e-5 at most.
  xtolpv = 5e-6;
  xpvflg = 0;
  xy[ir] = 2.0;
  xpivot = 2.0 + 1e-7;
  xdupdt();
  EXPECT_DOUBLE_EQ(xtolpv, 1e-5);
}

}  // namespace
