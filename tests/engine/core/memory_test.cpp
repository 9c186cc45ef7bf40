// Work-memory sizing, allocation with retries and the model-input layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/names.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/namehash.h"
#include "engine/mip/mipblocks.h"
#include "engine/simplex/lpstate.h"
#include "platform/runtime/alloc.h"
#include "tests/support/pages_kit.h"
#include "tests/engine/core/memory_kit.h"
#include "tests/engine/core/params_kit.h"

namespace {

using orbe_test::resident_pages;

using namespace orbe;
using orbe_test::captured;
using orbe_test::fresh_memory;
using orbe_test::load_memory;

bool logged(const std::string& line) {
  const auto& c = captured();
  return std::find(c.begin(), c.end(), line) != c.end();
}

class Memory : public ::testing::Test {
 protected:
  void SetUp() override { fresh_memory(); }
  void TearDown() override { fresh_memory(); }
};

// Expected figures worked out from the block length rules by hand; the
// element totals (blocks plus the LP preprocessing area) are given.
struct SizeCase {
  const char* what;
  int m, n, nz;
  int lppre, storn;
  int lppre_after, nwluf, mmax, nmax, nzmax, nenmx, rcmax, need;
};

TEST_F(Memory, SizingTable) {
  const SizeCase cases[] = {
      // 3,072,927 elements: density 0.05 takes the second LU variant.
      {"dense LP at defaults", 100, 200, 1000, 0, 1, 3, 2, 101, 200, 404000, 407000, 2416, 25},
      // 3,072,321 elements: no name store.
      {"no names", 100, 200, 1000, 0, 0, 3, 2, 101, 200, 404000, 407000, 0, 25},
      // 3,233,260 elements: sparse, preprocessing off (xpanon 0.5, not tripled).
      {"sparse, no preprocessing", 1000, 2000, 10000, -1, 1, -1, 0, 1001, 2000, 415000, 415000, 24016, 26},
      // 13,348,535 elements: xpanon 0.2 tripled to 0.6.
      {"large sparse LP", 50000, 80000, 300000, 0, 1, 3, 0, 50001, 80000, 880000, 880000, 1040016, 103},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_memory();
    xlppre = c.lppre;
    xstorn = c.storn;
    ASSERT_EQ(load_memory(c.m, c.n, c.nz), 0);
    EXPECT_EQ(xlppre, c.lppre_after);
    EXPECT_EQ(xnwluf, c.nwluf);
    EXPECT_EQ(xnwluu, c.nwluf);
    EXPECT_EQ(xmmax, c.mmax);
    EXPECT_EQ(xnmax, c.nmax);
    EXPECT_EQ(xjmax, c.mmax + c.nmax);
    EXPECT_EQ(xnzmax, c.nzmax);
    EXPECT_EQ(xnenmx, c.nenmx);
    EXPECT_EQ(xlenlu, c.nenmx);
    EXPECT_EQ(xrcmax, c.rcmax);
    EXPECT_EQ(xmxeta, c.mmax + 500);
    EXPECT_EQ(xmbreq, c.need);
    EXPECT_EQ(xmbrq2, c.need);
    EXPECT_EQ(xmbeff, c.need);
    EXPECT_EQ(xmreal, c.need);
    EXPECT_EQ(xmelem, c.need * 131072);
    EXPECT_EQ(ximrst, 0);
  }
}

TEST_F(Memory, LogLinesOfTheSizing) {
  xoutlv = 3;
  ASSERT_EQ(load_memory(100, 200, 1000), 0);
  EXPECT_TRUE(logged(" - activate special LUF / LUU"));
  EXPECT_TRUE(logged("maximum problem size"));
  //                  label                            I8      I8        I10       I10         I12
  EXPECT_TRUE(logged("  mmax nmax nzmax nenmx rcmax     101     200    404000    407000        2416"));
  EXPECT_TRUE(logged(" - mrealmin mrealmax mreal 25 25 25"));
  EXPECT_TRUE(logged(" - memory [MB] requested 25"));
  EXPECT_TRUE(logged(" - Allocate memory [MB] 25"));
  EXPECT_TRUE(logged("   memory block [MB] allocated 25"));
  EXPECT_TRUE(logged("   mmax,nmax,nzmax nenmax rcmax     101     200  404000  407000    2416"));
}

TEST_F(Memory, RequestedSizeAndCaps) {
  // A size set through xvirtm is requested as it stands; the need stays.
  xmreal = 100;
  ASSERT_EQ(load_memory(100, 200, 1000), 0);
  EXPECT_EQ(xmbreq, 25);
  EXPECT_EQ(xmbeff, 100);
  EXPECT_EQ(xmreal, 100);
  EXPECT_EQ(xmelem, 100 * 131072);

  // Above 2000 MB only 2000 are asked for: the first refused attempt of
  // 262,144,000 elements shrinks to 238,312,727 (1818 MB), at or below the
  // requirement, so the retry stops there.
  fresh_memory();
  rt::set_alloc_ceiling(1 << 20);
  xmreal = 5000;
  xmbreq = 1999;
  xalloc(0);
  EXPECT_EQ(xrtcod, 1);
  EXPECT_EQ(xertyp, 19);
  EXPECT_EQ(xmreal, 1818);
  EXPECT_EQ(xmemmb, 1999 - 1818 + 5);
  EXPECT_EQ(xmbase, nullptr);
  EXPECT_EQ(ximrst, -1);
}

TEST_F(Memory, NeedBeyondTwoGigabytesFailsBeforeAllocation) {
  xoutlv = 0;
  xadmem = 8000;  // need 8025
  EXPECT_EQ(load_memory(100, 200, 1000), 1);
  EXPECT_EQ(xertyp, 19);
  EXPECT_EQ(xmemmb, 6025);
  EXPECT_EQ(xmbreq, 8025);
  EXPECT_EQ(xfresp, 0);
  EXPECT_EQ(xmbase, nullptr);
  EXPECT_TRUE(logged("- required memory exceeds 32 Bit limit of 2 GB"));
  EXPECT_TRUE(logged("  required is 8025 MB"));

  // 2001 MB exactly is refused too.
  fresh_memory();
  xoutlv = 0;
  xadmem = 2001 - 25;
  EXPECT_EQ(load_memory(100, 200, 1000), 1);
  EXPECT_EQ(xmemmb, 1);
}

TEST_F(Memory, ReservesBeyondThirtyTwoBitsFailWithoutWrapping) {
  xoutlv = 0;
  xadrow = 2147483647;
  xadcol = 2147483647;
  xadnon = 2147483647;
  xlpmip = 1;
  xmxj = 1;  // integer structure: the row reserve applies
  EXPECT_EQ(load_memory(100, 200, 1000), 1);
  EXPECT_EQ(xertyp, 19);
  EXPECT_GT(xmemmb, 0);
  EXPECT_EQ(xmbase, nullptr);
  EXPECT_GE(xmmax, 0);
  EXPECT_GE(xnmax, 0);
  EXPECT_GE(xnzmax, 0);
}

TEST_F(Memory, PureLpKeepsOneSpareRowWhateverTheReserve) {
  xoutlv = 0;
  xadrow = 5000;
  xparow = 0.5;
  xlpmip = 0;  // integer columns are then sized as an LP
  xmxj = 10;
  xnbinv = 4;
  ASSERT_EQ(load_memory(100, 200, 1000), 0);
  EXPECT_EQ(xmmax, 101);
}

TEST_F(Memory, IntegerStructureReachesTheIntegerLayout) {
  xoutlv = 0;
  xmxj = 3;  // xlpmip 1 by default: the integer blocks are sized too
  EXPECT_EQ(load_memory(100, 200, 1000), 0);
  EXPECT_EQ(xertyp, 0);
  EXPECT_NE(xmbase, nullptr);
}

TEST_F(Memory, RetriesUnderTheCeiling) {
  xoutlv = 0;
  // 30 MB requested with 25 required: 3,932,160 elements refused, then
  // 3,574,690 (27 MB) refused, then 3,249,718 (24 MB) is not tried.
  xmbreq = 25;
  xmreal = 30;
  rt::set_alloc_ceiling(1000);
  xalloc(0);
  EXPECT_EQ(xrtcod, 1);
  EXPECT_EQ(xertyp, 19);
  EXPECT_EQ(xmreal, 24);
  EXPECT_EQ(xmemmb, 6);
  EXPECT_EQ(xfresp, 0);
  EXPECT_EQ(ximrst, -1);

  // The second attempt fits under a ceiling just large enough for it (one
  // spare element in front of the block).
  xmreal = 30;
  rt::set_alloc_ceiling((3574690 + 1) * 8);
  xalloc(0);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xmelem, 3574690);
  EXPECT_EQ(xmreal, 27);
  EXPECT_EQ(ximrst, 0);
  ASSERT_NE(xmbase, nullptr);

