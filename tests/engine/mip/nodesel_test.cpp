// Node selection on hand-built tables: which slot each rule picks (with the
// strategy mapping, the tie windows and the interleaved best-bound picks),
// the lower tree bound, the gap test after its rise, the 90 % rule with a
// node chosen at the cut-off, the refill from the upper partition and the
// empty table; the node estimates.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/mip/dive.h"
#include "engine/mip/nodecomp.h"
#include "engine/mip/nodefile.h"
#include "engine/mip/nodes.h"
#include "engine/mip/nodesel.h"
#include "engine/mip/nodetable.h"
#include "engine/mip/pseudocost.h"
#include "engine/mip/result.h"
#include "tests/engine/mip/mip_kit.h"
#include "tests/engine/mip/nodesel_kit.h"
#include "tests/engine/simplex/lp_kit.h"

namespace {

using namespace orbe;
using nodeselkit::Node;

// Strategy s for the selections to come, without interleaved best-bound
// picks.
void by_rule(int s) {
  xnodse = s;
  xnodbf = 7;
  xlstbb = 1000;
}

class NodeSelect : public ::testing::Test {
 protected:
  void SetUp() override {
    lpkit::start();
    nodeselkit::open(20, 400);
  }
  void TearDown() override { nodeselkit::close(); }
  static int select() {
    xselnd();
    return xrtcod;
  }
};

// Eight nodes (slots 1-8): the cut-off 10, an incumbent at 10.5, xzlbnd 9.6
// (a gap of 3.6 %), xifwgt 1. Slot 7 lies above the cut-off with the
// smallest infeasibility and estimate; slot 8 lies at it, where rule 6
// would divide by zero (its estimate above the cut-off makes that +inf).
void rule_table() {
  const Node nodes[] = {
      {8.0, 5.0, 10.5},   // 1 smallest bound
      {9.8, 0.1, 10.4},   // 2 least infeasibility
      {9.2, 0.15, 10.3},  // 3 best per infeasibility: 1.3 / 0.15
      {9.0, 0.2, 10.2},   // 4 bound + infeasibility 9.2
      {9.7, 1.0, 9.75},   // 5 best estimate
      {9.9, 1.0, 10.5},   // 6 best projection: 0.5 / 0.1
      {11.0, 0.01, 9.0},  // 7 above the cut-off
      {10.0, 2.0, 10.6},  // 8 at the cut-off
  };
  for (const Node& n : nodes) nodeselkit::add(n);
  xzubnd = 10.0;
  zbest = 10.5;
  xnints = 1;
  xzlbnd = 9.6;
  xifwgt = 1.0;
}

TEST_F(NodeSelect, EachRulePicksItsSlot) {
  struct Case {
    const char* what;
    int nodse;
    int nints;
    double zlbnd;
    int slot;
  } cases[] = {
      {"1 best bound", 1, 1, 9.6, 1},
      {"2 least infeasibility", 2, 1, 9.6, 2},
      {"3 best per infeasibility", 3, 1, 9.6, 3},
      {"4 bound plus infeasibility", 4, 1, 9.6, 4},
      {"5 best estimate", 5, 1, 9.6, 5},
      {"6 best projection, at-cut-off node ranked last", 6, 1, 9.6, 6},
      {"7 is 5 with an integer solution", 7, 1, 9.6, 5},
      {"3 is 2 without an integer solution", 3, 0, 9.6, 2},
      {"6 is 2 without an integer solution", 6, 0, 9.6, 2},
      {"7 is 2 without an integer solution", 7, 0, 9.6, 2},
      {"6 is 5 above a 5 % gap", 6, 1, 9.4, 5},
      {"negative strategy by its magnitude", -4, 1, 9.6, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lpkit::start();
    nodeselkit::open(20, 400);
    rule_table();
    by_rule(c.nodse);
    xnints = c.nints;
    xzlbnd = c.zlbnd;
    xnodes = 21;  // no estimate update
    ASSERT_EQ(select(), 0) << xertyp;
    EXPECT_EQ(nodac, c.slot);
    EXPECT_EQ(xnnode, 8);
  }
}

TEST_F(NodeSelect, TieWindowsAndTieBreaks) {
  // (bound, infeasibility, estimate) of slots 1, 2, 3; zbest 20, cut-off 10.
  struct Case {
    const char* what;
    int nodse;
    Node a, b, c;
    int slot;
  } cases[] = {
      {"1: equal bounds, the lowest slot", 1, {5, 1, 0}, {5, 1, 0}, {6, 1, 0}, 1},
      {"2: within xtolx the smaller bound", 2, {5, 0.5, 0}, {4, 0.50005, 0}, {6, 0.9, 0}, 2},
      {"2: beyond xtolx the smaller infeasibility", 2, {5, 0.5, 0}, {4, 0.5002, 0}, {6, 0.9, 0}, 1},
      {"3: within xtolin the larger bound", 3, {5, 1.5, 0}, {6, 1.4, 0}, {1, 10, 0}, 2},
      {"3: beyond xtolin the larger score", 3, {5, 1.5, 0}, {6, 1.4 * 1.001, 0}, {1, 10, 0}, 1},
      {"4: equal values, the lowest slot", 4, {5, 1, 0}, {4, 2, 0}, {7, 1, 0}, 1},
      {"5: within 0.01 the smaller bound", 5, {5, 1, 7.0}, {4, 1, 7.009}, {3, 1, 8}, 2},
      {"5: beyond 0.01 the smaller estimate", 5, {5, 1, 7.0}, {4, 1, 7.011}, {3, 1, 8}, 1},
      // Rule 6 scores (E - 10) / (10 - B): 3 / 5 = 0.6 and 2.4 / 4 = 0.6.
      {"6: within 0.01 the smaller bound", 6, {5, 1, 13}, {6, 1, 12.4}, {9, 1, 10}, 1},
      {"6: beyond 0.01 the larger score", 6, {5, 1, 13}, {6, 1, 12.5}, {9, 1, 10}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lpkit::start();
    nodeselkit::open(20, 400);
    nodeselkit::add(c.a);
    nodeselkit::add(c.b);
    nodeselkit::add(c.c);
    xzubnd = 10.0;
    zbest = 20.0;
    xnints = 1;
    xzlbnd = 9.9;  // a gap within 5 %: rule 6 stands
    xifwgt = 1.0;
    by_rule(c.nodse);
    xnodes = 21;
    ASSERT_EQ(select(), 0);
    EXPECT_EQ(nodac, c.slot);
  }
}

// Rule 6 on a table whose every candidate lies at the cut-off with its
// estimate there too (0 / 0): each scores lowest, the first still comes out.
TEST_F(NodeSelect, RuleSixAtTheCutOffStillPicks) {
  nodeselkit::add({10.0, 1.0, 10.0});
  nodeselkit::add({10.0, 1.0, 10.0});
  xzubnd = 10.0;
  zbest = 10.0;
  xnints = 1;
  xzlbnd = 9.99;
  xabgap = xglgap = -1.0;  // no gap to reach
  by_rule(6);
  xnodes = 21;
  ASSERT_EQ(select(), 0);
  EXPECT_EQ(nodac, 1);
}

TEST_F(NodeSelect, InterleavedBestBoundPicks) {
  // Slot 1 has the best bound, slot 2 the least infeasibility (rule 2).
  struct Case {
    const char* what;
    int nodbf;
    bool incumbent;
    double zlbnd;  // the gap in % is (99 - zlbnd) for the cut-off 99
    int nodes, lstbb;
    bool best_bound;
  } cases[] = {
      {"every third node: too early", 3, false, 0, 12, 10, false},
      {"every third node: due", 3, false, 0, 13, 10, true},
      {"xnodbf 0 without an incumbent: never", 0, false, 0, 100000, 0, false},
      {"xnodbf 0, gap below 10 %: every 100, too early", 0, true, 91, 199, 100, false},
      {"xnodbf 0, gap below 10 %: every 100, due", 0, true, 91, 200, 100, true},
      {"xnodbf 0, gap 24.5 %: 10 * nint, halves away from zero", 0, true, 74.5, 249, 0, false},
      {"xnodbf 0, gap 24.5 %: due at 250", 0, true, 74.5, 250, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lpkit::start();
    nodeselkit::open(20, 400);
    nodeselkit::add({80.0, 1.0, 0.0});
    nodeselkit::add({85.0, 0.1, 0.0});
    xzubnd = 99.0;
    xzlbnd = c.zlbnd;
    if (c.incumbent) {
      zbest = 99.0;
      xnints = 1;
    }
    by_rule(2);
    xnodbf = c.nodbf;
    xnodes = c.nodes;
    xlstbb = c.lstbb;
    ASSERT_EQ(select(), 0);
    EXPECT_EQ(nodac, c.best_bound ? 1 : 2);
    EXPECT_EQ(xlstbb, c.best_bound ? c.nodes : c.lstbb);
  }
}

TEST_F(NodeSelect, UnknownStrategy) {
  for (int s : {0, 8}) {
    SCOPED_TRACE(s);
    nodeselkit::add({1.0, 1.0, 1.0});
    by_rule(s);
    EXPECT_EQ(select(), 2);
    EXPECT_EQ(xertyp, 764);
  }
}

TEST_F(NodeSelect, LowerTreeBoundOnlyRises) {
  struct Case {
    const char* what;
    double zlbnd;
    int ndfnn;
    double ndfbd;
    int parnd;
    double upbmn;
    double want;
  } cases[] = {
      {"to the best bound", 2.0, 0, 0, 0, 0, 4.0},
      {"not within xtolin", 4.0 - 0.5e-5, 0, 0, 0, 0, 4.0 - 0.5e-5},
      {"never down", 6.0, 0, 0, 0, 0, 6.0},
      {"the node file's best bound below the table's", 2.0, 3, 3.0, 0, 0, 3.0},
      {"the node file's bound below xzlbnd leaves it", 3.5, 3, 3.0, 0, 0, 3.5},
      {"an empty file does not count", 2.0, 0, 3.0, 0, 0, 4.0},
      {"the upper partition's best bound counts", 2.0, 0, 0, 1, 3.5, 3.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lpkit::start();
    nodeselkit::open(20, 400);
    nodeselkit::add({5.0, 1.0, 0});
    nodeselkit::add({4.0, 2.0, 0});
    xzlbnd = c.zlbnd;
    xndfnn = c.ndfnn;
    xndfbd = c.ndfbd;
    xparnd = c.parnd;
    if (c.parnd > 0) {
      nodeselkit::add({c.upbmn, 1.0, 0}, true);
      xkeyth = 4.5;
    }
    by_rule(1);
    ASSERT_EQ(select(), 0);
    EXPECT_EQ(nodac, 2);
    EXPECT_DOUBLE_EQ(xzlbnd, c.want);
  }
}

TEST_F(NodeSelect, GapTestAfterTheBoundRose) {
  // The cut-off 10: a rise to 9.9995 closes the gap (1e-4 relative), a rise
  // to 9 only shows the node line.
  xoutlv = 2;
  xzubnd = 10.0;
  by_rule(1);
  xnsabs = 5;
  nodeselkit::add({9.0, 1.0, 0});
  xnodpt = 40;
  ASSERT_EQ(select(), 0);
  EXPECT_EQ(xzlbnd, 9.0);
  EXPECT_EQ(mipkit::lines_with(" - node").size(), 1u);
  EXPECT_EQ(xnnode, 1);
  xnodfc[1] = 9.9995;
  ++xntver;  // a slot changed in place
  EXPECT_EQ(select(), 9);
  EXPECT_EQ(xnnode, 0);
  EXPECT_EQ(xnodpt, 5);
}

// The 90 % rule: nine candidates in ten slots. The node chosen at the cut-off
// (rule 2 accepts it, compression drops it) gives way to another; a table
// whose nodes all lie at the cut-off ends empty with code 10.
TEST_F(NodeSelect, NodeChosenAtTheCutOffIsChosenAgain) {
  nodeselkit::open(10, 400);
  xzubnd = 10.0;
  for (int k = 1; k <= 9; ++k) {
    // Slots 1, 4, 7 at the cut-off, slot 4 the least infeasible of all.
    const bool at = k % 3 == 1;
    nodeselkit::add({at ? 10.0 : 1.0 + 0.5 * k, k == 4 ? 0.05 : 1.0 + k, 0});
  }
  const int want = nodeselkit::id(2);  // least infeasible below the cut-off
  by_rule(2);
  ASSERT_EQ(select(), 0) << xertyp;
  ASSERT_GT(nodac, 0);
  EXPECT_EQ(nodeselkit::id(nodac), want);
  EXPECT_EQ(xnnode, 6);
  EXPECT_TRUE(nodeselkit::dense());
}

// Every node at the cut-off: the compression empties the table. Selection
// raised xzlbnd to the cut-off, so the gap test ends the search; without a
// gap to reach the selection goes on to the empty table's code 10.
TEST_F(NodeSelect, AllAtTheCutOffEndsEmpty) {
  for (bool gap : {true, false}) {
    SCOPED_TRACE(gap);
    lpkit::start();
    nodeselkit::open(10, 400);
    xzubnd = 10.0;
    xnsabs = 3;
    if (!gap) xabgap = xglgap = -1.0;
    for (int k = 1; k <= 9; ++k) nodeselkit::add({10.0, 1.0 + k, 0});
    by_rule(2);
    EXPECT_EQ(select(), gap ? 9 : 10);
    EXPECT_EQ(xnnode, 0);
    EXPECT_EQ(xnodpt, 3);
  }
}

TEST_F(NodeSelect, NinetyPercentDuringADiveStops) {
  nodeselkit::open(10, 400);
  xzubnd = 10.0;
  for (int k = 1; k <= 9; ++k) nodeselkit::add({5.0, 1.0 + k, 0});
  xdvact = 1;
  by_rule(2);
  // Nine nodes of ten slots: the compression reports the table 90 % full.
  EXPECT_EQ(select(), 1);
}

// An empty lower partition takes nodes from the upper one within the same
// selection. With partitioning by bound and no integer solution the
// threshold |xkeymn| * 0.9 (xzlbnd < 0) lies below every key: the pass that
// moves nothing is followed by one that moves every node.
TEST_F(NodeSelect, RefillFromTheUpperPartition) {
  struct Case {
    const char* what;
    int parnd;
    double wb, we;
    bool incumbent;
    int lower;  // nodes moved down
  } cases[] = {
      {"by bound, no integer solution: every node", 1, 1.0, 0.0, false, 4},
      // Keys 5..8, threshold 5 + 0.4 * 3 = 6.2.
      {"by bound with an incumbent: 2 * xptrsh of the range", 1, 1.0, 0.0, true, 2},
      // Estimates renewed to the bounds (no sections): the same keys.
      {"by bound and estimate with an incumbent", 2, 0.5, 0.5, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lpkit::start();
    nodeselkit::open(20, 400);
    xparnd = c.parnd;
    xkeywb = c.wb;
    xkeywe = c.we;
    for (double b : {8.0, 5.0, 7.0, 6.0}) nodeselkit::add({b, 1.0, b}, true);
    xzubnd = 100.0;
    xzlbnd = -1.0;
    if (c.incumbent) {
      zbest = 100.0;
      xnints = 1;
    }
    by_rule(1);
    ASSERT_EQ(select(), 0) << xertyp;
    EXPECT_EQ(xnnode, c.lower);
    EXPECT_EQ(xmaxno - xnodup + 1, 4 - c.lower);
    ASSERT_GE(nodac, 1);
    ASSERT_LE(nodac, xnnode);
    EXPECT_EQ(xnodfc[nodac], 5.0);
    EXPECT_TRUE(nodeselkit::dense());
  }
}

TEST_F(NodeSelect, EmptyTableWithoutNodeFile) {
  xnsabs = 7;
  xnodpt = 30;
  const int s = nodeselkit::add({1.0, 1.0, 1.0});
  xnodrc[s] = -xnodrc[s];
  by_rule(1);
  EXPECT_EQ(select(), 10);
  EXPECT_EQ(xnnode, 0);
  EXPECT_EQ(xnodpt, 7);
}

// ---- the node estimates ----

// A record whose last words are the pseudo-cost section: pairs (column,
// fraction as float bits), then their count.
int add_with_section(double bound, const std::vector<std::pair<int, float>>& pairs, bool upper = false) {
  const int s = nodeselkit::add({bound, 1.0, -1.0, static_cast<int>(2 + 2 * pairs.size() + 1)}, upper);
  int w = xnodrc[s] + 2;
  for (const auto& [j, f] : pairs) {
    xnodei[w++] = j;
    std::memcpy(&xnodei[w++], &f, sizeof f);
  }
  xnodei[w] = static_cast<std::int32_t>(pairs.size());
  return s;
}

TEST(NodeEstimates, SumOverTheSectionInSinglePrecision) {
  lpkit::start();
  nodeselkit::open(20, 400, 8, 3);
  xpcsec = 1;
  xpcl[1] = 0.3f, xpcu[1] = 0.7f;
  xpcl[2] = 2.0f, xpcu[2] = 0.1f;
  xpcl[3] = 1.0f / 3.0f, xpcu[3] = 5.0f;
  const int a = add_with_section(1.0, {{1, 0.25f}, {2, 0.6f}, {3, 0.1f}});
  const int b = add_with_section(2.0, {});
  xestup();
  float want = 0.0f;
  want += std::min(0.3f * 0.25f, 0.7f * (1.0f - 0.25f));
  want += std::min(2.0f * 0.6f, 0.1f * (1.0f - 0.6f));
  want += std::min((1.0f / 3.0f) * 0.1f, 5.0f * (1.0f - 0.1f));
  EXPECT_EQ(xnodem[a], 1.0 + static_cast<double>(want));
  EXPECT_EQ(xnodem[b], 2.0);
  nodeselkit::close();
}

TEST(NodeEstimates, WithPartitioningErasesAtTheCutOffAndSetsTheKeyRange) {
  lpkit::start();
  nodeselkit::open(20, 400, 8, 2);
  xpcsec = 1;
  xpcl[1] = 1.0f, xpcu[1] = 1.0f;
  xparnd = 2;
  xkeywb = xkeywe = 0.5;
  xzubnd = 10.0;
  const int a = add_with_section(4.0, {{1, 0.5f}});  // estimate 4.5, key 4.25
  const int b = add_with_section(10.0, {});          // at the cut-off
  const int c = add_with_section(6.0, {}, true);
  xestup();
  EXPECT_EQ(xnodem[a], 4.5);
  EXPECT_LT(xnodrc[b], 0);
  EXPECT_EQ(xnodem[c], 6.0);
  EXPECT_EQ(xkeymn, 4.25);
  EXPECT_EQ(xkeymx, 6.0);
  // Nothing left: the empty key range.
  xzubnd = 1.0;
  xestup();
  EXPECT_EQ(xkeymn, xinf);
  EXPECT_EQ(xkeymx, -xinf);
  nodeselkit::close();
}

// Rules 5 and 6 renew the estimates every 20 nodes before they choose.
TEST(NodeEstimates, RenewedByTheEstimateRulesEveryTwentyNodes) {
  for (int nodes : {40, 41}) {
    SCOPED_TRACE(nodes);
    lpkit::start();
    nodeselkit::open(20, 400, 8, 1);
    xpcsec = 1;
    xpcl[1] = xpcu[1] = 4.0f;
    add_with_section(1.0, {{1, 0.5f}});  // renewed 3.0, stale -1
    add_with_section(2.0, {});           // renewed 2.0, stale -1 (ties: smaller bound)
    xnodes = nodes;
    by_rule(5);
    xnints = 1;
    zbest = 50.0;
    xzubnd = 50.0;
    xselnd();
    ASSERT_EQ(xrtcod, 0);
    EXPECT_EQ(nodac, nodes == 40 ? 2 : 1);
    nodeselkit::close();
  }
}

}  // namespace
