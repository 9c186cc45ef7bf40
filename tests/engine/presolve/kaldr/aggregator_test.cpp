// The aggregator's eliminations on hand-made LPs through the presolve with
// the aggregator's elimination step alone (option mask 256, no scaling):
// each kind of elimination against hand values of the reduced LP, the
// fill-in, the record and the optimum.
#include "engine/presolve/kaldr/aggregator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/presolve/kaldr/presolve.h"
#include "platform/runtime/alloc.h"
#include "tests/engine/presolve/kaldr/kaldr_kit.h"

namespace {

using kaldrkit::Args;
using kaldrkit::make_lp;
using lpkit::kInf;
using Slots = std::vector<std::pair<int, double>>;
using Pairs = std::vector<std::pair<int, int>>;

constexpr int kEliminate = 256;

class Aggregator : public ::testing::Test {
 protected:
  void SetUp() override { kaldrkit::start(); }
  void TearDown() override { lpkit::start(); }
};

std::string eliminated_line(long k, long fill) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%7ld row/cols eliminated, %7ld fill-in created.", k, fill);
  return kaldrkit::logged(buf);
}

// One elimination kind: the LP, what the presolve must leave.
struct Kind {
  const char* name;
  lpkit::DenseLp lp;
  Pairs eliminated;        // (column, pivot row)
  long doubletons, fill;   // the two count lines
  lpkit::DenseLp reduced;  // the reduced LP (rows and columns that stay, in index order)
  double objcn;
  std::vector<std::pair<int, int>> codes;    // (column, pretyp) afterwards
  std::vector<std::pair<int, Slots>> files;  // (column, its slots in the rebuilt column file)
};

// The reduced LP's entries, costs and bounds against hand values.
void expect_reduced(const lpkit::DenseLp& want, const kaldrkit::Reduced& got) {
  ASSERT_EQ(got.lp.m, want.m);
  ASSERT_EQ(got.lp.n, want.n);
  for (int i = 1; i <= want.m; ++i) {
    EXPECT_DOUBLE_EQ(got.lp.rl[i], want.rl[i]) << "row " << i;
    EXPECT_DOUBLE_EQ(got.lp.ru[i], want.ru[i]) << "row " << i;
    for (int j = 1; j <= want.n; ++j) EXPECT_DOUBLE_EQ(got.lp.at(i, j), want.at(i, j)) << i << "," << j;
  }
  for (int j = 1; j <= want.n; ++j) {
    EXPECT_DOUBLE_EQ(got.lp.c[j], want.c[j]) << "column " << j;
    EXPECT_DOUBLE_EQ(got.lp.lb[j], want.lb[j]) << "column " << j;
    EXPECT_DOUBLE_EQ(got.lp.ub[j], want.ub[j]) << "column " << j;
  }
  EXPECT_EQ(got.stray, 0);
}

TEST_F(Aggregator, EachKindOfEliminationLeavesTheReducedLpFillInAndRecord) {
  const Kind kinds[] = {
      // x1 + x2 = 10 takes out x1 in [0, 10]; the free x2 gets [0, 10].
      {"doubleton with a bound transfer",
       make_lp({1, 2, 1}, {{10, 10, {1, 1, 0}}, {2, kInf, {1, 0, 1}}}, {0, -kInf, 0}, {10, kInf, 10}),
       {{1, 1}},
       1,
       1,
       make_lp({1, 1}, {{-8, kInf, {-1, 1}}}, {0, 0}, {10, 10}),
       10.0,
       {{1, 3 + 4 * 2}},
       {{1, {{1, 1}, {2, 1}}}, {2, {{2, -1}, {1, 1}}}, {3, {{2, 1}}}}},
      // 2 x1 + x2 = 4 takes out the free x1: nothing to transfer.
      {"doubleton without a bound transfer",
       make_lp({1, 0, 1}, {{4, 4, {2, 1, 0}}, {-kInf, 6, {1, 0, 1}}}, {-kInf, 0, 0}, {kInf, 5, 10}),
       {{1, 1}},
       1,
       1,
       make_lp({-0.5, 1}, {{-kInf, 4, {-0.5, 1}}}, {0, 0}, {5, 10}),
       2.0,
       {{1, 0}, {2, 3}},
       {{1, {{1, 2}, {2, 1}}}, {2, {{2, -0.5}, {1, 1}}}}},
      // The free x1 with three entries goes through its equality row;
      // x2 and x3 take fill-in in rows 2 and 3.
      {"free column",
       make_lp({1, 1, 2, 1}, {{4, 4, {1, 1, 1, 0}}, {-kInf, 10, {2, 0, 0, 1}}, {-3, kInf, {1, -1, 0, 0}}},
               {-kInf, 0, 0, 0}, {kInf, 10, 10, 10}),
       {{1, 1}},
       0,
       3,
       make_lp({0, 1, 1}, {{-kInf, 2, {-2, -2, 1}}, {-7, kInf, {-2, -1, 0}}}, {0, 0, 0}, {10, 10, 10}),
       4.0,
       {{1, 0}},
       {{1, {{1, 1}, {2, 2}, {3, 1}}}, {3, {{2, -2}, {3, -1}, {1, 1}}}, {4, {{2, 1}}}}},
      // x1 in [0, 4] with x1 = x2 + x3, x2 and x3 in [0, 2]: the row gives
      // both bounds exactly, so x1 goes as a free column.
      {"implied-free column",
       make_lp({-1, 0, 0, 1}, {{0, 0, {1, -1, -1, 0}}, {-kInf, 5, {1, 0, 0, 1}}}, {0, 0, 0, 0}, {4, 2, 2, 10}),
       {{1, 1}},
       0,
       2,
       make_lp({-1, -1, 1}, {{-kInf, 5, {1, 1, 1}}}, {0, 0, 0}, {2, 2, 10}),
       0.0,
       {{1, 0}},
       {{1, {{1, 1}, {2, 1}}}, {2, {{2, 1}, {1, -1}}}, {3, {{2, 1}, {1, -1}}}}},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    kaldrkit::start();
    Args a = kaldrkit::lay_out(k.lp, {.mask = kEliminate});
    a.run();
    ASSERT_EQ(a.result, 0);
    EXPECT_EQ(kaldrkit::eliminations(a), k.eliminated);
    EXPECT_TRUE(kaldrkit::history_matches(k.lp, a));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%7ld doubleton rows found", k.doubletons);
    EXPECT_TRUE(kaldrkit::was_logged(buf));
    EXPECT_TRUE(
        kaldrkit::contains_run(orbe_test::captured(), {eliminated_line(static_cast<long>(k.eliminated.size()), k.fill)}));
    const kaldrkit::Reduced r = kaldrkit::read_reduced(a);
    expect_reduced(k.reduced, r);
    EXPECT_DOUBLE_EQ(r.objcn, k.objcn);
    for (const auto& [j, code] : k.codes) EXPECT_EQ(a.pretyp[j], code) << "column " << j;
    for (const auto& [j, slots] : k.files) EXPECT_EQ(kaldrkit::column_slots(a, j), slots) << "column " << j;
    EXPECT_TRUE(kaldrkit::same_optimum(k.lp, a));
  }
}

