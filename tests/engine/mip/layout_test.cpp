// The integer-phase blocks of a small loaded MIP: the sizing at model load,
// the layout behind the LP blocks (in table order, inside the work block,
// none overlapping another), the address variables each covering its block
// alone, and the solve through the integer phase.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/ipp/ippstate.h"
#include "engine/mip/branch.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/miplayout.h"
#include "engine/mip/nodbr.h"
#include "engine/mip/nodelp.h"
#include "engine/mip/nodes.h"
#include "engine/mip/nodetable.h"
#include "engine/mip/pseudocost.h"
#include "engine/mip/result.h"
#include "engine/separators/sepstate.h"
#include "engine/simplex/lpstate.h"
#include "engine/solve/lpopt.h"
#include "tests/engine/mip/mip_kit.h"

namespace {

using namespace orbe;
using i64 = std::int64_t;

// The names of the integer blocks 120 .. 189 in table order; entries 158 ..
// 178 are unused, and the branching's two lists (181, 182) are laid out
// empty.
std::vector<const char*> names() {
  std::vector<const char*> v = {"xjcm",   "xjstat", "xjstck", "xintso", "xdjint", "xprior", "xaminf", "xapinf",
                                "xirp",   "xrentr", "xar",    "xja",    "xam",    "xap",    "xpcl",   "xpcu",
                                "xapzro", "xamzro", "xmipwo", "ximpt1", "ximpt0", "xclrpt", "xclcpt", "xclcmt",
                                "xclar",  "xclac",  "xlbsav", "xubsav", "ximval", "ximind", "xrowst", "xvubj",
                                "xvubs",  "xvubc",  "xvlbj",  "xvlbs",  "xvlbc",  "xrwtyp"};
  for (int k = 158; k <= 178; ++k) v.push_back("");
  for (const char* n : {"xxint", "xlpsnp", "xbdcha", "xbdstk", "xmarkj", "xfrac", "xpcinl", "xsavlb", "xsavub",
                        "xpmark", "xhstck"}) {
    v.push_back(n);
  }
  return v;
}
bool laid_out_empty(int k) { return (k >= 158 && k <= 178) || k == 181 || k == 182; }

class Layout : public ::testing::Test {
 protected:
  void SetUp() override {
    lpkit::start();
    xadcol = 3;  // N = xn + xadcol differs from xnmax only through this reserve
  }
  // A loaded MIP with its LP blocks laid out; returns the first free element
  // behind the LP blocks.
  i64 loaded() {
    EXPECT_EQ(mipkit::load_mip(mipkit::small_mip()), 0);
    EXPECT_EQ(mipkit::lay_out_lp(), 0);
    return xbsize;
  }
};

TEST_F(Layout, ModelLoadSizesTheIntegerBlocksAndLeavesTheLpLayout) {
  ASSERT_EQ(mipkit::load_mip(mipkit::small_mip()), 0);
  EXPECT_EQ(xhasip(), 1);
  EXPECT_EQ(xlpmip, 1);
  // The first estimate of the node save area from the sizing.
  EXPECT_EQ(xmaxni, ((xmmax + 2 * xnmax) / 32 + 6) * xmaxno);
  // The input layout that followed the sizing is its own: the model blocks
  // from element 1, and of the integer entries only the three it places early.
  EXPECT_EQ(xfrind, kLastModelBlock + 1);
  EXPECT_EQ(xipblk, 120);
  EXPECT_EQ(xbsize, xblktb[kLastModelBlock].start + xblktb[kLastModelBlock].len);
  for (int k = 120; k <= 189; ++k) {
    SCOPED_TRACE(k);
    const bool early = k == 132 || k == 133 || k == 150;
    EXPECT_EQ(xblktb[k].start > 0, early);
  }
  // The block has room for the integer layout behind the LP blocks.
  ASSERT_EQ(mipkit::lay_out_lp(), 0);
  xacmip();
  EXPECT_EQ(xrtcod, 0);
}

TEST_F(Layout, BlocksFollowTheLpBlocksInsideTheWorkBlockWithoutOverlap) {
  const i64 lp_end = loaded();
  for (int newbb : {1, 0}) {
    SCOPED_TRACE(newbb);
    xnewbb = newbb;  // both set-ups lay out the same blocks
    xfrind = kLastSolverBlock + 1;
    xbsize = static_cast<int>(lp_end);
    xacmip();
    ASSERT_EQ(xrtcod, 0);
    EXPECT_EQ(xertyp, 0);
    // In table order behind the LP blocks: each block begins where the one
    // before it ends, so none overlaps another or the LP blocks, and the
    // last one ends inside the work block. The names are the table's; the
    // unused entries are empty, every other block holds elements.
    const std::vector<const char*> want = names();
    i64 next = lp_end + 1;
    for (int k = 120; k <= 189; ++k) {
      SCOPED_TRACE(k);
      const WorkBlock& b = xblktb[k];
      EXPECT_EQ(b.name, want[k - 120]);
      EXPECT_EQ(b.len == 0, laid_out_empty(k));
      EXPECT_EQ(b.start, next);
      // Every block begins on an element: its first entry is 8-byte aligned
      // whatever type its address variable reads it as.
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(xmbase + (b.start - 1)) % alignof(double), 0u);
      next += b.len;
    }
    EXPECT_EQ(xfrind, 190);
    EXPECT_EQ(xbsize, next);
    EXPECT_LE(xbsize, xmelem);
    EXPECT_EQ(xblktb[190].start, next + 1);
    EXPECT_EQ(xfresp, xmelem - xbsize);
  }
  // A repeated layout replaces the earlier one at the same place.
  const int first = xblktb[120].start;
  xacmip();
  EXPECT_EQ(xblktb[120].start, first);
  // The name buffer, the total and the last entry: the table's.
  ftext<8> buffer[72];
  double total = 0;
  int last = 0;
  xlnmip(buffer, &total, &last);
  EXPECT_EQ(last, 189);
  EXPECT_EQ(buffer[1], "xjcm");
  EXPECT_EQ(buffer[70], "xhstck");
  double sum = 1;
  for (int k = 120; k <= 189; ++k) sum += xblktb[k].len;
  EXPECT_EQ(total, sum);
}

