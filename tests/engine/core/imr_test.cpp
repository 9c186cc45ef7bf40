// Building the internal model: the host load, the states of the column form,
// the saved row data and names, and the triplet sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/imr.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/names.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/lufile.h"
#include "engine/mip/mipblocks.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/core/imr_kit.h"
#include "tests/engine/core/memory_kit.h"
#include "tests/engine/core/params_kit.h"

namespace {

using namespace orbe;
using orbe_test::captured;
using orbe_test::HostModel;

bool logged(const std::string& line) {
  const auto& c = captured();
  return std::find(c.begin(), c.end(), line) != c.end();
}

class Imr : public ::testing::Test {
 protected:
  void SetUp() override { orbe_test::fresh_memory(); }
  void TearDown() override { orbe_test::fresh_memory(); }
};

// The triplets (2,1), (1,1), (1,2) of a 2 x 3 model; column 3 has no entries.
HostModel small_model() {
  HostModel h = orbe_test::empty_model(2, 3);
  h.add(2, 1, 4.0);
  h.add(1, 1, 3.0);
  h.add(1, 2, -2.0);
  return h;
}

// A 4 x 3 model with two entries in every column (no row twice).
HostModel column_model() {
  HostModel h = orbe_test::empty_model(4, 3);
  h.add(1, 1, 1.0);
  h.add(3, 1, 2.0);
  h.add(2, 2, 3.0);
  h.add(4, 2, 4.0);
  h.add(1, 3, 5.0);
  h.add(4, 3, 6.0);
  return h;
}

TEST_F(Imr, HostLoadBuildsTheColumnFormInEveryInputFormat) {
  for (int format : {0, 1, 2}) {
    SCOPED_TRACE(format);
    const HostModel h = small_model();
    ASSERT_EQ(orbe_test::load(h, format), 0);
    EXPECT_EQ(ximrst, 3);
    xchksw = 1;
    xlufdm = 0;
    captured().clear();
    xgnimr();
    ASSERT_EQ(xrtcod, 0);
    EXPECT_EQ(ximrst, 1);
    EXPECT_EQ(xjcp[1], 1);
    EXPECT_EQ(xjcp[2], 3);
    EXPECT_EQ(xjcp[3], 4);
    EXPECT_EQ(xjcp[4], 4);  // empty column: equal starts
    EXPECT_EQ(xjcp[xn + 1], xnzero + 1);
    std::vector<int> col1 = {xia[1], xia[2]};
    std::sort(col1.begin(), col1.end());
    EXPECT_EQ(col1, (std::vector<int>{1, 2}));
    EXPECT_EQ(orbe_test::built_entries(), orbe_test::host_entries(h));
    EXPECT_EQ(xlufdm, 1);
    EXPECT_EQ(xmdflg, 0);
    // The model check ran, and the exit trace closes the call.
    EXPECT_TRUE(logged(" - xchimr test rc ert 0 0"));
    ASSERT_FALSE(captured().empty());
    EXPECT_EQ(captured().back(), " - xgnimr xrtcod ert  0 0");
  }
}

TEST_F(Imr, RepeatedPairPassesTheSortAndFailsTheModelCheck) {
  HostModel h = orbe_test::empty_model(3, 2);
  h.add(1, 1, 1.0);
  h.add(3, 2, 2.0);
  h.add(2, 2, 3.0);
  h.add(3, 2, 4.0);
  // Without the check the sort keeps both entries.
  ASSERT_EQ(orbe_test::load_and_build(h, 0), 0);
  EXPECT_EQ(ximrst, 1);
  EXPECT_EQ(xnzero, 4);
  // With it the load fails on row 3 of column 2.
  ASSERT_EQ(orbe_test::load(h, 0), 0);
  xchksw = 1;
  captured().clear();
  xgnimr();
  EXPECT_EQ(xrtcod, 2);
  EXPECT_EQ(xertyp, 407);
  EXPECT_EQ(xerin1, 3);
  EXPECT_EQ(xerin2, 2);
  ASSERT_FALSE(captured().empty());
  EXPECT_EQ(captured().back(), " - xgnimr xrtcod ert  2 407");
}

TEST_F(Imr, WithoutAModelThereIsNothingToBuild) {
  // State -1: no work memory; state 0: memory without a model.
  for (int state : {-1, 0}) {
    SCOPED_TRACE(state);
    orbe_test::fresh_memory();
    if (state == 0) {
      ASSERT_EQ(orbe_test::load_memory(3, 3, 5), 0);
    }
    ASSERT_EQ(ximrst, state);
    xbdimr();
    EXPECT_EQ(xrtcod, 1);
    EXPECT_EQ(xertyp, 23);
    EXPECT_EQ(ximrst, state);
    xertyp = 0;
    int flag = 0;
    xiedit(flag);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(xrtcod, 1);
    EXPECT_EQ(xertyp, 0);
    EXPECT_EQ(ximrst, state);
  }
  // After freeing the memory of a built model.
  ASSERT_EQ(orbe_test::load_and_build(small_model(), 0), 0);
  xfrmem();
  xbdimr();
  EXPECT_EQ(xrtcod, 1);
  EXPECT_EQ(xertyp, 23);
}

TEST_F(Imr, EditThenCompactionDropsAnEntryOfExactlyTheDropTolerance) {
  ASSERT_EQ(orbe_test::load_and_build(column_model(), 0), 0);
  int flag = -5;
  xiedit(flag);
  ASSERT_EQ(flag, 0);
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(ximrst, 2);
  for (int j = 1; j <= xn; ++j) EXPECT_EQ(xnenta[j], 2);
  for (int p = 1; p <= xnzero; ++p) EXPECT_EQ(xcoli[p], (p + 1) / 2);  // column index written again
  // The entry of row 4 in column 2 becomes tiny; the second entry of column 3
  // is inactivated and goes as well.
  for (int p = xjcp[2]; p < xjcp[3]; ++p) {
    if (xia[p] == 4) xa[p] = -xdropm;
  }
  const int kept_row = xia[xjcp[3]];
  const double kept_value = xa[xjcp[3]];
  xnenta[3] = 1;
  xlufdm = 0;
  xasort();
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(ximrst, 1);
  EXPECT_EQ(xnzero, 4);
  EXPECT_EQ(xjcp[1], 1);
  EXPECT_EQ(xjcp[2], 3);
  EXPECT_EQ(xjcp[3], 4);
  EXPECT_EQ(xjcp[4], 5);
  EXPECT_EQ(xnenta[2], 1);
  using E = std::tuple<int, int, double>;
  std::vector<E> want = {E{1, 1, 1.0}, E{1, 3, 2.0}, E{2, 2, 3.0}, E{3, kept_row, kept_value}};
  EXPECT_EQ(orbe_test::built_entries(), want);
  EXPECT_EQ(xlufdm, 1);
  EXPECT_EQ(xmdflg, 0);
}

TEST_F(Imr, TheTripletSortKeepsTinyEntries) {
  ASSERT_EQ(orbe_test::load(column_model(), 0), 0);
  xa[3] = xdropm;  // as a model reader might have left it
  xasort();
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(ximrst, 1);
  EXPECT_EQ(xnzero, 6);
}

// A fault of the column form and what finds it.
struct FormFault {
  const char* what;
  bool edit;                     // found by xiedit (else by xasort)
  std::function<void()> mutate;  // applied to the model in state 2 (state 1 when `from_built`)
  bool from_built;
  int message, rc, flag, in1, in2;
};

TEST_F(Imr, FaultsOfTheColumnForm) {
  const FormFault faults[] = {
      // Column 2 holds its two entries at positions 3 and 4, column 3 at 5 and 6.
      {"repeated row, compaction", false, [] { xia[3] = xia[4] = 2; }, false, 128, 3, 0, 2, 4},
      {"repeated row, edit", true, [] { xia[3] = xia[4] = 2; }, false, 128, 3, 3, 2, 4},
      {"row above xm, compaction", false, [] { xia[5] = 5; }, false, 408, 3, 0, 5, 0},
      {"row 0, edit", true, [] { xia[5] = 0; }, false, 408, 3, 3, 0, 0},
      {"negative count, compaction", false, [] { xnenta[2] = -1; }, false, 430, 3, 0, 2, 0},
      {"count beyond the segment, edit", true, [] { xnenta[1] = 3; }, false, 430, 1, 1, 1, 0},
      {"decreasing starts, edit", true, [] { xjcp[3] = 2; }, true, 430, 1, 1, 2, 0},
  };
  for (const FormFault& f : faults) {
    SCOPED_TRACE(f.what);
    ASSERT_EQ(orbe_test::load_and_build(column_model(), 0), 0);
    if (!f.from_built) {
      int flag = 0;
      xiedit(flag);
      ASSERT_EQ(ximrst, 2);
    }
    const int state = ximrst;
    f.mutate();
    xerin2 = 0;
    int flag = 0;
    if (f.edit) {
      xiedit(flag);
    } else {
      xasort();
    }
    EXPECT_EQ(xrtcod, f.rc);
    EXPECT_EQ(xertyp, f.message);
    EXPECT_EQ(flag, f.flag);
    EXPECT_EQ(xerin1, f.in1);
    EXPECT_EQ(xerin2, f.in2);
    // A failed compaction leaves the column form to be compacted.
    if (!f.edit) {
      EXPECT_EQ(ximrst, state);
    }
  }
}

TEST_F(Imr, RepeatedRowIsNamedWhenNamesAreKept) {
  for (int storn : {1, 0}) {
    SCOPED_TRACE(storn);
    ASSERT_EQ(orbe_test::load_and_build(column_model(), 0, [storn] { xstorn = storn; }), 0);
    if (storn == 1) {
      std::memcpy(xrcnam + 1, "ROW2", 4);
      xrnptr[2] = 1;
      xrnlen[2] = 4;
      xrcfre = 4;
    }
    int flag = 0;
    xiedit(flag);
    xia[3] = xia[4] = 2;
    xernam = "stale";
    xiedit(flag);
    EXPECT_EQ(xertyp, 128);
    EXPECT_EQ(xernam, storn == 1 ? "ROW2" : "");
  }
}

TEST_F(Imr, MoverRestoresSavedRowDataAndCompressesNames) {
  ASSERT_EQ(orbe_test::load_and_build(column_model(), 0), 0);
  ASSERT_NE(xlbold, nullptr);
  ASSERT_NE(xrowst, nullptr);
  // Saved data of the four rows, and two column names with a gap between.
  for (int i = 1; i <= xm; ++i) {
    xrowst[i] = 0x20000 * i;
    xlbold[i] = -10.0 * i;
    xubold[i] = 10.0 * i;
  }
  std::memcpy(xrcnam + 1, "AA..BB", 6);
  for (int j = 1; j <= xn; ++j) xrcptr[j] = xrclen[j] = 0;
  for (int i = 1; i <= xm; ++i) xrnptr[i] = xrnlen[i] = 0;
  xrcptr[1] = 1;
  xrclen[1] = 2;
  xrcptr[2] = 5;
  xrclen[2] = 2;
  xrcfre = 6;
  // Kept as it is while the row data are not marked as saved.
  xmover();
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(xlb[xn + 1], -5.0);
  EXPECT_EQ(xrcfre, 4);
  EXPECT_EQ(xrcptr[2], 3);
  EXPECT_EQ(std::string(xrcnam + 1, 4), "AABB");
  // After an LP reset the solve's build brings them back.
  xpbndh = -1;
  xbdimr();
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(xpbndh, 0);
  for (int i = 1; i <= xm; ++i) {
    EXPECT_EQ(xkey[xn + i], 0x20000 * i);
    EXPECT_EQ(xlb[xn + i], -10.0 * i);
    EXPECT_EQ(xub[xn + i], 10.0 * i);
  }
}

TEST_F(Imr, SolveBuildSortsChecksAndNamesTheFiles) {
  ASSERT_EQ(orbe_test::load(column_model(), 0), 0);
  xfnmps = "plant7.mps";
  xbdimr();
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(ximrst, 1);
  EXPECT_EQ(xjcp[xn + 1], 7);
  EXPECT_EQ(orbe_test::built_entries(), orbe_test::host_entries(column_model()));
  EXPECT_EQ(xfnsta, "plant7.sta");
  // A built model is left alone.
  xfnsta = "";
  xbdimr();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xfnsta, "");
  // The triplet road checks the columns: a repeated row fails there.
  HostModel h = column_model();
  h.add(3, 1, 9.0);
  ASSERT_EQ(orbe_test::load(h, 0), 0);
  xbdimr();
  EXPECT_EQ(xrtcod, 3);
  EXPECT_EQ(xertyp, 128);
  EXPECT_EQ(xerin1, 3);
}

