// The Euclidean reduction: the rows it scales and those it leaves alone, the
// limits it rounds, an equality without integer solution, coefficients
// beyond 32-bit integers, and the same integer points before and after on
// seeded random models.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/io/mpsread.h"
#include "engine/ipp/activity.h"
#include "engine/ipp/binrec.h"
#include "engine/ipp/eucl.h"
#include "engine/ipp/ippstate.h"
#include "engine/lu/lufile.h"
#include "engine/mip/mipblocks.h"
#include "tests/engine/ipp/rowpts_kit.h"
#include "tests/engine/mip/bound_kit.h"
#include "tests/support/test_support.h"

namespace {

using namespace orbe;
constexpr double kInf = lpkit::kInf;

// A fresh engine with `lp` at the bound kit's root state, the activity
// bounds and the row-wise copy built, every row one the model had before
// integer preprocessing. Returns xcamap's verdict.
int setup(const lpkit::DenseLp& lp) {
  orbe_test::fresh_engine();
  if (boundkit::node(lp) != 0) return xrtcod;
  xgen01();
  xzubnd = xinf;
  xmold = xm;
  xmpsec = 0;
  xcamapw();
  const int rc = xrtcod;
  xrtcod = 0;
  return rc;
}

using rowpts::row;
using rowpts::RowNow;

// Two integer columns x, y on [0, 5] (and a third column when the case
// needs it) and one row.
struct Case {
  const char* what;
  std::vector<double> a;        // coefficients of x, y (, z)
  double rl, ru;                // the row's limits
  int third;                    // z: 0 none, 1 integer, 2 continuous, 3 integer fixed at 1
  bool scaled;                  // the row is scaled
  std::map<int, double> a_new;  // the coefficients after (when scaled)
  double rl_new, ru_new;
};

TEST(Xeucl, RowsOfTheTable) {
  const std::vector<Case> cases = {
      {"2x + 4y <= 7", {2, 4}, -kInf, 7, 0, true, {{1, 1}, {2, 2}}, -kInf, 3},
      {"0.5x + 1.5y >= 1", {0.5, 1.5}, 1, kInf, 0, true, {{1, 1}, {2, 3}}, 2, kInf},
      {"3 <= 2x + 4y <= 7 (ranged)", {2, 4}, 3, 7, 0, true, {{1, 1}, {2, 2}}, 2, 3},
      {"4x + 6y = 10", {4, 6}, 10, 10, 0, true, {{1, 2}, {2, 3}}, 5, 5},
      {"2x + 4y + 6z <= 13, z fixed at 1", {2, 4, 6}, -kInf, 13, 3, true, {{1, 1}, {2, 2}, {3, 3}}, -kInf, 6},
      {"2.2e9x + 1.1e9y <= 3.8e9 (beyond 32 bits)", {2.2e9, 1.1e9}, -kInf, 3.8e9, 0, true, {{1, 2}, {2, 1}}, -kInf, 3},
      {"x/3 + y <= 1", {1.0 / 3.0, 1}, -kInf, 1, 0, false, {}, 0, 0},
      {"2x + 4y + 2z <= 7, z continuous", {2, 4, 2}, -kInf, 7, 2, false, {}, 0, 0},
      {"x - y <= 0.5 (all +-1)", {1, -1}, -kInf, 0.5, 0, false, {}, 0, 0},
      {"2x + 3y <= 7 (gcd 1)", {2, 3}, -kInf, 7, 0, false, {}, 0, 0},
      {"2x + 6z <= 7, z fixed (one counted)", {2, 0, 6}, -kInf, 7, 3, false, {}, 0, 0},
      // m would have to drop below 10 for the 3e8: rounding the limit as for
      // an integral row would give 1.5e8x + 0.75y <= 0 and lose y = 1.
      {"3e8x + 1.5y <= 1.5 (m lowered)", {3e8, 1.5}, -kInf, 1.5, 0, false, {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int n = c.third != 0 ? 3 : 2;
    lpkit::DenseLp lp(1, n);
    for (int j = 1; j <= n; ++j) boundkit::column(lp, j, 0, 5, true);
    if (c.third == 2) boundkit::column(lp, 3, 0, 5, false);
    if (c.third == 3) boundkit::column(lp, 3, 1, 1, true);
    std::vector<double> a(c.a);
    a.resize(n, 0.0);
    lp.row(1, c.rl, c.ru, a);
    ASSERT_EQ(setup(lp), 0);
    const RowNow before = row(1);
    const auto pts = rowpts::points(10);
    xeucl();
    EXPECT_EQ(xrtcod, 0);
    const RowNow after = row(1);
    EXPECT_EQ((xkey[xn + 1] & kKeyRowGcd) != 0, c.scaled);
    EXPECT_EQ(xmpsec, c.scaled ? 1 : 0);
    if (c.scaled) {
      ASSERT_EQ(after.a.size(), c.a_new.size());
      for (const auto& [j, v] : c.a_new) EXPECT_NEAR(after.a.at(j), v, 1e-12) << "column " << j;
      EXPECT_NEAR(after.lo, c.rl_new, 1e-9);
      EXPECT_NEAR(after.hi, c.ru_new, 1e-9);
      // The column-wise matrix and the activity bounds follow.
      const std::vector<double> am(xam + 1, xam + 2), ap(xap + 1, xap + 2);
      for (int j = 1; j <= xn; ++j)
        for (int k = xjcp[j]; k < xjcp[j + 1]; ++k) EXPECT_EQ(xa[k], after.a.at(j));
      xcamap();
      EXPECT_NEAR(am[0], xam[1], 1e-9);
      EXPECT_NEAR(ap[0], xap[1], 1e-9);
      EXPECT_EQ(xlufdm, 1);
    } else {
      EXPECT_EQ(after.a, before.a);
      EXPECT_EQ(after.lo, before.lo);
      EXPECT_EQ(after.hi, before.hi);
    }
    EXPECT_EQ(rowpts::points(10), pts);
  }
}

TEST(Xeucl, EqualityWithoutIntegerSolutionIsInfeasible) {
  // 2x + 4y = 3 (x, y integer) has no solution: 7, the row left as it was.
  // The row before it (4x + 2y <= 5) stays scaled.
  lpkit::DenseLp lp(2, 2);
  boundkit::column(lp, 1, 0, 5, true);
  boundkit::column(lp, 2, 0, 5, true);
  lp.row(1, -kInf, 5, {4, 2});
  lp.row(2, 3, 3, {2, 4});
  ASSERT_EQ(setup(lp), 0);
  const RowNow before = row(2);
  xoutlv = 2;
  orbe_test::capture_log();
  xeucl();
  EXPECT_EQ(xrtcod, 7);
  EXPECT_EQ(row(2).a, before.a);
  EXPECT_EQ(row(2).lo, 3);
  EXPECT_EQ(xkey[xn + 2] & kKeyRowGcd, 0);
  EXPECT_NE(xkey[xn + 1] & kKeyRowGcd, 0);
  EXPECT_EQ(row(1).hi, 2);
  EXPECT_EQ(xmpsec, 1);
  char line[96];
  std::snprintf(line, sizeof line, " %-67s%8d", "  rows scaled by Euclidean Reduction", 1);
  EXPECT_EQ(orbe_test::captured(), (std::vector<std::string>{line, " ip is infeasible after euclid. reduc."}));
}

TEST(Xeucl, OnlyTheModelsOwnRowsAndActiveOnes) {
  // Three rows 2x + 4y <= 7; the second is not active, the third was
  // appended by integer preprocessing (above xmold).
  lpkit::DenseLp lp(3, 2);
  boundkit::column(lp, 1, 0, 5, true);
  boundkit::column(lp, 2, 0, 5, true);
  for (int i = 1; i <= 3; ++i) lp.row(i, -kInf, 7, {2, 4});
  ASSERT_EQ(setup(lp), 0);
  xinact[2] = -2;
  xrentr[2] = 0;
  xmold = 2;
  xeucl();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(row(1).hi, 3);
  EXPECT_EQ(row(3).hi, 7);
  EXPECT_EQ(xmpsec, 1);
}

TEST(Xeucl, SameIntegerPointsOnRandomModels) {
  std::mt19937 gen(20261228);
  const double factors[] = {1, 2, 0.5, 1.5, 3, 0.25};
  int scaled = 0, models = 0;
  for (int round = 0; round < 200; ++round) {
    lpkit::DenseLp lp = boundkit::random_mip(gen, 3, 4, false);
    for (int j = 1; j <= lp.n; ++j) {
      lp.type[j] = 1;
      if (gen() % 8 == 0) lp.ub[j] = lp.lb[j];  // a fixed column now and then
    }
    for (int i = 1; i <= lp.m; ++i) {
      const double f = factors[gen() % 6], shift = (gen() % 3) * 0.3;
      for (int j = 1; j <= lp.n; ++j) lp.at(i, j) *= f;
      if (lp.rl[i] > -kInf) lp.rl[i] = lp.rl[i] * f - shift;
      if (lp.ru[i] < kInf) lp.ru[i] = lp.ru[i] * f + shift;
    }
    if (setup(lp) != 0) continue;
    ++models;
    const auto before = rowpts::points(6);
    xeucl();
    if (xrtcod == 7) {
      EXPECT_TRUE(before.empty()) << "round " << round;
      continue;
    }
    ASSERT_EQ(xrtcod, 0);
    scaled += xmpsec;
    EXPECT_EQ(rowpts::points(6), before) << "round " << round;
  }
  EXPECT_GT(models, 60);
  EXPECT_GT(scaled, 40);
  std::printf("xeucl on %d random models: %d rows scaled\n", models, scaled);
}

}  // namespace
