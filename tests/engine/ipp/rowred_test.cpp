// Redundant and forced rows, duality fixing and row-test fixing: hand-made
// cases of each rule, and soundness by enumeration on seeded random MIPs
// (the integer points kept by xtesro and xfixal, an optimal point kept by
// xfixcj).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/ipp/activity.h"
#include "engine/ipp/binrec.h"
#include "engine/ipp/fixprop.h"
#include "engine/ipp/ippstate.h"
#include "engine/ipp/rowred.h"
#include "engine/mip/branch.h"
#include "engine/mip/mipblocks.h"
#include "engine/simplex/lpstate.h"
#include "engine/mip/strategy.h"
#include "tests/engine/mip/bound_kit.h"
#include "tests/support/test_support.h"

namespace {

using namespace orbe;
constexpr double kInf = lpkit::kInf;

// A fresh engine with `lp` at the bound kit's root state, the root bounds
// saved, activity bounds and row-wise copy built, no cut-off, no implication
// table. With `solve` the LP is solved first (its reduced costs and basis
// kept; -1 when it is not optimal). Returns xcamap's verdict.
int setup(const lpkit::DenseLp& lp, int modcl = 2, bool solve = false) {
  orbe_test::fresh_engine();
  if (boundkit::node(lp, solve) != 0) return xrtcod;
  if (solve && boundkit::solve_lp() != 0) return -1;
  xgen01();
  xzubnd = xinf;
  xmodcl = modcl;
  xnimcl = -1;
  xprmod = 0;
  xjptop = xn + 1;
  xrstrt[xmmax + 1] = 0;
  for (int i = 1; i <= xm; ++i) xcstrt[i] = 0;
  xcamapw();
  const int rc = xrtcod;
  ximemp();
  xninac = xnchg = 0;
  xrtcod = 0;
  return rc;
}

using boundkit::binaries;
using boundkit::column;

// The bounds of column j now.
std::vector<double> at(int j) { return {xlb[j], xub[j]}; }

// ---- xtesro ----

TEST(Xtesro, RedundantRowsRemovedRangedKept) {
  // Row 1: x1 + x2 <= 5 can never bind: removed. Row 2: the same with a
  // finite lower limit (ranged): left alone. Row 3: x1 - x2 >= -3 likewise
  // redundant (>= row): removed.
  lpkit::DenseLp lp = binaries(3, 2);
  lp.row(1, -kInf, 5, {1, 1});
  lp.row(2, -1, 5, {1, 1});
  lp.row(3, -3, kInf, {1, -1});
  ASSERT_EQ(setup(lp), 0);
  ASSERT_NE(xkey[xn + 2] & kKeyRanged, 0);
  xtesro();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_LT(xinact[1], 0);
  EXPECT_EQ(xinact[2], 2);
  EXPECT_LT(xinact[3], 0);
  EXPECT_EQ(xninac, 2);
  EXPECT_EQ(xnchg, 2);
  EXPECT_EQ(xnjstk, 0);
}

TEST(Xtesro, ForcedRowsFixEveryFreeColumnContinuousToo) {
  // Row 1: 2x1 - x2 + x3 = 3.5 with x1 0-1, x2 integer on [-1, 2] and x3
  // continuous on [0, 0.5]: its maximum 2 + 1 + 0.5 equals the limit, so
  // each column goes to the bound of the maximum. Row 2: x4 <= 0 with x4
  // 0-1: its minimum equals the limit.
  lpkit::DenseLp lp(2, 4);
  column(lp, 1, 0, 1, true);
  column(lp, 2, -1, 2, true);
  column(lp, 3, 0, 0.5, false);
  column(lp, 4, 0, 1, true);
  lp.row(1, 3.5, 3.5, {2, -1, 1, 0});
  lp.row(2, -kInf, 0, {0, 0, 0, 1});
  ASSERT_EQ(setup(lp), 0);
  xtesro();
  ASSERT_EQ(xrtcod, 0);
  EXPECT_LT(xinact[1], 0);
  EXPECT_LT(xinact[2], 0);
  EXPECT_EQ(at(1), (std::vector<double>{1, 1}));
  EXPECT_EQ(at(2), (std::vector<double>{-1, -1}));
  EXPECT_EQ(at(3), (std::vector<double>{0.5, 0.5}));
  EXPECT_EQ(at(4), (std::vector<double>{0, 0}));
  EXPECT_EQ(xninac, 2);
  EXPECT_EQ(xnjstk, 4);
}

TEST(Xtesro, InfeasibleRowGivesSevenAndCountsNothing) {
  lpkit::DenseLp lp = binaries(2, 2);
  lp.row(1, -kInf, 5, {1, 1});  // redundant, removed before the failure
  lp.row(2, 3, kInf, {1, 1});   // maximum 2 < 3
  EXPECT_EQ(setup(lp), 7);  // xcamap sees it as well
  xtesro();
  EXPECT_EQ(xrtcod, 7);
  EXPECT_EQ(xninac, 0);
  EXPECT_EQ(xnchg, 0);
}

// ---- xfixcj ----

TEST(Xfixcj, FixesOnlyWhereNoRowCanLoseFeasibility) {
  // min x1 - x2 + x3 - x4: x1 (wants 0) has a positive entry in a <= row,
  // fixed at 0; x2 (wants 1) a negative entry in a <= row, fixed at 1; x3
  // lies in an equality and x4 in a ranged row: both stay free.
  lpkit::DenseLp lp = binaries(3, 4);
  lp.c = {0, 1, -1, 1, -1};
  lp.row(1, -kInf, 1, {1, -1, 0, 0});
  lp.row(2, 1, 1, {0, 0, 1, 1});
  lp.row(3, 0, 1, {0, 0, 0, 1});
  ASSERT_EQ(setup(lp), 0);
  xnfix = 0;
  xfixcj();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xjstat[1], 1);
  EXPECT_EQ(xjstat[2], 2);
  EXPECT_EQ(xjstat[3], 0);
  EXPECT_EQ(xjstat[4], 0);
  EXPECT_EQ(xnfix, 2);
  EXPECT_EQ(xnchg, 2);
}

