// The machinery of a presolve step: the activity bounds and their bound
// moves, the bucket of a line, the set-up, the work lists and their
// refreshes, the closing passes and the stop on infeasibility with the lines
// naming the pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "engine/presolve/kaldr/passes.h"
#include "tests/engine/presolve/kaldr/kaldr_kit.h"

namespace {

using kaldrkit::Args;
using kaldrkit::make_lp;
using lpkit::kInf;

class PassLoop : public ::testing::Test {
 protected:
  void SetUp() override { kaldrkit::start(); }
  void TearDown() override { lpkit::start(); }
};

TEST(ActivityBounds, EveryBoundMoveMatchesTheSumsFromScratch) {
  orbe::PresolveContext ctx;
  ctx.INF = kInf;
  ctx.BIG = 0.9 * kInf;
  std::mt19937 gen(17);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const int rows = 6, cols = 8;
  // Columns with a few entries each (index[k] the row), some bounds infinite.
  struct Col {
    std::vector<std::int32_t> index{0};
    std::vector<double> value{0.0};
    double lb, ub;
  };
  auto random_bound = [&](double sign) { return unit(gen) < 0.3 ? sign * kInf : sign * 5.0 * unit(gen); };
  std::vector<Col> c(cols);
  for (Col& col : c) {
    for (int i = 1; i <= rows; ++i) {
      if (unit(gen) < 0.5) continue;
      col.index.push_back(i);
      col.value.push_back(unit(gen) < 0.5 ? -1.0 - unit(gen) : 1.0 + unit(gen));
    }
    col.lb = random_bound(-1.0);
    col.ub = random_bound(+1.0);
  }
  // Sums and counts of the rows, 1-based; counts in real arrays.
  std::vector<double> maxsum(rows + 1), minsum(rows + 1), maxc(rows + 1), minc(rows + 1);
  auto views = [&](std::vector<double>& cnt) { return orbe::CountView::in_reals(cnt.data()); };
  auto from_scratch = [&](std::vector<double>& mx, std::vector<double>& mn, std::vector<double>& cx,
                          std::vector<double>& cn) {
    mx.assign(rows + 1, 0.0);
    mn.assign(rows + 1, 0.0);
    cx.assign(rows + 1, 0.0);
    cn.assign(rows + 1, 0.0);
    for (const Col& col : c) {
      const int last = static_cast<int>(col.index.size()) - 1;
      orbe::actadd(ctx, 1, last, col.ub, col.lb, col.index.data(), col.value.data(), views(cx), mx.data(), views(cn),
                   mn.data(), +1);
    }
  };
  from_scratch(maxsum, minsum, maxc, minc);
  for (int move = 0; move < 400; ++move) {
    Col& col = c[gen() % cols];
    const int last = static_cast<int>(col.index.size()) - 1;
    const bool upper = unit(gen) < 0.5;
    double& bound = upper ? col.ub : col.lb;
    const double to = random_bound(upper ? 1.0 : -1.0) + (unit(gen) < 0.2 ? 0.0 : (upper ? 2.0 : -2.0));
    // An upper bound moves the maximum of positive entries (the plus pair)
    // and the minimum of negative ones; a lower bound the reverse.
    orbe::actbnd(ctx, 1, last, bound, to, col.index.data(), col.value.data(), views(maxc), maxsum.data(), views(minc),
                 minsum.data(), upper ? +1 : -1);
    bound = to;
    std::vector<double> mx, mn, cx, cn;
    from_scratch(mx, mn, cx, cn);
    for (int i = 1; i <= rows; ++i) {
      ASSERT_EQ(views(maxc)[i], views(cx)[i]) << "move " << move << " row " << i;
      ASSERT_EQ(views(minc)[i], views(cn)[i]) << "move " << move << " row " << i;
      ASSERT_NEAR(maxsum[i], mx[i], 1e-9) << "move " << move << " row " << i;
      ASSERT_NEAR(minsum[i], mn[i], 1e-9) << "move " << move << " row " << i;
    }
  }
  // Taking every column out again leaves nothing.
  for (const Col& col : c) {
    const int last = static_cast<int>(col.index.size()) - 1;
    orbe::actadd(ctx, 1, last, col.ub, col.lb, col.index.data(), col.value.data(), views(maxc), maxsum.data(),
                 views(minc), minsum.data(), -1);
  }
  for (int i = 1; i <= rows; ++i) {
    EXPECT_EQ(views(maxc)[i], 0);
    EXPECT_EQ(views(minc)[i], 0);
    EXPECT_NEAR(maxsum[i], 0.0, 1e-9);
    EXPECT_NEAR(minsum[i], 0.0, 1e-9);
  }
}

TEST(LineBucket, SumsThatWrapStayInRangeAndDuplicatesShareABucket) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> index;  // index[0] unused
    std::int32_t nm, bucket;
  };
  const std::int32_t big = 1 << 30, max = 0x7fffffff;
  const Case cases[] = {
      {"small", {0, 1, 2, 3}, 4, 3},
      {"a sum of 2^31 (as a signed sum: -2^31)", {0, big, big}, 7, 3},  // 2^31 = 2 mod 7
      {"a sum of 2^32 wraps to 0", {0, max, max, 2}, 1000, 1},
      {"a sum past 2^32", {0, max, max, 2, 10}, 7, 4},  // 10 = 3 mod 7
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int32_t last = static_cast<std::int32_t>(c.index.size()) - 1;
    EXPECT_EQ(orbe::line_bucket(c.index.data(), 1, last, c.nm), c.bucket);
    std::vector<std::int32_t> reversed{0};
    reversed.insert(reversed.end(), c.index.rbegin(), c.index.rend() - 1);
    EXPECT_EQ(orbe::line_bucket(reversed.data(), 1, last, c.nm), c.bucket);
  }
}