TEST_F(Aggregator, ChainedEliminationsRecordPivotColumnsPivotRowsAndRemovedEntries) {
  // x1 (rows 1, 3) goes through row 1 and gives x2 and x3 fill-in in row 3;
  // x2 (now rows 2, 3, 4) goes through row 2, whose update cancels x3 and x4
  // in row 3 and x4 in row 4. Row 5 is free and removed at entry, so x1 and
  // x2 keep a removed entry each.
  const lpkit::DenseLp lp = make_lp({0, 0, 1, 1},
                                    {{2, 2, {1, 1, 1, 0}},
                                     {5, 5, {0, 1, 1, 1}},
                                     {-kInf, 4, {1, 0, 0, -1}},
                                     {1, kInf, {0, 1, 0, 1}},
                                     {-kInf, kInf, {1, 1, 0, 0}}},
                                    {-kInf, -kInf, 0, 0}, {kInf, kInf, 10, 10});
  Args a = kaldrkit::lay_out(lp, {.mask = kEliminate});
  bool sound = false;
  a.run(kaldrkit::aggregator_services(
      [&](const kaldrkit::AggregatorView& v) { sound = kaldrkit::rows_match_columns(v); }));
  ASSERT_EQ(a.result, 0);
  EXPECT_TRUE(sound);
  EXPECT_EQ(kaldrkit::eliminations(a), (Pairs{{1, 1}, {2, 2}}));
  EXPECT_EQ(std::vector<int>(a.prehis.begin() + 1, a.prehis.begin() + 1 + a.nhist), (std::vector<int>{1, 5, 2, 6}));
  EXPECT_TRUE(kaldrkit::contains_run(orbe_test::captured(), {kaldrkit::logged("      0 doubleton rows found")}));
  EXPECT_TRUE(kaldrkit::contains_run(orbe_test::captured(), {eliminated_line(2, 3)}));
  // Eliminated columns: the pivot column as it was (pivot entry first), the
  // earlier pivot rows that held the column, the removed entries; other
  // columns: the active part, then the pivot rows in elimination order.
  EXPECT_EQ(kaldrkit::column_slots(a, 1), (Slots{{1, 1}, {3, 1}, {5, 1}}));
  EXPECT_EQ(kaldrkit::column_slots(a, 2), (Slots{{2, 1}, {4, 1}, {3, -1}, {1, 1}, {5, 1}}));
  EXPECT_EQ(kaldrkit::column_slots(a, 3), (Slots{{4, -1}, {1, 1}, {2, 1}}));
  EXPECT_EQ(kaldrkit::column_slots(a, 4), (Slots{{2, 1}}));
  EXPECT_EQ(a.nzero, 12);
  EXPECT_EQ(a.beg[3], a.colstart[3]);
  EXPECT_EQ(a.end[3], a.colstart[3]);
  EXPECT_EQ(a.nenta[4], 0);
  // Row 3 is left without entries (-3 <= 4 always holds), row 4 as -x3 >= -4.
  const kaldrkit::Reduced r = kaldrkit::read_reduced(a);
  expect_reduced(make_lp({1, 1}, {{-kInf, 7, {0, 0}}, {-4, kInf, {-1, 0}}}, {0, 0}, {10, 10}), r);
  EXPECT_EQ(r.row, (std::vector<int>{3, 4}));
  EXPECT_TRUE(kaldrkit::same_optimum(lp, a));
}

