// Node records as words: two records of the small MIP worked out by hand,
// the fixing list in 16 and 32 bits, basis bit strings across words and read
// back into a changed LP, the store's failures without harm to the table,
// the pseudo-cost section, the pseudo-cost update, the store's capacity
// tests and the root LP snapshot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/ipp/ippstate.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/mip/branch.h"
#include "engine/mip/nodecomp.h"
#include "engine/mip/nodefile.h"
#include "engine/core/files.h"
#include "engine/mip/nodelp.h"
#include "engine/mip/nodes.h"
#include "engine/mip/nodesel.h"
#include "engine/mip/nodetable.h"
#include "engine/mip/pseudocost.h"
#include "engine/mip/result.h"
#include "engine/mip/strategy.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/mip/bound_kit.h"
#include "tests/engine/mip/mip_kit.h"
#include "tests/engine/mip/node_kit.h"

namespace {

using namespace orbe;
using lpkit::kInf;
using Words = std::vector<std::int32_t>;

constexpr std::int32_t kQuarter = 0x3E800000;  // 0.25f
constexpr std::int32_t kHalf = 0x3F000000;     // 0.5f

class NodeRecords : public ::testing::Test {
 protected:
  void SetUp() override { lpkit::start(); }
  void TearDown() override { nodekit::close_table(); }
  // The small MIP at its root with an empty table of 20 slots.
  void open(int cls, int pcfrw, int pcsec, int svcon = 0, const lpkit::DenseLp& lp = mipkit::small_mip()) {
    ASSERT_EQ(boundkit::node(lp), 0);
    xmodcl = cls;
    xpcfrw = pcfrw;
    xpcsec = pcsec;
    xsvcon = svcon;
    ASSERT_EQ(nodekit::open_table(), 0);
  }
  // The node of the first golden record: x4 on [1, 3], x1 fixed at 1 by
  // branching, x2 at 0 and x3 at 1 by propagation, x5 <= 0.1; basic x4, x5
  // and the logical of row 2, x1, x3 and the logical of row 1 at their upper
  // bounds; branching on x4 at 2 (first child x4 >= 3), fraction 0.25.
  void golden_node() {
    boundkit::set_upper(4, 3);
    boundkit::set_lower(4, 1);
    boundkit::fix(1, 1.0);
    nodekit::fix_propagated(2, false);
    boundkit::set_upper(5, 0.1);
    nodekit::fix_propagated(3, true);
    nodekit::set_basis({4, 5, 7}, {1, 3, 6});
    xjbrvar = 4;
    xbrval = 2;
    xerre1 = 0.25;
    xlpobj = -10.5;
    xfrsum = 0.75;
    xnfrac = 2;
    xlink[1] = 3;
    xfrac[1] = 0.75;
    xlink[2] = 4;
    xfrac[2] = 0.5;
    xpcl[4] = 2.0f;
    xpcu[4] = 6.0f;
  }
};

// Low `bits` bits of a word (the bits above the last one used are not kept).
std::int32_t low_bits(std::int32_t w, int bits) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(w) & ((1u << bits) - 1u));
}