// ---- xrdcof ----

// Row i of the engine's model (row-wise copy and logical bounds) in the
// user's form: its coefficients and lo <= a.x <= hi; a removed row is free.
void engine_row(lpkit::DenseLp& lp, int i) {
  const int s = xn + i;
  std::vector<double> coef(lp.n + 1, 0.0);
  for (int k = xirp[i]; k < xirp[i] + xrentr[i]; ++k) coef[xja[k]] = xar[k];
  for (int j = 1; j <= lp.n; ++j) lp.at(i, j) = coef[j];
  lp.rl[i] = xinact[i] >= 2 && xub[s] < xinf ? -xub[s] + xmrhs[i] : -kInf;
  lp.ru[i] = xinact[i] >= 2 && xlb[s] > -xinf ? -xlb[s] + xmrhs[i] : kInf;
}

lpkit::DenseLp engine_model(const lpkit::DenseLp& lp) {
  lpkit::DenseLp out = lp;
  for (int i = 1; i <= lp.m; ++i) engine_row(out, i);
  return out;
}

TEST(Xrdcof, CasesOfTheTable) {
  struct Case {
    const char* what;
    double lo, hi;
    std::vector<double> coef;
    std::vector<double> want;  // coefficients after, then lo and hi
  };
  const std::vector<Case> cases = {
      {"<= with a > 0: 3x + y <= 2 becomes 2x + y <= 1", -kInf, 2, {3, 1}, {2, 1, -kInf, 1}},
      {"<= with a < 0: -3x + y <= 0 becomes -x + y <= 0", -kInf, 0, {-3, 1}, {-1, 1, -kInf, 0}},
      {">= with a > 0: 3x + y >= 1 becomes x + y >= 1", 1, kInf, {3, 1}, {1, 1, 1, kInf}},
      {">= with a < 0: -3x + y >= -2 becomes -x + y >= 0", -2, kInf, {-3, 1}, {-1, 1, 0, kInf}},
      {"all +-1: untouched", -kInf, 1, {1, -1}, {1, -1, -kInf, 1}},
      {"ranged: untouched", -1, 2, {3, 1}, {3, 1, -1, 2}},
      {"equality: untouched", 2, 2, {3, 1}, {3, 1, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lpkit::DenseLp lp = binaries(1, 2);
    lp.row(1, c.lo, c.hi, c.coef);
    ASSERT_EQ(setup(lp), 0);
    const auto before = boundkit::points(lp, 1);
    xncfrd = 0;
    xrdcof();
    lpkit::DenseLp now = engine_model(lp);
    EXPECT_EQ((std::vector<double>{now.at(1, 1), now.at(1, 2), now.rl[1], now.ru[1]}), c.want);
    EXPECT_EQ(xncfrd > 0, c.want[0] != c.coef[0]);
    EXPECT_EQ(boundkit::points(now, 1), before);
    // The activity bounds follow the new row.
    const double am = xam[1], ap = xap[1];
    xcamap();
    EXPECT_DOUBLE_EQ(xam[1], am);
    EXPECT_DOUBLE_EQ(xap[1], ap);
  }
}

TEST(Xrdcof, ChangedRowsResortedAndColumnsRebuilt) {
  // Row 1: 3x1 + 2y <= 4 (y continuous on [0, 1]) becomes x1 + 2y <= 2 and
  // must be re-sorted; row 2: x1 + 3x2 + x3 <= 1 has a first entry of 3 but
  // no value of any column makes it redundant: unchanged.
  lpkit::DenseLp lp(2, 3);
  column(lp, 1, 0, 1, true);
  column(lp, 2, 0, 1, false);
  column(lp, 3, 0, 1, true);
  lp.row(1, -kInf, 4, {3, 2, 0});
  lp.row(2, -kInf, 1, {1, 3, 1});
  lp.type[2] = 0;
  ASSERT_EQ(setup(lp), 0);
  xncfrd = 0;
  xrdcof();
  EXPECT_EQ(xncfrd, 1);
  const lpkit::DenseLp now = engine_model(lp);
  EXPECT_EQ((std::vector<double>{now.at(1, 1), now.at(1, 2), now.ru[1]}), (std::vector<double>{1, 2, 2}));
  EXPECT_EQ((std::vector<double>{now.at(2, 1), now.at(2, 2), now.at(2, 3), now.ru[2]}),
            (std::vector<double>{1, 3, 1, 1}));
  for (int i = 1; i <= 2; ++i)
    for (int k = xirp[i]; k + 1 < xirp[i] + xrentr[i]; ++k) EXPECT_GE(std::abs(xar[k]), std::abs(xar[k + 1]));
  for (int j = 1; j <= xn; ++j)
    for (int k = xjcp[j]; k < xjcp[j] + xnenta[j]; ++k) EXPECT_DOUBLE_EQ(xa[k], now.at(xia[k], j));
  for (int i = 1; i <= xm; ++i) EXPECT_EQ(xwork[i], 0);
}

// ---- xfixal ----

TEST(Xfixal, CoefficientBeyondSlackFixesOnlyThatColumn) {
  lpkit::DenseLp lp = binaries(1, 3);
  lp.row(1, -kInf, 2, {1, 2, 3});
  ASSERT_EQ(setup(lp), 0);
  xfixal();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xjstat[1], 0);
  EXPECT_EQ(xjstat[2], 0);
  EXPECT_EQ(xjstat[3], 1);
  EXPECT_EQ(xnchg, 0);  // a normal end counts nothing
}

TEST(Xfixal, EqualityWalkTriesTheUpperTestFirst) {
  // 3x1 - 3x2 + x3 = -2: minimum -3 gives slack 1, maximum 4 room 6. The
  // upper test fixes x1 at 0 (a > 0) and x2 at 1 (a < 0); x3 (|a| 1, not
  // above 1.001) stays free.
  lpkit::DenseLp lp = binaries(1, 3);
  lp.row(1, -2, -2, {3, -3, 1});
  ASSERT_EQ(setup(lp), 0);
  xfixal();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(at(1), (std::vector<double>{0, 0}));
  EXPECT_EQ(at(2), (std::vector<double>{1, 1}));
}

TEST(Xfixal, PureBinaryObjectiveAgainstCutOff) {
  // min 5x1 + x2 - 4x3 with a row that never binds: xobjmn = -4; against
  // the cut-off -0.5 x1 at one (1) is cut off and goes to 0, x3 at zero (0)
  // too and goes to 1, x2 at one (-3) is not.
  lpkit::DenseLp lp = binaries(1, 3);
  lp.c = {0, 5, 1, -4};
  lp.row(1, -kInf, 3, {1, 1, 1});
  ASSERT_EQ(setup(lp, 1), 0);
  xzubnd = -0.5;
  xfixal();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xjstat[1], 1);
  EXPECT_EQ(xjstat[2], 0);
  EXPECT_EQ(xjstat[3], 2);
}