// Room for the fill-in of any of these small LPs: the row file (and the
// column file beyond its entries) four times the nonzeros and more.
int ample(const lpkit::DenseLp& lp) {
  int nz = 0;
  for (double v : lp.a) nz += v != 0.0;
  return 4 * nz + 200;
}

// A free column x1 with `count` entries: 1 x1 plus `length` - 1 columns in
// [0, 1] in the equality row 1, and the singleton rows x1 <= 100 + i.
lpkit::DenseLp free_column(int count, int length, double pivot = 1.0) {
  lpkit::DenseLp lp(count, length);
  lp.lb[1] = -kInf;
  lp.ub[1] = kInf;
  for (int j = 2; j <= length; ++j) {
    lp.c[j] = 1;
    lp.ub[j] = 1;
    lp.at(1, j) = 1;
  }
  lp.at(1, 1) = pivot;
  lp.rl[1] = lp.ru[1] = 1;
  for (int i = 2; i <= count; ++i) {
    lp.at(i, 1) = 1;
    lp.ru[i] = 100 + i;
  }
  return lp;
}

// x1 + x2 = 1 and rows - 1 copies of x1 + x2 <= 5: both columns have `rows`
// entries.
lpkit::DenseLp long_doubleton(int rows) {
  lpkit::DenseLp lp(rows, 2);
  lp.c = {0, 1, 1};
  lp.ub = {0, 10, 10};
  for (int i = 1; i <= rows; ++i) lp.row(i, i == 1 ? 1 : -kInf, i == 1 ? 1 : 5, {1, 1});
  return lp;
}

lpkit::DenseLp integers(lpkit::DenseLp lp) {
  for (int j = 1; j <= lp.n; ++j) lp.type[j] = 1;
  return lp;
}