TEST_F(NodeRecords, GoldenRecordWithEveryPart) {
  open(3, 1, 1, 1);
  golden_node();
  xptnod();
  ASSERT_EQ(xrtcod, 0) << xertyp;
  ASSERT_EQ(xnodpt, 19);
  Words w = nodekit::words(1, 19);
  w[15] = low_bits(w[15], 13);
  const Words want = {
      kQuarter, 2,                                       // fraction word, branching value
      3,                                                 // bound changes: x4 <= 3, x4 >= 1, x5 <= 0.1
      4, 0, 0x40080000, -4, 0, 0x3FF00000,               //   3.0 and 1.0, low word first
      5, static_cast<std::int32_t>(0x9999999A), 0x3FB99999,  // 0.1
      0x00010003,                                        // fixings: 3 | +1
      0x0003FFFE,                                        //   -2 | +3
      3, 0x6E2,                                          // basis: 0 1 | 0 0 | 0 1 | 1 | 1 | 0 1 | 1 | 0 0
      4, kHalf, 1};                                      // x3 fixed: only x4 with 0.5, then p
  EXPECT_EQ(w, want);
  // The slot; the estimate adds min(2 * 0.5, 6 * 0.5).
  EXPECT_EQ(xnnode, 1);
  EXPECT_EQ(xnodfc[1], -10.5);
  EXPECT_EQ(xnodif[1], 0.75);
  EXPECT_EQ(xnodrc[1], 1);
  EXPECT_EQ(xnodle[1], 19);
  EXPECT_EQ(xnodbj[1], 4);
  EXPECT_EQ(xnodst[1], 1);
  EXPECT_EQ(xnodem[1], -9.5);
  EXPECT_EQ(xndest, -9.5);
  EXPECT_EQ(xkeymn, -10.5);
  EXPECT_EQ(xkeymx, -10.5);
}

TEST_F(NodeRecords, GoldenRecordOfTwoFixingsOnABinary) {
  // Pure 0-1 class, no fraction word or pseudo-cost section; a binary has no
  // value word; two fixings end in the low half of their second word.
  open(1, 0, 0);
  boundkit::set_upper(4, 3);
  boundkit::fix(1, 1.0);
  nodekit::fix_propagated(2, false);
  nodekit::set_basis({4, 5, 7}, {1, 6});
  xjbrvar = -3;
  xbrval = 99;
  xlpobj = -10.5;
  xfrsum = 0.5;
  xintob = 1;
  xptnod();
  ASSERT_EQ(xrtcod, 0) << xertyp;
  ASSERT_EQ(xnodpt, 4);
  const Words w = nodekit::words(1, 4);
  EXPECT_EQ(w[0], 0x00010002);
  EXPECT_EQ(low_bits(w[1], 16), 0xFFFE);
  EXPECT_EQ(w[2], 3);
  EXPECT_EQ(low_bits(w[3], 13), 0x6C2);
  // The integral objective raises the bound and the LP value itself.
  EXPECT_EQ(xnodfc[1], -10.0);
  EXPECT_EQ(xlpobj, -10.0);
  EXPECT_EQ(xnodle[1], 4);
  EXPECT_EQ(xnodbj[1], -3);
  // A second node follows the first.
  xptnod();
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(xnodrc[2], 5);
  EXPECT_EQ(xnodpt, 8);
  EXPECT_EQ(nodekit::words(5, 7), nodekit::words(1, 3));
}

TEST_F(NodeRecords, BoundChangesGiveWayToTheReserve) {
  // A count word beyond xmaxni - xrecmx: the list is that word alone, 0.
  // The node is stored; the save area then asks for a compression, which
  // packs the record to the start of the area.
  open(3, 1, 1, 1);
  golden_node();
  xnodpt = xmaxni - xrecmx - 2;
  xptnod();
  EXPECT_EQ(xrtcod, 0);
  ASSERT_EQ(xnnode, 1);
  const int first = xnodrc[1];
  EXPECT_EQ(first, 1);
  // The pseudo-cost section, in the reserve as well, keeps its count alone.
  const Words w = nodekit::words(first, first + 7);
  EXPECT_EQ(w[2], 0);
  EXPECT_EQ(w[3], 0x00010003);
  EXPECT_EQ(w[4], 0x0003FFFE);
  EXPECT_EQ(w[7], 0);
  EXPECT_EQ(xnodle[1], 8);
}