// One address variable over its range of the block: element offset and
// entries of its type.
struct Range {
  const char* name;
  void* first;  // &p[1]
  int k;
  i64 offset;    // elements from the block's start
  i64 elements;  // elements it covers
  int width;     // bytes per entry
};

std::vector<Range> ranges() {
  const auto whole = [](const char* name, void* first, int k, int width) {
    return Range{name, first, k, 0, xblktb[k].len, width};
  };
  const i64 h138 = xblktb[138].len / 2, h185 = xblktb[185].len / 2;
  return {whole("xjcm", &xjcm[1], 120, 4),       whole("xjstat", &xjstat[1], 121, 4),
          whole("xjstck", &xjstck[1], 122, 4),   whole("xintso", &xintso[1], 123, 8),
          whole("xdjint", &xdjint[1], 124, 8),   whole("xprior", &xprior[1], 125, 4),
          whole("xaminf", &xaminf[1], 126, 4),   whole("xapinf", &xapinf[1], 127, 4),
          whole("xirp", &xirp[1], 128, 4),       whole("xrentr", &xrentr[1], 129, 4),
          whole("xar", &xar[1], 130, 8),         whole("xja", &xja[1], 131, 4),
          whole("xam", &xam[1], 132, 8),         whole("xap", &xap[1], 133, 8),
          whole("xpcl", &xpcl[1], 134, 4),       whole("xpcu", &xpcu[1], 135, 4),
          whole("xapzro", &xapzro[1], 136, 4),   whole("xamzro", &xamzro[1], 137, 4),
          {"xmipwo", &xmipwo[1], 138, 0, h138, 4},
          {"xmipmk", &xmipmk[1], 138, h138, xblktb[138].len - h138, 4},
          whole("ximpt1", &ximpt1[1], 139, 4),   whole("ximpt0", &ximpt0[1], 140, 4),
          whole("xclrpt", &xclrpt[1], 141, 4),   whole("xclcpt", &xclcpt[1], 142, 4),
          whole("xclcmt", &xclcmt[1], 143, 4),   whole("xclar", &xclar[1], 144, 4),
          whole("xclac", &xclac[1], 145, 4),     whole("xlbsav", &xlbsav[1], 146, 8),
          whole("xubsav", &xubsav[1], 147, 8),   whole("ximval", &ximval[1], 148, 8),
          whole("ximind", &ximind[1], 149, 4),   whole("xrowst", &xrowst[1], 150, 4),
          whole("xvubj", &xvubj[1], 151, 4),     whole("xvubs", &xvubs[1], 152, 8),
          whole("xvubc", &xvubc[1], 153, 8),     whole("xvlbj", &xvlbj[1], 154, 4),
          whole("xvlbs", &xvlbs[1], 155, 8),     whole("xvlbc", &xvlbc[1], 156, 8),
          whole("xrwtyp", &xrwtyp[1], 157, 4),   whole("xxint", &xxint[1], 179, 8),
          whole("xlpsnp", &xlpsnp[1], 180, 8),   whole("xmarkj", &xmarkj[1], 183, 2),
          whole("xfrac", &xfrac[1], 184, 8),     {"xpcinl", &xpcinl[1], 185, 0, h185, 4},
          {"xpcinu", &xpcinu[1], 185, h185, xblktb[185].len - h185, 4},
          whole("xsavlb", &xsavlb[1], 186, 8),   whole("xsavub", &xsavub[1], 187, 8),
          whole("xpmark", &xpmark[1], 188, 2),   whole("xhstck", &xhstck[1], 189, 4)};
}

