// The column reductions, the dual checks and the bound check on hand-made
// LPs through the presolve: the lines each step writes, line by line, the
// records it leaves, and the reduced optimum plus xobjcn against the
// original's; the three bound-check modes on one fixture; the per-column
// tightening limit of the bound check.
#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <string>
#include <vector>

#include "tests/engine/presolve/kaldr/kaldr_kit.h"

namespace {

using kaldrkit::Args;
using kaldrkit::make_lp;
using kaldrkit::with_integers;
using lpkit::kInf;
using Lines = std::vector<std::string>;

class ColumnPasses : public ::testing::Test {
 protected:
  void SetUp() override { kaldrkit::start(); }
  void TearDown() override { lpkit::start(); }
};

std::vector<int> history(const Args& a) {
  return std::vector<int>(a.prehis.begin() + 1, a.prehis.begin() + 1 + a.nhist);
}

Lines stopped(const char* kind, const char* where, long at, const char* pass) {
  char line[64];
  std::snprintf(line, sizeof line, "Presolve stopped in %s %8ld", where, at);
  return {std::string(kind) + " infeasibility detected in presolve", line, std::string("Presolve process: ") + pass};
}

TEST_F(ColumnPasses, EachReductionOnItsOwnFixture) {
  struct Case {
    const char* name;
    lpkit::DenseLp lp;
    int mask, bndmode;
    Lines lines;  // of the first presolve step
    int result;
    std::function<void(const Args&)> records;
    std::function<void(orbe::PresolveContext&)> settings;
  };
  const int n2 = 2, n3 = 3;
  // Column singletons: a free x with cost 2 and entry 4 in 1 <= 4x + 2y <= 7.
  const lpkit::DenseLp free_singleton = make_lp({2, 1}, {{1, 7, {4, 2}}}, {-kInf, 0}, {kInf, 10});
  lpkit::DenseLp no_lower = free_singleton;
  no_lower.rl[1] = -kInf;
  // Doubleton equality x + 2y = 4 (x in [0, 2], y in [0, 10]), y also in y <= 9.
  const lpkit::DenseLp doubleton = make_lp({1, 1}, {{4, 4, {1, 2}}, {-kInf, 9, {0, 1}}}, {0, 0}, {2, 10});
  // Cheap dual: x (cost -1, at most 4) helps both >= rows.
  const lpkit::DenseLp pushed = make_lp({-1, 1}, {{1, kInf, {1, 1}}, {-3, kInf, {2, -1}}}, {0, 0}, {4, 10});
  lpkit::DenseLp two_sided = pushed;
  two_sided.ru[1] = 8;
  lpkit::DenseLp free_push = pushed;
  free_push.c[1] = 0;
  free_push.ub[1] = kInf;
  lpkit::DenseLp unbounded_push = free_push;
  unbounded_push.c[1] = -1;
  // Dual check: x <= 5 (no lower bound) in two >= rows; s, y singletons.
  const lpkit::DenseLp zero_reduced_cost =
      make_lp({0, 1, 1}, {{1, kInf, {1, 1, 0}}, {2, kInf, {1, 0, 1}}}, {-kInf, 0, 0}, {5, kInf, kInf});
  lpkit::DenseLp both_bounds = zero_reduced_cost;
  both_bounds.lb[1] = -3;
  lpkit::DenseLp strictly_negative = both_bounds;
  strictly_negative.c[1] = -1;
  // x (cost -1) with entry -1 in -x + s >= 1: s's cost bounds row 1's dual
  // by 1, which makes x's largest reduced cost 0.
  const lpkit::DenseLp singleton_dual =
      make_lp({-1, 1, 1}, {{1, kInf, {-1, 1, 0}}, {2, kInf, {1, 0, 1}}}, {-kInf, 0, 0}, {5, kInf, kInf});
  const lpkit::DenseLp crossed_duals = make_lp({-1, 1}, {{1, kInf, {1, 1}}}, {0, 0}, {kInf, 10});
  // Singletons s (cost 2) and u (cost 1) of s + u >= 1, both >= 0: s's own
  // cost bounds the dual by 2 and u's by 1, so s's reduced cost is at least
  // 1 from u's bound alone.
  const lpkit::DenseLp dominated_singleton = make_lp({2, 1}, {{1, kInf, {1, 1}}}, {0, 0}, {kInf, kInf});
  // Bound check.
  const lpkit::DenseLp near_four = with_integers(make_lp({1, 1}, {{-kInf, 3.99999999, {1, 1}}}, {0, 0}, {10, 5}), {1});
  const lpkit::DenseLp three_and_a_half = with_integers(make_lp({1, 1}, {{-kInf, 3.5, {1, 1}}}, {0, 0}, {10, 5}), {1});
  const lpkit::DenseLp conflict = make_lp({1, 1}, {{25, kInf, {1, 1}}}, {0, 0}, {10, 10});
  const lpkit::DenseLp tiny_row = make_lp({1}, {{1, kInf, {1e-16}}}, {0}, {10});
  // Duplicate columns: x1 = 0.5 x2 in rows 1 and 2; x3 keeps the rows apart.
  const lpkit::DenseLp merge = make_lp({1, 2, 0}, {{-kInf, 10, {1, 2, 1}}, {1, kInf, {2, 4, 0}}}, {0, 1, 0}, {4, 3, 1});
  lpkit::DenseLp other_cost = merge;
  other_cost.c[1] = 2;
  const lpkit::DenseLp opposite = with_integers(
      make_lp({1, -1, 0}, {{-kInf, 10, {1, -1, 1}}, {1, kInf, {2, -2, 0}}}, {0, 0, 0}, {3, 4, 1}), {1, 2});
  const lpkit::DenseLp double_integer = with_integers(
      make_lp({1, 0.5, 0}, {{-kInf, 10, {1, 0.5, 1}}, {1, kInf, {2, 1, 0}}}, {0, 0, 0}, {3, 4, 1}), {1, 2});
  const lpkit::DenseLp into_continuous =
      with_integers(make_lp({1, 1, 0}, {{-kInf, 10, {1, 1, 1}}, {1, kInf, {2, 2, 0}}}, {0, 0, 0}, {5, kInf, 1}), {1});
  lpkit::DenseLp bounded_continuous = into_continuous;
  bounded_continuous.ub[2] = 10;
  // The closing column singleton pass: x (free, cost 1) is left a singleton
  // of 2x + 2y <= 12 once x + y <= 10 goes as its duplicate.
  const lpkit::DenseLp closing_singleton = make_lp(
      {1, 0, 0}, {{-kInf, 10, {1, 1, 0}}, {-kInf, 12, {2, 2, 0}}, {1, kInf, {0, 1, 1}}}, {-kInf, 0, 0}, {kInf, 10, 10});

  const std::vector<Case> cases = {
      {"COLSNG: a free singleton leaves with its row at the row's lower bound",
       free_singleton,
       2,
       0,
       {"COLSNG:    1 columns,    1 rows removed"},
       0,
       [&](const Args& a) {
         EXPECT_EQ(a.stat[1], -4);
         EXPECT_EQ(a.stat[n2 + 1], -4);
         EXPECT_EQ(a.lb[n2 + 1], 1.0);
         EXPECT_EQ(a.ub[n2 + 1], 1.0);
         EXPECT_EQ(a.mrhs[1], 1.0);
         EXPECT_EQ(a.objcn, 0.5);
         EXPECT_EQ(a.cost[2], 1.0 - 0.5 * 2);
         EXPECT_EQ(a.pretyp[1], 0);
         EXPECT_EQ(history(a), (std::vector<int>{1, n2 + 1}));
       },
       {}},
      {"COLSNG: without the row bound its dual asks for",
       no_lower,
       2,
       0,
       stopped("Dual", "column", 1, "Column singleton check"),
       3,
       [&](const Args& a) { EXPECT_EQ(a.stat[1], 3); },
       {}},
      {"COLSNG: an integer singleton stays", with_integers(free_singleton, {1}), 2, 0, {}, 0, {}, {}},
      {"COLSNG: bounds not implied, in an inequality row",
       make_lp({2, 1}, {{1, 7, {4, 2}}}, {0, 0}, {1, 10}),
       2,
       0,
       {},
       0,
       {},
       {}},
      {"COLSNG: bounds not implied, in a three-entry equality",
       make_lp({1, 1, 1}, {{2, 2, {1, 1, 1}}}, {0, 0, 0}, {1, 10, 10}),
       2,
       0,
       {},
       0,
       {},
       {}},
      {"COLSNG: through a two-entry equality",
       doubleton,
       2,
       0,
       {"COLSNG:    1 columns,    1 rows removed"},
       0,
       [&](const Args& a) {
         EXPECT_EQ(a.stat[1], -4);
         EXPECT_EQ(a.pretyp[1], 3 + 4 * 2);  // both bounds of column 2 tightened
         EXPECT_EQ(a.lb[2], 1.0);
         EXPECT_EQ(a.ub[2], 2.0);
         EXPECT_EQ(a.mrhs[1], 4.0);
         EXPECT_EQ(a.objcn, 4.0);
         EXPECT_EQ(a.cost[2], -1.0);
       },
       {}},
      {"COLSNG: a transfer that crosses the other column's bounds",
       make_lp({1, 1}, {{10, 10, {1, 1}}, {-kInf, 9, {0, 1}}}, {0, 0}, {2, 3}),
       2,
       0,
       stopped("Primal", "row", 1, "Column singleton check"),
       4,
       {},
       {}},
      {"CHEPDU: fixed at its upper bound",
       pushed,
       8,
       0,
       {"CHEPDU:    1 columns,    0 rows removed"},
       0,
       [&](const Args& a) {
         EXPECT_EQ(a.stat[1], -6);
         EXPECT_EQ(a.lb[1], 4.0);  // the value
         EXPECT_EQ(a.ub[1], 0.0);  // the opposite bound
         EXPECT_EQ(a.objcn, -4.0);
       },
       {}},
      {"CHEPDU: not beside a two-sided row", two_sided, 8, 0, {}, 0, {}, {}},
      {"CHEPDU: no cost and no upper bound: its rows go",
       free_push,
       8,
       0,
       {"CHEPDU:    2 columns,    2 rows removed"},
       2,
       [&](const Args& a) {
         EXPECT_EQ(a.stat[1], -6);
         EXPECT_EQ(a.lb[1], 0.0);
         EXPECT_GT(a.ub[1], 0.9 * kInf);
         EXPECT_EQ(a.stat[n2 + 1], -6);
         EXPECT_EQ(a.stat[n2 + 2], -6);
         EXPECT_EQ(a.stat[2], -6);  // then y, left without rows, at its lower bound
         EXPECT_EQ(history(a), (std::vector<int>{1, n2 + 1, n2 + 2, 2}));
       },
       {}},
      {"CHEPDU: a cost and no upper bound",
       unbounded_push,
       8,
       0,
       stopped("Dual", "column", 1, "Cheap dual check"),
       3,
       {},
       {}},
      {"DUCHEK: a reduced cost of exactly 0 fixes at the finite bound",
       zero_reduced_cost,
       16,
       0,
       {"DUCHEK:    1 columns,    0 rows removed"},
       0,
       [&](const Args& a) {
         EXPECT_EQ(a.stat[1], -7);
         EXPECT_EQ(a.lb[1], 5.0);
         EXPECT_LT(a.ub[1], -0.9 * kInf);  // the old lower bound
       },
       {}},
      {"DUCHEK: the strict fixing needs a reduced cost beyond t", both_bounds, 16, 0, {}, 0, {}, {}},
      {"DUCHEK: ... and fixes one beyond it",
       strictly_negative,
       16,
       0,
       {"DUCHEK:    1 columns,    0 rows removed"},
       0,
       [&](const Args& a) { EXPECT_EQ(a.lb[1], 5.0); },
       {}},
      {"DUCHEK: a dual bound from a continuous singleton",
       singleton_dual,
       16,
       0,
       {"DUCHEK:    1 columns,    0 rows removed"},
       0,
       [&](const Args& a) { EXPECT_EQ(a.stat[1], -7); },
       {}},
      {"DUCHEK: none from an integer singleton", with_integers(singleton_dual, {2}), 16, 0, {}, 0, {}, {}},
      {"DUCHEK: none at DUALBND or beyond",
       singleton_dual,
       16,
       0,
       {},
       0,
       {},
       [](orbe::PresolveContext& c) { c.DUALBND = 1.0; }},
      {"DUCHEK: a singleton fixed from another's bound",
       dominated_singleton,
       16,
       0,
       {"DUCHEK:    1 columns,    0 rows removed"},
       0,
       [&](const Args& a) {
         EXPECT_EQ(a.stat[1], -7);
         EXPECT_EQ(a.lb[1], 0.0);
         EXPECT_EQ(a.stat[2], 0);
       },
       {}},
      {"DUCHEK: crossed dual bounds", crossed_duals, 16, 0, stopped("Dual", "row", 1, "Dual check"), 3, {}, {}},
      {"DUCHEK: a costed column fixed at an infinite bound",
       crossed_duals,
       16,
       0,
       stopped("Dual", "column", 1, "Dual check"),
       3,
       {},
       [](orbe::PresolveContext& c) { c.DUALBND = 0.5; }},
      {"BNDCHK: an integer implied bound 3.99999999 becomes 4",
       near_four,
       32,
       1,
       {"BNDCHK:    0 columns,    2 bnds tightened"},
       0,
       [&](const Args& a) {
         EXPECT_EQ(a.ub[1], 4.0);
         EXPECT_EQ(a.ub[2], 3.99999999);
       },
       {}},
      {"BNDCHK: ... and 3.5 becomes 3",
       three_and_a_half,
       32,
       1,
       {"BNDCHK:    0 columns,    2 bnds tightened"},
       0,
       [&](const Args& a) {
         EXPECT_EQ(a.ub[1], 3.0);
         EXPECT_EQ(a.ub[2], 3.5);
       },
       {}},
      {"BNDCHK: bounds in conflict after a recomputation",
       conflict,
       32,
       0,
       [] {
         Lines l{"BNDCHK:    0 columns,    0 bnds tightened"};
         for (const std::string& s : stopped("Primal", "column", 2, "Bound check")) l.push_back(s);
         return l;
       }(),
       4,
       {},
       {}},
      {"BNDCHK: a row its bounds cannot meet",
       tiny_row,
       32,
       0,
       [] {
         Lines l{"BNDCHK:    0 columns,    0 bnds tightened"};
         for (const std::string& s : stopped("Primal", "row", 1, "Bound check")) l.push_back(s);
         return l;
       }(),
       4,
       {},
       {}},
      {"COLDBL: x1 = 0.5 x2 merges",
       merge,
       64,
       0,
       {"COLDBL:    1 columns removed"},
       0,
       [&](const Args& a) {
         EXPECT_EQ(a.stat[1], -19 - 2);
         EXPECT_EQ(a.cost[1], 0.5);
         EXPECT_EQ(a.lb[1], 0.0);
         EXPECT_EQ(a.ub[1], 2.0);
         EXPECT_EQ(a.pretyp[1], 0);
         EXPECT_EQ(a.lb[2], 1.0);
         EXPECT_EQ(a.ub[2], 5.0);
         EXPECT_EQ(history(a), (std::vector<int>{1}));
       },
       {}},
      {"COLDBL: not with costs out of ratio", other_cost, 64, 0, {}, 0, {}, {}},
      {"COLDBL: integer columns at ratio -1 merge",
       opposite,
       64,
       0,
       {"COLDBL:    1 columns removed"},
       0,
       [&](const Args& a) {
         EXPECT_EQ(a.stat[1], -19 - 2);
         EXPECT_EQ(a.cost[1], -1.0);
         EXPECT_EQ(a.lb[1], -3.0);
         EXPECT_EQ(a.ub[1], 0.0);
         EXPECT_EQ(a.lb[2], -3.0);
         EXPECT_EQ(a.ub[2], 4.0);
       },
       {}},
      {"COLDBL: integer columns at ratio 2 do not", double_integer, 64, 0, {}, 0, {}, {}},
      {"COLDBL: an integer column into a continuous one that absorbs its range",
       into_continuous,
       64,
       0,
       {"COLDBL:    1 columns removed"},
       0,
       [&](const Args& a) {
         EXPECT_EQ(a.stat[1], -19 - 2);
         EXPECT_EQ(a.pretyp[1], 0);
         EXPECT_EQ(a.lb[2], 0.0);
         EXPECT_GT(a.ub[2], 0.9 * kInf);
       },
       {}},
      {"COLDBL: neither way when it cannot absorb it", bounded_continuous, 64, 0, {}, 0, {}, {}},
      {"the closing COLSNG after ROWDUP",
       closing_singleton,
       64 | 2,
       0,
       [] {
         Lines l{"ROWDUP:    0 columns,    1 rows removed"};
         for (const std::string& s : stopped("Dual", "column", 1, "Column singleton check")) l.push_back(s);
         return l;
       }(),
       3,
       [&](const Args& a) { EXPECT_EQ(a.stat[n3 + 1], -19 - (n3 + 2)); },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kaldrkit::start();
    Args a = kaldrkit::lay_out(c.lp, {.mask = c.mask, .bndmode = c.bndmode});
    orbe::PresolveServices s = kaldrkit::loop_services([](orbe::PresolveContext& ctx, orbe::PresolveArrays& p) {
      if (*p.result == 0) {
        EXPECT_TRUE(kaldrkit::step_consistent(ctx, p));
      }
    });
    s.configure = c.settings;
    a.run(s);
    EXPECT_EQ(a.result, c.result);
    EXPECT_EQ(kaldrkit::step_lines(), c.lines);
    if (c.records) c.records(a);
    if (a.result >= 0 && a.result != 3 && a.result != 4) {
      EXPECT_TRUE(kaldrkit::history_matches(c.lp, a));
      EXPECT_TRUE(kaldrkit::same_optimum(c.lp, a));
    }
  }
}

TEST_F(ColumnPasses, TheDualCheckKeepsTheRaysOfAnUnboundedLp) {
  // min f + s with f + g + s = 1, f + 2 g = 0, f and g free, s >= 0: from
  // f = 2, g = -1, s = 0 the ray f -= 2 t, g += t, s += t lowers the cost
  // by t. s's cost bounds y1 by 1; f and g ask y1 + y2 = 1 and y1 + 2 y2 = 0,
  // which drive that bound down without end (there is no dual solution)
  // and show s a reduced cost of strict sign. Fixed at 0 on that ground, s
  // would take the only ray with it and leave the optimum 2.
  const lpkit::DenseLp cycle =
      make_lp({1, 0, 1}, {{1, 1, {1, 1, 1}}, {0, 0, {1, 2, 0}}}, {-kInf, -kInf, 0}, {kInf, kInf, kInf});
  // The LP of the fixture lp_unbounded_ray, X6 in the place of s; its ray
  // runs along X1, X4 and X6, while the bounded X2, X3, X5 and X7 may go.
  const lpkit::DenseLp ray = make_lp({0, 2, 0, 2, -1, 2, 0},
                                     {{-3.25, -3.25, {1, -1.5, -3, 0.5, 2, 0, 6.5}},
                                      {1.5, 1.5, {4, 4, 2, 3, 0, 6.5, 2.5}},
                                      {-kInf, -4, {-3, 0, 0, 0, 6.5, 0, 0}}},
                                     {-kInf, 0, 0, -kInf, -2, 0, 0}, {kInf, 2, 1, kInf, 0, kInf, 1});
  const struct {
    const char* name;
    const lpkit::DenseLp* lp;
    std::vector<int> along;  // the columns of the ray
  } cases[] = {{"cycle", &cycle, {1, 2, 3}}, {"fixture", &ray, {1, 4, 6}}};
  for (const auto& [name, lp, along] : cases) {
    SCOPED_TRACE(name);
    ASSERT_EQ(kaldrkit::reference(*lp).status, kaldrkit::Optimum::kUnbounded);
    kaldrkit::start();
    Args a = kaldrkit::lay_out(*lp, {.mask = 16});
    a.run(kaldrkit::loop_services([](orbe::PresolveContext& ctx, orbe::PresolveArrays& p) {
      if (*p.result == 0) {
        EXPECT_TRUE(kaldrkit::step_consistent(ctx, p));
      }
    }));
    ASSERT_EQ(a.result, 0);
    for (const int j : along) EXPECT_EQ(a.stat[j], 0) << "column " << j;
    EXPECT_EQ(kaldrkit::reference(kaldrkit::read_reduced(a).lp).status, kaldrkit::Optimum::kUnbounded);
  }
}

TEST_F(ColumnPasses, DuplicateColumnsMergeInUnscaledTerms) {
  // x1 = 0.5 x2 as in the table, with column factors 2 and 4 in force: the
  // record is written unscaled, x1 keeps factor 1 and unscaled entries, and
  // x2's widened bounds are scaled again.
  const lpkit::DenseLp lp = make_lp({1, 2, 0}, {{-kInf, 10, {1, 2, 1}}, {1, kInf, {2, 4, 0}}}, {0, 1, 0}, {4, 3, 1});
  Args a = kaldrkit::lay_out(lp, {.mask = 64});
  orbe::PresolveServices s;
  s.loop = [](orbe::PresolveContext& ctx, orbe::PresolveArrays& p, std::int32_t&) {
    const double factor[] = {0, 2, 4, 1};
    for (int j = 1; j <= 3; ++j) {
      for (int e = p.colstart[j]; e < p.colstart[j + 1]; ++e) p.colval[e] /= factor[j];
      p.lb[j] *= factor[j];
      p.ub[j] *= factor[j];
      p.cost[j] /= factor[j];
      p.dscal[j] = factor[j];
    }
    orbe::PassStep st(ctx, p);
    orbe::presolve_setup(st);
    orbe::COLDBL(st);
    EXPECT_TRUE(kaldrkit::step_consistent(ctx, p));
  };
  a.run(s);
  ASSERT_EQ(a.result, 0);
  EXPECT_EQ(a.stat[1], -19 - 2);
  EXPECT_EQ(a.cost[1], 0.5);
  EXPECT_EQ(a.lb[1], 0.0);
  EXPECT_EQ(a.ub[1], 2.0);
  EXPECT_EQ(a.dscal[1], 1.0);
  EXPECT_EQ(a.colval[a.colstart[1]] + a.colval[a.colstart[1] + 1], 3.0);  // entries 1 and 2 again
  EXPECT_EQ(a.lb[2], 4.0);
  EXPECT_EQ(a.ub[2], 20.0);
  EXPECT_EQ(a.dscal[2], 4.0);
  EXPECT_TRUE(kaldrkit::same_optimum(lp, a));
}

TEST_F(ColumnPasses, TheBoundCheckKeepsRestoresOrRelaxesByItsMode) {
  // x + y <= 4 tightens both upper bounds (x, y in [0, 10]); z <= w holds
  // z's upper and w's lower bound as they stand (z, w in [0, 3]);
  // p + q >= 12 with p in [0, 2], q in [0, 10] drives both to their upper
  // bounds, where they are fixed; v + u >= 3 raises v's lower bound to 1
  // (v in [0, 2000], u in [0, 2]), which mode 2 restores since v's upper
  // bound lies beyond PRIMALBND.
  const lpkit::DenseLp lp = make_lp({-1, -1, -1, 1, 1, 1, 1, 1},
                                    {{-kInf, 4, {1, 1, 0, 0, 0, 0, 0, 0}},
                                     {-kInf, 0, {0, 0, 1, -1, 0, 0, 0, 0}},
                                     {12, kInf, {0, 0, 0, 0, 1, 1, 0, 0}},
                                     {3, kInf, {0, 0, 0, 0, 0, 0, 1, 1}}},
                                    {0, 0, 0, 0, 0, 0, 0, 0}, {10, 10, 3, 3, 2, 10, 2000, 2});
  struct Mode {
    int mode;
    std::vector<double> lb, ub;  // of x, y, z, w, and v, u
    const char* line;
  };
  const Mode modes[] = {
      {0, {0, 0, 0, 0, 0, 0}, {10, 10, 3, 3, 2000, 2}, "BNDCHK:    2 columns,    0 bnds tightened"},
      {1, {0, 0, 0, 0, 1, 0}, {4, 4, 3, 3, 2000, 2}, "BNDCHK:    2 columns,    3 bnds tightened"},
      {2, {0, 0, 0, -kInf, 0, 0}, {kInf, kInf, kInf, 3, 2000, 2}, "BNDCHK:    2 columns,    4 bnds relaxed"},
  };
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.mode);
    kaldrkit::start();
    Args a = kaldrkit::lay_out(lp, {.mask = 32, .bndmode = m.mode});
    a.run(kaldrkit::loop_services(
        [](orbe::PresolveContext& ctx, orbe::PresolveArrays& p) { EXPECT_TRUE(kaldrkit::step_consistent(ctx, p)); }));
    ASSERT_EQ(a.result, 0);
    EXPECT_EQ(kaldrkit::step_lines(), (Lines{m.line}));
    for (int k = 0; k < 6; ++k) {
      const int j = k < 4 ? k + 1 : k + 3;
      EXPECT_EQ(a.lb[j], m.lb[k]) << "column " << j;
      EXPECT_EQ(a.ub[j], m.ub[k]) << "column " << j;
    }
    // p and q are fixed at their upper bounds, which their lower bounds
    // met; the records keep the saved lower bound of a lower bound the check
    // tightened.
    EXPECT_EQ(a.stat[5], -8);
    EXPECT_EQ(a.lb[5], 2.0);
    EXPECT_EQ(a.ub[5], 0.0);
    EXPECT_EQ(a.stat[6], -8);
    EXPECT_EQ(a.lb[6], 10.0);
    EXPECT_EQ(a.ub[6], 0.0);
    EXPECT_EQ(a.objcn, 12.0);
    EXPECT_TRUE(kaldrkit::same_optimum(lp, a));
    EXPECT_TRUE(kaldrkit::history_matches(lp, a));
  }
}

