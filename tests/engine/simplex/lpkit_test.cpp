// The LP kit's checker on a hand-solved pair, and its load and start state
// against the engine.
#include <gtest/gtest.h>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/simplex/lp_kit.h"

namespace {

using namespace orbe;
using lpkit::DenseLp;
using lpkit::Fault;
using lpkit::kInf;

constexpr std::int32_t kBasic = 0x400000, kAtUpper = 0x800000;

// min -3 x1 - 2 x2 - 4 x3  s.t.  x1 + x2 + 2 x3 <= 4,  2 x1 + x3 <= 5,  x >= 0.
// Optimal basis {x1, x2}: x = (2.5, 1.5, 0), pi = (-2, -0.5), objective -10.5;
// d3 = -4 - (2 pi1 + pi2) = 0.5, logicals at their lower bounds -4 and -5
// with reduced costs 2 and 0.5.
DenseLp hand_lp() {
  DenseLp lp(2, 3);
  lp.row(1, -kInf, 4, {1, 1, 2});
  lp.row(2, -kInf, 5, {2, 0, 1});
  lp.c = {0, -3, -2, -4};
  return lp;
}

lpkit::Solution hand_solution() {
  lpkit::Solution s;
  s.x = {0, 2.5, 1.5, 0.0, -4.0, -5.0};
  s.pi = {0, -2.0, -0.5};
  s.key = {0, kBasic, kBasic, 0, 0, 0};
  return s;
}

TEST(LpKit, CheckerPassesTheHandSolvedPair) {
  const lpkit::CheckResult r = lpkit::check(hand_lp(), hand_solution());
  EXPECT_TRUE(r.ok()) << r.text();
  EXPECT_DOUBLE_EQ(r.objective, -10.5);
  EXPECT_DOUBLE_EQ(r.dj[3], 0.5);
  EXPECT_DOUBLE_EQ(r.dj[4], 2.0);
  EXPECT_DOUBLE_EQ(r.activity[2], 5.0);
  // The same LP maximised with negated costs has the same solution; its
  // objective is reported in the user's sense.
  DenseLp max = hand_lp();
  max.maximise = true;
  for (int j = 1; j <= 3; ++j) max.c[j] = -max.c[j];
  const lpkit::CheckResult rm = lpkit::check(max, hand_solution());
  EXPECT_TRUE(rm.ok()) << rm.text();
  EXPECT_DOUBLE_EQ(rm.objective, 10.5);
  EXPECT_DOUBLE_EQ(rm.internal, -10.5);
}

TEST(LpKit, CheckerFlagsEachKindOfFault) {
  const DenseLp lp = hand_lp();
  {
    SCOPED_TRACE("row 2 violated by 1e-3");
    lpkit::Solution s = hand_solution();
    s.x[1] += 0.0005;  // 2 x1 + x3 = 5.001
    s.x[2] -= 0.0005;  // row 1 stays at 4
    s.x[5] -= 0.001;
    const auto r = lpkit::check(lp, s);
    EXPECT_TRUE(r.has(Fault::kRow, 2)) << r.text();
    EXPECT_TRUE(r.has(Fault::kBound, 5)) << r.text();
    EXPECT_FALSE(r.has(Fault::kRow, 1));
  }
  {
    SCOPED_TRACE("a dual of the wrong sign");
    lpkit::Solution s = hand_solution();
    s.pi[2] = 0.5;
    const auto r = lpkit::check(lp, s);
    EXPECT_TRUE(r.has(Fault::kDualSign, 5)) << r.text();  // the logical of row 2 at lower: -pi2 < 0
  }
  {
    SCOPED_TRACE("a nonbasic variable off its bound");
    lpkit::Solution s = hand_solution();
    s.x[3] = 0.1;
    const auto r = lpkit::check(lp, s);
    EXPECT_TRUE(r.has(Fault::kOffBound, 3)) << r.text();
  }
  {
    SCOPED_TRACE("the bit names the other bound");
    lpkit::Solution s = hand_solution();
    s.key[3] = kAtUpper;  // x3 has no upper bound
    const auto r = lpkit::check(lp, s);
    EXPECT_TRUE(r.has(Fault::kOffBound, 3)) << r.text();
    EXPECT_TRUE(r.has(Fault::kDualSign, 3)) << r.text();  // d3 = 0.5 > 0 at an upper bound
  }
  {
    SCOPED_TRACE("a logical that does not match its row");
    lpkit::Solution s = hand_solution();
    s.x[4] = -3.5;
    const auto r = lpkit::check(lp, s);
    EXPECT_TRUE(r.has(Fault::kLogical, 1)) << r.text();
  }
  {
    SCOPED_TRACE("a basic variable with a reduced cost");
    lpkit::Solution s = hand_solution();
    s.pi[1] = -2.1;
    s.x[4] = -4.0;
    const auto r = lpkit::check(lp, s);
    EXPECT_TRUE(r.has(Fault::kDualSign, 1)) << r.text();
  }
}

TEST(LpKit, LoadAndStartStateMatchTheDenseModel) {
  lpkit::start();
  DenseLp lp = hand_lp();
  lp.ub[2] = 3.0;
  ASSERT_EQ(lpkit::prepare(lp), 0);
  EXPECT_EQ(xm, 2);
  EXPECT_EQ(xn, 3);
  EXPECT_EQ(xnzero, 5);
  EXPECT_EQ(ximrst, 1);
  for (int j = 1; j <= 3; ++j) {
    double sum = 0.0;
    for (int p = xjcp[j]; p < xjcp[j] + xnenta[j]; ++p) sum += xa[p] * (xia[p] == 1 ? 10.0 : 1.0);
    EXPECT_EQ(sum, 10.0 * lp.at(1, j) + lp.at(2, j)) << j;
  }
  // Slack basis: the logicals basic; x2 (cost -2, upper bound 3) at its upper bound.
  EXPECT_EQ(xkybas(4), -1);
  EXPECT_EQ(xkybas(5), -1);
  EXPECT_EQ(xkyatu(2), -1);
  EXPECT_EQ(xx[2], 3.0);
  // The slack basis with its basic values is primal feasible here but not
  // optimal: the checker sees the reduced costs of the wrong sign (pi = 0).
  xbxx[1] = -3.0;
  xbxx[2] = 0.0;
  for (int i = 1; i <= 2; ++i) xpi[i] = 0.0;
  xscatb();
  const auto r = lpkit::check(lp, lpkit::engine_solution());
  EXPECT_FALSE(r.has(Fault::kRow, 1));
  EXPECT_FALSE(r.has(Fault::kLogical, 1));
  EXPECT_TRUE(r.has(Fault::kDualSign, 1));
  EXPECT_TRUE(r.has(Fault::kDualSign, 3));
  EXPECT_FALSE(r.has(Fault::kDualSign, 2));  // at its upper bound with d = -2
  EXPECT_DOUBLE_EQ(r.objective, -6.0);
  lpkit::start();
}

}  // namespace