// ---- xprolp ----

// Hand-set LP state: reduced cost d and nonbasic side (at_upper) of column
// j, the LP value 0 and the cut-off `gap`.
void lp_state(const std::vector<std::pair<double, bool>>& cols, double gap) {
  for (int j = 1; j <= static_cast<int>(cols.size()); ++j) {
    xdjsc[j] = cols[j - 1].first;
    xkey[j] = cols[j - 1].second ? (xkey[j] | 0x800000) : (xkey[j] & ~0x800000);
  }
  xlpobj = 0.0;
  xzubnd = gap;
}

TEST(Xprolp, FixesBySideEstimates) {
  struct Case {
    const char* what;
    double gap;
    std::vector<std::pair<double, bool>> cols;  // x1, x2 (0-1), y on [0, 0.5]
    int jstat1;                                 // x1 after the sweep
  };
  // Rows: x1 + x2 >= 1 (x1 at zero forces x2 to one), y - 0.5x1 >= 0 (x1
  // at one forces y to 0.5).
  const std::vector<Case> cases = {
      {"one side: d1 + 4 * 0.5 exceeds the gap: x1 fixed at zero", 2.5, {{1, false}, {0, false}, {4, false}}, 1},
      {"one side: estimate equal to the gap fixes nothing", 3, {{1, false}, {0, false}, {4, false}}, 0},
      {"y weighted by its width 0.5, not 1", 2.5, {{0, false}, {0, false}, {4, false}}, 0},
      {"zero side: x2 moved off its lower bound, x1 sat at zero: no fix", 3.5, {{3, false}, {3, false}, {0, false}}, 0},
      {"zero side: x1 sat at one and moved: fixed at one", 3.5, {{3, true}, {1, false}, {0, false}}, 2},
      {"columns nonbasic where the probe put them count nothing", 0.5, {{0, false}, {9, true}, {9, true}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lpkit::DenseLp lp(2, 3);
    column(lp, 1, 0, 1, true);
    column(lp, 2, 0, 1, true);
    column(lp, 3, 0, 0.5, false);
    lp.row(1, 1, kInf, {1, 1, 0});
    lp.row(2, 0, kInf, {-0.5, 0, 1});
    ASSERT_EQ(setup(lp), 0);
    lp_state(c.cols, c.gap);
    xnprob = 0;
    xprolp();
    EXPECT_EQ(xrtcod, 0);
    EXPECT_EQ(xjstat[1], c.jstat1);
    EXPECT_EQ(xprmod, 0);
    EXPECT_EQ(xnprob, 1);
  }
}

TEST(Xprolp, ProposesTheColumnFixingMostOthers) {
  // x1 + x2 <= 1, x1 + x3 <= 1, x2 + x4 <= 1: x1 at one fixes two others,
  // x2 at one fixes two as well (not more: x1 stays the proposal); with
  // xnbinv 4 the bar is 1. No cut-off pressure: nothing fixed.
  lpkit::DenseLp lp = binaries(3, 4);
  lp.row(1, -kInf, 1, {1, 1, 0, 0});
  lp.row(2, -kInf, 1, {1, 0, 1, 0});
  lp.row(3, -kInf, 1, {0, 1, 0, 1});
  ASSERT_EQ(setup(lp), 0);
  lp_state({{0, false}, {0, false}, {0, false}, {0, false}}, 10);
  xnbinv = 4;
  xbbphs = 3;
  xprolp();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xjbrvar, 1);
  EXPECT_EQ(xnjstk, 0);
  // One other fixed at most: no proposal.
  lpkit::DenseLp one = binaries(1, 2);
  one.row(1, -kInf, 1, {1, 1});
  ASSERT_EQ(setup(one), 0);
  lp_state({{0, false}, {0, false}}, 10);
  xnbinv = 2;
  xprolp();
  EXPECT_EQ(xjbrvar, 0);
}

TEST(Xprolp, DropsAProposalFixedLaterInThePass) {
  // x1 + x2 <= 1, x1 + x3 <= 1: x1 at one fixes two (the proposal); x3 at
  // zero forces x4 = 1 through x3 + x4 >= 1 and x4 costs more than the gap,
  // so x3 is fixed at one, which fixes x1 at zero: the proposal goes.
  lpkit::DenseLp lp = binaries(3, 4);
  lp.row(1, -kInf, 1, {1, 1, 0, 0});
  lp.row(2, -kInf, 1, {1, 0, 1, 0});
  lp.row(3, 1, kInf, {0, 0, 1, 1});
  ASSERT_EQ(setup(lp), 0);
  lp_state({{0, false}, {0, false}, {0, false}, {5, false}}, 1);
  xnbinv = 4;
  xbbphs = 3;
  xnchg = 0;
  xprolp();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xjstat[3], 2);
  EXPECT_EQ(xjstat[1], 1);
  EXPECT_EQ(xjbrvar, 0);
  EXPECT_GE(xnchg, 1);
}