// The side records of a presolve as (h, kind, p, q, a, v1, v2).
struct Record {
  int h, kind, p, q;
  double a, v1, v2;
  bool operator==(const Record&) const = default;
};
std::vector<Record> records(const Args& a) {
  std::vector<Record> r;
  for (int t = 1; t <= a.nside; ++t)
    r.push_back({a.sideint[4 * t - 3], a.sideint[4 * t - 2], a.sideint[4 * t - 1], a.sideint[4 * t],
                 a.sideval[3 * t - 2], a.sideval[3 * t - 1], a.sideval[3 * t]});
  return r;
}

TEST_F(ColumnPasses, TheBoundCheckRecordsEveryBoundItKeepsAndKeepsNoneWithoutRoom) {
  // x1 + x2 <= 4 with x2 >= 1 bounds x1 by 3 (and x2 by 4); through x1's
  // new bound -x1 + x3 <= 2 bounds x3 by 5. x3's record comes after x1's,
  // so that the backward pass undoes x3's first.
  const lpkit::DenseLp chain =
      make_lp({0, 0, -1}, {{-kInf, 4, {1, 1, 0}}, {-kInf, 2, {-1, 0, 1}}}, {0, 1, 0}, {10, 10, 10});
  Args a = kaldrkit::lay_out(chain, {.mask = 32, .bndmode = 1});
  a.run();
  ASSERT_EQ(a.result, 0);
  EXPECT_EQ(kaldrkit::step_lines(), (Lines{"BNDCHK:    0 columns,    3 bnds tightened"}));
  const std::vector<Record> r = records(a);
  ASSERT_EQ(r.size(), 3u);
  const Record x1{0, orbe::kSideUpper, 1, 1, 1.0, 10.0, 3.0}, x2{0, orbe::kSideUpper, 2, 1, 1.0, 10.0, 4.0},
      x3{0, orbe::kSideUpper, 3, 2, 1.0, 10.0, 5.0};
  EXPECT_EQ(r.back(), x3);
  EXPECT_TRUE((r[0] == x1 && r[1] == x2) || (r[0] == x2 && r[1] == x1));
  EXPECT_TRUE(kaldrkit::same_optimum(chain, a));

  // Column 1's lower bound implied by row 1 meets its upper bound and fixes
  // it (the record's h: nothing removed before); with no room, or no
  // storage, the bound check keeps and fixes nothing, in every mode.
  const lpkit::DenseLp met =
      make_lp({1, 1, -1}, {{4, kInf, {1, 1, 0}}, {-kInf, 6, {1, 2, 1}}}, {0, 0, 0}, {2, 2, 5});
  for (const int mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    Args fixed = kaldrkit::lay_out(met, {.mask = 32, .bndmode = mode});
    fixed.run();
    ASSERT_EQ(fixed.result, 0);
    EXPECT_EQ(fixed.stat[1], -8);
    const std::vector<Record> r1 = records(fixed);
    EXPECT_NE(std::find(r1.begin(), r1.end(), Record{0, orbe::kSideLower, 1, 1, 1.0, 0.0, 2.0}), r1.end());
    for (const int room : {0, -2}) {
      SCOPED_TRACE(room);
      kaldrkit::start();
      Args none = kaldrkit::lay_out(met, {.mask = 32, .bndmode = mode, .side = room});
      none.run();
      ASSERT_EQ(none.result, 0);
      EXPECT_EQ(none.nside, 0);
      for (int j = 1; j <= 3; ++j) {
        EXPECT_EQ(none.stat[j], 0) << "column " << j;
        EXPECT_EQ(none.lb[j], met.lb[j]) << "column " << j;
        EXPECT_EQ(none.ub[j], met.ub[j]) << "column " << j;
      }
      EXPECT_TRUE(kaldrkit::same_optimum(met, none));
    }
  }
}

