// Appending staged rows (every row state, dropped entries, an emptied row, the
// failures 800-804, both capacity stops), the column file rebuilt after it,
// the removal of a row, and the name of an appended row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/names.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/ipp/activity.h"
#include "engine/ipp/ippstate.h"
#include "engine/ipp/rowcopy.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/strategy.h"
#include "engine/presolve/lpprep.h"
#include "tests/engine/ipp/ipp_kit.h"
#include "tests/engine/mip/mip_kit.h"

namespace {

using namespace orbe;
using ippkit::Entry;

// One staged row: limits and entries (column, value).
struct Staged {
  double lo, up;
  std::vector<Entry> entries;
};

// Fills the staging area; `row_of` overrides the staged row number of entry k
// (1-based over all entries) when given.
void stage(const std::vector<Staged>& rows, const std::vector<int>& row_of = {}) {
  int k = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    xy1[r + 1] = rows[r].lo;
    xy2[r + 1] = rows[r].up;
    for (const Entry& e : rows[r].entries) {
      ++k;
      xrowi[k] = row_of.empty() ? static_cast<int>(r + 1) : row_of[k - 1];
      xcoli[k] = e.index;
      xluval[k] = e.value;
    }
  }
  xnzstg = k;
}

// 3 rows, 4 columns with bounds of every kind, column 2 integer (so the
// layout has room for added rows); the row-wise copy built.
lpkit::DenseLp base_model() {
  lpkit::DenseLp lp(3, 4);
  lp.row(1, -lpkit::kInf, 6, {1, 2, 0, -1});
  lp.row(2, 1, lpkit::kInf, {0, 1, 1, 0});
  lp.row(3, 0, 0, {1, 0, -1, 1});
  lp.lb = {0, 0, -lpkit::kInf, -1, 2};
  lp.ub = {0, 4, 3, lpkit::kInf, 2};
  lp.type[2] = 1;
  return lp;
}

class RowAppend : public ::testing::Test {
 protected:
  void SetUp() override {
    lpkit::start();
    ASSERT_EQ(ippkit::load(base_model()), 0);
    xmodcl = 0;
    xcamap();
    xrwise();
    m0 = xm;
    last0 = xirp[xm + 1] - 1;
  }
  // The segment of row i as a sorted list.
  static std::vector<Entry> segment(int i) {
    std::vector<Entry> out;
    for (int k = xirp[i]; k < xirp[i + 1]; ++k) out.push_back({xja[k], xar[k]});
    std::sort(out.begin(), out.end());
    return out;
  }
  // After xcrimr: every column lists exactly the rows of the row-wise copy,
  // active rows first and split by sign.
  static void expect_columns_match_rows() {
    ippkit::Lists from_rows(xn + 1);
    for (int i = 1; i <= xm; ++i)
      for (int k = xirp[i]; k < xirp[i + 1]; ++k) from_rows[xja[k]].push_back({i, xar[k]});
    for (auto& l : from_rows) std::sort(l.begin(), l.end());
    const ippkit::Lists cols = ippkit::column_lists();
    for (int j = 1; j <= xn; ++j) {
      SCOPED_TRACE("column " + std::to_string(j));
      EXPECT_EQ(cols[j], from_rows[j]);
      for (int k = xjcp[j]; k < xjcp[j + 1]; ++k) {
        const bool active = k < xjcp[j] + xnenta[j];
        EXPECT_EQ(xinact[xia[k]] >= 2, active) << k;
        if (active) {
          EXPECT_EQ(xa[k] > 0, k < xjcm[j]) << k;
        }
      }
    }
  }
  int m0 = 0, last0 = 0;
};

