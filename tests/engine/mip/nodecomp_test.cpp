// Node table compression: dropped and kept slots in both partitions with the
// active node followed, the packing of the records by use, phase and dive
// (records word for word, real records fetched through the node fetch), the
// re-partition thresholds, the capacity codes and their order, the lower
// tree bound, the gap test, the log lines; and a seeded random run of
// stores, selections and compressions against a list of the waiting nodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/core/memory.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/lu/basis.h"
#include "engine/mip/branch.h"
#include "engine/mip/dive.h"
#include "engine/mip/nodefile.h"
#include "engine/mip/nodecomp.h"
#include "engine/mip/nodelp.h"
#include "engine/mip/nodes.h"
#include "engine/mip/nodesel.h"
#include "engine/mip/nodetable.h"
#include "engine/mip/result.h"
#include "engine/mip/strategy.h"
#include "engine/simplex/lpstate.h"
#include "platform/runtime/fmt.h"
#include "tests/engine/mip/bound_kit.h"
#include "tests/engine/mip/mip_kit.h"
#include "tests/engine/mip/node_kit.h"
#include "tests/engine/mip/nodesel_kit.h"
#include "tests/engine/simplex/lp_kit.h"

namespace {

using namespace orbe;
using nodeselkit::Node;

class NodeCompress : public ::testing::Test {
 protected:
  void SetUp() override {
    lpkit::start();
    nodeselkit::open(20, 400);
  }
  void TearDown() override { nodeselkit::close(); }
  static int compress(int mode = 0) {
    xcmnod(mode);
    return xrtcod;
  }
  // Bounds of the lower (or upper) partition's slots in slot order.
  static std::vector<double> bounds(bool upper) {
    std::vector<double> b;
    if (upper) {
      for (int s = xnodup; s <= xmaxno; ++s) b.push_back(xnodfc[s]);
    } else {
      for (int s = xnodlo; s <= xnnode; ++s) b.push_back(xnodfc[s]);
    }
    return b;
  }
};

// Erased, at-cut-off, above-cut-off and live nodes in both partitions.
TEST_F(NodeCompress, DropsDeadNodesAndPacksBothPartitions) {
  xzubnd = 10.0;
  xparnd = 1;
  xnints = 1;
  xptrsh = 0.8;  // threshold 1 + 0.8 * 8 = 7.4: every node stays on its side
  const double lower[] = {1, 2, 10, 3, 12, 4};
  const double upper[] = {8, 7.5, 10, 9};
  for (double b : lower) nodeselkit::add({b, 1.0, b});
  for (double b : upper) nodeselkit::add({b, 1.0, b}, true);
  xkeymn = 1;
  xkeymx = 9;
  xnodrc[2] = -xnodrc[2];
  xnodrc[19] = -xnodrc[19];
  nodac = 4;
  const int active = nodeselkit::id(4);
  auto want = nodeselkit::held();
  for (const int s : {3, 5, 18}) want.erase(nodeselkit::id(s));
  const int pt = xnodpt;
  EXPECT_EQ(compress(), 0);
  EXPECT_EQ(nodeselkit::held(), want);
  EXPECT_EQ(bounds(false), (std::vector<double>{1, 3, 4}));
  EXPECT_EQ(bounds(true), (std::vector<double>{9, 8}));
  EXPECT_TRUE(nodeselkit::dense());
  EXPECT_EQ(nodeselkit::id(nodac), active);
  EXPECT_EQ(xnodpt, pt);  // 7.5 % used: no record moved
  EXPECT_EQ(xupbmn, 8.0);
  EXPECT_EQ(xntcmp, 1);
  // The active node dropped at a lower cut-off: nodac 0.
  xzubnd = 3.0;
  EXPECT_EQ(compress(), 0);
  EXPECT_EQ(nodac, 0);
  EXPECT_EQ(bounds(false), (std::vector<double>{1}));
}

TEST_F(NodeCompress, SlotMovesCarryAllSevenArrays) {
  int a = nodeselkit::add({1.0, 2.0, 3.0, 4});
  int b = nodeselkit::add({5.0, 6.0, 7.0, 2});
  xnodst[b] = -1;
  const auto before = nodeselkit::held();
  xexnod(a, b);
  EXPECT_EQ(nodeselkit::held(), before);
  EXPECT_EQ(nodeselkit::id(a), 2);
  EXPECT_EQ(xnodst[a], -1);
  EXPECT_EQ(xnodle[a], 2);
  xcpnod(a, b);
  EXPECT_EQ(xnodfc[b], 5.0);
  EXPECT_EQ(xnodif[b], 6.0);
  EXPECT_EQ(xnodem[b], 7.0);
  EXPECT_EQ(xnodrc[b], xnodrc[a]);
  EXPECT_EQ(xnodbj[b], 2);
  EXPECT_EQ(xnodst[b], -1);
  EXPECT_EQ(xnodle[b], 2);
}

// Five records of 3, 5, 2, 4 and 6 words above a root snapshot of 7 words,
// the second and the fourth node erased: 27 words in use, the kept records
// 11 words long.
TEST_F(NodeCompress, RecordPacking) {
  enum Phase { kSearch, kRoot, kDive };
  struct Case {
    const char* what;
    int cmpfl, maxni, recmx;
    Phase phase;
    std::vector<int> starts;  // of the nodes after the call, slot order
    int nodpt;
  } cases[] = {
      {"87 % used with room for a record: no move", 1, 31, 3, kSearch, {8, 16, 22}, 27},
      {"90 % used: packed from word 1", 1, 30, 2, kSearch, {1, 4, 6}, 11},
      {"no room for the reserve: packed", 1, 31, 4, kSearch, {1, 4, 6}, 11},
      {"xcmpfl 0 packs whatever the use", 0, 400, 4, kSearch, {1, 4, 6}, 11},
      {"root phase: above the snapshot", 1, 30, 2, kRoot, {8, 11, 13}, 18},
      // Slots 1 and 2 lie below the dive (records up to word 15), slot 1
      // kept where it is, slot 2 erased but below the dive.
      {"dive: above the dive's base", 1, 30, 2, kDive, {8, 16, 18}, 23},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lpkit::start();
    nodeselkit::open(20, c.maxni, c.recmx);
    xcmpfl = c.cmpfl;
    for (int w = 1; w <= 7; ++w) xnodei[w] = 700 + w;
    xnodpt = xnsabs = 7;
    for (int len : {3, 5, 2, 4, 6}) nodeselkit::add({1.0, 1.0, 1.0, len});
    xnodrc[2] = -xnodrc[2];
    xnodrc[4] = -xnodrc[4];
    nodac = 5;
    const int active = nodeselkit::id(5);
    if (c.phase == kRoot) xbbphs = 2;
    if (c.phase == kDive) {
      xdvact = 1;
      xdvnsb = 15;
      xnodlo = 3;
    }
    const auto want = nodeselkit::held();  // the live ones
    const std::vector<std::int32_t> low(xnodei + 1, xnodei + 1 + (c.phase == kDive ? 15 : 7));
    ASSERT_EQ(xnodpt, 27);
    compress();
    EXPECT_EQ(nodeselkit::held(), want);
    std::vector<int> starts;
    for (int s = 1; s <= xnnode; ++s) starts.push_back(xnodrc[s]);
    if (c.phase == kDive) starts.erase(starts.begin() + 1);  // the erased slot below the dive
    EXPECT_EQ(starts, c.starts);
    EXPECT_EQ(xnodpt, c.nodpt);
    EXPECT_EQ(nodeselkit::id(nodac), active);
    if (c.phase != kSearch) {
      EXPECT_EQ(std::vector<std::int32_t>(xnodei + 1, xnodei + 1 + low.size()), low);
    }
    nodeselkit::close();
  }
}

// Real records: a node fetched (through the node fetch, as the sibling of
// the child just solved) after its record moved gives the state it gave
// before.
TEST(NodeCompressRecords, FetchedNodeKeepsItsState) {
  lpkit::start();
  ASSERT_EQ(boundkit::node(mipkit::small_mip()), 0);
  xmodcl = 3;  // records with bound changes
  xpcfrw = xpcsec = 0;
  xnodse = 3;
  ASSERT_EQ(nodekit::open_table(), 0);
  xzubnd = xinf;
  xlpobj = 1.0;
  xfrsum = 0.5;
  const auto store = [](int j, int v) {
    xjbrvar = j;
    xbrval = v;
    xptnod();
    ASSERT_EQ(xrtcod, 0) << xertyp;
  };
  boundkit::fix(1, 1.0);
  nodekit::set_basis({4, 5, 6}, {1});
  store(-2, 0);
  boundkit::set_upper(4, 5.0);
  nodekit::set_basis({5, 6, 7}, {});
  store(-3, 0);
  boundkit::fix(2, 0.0);
  boundkit::set_lower(4, 1.0);
  nodekit::set_basis({4, 6, 8}, {3});
  store(4, 2);
  // The first node done, the third's second child next.
  int one = 1;
  xernod(one);
  xnodst[3] = -1;
  nodac = 3;
  // The table as it stands, to fetch from twice.
  struct Table {
    std::vector<double> fc, fi, em;
    std::vector<std::int32_t> rc, bj, le, words;
    std::vector<std::int16_t> st;
    int nnode, nodpt;
  };
  const auto keep = [] {
    Table t{{xnodfc + 1, xnodfc + 4}, {xnodif + 1, xnodif + 4}, {xnodem + 1, xnodem + 4},
            {xnodrc + 1, xnodrc + 4}, {xnodbj + 1, xnodbj + 4}, {xnodle + 1, xnodle + 4},
            {xnodei + 1, xnodei + xnodpt + 1}, {xnodst + 1, xnodst + 4}, xnnode, xnodpt};
    return t;
  };
  const auto put = [](const Table& t) {
    std::copy(t.fc.begin(), t.fc.end(), xnodfc + 1);
    std::copy(t.fi.begin(), t.fi.end(), xnodif + 1);
    std::copy(t.em.begin(), t.em.end(), xnodem + 1);
    std::copy(t.rc.begin(), t.rc.end(), xnodrc + 1);
    std::copy(t.bj.begin(), t.bj.end(), xnodbj + 1);
    std::copy(t.le.begin(), t.le.end(), xnodle + 1);
    std::copy(t.words.begin(), t.words.end(), xnodei + 1);
    std::copy(t.st.begin(), t.st.end(), xnodst + 1);
    xnnode = t.nnode;
    xnodpt = t.nodpt;
  };
  const Table at_start = keep();
  xrtcod = 0;
  xgetnd();
  ASSERT_EQ(xrtcod, 0) << xertyp;
  const nodekit::State first = nodekit::take();
  put(at_start);
  nodac = 3;
  xcmpfl = 0;  // pack the records
  int mode = 0;
  xcmnod(mode);
  ASSERT_EQ(xrtcod, 0);
  ASSERT_EQ(xnnode, 2);
  ASSERT_EQ(nodac, 2);
  ASSERT_LT(xnodrc[2], at_start.rc[2]);  // its record moved down
  xrtcod = 0;
  xgetnd();
  ASSERT_EQ(xrtcod, 0) << xertyp;
  const nodekit::State again = nodekit::take();
  EXPECT_EQ(again.lb, first.lb);
  EXPECT_EQ(again.ub, first.ub);
  EXPECT_EQ(again.jstat, first.jstat);
  EXPECT_EQ(again.key, first.key);
  EXPECT_EQ(again.markj, first.markj);
  EXPECT_EQ(again.basic, first.basic);
  EXPECT_EQ(again.upper, first.upper);
  EXPECT_EQ(again.head, first.head);
  nodekit::close_table();
}

// Lower bounds 1, 2, 6, 9 (9 the active node), upper 3, 8; estimates equal
// to the bounds, so every key weighting gives the keys 1 .. 9.
TEST_F(NodeCompress, RepartitionThresholds) {
  struct Case {
    const char* what;
    int parnd, mode;
    bool incumbent;
    double zlbnd, threshold;
    std::vector<double> lower, upper;
  } cases[] = {
      {"by bound with an incumbent: xptrsh of the range", 1, 0, true, 0.5, 2.6, {1, 2, 9}, {3, 6, 8}},
      {"mode 1 takes the cut-off as the largest key", 1, 1, true, 0.5, 4.8, {1, 2, 9, 3}, {6, 8}},
      {"by bound without an incumbent: 10 % above |xkeymn|", 1, 0, false, 0.5, 1.1, {1, 9}, {2, 3, 6, 8}},
      {"by bound, xzlbnd < 0: below every key, all but the active up", 1, 0, false, -0.5, 0.9, {9}, {1, 2, 3, 6, 8}},
      {"bound and estimate with an incumbent", 2, 0, true, 0.5, 2.6, {1, 2, 9}, {3, 6, 8}},
      {"bound and estimate without an incumbent: 0.1 of the range", 2, 0, false, 0.5, 1.8, {1, 9}, {2, 3, 6, 8}},
      {"estimate without an incumbent", 3, 0, false, 0.5, 1.8, {1, 9}, {2, 3, 6, 8}},
  };
  const double weights[4][2] = {{0, 0}, {1, 0}, {0.5, 0.5}, {0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lpkit::start();
    nodeselkit::open(20, 400);
    xparnd = c.parnd;
    xkeywb = weights[c.parnd][0];
    xkeywe = weights[c.parnd][1];
    xzubnd = 20.0;
    xzlbnd = c.zlbnd;
    if (c.incumbent) {
      xnints = 1;
      zbest = 20.0;
    }
    for (double b : {1.0, 9.0, 2.0, 6.0}) nodeselkit::add({b, 1.0, b});
    for (double b : {3.0, 8.0}) nodeselkit::add({b, 1.0, b}, true);
    xkeymn = 1;
    xkeymx = 9;
    nodac = 2;
    compress(c.mode);
    EXPECT_DOUBLE_EQ(xkeyth, c.threshold);
    auto lo = bounds(false), up = bounds(true);
    std::sort(lo.begin(), lo.end());
    std::sort(up.begin(), up.end());
    auto want_lo = c.lower, want_up = c.upper;
    std::sort(want_lo.begin(), want_lo.end());
    std::sort(want_up.begin(), want_up.end());
    EXPECT_EQ(lo, want_lo);
    EXPECT_EQ(up, want_up);
    ASSERT_GE(nodac, xnodlo);
    ASSERT_LE(nodac, xnnode);
    EXPECT_EQ(xnodfc[nodac], 9.0);
    EXPECT_TRUE(nodeselkit::dense());
    EXPECT_EQ(xkeymn, 1.0);
    EXPECT_EQ(xkeymx, 9.0);
    EXPECT_EQ(xupbmn, want_up.front());
    nodeselkit::close();
  }
}

TEST_F(NodeCompress, CapacityCodesInTheirOrder) {
  struct Case {
    const char* what;
    int nodes, maxni, recmx;
    bool dive;
    int mode, code;
  } cases[] = {
      {"room", 5, 400, 8, false, 0, 0},
      {"full table before a full save area", 10, 31, 8, false, 0, 2},
      {"no node left", 0, 400, 8, false, 0, 1},
      {"no node above xnodlo in a dive", 0, 400, 8, true, 0, 1},
      {"full save area before 90 %", 9, 34, 8, false, 0, 3},
      {"90 % full: (nodes + 1) / slots", 8, 400, 8, false, 0, 4},
      {"89 %: nodes + 1 below 0.9 of the slots", 7, 400, 8, false, 0, 0},
      {"mode 2 with nodes: 0 whatever the fill", 10, 31, 8, false, 2, 0},
      {"mode 2 on an empty table", 0, 400, 8, false, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lpkit::start();
    nodeselkit::open(10, c.maxni, c.recmx);
    if (c.dive) {
      // One node below the dive, the dive's own node erased.
      nodeselkit::add({1.0, 1.0, 1.0});
      xdvact = 1;
      xdvnsb = xnodpt;
      xnodlo = 2;
      const int s = nodeselkit::add({1.0, 1.0, 1.0});
      xnodrc[s] = -xnodrc[s];
    }
    for (int k = 0; k < c.nodes; ++k) nodeselkit::add({1.0, 1.0, 1.0});
    xnodes = 17;
    const int counted = xntcmp;
    EXPECT_EQ(compress(c.mode), c.code);
    EXPECT_EQ(xntcmp, counted + (c.mode == 2 ? 0 : 1));
    EXPECT_EQ(xlstcm, 17);
    nodeselkit::close();
  }
}

TEST_F(NodeCompress, LowerTreeBound) {
  struct Case {
    const char* what;
    std::vector<double> nodes;
    int intob, ndfnn;
    double ndfbd, zlbnd, want;
  } cases[] = {
      {"the smallest kept bound", {3.5, 2.25, 4}, 0, 0, 0, 1, 2.25},
      {"raised with the integral objective", {3.5, 2.25, 4}, 1, 0, 0, 1, 3},
      {"the node file's smaller best bound", {3.5, 2.25}, 0, 2, 1.5, 1, 1.5},
      {"never down", {3.5, 2.25}, 0, 0, 0, 3, 3},
      {"one node left: stays", {2.25}, 0, 0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lpkit::start();
    nodeselkit::open(20, 400);
    for (double b : c.nodes) nodeselkit::add({b, 1.0, b});
    xintob = c.intob;
    xndfnn = c.ndfnn;
    xndfbd = c.ndfbd;
    xzlbnd = c.zlbnd;
    compress();
    EXPECT_EQ(xzlbnd, c.want);
    nodeselkit::close();
  }
}

TEST_F(NodeCompress, GapReachedEmptiesTheTableOutsideADive) {
  for (bool dive : {false, true}) {
    SCOPED_TRACE(dive);
    lpkit::start();
    nodeselkit::open(20, 400);
    xnsabs = xnodpt = 4;
    xzubnd = 10.0;
    xzlbnd = 0.0;
    if (dive) xdvact = 1;
    for (double b : {9.9995, 9.9999}) nodeselkit::add({b, 1.0, b});
    EXPECT_EQ(compress(), 9);
    EXPECT_EQ(xzlbnd, 9.9995);
    EXPECT_EQ(xnnode, dive ? 2 : 0);
    EXPECT_EQ(xnodpt, dive ? 10 : 4);
    nodeselkit::close();
  }
}

TEST_F(NodeCompress, LogLines) {
  nodeselkit::open(20, 40, 4);
  xoutlv = 3;
  xzubnd = 10.0;
  xparnd = 1;
  xnodes = 123;
  for (double b : {1.0, 10.0, 2.0}) nodeselkit::add({b, 1.0, b});
  nodeselkit::add({3.0, 1.0, 3.0}, true);
  xkeymn = 1;
  xkeymx = 3;
  xnints = 1;
  xptrsh = 0.75;  // threshold 2.5: every node stays on its side
  xzlbnd = 0.5;
  // One node dropped; 12 of 40 words in use, so no record moves.
  ASSERT_EQ(compress(), 0);
  const auto find = [](const std::string& part) {
    const auto l = mipkit::lines_with(part);
    return l.empty() ? std::string() : l.front();
  };
  EXPECT_EQ(find(" candidate"), " - node     123 candidate    2 waiting    1");
  EXPECT_EQ(find("node table comp."), " - node table comp.    1 nodes del.    1 nsa del.        0  nodes left    3");
  EXPECT_EQ(find("save area usage"), " - node save area usage % 30.00");
  EXPECT_EQ(find("xcmnod"), std::string(" - xcmnod: rc nodes xzlbnd ") + "  " + mipkit::rjust("0", 8) +
                                mipkit::rjust("1", 8) + mipkit::rjust("1.00000", 16));
}

// The first difference between the table's waiting nodes and the list, or
// an empty text.
std::string first_difference(const std::map<int, nodeselkit::Held>& table,
                             const std::map<int, nodeselkit::Held>& list) {
  for (const auto& [id, h] : list) {
    const auto it = table.find(id);
    if (it == table.end()) return "node " + std::to_string(id) + " lost";
    if (!(it->second == h)) return "node " + std::to_string(id) + " changed";
  }
  for (const auto& [id, h] : table) {
    if (!list.count(id)) return "node " + std::to_string(id) + " not waiting";
  }
  return "";
}

// A seeded run of stores, selections (each taking a child, the second one
// closing the node), cut-off drops and compressions against a list of the
// waiting nodes, with and without partitioning.
TEST(NodeTableRun, RandomSequenceAgainstAList) {
  int refilled = 0;  // selections that found only the upper partition holding nodes
  for (int parnd : {0, 1, 2, 3}) {
    SCOPED_TRACE(parnd);
    lpkit::start();
    std::mt19937 gen(20261227 + parnd);
    nodeselkit::open(200, 2000, 12);
    xabgap = xglgap = -1.0;  // no gap ends the run
    xparnd = parnd;
    const double weights[4][2] = {{1, 0}, {1, 0}, {0.5, 0.5}, {0, 1}};
    xkeywb = weights[parnd][0];
    xkeywe = weights[parnd][1];
    xkeyth = 50.0;
    xzubnd = 1000.0;
    xnodbf = 3;
    xnodse = 1 + static_cast<int>(gen() % 5);
    std::map<int, nodeselkit::Held> list;  // the waiting nodes by id
    std::uniform_real_distribution<double> bound(0.0, 100.0);
    std::uniform_int_distribution<int> len(2, 12);
    int stores = 0, selections = 0, compressions = 0, drops = 0, packs = 0, refills = 0;
    // A compression drops the nodes at or above the cut-off and leaves both
    // partitions without holes.
    const auto compress = [&](int mode) {
      const int pt = xnodpt;
      xcmnod(mode);
      ASSERT_TRUE(xrtcod == 0 || xrtcod == 1) << xrtcod;
      ++compressions;
      if (xnodpt < pt) ++packs;
      for (auto it = list.begin(); it != list.end();) {
        if (it->second.bound >= xzubnd) {
          it = list.erase(it);
          ++drops;
        } else {
          ++it;
        }
      }
      ASSERT_TRUE(nodeselkit::dense());
    };
    for (int step = 0; step < 4000; ++step) {
      xnodes = step + 1;
      const int what = static_cast<int>(gen() % 10);
      if (what < 4 && nodetab::waiting() < 120) {
        // A store needs room for its record: compression makes it.
        if (xnodpt + 12 >= xmaxni) {
          compress(0);
          if (xnodpt + 12 >= xmaxni) continue;
        }
        // Below the cut-off, as the node LP keeps every stored node.
        const double b = bound(gen) * std::min(1.0, xzubnd / 100.0);
        // Estimates equal to the bounds: what the estimate update gives records
        // without a pseudo-cost section.
        const nodeselkit::Node n{b, 0.01 + bound(gen) / 10.0, b, len(gen)};
        const int id = nodeselkit::store(n);
        list[id] = {n.bound, n.inf, n.est, id, 1, nodeselkit::words_of(id, n.len)};
        ++stores;
      } else if (what < 8) {
        if (xnnode < xnodlo && xnodup <= xmaxno) ++refills;
        xselnd();
        if (list.empty()) {
          ASSERT_EQ(xrtcod, 10);
          continue;
        }
        ASSERT_EQ(xrtcod, 0) << xertyp;
        ASSERT_GE(nodac, xnodlo);
        ASSERT_LE(nodac, xnnode);
        const int id = nodeselkit::id(nodac);
        ASSERT_TRUE(list.count(id));
        // Taking a child: the first leaves it waiting, the second closes it.
        if (xnodst[nodac] == 1) {
          xnodst[nodac] = -1;
          list[id].st = -1;
        } else {
          int s = nodac;
          xernod(s);
          list.erase(id);
        }
        ++selections;
      } else if (what == 8) {
        // A better incumbent: the cut-off comes down.
        xzubnd = std::max({5.0, xzlbnd + 2.0, xzubnd - bound(gen) / 20.0});
        compress(static_cast<int>(gen() % 2));
      } else {
        compress(0);
      }
      if (HasFatalFailure()) return;
      ASSERT_EQ(first_difference(nodeselkit::held(), list), "") << "step " << step << " kind " << what;
    }
    EXPECT_GT(stores, 500);
    EXPECT_GT(selections, 1000);
    EXPECT_GT(compressions, 100);
    EXPECT_GT(drops, 10);
    EXPECT_GT(packs, 2);
    if (parnd > 0) refilled += refills;
    nodeselkit::close();
  }
  EXPECT_GT(refilled, 10);
}

}  // namespace