// ---- soundness by enumeration ----

lpkit::DenseLp random_binary_mip(std::mt19937& gen, int m, int n) {
  lpkit::DenseLp lp = boundkit::random_mip(gen, m, n, false);
  for (int j = 1; j <= n; ++j) {
    if (gen() % 2 == 0) column(lp, j, 0, 1, true);
    lp.type[j] = 1;
  }
  return lp;
}

TEST(RowReductions, IntegerPointsKeptByEnumeration) {
  std::mt19937 gen(20261228);
  int changed = 0, models = 0;
  for (int model = 0; model < 120; ++model) {
    SCOPED_TRACE(model);
    const lpkit::DenseLp lp = random_binary_mip(gen, 3, 5);
    if (setup(lp) != 0) continue;
    xncfrd = 0;
    ++models;
    const auto before = boundkit::points(lp, 4);
    const int which = model % 3;
    if (which == 0) xtesro(); else if (which == 1) xfixal(); else xrdcof();
    if (xrtcod == 7) {
      EXPECT_TRUE(before.empty()) << "an infeasible verdict with integer points left";
      continue;
    }
    ASSERT_EQ(xrtcod, 0);
    if (xnjstk > 0 || xninac > 0 || xncfrd > 0) ++changed;
    EXPECT_EQ(boundkit::points(engine_model(lp), 4), before);
  }
  EXPECT_GT(models, 40);
  EXPECT_GT(changed, 5);
}