// The pattern value of entry e of range `tag`, in the entry's width.
void encode(int width, int tag, i64 e, unsigned char* out) {
  if (width == 2) {
    const std::int16_t x = static_cast<std::int16_t>(tag * 100 + e % 100);
    std::memcpy(out, &x, 2);
  } else if (width == 4) {
    const std::int32_t x = static_cast<std::int32_t>(tag * 1000 + e % 1000);
    std::memcpy(out, &x, 4);
  } else {
    const double x = static_cast<double>(tag * 1000 + e % 1000);
    std::memcpy(out, &x, 8);
  }
}

void put(const Range& r, int tag, i64 e) { encode(r.width, tag, e, static_cast<unsigned char*>(r.first) + e * r.width); }

bool holds(const Range& r, int tag, i64 e) {
  unsigned char want[8];
  encode(r.width, tag, e, want);
  return std::memcmp(want, static_cast<unsigned char*>(r.first) + e * r.width, r.width) == 0;
}

TEST_F(Layout, EveryAddressCoversItsBlockAlone) {
  const i64 lp_end = loaded();
  xacmip();
  ASSERT_EQ(xrtcod, 0);
  xrtcod = 4;  // an earlier outcome: xsetip reports its own
  xsetip(xmbase);
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(xipblk, 120);
  const std::vector<Range> rs = ranges();
  // Every address is the block's element (start + offset), index 1 first.
  for (const Range& r : rs) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.first, static_cast<void*>(xmbase + (xblktb[r.k].start - 1) + r.offset));
  }
  // Sentinels on either side of the integer layout.
  const double before = -12345.5, after = -54321.5;
  xmbase[lp_end - 1] = before;  // element lp_end
  xmbase[xbsize - 1] = after;   // element xbsize, the first behind the layout
  for (std::size_t t = 0; t < rs.size(); ++t) {
    const i64 entries = rs[t].elements * 8 / rs[t].width;
    for (i64 e = 0; e < entries; ++e) put(rs[t], static_cast<int>(t + 1), e);
  }
  for (std::size_t t = 0; t < rs.size(); ++t) {
    SCOPED_TRACE(rs[t].name);
    const i64 entries = rs[t].elements * 8 / rs[t].width;
    i64 bad = 0;
    for (i64 e = 0; e < entries; ++e) bad += holds(rs[t], static_cast<int>(t + 1), e) ? 0 : 1;
    EXPECT_EQ(bad, 0);
  }
  EXPECT_EQ(xmbase[lp_end - 1], before);
  EXPECT_EQ(xmbase[xbsize - 1], after);
  // The halves hold at least one entry per column each.
  const i64 n = static_cast<i64>(xn) + xadcol;
  EXPECT_GE(xblktb[138].len / 2 * 2, n);
  EXPECT_GE((xblktb[185].len - xblktb[185].len / 2) * 2, n);
}