// The sort against a grouping made independently, on random triplets with
// empty columns and one long column.
TEST_F(Imr, TripletSortGroupsEveryColumnsEntries) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 gen(seed);
    const int n = 40 + static_cast<int>(gen() % 30);
    const int long_col = 1 + static_cast<int>(gen() % n);
    std::vector<std::int32_t> col(1, 0), row(1, 0);
    std::vector<double> val(1, 0.0);
    for (int e = 0; e < 3000; ++e) {
      int c = 1 + static_cast<int>(gen() % n);
      if (c % 7 == 0) continue;    // empty columns
      if (gen() % 3 == 0) c = long_col;
      if (c % 7 == 0) continue;
      col.push_back(c);
      row.push_back(1 + static_cast<std::int32_t>(gen() % 500));
      val.push_back(static_cast<double>(gen() % 100000) / 7.0);
    }
    const int nz = static_cast<int>(val.size()) - 1;
    std::map<int, std::vector<std::pair<int, double>>> expected;
    for (int e = 1; e <= nz; ++e) expected[col[e]].emplace_back(row[e], val[e]);
    const std::vector<std::int32_t> col_before = col;
    std::vector<std::int32_t> ptr(n + 2, -7), start(n + 1, -7);
    xn = n;
    xnzero = nz;
    xtrsrt(ptr.data(), row.data(), col.data(), val.data(), start.data());
    EXPECT_EQ(xrtcod, 0);
    EXPECT_EQ(col, col_before);  // never reordered
    EXPECT_EQ(ptr[1], 1);
    EXPECT_EQ(ptr[n + 1], nz + 1);
    for (int j = 1; j <= n; ++j) {
      ASSERT_EQ(start[j], ptr[j]) << j;  // starts, not counts
      ASSERT_LE(ptr[j], ptr[j + 1]);
      std::vector<std::pair<int, double>> got;
      for (int p = ptr[j]; p < ptr[j + 1]; ++p) got.emplace_back(row[p], val[p]);
      std::vector<std::pair<int, double>> want = expected[j];
      std::sort(got.begin(), got.end());
      std::sort(want.begin(), want.end());
      ASSERT_EQ(got, want) << "column " << j;
      if (j % 7 == 0) {
        EXPECT_EQ(ptr[j], ptr[j + 1]);
      }
    }
  }
}

