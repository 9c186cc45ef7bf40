// The row reductions of a presolve step on hand-made LPs: singleton rows,
// redundant and forcing rows, duplicate rows and doubleton rows. Each case
// checks the reduced LP and the records against hand values and, where the
// reduction keeps the LP relaxation, the reduced optimum plus xobjcn against
// the original's.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/presolve/kaldr/passes.h"
#include "tests/engine/presolve/kaldr/kaldr_kit.h"

namespace {

using kaldrkit::Args;
using kaldrkit::make_lp;
using lpkit::kInf;

class RowReductions : public ::testing::Test {
 protected:
  void SetUp() override { kaldrkit::start(); }
  void TearDown() override { lpkit::start(); }
};

std::vector<int> history(const Args& a) {
  return std::vector<int>(a.prehis.begin() + 1, a.prehis.begin() + 1 + a.nhist);
}

TEST_F(RowReductions, SingletonRowsBecomeBoundsWithTheirRecords) {
  struct Case {
    const char* name;
    lpkit::DenseLp lp;
    double lb, ub;          // the column's bounds after
    double rec_lb, rec_ub;  // the row's record: the entry for each bound it gave, else 0
  };
  lpkit::DenseLp integer = make_lp({-1}, {{2.5, kInf, {1}}}, {0}, {5});
  integer.type[1] = 1;
  lpkit::DenseLp integer_up = make_lp({1}, {{-kInf, 3.5, {1}}}, {0}, {5});
  integer_up.type[1] = 1;
  lpkit::DenseLp near_integer = make_lp({1}, {{-kInf, 3.99999999, {1}}}, {0}, {5});
  near_integer.type[1] = 1;
  const Case cases[] = {
      {"2 <= 4x <= 8", make_lp({1}, {{2, 8, {4}}}, {0}, {10}), 0.5, 2, 4, 4},
      {"-6 <= -3x", make_lp({-1}, {{-6, kInf, {-3}}}, {0}, {5}), 0, 2, 0, -3},
      {"-x <= 4 (a lower bound from a negative entry)", make_lp({1}, {{-kInf, 4, {-1}}}, {-10}, {10}), -4, 10, -1, 0},
      {"a row looser than the bounds", make_lp({1}, {{-20, 20, {2}}}, {0}, {5}), 0, 5, 0, 0},
      {"2.5 <= x integer", integer, 3, 5, 1, 0},
      {"x <= 3.5 integer", integer_up, 0, 3, 0, 1},
      {"x <= 3.99999999 integer", near_integer, 0, 4, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kaldrkit::start();
    Args a = kaldrkit::lay_out(c.lp, {.mask = 1});
    a.run();
    EXPECT_EQ(a.result, 0);
    EXPECT_EQ(a.stat[2], -13 - 1);
    EXPECT_EQ(a.stat[1], 0);
    EXPECT_EQ(a.lb[1], c.lb);
    EXPECT_EQ(a.ub[1], c.ub);
    EXPECT_EQ(a.lb[2], c.rec_lb);
    EXPECT_EQ(a.ub[2], c.rec_ub);
    EXPECT_EQ(history(a), (std::vector<int>{2}));
    EXPECT_TRUE(kaldrkit::was_logged(kaldrkit::count_line("ROWSNG:", 0, 1).substr(1)));
    if (c.lp.type[1] == 0) {
      EXPECT_TRUE(kaldrkit::same_optimum(c.lp, a));
    }
  }
}

TEST_F(RowReductions, ASingletonRowThatFixesItsColumnCascadesInTheSamePass) {
  // 2x = 6 fixes x at 3; x + y <= 10 is then the singleton y <= 7 and goes
  // in the same pass; y + z >= 1 stays.
  const lpkit::DenseLp lp =
      make_lp({2, -1, 1}, {{6, 6, {2, 0, 0}}, {-kInf, 10, {1, 1, 0}}, {1, kInf, {0, 1, 1}}}, {0, 0, 0}, {10, 10, 10});
  Args a = kaldrkit::lay_out(lp, {.mask = 1});
  a.run();
  ASSERT_EQ(a.result, 0);
  const int n = 3;
  EXPECT_EQ(a.stat[1], -3);
  EXPECT_EQ(a.lb[1], 3.0);
  EXPECT_EQ(a.ub[1], 3.0);
  EXPECT_EQ(a.stat[n + 1], -13 - 1);
  EXPECT_EQ(a.stat[n + 2], -13 - 2);
  EXPECT_EQ(a.stat[n + 3], 0);
  EXPECT_EQ(a.mrhs[2], -3.0);
  EXPECT_EQ(a.ub[2], 7.0);
  EXPECT_EQ(a.ub[n + 2], 1.0);  // the record: y's upper bound came from entry 1
  EXPECT_EQ(a.objcn, 6.0);
  EXPECT_EQ(history(a), (std::vector<int>{n + 1, 1, n + 2}));
  // One count line for the whole cascade.
  int lines = 0;
  for (const std::string& l : orbe_test::captured()) lines += l.rfind(" ROWSNG:", 0) == 0;
  EXPECT_EQ(lines, 1);
  EXPECT_TRUE(kaldrkit::contains_run(orbe_test::captured(), {kaldrkit::count_line("ROWSNG:", 1, 2)}));
  EXPECT_TRUE(kaldrkit::same_optimum(lp, a));
  EXPECT_TRUE(kaldrkit::history_matches(lp, a));
}

TEST_F(RowReductions, RedundantAndForcingRowsLeaveWithTheirRecords) {
  struct Fixed {
    int column;
    double value, direction;
  };
  struct Case {
    const char* name;
    lpkit::DenseLp lp;
    std::vector<Fixed> fixed;  // in the order the row lists them
    double objcn;
  };
  const Case cases[] = {
      // x + y <= 10 with x, y in [0, 2] can never bind; x - y >= -1 can.
      {"redundant", make_lp({1, 1}, {{-kInf, 10, {1, 1}}, {-1, kInf, {1, -1}}}, {0, 0}, {2, 2}), {}, 0},
      // x + y >= 4 with x, y in [0, 2]: its maximum activity is forced;
      // x + z <= 5 then reads z <= 3.
      {"forcing its maximum",
       make_lp({1, 2, -1}, {{4, kInf, {1, 1, 0}}, {-kInf, 5, {1, 0, 1}}}, {0, 0, 0}, {2, 2, 10}),
       {{1, 2, 1}, {2, 2, 1}},
       6},
      // x - y <= -2 with x in [0, 3], y in [0, 2]: its minimum is forced.
      {"forcing its minimum", make_lp({1, -1}, {{-kInf, -2, {1, -1}}}, {0, 0}, {3, 2}), {{1, 0, -1}, {2, 2, -1}}, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kaldrkit::start();
    Args a = kaldrkit::lay_out(c.lp, {.mask = 4});
    a.run();
    EXPECT_GE(a.result, 0);
    const int n = c.lp.n;
    EXPECT_EQ(a.stat[n + 1], -5);
    std::vector<int> expected{n + 1};
    for (const Fixed& f : c.fixed) {
      EXPECT_EQ(a.stat[f.column], -5);
      EXPECT_EQ(a.lb[f.column], f.value);
      EXPECT_EQ(a.ub[f.column], f.direction);
      expected.push_back(f.column);
    }
    EXPECT_EQ(history(a), expected);
    EXPECT_EQ(a.objcn, c.objcn);
    EXPECT_TRUE(kaldrkit::was_logged(kaldrkit::count_line("ROWACT:", static_cast<long>(c.fixed.size()), 1).substr(1)));
    EXPECT_TRUE(kaldrkit::same_optimum(c.lp, a));
    EXPECT_TRUE(kaldrkit::history_matches(c.lp, a));
  }
}

TEST_F(RowReductions, RowActivityRecomputesOnceBeforeItBelievesAnInfeasibleRow) {
  // x + y >= 4 with x, y in [0, 2], right at its maximum activity.
  const lpkit::DenseLp lp = make_lp({1, 1}, {{4, kInf, {1, 1}}, {-kInf, 3, {1, -1}}}, {0, 0}, {2, 2});
  // 1. Sums gone stale: the row looks infeasible, one recomputation shows it
  //    forcing, and the line is written above ITERLOG 3 only.
  for (int iterlog : {3, 4}) {
    SCOPED_TRACE(iterlog);
    kaldrkit::start();
    Args a = kaldrkit::lay_out(lp, {.mask = 4});
    orbe::PresolveServices s = kaldrkit::step_services([](orbe::PassStep& st) {
      orbe::listupd(st, 3);
      st.maxsum[1] -= 1.0;
      orbe::ROWACT(st);
      EXPECT_TRUE(kaldrkit::step_consistent(st.ctx, st.a));
    });
    s.configure = [iterlog](orbe::PresolveContext& c) { c.ITERLOG = iterlog; };
    a.run(s);
    EXPECT_EQ(a.result, 2);  // both rows and columns gone: row 2 is left empty and redundant
    EXPECT_EQ(a.stat[3], -5);
    EXPECT_EQ(a.stat[4], -5);
    EXPECT_EQ(kaldrkit::was_logged("Rowcounts recomputed."), iterlog > 3);
  }
  // 2. A row beyond its tolerance by 1e-6 stays infeasible after the one
  //    recomputation.
  kaldrkit::start();
  lpkit::DenseLp beyond = lp;
  beyond.rl[1] = 4 + 5e-8 + 1e-6;
  Args a = kaldrkit::lay_out(beyond, {.mask = 4});
  orbe::PresolveServices s;
  s.configure = [](orbe::PresolveContext& c) { c.ITERLOG = 4; };
  a.run(s);
  EXPECT_EQ(a.result, 4);
  EXPECT_EQ(a.stat[3], 3);
  int recounts = 0;
  for (const std::string& l : orbe_test::captured()) recounts += l == kaldrkit::logged("Rowcounts recomputed.");
  EXPECT_EQ(recounts, 1);
  EXPECT_TRUE(kaldrkit::contains_run(orbe_test::captured(), {kaldrkit::logged("Rowcounts recomputed."),
                                                         kaldrkit::logged("Primal infeasibility detected in presolve"),
                                                         kaldrkit::logged("Presolve stopped in row        1"),
                                                         kaldrkit::logged("Presolve process: Row activity check")}));
}

TEST_F(RowReductions, DuplicateRowsMoveTheirBoundsOntoTheLaterRow) {
  struct Case {
    const char* name;
    kaldrkit::RowSpec first, second;  // rows 1 and 2 over x, y (and z only in row 3)
    bool duplicate;
    double ratio, code;
    double lb2, ub2;  // row 2's bounds after
  };
  const double tiny = 5e-16, small = 1e-14;
  const Case cases[] = {
      {"x + y <= 10 beside 2x + 2y <= 12", {-kInf, 10, {1, 1}}, {-kInf, 12, {2, 2}}, true, 0.5, 0, -kInf, 12},
      {"x + y <= 5 beside 2x + 2y <= 12", {-kInf, 5, {1, 1}}, {-kInf, 12, {2, 2}}, true, 0.5, 2, -kInf, 10},
      {"a lower bound too", {1, 5, {1, 1}}, {-kInf, 12, {2, 2}}, true, 0.5, 3, 2, 10},
      {"a negative ratio", {-kInf, 5, {1, 1}}, {-12, kInf, {-2, -2}}, true, -0.5, 1, -10, kInf},
      {"a negative ratio, nothing tightened", {-kInf, 10, {1, 1}}, {-12, kInf, {-2, -2}}, true, -0.5, 0, -12, kInf},
      {"ratios equal within tolerance", {-kInf, 10, {1, 1}}, {-kInf, 12, {2, 2 * (1 + tiny)}}, true, 0.5, 0, -kInf, 12},
      {"ratios differ beyond tolerance",
       {-kInf, 10, {1, 1}},
       {-kInf, 12, {2, 2 * (1 + small)}},
       false,
       0,
       0,
       -kInf,
       12},
      {"other columns", {-kInf, 10, {1, 1, 0}}, {-kInf, 12, {2, 0, 2}}, false, 0, 0, -kInf, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kaldrkit::start();
    // z keeps the rows apart from row 3; x and y appear in rows 1 and 2 only.
    const lpkit::DenseLp lp = make_lp({-1, -1, 1}, {c.first, c.second, {1, kInf, {0, 1, 1}}}, {0, 0, 0}, {10, 10, 10});
    Args a = kaldrkit::lay_out(lp, {.mask = 64});
    std::vector<int> marks;
    a.run(kaldrkit::step_services([&](orbe::PassStep& st) {
      orbe::ROWDUP(st);
      EXPECT_TRUE(kaldrkit::step_consistent(st.ctx, st.a));
      for (int j = 1; j <= 3; ++j) marks.push_back(st.colmark[j]);
    }));
    ASSERT_EQ(a.result, 0);
    const int n = 3;
    EXPECT_EQ(a.stat[n + 2], 0);
    EXPECT_EQ(a.lb[n + 2], c.lb2);
    EXPECT_EQ(a.ub[n + 2], c.ub2);
    if (!c.duplicate) {
      EXPECT_EQ(a.stat[n + 1], 0);
      EXPECT_EQ(a.nhist, 0);
      continue;
    }
    EXPECT_EQ(a.stat[n + 1], -19 - (n + 2));
    EXPECT_EQ(a.ub[n + 1], c.ratio);
    EXPECT_EQ(a.lb[n + 1], c.code);
    EXPECT_EQ(history(a), (std::vector<int>{n + 1}));
    // x is left a singleton of row 2 and is listed for the column singleton
    // pass; y keeps row 3 and z never met row 1.
    EXPECT_EQ(marks, (std::vector<int>{1, -1, -1}));
    EXPECT_TRUE(kaldrkit::was_logged(kaldrkit::count_line("ROWDUP:", 0, 1).substr(1)));
    EXPECT_TRUE(kaldrkit::same_optimum(lp, a));
  }
}

TEST_F(RowReductions, DuplicatesChainThroughSeveralRowsAndBucketsKeepOthersApart) {
  // Rows 1, 3 and 5 are multiples of each other; rows 2 and 4 share their
  // column sum (1 + 4 = 2 + 3) without being duplicates.
  const lpkit::DenseLp lp = make_lp({-1, -1, -1, -1},
                                    {{-kInf, 8, {1, 0, 0, 1}},
                                     {-kInf, 9, {0, 1, 1, 0}},
                                     {-kInf, 30, {3, 0, 0, 3}},
                                     {-kInf, 9, {1, 0, 0, 2}},
                                     {-kInf, 12, {2, 0, 0, 2}}},
                                    {0, 0, 0, 0}, {10, 10, 10, 10});
  Args a = kaldrkit::lay_out(lp, {.mask = 64});
  a.run(kaldrkit::step_services([](orbe::PassStep& st) {
    orbe::ROWDUP(st);
    EXPECT_TRUE(kaldrkit::step_consistent(st.ctx, st.a));
  }));
  const int n = 4;
  EXPECT_EQ(a.stat[n + 1], -19 - (n + 3));  // row 1 = (1/3) row 3
  EXPECT_EQ(a.stat[n + 3], -19 - (n + 5));  // row 3 = 1.5 row 5
  EXPECT_EQ(a.stat[n + 2], 0);
  EXPECT_EQ(a.stat[n + 4], 0);
  EXPECT_EQ(a.stat[n + 5], 0);
  // Row 1 gave row 3 the bound 24 < 30 (code 2); row 3 then reaches row 5
  // as 2 x1 + 2 x4 <= 16, beaten by its own 12 (code 0).
  EXPECT_EQ(a.ub[n + 1], 1.0 / 3.0);
  EXPECT_EQ(a.lb[n + 1], 2.0);
  EXPECT_EQ(a.ub[n + 3], 1.5);
  EXPECT_EQ(a.lb[n + 3], 0.0);
  EXPECT_EQ(a.ub[n + 5], 12.0);
  EXPECT_TRUE(kaldrkit::same_optimum(lp, a));
  EXPECT_TRUE(kaldrkit::history_matches(lp, a));
}

TEST_F(RowReductions, DoubletonEqualityRowsFreeOneColumn) {
  struct Case {
    const char* name;
    lpkit::DenseLp lp;
    int freed;  // 0: none
    int other;  // the column whose bounds tighten
    double lb_other, ub_other;
  };
  const Case cases[] = {
      {"x + 2y = 4", make_lp({1, 1}, {{4, 4, {1, 2}}}, {0, 0}, {2, 10}), 1, 2, 1, 2},
      // x has two entries, so y (fewer) is freed and x takes its bounds:
      // y = 4 - x/2 in [0, 1] gives x in [6, 8].
      {"the column with fewer entries goes", make_lp({1, 1}, {{4, 4, {0.5, 1}}, {-kInf, 9, {1, 0}}}, {0, 0}, {10, 1}),
       2, 1, 6, 8},
      {"a negative ratio", make_lp({1, 1}, {{1, 1, {1, -1}}}, {0, 0}, {3, 10}), 1, 2, 0, 2},
      {"an inequality row", make_lp({1, 1}, {{4, 5, {1, 2}}}, {0, 0}, {2, 10}), 0, 2, 0, 10},
      {"a free column", make_lp({1, 1}, {{4, 4, {1, 2}}, {-kInf, 3, {1, 0}}}, {-kInf, 0}, {kInf, 10}), 0, 2, 0, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kaldrkit::start();
    Args a = kaldrkit::lay_out(c.lp, {.mask = 128});
    a.run(kaldrkit::loop_services(
        [](orbe::PresolveContext& ctx, orbe::PresolveArrays& p) { EXPECT_TRUE(kaldrkit::step_consistent(ctx, p)); }));
    ASSERT_EQ(a.result, 0);
    EXPECT_EQ(a.nhist, 0);  // nothing removed
    EXPECT_EQ(a.lb[c.other], c.lb_other);
    EXPECT_EQ(a.ub[c.other], c.ub_other);
    if (c.freed != 0) {
      EXPECT_LT(a.lb[c.freed], -0.9 * kInf);
      EXPECT_GT(a.ub[c.freed], 0.9 * kInf);
    }
    EXPECT_EQ(kaldrkit::was_logged("DBLROW:    1 free var. created"), c.freed != 0);
    EXPECT_TRUE(kaldrkit::same_optimum(c.lp, a));
  }
}

TEST_F(RowReductions, DoubletonRowsRecordTheBoundsTheyMoveOrLeaveTheRowWithoutRoom) {
  // x + 2y = 4 with x in [0, 2]: y's bounds [1, 2] hold through row 1 (y's
  // entry 2), one record each; with room for one only, or no storage, x
  // stays bounded and y keeps [0, 10].
  const lpkit::DenseLp lp = make_lp({1, 1}, {{4, 4, {1, 2}}}, {0, 0}, {2, 10});
  Args a = kaldrkit::lay_out(lp, {.mask = 128});
  a.run();
  ASSERT_EQ(a.result, 0);
  ASSERT_EQ(a.nside, 2);
  const std::vector<double> lower = {a.sideval[1], a.sideval[2], a.sideval[3]},
                            upper = {a.sideval[4], a.sideval[5], a.sideval[6]};
  EXPECT_EQ(std::vector<int>(a.sideint.begin() + 1, a.sideint.begin() + 9),
            (std::vector<int>{0, orbe::kSideLower, 2, 1, 0, orbe::kSideUpper, 2, 1}));
  EXPECT_EQ(lower, (std::vector<double>{2, 0, 1}));
  EXPECT_EQ(upper, (std::vector<double>{2, 10, 2}));
  for (const int room : {1, -2}) {
    SCOPED_TRACE(room);
    kaldrkit::start();
    Args none = kaldrkit::lay_out(lp, {.mask = 128, .side = room});
    none.run();
    ASSERT_EQ(none.result, 0);
    EXPECT_EQ(none.nside, 0);
    EXPECT_EQ(std::vector<double>(none.lb.begin() + 1, none.lb.begin() + 3), (std::vector<double>{0, 0}));
    EXPECT_EQ(std::vector<double>(none.ub.begin() + 1, none.ub.begin() + 3), (std::vector<double>{2, 10}));
    EXPECT_FALSE(kaldrkit::was_logged("DBLROW:    1 free var. created"));
  }
}

}  // namespace
