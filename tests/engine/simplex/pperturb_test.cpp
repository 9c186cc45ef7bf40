// Primal bound perturbation and its undo: called directly on a constructed
// basis (which bounds move, by how much, only once, the exact undo), and
// through the simplex driver (the dual finishes after the undo; the undo on
// every exit).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/clock.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/lufile.h"
#include "engine/simplex/dual.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/primal.h"
#include "engine/simplex/simplex.h"
#include "tests/engine/simplex/bounds_kit.h"
#include "tests/engine/simplex/lp_kit.h"
#include "tests/engine/simplex/primal_fixtures_kit.h"

namespace {

using namespace orbe;
using lpkit::DenseLp;
using lpkit::kInf;

constexpr std::int32_t kBit3 = 0x8, kBit4 = 0x10, kBit22 = 0x400000, kBit23 = 0x800000;

using boundskit::bits;
using Bounds = boundskit::Bits;
Bounds bounds() { return boundskit::take(true); }

bool logged(const std::string& line) {
  for (const std::string& l : orbe_test::captured())
    if (l == line) return true;
  return false;
}

// Eight positions, each holding the variable of one situation:
//   1 x1 in [0, 10] at 0          5 x5 in [0, 3] at 1 (inside)
//   2 x2 in [0, 5] at 5           6 x6 in (-inf, 4] at 4
//   3 x3 free at 0                7 logical of row 7 (<= 6) at -6
//   4 x4 fixed at 2               8 logical of row 8 with a big-M cost
// The structurals take the positions of rows 1..6, whose logicals go
// nonbasic; the dual's blocks are laid out (xlptyp 2 at the layout).
void constructed_basis() {
  DenseLp lp(8, 6);
  for (int i = 1; i <= 8; ++i) lp.row(i, -kInf, 6, {});
  for (int j = 1; j <= 6; ++j) lp.at(j, j) = 1.0;
  lp.at(7, 1) = lp.at(8, 2) = 1.0;
  lp.ub = {0, 10, 5, kInf, 2, 3, 4};
  lp.lb = {0, 0, 0, -kInf, 2, 0, -kInf};
  lp.rl[8] = 3;
  lpkit::start();
  xlptyp = 2;
  ASSERT_EQ(lpkit::prepare(lp), 0);
  const double value[] = {0, 0, 5, 0, 2, 1, 4};
  for (int i = 1; i <= 6; ++i) {
    xkey[xn + i] &= ~kBit22;
    xh[i] = i;
    xkey[i] = (xkey[i] | kBit22) & ~kBit23;
    xbxx[i] = value[i];
  }
  for (int i = 1; i <= 8; ++i) {
    xblb[i] = xlb[xh[i]];
    xbub[i] = xub[xh[i]];
  }
  xbxx[7] = -6;
  // Row 8 reads x2 >= 3 violated: its logical is above its upper bound -3
  // and carries +M with the relaxed bounds [-3, inf].
  xusebm = 1;
  xcost[xn + 8] = 31;
  xblb[8] = -3;
  xbub[8] = kInf;
  xbxx[8] = -3;
  xoutlv = 2;
  xnpprt = 0;
}

TEST(PrimalPerturbation, MovesTheBoundsOfDegenerateBasicVariablesOnce) {
  constructed_basis();
  const Bounds before = bounds();
  xpperb();
  EXPECT_EQ(xnpprt, 1);
  EXPECT_TRUE(logged(" - perturb model - primal"));
  // Lower bound 0 of x1 into (-1e-5, 0), in the model and in its position.
  EXPECT_LT(xlb[1], 0.0);
  EXPECT_GT(xlb[1], -1e-5);
  EXPECT_EQ(xblb[1], xlb[1]);
  EXPECT_TRUE(xkey[1] & kBit3);
  // Upper bounds of x2 (5) and x6 (4) moved up, of the logical 7 its lower.
  EXPECT_GT(xub[2], 5.0);
  EXPECT_LT(xub[2], 5.0 + 1e-5);
  EXPECT_EQ(xbub[2], xub[2]);
  EXPECT_TRUE(xkey[2] & kBit4);
  EXPECT_GT(xub[6], 4.0);
  EXPECT_TRUE(xkey[6] & kBit4);
  EXPECT_LT(xlb[xn + 7], -6.0);
  EXPECT_TRUE(xkey[xn + 7] & kBit3);
  // Two draws never give the same amount.
  EXPECT_NE(-xlb[1], xub[2] - 5.0);
  // Free, fixed, inside and big-M variables keep their bounds.
  for (int v : {3, 4, 5, xn + 8}) {
    const int i = v > xn ? v - xn : v;
    EXPECT_EQ(bits(xlb[v]), before.lb[v - 1]) << v;
    EXPECT_EQ(bits(xub[v]), before.ub[v - 1]) << v;
    EXPECT_EQ(bits(xblb[i]), before.blb[i - 1]) << v;
    EXPECT_EQ(bits(xbub[i]), before.bub[i - 1]) << v;
    EXPECT_FALSE(xkey[v] & (kBit3 | kBit4)) << v;
  }
  // A second perturbation leaves the moved bounds alone; a variable that
  // has come to its bound since then is perturbed.
  const Bounds first = bounds();
  xbxx[5] = 3.0;
  xpperb();
  EXPECT_EQ(xnpprt, 2);
  const Bounds second = bounds();
  for (int v : {1, 2, 6, xn + 7}) {
    EXPECT_EQ(second.lb[v - 1], first.lb[v - 1]) << v;
    EXPECT_EQ(second.ub[v - 1], first.ub[v - 1]) << v;
  }
  EXPECT_GT(xub[5], 3.0);
  EXPECT_TRUE(xkey[5] & kBit4);
  // x1 left the basis at its perturbed lower bound: its value follows the
  // bound back.
  xh[1] = xn + 1;
  xkey[xn + 1] |= kBit22;
  xkey[1] &= ~(kBit22 | kBit23);
  xx[1] = xlb[1];
  xblb[1] = xlb[xn + 1];
  xbub[1] = xub[xn + 1];
  const Bounds left = bounds();
  // The undo: every bound exactly as before, the marks gone.
  xpundo();
  EXPECT_EQ(xnpprt, 0);
  EXPECT_TRUE(logged(" - undo primal pertubation"));
  const Bounds after = bounds();
  EXPECT_EQ(after.lb, before.lb);
  EXPECT_EQ(after.ub, before.ub);
  for (int i = 2; i <= xm; ++i) {
    EXPECT_EQ(after.blb[i - 1], before.blb[i - 1]) << "position " << i;
    EXPECT_EQ(after.bub[i - 1], before.bub[i - 1]) << "position " << i;
  }
  EXPECT_EQ(after.blb[0], left.blb[0]);  // position 1 holds the logical now
  EXPECT_EQ(xx[1], 0.0);
  for (int v = 1; v <= xj; ++v) EXPECT_FALSE(xkey[v] & (kBit3 | kBit4)) << v;
  // Nothing left to undo.
  xpundo();
  EXPECT_EQ(bounds().lb, before.lb);
}

TEST(PrimalPerturbation, NotMadeWhenTheDualCannotFinish) {
  DenseLp lp(1, 1);
  lp.row(1, -kInf, 4, {1});
  lpkit::start();
  xlptyp = 0;  // the dual's blocks are not laid out
  ASSERT_EQ(lpkit::prepare(lp), 0);
  const Bounds before = bounds();
  xnpprt = 0;
  xpperb();
  EXPECT_EQ(xnpprt, 0);
  EXPECT_EQ(bounds().lb, before.lb);
  EXPECT_EQ(bounds().ub, before.ub);
}

// ---------------------------------------------------------------------------
// Through the simplex driver.

int dual_runs = 0;
int exit_status = 0;
void counted_dual() {
  ++dual_runs;
  xdual();
}
// A primal run that only perturbs the optimal basis it finds and reports
// the status it is told to.
void perturbing_primal() {
  xpperb();
  lpsta = exit_status;
  xrtcod = 0;
}

// The optimum (1, 1) of this LP is degenerate, so its basis has logicals at
// a bound.
using primalfix::degenerate_vertex_lp;

class PerturbedDriver : public ::testing::Test {
 protected:
  // Solves the LP with the dual, then hands the optimal basis to the driver
  // with the perturbing primal first.
  void SetUp() override {
    xsimth = saved_;
    lpkit::start();
    xlptyp = 2;
    ASSERT_EQ(lpkit::prepare(degenerate_vertex_lp()), 0);
    xtmbeg = xclock();
    xlufdm = 1;
    xsiplx();
    ASSERT_EQ(lpsta, 0);
    xsimth = {perturbing_primal, counted_dual, xpundo};
    dual_runs = 0;
    xoutlv = 2;
  }
  void TearDown() override { xsimth = saved_; }
  const SimplexMethods saved_ = xsimth;  // the engine's own methods
};

TEST_F(PerturbedDriver, OptimalPrimalWithPerturbationsIsFinishedByOneDualRun) {
  const Bounds before = bounds();
  exit_status = 0;
  xlptyp = 0;
  xsiplx();
  EXPECT_TRUE(logged(" - perturb model - primal"));
  EXPECT_TRUE(logged(" - undo primal pertubation"));
  EXPECT_EQ(dual_runs, 1);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(lpsta, 0);
  EXPECT_EQ(xnpprt, 0);
  EXPECT_EQ(bounds().lb, before.lb);
  EXPECT_EQ(bounds().ub, before.ub);
  xscatb();
  const lpkit::CheckResult r = lpkit::check(degenerate_vertex_lp(), lpkit::engine_solution(), 1e-9);
  EXPECT_TRUE(r.ok()) << r.text();
  EXPECT_NEAR(r.objective, -2.0, 1e-12);
}

TEST_F(PerturbedDriver, EveryExitUndoesThePerturbation) {
  for (int status : {1, 2}) {
    SetUp();
    const Bounds before = bounds();
    exit_status = status;
    xlptyp = 0;
    xsiplx();
    EXPECT_TRUE(logged(" - undo primal pertubation")) << status;
    EXPECT_EQ(dual_runs, 0) << status;
    EXPECT_EQ(xnpprt, 0) << status;
    EXPECT_EQ(bounds().lb, before.lb) << status;
    EXPECT_EQ(bounds().ub, before.ub) << status;
  }
}

// A degenerate LP: 60 rows x_a - x_b <= 0 through the origin and a bound row
// per column, so that the primal from the slack start makes mostly
// degenerate pivots.
DenseLp origin_lp(unsigned seed) {
  std::mt19937 g(seed);
  const int n = 30, m = 90;
  DenseLp lp(m, n);
  std::uniform_int_distribution<int> pick(1, n);
  for (int i = 1; i <= m - n; ++i) {
    const int a = pick(g);
    int b = pick(g);
    while (b == a) b = pick(g);
    lp.row(i, -kInf, 0, {});
    lp.at(i, a) = 1;
    lp.at(i, b) = -1;
  }
  for (int j = 1; j <= n; ++j) {
    lp.row(m - n + j, -kInf, 1 + j % 3, {});
    lp.at(m - n + j, j) = 1;
    lp.c[j] = -1.0 - (j % 5);
  }
  return lp;
}

// The pricing switch finds the degenerate phase and perturbs; the driver
// undoes and the dual finishes at the optimum, with the model's own bounds.
TEST(PrimalPerturbation, DegeneratePrimalRunsArePerturbedAndFinishedByTheDual) {
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    const DenseLp lp = origin_lp(seed);
    lpkit::start();
    xlptyp = 2;  // the dual's blocks
    ASSERT_EQ(lpkit::prepare(lp), 0);
    const Bounds before = bounds();
    xoutlv = 2;
    xlptyp = 0;
    xdjscl = 0;
    xfrinv = 4;  // refactorizations, and with them the switch, every 4 iterations
    xchpit = 1;
    xtmbeg = xclock();
    xlufdm = 1;
    xsiplx();
    EXPECT_TRUE(logged(" - perturb model - primal"));
    EXPECT_TRUE(logged(" - undo primal pertubation"));
    EXPECT_TRUE(logged(" - dual simplex"));
    ASSERT_EQ(xrtcod, 0);
    EXPECT_EQ(lpsta, 0);
    EXPECT_EQ(bounds().lb, before.lb);
    EXPECT_EQ(bounds().ub, before.ub);
    xscatb();
    const lpkit::CheckResult r = lpkit::check(lp, lpkit::engine_solution(), 1e-7);
    EXPECT_TRUE(r.ok()) << r.text();
    EXPECT_NEAR(r.objective, xlpfun, 1e-9 * (1 + std::fabs(xlpfun)));
  }
}

}  // namespace