// Triplets already in column order (a load by columns) keep each column's
// entries in the order given: the model file's reader keeps its file's order,
// and the two loads must reach the solve alike. Out of order, the sort may
// reorder within a column (the test above).
TEST_F(Imr, TripletSortKeepsTheOrderOfALoadByColumns) {
  std::vector<std::int32_t> col{0, 1, 1, 1, 3, 3}, row{0, 4, 1, 3, 2, 1};
  std::vector<double> val{0, 10, 11, 12, 30, 31};
  std::vector<std::int32_t> ptr(5, -7), start(4, -7);
  xn = 3;
  xnzero = 5;
  xtrsrt(ptr.data(), row.data(), col.data(), val.data(), start.data());
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(ptr, (std::vector<std::int32_t>{-7, 1, 4, 4, 6}));
  EXPECT_EQ(start, (std::vector<std::int32_t>{-7, 1, 4, 4}));
  EXPECT_EQ(row, (std::vector<std::int32_t>{0, 4, 1, 3, 2, 1}));
  EXPECT_EQ(val, (std::vector<double>{0, 10, 11, 12, 30, 31}));
}

TEST_F(Imr, TripletSortOfNothing) {
  std::vector<std::int32_t> ptr(5, 9), start(4, 9), row(1), col(1);
  std::vector<double> val(1);
  xn = 3;
  xnzero = 0;
  xtrsrt(ptr.data(), row.data(), col.data(), val.data(), start.data());
  EXPECT_EQ(ptr, (std::vector<std::int32_t>{9, 1, 1, 1, 1}));
  EXPECT_EQ(start, (std::vector<std::int32_t>{9, 1, 1, 1}));
}

}  // namespace
