// An LP made unbounded by a free column without entries and with a negative
// cost ends "unbounded" at once, whichever simplex starts it; started by the
// dual, it reaches the primal's phase 1 with a fixed logical infeasible,
// where a long step that saw only some of its breakpoints used to swing that
// logical across its value for ever.
#include <gtest/gtest.h>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/basis.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/primal.h"
#include "engine/solve/lpopt.h"
#include "tests/engine/simplex/lp_kit.h"

namespace {

using namespace orbe;
using lpkit::DenseLp;
using lpkit::kInf;

// Rows -5 <= -2 x4 + 3 x5 + 2 x6 <= -3 and -2 x4 = -4; min -x2 + 2 x3 + 2 x5
// + 3 x6 - x7. Columns 1, 2, 3 and 7 have no entry; x2 is free, so x2 -> inf
// lowers the objective without bound. The rest is bounded: x4 = 2 and
// 3 x5 + 2 x6 in [-1, 1] with x5 <= 2 keep x6 >= -3.5.
DenseLp empty_free_column_lp() {
  DenseLp lp(2, 7);
  lp.row(1, -5, -3, {0, 0, 0, -2, 3, 2, 0});
  lp.row(2, -4, -4, {0, 0, 0, -2, 0, 0, 0});
  lp.c = {0, 0, -1, 2, 0, 2, 3, -1};
  lp.ub[1] = 3;
  lp.lb[2] = -kInf;
  lp.ub[2] = kInf;
  lp.ub[3] = 3;
  lp.ub[4] = 3;
  lp.lb[5] = -1;
  lp.ub[5] = 2;
  lp.lb[6] = -kInf;
  lp.ub[6] = 0;
  lp.ub[7] = 2;
  return lp;
}

class UnboundedEmpty : public ::testing::Test {
 protected:
  void SetUp() override { lpkit::start(); }
  void TearDown() override { lpkit::start(); }
};

TEST_F(UnboundedEmpty, FreeEmptyColumnEndsUnboundedAtOnce) {
  // Engine types: the primal alone, and the dual, whose phase 1 hands the LP
  // to the primal.
  for (int type : {0, 2}) {
    SCOPED_TRACE(type);
    lpkit::start();
    xlppre = -1;  // the preprocessing would take the empty column away
    ASSERT_EQ(lpkit::load(empty_free_column_lp()), 0);
    xlptyp = type;
    xmiter = 1000;  // a run that loops stops here instead of hanging
    int direction = 1, status = -7, phase = -7;
    double objective = 0.0;
    xsolmp(direction, status, phase, objective);
    EXPECT_EQ(xrtcod, 0);
    EXPECT_EQ(lpsta, 2);
    EXPECT_LT(xiter, 20);
  }
}

// The phase-1 step that looped: position 1 a structural on [0, 2.6] at 0.88,
// position 2 a fixed logical at 1.75 lying below it at 0.88; the entering
// column moves both up by 1.006 per unit. Three breakpoints on a model whose
// row capacity is 3: the step must stop where the fixed variable reaches its
// value, not at the structural's bound beyond it.
TEST_F(UnboundedEmpty, LongStepSeesEveryBreakpointOnASmallModel) {
  ASSERT_EQ(lpkit::prepare(empty_free_column_lp()), 0);
  ASSERT_LE(xmmax, 3);
  xpnif = 1;
  xprtty = 1;
  xpdgrt = 0;
  xphset = 0;
  lpsta = 5;
  const double fixed = 1.75085, y = -1.00636;
  xh[1] = 4;
  xh[2] = xn + 2;
  xkey[4] &= ~kKeyFixed;
  xkey[xn + 2] |= kKeyFixed;
  xbxx[1] = xbxx[2] = 0.875427;
  xblb[1] = 0.0;
  xbub[1] = 2.62628;
  xblb[2] = xbub[2] = fixed;
  xchgst[1] = 1;
  xchgst[2] = 2;
  xy[1] = xy[2] = y;
  xnfrac = 2;
  xystck[1] = 1;
  xystck[2] = 2;
  xlbpv = 0.0;
  xubpv = kInf;
  xpchzl();
  EXPECT_EQ(ir, 2);
  EXPECT_EQ(xout, xn + 2);
  EXPECT_NEAR(xpthet, (fixed - 0.875427) / -y, 1e-12);
}

}  // namespace