TEST(Xfixcj, SomeOptimalPointSurvivesAndMovedPointsStayFeasible) {
  std::mt19937 gen(20261229);
  int fixed = 0;
  for (int model = 0; model < 120; ++model) {
    SCOPED_TRACE(model);
    lpkit::DenseLp lp = random_binary_mip(gen, 3, 5);
    for (int j = 1; j <= lp.n; ++j) lp.c[j] = static_cast<int>(gen() % 7) - 3;
    if (setup(lp) != 0) continue;
    const auto pts = boundkit::points(lp, 4);
    if (pts.empty()) continue;
    double best = 1e30;
    for (const auto& p : pts) best = std::min(best, boundkit::objective(lp, p));
    xnfix = 0;
    xfixcj();
    ASSERT_EQ(xrtcod, 0);
    fixed += xnfix;
    const auto after = boundkit::points(lp, 4);
    double best_after = 1e30;
    for (const auto& p : after) best_after = std::min(best_after, boundkit::objective(lp, p));
    EXPECT_DOUBLE_EQ(best_after, best);
    // Every optimal point moved onto the fixings stays a point, no worse.
    for (auto p : pts) {
      if (boundkit::objective(lp, p) != best) continue;
      for (int j = 1; j <= xn; ++j)
        if (xlb[j] == xub[j]) p[j] = static_cast<int>(xlb[j]);
      EXPECT_NE(std::find(after.begin(), after.end(), p), after.end());
    }
  }
  EXPECT_GT(fixed, 5);
}

