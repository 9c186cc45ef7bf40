// The pieces of the dual phase 1 on constructed states: the boxed marks and
// the bound choice by sign, Pan's leaving row and reduced-cost update, and
// the auxiliary problem of Fourer's method with its end.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/basis.h"
#include "engine/lu/lusolve.h"
#include "engine/simplex/dual.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/simplex/lp_kit.h"

namespace {

using namespace orbe;
using lpkit::kInf;

// A variable of a constructed state: bounds and where it rests.
struct Var {
  double lb, ub;
  bool up;  // nonbasic at its upper bound
};

class DualPhase1 : public ::testing::Test {
 protected:
  // 4 rows, 6 columns; the slack basis; every column in the LP.
  void SetUp() override {
    lpkit::start();
    lpkit::DenseLp lp(4, 6);
    for (int i = 1; i <= 4; ++i) {
      std::vector<double> coef(6, 0.0);
      for (int j = 1; j <= 6; ++j) coef[j - 1] = (i + j) % 3 == 0 ? 0.0 : i + 0.5 * j;
      lp.row(i, -kInf, 10.0 * i, coef);
    }
    ASSERT_EQ(lpkit::prepare(lp), 0);
  }
  // Gives structural j its bounds and position as xsetxx would leave them.
  void put(int j, const Var& v) {
    xlb[j] = v.lb;
    xub[j] = v.ub;
    std::int32_t k = xkey[j] & ~(kKeyAtUpper | kKeyFree | kKeyFixed | kKeyNoPrice | kKeyBit30 | kKeyBasic);
    if (v.lb <= -kInf && v.ub >= kInf) k |= kKeyFree;
    if (v.lb == v.ub) k |= kKeyFixed | kKeyNoPrice;
    if (v.up) k |= kKeyAtUpper;
    xkey[j] = k;
    xx[j] = (k & kKeyFree) ? 0.0 : (v.up ? v.ub : v.lb);
  }
  static bool has(int j, std::int32_t bit) { return (xkey[j] & bit) != 0; }
};

// xdbxmk marks exactly the boxed variables; xdflip moves the priced boxed
// ones to the bound their reduced cost asks for; xdbxun takes the marks off
// but keeps bit 26 on basic, fixed and rejected variables.
TEST_F(DualPhase1, BoxedMarksAndTheBoundChoiceBySign) {
  put(1, {0, 4, false});      // boxed at lower
  put(2, {-1, 2, true});      // boxed at upper
  put(3, {0, kInf, false});   // lower only
  put(4, {-kInf, kInf, false});  // free
  put(5, {3, 3, false});      // fixed
  put(6, {-2, 5, false});     // boxed, to be marked rejected
  xkey[6] |= kKeyRejected;
  xkey[3] |= kKeyBit30;       // a stale mark from elsewhere
  xdbxmk();
  for (int j : {1, 2, 5, 6}) {
    EXPECT_TRUE(has(j, kKeyBit30)) << j;
    EXPECT_TRUE(has(j, kKeyNoPrice)) << j;
  }
  EXPECT_FALSE(has(3, kKeyBit30));
  EXPECT_FALSE(has(4, kKeyBit30));
  EXPECT_FALSE(has(3, kKeyNoPrice));
  // Logicals of rows a.x <= 10 i have bounds [-10 i, inf): not boxed; they are basic.
  for (int i = 1; i <= 4; ++i) EXPECT_FALSE(has(xn + i, kKeyBit30));

  // While marked nothing moves.
  xdjsc[1] = -1.0;
  xdjsc[2] = 1.0;
  xdflip();
  EXPECT_FALSE(has(1, kKeyAtUpper));
  EXPECT_TRUE(has(2, kKeyAtUpper));

  xdbxun();
  for (int j = 1; j <= 6; ++j) EXPECT_FALSE(has(j, kKeyBit30)) << j;
  EXPECT_FALSE(has(1, kKeyNoPrice));
  EXPECT_FALSE(has(2, kKeyNoPrice));
  EXPECT_TRUE(has(5, kKeyNoPrice));  // fixed
  EXPECT_TRUE(has(6, kKeyNoPrice));  // rejected
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(has(xn + i, kKeyNoPrice));  // basic

  // By sign, |d| <= xtold1 counting as 0; only boxed, priced, nonbasic ones.
  struct Case {
    Var v;
    double d;
    bool up_after;
    double x_after;
  };
  const std::vector<Case> table = {
      {{0, 4, false}, -1.0, true, 4.0},          // at lower, d < 0: to upper
      {{-1, 2, true}, 1.0, false, -1.0},         // at upper, d > 0: to lower
      {{0, 4, false}, 1.0, false, 0.0},          // already right
      {{-1, 2, true}, -1.0, true, 2.0},          // already right
      {{0, 4, false}, -0.5 * xtold1, false, 0.0},  // within the tolerance
      {{0, kInf, false}, -1.0, false, 0.0},      // not boxed
  };
  for (std::size_t c = 0; c < table.size(); ++c) {
    SCOPED_TRACE(c);
    put(1, table[c].v);
    xdjsc[1] = table[c].d;
    xdflip();
    EXPECT_EQ(has(1, kKeyAtUpper), table[c].up_after);
    EXPECT_EQ(xx[1], table[c].x_after);
  }
  // With the count's tolerance xtold2 below xtold1, what the count finds
  // dual infeasible is flipped (else the phase 1 would start again and again
  // on the same finding).
  xtold2 = 0.1 * xtold1;
  put(1, {0, 4, false});
  xdjsc[1] = -0.5 * xtold1;
  xdflip();
  EXPECT_TRUE(has(1, kKeyAtUpper));
  EXPECT_EQ(xx[1], 4.0);
}

// Pan's leaving row: the largest |y_i| among the positions that move towards
// a finite bound, whatever the ratios.
TEST_F(DualPhase1, PanLeavingRowTakesTheLargestEntryTowardsAFiniteBound) {
  // Position bounds (1 and 2 [0, inf), 3 (-inf, 5], 4 [0, 1]) and values;
  // the basic variables are the logicals.
  const double lo[5] = {0, 0.0, 0.0, -kInf, 0.0};
  const double up[5] = {0, kInf, kInf, 5.0, 1.0};
  for (int i = 1; i <= 4; ++i) {
    xblb[i] = lo[i];
    xbub[i] = up[i];
    xbxx[i] = 0.5;
  }
  struct Case {
    std::string name;
    double djinc;
    std::vector<double> y;  // positions 1..4
    int ir;                 // 0: none (lpsta 2)
    int dirot;
  };
  const std::vector<Case> table = {
      // Entering increases (d <= 0): y > 0 moves down, y < 0 moves up.
      // Position 1 would block first (small ratio) but position 3 is larger.
      {"increasing", -1.0, {0.1, 0.0, -3.0, 0.0}, 3, -1},
      // Position 4 (|y| 4) moves down onto its finite lower bound.
      {"increasing, lower bound", -1.0, {2.0, 0.0, -3.0, 4.0}, 4, 1},
      // Largest |y| at position 2 moves up towards an infinite bound: skipped.
      {"infinite bound skipped", -1.0, {0.2, -9.0, 0.0, 0.0}, 1, 1},
      {"no finite bound ahead", -1.0, {0.0, -9.0, 0.0, 0.0}, 0, 0},
      // Entering decreases (d > 0): signs reverse.
      {"decreasing", 1.0, {-0.3, 7.0, 0.0, 0.0}, 1, 1},
      {"decreasing, upper", 1.0, {-0.3, 0.0, 2.0, 0.0}, 3, -1},
      // Entries at or below xtolpv are no candidates.
      {"tiny", -1.0, {0.5 * xtolpv, 0.0, 0.0, 0.0}, 0, 0},
      // Equal magnitudes: the first one stays.
      {"tie", -1.0, {2.0, 0.0, -2.0, 2.0}, 1, 1},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    for (int i = 1; i <= 4; ++i) xy[i] = c.y[i - 1];
    xnfrac = 0;
    xdjinc = c.djinc;
    lpsta = 5;
    xrtcod = -1;
    ir = 0;
    xdpanr();
    EXPECT_EQ(xrtcod, 0);
    if (c.ir == 0) {
      EXPECT_EQ(lpsta, 2);
      continue;
    }
    EXPECT_EQ(lpsta, 5);
    EXPECT_EQ(ir, c.ir);
    EXPECT_EQ(xout, xh[c.ir]);
    EXPECT_EQ(xpivot, c.y[c.ir - 1]);
    EXPECT_EQ(xdirot, c.dirot);
    EXPECT_EQ(xtheta, 0.5 - (c.dirot == 1 ? lo[c.ir] : up[c.ir]));
  }
  // A sparse column: only the listed positions count; a rejected basic
  // variable is passed over.
  for (int i = 1; i <= 4; ++i) xy[i] = 0.0;
  xy[1] = 1.0;
  xy[4] = 3.0;
  xy[2] = 50.0;  // not listed
  xystck[1] = 4;
  xystck[2] = 1;
  xnfrac = 2;
  xdjinc = -1.0;
  xdpanr();
  EXPECT_EQ(ir, 4);
  xkey[xh[4]] |= kKeyRejected;
  xdpanr();
  EXPECT_EQ(ir, 1);
  xnfrac = 0;
}

// Pan's update: the list follows the new reduced costs (feasible entries
// marked 1e-50, new infeasibilities appended), no bound is flipped.
TEST_F(DualPhase1, PanUpdateKeepsTheListAndFlipsNothing) {
  // Columns: 1 enters (at lower, d = -2); 2 at lower, listed (d = -1); 3 at
  // upper, feasible (d = -0.5); 4 free, feasible (d = 0); 5 boxed (bit 26);
  // 6 at lower, feasible (d = 3). Logical of row 2 leaves at its lower bound.
  put(1, {0, kInf, false});
  put(2, {0, kInf, false});
  put(3, {-kInf, 7, true});
  put(4, {-kInf, kInf, false});
  put(5, {0, 1, false});
  put(6, {0, kInf, false});
  xkey[5] |= kKeyNoPrice | kKeyBit30;
  const double d0[7] = {0, -2.0, -1.0, -0.5, 0.0, -4.0, 3.0};
  for (int j = 1; j <= xj; ++j) xspar2[j] = 0.0;
  for (int j = 1; j <= 6; ++j) xdjsc[j] = d0[j];
  xndinf = 2;
  xind2[1] = 1;
  xind2[2] = 2;
  xspar2[1] = -2.0;
  xspar2[2] = -1.0;
  std::vector<std::int32_t> keys(xkey + 1, xkey + xj + 1);
  std::vector<double> xs(xx + 1, xx + xj + 1);
  // theta_d = xdjinc / xpivot = -2 / 4 = -0.5: d_j -= -0.5 alpha_j.
  xin = 1;
  xout = xn + 2;
  ir = 2;
  xdirot = 1;
  xdjinc = -2.0;
  xpivot = 4.0;
  xnalph = 6;
  const double alpha[7] = {0, 4.0, 4.0, -2.0, 1.0, 10.0, -1.0};
  for (int p = 1; p <= 6; ++p) {
    xpoint[p] = p;
    xuppro[p] = alpha[p];
  }
  // Logical part: the logical of row 3 (nonbasic here, at lower) gets rho 2.
  xkey[xn + 3] &= ~(kKeyBasic | kKeyNoPrice);
  xdjsc[xn + 3] = 0.0;
  xnrho = 1;
  xzeig[1] = 3;
  xpi2[1] = 2.0;
  const int dg = xndgpv;
  xdupd1();
  EXPECT_EQ(xdjsc[2], -1.0 + 0.5 * 4.0);   // 1: feasible now
  EXPECT_EQ(xdjsc[3], -0.5 + 0.5 * -2.0);  // -1.5: still feasible at upper
  EXPECT_EQ(xdjsc[4], 0.5);                // free with d != 0: infeasible
  EXPECT_EQ(xdjsc[5], -4.0);               // bit 26: untouched
  EXPECT_EQ(xdjsc[6], 3.0 - 0.5);          // 2.5: feasible
  EXPECT_EQ(xdjsc[xn + 3], 1.0);           // feasible at lower
  EXPECT_EQ(xdjsc[xout], 0.5);             // -theta_d at its lower bound: feasible
  EXPECT_EQ(xspar2[1], 1e-50);             // entering
  EXPECT_EQ(xspar2[2], 1e-50);             // became feasible
  ASSERT_EQ(xndinf, 3);                    // the free column appended
  EXPECT_EQ(xind2[3], 4);
  EXPECT_EQ(xspar2[4], 0.5);
  EXPECT_EQ(xspar2[3], 0.0);
  EXPECT_EQ(xspar2[6], 0.0);
  EXPECT_EQ(xspar2[xout], 0.0);
  EXPECT_EQ(xndgpv, dg);  // |theta_d| 0.5 is not degenerate
  EXPECT_EQ(xnrho, 0);
  EXPECT_EQ(xnalph, 0);
  EXPECT_EQ(xnpi3, 0);
  for (int j = 1; j <= xj; ++j) {
    if (j == xn + 3) continue;  // changed by the test above
    EXPECT_EQ(xkey[j], keys[j - 1]) << j;
    EXPECT_EQ(xx[j], xs[j - 1]) << j;
  }

  // The leaving variable infeasible at the bound it leaves at is appended;
  // a tiny step counts as degenerate.
  xin = 6;
  xout = xn + 1;
  ir = 1;
  xdirot = -1;  // leaves at its upper bound: needs d <= 0
  xdjinc = -1e-9;
  xpivot = -1.0;  // theta_d = 1e-9: -theta_d = -1e-9, feasible
  xnalph = 0;
  xnrho = 0;
  xdupd1();
  EXPECT_EQ(xndgpv, dg + 1);
  EXPECT_EQ(xdjsc[xout], -1e-9);
  EXPECT_EQ(xndinf, 3);
  xdjinc = 2.0;
  xpivot = -1.0;  // theta_d = -2: the leaving variable gets d = 2 > 0
  xdupd1();
  ASSERT_EQ(xndinf, 4);
  EXPECT_EQ(xind2[4], xout);
  EXPECT_EQ(xspar2[xout], 2.0);
}

// Fourer's auxiliary bounds, then their exact restore and the count of the
// variables that no finite bound makes dual feasible.
TEST_F(DualPhase1, FourerAuxiliaryProblemAndItsEnd) {
  put(1, {1, 3, true});          // boxed
  put(2, {2, kInf, false});      // lower only
  put(3, {-kInf, 4, true});      // upper only
  put(4, {-kInf, kInf, false});  // free
  put(5, {2, 2, false});         // fixed
  put(6, {-kInf, 4, true});      // upper only, ends at its infinite lower bound
  for (int i = 1; i <= xm; ++i) xmrhs[i] = 0.25 * i;
  xobjcn = 7.0;
  // What the driver saves at entry.
  for (int j = 1; j <= xj; ++j) {
    xlborg[j] = xlb[j];
    xuborg[j] = xub[j];
  }
  for (int i = 1; i <= xm; ++i) xrhsrg[i] = xmrhs[i];
  std::vector<double> lb0(xlb, xlb + xj + 1), ub0(xub, xub + xj + 1), rhs0(xmrhs, xmrhs + xm + 1);
  xdbxmk();
  xdfour();
  EXPECT_EQ(xobjcn, 0.0);
  for (int i = 1; i <= xm; ++i) EXPECT_EQ(xmrhs[i], 0.0);
  struct Aux {
    double lb, ub, x;
  };
  const Aux want[7] = {{}, {0, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {-1e4, 1e4, -1e4}, {0, 0, 0}, {-1, 0, 0}};
  for (int j = 1; j <= 6; ++j) {
    SCOPED_TRACE(j);
    EXPECT_EQ(xlb[j], want[j].lb);
    EXPECT_EQ(xub[j], want[j].ub);
    EXPECT_EQ(xx[j], want[j].x);
  }
  EXPECT_FALSE(has(4, kKeyFree));
  EXPECT_FALSE(has(4, kKeyAtUpper));
  // Basic logicals of rows a.x <= 10 i: bounds [-10 i, inf) become [0, 1].
  for (int i = 1; i <= xm; ++i) {
    EXPECT_EQ(xlb[xn + i], 0.0);
    EXPECT_EQ(xub[xn + i], 1.0);
    EXPECT_EQ(xx[xn + i], 0.0);
  }
  // A nonbasic lower-infinite variable not at its upper bound sits at -1;
  // an upper-infinite one at its upper bound at +1.
  xkey[6] &= ~kKeyAtUpper;
  xkey[2] |= kKeyAtUpper;
  xdfour();
  EXPECT_EQ(xx[6], -1.0);
  EXPECT_EQ(xx[2], 1.0);
  xkey[2] &= ~kKeyAtUpper;

  // The auxiliary optimum: the boxed column shows fixed to the status
  // renewal, the free one moved to its upper box bound; column 6 rests on
  // its (former infinite) lower bound.
  xkey[1] |= kKeyFixed;
  xkey[4] |= kKeyAtUpper;
  const double d[7] = {0, 5.0, 1.0, -1.0, 0.5 * xtold1, 9.0, 0.5 * xtold1};
  for (int j = 1; j <= 6; ++j) xdjsc[j] = d[j];
  xdrsbd();
  for (int j = 1; j <= xj; ++j) {
    EXPECT_EQ(xlb[j], lb0[j]) << j;
    EXPECT_EQ(xub[j], ub0[j]) << j;
  }
  for (int i = 1; i <= xm; ++i) EXPECT_EQ(xmrhs[i], rhs0[i]);
  EXPECT_EQ(xnif, 0);
  EXPECT_EQ(xx[1], 3.0);  // at its upper bound
  EXPECT_FALSE(has(1, kKeyFixed));
  EXPECT_EQ(xx[2], 2.0);
  EXPECT_EQ(xx[3], 4.0);
  EXPECT_TRUE(has(4, kKeyFree));
  EXPECT_FALSE(has(4, kKeyAtUpper));
  EXPECT_EQ(xx[4], 0.0);
  EXPECT_EQ(xx[5], 2.0);
  EXPECT_TRUE(has(6, kKeyAtUpper));  // moved to its finite bound
  EXPECT_EQ(xx[6], 4.0);
  for (int i = 1; i <= xm; ++i) EXPECT_EQ(xx[xn + i], 0.0);  // basic
  xdbxun();
  EXPECT_FALSE(has(1, kKeyNoPrice));
  EXPECT_TRUE(has(5, kKeyNoPrice));

  // Reduced costs beyond xtold1 on a free variable and on one left at a
  // former infinite bound are dual infeasibilities.
  xdbxmk();
  xdfour();
  xkey[6] &= ~kKeyAtUpper;
  xdjsc[4] = -3.0;
  xdjsc[6] = 2.0;
  xdrsbd();
  EXPECT_EQ(xnif, 2);
  xdbxun();
}

}  // namespace