TEST_F(Aggregator, EdgeCasesOfTheChoiceOfColumnRowAndPivot) {
  struct Case {
    const char* name;
    lpkit::DenseLp lp;
    Pairs eliminated;
    std::function<void(const Args&)> check;  // further checks, or empty
  };
  lpkit::DenseLp integer_kept =
      make_lp({1, 0}, {{8.99999997, 8.99999997, {1, 3}}, {-kInf, 20, {1, 1}}}, {0, -kInf}, {10, kInf});
  integer_kept.type[2] = 1;
  lpkit::DenseLp small_pivot = make_lp({1, 1}, {{1, 1, {0.001, 1}}, {-kInf, 9, {1, 1}}}, {0, 0}, {10, 10});
  small_pivot.type[2] = 1;
  const Case cases[] = {
      {"two continuous columns: the larger coefficient goes",
       make_lp({1, 1}, {{6, 6, {1, 3}}, {-kInf, 8, {1, 1}}}, {0, 0}, {10, 10}),
       {{2, 1}},
       [](const Args& a) {
         EXPECT_EQ(a.ub[1], 6);  // x2 = 2 - x1 / 3 >= 0
         EXPECT_EQ(a.lb[1], 0);
         EXPECT_EQ(a.pretyp[2], 2 + 4 * 1);
       }},
      {"equal magnitudes: the first column of the row goes",
       make_lp({1, 1}, {{6, 6, {2, -2}}, {-kInf, 8, {1, 1}}}, {0, 0}, {10, 10}),
       {{1, 1}},
       {}},
      {"both columns with 251 entries: left", long_doubleton(251), {}, {}},
      {"both columns with 250 entries: eliminated", long_doubleton(250), {{1, 1}}, {}},
      {"integers 4 x1 + 2 x2 = 6: x2 goes (6/2 and 4/2 integral, 6/4 not)",
       integers(make_lp({1, 1}, {{6, 6, {4, 2}}, {-kInf, 8, {1, 1}}}, {0, 0}, {10, 10})),
       {{2, 1}},
       {}},
      {"integers 2 x1 + 4 x2 = 6: x1 goes",
       integers(make_lp({1, 1}, {{6, 6, {2, 4}}, {-kInf, 8, {1, 1}}}, {0, 0}, {10, 10})),
       {{1, 1}},
       {}},
      {"integers 3 x1 + 5 x2 = 7: neither keeps integrality, left",
       integers(make_lp({1, 1}, {{7, 7, {3, 5}}, {-kInf, 8, {1, 1}}}, {0, 0}, {10, 10})),
       {},
       {}},
      {"an integer kept column: its new bounds are rounded within the tolerance",
       integer_kept,
       {{1, 1}},
       [](const Args& a) {
         EXPECT_EQ(a.lb[2], 0);  // -0.33333334 up
         EXPECT_EQ(a.ub[2], 3);  // 2.99999999 counts as 3
         EXPECT_EQ(a.pretyp[1], 3 + 4 * 2);
       }},
      {"a doubleton pivot of 1 % of the kept coefficient or less: left", small_pivot, {}, {}},
      {"a free column of one entry takes an equality row of 45 entries", free_column(1, 45), {{1, 1}}, {}},
      {"a free column of two entries refuses a row of 45 entries", free_column(2, 45), {}, {}},
      {"a free column of 3 entries takes a row of 22 entries", free_column(3, 22), {{1, 1}}, {}},
      {"a free column of 3 entries refuses a row of 23 entries", free_column(3, 23), {}, {}},
      {"a free column of 11 entries takes a row of 6 entries", free_column(11, 6), {{1, 1}}, {}},
      {"a free column of 11 entries refuses a row of 7 entries", free_column(11, 7), {}, {}},
      {"a pivot of 1 % of the column's largest entry: refused",
       make_lp({0, 1, 1}, {{1, 1, {1, 1, 1}}, {-kInf, 50, {100, 0, 0}}}, {-kInf, 0, 0}, {kInf, 1, 1}),
       {},
       {}},
      {"a pivot just above 1 % of the column's largest entry: taken",
       make_lp({0, 1, 1}, {{1, 1, {1.0001, 1, 1}}, {-kInf, 50, {100, 0, 0}}}, {-kInf, 0, 0}, {kInf, 1, 1}),
       {{1, 1}},
       {}},
      {"a pivot of 1e-4: refused",
       make_lp({0, 1, 1}, {{1, 1, {1e-4, 1, 1}}, {-kInf, 1, {5e-3, 0, 0}}}, {-kInf, 0, 0}, {kInf, 1, 1}),
       {},
       {}},
      {"a pivot of 1.5e-4: taken",
       make_lp({0, 1, 1}, {{1, 1, {1.5e-4, 1, 1}}, {-kInf, 1, {5e-3, 0, 0}}}, {-kInf, 0, 0}, {kInf, 1, 1}),
       {{1, 1}},
       {}},
      {"no equality row: both phases pass without an elimination",
       make_lp({0, 1}, {{-kInf, 4, {1, 1}}, {-2, kInf, {1, -1}}}, {-kInf, 0}, {kInf, 10}),
       {},
       [](const Args&) {
         EXPECT_TRUE(kaldrkit::was_logged("      0 doubleton rows found"));
         EXPECT_TRUE(kaldrkit::contains_run(orbe_test::captured(), {eliminated_line(0, 0)}));
       }},
      {"bounds both implied strictly tighter: the column goes as a free one",
       make_lp({-1, 0, 0, 1}, {{0, 0, {1, -1, -1, 0}}, {-kInf, 5, {1, 0, 0, 1}}}, {-1, 0, 0, 0}, {10, 2, 2, 10}),
       {{1, 1}},
       {}},
      {"one bound implied exactly, the other strictly: the column stays",
       make_lp({-1, 0, 0, 1}, {{0, 0, {1, -1, -1, 0}}, {-kInf, 5, {1, 0, 0, 1}}}, {0, 0, 0, 0}, {10, 2, 2, 10}),
       {},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kaldrkit::start();
    Args a = kaldrkit::lay_out(c.lp, {.room = ample(c.lp), .mask = kEliminate});
    a.run();
    ASSERT_EQ(a.result, 0);
    EXPECT_EQ(kaldrkit::eliminations(a), c.eliminated);
    EXPECT_TRUE(kaldrkit::history_matches(c.lp, a));
    if (c.check) c.check(a);
    bool integral = false;
    for (int j = 1; j <= c.lp.n; ++j) integral = integral || c.lp.type[j] != 0;
    if (!integral) {
      EXPECT_TRUE(kaldrkit::same_optimum(c.lp, a));  // rounding keeps only the integer optimum
    }
  }
}

// Free columns x1..xp, each with 1 in its equality row i together with q
// columns y in [0, 1] (coefficients 1 to 3), and the singleton rows x_i <= 10
// and -x_i <= 10: every elimination spreads the y columns into two rows.
lpkit::DenseLp star(int p, int q) {
  lpkit::DenseLp lp(3 * p, p + q);
  for (int i = 1; i <= p; ++i) {
    lp.lb[i] = -kInf;
    lp.ub[i] = kInf;
    lp.at(i, i) = 1;
    for (int j = 1; j <= q; ++j) lp.at(i, p + j) = 1 + (i + j) % 3;
    lp.rl[i] = lp.ru[i] = 1;
    lp.at(p + 2 * i - 1, i) = 1;
    lp.ru[p + 2 * i - 1] = 10;
    lp.at(p + 2 * i, i) = -1;
    lp.ru[p + 2 * i] = 10;
  }
  for (int j = 1; j <= q; ++j) {
    lp.c[p + j] = 1;
    lp.ub[p + j] = 1;
  }
  return lp;
}

// Gives the arguments their own capacities of the column and row files.
void set_capacities(Args& a, int colcap, int rowcap) {
  a.colcap = colcap;
  a.rowcap = rowcap;
  a.rowind.resize(colcap + 1);
  a.colval.resize(colcap + 1);
  a.colind.resize(rowcap + 1);
}

int logged_count(const std::string& text) {
  const std::string line = kaldrkit::logged(text);
  return static_cast<int>(std::count(orbe_test::captured().begin(), orbe_test::captured().end(), line));
}

Slots sorted(Slots s) {
  std::sort(s.begin(), s.end());
  return s;
}

TEST_F(Aggregator, TheSameResultWhateverRoomTheFilesHave) {
  const lpkit::DenseLp lp = star(3, 3);
  const int nz = 18;
  struct Capacity {
    const char* name;
    int colcap, rowcap;
    bool column_compressions, owned;
  };
  const Capacity capacities[] = {
      {"ample", 11 * nz, 10 * nz, false, false},
      {"tight: columns and rows move, both files are compressed", 3 * nz + 20, 2 * nz, true, false},
      {"tighter: the rebuilt file does not fit below the packed data", 3 * nz + 8, 2 * nz, true, true},
  };
  std::vector<Args> results;
  for (const Capacity& c : capacities) {
    SCOPED_TRACE(c.name);
    kaldrkit::start();
    Args a = kaldrkit::lay_out(lp, {.mask = kEliminate});
    set_capacities(a, c.colcap, c.rowcap);
    bool owned = false;
    orbe::PresolveServices s =
        kaldrkit::aggregator_services([&](const kaldrkit::AggregatorView& v) { owned = v.rowind.raw != nullptr; });
    s.configure = [](orbe::PresolveContext& ctx) { ctx.ITERLOG = 8; };
    a.run(s);
    ASSERT_EQ(a.result, 0);
    EXPECT_EQ(logged_count("Compressing column file") > 0, c.column_compressions);
    // One row compression packs the file at the end of every call.
    EXPECT_EQ(logged_count("Compressing row file") > 1, c.name != capacities[0].name);
    EXPECT_EQ(owned, c.owned);
    // Columns enter their bucket at its head, so the last of equal counts goes first.
    EXPECT_EQ(kaldrkit::eliminations(a), (Pairs{{3, 3}, {2, 2}, {1, 1}}));
    EXPECT_TRUE(kaldrkit::same_optimum(lp, a));
    results.push_back(a);
  }
  // The same reduced LP and the same record: history, statuses, codes, and
  // per column the same entries (the pivot entry first).
  const kaldrkit::Reduced first = kaldrkit::read_reduced(results[0]);
  for (std::size_t k = 1; k < results.size(); ++k) {
    SCOPED_TRACE(capacities[k].name);
    const Args& a = results[k];
    const kaldrkit::Reduced r = kaldrkit::read_reduced(a);
    EXPECT_EQ(r.col, first.col);
    EXPECT_EQ(r.row, first.row);
    EXPECT_EQ(r.lp.a, first.lp.a);
    EXPECT_EQ(r.lp.c, first.lp.c);
    EXPECT_EQ(r.lp.rl, first.lp.rl);
    EXPECT_EQ(r.lp.ru, first.lp.ru);
    EXPECT_EQ(r.objcn, first.objcn);
    EXPECT_EQ(a.prehis, results[0].prehis);
    EXPECT_EQ(a.stat, results[0].stat);
    EXPECT_EQ(a.pretyp, results[0].pretyp);
    EXPECT_EQ(a.nzero, results[0].nzero);
    for (int j = 1; j <= lp.n; ++j) {
      EXPECT_EQ(sorted(kaldrkit::column_slots(a, j)), sorted(kaldrkit::column_slots(results[0], j))) << j;
      if (a.stat[j] > -2) {
        EXPECT_EQ(a.end[j] - a.beg[j], results[0].end[j] - results[0].beg[j]) << j;
      }
    }
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(a.rowind[a.colstart[j]], j) << "pivot entry of column " << j;
  }
}

TEST_F(Aggregator, ATransferThatCrossesTheKeptBoundsIsReportedInfeasible) {
  // x1 + x2 = 10 with x1 in [0, 2] asks x2 >= 8, but x2 <= 5.
  const lpkit::DenseLp lp = make_lp({1, 1}, {{10, 10, {1, 1}}, {-kInf, 20, {1, 1}}}, {0, 0}, {2, 5});
  Args a = kaldrkit::lay_out(lp, {.mask = kEliminate});
  a.run();
  EXPECT_EQ(a.result, 4);
  EXPECT_EQ(a.stat[2], 3);
  EXPECT_EQ(a.lb[2], 8);
  EXPECT_TRUE(kaldrkit::was_logged("Inconsistent bounds on variable 2"));
}

TEST_F(Aggregator, FilesShortOfTheRoomCheckLeaveTheModelUnchanged) {
  const lpkit::DenseLp lp = star(2, 2);  // 10 nonzeros
  struct Case {
    const char* name;
    int colcap, rowcap;
  };
  const Case cases[] = {{"column file below 3 nz", 29, 100}, {"row file below 2 nz", 100, 19}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kaldrkit::start();
    Args a = kaldrkit::lay_out(lp, {.mask = kEliminate});
    set_capacities(a, c.colcap, c.rowcap);
    const Args before = a;
    a.run();
    EXPECT_EQ(a.result, 0);
    EXPECT_TRUE(kaldrkit::was_logged("Aggregator skipped due to memory limit"));
    EXPECT_FALSE(kaldrkit::was_logged("      0 doubleton rows found"));
    EXPECT_EQ(a.nhist, 0);
    for (int k = 1; k <= a.n + a.m; ++k) EXPECT_GT(a.stat[k], -2);
    EXPECT_EQ(a.colstart, before.colstart);
    for (int j = 1; j <= a.n; ++j) EXPECT_EQ(kaldrkit::column_slots(a, j), kaldrkit::column_slots(before, j)) << j;
    EXPECT_EQ(a.cost, before.cost);
    EXPECT_EQ(a.mrhs, before.mrhs);
  }
}

TEST_F(Aggregator, WithoutEliminationTheRemovedEntriesStillEndBehindTheActiveOnes) {
  // x1 is fixed at entry and row 3 is free: their entries are removed ones.
  // No equality row, so nothing is eliminated.
  const lpkit::DenseLp lp = make_lp({1, 1, 1}, {{-kInf, 4, {1, 2, 3}}, {1, kInf, {0, 1, 1}}, {-kInf, kInf, {4, 5, 6}}},
                                    {2, 0, 0}, {2, 10, 10});
  Args a = kaldrkit::lay_out(lp, {.mask = kEliminate});
  a.run();
  ASSERT_EQ(a.result, 0);
  EXPECT_TRUE(kaldrkit::contains_run(orbe_test::captured(), {eliminated_line(0, 0)}));
  EXPECT_EQ(a.nzero, 8);
  EXPECT_EQ(a.colstart, (std::vector<std::int32_t>{0, 1, 3, 6, 9}));
  EXPECT_EQ(sorted(kaldrkit::column_slots(a, 1)), (Slots{{1, 1}, {3, 4}}));  // the fixed column keeps its entries
  EXPECT_EQ(kaldrkit::column_slots(a, 2), (Slots{{1, 2}, {2, 1}, {3, 5}}));
  EXPECT_EQ(kaldrkit::column_slots(a, 3), (Slots{{1, 3}, {2, 1}, {3, 6}}));
  for (int j = 2; j <= 3; ++j) {
    EXPECT_EQ(a.beg[j], a.colstart[j]);
    EXPECT_EQ(a.end[j], a.colstart[j] + 1);
  }
}

// A free column whose elimination needs more room than the borrowed files
// have: the column file when it is short (20 empty columns make n + m large
// against its 3 nz slots), the row file when only it is.
lpkit::DenseLp padded_free_column() {
  lpkit::DenseLp lp(3, 23);
  lp.row(1, 1, 1, std::vector<double>{1, 1, 1});
  lp.row(2, -kInf, 5, std::vector<double>{1, 0, 0, 1});
  lp.row(3, -kInf, 5, std::vector<double>{1});
  lp.lb[1] = -kInf;
  lp.ub[1] = kInf;
  for (int j = 2; j <= 23; ++j) lp.ub[j] = 1;
  return lp;
}

TEST_F(Aggregator, GrowingBorrowedFilesAbandonsThePresolve) {
  struct Case {
    const char* name;
    int colcap, rowcap;
    const char* message;
  };
  const int nz = 6;
  const Case cases[] = {
      {"column file", 3 * nz, 200, "NOT ENOUGH MEMORY DETECTED IN SUBROUTINE CCOMPRESS"},
      {"row file", 300, 2 * nz, "NOT ENOUGH MEMORY DETECTED IN SUBROUTINE RCOMPRESS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kaldrkit::start();
    Args a = kaldrkit::lay_out(padded_free_column(), {.mask = kEliminate});
    ASSERT_EQ(a.nzero, nz);
    set_capacities(a, c.colcap, c.rowcap);
    orbe::PresolveServices s;
    s.configure = [](orbe::PresolveContext& ctx) { ctx.ITERLOG = 5; };
    a.run(s);
    EXPECT_EQ(a.result, -2);
    EXPECT_TRUE(kaldrkit::was_logged(c.message));
    EXPECT_EQ(a.nhist, 0);
    for (const std::string& l : orbe_test::captured()) EXPECT_EQ(l.find("Number of rows"), std::string::npos);
  }
}

// The presolve's context from the heap, whatever ceiling the runtime sets
// on the files' own storage.
orbe::Allocator context_memory() {
  return orbe::Allocator{[](void*, std::size_t bytes) { return std::malloc(bytes); },
                         [](void*, void* raw, std::size_t bytes) { return std::realloc(raw, bytes); },
                         [](void*, void* raw) { std::free(raw); }, nullptr};
}

TEST_F(Aggregator, AFileRebuiltInOwnedStorageIsReleasedOnEveryPath) {
  const lpkit::DenseLp lp = star(3, 3);
  const int nz = 18;
  // The rebuilt file comes back into the caller's arrays (see the capacity
  // test); here the storage for it is refused, or a later step fails with it.
  {
    SCOPED_TRACE("storage refused");
    kaldrkit::start();
    Args a = kaldrkit::lay_out(lp, {.mask = kEliminate});
    set_capacities(a, 3 * nz + 8, 2 * nz);
    orbe::PresolveServices s;
    s.memory = context_memory();
    rt::set_alloc_ceiling(64);
    a.run(s);
    rt::set_alloc_ceiling(0);
    EXPECT_EQ(a.result, -2);
    EXPECT_TRUE(kaldrkit::was_logged("Ran out of REAL memory"));
  }
  {
    SCOPED_TRACE("no room for the sparser's row values: it is skipped and the presolve goes on");
    kaldrkit::start();
    Args plain = kaldrkit::lay_out(lp, {.mask = kEliminate});
    set_capacities(plain, 3 * nz + 8, 2 * nz);
    plain.run();
    kaldrkit::start();
    Args a = kaldrkit::lay_out(lp, {.mask = kEliminate | 1024});
    set_capacities(a, 3 * nz + 8, 2 * nz);
    orbe::PresolveServices s;
    s.memory = context_memory();
    rt::set_alloc_ceiling(36 * 8 + 64);  // the rebuilt file (36 entries) but not twice its values
    a.run(s);
    rt::set_alloc_ceiling(0);
    EXPECT_EQ(a.result, 0);
    EXPECT_TRUE(kaldrkit::was_logged("Sparser skipped due to memory limit"));
    EXPECT_EQ(a.colval, plain.colval);
    EXPECT_EQ(a.rowind, plain.rowind);
    EXPECT_EQ(a.stat, plain.stat);
  }
  {
    SCOPED_TRACE("the sparser works on the owned file, which comes back as a file with room would");
    // An equality row over the columns that the eliminations spread into
    // the bound rows: the sparser cancels there.
    lpkit::DenseLp wide(lp.m + 1, lp.n);
    for (int i = 1; i <= lp.m; ++i)
      for (int j = 1; j <= lp.n; ++j) wide.at(i, j) = lp.at(i, j);
    wide.c = lp.c, wide.lb = lp.lb, wide.ub = lp.ub;
    std::copy(lp.rl.begin(), lp.rl.end(), wide.rl.begin());
    std::copy(lp.ru.begin(), lp.ru.end(), wide.ru.begin());
    wide.row(wide.m, 1, 1, std::vector<double>{0, 0, 0, 1, 1, 1});
    const int wnz = nz + 3;
    kaldrkit::start();
    Args roomy = kaldrkit::lay_out(wide, {.mask = kEliminate | 1024});
    set_capacities(roomy, 10 * wnz, 4 * wnz);
    roomy.run();
    ASSERT_EQ(roomy.result, 0);
    kaldrkit::start();
    Args a = kaldrkit::lay_out(wide, {.mask = kEliminate | 1024});
    set_capacities(a, 3 * wnz + 8, 2 * wnz);
    bool owned = false;
    a.run(kaldrkit::aggregator_services([&](const kaldrkit::AggregatorView& v) { owned = v.colval.raw != nullptr; }));
    EXPECT_TRUE(owned);
    EXPECT_EQ(a.result, 0);
    long cancelled = 0;
    for (const std::string& l : orbe_test::captured()) std::sscanf(l.c_str(), "%ld nonzeros eliminated", &cancelled);
    EXPECT_GT(cancelled, 0);
    EXPECT_EQ(a.nzero, roomy.nzero);
    EXPECT_EQ(a.stat, roomy.stat);
    for (int j = 1; j <= a.n; ++j) EXPECT_EQ(kaldrkit::column_slots(a, j), kaldrkit::column_slots(roomy, j)) << j;
    EXPECT_TRUE(kaldrkit::same_optimum(wide, a));
    // The sanitizer build's leak check reports storage that was not released.
  }
}

TEST_F(Aggregator, WithoutAPresolveStepTheAggregatorLaysOutTheRowFileItself) {
  // A negative option mask runs no presolve step, so no row file is built
  // before the aggregator; the result matches the one after a step.
  const lpkit::DenseLp lp =
      make_lp({1, 1, 2, 1}, {{4, 4, {1, 1, 1, 0}}, {-kInf, 10, {2, 0, 0, 1}}, {-3, kInf, {1, -1, 0, 0}}},
              {-kInf, 0, 0, 0}, {kInf, 10, 10, 10});
  Args with_step = kaldrkit::lay_out(lp, {.mask = kEliminate});
  with_step.run();
  kaldrkit::start();
  Args without = kaldrkit::lay_out(lp, {.mask = INT_MIN | kEliminate});
  without.run();
  ASSERT_EQ(without.result, 0);
  EXPECT_FALSE(kaldrkit::was_logged("Process: presolv"));
  EXPECT_EQ(kaldrkit::eliminations(without), (Pairs{{1, 1}}));
  const kaldrkit::Reduced x = kaldrkit::read_reduced(with_step), y = kaldrkit::read_reduced(without);
  EXPECT_EQ(x.lp.a, y.lp.a);
  EXPECT_EQ(x.lp.ru, y.lp.ru);
  EXPECT_EQ(x.objcn, y.objcn);
  for (int j = 1; j <= lp.n; ++j) EXPECT_EQ(kaldrkit::column_slots(without, j), kaldrkit::column_slots(with_step, j));
}

TEST_F(Aggregator, AFillInSettingOfZeroOrBelowHasItsOwnRowLimit) {
  struct Case {
    const char* name;
    double filltol;
    lpkit::DenseLp lp;
    bool eliminated;
  };
  const Case cases[] = {
      {"0: one entry takes any row", 0.0, free_column(1, 45), true},
      {"0: three entries take a row of one", 0.0, free_column(3, 1), true},
      {"0: three entries refuse a row of three", 0.0, free_column(3, 3), false},
      {"-1: three entries take a row of 4", -1.0, free_column(3, 4), true},
      {"-1: three entries refuse a row of 5", -1.0, free_column(3, 5), false},
      {"-2: a zero divisor means no limit", -2.0, free_column(3, 45), true},
      {"-3: a negative limit takes no row", -3.0, free_column(3, 1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kaldrkit::start();
    Args a = kaldrkit::lay_out(c.lp, {.room = ample(c.lp), .mask = kEliminate});
    orbe::PresolveServices s;
    const double f = c.filltol;
    s.configure = [f](orbe::PresolveContext& ctx) { ctx.FILLTOL = f; };
    a.run(s);
    ASSERT_EQ(a.result, 0);
    EXPECT_EQ(kaldrkit::eliminations(a), (c.eliminated ? Pairs{{1, 1}} : Pairs{}));
  }
}

TEST_F(Aggregator, TheSparserGetsTheRowFileWithItsValuesBehindTheColumnFile) {
  // After the eliminations of the free-column LP the sparser (with no
  // equality row left it changes nothing) has row i's active entries in
  // ascending column order, the value of row-file slot k at value slot
  // nz + k.
  const lpkit::DenseLp lp =
      make_lp({1, 1, 2, 1}, {{4, 4, {1, 1, 1, 0}}, {-kInf, 10, {2, 0, 0, 1}}, {-3, kInf, {1, -1, 0, 0}}},
              {-kInf, 0, 0, 0}, {kInf, 10, 10, 10});
  Args a = kaldrkit::lay_out(lp, {.mask = kEliminate | 1024});
  const int n = 4;
  bool seen = false;
  a.run(kaldrkit::aggregator_services([&](const kaldrkit::AggregatorView& v) {
    if (seen) return;
    seen = true;
    ASSERT_EQ(v.ctx.nz, 10);
    const auto* ci = static_cast<const std::int32_t*>(v.colind.data) - 1;
    const auto* cv = static_cast<const double*>(v.colval.data) - 1;
    const Slots want[] = {{}, {}, {{2, -2}, {3, -2}, {4, 1}}, {{2, -2}, {3, -1}}};
    for (int i = 2; i <= 3; ++i) {
      Slots got;
      for (int s = v.beg[n + i]; s <= v.end[n + i]; ++s) got.push_back({ci[s], cv[v.ctx.nz + s]});
      EXPECT_EQ(got, want[i]) << "row " << i;
    }
  }));
  ASSERT_TRUE(seen);
  EXPECT_EQ(a.result, 0);
  EXPECT_TRUE(kaldrkit::was_logged("      0 nonzeros eliminated"));
}

TEST(AggregatorBounds, TheTransferOfADoubletonRowAndItsTest) {
  orbe::PresolveContext ctx;
  ctx.BIG = 9e19;
  struct Case {
    const char* name;
    double ae, ak, b;
    double le, ue, lk, uk;  // bounds of e (column 1) and k (column 2)
    std::int32_t kcode;     // k's code before
    double lk_after, uk_after;
    std::int32_t ecode, kcode_after;
    std::int32_t tightened;  // what dbltest reports
  };
  const double inf = 1e20;
  const Case cases[] = {
      {"x_e + x_k = 10, e in [0, 10], k free", 1, 1, 10, 0, 10, -inf, inf, 0, 0, 10, 3 + 8, 1, 3},
      {"x_e - x_k = 2, e in [0, 5]: k in [-2, 3]", 1, -1, 2, 0, 5, -inf, inf, 0, -2, 3, 3 + 8, 1, 3},
      {"2 x_e + 4 x_k = 8, only e <= 2: k >= 1", 2, 4, 8, -inf, 2, -inf, inf, 0, 1, inf, 1 + 8, 1, 1},
      {"k already tighter: nothing moves", 1, 1, 10, 0, 10, 2, 4, 3, 2, 4, 0, 3, 0},
      {"e free: nothing to transfer", 1, 1, 10, -inf, inf, -inf, inf, 0, -inf, inf, 0, 0, 0},
      {"bounds moved by less than |t| PRESFEAS: tightened, but not enough for the test", 1, 1, 20, 5, 10, 10 - 5e-8,
       15 + 5e-8, 3, 10, 15, 3 + 8, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One row (b at xmrhs[1]); e = column 1, k = column 2; combined bounds.
    std::vector<double> lb{0, c.le, c.lk}, ub{0, c.ue, c.uk}, mrhs{0, c.b};
    std::vector<std::int32_t> pretyp{0, 7, c.kcode};
    const std::int32_t pair[2] = {1, 2}, reversed[2] = {2, 1};
    const double coef[2] = {c.ae, c.ak}, rcoef[2] = {c.ak, c.ae};
    // The test changes nothing and reads the pair in row order either way.
    EXPECT_EQ(orbe::dbltest(ctx, 1, pair, coef, ub.data(), lb.data(), mrhs.data(), 0), c.tightened);
    EXPECT_EQ(orbe::dbltest(ctx, 1, reversed, rcoef, ub.data(), lb.data(), mrhs.data(), 1), c.tightened);
    EXPECT_EQ(lb[2], c.lk);
    EXPECT_EQ(ub[2], c.uk);
    orbe::dblbnd(ctx, 1, pair, coef, ub.data(), lb.data(), mrhs.data(), pretyp.data());
    EXPECT_DOUBLE_EQ(lb[2], c.lk_after);
    EXPECT_DOUBLE_EQ(ub[2], c.uk_after);
    EXPECT_EQ(pretyp[1], c.ecode);
    EXPECT_EQ(pretyp[2], c.kcode_after);
    EXPECT_EQ(lb[1], c.le);  // e keeps its bounds
  }
}

}  // namespace