// The smallest objective of the points `pts` of `lp`.
double best_of(const lpkit::DenseLp& lp, const std::vector<std::vector<int>>& pts) {
  double best = 1e30;
  for (const auto& p : pts) best = std::min(best, boundkit::objective(lp, p));
  return best;
}

// Every point of `pts` with an objective below the cut-off xzubnd lies
// within the engine's column bounds.
void expect_kept_below_cut_off(const lpkit::DenseLp& lp, const std::vector<std::vector<int>>& pts) {
  for (const auto& p : pts) {
    if (boundkit::objective(lp, p) >= xzubnd) continue;
    for (int j = 1; j <= xn; ++j) EXPECT_TRUE(p[j] >= xlb[j] && p[j] <= xub[j]) << "column " << j;
  }
}

TEST(Xfixal, NoPointBelowTheCutOffLosesItsValue) {
  // Pure 0-1 models (the objective test runs first) with the cut-off just
  // above the best point or a little higher: every point with an objective
  // below it must survive, and an infeasible verdict needs there to be none.
  std::mt19937 gen(20261231);
  int fixed = 0, runs = 0;
  for (int model = 0; model < 200; ++model) {
    SCOPED_TRACE(model);
    lpkit::DenseLp lp = boundkit::random_mip(gen, 3, 5, false);
    for (int j = 1; j <= lp.n; ++j) {
      column(lp, j, 0, 1, true);
      lp.c[j] = static_cast<int>(gen() % 9) - 4;
    }
    if (setup(lp, 1) != 0) continue;
    const auto pts = boundkit::points(lp, 1);
    if (pts.empty()) continue;
    xzubnd = best_of(lp, pts) + 0.5 + static_cast<double>(model % 3);
    ++runs;
    xfixal();
    int below = 0;
    for (const auto& p : pts) below += boundkit::objective(lp, p) < xzubnd;
    if (xrtcod == 7) {
      EXPECT_EQ(below, 0) << "an infeasible verdict with points below the cut-off";
      continue;
    }
    ASSERT_EQ(xrtcod, 0);
    fixed += xnjstk;
    expect_kept_below_cut_off(lp, pts);
  }
  EXPECT_GT(runs, 50);
  EXPECT_GT(fixed, 10);
}

TEST(Xprolp, NoPointBelowTheCutOffLosesItsValue) {
  // After a real LP solve: the cut-off just above the best integer point;
  // every point with an objective below it must survive the sweep.
  std::mt19937 gen(20261230);
  int fixed = 0, runs = 0;
  for (int model = 0; model < 80; ++model) {
    SCOPED_TRACE(model);
    lpkit::DenseLp lp = random_binary_mip(gen, 3, 5);
    for (int j = 1; j <= lp.n; ++j) lp.c[j] = static_cast<int>(gen() % 9) - 4;
    if (setup(lp, 2, true) != 0) continue;
    const auto pts = boundkit::points(lp, 4);
    if (pts.empty()) continue;
    xzubnd = best_of(lp, pts) + 0.5;
    xnbinv = xn;
    ++runs;
    xprolp();
    ASSERT_EQ(xrtcod, 0);
    fixed += xnjstk;
    expect_kept_below_cut_off(lp, pts);
  }
  EXPECT_GT(runs, 20);
  EXPECT_GT(fixed, 3);
}

}  // namespace