TEST_F(RowAppend, EveryRowStateDroppedEntriesAndAnEmptiedRow) {
  const double inf = lpkit::kInf;
  const std::vector<Staged> rows = {
      {-inf, 5, {{1, 1}, {2, -2}, {4, 0.5}}},          // bounded above
      {1, inf, {{3, -1}, {1, 1e-9}, {2, 3}}},          // bounded below; one entry dropped
      {-inf, inf, {{2, 1}, {4, 1}}},                   // free: inactive
      {2, 2 + 5e-9, {{1, 3}, {2, -3}, {3, 1}}},        // equality within xtolfx
      {-1, 3, {{3, 2}}},                               // ranged
      {-inf, 0, {{1, 1e-8}, {4, -1e-7}}},              // every entry dropped: appended empty
  };
  stage(rows);
  for (int i = 1; i <= xm + 6; ++i) xwork[i] = 9;
  xoutlv = 3;
  xaprow();
  ASSERT_EQ(xrtcod, 0);
  ASSERT_EQ(xm, m0 + 6);
  EXPECT_EQ(xj, xn + xm);
  EXPECT_EQ(xrowfl, 0);
  struct Want {
    int state;
    std::int32_t bits;  // free, fixed, ranged
    int kept;           // entries kept
  };
  const std::vector<Want> want = {{2, 0, 3}, {3, 0, 2}, {1, kKeyFree, 2}, {4, kKeyFixed, 3}, {2, kKeyRanged, 1},
                                  {2, 0, 0}};
  for (int r = 1; r <= 6; ++r) {
    SCOPED_TRACE("staged row " + std::to_string(r));
    const int i = m0 + r, s = xn + i;
    EXPECT_EQ(xinact[i], want[r - 1].state);
    EXPECT_EQ(xkey[s] & (kKeyFree | kKeyFixed | kKeyRanged), want[r - 1].bits);
    EXPECT_NE(xkey[s] & kKeyBasic, 0);
    EXPECT_EQ(xh[i], s);
    EXPECT_EQ(xstat[s], 0);
    EXPECT_EQ(xdscal[s], 1.0);
    EXPECT_EQ(xmrhs[i], 0.0);
    EXPECT_EQ(xcost[s], 0.0);
    EXPECT_EQ(xx[s], 0.0);
    EXPECT_EQ(xwork[i], 0);
    EXPECT_EQ(xlb[s], -rows[r - 1].up);
    EXPECT_EQ(xub[s], -rows[r - 1].lo);
    // The kept entries, sorted by magnitude; a free row lists no valid entry.
    std::vector<Entry> kept;
    for (const Entry& e : rows[r - 1].entries)
      if (std::fabs(e.value) > xdropm) kept.push_back(e);
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(segment(i), kept);
    EXPECT_EQ(xrentr[i], xinact[i] >= 2 ? want[r - 1].kept : 0);
    for (int k = xirp[i] + 1; k < xirp[i + 1]; ++k) EXPECT_GE(std::fabs(xar[k - 1]), std::fabs(xar[k]));
    // Activity bounds and counts from the kept entries over the column bounds.
    ippkit::expect_activity(i, ippkit::brute(xinact[i] >= 2 ? kept : std::vector<Entry>{}, 0.0));
  }
  for (int i = 1; i <= xm; ++i) {
    EXPECT_EQ(xy1[i], 0.0);
    EXPECT_EQ(xy2[i], 0.0);
  }
  // Trace: rc, ert, rows and nonzeros added.
  const auto lines = mipkit::lines_with("xaprow");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], std::string(" - xaprow: rc ert added m xnz") + mipkit::rjust("0", 8) +
                          mipkit::rjust(std::to_string(xertyp), 8) + mipkit::rjust("6", 8) + mipkit::rjust("11", 8));
  // The columns rebuilt; the old rows' activity bounds still those of a fresh pass.
  xcrimr();
  expect_columns_match_rows();
  std::vector<double> am(xam + 1, xam + 1 + xm), ap(xap + 1, xap + 1 + xm);
  xcamap();
  for (int i = 1; i <= xm; ++i) {
    EXPECT_DOUBLE_EQ(am[i - 1], xam[i]) << i;
    EXPECT_DOUBLE_EQ(ap[i - 1], xap[i]) << i;
  }
  // A fresh copy from the rebuilt columns lists the same rows.
  std::vector<std::vector<Entry>> before;
  for (int i = 1; i <= xm; ++i) before.push_back(segment(i));
  xrwise();
  for (int i = 1; i <= xm; ++i) EXPECT_EQ(segment(i), before[i - 1]) << i;
}

