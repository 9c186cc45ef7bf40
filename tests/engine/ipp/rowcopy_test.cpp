// The row-wise copy and the column-wise matrix rebuilt from it, against a
// transpose worked out here from the column file: hand-made matrices (mixed
// signs, equal magnitudes, an inactive and an empty row, a column removed by
// the preprocessing, also compacted) and seeded random ones; the sign
// partition of a range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/ipp/ippstate.h"
#include "engine/ipp/rowcopy.h"
#include "engine/lu/lufile.h"
#include "engine/mip/mipblocks.h"
#include "engine/presolve/lpprep.h"
#include "tests/engine/ipp/ipp_kit.h"
#include "tests/engine/mip/mip_kit.h"

namespace {

using namespace orbe;
using ippkit::Entry;
using ippkit::Lists;

// The segment of row i (all of it, or its first `count` entries) as a sorted list.
std::vector<Entry> segment(int i, int count = -1) {
  std::vector<Entry> out;
  const int end = count < 0 ? xirp[i + 1] : xirp[i] + count;
  for (int k = xirp[i]; k < end; ++k) out.push_back({xja[k], xar[k]});
  std::sort(out.begin(), out.end());
  return out;
}

// The row-wise copy against the transpose of the column file `cols`.
void expect_row_copy(const Lists& cols) {
  const Lists rows = ippkit::transpose(cols, xm);
  int total = 0;
  EXPECT_EQ(xirp[1], 1);
  for (int i = 1; i <= xm; ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    total += static_cast<int>(rows[i].size());
    ASSERT_LE(xirp[i], xirp[i + 1]);
    EXPECT_EQ(segment(i), rows[i]);
    if (xinact[i] < 2) {
      EXPECT_EQ(xrentr[i], 0);
      continue;
    }
    int valid = 0;
    for (const Entry& e : rows[i]) valid += xstat[e.index] >= -1 ? 1 : 0;
    ASSERT_EQ(xrentr[i], valid);
    for (int k = xirp[i]; k < xirp[i + 1]; ++k) {
      const bool in_valid_part = k < xirp[i] + xrentr[i];
      EXPECT_EQ(xstat[xja[k]] >= -1, in_valid_part) << "position " << k;
      if (in_valid_part && k > xirp[i]) {
        EXPECT_GE(std::fabs(xar[k - 1]), std::fabs(xar[k])) << "position " << k;
      }
    }
  }
  EXPECT_EQ(xirp[xm + 1], 1 + total);
}

// The column file after xcrimr: the same entries per column as `cols`, from
// xaoff + 1, active rows first and split by sign; removed columns keep xnenta.
void expect_columns(const Lists& cols, const std::vector<int>& nenta_before) {
  int total = 0;
  EXPECT_EQ(xjcp[1], xaoff + 1);
  const Lists now = ippkit::column_lists();
  for (int j = 1; j <= xn; ++j) {
    SCOPED_TRACE("column " + std::to_string(j));
    total += static_cast<int>(cols[j].size());
    EXPECT_EQ(now[j], cols[j]);
    if (xstat[j] < -1) {
      EXPECT_EQ(xnenta[j], nenta_before[j]);
      continue;
    }
    int active = 0;
    for (const Entry& e : cols[j]) active += xinact[e.index] >= 2 ? 1 : 0;
    ASSERT_EQ(xnenta[j], active);
    ASSERT_GE(xjcm[j], xjcp[j]);
    ASSERT_LE(xjcm[j], xjcp[j] + xnenta[j]);
    for (int k = xjcp[j]; k < xjcp[j + 1]; ++k) {
      const bool in_active = k < xjcp[j] + xnenta[j];
      EXPECT_EQ(xinact[xia[k]] >= 2, in_active) << "position " << k;
      if (in_active) {
        EXPECT_EQ(xa[k] > 0.0, k < xjcm[j]) << "position " << k;
      }
    }
  }
  EXPECT_EQ(xjcp[xn + 1], xaoff + 1 + total);
  EXPECT_EQ(xlufdm, 1);
}

// xrwise, then xcrimr, each checked; the removed-entry file is left alone.
void round_trip() {
  const Lists cols = ippkit::column_lists();
  std::vector<int> nenta(xn + 1);
  std::vector<Entry> removed_file;
  for (int j = 1; j <= xn; ++j) nenta[j] = xnenta[j];
  for (int k = 1; k <= xaoff; ++k) removed_file.push_back({xia[k], xa[k]});
  xrwise();
  {
    SCOPED_TRACE("xrwise");
    expect_row_copy(cols);
  }
  xlufdm = 0;
  xcrimr();
  {
    SCOPED_TRACE("xcrimr");
    expect_columns(cols, nenta);
  }
  for (int k = 1; k <= xaoff; ++k) EXPECT_EQ((Entry{xia[k], xa[k]}), removed_file[k - 1]) << "removed-entry file";
}

// 4 rows, 5 columns: row 1 with mixed signs and equal magnitudes, row 2 free
// (inactive), row 3 empty, row 4 an equality.
lpkit::DenseLp hand_made() {
  lpkit::DenseLp lp(4, 5);
  lp.row(1, -lpkit::kInf, 4, {2, -2, 3, -1, 2});
  lp.row(2, -lpkit::kInf, lpkit::kInf, {1, 0, -1, 0, 0});
  lp.row(3, -lpkit::kInf, 5, {0, 0, 0, 0, 0});
  lp.row(4, 1, 1, {0, 0.5, 0, 4, -4});
  for (int j = 1; j <= 5; ++j) lp.ub[j] = 10;
  return lp;
}

class RowCopy : public ::testing::Test {
 protected:
  void SetUp() override { lpkit::start(); }
};

TEST_F(RowCopy, HandMadeMatrixListsRowsByMagnitudeWithTiesInPlace) {
  ASSERT_EQ(ippkit::load(hand_made()), 0);
  ASSERT_EQ(xinact[2], 1);
  xstat[5] = -2;  // removed by the preprocessing
  round_trip();
  // Row 1: the columns placed in decreasing order (5 4 3 2 1), column 5 moved
  // behind, then sorted; the equal magnitudes of columns 1 and 2 keep their order.
  const std::vector<int> cols1 = {3, 1, 2, 4, 5};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(xja[xirp[1] + k], cols1[k]) << k;
  EXPECT_EQ(xrentr[1], 4);
  EXPECT_EQ(xirp[3], xirp[4]);  // the empty row
  EXPECT_EQ(xrentr[3], 0);
  EXPECT_EQ(xja[xirp[4]], 4);   // |4| before |0.5|, column 5 behind
  EXPECT_EQ(xja[xirp[4] + 1], 2);
  EXPECT_EQ(xrentr[4], 2);
  EXPECT_EQ(xirp[5], 11);
}

TEST_F(RowCopy, CompactedMatrixStartsBehindTheRemovedEntryFile) {
  ASSERT_EQ(ippkit::load(hand_made()), 0);
  ippkit::compact({3});
  ASSERT_GT(xaoff, 0);
  EXPECT_EQ(xjcp[1], xaoff + 1);
  round_trip();
  // The free row kept no entry in the LP; column 3's range is empty.
  EXPECT_EQ(xirp[2], xirp[3]);
  EXPECT_EQ(xjcp[3], xjcp[4]);
  EXPECT_EQ(xirp[5], 8);  // 5 - 1 (column 3) entries of row 1, 3 of row 4
}

TEST_F(RowCopy, SeededRandomMatricesRoundTrip) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 gen(seed);
    const int m = 3 + static_cast<int>(gen() % 20), n = 2 + static_cast<int>(gen() % 20);
    lpkit::start();
    ASSERT_EQ(ippkit::load(ippkit::random_lp(gen, m, n, 0.35)), 0);
    // Some rows inactive, some columns removed; every other seed compacted.
    for (int i = 1; i <= xm; ++i)
      if (gen() % 6 == 0) xinact[i] = -xinact[i];
    std::vector<int> removed;
    for (int j = 1; j <= xn; ++j)
      if (gen() % 5 == 0) removed.push_back(j);
    if (seed % 2 == 0) {
      ippkit::compact(removed);
    } else {
      for (int j : removed) xstat[j] = -2 - static_cast<int>(gen() % 2);
      ippkit::arrange_columns();
    }
    round_trip();
    if (HasFatalFailure() || HasNonfatalFailure()) return;
  }
}