TEST_F(PassLoop, TheSetUpListsActiveItemsAndBuildsTheRowFile) {
  // x2 is fixed at entry, row 3 is free: row 2 is then the singleton x4.
  const lpkit::DenseLp lp =
      make_lp({1, 1, 1, 1}, {{-kInf, 5, {3, 1, 2, 0}}, {1, kInf, {0, 1, 0, 4}}, {-kInf, kInf, {1, 1, 1, 1}}},
              {0, 1, -kInf, 0}, {4, 1, 6, kInf});
  Args a = kaldrkit::lay_out(lp, {.mask = 1});
  bool ran = false;
  a.run(kaldrkit::step_services([&](orbe::PassStep& st) {
    ran = true;
    const int n = 4;
    EXPECT_EQ(st.ncols, 3);
    EXPECT_EQ(std::vector<int>(st.collist + 1, st.collist + 4), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(st.nrows, 2);
    EXPECT_EQ(std::vector<int>(st.rowlist + 1, st.rowlist + 3), (std::vector<int>{1, 2}));
    EXPECT_EQ(std::vector<int>(st.colmark + 1, st.colmark + 5), (std::vector<int>{0, -1, 0, 0}));
    EXPECT_EQ(std::vector<int>(st.rowmark + 1, st.rowmark + 4), (std::vector<int>{0, 0, -1}));
    EXPECT_EQ(st.a.beg[2], 0);
    EXPECT_EQ(st.a.end[2], 0);
    // Row 1 holds x1, x3 in ascending order, its values behind the column
    // file's entries.
    EXPECT_EQ(st.rowbeg[1], 1);
    EXPECT_EQ(st.rowend[1], 2);
    EXPECT_EQ(st.a.colind[1], 1);
    EXPECT_EQ(st.a.colind[2], 3);
    EXPECT_EQ(st.rowval, st.a.colval + st.nz + 1);
    EXPECT_EQ(st.rowval[1], 3.0);
    EXPECT_EQ(st.rowval[2], 2.0);
    EXPECT_EQ(st.rowbeg[2], 3);
    EXPECT_EQ(st.rowend[2], 3);
    EXPECT_TRUE(kaldrkit::step_consistent(st.ctx, st.a));
    // x3 has an infinite lower bound: the minimum of row 1 counts it.
    EXPECT_EQ(st.mincnt[1], 1);
    EXPECT_EQ(st.maxsum[1], 3 * 4 + 2 * 6.0);
    // The candidates of pass 1: the singleton row 2.
    EXPECT_EQ(st.ncand, 1);
    EXPECT_EQ(st.cand[1], 2);
    EXPECT_EQ(st.rowcand[2], 1);
    EXPECT_EQ(st.rowcand[1], -1);
    EXPECT_EQ(st.a.stat[n + 1], 0);
  }));
  EXPECT_TRUE(ran);
}

TEST_F(PassLoop, ItemsNoPassTouchedLeaveBothListsAfterTheFirstCycle) {
  // Row 1 is redundant: ROWACT removes it and touches x and y (mark 3).
  // Rows 2, 3 and columns z, w are never touched: with mark 0 they can only
  // leave through the rule of the fifth refresh (mark -1); without it the
  // step would never end.
  const lpkit::DenseLp lp =
      make_lp({1, 1, 1, 1}, {{-kInf, 100, {1, 1, 0, 0}}, {1, kInf, {0, 0, 1, 1}}, {-kInf, 1, {0, 0, 1, -1}}},
              {0, 0, 0, 0}, {10, 10, 10, 10});
  Args a = kaldrkit::lay_out(lp, {.mask = 4});
  a.run(kaldrkit::loop_services(
      [](orbe::PresolveContext& ctx, orbe::PresolveArrays& p) { EXPECT_TRUE(kaldrkit::step_consistent(ctx, p)); }));
  ASSERT_EQ(a.result, 0);
  const int n = 4;
  EXPECT_EQ(a.stat[n + 1], -5);
  // x and y left at the refresh of pass 3 one cycle later, the removed row
  // at the next refresh (pass 4) after its removal.
  EXPECT_EQ(std::vector<int>(a.listmark.begin() + 1, a.listmark.begin() + 1 + n), (std::vector<int>{-3, -3, -1, -1}));
  EXPECT_EQ(std::vector<int>(a.listmark.begin() + 1 + n, a.listmark.end()), (std::vector<int>{-4, -1, -1}));
}

TEST_F(PassLoop, AModelEmptyAfterTheEntryStillRunsTheClosingPasses) {
  // Both columns fixed at entry, the row free: no pass of the loop runs, but
  // the bound check writes its line and the duplicate-row pass clears its
  // chain heads.
  const lpkit::DenseLp lp = make_lp({1, 1}, {{-kInf, kInf, {1, 1}}}, {1, 2}, {1, 2});
  Args a = kaldrkit::lay_out(lp, {.mask = 0xff});
  std::vector<int> heads;
  a.run(kaldrkit::loop_services(
      [&](orbe::PresolveContext&, orbe::PresolveArrays& p) { heads.assign(p.candmark + 1, p.candmark + 4); }));
  EXPECT_EQ(a.result, 2);
  EXPECT_EQ(heads, (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(kaldrkit::step_lines(), (std::vector<std::string>{"BNDCHK:    0 columns,    0 bnds tightened"}));
}

TEST_F(PassLoop, TheMaskOfModelsWithoutIntegersNeverSearchesDuplicates) {
  // With 0x7bf (all but bit 64) the duplicate rows stay and the closing
  // column singleton pass never runs: x is left a singleton of nothing.
  const lpkit::DenseLp lp = make_lp({-1, -1}, {{-kInf, 10, {1, 1}}, {-kInf, 12, {2, 2}}}, {0, 0}, {10, 10});
  Args a = kaldrkit::lay_out(lp, {.mask = 0x7bf & 0xff});
  a.run();
  EXPECT_EQ(a.result, 0);
  EXPECT_EQ(a.stat[3], 0);
  EXPECT_EQ(a.stat[4], 0);
  EXPECT_EQ(kaldrkit::step_lines(), (std::vector<std::string>{"BNDCHK:    0 columns,    0 bnds tightened"}));
  // With bit 64 the first row goes.
  kaldrkit::start();
  Args b = kaldrkit::lay_out(lp, {.mask = 0xff});
  b.run();
  EXPECT_EQ(b.stat[3], -19 - 4);
  EXPECT_TRUE(kaldrkit::same_optimum(lp, b));
}

TEST_F(PassLoop, InfeasibilityNamesTheItemAndThePass) {
  struct Case {
    const char* name;
    lpkit::DenseLp lp;
    int mask;
    std::vector<int> rows_marked;  // rows with status 3
    const char* pass;
  };
  const Case cases[] = {
      {"singleton row",
       make_lp({1, 1}, {{5, kInf, {1, 0}}, {0, 9, {1, 1}}}, {0, 0}, {2, 2}),
       1,
       {1},
       "Row singleton check"},
      {"row activity",
       make_lp({1, 1}, {{-kInf, 9, {1, -1}}, {5, kInf, {1, 1}}}, {0, 0}, {2, 2}),
       4,
       {2},
       "Row activity check"},
      {"duplicate rows",
       make_lp({1, 1}, {{8, kInf, {1, 1}}, {-kInf, 12, {2, 2}}}, {0, 0}, {10, 10}),
       64,
       {1, 2},
       "Rowdup check"},
      {"doubleton row", make_lp({1, 1}, {{10, 10, {1, 1}}}, {0, 0}, {2, 3}), 128, {1}, "Doubleton row check"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kaldrkit::start();
    Args a = kaldrkit::lay_out(c.lp, {.mask = c.mask});
    a.run();
    EXPECT_EQ(a.result, 4);
    const int n = c.lp.n;
    for (int i = 1; i <= c.lp.m; ++i) {
      const bool marked = std::find(c.rows_marked.begin(), c.rows_marked.end(), i) != c.rows_marked.end();
      EXPECT_EQ(a.stat[n + i] == 3, marked) << "row " << i;
    }
    char where[64];
    std::snprintf(where, sizeof where, "Presolve stopped in row %8ld", static_cast<long>(c.rows_marked.front()));
    EXPECT_TRUE(kaldrkit::contains_run(
        orbe_test::captured(),
        {kaldrkit::logged("Primal infeasibility detected in presolve"), kaldrkit::logged(where),
         kaldrkit::logged(std::string("Presolve process: ") + c.pass), kaldrkit::logged("Presolv done...")}));
    // The statistics still follow.
    EXPECT_EQ(orbe_test::captured().back().substr(0, 23), " Largest column count :");
  }
}

}  // namespace