TEST_F(RowAppend, FailuresEndWithRcSixAndLeaveTheModelAsItWas) {
  const double inf = lpkit::kInf, nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<Staged> rows;
    std::vector<int> row_of;
    int ertyp;
  };
  const std::vector<Case> cases = {
      {"equality at infinity", {{inf, inf, {{1, 1}}}, {-inf, 1, {{2, 1}}}}, {}, 800},
      {"row numbers skip 2", {{-inf, 1, {{1, 1}}}, {-inf, 1, {{2, 1}}}}, {1, 3}, 801},
      {"first entry continues no row", {{-inf, 1, {{1, 1}}}}, {0}, 802},
      {"column 0", {{-inf, 1, {{0, 1}}}}, {}, 803},
      {"column beyond xn", {{-inf, 1, {{1, 1}, {5, 2}}}}, {}, 803},
      {"limits crossed", {{-inf, 1, {{1, 1}}}, {3, 2, {{2, 1}}}}, {}, 804},
      {"a NaN limit", {{nan, 1, {{1, 1}}}}, {}, 804},
      {"a column removed by preprocessing", {{-inf, 1, {{1, 1}, {3, 1}}}}, {}, 804},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    xstat[3] = c.ertyp == 804 && std::string(c.what).find("removed") != std::string::npos ? -2 : 0;
    stage(c.rows, c.row_of);
    xrtcod = 0;
    xaprow();
    EXPECT_EQ(xrtcod, 6);
    EXPECT_EQ(xertyp, c.ertyp);
    EXPECT_EQ(xm, m0);
    EXPECT_EQ(xirp[xm + 1], last0 + 1);
    EXPECT_EQ(xj, xn + m0);
  }
  // A tiny value is dropped before its column is looked at.
  xstat[3] = 0;
  stage({{-inf, 1, {{9, 1e-9}, {2, 1}}}});
  xaprow();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xm, m0 + 1);
}

TEST_F(RowAppend, OutOfRowsTheRowsThatFitStay) {
  const double inf = lpkit::kInf;
  xmmax = m0 + 2;
  stage({{-inf, 1, {{1, 1}}}, {-inf, 2, {{2, 1}}}, {-inf, 3, {{3, 1}}}, {-inf, 4, {{4, 1}}}});
  xaprow();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xm, m0 + 2);
  EXPECT_EQ(xrowfl, 1);
  EXPECT_EQ(xirp[xm + 1], last0 + 3);
  xcrimr();
  expect_columns_match_rows();
}

TEST_F(RowAppend, OutOfNonzerosTheRowBeingBuiltIsDroppedWithItsEntries) {
  const double inf = lpkit::kInf;
  struct Case {
    int room;    // free nonzero places behind the copy
    int rowfl;   // xrowfl by the room left before the dropped row
  };
  for (const Case c : {Case{3, 1}, Case{6, 0}}) {
    SCOPED_TRACE("room " + std::to_string(c.room));
    SetUp();
    xrowfl = 0;
    xnzmax = xaoff + last0 + c.room;
    // Row 1 takes two places; row 2 needs seven (with repeats of columns).
    stage({{-inf, 1, {{1, 1}, {2, -1}}},
           {-inf, 2, {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {1, 3}, {2, 3}, {3, 3}}},
           {-inf, 3, {{4, 1}}}});
    xaprow();
    EXPECT_EQ(xrtcod, 0);
    ASSERT_EQ(xm, m0 + 1);
    EXPECT_EQ(xrowfl, c.rowfl);
    // The kept row holds exactly its own entries.
    EXPECT_EQ(xirp[xm + 1], last0 + 3);
    EXPECT_EQ(segment(xm), (std::vector<Entry>{{1, 1}, {2, -1}}));
    ippkit::expect_activity(xm, ippkit::brute({{1, 1}, {2, -1}}, 0.0));
    xcrimr();
    expect_columns_match_rows();
    EXPECT_LE(xjcp[xn + 1] - 1, xnzmax);
  }
}

