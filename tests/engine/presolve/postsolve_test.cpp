// Postsolve of an LP without preprocessing on a small LP with a hand basis:
// the completed solution, the report, the accuracy figures and the basis
// check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/memview.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/mip/result.h"
#include "engine/presolve/lpprep.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/presolve/scale_kit.h"
#include "tests/engine/simplex/lp_kit.h"

namespace {

using namespace orbe;
using lpkit::kInf;

// min x1 - 2 x2 + x3 + 0.5 x4
//   row 1:  x1 + 2 x2 +   x3        <= 8
//   row 2: 3 x1 -  x2        +  x4  >= -2
//   row 3:  x1 +   x2 +   x3 +  x4  in [-5, 20]
// columns on [0, 10]; basis x1, x2 and the logical of row 3 (variable 7),
// x3 nonbasic at its upper bound.
lpkit::DenseLp hand_lp() {
  lpkit::DenseLp lp(3, 4);
  lp.row(1, -kInf, 8.0, {1.0, 2.0, 1.0, 0.0});
  lp.row(2, -2.0, kInf, {3.0, -1.0, 0.0, 1.0});
  lp.row(3, -5.0, 20.0, {1.0, 1.0, 1.0, 1.0});
  lp.c = {0, 1.0, -2.0, 1.0, 0.5};
  for (int j = 1; j <= 4; ++j) lp.ub[j] = 10.0;
  return lp;
}
const std::vector<int> kHead = {0, 1, 2, 7};
const std::vector<int> kUpper = {3};

class Postsolve : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pskit::ready(hand_lp(), -1), 0);
    xoutsl = 0;  // no solution file
    xscale = 0;  // the LP driver's scaling step: unit factors
    xscalm();
    xmrhs[1] = 0.5;  // row shifts, as the dual phase 1 may leave them
    xmrhs[2] = -1.0;
    ASSERT_EQ(pskit::solve_basis(kHead, kUpper), 0) << xertyp;
  }
  void TearDown() override { lpkit::start(); }
};

bool has_line(const std::string& text) {
  const auto& lines = orbe_test::captured();
  return std::find(lines.begin(), lines.end(), text) != lines.end();
}

TEST_F(Postsolve, CompletesReportsAndMeasuresTheSolution) {
  const lpkit::DenseLp lp = hand_lp();
  std::vector<double> basic(xj + 1, 0.0);
  for (int p = 1; p <= xm; ++p) basic[xh[p]] = xbxx[p];
  std::fill(xdjsc + 1, xdjsc + xj + 1, 0.0);
  xmxper = xmxder = -1.0;
  xoutlv = 3;
  orbe_test::captured().clear();
  xpstsl(xmbase);
  ASSERT_EQ(xrtcod, 0) << xertyp;
  // Every value in xx, the reduced costs of the duals, duals from the logicals.
  for (int p = 1; p <= xm; ++p) EXPECT_EQ(xx[xh[p]], basic[xh[p]]) << xh[p];
  EXPECT_EQ(xx[3], 10.0);
  EXPECT_EQ(xx[4], 0.0);
  for (int j = 1; j <= 4; ++j) {
    double d = lp.c[j];
    for (int i = 1; i <= 3; ++i) d -= lp.at(i, j) * xpi[i];
    EXPECT_NEAR(xdjsc[j], d, 1e-12) << j;
  }
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(xpi[i], -xdjsc[4 + i]) << i;
  for (int j : {1, 2, 7}) EXPECT_NEAR(xdjsc[j], 0.0, 1e-12) << j;
  // The report saw the completed solution (a row reports its activity).
  for (int j = 1; j <= 4; ++j) EXPECT_EQ(xlpsol[j], xx[j]) << j;
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(xlpsol[4 + i], -xx[4 + i]) << i;
  // The solution of a fresh factorization is exact; so are its basic reduced costs.
  EXPECT_LT(xmxper, 1e-12);
  EXPECT_GE(xmxper, 0.0);
  EXPECT_LT(xmxder, 1e-12);
  EXPECT_TRUE(has_line(" end xpstsl rc ert 0 0"));
}