TEST_F(ColumnPasses, BoundsThatMeetFixTheColumnAtTheBoundItHadBeforeTheCheck) {
  // x2 + 6.5 x3 - 6.5 x5 = -4.5 and 6.5 x2 + x3 + 6.5 x5 >= 19.5, x2 >= 0,
  // x3 in [0, 2], x5 in [0, 1]: eliminating x2 leaves 48.75 x5 - 41.25 x3
  // >= 48.75, met only by x3 = 0, x5 = 1, x2 = 2. The rows push x5's lower
  // bound and x2's towards 1 and 2 and x3's upper bound towards 0 by a
  // factor of about 40 per sweep; after BNDLOOP sweeps x5's lower bound is
  // 1 - 1.5e-8, within the tolerance of its own upper bound 1. Fixed at the
  // midpoint 1 - 7.4e-9 the column would turn 6.5 x2 + x3 >= 13 + 4.8e-8
  // and x2 + 6.5 x3 = 2 - 4.8e-8 into x3 <= -8.7e-9 < 0. Mirrored (x5 read
  // as -x5 in [-1, 0]) the upper bound falls onto the lower bound instead.
  struct Case {
    const char* name;
    lpkit::DenseLp lp;
    double value;  // x5 at the one feasible point
  };
  const Case cases[] = {
      {"a tightened lower bound meets the upper bound",
       make_lp({0, -6, 3}, {{-4.5, -4.5, {1, 6.5, -6.5}}, {19.5, kInf, {6.5, 1, 6.5}}}, {0, 0, 0}, {kInf, 2, 1}),
       1.0},
      {"a tightened upper bound meets the lower bound",
       make_lp({0, -6, -3}, {{-4.5, -4.5, {1, 6.5, 6.5}}, {19.5, kInf, {6.5, 1, -6.5}}}, {0, 0, -1}, {kInf, 2, 0}),
       -1.0},
  };
  for (const Case& c : cases) {
    for (const int mode : {0, 1, 2}) {
      SCOPED_TRACE(std::string(c.name) + ", mode " + std::to_string(mode));
      kaldrkit::start();
      Args a = kaldrkit::lay_out(c.lp, {.mask = 32, .bndmode = mode});
      a.run(kaldrkit::loop_services(
          [](orbe::PresolveContext& ctx, orbe::PresolveArrays& p) { EXPECT_TRUE(kaldrkit::step_consistent(ctx, p)); }));
      ASSERT_EQ(a.result, 0);
      EXPECT_EQ(a.stat[3], -8);
      EXPECT_EQ(a.lb[3], c.value);
      EXPECT_EQ(a.stat[1], 0);  // both of x2's bounds were tightened: it stays
      EXPECT_TRUE(kaldrkit::same_optimum(c.lp, a));
      EXPECT_TRUE(kaldrkit::history_matches(c.lp, a));
    }
  }
}