TEST_F(RowCopy, SignPartitionAndExcludedColumns) {
  ASSERT_EQ(ippkit::load(hand_made()), 0);
  // xsgnpt over a range of xia/xa behind the matrix.
  struct Case {
    std::vector<double> values;
    int boundary;  // offset from the first position
  };
  const std::vector<Case> cases = {
      {{-1, 2, -3, 4, 5}, 3}, {{1, 2}, 2}, {{-1, -2}, 0}, {{}, 0}, {{-7}, 0}, {{7}, 1}};
  for (const Case& c : cases) {
    const int first = xjcp[xn + 1] + 2, n = static_cast<int>(c.values.size());
    for (int k = 0; k < n; ++k) {
      xa[first + k] = c.values[k];
      xia[first + k] = 100 + k;
    }
    int b = -1;
    xsgnpt(first, first + n - 1, b);
    EXPECT_EQ(b, first + c.boundary);
    std::vector<double> before(c.values), after;
    for (int k = 0; k < n; ++k) {
      after.push_back(xa[first + k]);
      EXPECT_EQ(xa[first + k] > 0, k < c.boundary);
      EXPECT_EQ(c.values[xia[first + k] - 100], xa[first + k]);  // the pairs move together
    }
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(before, after);
  }
  // xrwcmp over a row segment: columns with xstat < -1 behind.
  xrwise();
  xstat[1] = -2;
  xstat[3] = -5;
  int count = -1;
  xrwcmp(xirp[1], xirp[2] - 1, count);
  EXPECT_EQ(count, 3);
  for (int k = xirp[1]; k < xirp[2]; ++k) EXPECT_EQ(xstat[xja[k]] >= -1, k < xirp[1] + 3);
}

TEST_F(RowCopy, TracesAtOutputLevelThree) {
  ASSERT_EQ(ippkit::load(hand_made()), 0);
  xoutlv = 3;
  xrwise();
  xcrimr();
  EXPECT_EQ(mipkit::lines_with("xrwise"), std::vector<std::string>{" - xrwise executed"});
  EXPECT_EQ(mipkit::lines_with("xcrimr"), std::vector<std::string>{" - xcrimr executed"});
  xoutlv = 2;
  xrwise();
  EXPECT_EQ(mipkit::lines_with("xrwise").size(), 1u);
}

}  // namespace