TEST_F(RowAppend, RemovedRowLeavesEveryActivePart) {
  const double inf = lpkit::kInf;
  // An appended equality and a free row, the columns rebuilt.
  stage({{1, 1, {{1, 2}, {2, -1}, {3, 1}, {4, -3}}}, {-inf, inf, {{1, 1}, {3, -1}}}});
  xaprow();
  ASSERT_EQ(xrtcod, 0);
  xcrimr();
  const int eq = m0 + 1, fr = m0 + 2;
  std::vector<int> nenta(xn + 1);
  for (int j = 1; j <= xn; ++j) nenta[j] = xnenta[j];
  const ippkit::Lists cols = ippkit::column_lists();
  const int nirow = xnirow;
  for (int i : {eq, 1, fr}) {
    SCOPED_TRACE("row " + std::to_string(i));
    const int state = xinact[i];
    std::vector<int> listed(xn + 1, 0);
    for (int k = xirp[i]; k < xirp[i] + xrentr[i]; ++k) listed[xja[k]] = 1;
    for (int j = 1; j <= xn; ++j) nenta[j] = xnenta[j];
    xrmrow(i);
    ASSERT_EQ(xrtcod, 0);
    const int s = xn + i;
    EXPECT_EQ(xlb[s], -xinf);
    EXPECT_EQ(xub[s], xinf);
    EXPECT_NE(xkey[s] & kKeyFree, 0);
    EXPECT_EQ(xkey[s] & kKeyFixed, 0);
    EXPECT_EQ(xinact[i], state >= 1 ? -state : state);
    for (int j = 1; j <= xn; ++j) {
      EXPECT_EQ(xnenta[j], nenta[j] - listed[j]) << j;
      for (int k = xjcp[j]; k < xjcp[j] + xnenta[j]; ++k) {
        EXPECT_NE(xia[k], i) << j;
        EXPECT_EQ(xa[k] > 0, k < xjcm[j]) << j;
      }
    }
  }
  EXPECT_EQ(xnirow, nirow + 3);
  // Every entry is still stored in its column.
  EXPECT_EQ(ippkit::column_lists(), cols);
  // Removing a row again: its columns no longer list it.
  xrmrow(eq);
  EXPECT_EQ(xrtcod, 6);
  EXPECT_EQ(xertyp, 1115);
}

TEST_F(RowAppend, AppendedRowNames) {
  ASSERT_NE(xrnptr, nullptr);
  ASSERT_GT(xrcmax, 16);
  const int m = xm;
  xm = 42;
  const int fre = xrcfre;
  xparwn();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xrnlen[42], 8);
  EXPECT_EQ(xrnptr[42], fre + 1);
  EXPECT_EQ(std::string(xrcnam + xrnptr[42], 8), "#_____42");
  EXPECT_EQ(xrcfre, fre + 8);
  // The store full.
  xrcfre = xrcmax - 7;
  xparwn();
  EXPECT_EQ(xrtcod, 1);
  EXPECT_EQ(xertyp, 131);
  EXPECT_EQ(xrcfre, xrcmax - 7);
  // A number beyond seven digits.
  xrcfre = fre;
  xm = 10000000;
  xparwn();
  EXPECT_EQ(xrtcod, 6);
  EXPECT_EQ(xertyp, 2042);
  xm = m;
}

}  // namespace