TEST_F(ColumnPasses, RelaxingKeepsTheRoundedBoundsOfIntegerColumns) {
  // 3 x1 + 2 x4 = 9, both integer, x1 in [-1, 2], x4 in [0, 4]: rounding
  // takes both to [1, 1] and [3, 3], each bound tightened and implied only
  // for integral values and through the other's. Dropping them would leave
  // both free and min x1 unbounded; the LP relaxation's optimum is 1/3.
  const lpkit::DenseLp lp = with_integers(make_lp({1, 0}, {{9, 9, {3, 2}}}, {-1, 0}, {2, 4}), {1, 2});
  Args a = kaldrkit::lay_out(lp, {.mask = 32, .bndmode = 2});
  std::vector<double> bounds;
  a.run(kaldrkit::loop_services([&](orbe::PresolveContext&, orbe::PresolveArrays& p) {
    bounds = {p.lb[1], p.ub[1], p.lb[2], p.ub[2]};
  }));
  EXPECT_EQ(kaldrkit::step_lines(), (Lines{"BNDCHK:    0 columns,    0 bnds relaxed"}));
  EXPECT_EQ(bounds, (std::vector<double>{1, 1, 3, 3}));
  // Both are then fixed where their bounds met, leaving the row empty and
  // met: the value 1 is above the relaxation's 1/3, as rounding may make
  // it, and never below.
  EXPECT_EQ(a.result, 0);
  EXPECT_EQ(a.objcn, 1.0);
  const kaldrkit::Optimum rest = kaldrkit::reference(kaldrkit::read_reduced(a).lp);
  EXPECT_EQ(rest.status, kaldrkit::Optimum::kOptimal);
  EXPECT_EQ(rest.value, 0.0);
  EXPECT_NEAR(kaldrkit::reference(lp).value, 1.0 / 3.0, 1e-12);
}