TEST_F(Layout, AddressWithoutAStartFails) {
  loaded();
  xacmip();
  ASSERT_EQ(xrtcod, 0);
  xblktb[140].start = 0;
  for (int level : {0, 1}) {
    orbe_test::captured().clear();
    xoutlv = level;
    xsetip(xmbase);
    EXPECT_EQ(xrtcod, 6);
    EXPECT_EQ(mipkit::lines_with("xsetip").size(), level == 1 ? 1u : 0u);
  }
  EXPECT_EQ(mipkit::lines_with("xsetip")[0], " xsetip: an array is not allocated");
}

TEST_F(Layout, CapacityCheckAndTrace) {
  const i64 lp_end = loaded();
  xacmip();
  const i64 end = xbsize;  // first element behind the integer blocks
  const int melem = xmelem;
  const i64 reserve = 7 * (static_cast<i64>(xn) + xadcol + xmorig);
  struct Case {
    int lppre;
    i64 elements;
    int rc;
  };
  const Case cases[] = {{-1, end - 1, 1}, {-1, end, 0}, {0, end + reserve - 1, 1}, {0, end + reserve, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elements - end);
    xlppre = c.lppre;
    xmelem = static_cast<int>(c.elements);
    xfrind = kLastSolverBlock + 1;
    xbsize = static_cast<int>(lp_end);
    xfresp = 77;
    xacmip();
    EXPECT_EQ(xrtcod, c.rc);
    EXPECT_EQ(xbsize, end);
    if (c.rc == 1) {
      EXPECT_EQ(xertyp, 19);
      EXPECT_EQ(xfresp, 0);
      const i64 required = c.lppre >= 0 ? end + reserve : end;
      EXPECT_EQ(xmemmb, static_cast<int>(static_cast<double>(required) * 8 / 1048576 + 5));
    } else {
      EXPECT_EQ(xertyp, 0);
      EXPECT_EQ(xfresp, xmelem - end);
    }
  }
  xmelem = melem;
  xlppre = -1;
  // The trace at xoutlv 3.
  orbe_test::captured().clear();
  xoutlv = 3;
  xfrind = kLastSolverBlock + 1;
  xbsize = static_cast<int>(lp_end);
  xacmip();
  const auto lines = mipkit::lines_with("after xacmip");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], " - after xacmip: xfrind xbsize xfresp " + mipkit::rjust("190", 12) +
                          mipkit::rjust(std::to_string(end), 12) + mipkit::rjust(std::to_string(xmelem - end), 12));
}

TEST_F(Layout, NodeTableInWorkMemoryBlocks) {
  loaded();
  // A layout of blocks 220..227 made here, in the free part of the block.
  i64 s = xbsize + 10;
  for (int k = 220; k <= 227; ++k) {
    xblktb[k].start = static_cast<int>(s);
    xblktb[k].len = 4;
    s += 4;
  }
  ASSERT_LE(s, xmelem);
  xntptr(xmbase);
  EXPECT_EQ(xrtcod, 0);
  const void* want[] = {&xnodfc[1], &xnodif[1], &xnodrc[1], &xnodei[1],
                        &xnodbj[1], &xnodst[1], &xnodle[1], &xnodem[1]};
  for (int k = 220; k <= 227; ++k) EXPECT_EQ(want[k - 220], xmbase + (xblktb[k].start - 1)) << k;
  xblktb[223].start = 0;
  xntptr(xmbase);
  EXPECT_EQ(xrtcod, 6);
}

TEST_F(Layout, SolveRunsTheIntegerPhase) {
  // Loaded and sized as a MIP, the LP relaxation solves and the integer
  // phase runs on the integer blocks (its relaxation is integral).
  xlppre = -1;  // the relaxation solved as loaded
  ASSERT_EQ(mipkit::load_mip(mipkit::small_mip()), 0);
  int direction = -1, status = -7, phase = -7;
  double objective = 0.0;
  xsolmp(direction, status, phase, objective);
  EXPECT_EQ(lpsta, 0);
  EXPECT_EQ(phase, 1);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(status, 0);
}

}  // namespace