  // Fifteen attempts in all: from 100 MB each 1.1 times smaller, the last
  // size computed is 3,137,755 elements (23 MB).
  xmbreq = 1;
  xmreal = 100;
  rt::set_alloc_ceiling(1000);
  xalloc(0);
  EXPECT_EQ(xrtcod, 1);
  EXPECT_EQ(xmreal, 23);
  EXPECT_EQ(xmemmb, 1 - 23 + 5);
  EXPECT_EQ(xmbase, nullptr);
}

TEST_F(Memory, FreeAndReload) {
  xoutlv = 0;
  ASSERT_EQ(load_memory(100, 200, 1000), 0);
  ASSERT_NE(xmbase, nullptr);
  // A second load releases the first block before it allocates.
  ASSERT_EQ(load_memory(10, 20, 30), 0);
  EXPECT_EQ(xmmax, 11);
  xfrmem();
  EXPECT_EQ(xmbase, nullptr);
  EXPECT_EQ(ximrst, -1);
  xfrmem();  // nothing left to release
  EXPECT_EQ(xmbase, nullptr);
}

// With the LU entry arrays in a separate allocation the input phase still
// lays out its name tables and triplet columns: the sizing leaves room.
TEST_F(Memory, LuOutsideTheBlockStillLoads) {
  xoutlv = 0;
  for (int dense : {0, 1}) {
    fresh_memory();
    xluinb = 0;
    const int nz = dense ? 5000 : 300;  // density 0.25 selects the second LU variant
    ASSERT_EQ(load_memory(100, 200, nz), 0) << "density case " << dense;
    EXPECT_EQ(xrtcod, 0);
    EXPECT_GE(xmelem, static_cast<long long>(xblktb[68].start) + xblktb[68].len - 1);
  }
}