TEST_F(ColumnPasses, AColumnTightenedBndloopTimesQueuesNoMoreRows) {
  // x <= y and y <= x / 2 halve each other's upper bound each time a row is
  // examined; ten one-entry rows on other columns give the queue room, so
  // the sweep limit lies far beyond. Each column stops queueing its rows
  // after BNDLOOP tightenings.
  lpkit::DenseLp lp(12, 12);
  lp.row(1, -kInf, 0, {1, -1});
  lp.row(2, -kInf, 0, {-1, 2});
  for (int k = 3; k <= 12; ++k) {
    lp.at(k, k) = 1;
    lp.ru[k] = 5;
  }
  for (int j = 1; j <= 12; ++j) lp.ub[j] = j <= 2 ? 10 : 1;
  for (const auto& [limit, bound] : std::vector<std::pair<int, double>>{{5, 0.3125}, {3, 1.25}}) {
    SCOPED_TRACE(limit);
    kaldrkit::start();
    Args a = kaldrkit::lay_out(lp, {.mask = 32, .bndmode = 1});
    orbe::PresolveServices s;
    s.configure = [limit](orbe::PresolveContext& c) { c.BNDLOOP = limit; };
    a.run(s);
    ASSERT_EQ(a.result, 0);
    EXPECT_EQ(a.ub[1], bound);
    EXPECT_EQ(a.ub[2], bound);
  }
}

}  // namespace