TEST_F(NodeRecords, FixingListWidths) {
  struct Case {
    int n;
    std::vector<int> up, prop_low, prop_up;  // fixed by branching at 1, by propagation at 0 and at 1
    int branch;
    Words want;  // the record from its first word
  };
  const Case cases[] = {
      {32767, {32767}, {32764}, {32763}, 32762, {0x7FFF0003, 0x7FFB8004, 3}},
      {32768, {32768}, {32767}, {32764}, 32763, {3, 32768, -32767, 32764, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    lpkit::start();
    ASSERT_EQ(boundkit::node(nodekit::wide_mip(c.n)), 0);
    xmodcl = 1;
    xpcfrw = xpcsec = 0;
    ASSERT_EQ(nodekit::open_table(), 0);
    for (int j : c.up) boundkit::fix(j, 1.0);
    for (int j : c.prop_low) nodekit::fix_propagated(j, false);
    for (int j : c.prop_up) nodekit::fix_propagated(j, true);
    xjbrvar = c.branch;
    xptnod();
    ASSERT_EQ(xrtcod, 0) << xertyp;
    EXPECT_EQ(nodekit::words(1, static_cast<int>(c.want.size())), c.want);
    nodekit::close_table();
  }
}

TEST_F(NodeRecords, BasisBitsStraddleWords) {
  // 17 columns, 3 rows: x1 basic (bit 0), x2 .. x16 at their lower bounds
  // (bits 1 .. 30), x17 at its upper bound (bits 31 and 32: 0 ends word 1,
  // 1 starts word 2), the logical of row 1 at its lower bound, those of rows
  // 2 and 3 basic (bits 35, 36).
  lpkit::DenseLp lp(3, 17);
  for (int i = 1; i <= 3; ++i) lp.row(i, -kInf, 10, std::vector<double>(17, 1.0));
  for (int j = 1; j <= 17; ++j) lp.ub[j] = 1;
  open(1, 0, 0, 0, lp);
  nodekit::set_basis({1, 19, 20}, {17});
  int pos = 1;
  xstolp(pos);
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(pos, 3);
  const Words w = nodekit::words(1, 3);
  EXPECT_EQ(w[0], 3);
  EXPECT_EQ(w[1], 0x00000001);
  EXPECT_EQ(low_bits(w[2], 5), 0x19);
  // Read back over another basis.
  nodekit::set_basis({2, 3, 18}, {1, 5});
  pos = 1;
  xrenod(pos);
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(pos, 3);
  const nodekit::State s = nodekit::take();
  EXPECT_EQ(s.basic, (std::vector<int>{1, 19, 20}));
  EXPECT_EQ(s.upper, std::vector<int>{17});
  EXPECT_EQ(s.head, (std::vector<int>{1, 19, 20}));
  // The same string from its first bit word with the row count given.
  nodekit::set_basis({2, 3, 18}, {1, 5});
  int rows = 3;
  pos = 2;
  xrenob(rows, pos);
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(pos, 4);
  EXPECT_EQ(nodekit::take().basic, (std::vector<int>{1, 19, 20}));
}

TEST_F(NodeRecords, ReaderFitsTheBasisToTheRows) {
  // A hand-written record of 3 rows read into the 4-row LP: the new row's
  // logical (variable 9) becomes basic in position 4.
  lpkit::DenseLp lp4 = mipkit::small_mip();
  lpkit::DenseLp grown(4, 5);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 5; ++j) grown.at(i, j) = lp4.at(i, j);
  grown.rl = {0, -kInf, -kInf, -kInf, -kInf};
  grown.ru = {0, 5, 11, 8, 20};
  grown.at(4, 1) = 1;
  grown.type = lp4.type;
  grown.ub = lp4.ub;
  open(1, 0, 0, 0, grown);
  xnodei[1] = 3;
  xnodei[2] = 0x6E2;  // the basis of the first golden record
  nodekit::set_basis({1, 2, 3, 9}, {});
  int pos = 1;
  xrenod(pos);
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(pos, 2);
  nodekit::State s = nodekit::take();
  EXPECT_EQ(s.basic, (std::vector<int>{4, 5, 7, 9}));
  EXPECT_EQ(s.upper, (std::vector<int>{1, 3, 6}));
  EXPECT_EQ(s.head, (std::vector<int>{4, 5, 7, 9}));
}

TEST_F(NodeRecords, ReaderMakesAnExtraBasicVariableNonbasic) {
  // Variables 1, 2, 3 and 5 marked basic in a record of 3 rows: x5 is one
  // too many; it goes to its upper bound only when that bound is finite and
  // its lower bound infinite or its cost negative.
  struct Case {
    const char* what;
    double lb, ub, cost;
    bool upper;
  };
  const Case cases[] = {
      {"finite upper, infinite lower", -kInf, 4, 1, true},
      {"finite bounds, negative cost", 0, 4, -1, true},
      {"finite bounds, cost 0", 0, 4, 0, false},
      {"infinite upper, negative cost", 0, kInf, -1, false},
  };
  open(1, 0, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    xlb[5] = c.lb;
    xub[5] = c.ub;
    xcost[5] = c.cost;
    xnodei[1] = 3;
    xnodei[2] = 1 | 2 | 4 | 32;
    nodekit::set_basis({6, 7, 8}, {5});
    int pos = 1;
    xrenod(pos);
    ASSERT_EQ(xrtcod, 0);
    const nodekit::State s = nodekit::take();
    EXPECT_EQ(s.head, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(s.basic, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(s.upper, c.upper ? std::vector<int>{5} : std::vector<int>{});
  }
}

TEST_F(NodeRecords, ReadsAndWritesStopAtTheAreasEnd) {
  open(1, 0, 0);
  nodekit::set_basis({4, 5, 7}, {1});
  // A bit string that would start after the last word.
  xnodei[xmaxni] = 3;
  const std::vector<std::int32_t> before = nodekit::basis_bits();
  int pos = xmaxni;
  xrenod(pos);
  EXPECT_EQ(xrtcod, 6);
  EXPECT_EQ(xertyp, 2018);
  EXPECT_EQ(pos, xmaxni);
  EXPECT_EQ(nodekit::basis_bits(), before);
  // Writing there: the row count fits, the bit word does not and is not written.
  xrtcod = xertyp = 0;
  xnodei[xmaxni + 1] = 77;
  pos = xmaxni;
  xstolp(pos);
  EXPECT_EQ(xrtcod, 6);
  EXPECT_EQ(xertyp, 2012);
  EXPECT_EQ(xnodei[xmaxni + 1], 77);
  // A basis of two basic variables for three rows.
  xrtcod = xertyp = 0;
  nodekit::set_basis({4, 5}, {});
  pos = 1;
  xstolp(pos);
  EXPECT_EQ(xrtcod, 6);
  EXPECT_EQ(xertyp, 2010);
}

TEST_F(NodeRecords, FailedStoresLeaveTheTableAsItWas) {
  // Each failure in turn: the message, no slot, xnodpt and the words past
  // the area untouched (the word after xmaxni is the area's spare).
  struct Case {
    const char* what;
    std::function<void()> set;
    int msg;
  };
  const Case cases[] = {
      {"no free slot", [] { xnodup = 1; }, 2014},
      {"two basic variables for three rows", [] { nodekit::set_basis({4, 5}, {}); }, 2010},
      // In the reserve the bound-change list is its count word alone: the
      // record is 2 + 1 + 2 + 2 words and the section's count alone.
      {"the header passes the area's end", [] { xnodpt = xmaxni - 1; }, 2018},
      {"the bound changes pass it", [] { xnodpt = xmaxni - 2; }, 2018},
      {"the fixings pass it", [] { xnodpt = xmaxni - 3; }, 2018},
      {"the basis passes it", [] { xnodpt = xmaxni - 5; }, 2012},
      {"the pseudo-cost section passes it", [] { xnodpt = xmaxni - 7; }, 2018},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lpkit::start();
    open(3, 1, 1);
    golden_node();
    xoutlv = 3;
    c.set();
    // The pseudo-cost update would take slot 2's bound.
    nodac = 2;
    xnchg = 4;
    xndfrc = 0.5;
    const int nodpt = xnodpt, nodup = xnodup;
    xnodei[xmaxni + 1] = 77;
    xptnod();
    EXPECT_EQ(xrtcod, 6);
    EXPECT_EQ(xertyp, c.msg);
    EXPECT_EQ(xnnode, 0);
    EXPECT_EQ(xnodup, nodup);
    EXPECT_EQ(xnodpt, nodpt);
    EXPECT_EQ(xnodei[xmaxni + 1], 77);
    EXPECT_EQ(xpcinl[4], 0);
    EXPECT_EQ(mipkit::lines_with(" - xptnod: rc ert node j").size(), 1u);
    nodekit::close_table();
  }
}

TEST_F(NodeRecords, PseudoCostSectionShortenedBeforeTheReserve) {
  // Ten fractional columns, room for q + 2p + 1 <= xmaxni - xrecmx only for
  // p = floor((xmaxni - xrecmx - q - 1) / 2) - 1 pairs.
  open(3, 1, 1);
  xjbrvar = 4;
  xnfrac = 10;
  for (int k = 1; k <= 10; ++k) {
    xlink[k] = 4;
    xfrac[k] = 0.5;
  }
  nodekit::set_basis({6, 7, 8}, {});
  // Header 2, bound changes 1, fixings 1, basis 2 words: q = start + 5.
  const int start = xmaxni - xrecmx - 13;
  xnodpt = start - 1;
  const int q = start + 5;
  const int p = (xmaxni - xrecmx - q - 1) / 2 - 1;
  ASSERT_EQ(p, 2);
  xptnod();
  ASSERT_EQ(xrtcod, 0) << xertyp;
  EXPECT_EQ(xnodpt, q + 2 * p + 1);
  EXPECT_EQ(xnodei[xnodpt], p);
  EXPECT_EQ(nodekit::words(q + 1, q + 2 * p), (Words{4, kHalf, 4, kHalf}));
}

TEST_F(NodeRecords, PseudoCostUpdateFromTheChildJustSolved) {
  // Slot 2 holds the parent (bound -12); the child just solved has LP value
  // xlpobj and fraction 0.25 on the column of its code. The gain counts in
  // the child's true direction, as the strong-branching trials count it: the
  // negative child of the 0-1 column 2 fixed it at 1 (up), that of the
  // general column 4 lowered its upper bound (down).
  struct Case {
    const char* what;
    int slot, chg;
    double frac, lpobj;
    float down, up;
    int ndown, nup;
  };
  const float gain = 1.5f;
  const Case cases[] = {
      {"general, negative child: down cost over f", 2, -4, 0.25, -10.5, gain / 0.25f, 0, 1, 0},
      {"general, positive child: up cost over 1 - f", 2, 4, 0.25, -10.5, 0, gain / 0.75f, 0, 1},
      {"0-1, negative child: up cost over 1 - f", 2, -2, 0.25, -10.5, 0, gain / 0.75f, 0, 1},
      {"0-1, positive child: down cost over f", 2, 2, 0.25, -10.5, gain / 0.25f, 0, 1, 0},
      {"a fall of the bound counts as 0", 2, 4, 0.25, -13, 0, 0, 0, 1},
      {"the first slot teaches nothing", 1, 4, 0.25, -10.5, 0, 0, 0, 0},
      {"a fraction of 0", 2, 4, 0.0, -10.5, 0, 0, 0, 0},
      {"a fraction of 1", 2, -4, 1.0, -10.5, 0, 0, 0, 0},
      {"a set's code", 2, 9, 0.25, -10.5, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lpkit::start();
    open(3, 1, 0);
    nodekit::set_basis({6, 7, 8}, {});
    xjbrvar = 5;
    xnodfc[2] = -12.0;
    nodac = c.slot;
    xnchg = c.chg;
    xndfrc = c.frac;
    xlpobj = c.lpobj;
    xptnod();
    ASSERT_EQ(xrtcod, 0);
    const int j = c.chg > 0 ? c.chg : -c.chg;
    if (j <= xn) {
      EXPECT_FLOAT_EQ(xpcl[j], c.down);
      EXPECT_FLOAT_EQ(xpcu[j], c.up);
      EXPECT_EQ(xpcinl[j], c.ndown);
      EXPECT_EQ(xpcinu[j], c.nup);
    }
    EXPECT_EQ(xpcinl[4] + xpcinu[4] + xpcinl[2] + xpcinu[2], c.ndown + c.nup);
    nodekit::close_table();
  }
}

TEST_F(NodeRecords, EstimateSummedInSinglePrecision) {
  open(3, 1, 1);
  nodekit::set_basis({6, 7, 8}, {});
  xjbrvar = 4;
  xlpobj = 1e3;
  const std::vector<int> cols = {1, 2, 4, 3};
  const std::vector<double> fr = {1.0 / 3.0, 0.7, 0.1, 0.5};
  xpcl[1] = 0.1f, xpcu[1] = 0.3f;
  xpcl[2] = 1e-3f, xpcu[2] = 7.0f;
  xpcl[4] = 3.3f, xpcu[4] = 0.01f;
  xpcl[3] = 100.0f, xpcu[3] = 100.0f;
  boundkit::fix(3, 1.0);  // fixed: left out of the section
  xnfrac = 4;
  float sum = 0.0f;
  for (int k = 0; k < 4; ++k) {
    xlink[k + 1] = cols[k];
    xfrac[k + 1] = fr[k];
    if (cols[k] == 3) continue;
    const float f = static_cast<float>(fr[k]);
    sum += std::min(xpcl[cols[k]] * f, xpcu[cols[k]] * (1.0f - f));
  }
  xptnod();
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(xndest, 1e3 + static_cast<double>(sum));
  EXPECT_EQ(xnodem[1], xndest);
  EXPECT_EQ(xnodei[xnodpt], 3);
}

TEST_F(NodeRecords, CapacityOfTheTable) {
  // 20 slots: a store below 95 % fill with room for a longest record
  // returns 0; at 95 % (or with the reserve reached) the table is compressed, after depth-first search has switched
  // to strategy 3 unless it was the strategy from the start. The compression
  // packs a lone record to the start of the area; a table 90 % full moves
  // nodes to the node file and the store goes on.
  struct Case {
    const char* what;
    int nodse, lfstp, stored;
    std::function<void()> set;
    int rc, msg, nodse_after;
    bool to_file;
  };
  const auto none = [] {};
  const Case cases[] = {
      {"18 of 20", 3, 3, 18, none, 0, 0, 3, false},
      {"19 of 20", 3, 3, 19, none, 0, 0, 3, true},
      {"the reserve reached", 3, 3, 1, [] { xnodpt = xmaxni - xrecmx - 4; }, 0, 0, 3, false},
      {"depth-first switches to strategy 3", 0, 0, 19, none, 0, 0, 3, true},
      {"depth-first from the start stops", 0, 1, 19, none, 1, 7, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lpkit::start();
    open(1, 0, 0);
    nodekit::set_basis({6, 7, 8}, {});
    xjbrvar = 4;
    xnodse = c.nodse;
    xlfstp = c.lfstp;
    c.set();
    for (int k = 1; k < c.stored; ++k) {
      xptnod();
      ASSERT_EQ(xrtcod, 0) << k;
    }
    xptnod();
    EXPECT_EQ(xrtcod, c.rc);
    EXPECT_EQ(xertyp, c.msg);
    EXPECT_EQ(xnodse, c.nodse_after);
    // A move leaves the waiting nodes split between the table and the file,
    // none lost: the stored count is the live slots plus the file's nodes.
    EXPECT_EQ(xndfnn > 0, c.to_file);
    if (c.to_file) {
      EXPECT_LT(xnnode, 19);
      EXPECT_EQ(xnnode + xndfnn, c.stored);
    }
    if (xndfst != 0) xclnof();
    nodekit::close_table();
  }
}

class RootSnapshot : public NodeRecords {
 protected:
  // The small MIP scaled: column j's values by j + 1.
  void SetUp() override {
    NodeRecords::SetUp();
    open(1, 0, 0);
    xscflg = 2;
    for (int v = 1; v <= xj; ++v) {
      xdscal[v] = v + 1.0;
      xx[v] = 0.5 * v * xdscal[v];
      xdjsc[v] = 10.0 + v;
    }
    nodekit::set_basis({4, 5, 7}, {1, 3, 6});
  }
};

TEST_F(RootSnapshot, BasisAloneWithoutTheHeuristic) {
  xnodpt = 40;
  xstlpn();
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(xsnbas, 2);
  EXPECT_EQ(xsnend, 2);
  EXPECT_EQ(xnsabs, 2);
  EXPECT_EQ(xnodpt, 2);
  EXPECT_EQ(xnodei[1], 3);
  EXPECT_EQ(low_bits(xnodei[2], 13), 0x6E2);
  for (int v = 1; v <= xj; ++v) EXPECT_DOUBLE_EQ(xlpsnp[v], 0.5 * v) << v;
}

TEST_F(RootSnapshot, ReducedCostsOnceForTheHeuristic) {
  // xsnbas 2 (even): the costs from element floor(3 / 2) + 2 = 3, words 5
  // and 6 on; five of them end in element 7, so xsnend = 2 * 8.
  xheutp = 1;
  xstlpn();
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(xsnbas, 2);
  EXPECT_EQ(xsnend, 16);
  EXPECT_EQ(xnsabs, 16);
  EXPECT_EQ(xnodpt, 16);
  for (int j = 1; j <= 5; ++j) {
    double d;
    std::memcpy(&d, &xnodei[2 * (2 + j) - 1], sizeof d);
    EXPECT_EQ(d, 10.0 + j) << j;
  }
  // Restored in the root phase only, with the basis on fresh factors.
  nodekit::set_basis({1, 2, 3}, {});
  for (int j = 1; j <= 5; ++j) xdjsc[j] = 0;
  xlufdm = 0;
  xbbphs = 1;
  xgtlpn();
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(nodekit::take().basic, (std::vector<int>{4, 5, 7}));
  EXPECT_EQ(nodekit::take().upper, (std::vector<int>{1, 3, 6}));
  EXPECT_EQ(xlufdm, 1);
  EXPECT_EQ(xdjsc[1], 0.0);
  xbbphs = 2;
  xgtlpn();
  for (int j = 1; j <= 5; ++j) EXPECT_EQ(xdjsc[j], 10.0 + j) << j;
  // A later snapshot keeps no costs.
  xstlpn();
  EXPECT_EQ(xsnend, 2);
  EXPECT_EQ(xnodpt, 2);
}

TEST_F(RootSnapshot, OddBasisEndAndNoSnapshot) {
  // Without a snapshot there is nothing to restore.
  xgtlpn();
  EXPECT_EQ(xrtcod, 6);
  EXPECT_EQ(xertyp, 2018);
  // 17 columns and 3 rows take two bit words: xsnbas 3 (odd), the costs from
  // element floor(4 / 2) + 1 = 3; seventeen end in element 19, xsnend 40.
  nodekit::close_table();
  lpkit::start();
  lpkit::DenseLp lp(3, 17);
  for (int i = 1; i <= 3; ++i) lp.row(i, -kInf, 10, std::vector<double>(17, 1.0));
  open(1, 0, 0, 0, lp);
  for (int j = 1; j <= 17; ++j) xdjsc[j] = j;
  nodekit::set_basis({18, 19, 20}, {});
  xheutp = 2;
  xstlpn();
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(xsnbas, 3);
  EXPECT_EQ(xsnend, 40);
  double d;
  std::memcpy(&d, &xnodei[5], sizeof d);
  EXPECT_EQ(d, 1.0);
  std::memcpy(&d, &xnodei[37], sizeof d);
  EXPECT_EQ(d, 17.0);
}

}  // namespace