TEST_F(Memory, InputLayoutAndModelReset) {
  xoutlv = 0;
  ASSERT_EQ(load_memory(100, 200, 1000), 0);
  // Model blocks from element 1, then the early blocks in their order; the
  // two name-hash tables get xnenmx elements each.
  const int order[] = {52, 58, 65, 66, 67, 68, 70, 132, 133, 150};
  const int lens[] = {101, 51, 407000, 407000, 202001, 202001, 51, 101, 101, 51};
  int s = xbsize;
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(xblktb[order[i]].start, s) << order[i];
    EXPECT_EQ(xblktb[order[i]].len, lens[i]) << order[i];
    s += lens[i];
  }
  EXPECT_EQ(xblktb[1].start, 1);
  EXPECT_EQ(xfresp, xmelem - xbsize - 1);
  // Addresses of the input phase.
  EXPECT_EQ(xluval, xmbase + xblktb[65].start - 2);
  EXPECT_EQ(reinterpret_cast<double*>(xrowst + 1), xmbase + xblktb[150].start - 1);
  EXPECT_EQ(xam + 1, xmbase + xblktb[132].start - 1);
  // The reset model.
  EXPECT_EQ(xm, 0);
  EXPECT_EQ(xn, 0);
  EXPECT_EQ(xnzero, 0);
  EXPECT_EQ(xpbndh, 0);
  EXPECT_EQ(xmdflg, 1);
  EXPECT_EQ(xjcp[1], 1);
  EXPECT_EQ(xrcptr[1], 1);
  EXPECT_EQ(xrnptr[1], 1);
  EXPECT_EQ(xrcfre, 0);
  EXPECT_EQ(xia[xnzmax], 0);
  EXPECT_EQ(xmrhs[xmmax], 0.0);
  for (int j : {1, 150, xjmax}) {
    EXPECT_EQ(xub[j], xinf);
    EXPECT_EQ(xlb[j], 0.0);
    EXPECT_EQ(xkey[j], 0);
  }
  // Name tables cleared over their whole length.
  EXPECT_EQ(xrhmod, 4 * (407000 / 4) - 1);
  EXPECT_EQ(xrhnxt, 407001);
  EXPECT_EQ(xchtab[2 * 407000], 0);
}