TEST_F(Postsolve, ResidualNormFollowsShiftedRowConstants) {
  xpstsl(xmbase);
  ASSERT_EQ(xrtcod, 0);
  EXPECT_LT(xmxper, 1e-12);
  // One row constant moved after the solve: its row is off by that much.
  xmrhs[2] += 0.25;
  xpstsl(xmbase);
  ASSERT_EQ(xrtcod, 0);
  EXPECT_NEAR(xmxper, 0.25, 1e-12);
  // Two rows off by 0.3 and 0.4: the Euclidean norm.
  xmrhs[2] -= 0.25;
  xmrhs[1] += 0.3;
  xmrhs[3] -= 0.4;
  xpsfin();
  EXPECT_NEAR(xmxper, 0.5, 1e-12);
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(xy2[i], i == 1 ? 0.3 : i == 3 ? -0.4 : 0.0, 1e-12) << i;
}

TEST_F(Postsolve, DualErrorIsTheLargestUnscaledReducedCostOfABasicStructural) {
  xpstsl(xmbase);
  ASSERT_EQ(xrtcod, 0);
  xdscal[1] = 2.0;
  xdjsc[1] = -0.125;  // basic: 0.25 unscaled
  xdjsc[2] = 0.1;     // basic
  xdjsc[3] = 9.0;     // nonbasic: not counted
  xdjsc[7] = 5.0;     // a basic logical: not counted
  xpsfin();
  EXPECT_DOUBLE_EQ(xmxder, 0.25);
  xub[1] = xlb[1];  // a fixed basic column is not counted either
  xpsfin();
  EXPECT_DOUBLE_EQ(xmxder, 0.1);
}

TEST_F(Postsolve, WrongBasicCountFails) {
  xkey[xh[2]] &= ~kKeyBasic;
  xoutlv = 3;
  orbe_test::captured().clear();
  xpstsl(xmbase);
  EXPECT_EQ(xrtcod, 6);
  EXPECT_EQ(xertyp, 1020);
  EXPECT_TRUE(has_line(" end xpstsl rc ert 6 1020"));
  // Without a basic solution (interior point, no crossover) there is nothing to check.
  xrtcod = xertyp = 0;
  xlptyp = 4;
  xipxov = 0;
  std::fill(xx + 1, xx + xj + 1, 0.0);
  xpstsl(xmbase);
  EXPECT_EQ(xrtcod, 0);
  for (int p = 1; p <= xm; ++p) EXPECT_EQ(xx[xh[p]], 0.0) << "basic values stay where they are";
}

TEST_F(Postsolve, IntegerSearchGetsNeitherTheLpReportNorTheFigures) {
  std::fill(xlpsol + 1, xlpsol + xj + 1, -7.0);
  xmxper = xmxder = -1.0;
  xbbphs = 1;
  // The integer-solution log records the solution in the integer blocks.
  std::vector<double> intso(xj + 1), djint(xj + 1);
  xintso = intso.data();
  xdjint = djint.data();
  xpstsl(xmbase);
  EXPECT_EQ(xrtcod, 8);
  EXPECT_EQ(xnints, 1);
  for (int j = 1; j <= xj; ++j) EXPECT_EQ(xlpsol[j], -7.0) << j;
  EXPECT_EQ(xmxper, -1.0);
  EXPECT_EQ(xmxder, -1.0);
  xintso = xdjint = nullptr;
  xbbphs = 0;
}

TEST_F(Postsolve, ResidualsUseFreeMemoryBeforeTheSolverBlocksExist) {
  xpstsl(xmbase);
  ASSERT_EQ(xrtcod, 0);
  double* const y = xy;
  double* const y2 = xy2;
  xy = nullptr;
  xmrhs[3] += 1.5;
  xpsfin();
  EXPECT_NEAR(xmxper, 1.5, 1e-12);
  EXPECT_EQ(xy2, base1<double>(xmbase + (xbsize + xmmax - 1)));
  EXPECT_NEAR(xy2[3], 1.5, 1e-12);
  xy = y;
  xy2 = y2;
}

}  // namespace
