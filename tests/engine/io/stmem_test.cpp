// Statistics file: opening on first use, the header and the memory page.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/files.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/io/stats.h"
#include "platform/runtime/alloc.h"
#include "platform/runtime/units.h"
#include "tests/engine/io/io_kit.h"
#include "tests/support/test_support.h"

namespace {

using namespace orbe;

std::vector<std::string> lines_of(const std::string& name) {
  rt::flush(xstaun);
  return iokit::file_lines(name);
}

// A value right-aligned in its field.
std::string right(long long v, int w) { return iokit::pad("", w - std::to_string(v).size()) + std::to_string(v); }

// The memory page: title from column 25; pair lines with labels from columns
// 2 and 42 and I12 values in columns 22-33 and 63-74; a closing blank line.
std::vector<std::string> memory_page(int req, int ideal, int requested, int allocated) {
  const auto pair = [](const char* l1, int v1, const char* l2, int v2) {
    return iokit::pad(" " + std::string(l1), 21) + right(v1, 12) + iokit::pad("", 8) + iokit::pad(l2, 21) +
           right(v2, 12);
  };
  return {"",
          iokit::pad("", 24) + "memory allocation statistics in MB",
          " ",
          pair("min. memory required", req, "ideal memory", ideal),
          pair("memory requested", requested, "memory allocated", allocated),
          " "};
}

class MemoryPage : public ::testing::Test {
 protected:
  void SetUp() override {
    orbe_test::fresh_engine();
    xsttit.blank();
    xrtcod = xertyp = 0;
    xmbreq = 25;
    xmbrq2 = 25;
    xmbeff = 100;
    xmreal = 100;
  }
  void TearDown() override { orbe_test::fresh_engine(); }
};

TEST_F(MemoryPage, MemoryPageOnTheDefaultFile) {
  xstmem();
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(xopsta, 1);
  EXPECT_EQ(lines_of("fort.19"), memory_page(25, 25, 100, 100));
  // A second page follows the first: the file is rewound only when opened.
  xmreal = 98;
  xstmem();
  auto both = memory_page(25, 25, 100, 100);
  const auto second = memory_page(25, 25, 100, 98);
  both.insert(both.end(), second.begin(), second.end());
  EXPECT_EQ(lines_of("fort.19"), both);
}

TEST_F(MemoryPage, NamedFileIsRewrittenAndHeaderWrittenOnce) {
  {
    std::ofstream old("run.sta");
    old << "a page of an earlier run\nand more\nand more\nand more\nand more\nand more\nand more\n";
  }
  xfnsta = "run.sta";
  xsttit = "orbe statistics";
  ASSERT_TRUE(xstopn(true));
  ASSERT_TRUE(xstopn(true));  // open already: no second header
  xstmem();
  auto want = std::vector<std::string>{" orbe statistics" + std::string(80 - 15, ' '), ""};
  const auto page = memory_page(25, 25, 100, 100);
  want.insert(want.end(), page.begin(), page.end());
  EXPECT_EQ(lines_of("run.sta"), want);

  // A blank title writes no header.
  rt::close(xstaun);
  xopsta = 0;
  xsttit.blank();
  ASSERT_TRUE(xstopn(true));
  xstmem();
  EXPECT_EQ(lines_of("run.sta"), page);
}

TEST_F(MemoryPage, FailuresOfTheFile) {
  // Open error: 30 with the unit and the file name.
  xfnsta = "no-such-dir/run.sta";
  xstmem();
  EXPECT_EQ(xrtcod, 3);
  EXPECT_EQ(xertyp, 30);
  EXPECT_EQ(xerunt, 19);
  EXPECT_EQ(xerfil, "no-such-dir/run.sta");
  EXPECT_EQ(xopsta, 0);

  // Write error: 32.
  xrtcod = xertyp = 0;
  xfnsta.blank();
  xstmem();
  ASSERT_EQ(xrtcod, 0);
  rt::fail_next_operation(xstaun);
  xstmem();
  EXPECT_EQ(xrtcod, 3);
  EXPECT_EQ(xertyp, 32);
  xrtcod = xertyp = 0;
  rt::fail_next_operation(xstaun);
  xsthdr();
  EXPECT_EQ(xrtcod, 3);
  EXPECT_EQ(xertyp, 32);
}

TEST_F(MemoryPage, AnEarlierFailureStands) {
  xrtcod = 1;
  xertyp = 19;
  xstmem();
  EXPECT_EQ(xrtcod, 1);
  EXPECT_EQ(xertyp, 19);
  EXPECT_EQ(lines_of("fort.19"), memory_page(25, 25, 100, 100));
  // Even when the page itself fails.
  rt::fail_next_operation(xstaun);
  xstmem();
  EXPECT_EQ(xrtcod, 1);
  EXPECT_EQ(xertyp, 19);
}

TEST_F(MemoryPage, PageAfterARefusedAllocationKeepsTheFailure) {
  xoutlv = 1;
  xmreal = 0;
  xm = 100;
  xn = 200;
  xnzero = 1000;
  // A pure LP: no integer structure left over from an earlier test.
  xmxj = xnbinv = xnspc1 = xntyp3 = xntyp4 = xnspc2 = xnsose = 0;
  rt::set_alloc_ceiling(1000);
  xalmem();
  EXPECT_EQ(xrtcod, 1);
  EXPECT_EQ(xertyp, 19);
  EXPECT_EQ(ximrst, -1);
  EXPECT_EQ(xmbase, nullptr);
  // 25 MB refused once; 2,978,909 elements (22 MB) lie below the need.
  EXPECT_EQ(xmemmb, 25 - 22 + 5);
  EXPECT_EQ(lines_of("fort.19"), memory_page(25, 25, 25, 22));
}

}  // namespace
