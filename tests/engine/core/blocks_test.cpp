// Block table: lengths and conditions of the LP blocks, the layouts, the
// address variables of both phases and the layout print.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/files.h"
#include "engine/core/fnames.h"
#include "engine/core/memory.h"
#include "engine/core/memview.h"
#include "engine/core/model.h"
#include "engine/core/names.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/mip/mipblocks.h"
#include "engine/presolve/compact.h"
#include "engine/simplex/lpstate.h"
#include "platform/runtime/units.h"
#include "tests/engine/core/memory_kit.h"

namespace {

using namespace orbe;
using orbe_test::unit_lines;
using orbe_test::fresh_memory;
using orbe_test::load_memory;
using orbe_test::at_columns;
using orbe_test::rjust;

class Blocks : public ::testing::Test {
 protected:
  void SetUp() override {
    fresh_memory();
    xoutlv = 0;
  }
  void TearDown() override { fresh_memory(); }

  // Maxima set directly: the layouts only read them.
  static void dims(int m, int n, int nz, int ne, int rc) {
    xmmax = m;
    xnmax = n;
    xnzmax = nz;
    xnenmx = ne;
    xrcmax = rc;
  }
  static void layout_only() {
    xmelem = 2000000000;
    xacmod();
    ASSERT_EQ(xrtcod, 0);
  }
};

TEST_F(Blocks, ConditionalModelBlocksKeepTheirNumbers) {
  dims(101, 200, 4000, 4000, 800);
  xlppre = -1;
  xlpcmp = 0;
  xstorn = 0;
  xnsose = 0;
  xnwluf = xnwluu = 0;
  layout_only();
  const std::vector<int> empty = {1, 2, 7, 8, 9, 22, 23, 24, 25, 26, 27, 28, 29, 34, 35, 36, 37, 38, 39, 40, 41, 42};
  for (int k = 1; k <= 49; ++k) {
    const bool zero = std::find(empty.begin(), empty.end(), k) != empty.end();
    EXPECT_EQ(xblktb[k].len == 0, zero) << k;
    EXPECT_EQ(xblktb[k].name.is_blank(), zero) << k;
  }
  EXPECT_EQ(xblktb[3].name, "xlb");
  EXPECT_EQ(xblktb[33].name, "lptyp");
  EXPECT_EQ(xblktb[49].name, "xia");
  EXPECT_EQ(xrcmax, 0);
  EXPECT_EQ(xjmax, 301);
  EXPECT_EQ(xlenlu, 4000);
  EXPECT_EQ(xncnam, 200);

  // Everything on: the packed lengths.
  xlppre = 3;
  xlpcmp = 1;
  xstorn = 1;
  xnsose = 4;
  xnspc2 = 9;
  xnwluu = 1;  // the second variant also sets xnwluf to 2
  dims(101, 200, 4000, 4000, 800);
  layout_only();
  EXPECT_EQ(xnwluf, 2);
  struct L {
    int k, len;
  };
  for (const L& l : {L{1, 151}, L{2, 151}, L{3, 301}, L{6, 102}, L{7, 101}, L{8, 151}, L{9, 152}, L{10, 101},
                     L{16, 151}, L{20, 51}, L{22, 102}, L{23, 51}, L{25, 101}, L{30, 51}, L{33, 76}, L{34, 53},
                     L{40, 5}, L{41, 9}, L{42, 9}, L{43, 106}, L{48, 4000}, L{49, 2001}}) {
    EXPECT_EQ(xblktb[l.k].len, l.len) << l.k;
  }
}

TEST_F(Blocks, SolverBlocksDualAndSpecialLengths) {
  dims(101, 200, 4000, 5000, 0);
  xlptyp = 1;
  xlpmip = 1;
  xiplpt = 2;
  xmaxno = 10;
  layout_only();
  xacsol();
  ASSERT_EQ(xrtcod, 0);
  const int dual[] = {82, 83, 84, 86, 87, 88, 89, 90, 91, 92, 96, 97, 100, 102, 103, 104, 105, 111, 112, 113, 114};
  for (int k : dual) EXPECT_EQ(xblktb[k].len, 0) << k;
  EXPECT_EQ(xblktb[85].len, 4001);  // xdar is always there
  EXPECT_EQ(xblktb[61].len, 102);   // xlink: 2 * (101 / 2) + 2 = m + 1
  EXPECT_EQ(xblktb[64].len, 400);
  EXPECT_EQ(xblktb[65].len, 5000);
  EXPECT_EQ(xblktb[67].len, 2501);
  EXPECT_EQ(xblktb[76].len, 550);
  EXPECT_EQ(xblktb[99].len, 302);   // xspar1 by xjmax
  EXPECT_EQ(xblktb[101].len, 151);
  EXPECT_EQ(xfrind, 115);

  // Integer structure with xiplpt 2 brings the dual blocks; a node table
  // larger than xjmax sizes xspar1 and xind1.
  xmxj = 1;
  xmaxno = 1000;
  layout_only();
  xacsol();
  for (int k : dual) EXPECT_GT(xblktb[k].len, 0) << k;
  EXPECT_EQ(xblktb[91].name, "xdrstr");
  EXPECT_EQ(xblktb[112].len, 102);
  EXPECT_EQ(xblktb[99].len, 1001);
  EXPECT_EQ(xblktb[101].len, 501);
}

TEST_F(Blocks, LayoutsAreContiguousAndEndWhereTheSizingPutThem) {
  ASSERT_EQ(load_memory(100, 200, 1000), 0);
  xn = 200;
  xnzero = 1000;
  xacsol();
  ASSERT_EQ(xrtcod, 0);
  // Blocks 1..114 in table order, back to back from element 1, inside the block.
  int s = 1;
  for (int k = 1; k <= 114; ++k) {
    ASSERT_EQ(xblktb[k].start, s) << k;
    s += xblktb[k].len;
  }
  EXPECT_EQ(xbsize, s);
  // The layouts' totals, which the memory need was made of, end where the
  // blocks end.
  double tm = 0, ts = 0;
  xlaymd(nullptr, &tm);
  xlaysl(nullptr, &ts, nullptr);
  EXPECT_EQ(tm + ts, xbsize + 1.0);
  EXPECT_LE(xbsize + 7 * (xn + xadcol + xmorig), xmelem);
  EXPECT_EQ(xfresp, xmelem - xbsize - 1);
  EXPECT_EQ(xblktb[115].start, xbsize + 1);
}

TEST_F(Blocks, LayoutEndingOnTheLastElementIsRefused) {
  dims(101, 200, 4000, 4000, 0);
  layout_only();
  const int s = xbsize;  // first free element
  xmelem = s - 1;        // the last block would end on the last element
  xacmod();
  EXPECT_EQ(xrtcod, 1);
  EXPECT_EQ(xertyp, 19);
  EXPECT_EQ(xfresp, 0);
  EXPECT_EQ(xmemmb, static_cast<int>(s * 8.0 / 1048576) + 5);
  xmelem = s;
  xacmod();
  EXPECT_EQ(xrtcod, 0);

  // The solver layout counts the preprocessing room behind its blocks.
  xlppre = 3;
  xn = 1000;
  xadcol = 0;
  xmorig = 0;
  xmelem = 2000000000;
  xacmod();
  xacsol();
  const int end = xbsize;
  xmelem = end + 6999;
  xacmod();
  xacsol();
  EXPECT_EQ(xrtcod, 1);
  EXPECT_EQ(xmemmb, static_cast<int>((end + 7000) * 8.0 / 1048576) + 5);
  xmelem = end + 7000;
  xacmod();
  xacsol();
  EXPECT_EQ(xrtcod, 0);

  // The LU file holds at least the model's nonzeros.
  xnzero = 6000;
  xacsol();
  EXPECT_EQ(xnenmx, 6000);
  EXPECT_EQ(xlenlu, 6000);
  EXPECT_EQ(xblktb[65].len, 6000);
}

// One address variable with its block number.
struct Var {
  const char* name;
  int k;
  std::function<const void*()> get;
  std::function<void(const void*)> set;
  std::function<const void*()> want;  // 1-based address of block k
};

#define VAR(v, k)                                                                                        \
  Var {                                                                                                  \
    #v, k, [] { return static_cast<const void*>(v); },                                                   \
        [](const void* p) { v = static_cast<decltype(v)>(const_cast<void*>(p)); }, [] {                  \
          using T = std::remove_pointer_t<decltype(v)>;                                                  \
          return static_cast<const void*>(base1<T>(xmbase + (xblktb[k].start - 1)));                      \
        }                                                                                                \
  }

std::vector<Var> all_vars() {
  return {VAR(prehis, 1),  VAR(pretyp, 2),  VAR(xlb, 3),     VAR(xub, 4),     VAR(xcost, 5),   VAR(xjcp, 6),
          VAR(xrcnam, 7),  VAR(xrcptr, 8),  VAR(xrclen, 9),  VAR(xnenta, 10), VAR(xdscal, 11), VAR(xx, 12),
          VAR(xlpsol, 13), VAR(xpi, 14),    VAR(xdjsc, 15),  VAR(xkey, 16),   VAR(xstat, 17),  VAR(xmdact, 18),
          VAR(xmrhs, 19),  VAR(xinact, 20), VAR(xbxx, 21),   VAR(xjcpin, 22), VAR(xrperm, 23), VAR(xstaol, 24),
          VAR(xlbold, 25), VAR(xubold, 26), VAR(xscold, 27), VAR(xmrold, 28), VAR(xrnptr, 30), VAR(xrnlen, 31),
          VAR(xlpdj, 32),  VAR(lptyp, 33),  VAR(xfspar, 34), VAR(xiprer, 35), VAR(xisucr, 36), VAR(xfspac, 37),
          VAR(xiprec, 38), VAR(xisucc, 39), VAR(xsoptr, 40), VAR(xsovar, 41), VAR(xsogew, 42), VAR(xrkey, 43),
          VAR(xbrstc, 44), VAR(xbrow, 45),  VAR(xsowsc, 46), VAR(xcospi, 47), VAR(xa, 48),     VAR(xia, 49),
          VAR(xblb, 50),   VAR(xbub, 51),   VAR(xbcost, 52), VAR(xy, 53),     VAR(xpi2, 54),   VAR(xpi3, 55),
          VAR(xy1, 56),    VAR(xy2, 57),    VAR(xh, 58),     VAR(xjtab, 59),  VAR(xchgst, 60), VAR(xlink, 61),
          VAR(xwork, 62),  VAR(xstack, 63), VAR(xtable, 64), VAR(xluval, 65), VAR(xlucol, 66), VAR(xcoli, 67),
          VAR(xrowi, 68),  VAR(xcstrt, 69), VAR(xrstrt, 70), VAR(xnentc, 71), VAR(xnentr, 72), VAR(xpivro, 73),
          VAR(xpivco, 74), VAR(xpvrow, 75), VAR(xetptr, 76), VAR(xoffro, 77), VAR(xoffco, 78), VAR(xgamma, 79),
          VAR(isrp, 80),   VAR(jsa, 81),    VAR(xdirp, 82),  VAR(xdentr, 83), VAR(xdja, 84),   VAR(xdar, 85),
          VAR(xuppro, 86), VAR(xpoint, 87), VAR(xzeig, 88),  VAR(xorcst, 89), VAR(xbeta, 90),  VAR(xtmp, 92),
          VAR(xmrk, 93),   VAR(xistck, 94), VAR(xiwork, 95), VAR(xpifs, 96),  VAR(xpifsi, 97), VAR(xystck, 98),
          VAR(xspar1, 99), VAR(xspar2, 100), VAR(xind1, 101), VAR(xind2, 102), VAR(xlborg, 103),
          VAR(xuborg, 104), VAR(xrhsrg, 105), VAR(xdfstk, 106), VAR(xlist, 107), VAR(xnext, 108),
          VAR(xmark, 109), VAR(xrowpv, 110), VAR(xpcost, 111), VAR(xbeto, 112), VAR(xbetoi, 113),
          VAR(xjpm, 114),  VAR(xam, 132),   VAR(xap, 133),   VAR(xrowst, 150)};
}

TEST_F(Blocks, InputPhaseSetsExactlyItsAddresses) {
  ASSERT_EQ(load_memory(100, 200, 1000), 0);
  const std::vector<int> set = {3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,  20,  21,
                                22, 30, 31, 32, 33, 40, 41, 42, 43, 44, 46, 47, 48, 49, 52, 58, 65, 66, 67,
                                68, 70, 132, 133, 150};
  static int sentinel[1];
  auto vars = all_vars();
  for (Var& v : vars) v.set(sentinel);
  xsetpm(xmbase);
  for (Var& v : vars) {
    const bool listed = std::find(set.begin(), set.end(), v.k) != set.end();
    if (listed) {
      EXPECT_EQ(v.get(), v.want()) << v.name;
    } else {
      EXPECT_EQ(v.get(), sentinel) << v.name;
    }
  }
}

TEST_F(Blocks, LpPhaseSetsTheAddressesItsConditionsAllow) {
  ASSERT_EQ(load_memory(100, 200, 1000), 0);
  xacsol();
  ASSERT_EQ(xrtcod, 0);
  const std::vector<int> lp_only_on = {1, 2, 7, 8, 9, 22, 23, 24, 25, 26, 27, 28, 34, 35, 36, 37, 38, 39, 40, 41,
                                       42, 65, 66, 67, 68, 77, 78};
  const std::vector<int> dual = {82, 83, 84, 86, 87, 88, 89, 90, 92, 96, 97, 100, 102, 103, 104, 105,
                                 111, 112, 113, 114};
  auto vars = all_vars();
  // All conditions on (xnsose for the set blocks).
  xnsose = 1;
  xsetpt(xmbase);
  for (Var& v : vars) {
    if (v.k > 114) continue;
    EXPECT_EQ(v.get(), v.want()) << v.name;
  }
  // All conditions off: those addresses are withdrawn.
  xlppre = -1;
  xstorn = 0;
  xnwluf = 0;
  xnsose = 0;
  xluinb = 0;
  xlptyp = 1;
  xiplpt = 0;
  xsetpt(xmbase);
  for (Var& v : vars) {
    if (v.k > 114) continue;
    const bool off = std::find(lp_only_on.begin(), lp_only_on.end(), v.k) != lp_only_on.end() ||
                     std::find(dual.begin(), dual.end(), v.k) != dual.end();
    if (off) {
      EXPECT_EQ(v.get(), nullptr) << v.name;
    } else {
      EXPECT_EQ(v.get(), v.want()) << v.name;
    }
  }
}

TEST_F(Blocks, DualAddressesStayNullOverEmptyDualBlocks) {
  // The primal for an LP without integer structure: xiplpt 2 (as every engine
  // start sets it) does not lay the dual blocks out, and no address may point
  // over them; under the dual they are laid out and pointed at.
  const std::vector<int> dual = {82, 83, 84, 86, 87, 88, 89, 90, 92, 96, 97, 100, 102, 103, 104, 105,
                                 111, 112, 113, 114};
  auto vars = all_vars();
  for (int lptyp : {1, 2}) {
    SCOPED_TRACE(lptyp);
    fresh_memory();
    ASSERT_EQ(load_memory(100, 200, 1000), 0);
    xlptyp = lptyp;
    xiplpt = 2;
    ASSERT_EQ(xhasip(), 0);
    xacsol();
    ASSERT_EQ(xrtcod, 0);
    static int sentinel[1];
    for (Var& v : vars) v.set(sentinel);
    xsetpt(xmbase);
    for (Var& v : vars) {
      if (std::find(dual.begin(), dual.end(), v.k) == dual.end()) continue;
      if (lptyp == 1) {
        EXPECT_EQ(xblktb[v.k].len, 0) << v.name;
        EXPECT_EQ(v.get(), nullptr) << v.name;
      } else {
        EXPECT_GT(xblktb[v.k].len, 0) << v.name;
        EXPECT_EQ(v.get(), v.want()) << v.name;
      }
    }
    EXPECT_EQ(xdar, base1<double>(xmbase + (xblktb[85].start - 1)));  // laid out either way
  }
}

TEST_F(Blocks, LayoutPrintColumns) {
  for (WorkBlock& b : xblktb) b = WorkBlock{};
  xmreal = 25;
  xmelem = 3276800;
  xbsize = 612235;
  xfresp = 2664564;
  dims(101, 200, 404000, 407000, 2416);
  xjmax = 301;
  xblktb[3] = WorkBlock{301, 303, ftext<8>("xlb")};
  xblktb[29] = WorkBlock{0, 1000, ftext<8>()};  // length 0: not listed
  xblktb[65] = WorkBlock{407000, 612236, ftext<8>("xluval")};
  xdebug = 1;
  xprlay();
  const auto lines = unit_lines(xdebun);
  // Header: label from column 2, value right-aligned in columns 22-35, second
  // label from column 40, value in columns 60-73.
  const auto pair = [](const char* l1, long long v1, const char* l2, long long v2) {
    return at_columns({{2, l1}, {22, rjust(v1, 14)}, {40, l2}, {60, rjust(v2, 14)}});
  };
  // Entry lines: "nr" and the number in 5 columns, name from column 15,
  // " length" from 25, the length in 35-44, " offset" from 47, start in 55-69.
  const auto entry = [](int k, const char* name, long long len, long long start) {
    return at_columns({{2, "nr"}, {4, rjust(k, 5)}, {15, name}, {25, " length"}, {35, rjust(len, 10)},
                       {47, " offset"}, {55, rjust(start, 15)}});
  };
  const std::vector<std::string> want = {
      pair("blocksize [xmreal MB]", 25, "r8 elements", 3276800),
      pair("r*8 elements used", 612235, "free r*8 elements", 2664564),
      pair("xnmax", 200, "xmmax", 101),
      pair("xjmax", 301, "xnzmax", 404000),
      pair("xnenmx", 407000, "xrcmax", 2416),
      pair("xadrow", 2000, "xadcol", 0),
      pair("xadnon", 400000, "xdfnal", 8),
      entry(3, "xlb", 301, 303),
      entry(65, "xluval", 407000, 612236),
  };
  EXPECT_EQ(lines, want);

  // A second print at xdebug 1 replaces the first; at 2 they follow one
  // another, and the integer phase adds two header lines.
  xprlay();
  EXPECT_EQ(unit_lines(xdebun).size(), want.size());
  xdebug = 2;
  xbbphs = 1;
  xprlay();
  const auto more = unit_lines(xdebun);
  ASSERT_EQ(more.size(), 2 * want.size() + 2);
  EXPECT_EQ(more[want.size() + 7], pair("xmncli", 20000, "xmximp", 500000));
  EXPECT_EQ(more[want.size() + 8], pair("xmaxno", 10000, "xmaxni", 0));
  xbbphs = 0;

  // When the debug unit cannot be rewound nothing is printed.
  xdebug = 1;
  rt::fail_next_operation(xdebun);
  xprlay();
  EXPECT_EQ(unit_lines(xdebun).size(), more.size());
}

TEST_F(Blocks, NamesIntegerStructureAndNameStorePrint) {
  xsetbn("xintab  ", 121);
  ftext<8> name;
  xgetbn(name, 121);
  EXPECT_EQ(name, "xintab");
  xsetbn("ignored", 241);  // outside the table: nothing happens
  xgetbn(name, 0);
  EXPECT_EQ(name, "xintab");

  xlpmip = 1;
  EXPECT_EQ(xhasip(), 0);
  for (int* count : {&xmxj, &xnbinv, &xnspc1, &xntyp3, &xntyp4, &xnspc2, &xnsose}) {
    *count = 1;
    EXPECT_EQ(xhasip(), 1);
    xlpmip = 0;
    EXPECT_EQ(xhasip(), 0);
    xlpmip = 1;
    *count = 0;
  }

  xstorn = 0;
  xprnam(nullptr, nullptr, nullptr);
  xstorn = 1;
  xj = 2;
  xrcmax = 16;
  const std::int32_t ptr[] = {0, 1, 3};
  const std::int32_t len[] = {0, 2, 0};
  const char chars[] = " R1";
  xprnam(ptr, len, chars);
  const std::vector<std::string> want = {" names are not available", " j name ptr len  1 R1 1 2",
                                         " j name ptr len  2  3 0"};
  EXPECT_EQ(unit_lines(xdebun), want);
}

}  // namespace