// A name table is committed when the names to enter are at least two per
// page of it, and left to fault in name by name below; either way it reads
// as empty and the other table is left alone.
TEST_F(Memory, NameTablesAreCommittedWhenTheirNamesAreDense) {
  xoutlv = 0;
  ASSERT_EQ(load_memory(100, 200, 1000), 0);
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t bytes = 2 * static_cast<std::size_t>(xlenlu) * sizeof(std::int32_t);
  const int pages = static_cast<int>(bytes / page);
  const int dense = static_cast<int>((bytes + 2047) / 2048);  // two names per page
  struct Case {
    int rows, cols;
    bool row_committed, col_committed;
  } cases[] = {{100, 200, false, false}, {dense, dense - 1, true, false}, {0, dense, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " rows, " + std::to_string(c.cols) + " columns");
    xclhsh();
    const int rows_before = resident_pages(xrhtab + 1, bytes), cols_before = resident_pages(xchtab + 1, bytes);
    xhscmt(c.rows, c.cols);
    if (rt::large_blocks_mapped()) {
      EXPECT_EQ(resident_pages(xrhtab + 1, bytes) >= pages, c.row_committed || rows_before >= pages);
      EXPECT_EQ(resident_pages(xchtab + 1, bytes) >= pages, c.col_committed || cols_before >= pages);
    }
    for (int s = 1; s <= xlenlu; s += 997) {
      ASSERT_EQ(xrhtab[2 * s - 1], 0);
      ASSERT_EQ(xchtab[2 * s - 1], 0);
    }
  }
}

TEST_F(Memory, InputLayoutFailures) {
  xoutlv = 0;
  ASSERT_EQ(load_memory(100, 200, 1000), 0);
  const int model_end = xbsize;
  // The model blocks do not fit.
  xmelem = model_end - 1;
  xdfptr();
  EXPECT_EQ(xrtcod, 1);
  EXPECT_EQ(xertyp, 19);
  EXPECT_EQ(xmemmb, static_cast<int>(model_end * 8.0 / 1048576) + 5);
  // Only the early blocks do not fit.
  const int early_end = model_end + 101 + 51 + 2 * 407000 + 2 * 202001 + 51 + 101 + 101 + 51;
  xmelem = early_end - 1;
  xdfptr();
  EXPECT_EQ(xrtcod, 1);
  EXPECT_EQ(xmemmb, static_cast<int>(early_end * 8.0 / 1048576) + 10);
  xmelem = early_end;
  xdfptr();
  EXPECT_EQ(xrtcod, 0);
}

}  // namespace
