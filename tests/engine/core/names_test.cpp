// Row and column name store with its two chained hash tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/files.h"
#include "engine/core/fnames.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/namehash.h"
#include "engine/core/names.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "tests/engine/core/memory_kit.h"

namespace {

using namespace orbe;
using orbe_test::at_columns;
using orbe_test::fresh_memory;
using orbe_test::load_memory;
using orbe_test::rjust;
using orbe_test::unit_lines;

class Names : public ::testing::Test {
 protected:
  void SetUp() override {
    fresh_memory();
    xoutlv = 0;
    ASSERT_EQ(load_memory(50, 100, 500), 0);  // names kept: xrcmax 1216
    tables(100);
  }
  void TearDown() override { fresh_memory(); }

  // Both tables cleared with `slots` slots each.
  static void tables(int slots) {
    xlenlu = slots;
    xrsnam();
  }
  static int op(int which, const std::string& name, int number, bool row = false) {
    xhsmod = which;
    if (row) {
      xinsrn(name.data(), static_cast<int>(name.size()), number);
    } else {
      xinscn(name.data(), static_cast<int>(name.size()), number);
    }
    return xrtcod;
  }
  static std::string col_name(int j) {
    ftext<64> buf;
    int status = -1;
    xgtnam(j, buf, status, xrcptr, xrclen, xrcnam);
    EXPECT_EQ(status, 0);
    return std::string(buf.view().substr(0, std::max(0, std::min(xrclen[j], 64))));
  }
  static std::string row_name(int i) {
    return std::string(xrcnam + xrnptr[i], static_cast<std::size_t>(xrnlen[i]));
  }
  // Home slot of a name in a table of the current modulus.
  static int home(const std::string& s) { return xhshom(xhskey(s.data(), static_cast<int>(s.size())), xchmod); }
};

TEST_F(Names, KeyAndHomeSlot) {
  EXPECT_EQ(xhskey("R1", 2), 538980690);
  EXPECT_EQ(xrhmod, 99);
  EXPECT_EQ(xrhnxt, 101);
  EXPECT_EQ(xhshom(538980690, 99), 40);
  // The remainder keeps the dividend's sign; the slot is its magnitude plus 1.
  EXPECT_EQ(xhskey("\xff\xff\xff\xff", 4), -1);
  EXPECT_EQ(xhshom(-1, 99), 2);
  EXPECT_EQ(xhshom(-200, 99), 3);
  // Trailing blanks do not change the key.
  EXPECT_EQ(xhskey("R1 ", 3), xhskey("R1", 2));
  EXPECT_EQ(xhskey("", 0), 0);
  // Modulus 4 * floor(L / 4) - 1.
  tables(1001);
  EXPECT_EQ(xchmod, 999);
}

TEST_F(Names, LookUpInsertAndExisting) {
  xm = 1;
  EXPECT_EQ(op(kNameInsert, "R1", 1, true), 0);
  EXPECT_EQ(xrhtab[2 * 40 - 1], 1);  // home slot 40 holds row 1
  EXPECT_EQ(row_name(1), "R1");
  EXPECT_EQ(xrcfre, 2);
  // Inserting it again answers 1 with its number and changes nothing.
  EXPECT_EQ(op(kNameInsert, "R1", 2, true), 1);
  EXPECT_EQ(xhsidx, 1);
  EXPECT_EQ(xrcfre, 2);
  // An absent name is not found and not entered.
  EXPECT_EQ(op(kNameLookup, "R2", 0, true), 0);
  EXPECT_EQ(xhsidx, 0);
  EXPECT_EQ(op(kNameLookup, "R2", 0, true), 0);
  // Names differing only in trailing blanks differ.
  EXPECT_EQ(op(kNameLookup, "R1 ", 0, true), 0);
  EXPECT_EQ(op(kNameLookup, "R1", 0, true), 1);
  EXPECT_EQ(xhsidx, 1);
  // The column table is a table of its own.
  EXPECT_EQ(op(kNameLookup, "R1", 0), 0);
  EXPECT_EQ(xrsnum, 6);
  EXPECT_EQ(xcsnum, 1);
}

TEST_F(Names, FullTableAndFullStore) {
  // Four slots (modulus 3) hold four names whatever their keys.
  tables(4);
  const char* names[] = {"A", "B", "C", "D", "E"};
  for (int j = 1; j <= 4; ++j) {
    xn = j;
    EXPECT_EQ(op(kNameInsert, names[j - 1], j), 0) << j;
  }
  xn = 5;
  EXPECT_EQ(op(kNameInsert, "E", 5), -1);
  EXPECT_EQ(xertyp, 129);
  xn = 4;
  for (int j = 1; j <= 4; ++j) {
    EXPECT_EQ(op(kNameLookup, names[j - 1], 0), 1);
    EXPECT_EQ(xhsidx, j);
  }

  // A store of 10 characters: the third name of 4 does not fit even after a
  // compression, and nothing of it is entered.
  tables(100);
  xrcmax = 10;
  xn = 0;
  for (const char* s : {"AAAA", "BBBB"}) {
    ++xn;
    ASSERT_EQ(op(kNameInsert, s, xn), 0);
  }
  xn = 3;
  EXPECT_EQ(op(kNameInsert, "CCCC", 3), -3);
  EXPECT_EQ(xertyp, 131);
  EXPECT_EQ(op(kNameLookup, "CCCC", 0), 0);
  EXPECT_EQ(xrcfre, 8);
  // Deleting a name makes room, which the compression recovers.
  xn = 2;
  EXPECT_EQ(op(kNameDelete, "AAAA", 0), 0);
  xn = 2;
  xj = 2;
  EXPECT_EQ(op(kNameInsert, "CCCC", xn), 0);
  EXPECT_EQ(col_name(1), "BBBB");
  EXPECT_EQ(col_name(2), "CCCC");
  EXPECT_EQ(xrcfre, 8);
}

TEST_F(Names, DeletingRowTwoOfFiveRenumbersTheRest) {
  xm = 5;
  for (int i = 1; i <= 5; ++i) ASSERT_EQ(op(kNameInsert, "ROW" + std::to_string(i), i, true), 0);
  const int start3 = xrnptr[3], start5 = xrnptr[5];
  EXPECT_EQ(op(kNameDelete, "ROW2", 0, true), 0);
  xm = 4;
  EXPECT_EQ(op(kNameLookup, "ROW2", 0, true), 0);
  for (int i = 3; i <= 5; ++i) {
    EXPECT_EQ(op(kNameLookup, "ROW" + std::to_string(i), 0, true), 1);
    EXPECT_EQ(xhsidx, i - 1);
    EXPECT_EQ(row_name(i - 1), "ROW" + std::to_string(i));
  }
  EXPECT_EQ(xrnptr[2], start3);
  EXPECT_EQ(xrnptr[4], start5);
  EXPECT_EQ(xrnlen[5], 0);
  // Deleting the last row only clears its length.
  EXPECT_EQ(op(kNameDelete, "ROW5", 0, true), 0);
  EXPECT_EQ(xrnlen[4], 0);
}

TEST_F(Names, ChainsSurviveDeletions) {
  // Three names with one home slot: one home entry, two overflow entries.
  std::vector<std::string> same;
  const int h = home("C0");
  for (int k = 0; same.size() < 3 && k < 100000; ++k) {
    const std::string s = "C" + std::to_string(k);
    if (home(s) == h) same.push_back(s);
  }
  ASSERT_EQ(same.size(), 3u);
  for (int j = 1; j <= 3; ++j) {
    xn = j;
    ASSERT_EQ(op(kNameInsert, same[j - 1], j), 0);
  }
  EXPECT_EQ(xchnxt, 99);  // slots 100 and 99 handed out
  EXPECT_EQ(xcsmax, 2);  // the third insertion walked two slots
  EXPECT_EQ(op(kNameLookup, same[2], 0), 1);
  EXPECT_EQ(xcsmax, 3);
  // Deleting the middle entry keeps the one behind it reachable.
  EXPECT_EQ(op(kNameDelete, same[1], 0), 0);
  xn = 2;
  EXPECT_EQ(xchtab[2 * 100 - 1], -2);
  EXPECT_EQ(op(kNameLookup, same[2], 0), 1);
  EXPECT_EQ(xhsidx, 2);  // renumbered from 3
  EXPECT_EQ(op(kNameLookup, same[1], 0), 0);
  // Deleting the chain's last entry frees its slot for the next name there.
  EXPECT_EQ(op(kNameDelete, same[2], 0), 0);
  xn = 1;
  EXPECT_EQ(xchtab[2 * 99 - 1], 0);
  xn = 2;
  EXPECT_EQ(op(kNameInsert, same[1], 2), 0);
  EXPECT_EQ(xchtab[2 * 99 - 1], 2);
  EXPECT_EQ(xchnxt, 99);
}

TEST_F(Names, RebuildFromTheStore) {
  xn = 3;
  for (int j = 1; j <= 3; ++j) ASSERT_EQ(op(kNameInsert, "X" + std::to_string(j), j), 0);
  xclhsh();
  for (int j = 1; j <= 3; ++j) {
    xhsmod = kNameRebuild;
    xinscn(xrcnam + xrcptr[j], xrclen[j], j);
    EXPECT_EQ(xrtcod, 0);
  }
  EXPECT_EQ(xrcfre, 6);  // nothing copied again
  EXPECT_EQ(op(kNameRebuild, "X2", 2), 1);
  EXPECT_EQ(op(kNameLookup, "X3", 0), 1);
  EXPECT_EQ(xhsidx, 3);
}

TEST_F(Names, RandomOperationsAgainstAMap) {
  tables(20000);
  xrcmax = 600;  // small enough that the churn fills it and compressions run
  std::mt19937 rng(12345);
  std::map<std::string, int> number;  // name -> column
  std::vector<std::string> by_number(1);
  const auto random_name = [&] {
    std::string s;
    const int len = 1 + static_cast<int>(rng() % 8);
    for (int c = 0; c < len; ++c) s += static_cast<char>('A' + rng() % 4);
    return s;
  };
  xn = 0;
  int compressions = 0;
  for (int step = 0; step < 4000; ++step) {
    const int what = static_cast<int>(rng() % 10);
    const std::string s = what < 8 || by_number.size() == 1 ? random_name() : by_number[1 + rng() % xn];
    const auto it = number.find(s);
    if (what < 4) {  // insert at the end
      if (xn >= 100 && it == number.end()) continue;
      const int rc = op(kNameInsert, s, xn + 1);
      ASSERT_NE(rc, -1);
      ASSERT_NE(rc, -3);
      if (it != number.end()) {
        ASSERT_EQ(rc, 1);
        ASSERT_EQ(xhsidx, it->second);
      } else {
        ASSERT_EQ(rc, 0);
        ++xn;
        number[s] = xn;
        by_number.push_back(s);
      }
    } else if (what < 7) {  // look up
      const int rc = op(kNameLookup, s, 0);
      ASSERT_EQ(rc, it != number.end() ? 1 : 0) << s;
      ASSERT_EQ(xhsidx, it != number.end() ? it->second : 0);
    } else if (what < 9) {  // delete
      const int rc = op(kNameDelete, s, 0);
      ASSERT_EQ(rc, 0);
      if (it != number.end()) {
        const int k = it->second;
        number.erase(it);
        by_number.erase(by_number.begin() + k);
        for (auto& [name, j] : number) {
          if (j > k) --j;
        }
        --xn;
      }
    } else {  // compression between the operations
      xj = xn;
      xcompn();
      ASSERT_EQ(xrtcod, 0);
      ++compressions;
    }
    if (step % 500 == 0 || step == 3999) {
      xj = xn;
      for (int j = 1; j <= xn; ++j) ASSERT_EQ(col_name(j), by_number[j]) << j;
    }
  }
  EXPECT_GT(compressions, 100);
  EXPECT_GT(xn, 20);
}

TEST_F(Names, CompressionKeepsEveryName) {
  // Columns and rows with gaps between them (a deleted column, a renamed row).
  xn = 3;
  xm = 2;
  xj = 5;
  for (int j = 1; j <= 3; ++j) ASSERT_EQ(op(kNameInsert, "COL" + std::to_string(j), j), 0);
  for (int i = 1; i <= 2; ++i) ASSERT_EQ(op(kNameInsert, "ROWNAME" + std::to_string(i), i, true), 0);
  ASSERT_EQ(op(kNameDelete, "COL2", 0), 0);
  xn = 2;
  xj = 4;
  xrnptr[1] = xrcfre + 1;  // row 1 renamed: its new text at the end
  std::copy_n("R1NEW", 5, xrcnam + xrcfre + 1);
  xrnlen[1] = 5;
  xrcfre += 5;
  xdebug = 1;  // with the order check
  xcompn();
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(xrchct, 4);
  EXPECT_EQ(col_name(1), "COL1");
  EXPECT_EQ(col_name(2), "COL3");
  EXPECT_EQ(row_name(1), "R1NEW");
  EXPECT_EQ(row_name(2), "ROWNAME2");
  EXPECT_EQ(xrcptr[xn + 2], xrnptr[2]);
  EXPECT_EQ(xrcfre, 4 + 4 + 5 + 8);
  // With no names at all the store ends empty.
  xn = 0;
  xm = 0;
  xcompn();
  EXPECT_EQ(xrcfre, 0);
}

TEST_F(Names, FetchCutsAtSixtyFourCharacters) {
  xj = 3;
  const std::string long_name(70, 'N');
  std::copy(long_name.begin(), long_name.end(), xrcnam + 1);
  xrcptr[1] = 1;
  xrclen[1] = 70;
  xrclen[2] = 0;
  ftext<64> buf("garbage");
  int status = -1;
  xgtnam(1, buf, status, xrcptr, xrclen, xrcnam);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(buf.view(), long_name.substr(0, 64));
  xgtnam(2, buf, status, xrcptr, xrclen, xrcnam);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(buf.is_blank());
  buf = "garbage";
  xgtnam(4, buf, status, xrcptr, xrclen, xrcnam);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(buf.is_blank());
}

TEST_F(Names, SearchStatisticsLines) {
  xrssum = 12;
  xrsnum = 5;
  xrsmax = 3;
  xcssum = 7;
  xcsnum = 0;
  xcsmax = 1;
  xnstat();
  ASSERT_EQ(xrtcod, 0);
  // Labels from columns 2 and 42, values ending in columns 33 and 74.
  const std::vector<std::string> want = {
      at_columns({{2, "row names searched"}, {24, rjust(12, 10)}, {42, "col names searched"}, {65, rjust(7, 10)}}),
      at_columns({{2, "avr. row search length"}, {24, rjust("2.40", 10)}, {42, "avr. col search length"},
                  {65, rjust("0.00", 10)}}),
      at_columns({{2, "max. row search length"}, {24, rjust(3, 10)}, {42, "max. col search length"},
                  {65, rjust(1, 10)}}),
  };
  EXPECT_EQ(unit_lines(xdebun), want);
}

}  // namespace

namespace {

// A new load starts without names even when the allocator hands back memory
// that held the names of an earlier model.
TEST(NamesReset, NewLoadStartsWithoutNames) {
  using namespace orbe;
  orbe_test::fresh_memory();
  xoutlv = 0;
  ASSERT_EQ(orbe_test::load_memory(50, 100, 500), 0);
  for (int j = 1; j <= 100; ++j) {
    xrcptr[j] = 7;
    xrclen[j] = 3;
  }
  for (int i = 1; i <= 50; ++i) {
    xrnptr[i] = 9;
    xrnlen[i] = 4;
  }
  xrsnam();
  for (int j = 1; j <= 100; ++j) ASSERT_EQ(xrcptr[j] | xrclen[j], 0) << "column " << j;
  for (int i = 1; i <= 50; ++i) ASSERT_EQ(xrnptr[i] | xrnlen[i], 0) << "row " << i;
  orbe_test::fresh_memory();
}

}  // namespace
