// The pivot step of the primal simplex, driven one iteration at a time on a
// factorized slack basis: a degenerate exchange, a fixed variable leaving, and
// an LU file without room right after a refactorization and later.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lusolve.h"
#include "engine/lu/reinv.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/primal.h"
#include "tests/engine/simplex/lp_kit.h"

namespace {

using namespace orbe;
using lpkit::DenseLp;
using lpkit::kInf;

class PrimalPivot : public ::testing::Test {
 protected:
  void TearDown() override { lpkit::start(); }

  // The state of a primal run after its first refactorization.
  void start(const DenseLp& lp) {
    lpkit::start();
    ASSERT_EQ(lpkit::prepare(lp), 0);
    xlptyp = 0;
    xdjscl = 0;
    xpsetu();
    ASSERT_EQ(xrtcod, 0);
    refactorize();
  }
  // Refactorization with the phase check and the duals, as a pass does it.
  static void refactorize() {
    xlufdm = 1;
    xiter = xpiter;
    xreinv();
    ASSERT_EQ(xrtcod, 0);
    xprun.last_refac = xpiter;
    xpfeas();
    xbtrpi();
  }
  // One iteration: Dantzig pricing, ratio test and pivot; the duals from a
  // full solve afterwards.
  static void iterate() {
    xpdprc();
    ASSERT_EQ(xrtcod, 0);
    xpratt();
    if (xpnif == 0 && xlufdm == 0) {
      for (int i = 1; i <= xm; ++i) xpi[i] = xbcost[i];
      xbtrpi();
    }
  }
  static int pos_of(int j) {
    for (int i = 1; i <= xm; ++i)
      if (xh[i] == j) return i;
    return 0;
  }
};

TEST_F(PrimalPivot, DegenerateExchangeMovesNoValue) {
  // min -x1 - x2 s.t. x1 + x2 <= 4, 3 x1 + x2 <= 10, x2 in [0, 4] at its
  // upper bound: row 1 is tight, so x1 enters with step 0.
  DenseLp lp(2, 2);
  lp.row(1, -kInf, 4, {1, 1});
  lp.row(2, -kInf, 10, {3, 1});
  lp.ub[2] = 4.0;
  lp.c = {0, -1, -1};
  start(lp);
  ASSERT_EQ(xpnif, 0);
  const int p1 = pos_of(xn + 1), p2 = pos_of(xn + 2);
  ASSERT_DOUBLE_EQ(xbxx[p1], -4.0);
  ASSERT_DOUBLE_EQ(xbxx[p2], -4.0);
  xin = 1;
  xdirin = 1;
  xpdjin = -1.0;
  xpiter = 1;
  xpratt();
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(ir, p1);
  EXPECT_EQ(xpthet, 0.0);
  EXPECT_EQ(xprun.degenerate, 1);
  // The head and the status words change; every value stays.
  EXPECT_EQ(xh[p1], 1);
  EXPECT_NE(xkey[1] & kKeyBasic, 0);
  EXPECT_NE(xkey[1] & kKeyNoPrice, 0);
  EXPECT_EQ(xkey[xn + 1] & (kKeyBasic | kKeyNoPrice | kKeyAtUpper), 0);
  EXPECT_DOUBLE_EQ(xx[xn + 1], -4.0);
  EXPECT_DOUBLE_EQ(xbxx[p1], 0.0);  // x1's value, unchanged
  EXPECT_DOUBLE_EQ(xbxx[p2], -4.0);
  EXPECT_EQ(xx[1], 0.0);
  EXPECT_EQ(xprun.ring_count, 1);
  EXPECT_EQ(xnlgbs, 1);
  EXPECT_EQ(xprun.degenerate_run, 1);
  // x2 leaving its upper bound makes a step of 3 (row 2 limits it): the
  // run of degenerate pivots ends.
  xprun.degenerate_run = 7;
  xin = 2;
  xdirin = -1;
  xpdjin = 1.0;
  xpratt();
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(ir, p2);
  EXPECT_DOUBLE_EQ(xpthet, 3.0);
  EXPECT_EQ(xprun.degenerate, 1);
  EXPECT_EQ(xprun.degenerate_run, 0);
}

TEST_F(PrimalPivot, FixedLeavingVariableIsNeverPricedAgain) {
  // x1 + x2 = 3 from a slack start: the equation's logical is basic at 0,
  // outside its bounds [-3, -3], and leaves in the first iteration.
  DenseLp lp(1, 2);
  lp.row(1, 3, 3, {1, 1});
  lp.c = {0, 1, 2};
  start(lp);
  ASSERT_EQ(xpnif, 1);
  iterate();
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(xh[1], 1);
  const std::int32_t key = xkey[xn + 1];
  EXPECT_EQ(key & kKeyBasic, 0);
  EXPECT_NE(key & kKeyNoPrice, 0);
  EXPECT_NE(key & kKeyFixed, 0);
  EXPECT_DOUBLE_EQ(xx[xn + 1], -3.0);
  EXPECT_EQ(xprun.fixed_left, 1);
}

TEST_F(PrimalPivot, LuFileWithoutRoom) {
  // A diagonal LP: every exchange appends one column to the column file.
  const int m = 20;
  DenseLp lp(m, m);
  for (int j = 1; j <= m; ++j) {
    lp.row(j, -kInf, j, {});
    lp.at(j, j) = 1.0;
    lp.c[j] = -j;
  }
  start(lp);
  for (int k = 0; k < 8; ++k) {
    iterate();
    ASSERT_EQ(xrtcod, 0);
    ASSERT_EQ(xlufdm, 0);
  }
  const int lenlu = xlenlu;
  // The live entries fit, the file end does not: the update asks for a
  // refactorization.
  xlenlu = xnentu + xnentl + 4;
  ASSERT_LT(xlenlu, xnewco);
  struct Case {
    const char* what;
    int since;  // iterations since the last refactorization before this one
    int rc, ert;
  } cases[] = {{"one iteration after a refactorization", 0, 1, 5}, {"three iterations after", 2, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    xprun.last_refac = xpiter - c.since;
    const std::vector<std::int32_t> head(xh + 1, xh + 1 + xm);
    xpdprc();
    ASSERT_EQ(xrtcod, 0);
    const int entering = xin;
    xpratt();
    EXPECT_EQ(xrtcod, c.rc);
    EXPECT_EQ(xertyp, c.ert);
    EXPECT_EQ(xlufdm, 5);
    // The exchange is abandoned: the head and the entering variable's status
    // are as they were.
    EXPECT_EQ(std::vector<std::int32_t>(xh + 1, xh + 1 + xm), head);
    EXPECT_EQ(xkey[entering] & kKeyBasic, 0);
    xrtcod = 0;
    xertyp = 0;
  }
  xlenlu = lenlu;
  refactorize();
}

}  // namespace
