// Local search phases through the dive scheduler: when a phase may start,
// the gap test that turns local search off, the restriction of each type
// (type 3's widening window, type 1's agreement with the incumbent, the
// local-branching row of type 2 or its absence), and the end of a phase
// with the node table's state given back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/ipp/ippstate.h"
#include "engine/mip/branch.h"
#include "engine/mip/dive.h"
#include "engine/mip/dvsch.h"
#include "engine/mip/heurfix.h"
#include "engine/mip/heuri.h"
#include "engine/mip/locbra.h"
#include "engine/mip/lsearch.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodecomp.h"
#include "engine/mip/nodefile.h"
#include "engine/mip/nodes.h"
#include "engine/mip/nodetable.h"
#include "engine/mip/result.h"
#include "engine/mip/strategy.h"
#include "engine/simplex/dual.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/mip/bound_kit.h"
#include "tests/engine/mip/dvsch_kit.h"
#include "tests/engine/mip/mip_kit.h"
#include "tests/engine/mip/node_kit.h"

namespace {

using namespace orbe;

// The small MIP (x1 .. x3 binary, x4 integer on [0, 7], x5 continuous) at a
// node of a search with two nodes waiting, an incumbent at -10 and the node
// LP at -18 in the better part of the gap down to -20.
class LocalSearch : public testing::Test {
 protected:
  void SetUp() override {
    lpkit::start();
    ASSERT_EQ(boundkit::node(mipkit::small_mip(), true), 0);
    xmodcl = 3;
    xpcfrw = xpcsec = 0;
    xnodse = 3;
    ASSERT_EQ(nodekit::open_table(), 0);
    nodekit::set_basis({1, 4, 5}, {});
    xnints = 1;
    zbest = -10.0;
    xzubnd = -10.001;
    xzlbnd = -20.0;
    xlpobj = -18.0;
    for (int k = 1; k <= 2; ++k) {
      xjbrvar = 4;
      xbrval = k;
      xptnod();
      ASSERT_EQ(xrtcod, 0);
    }
    xhgap = 0.05;
    xnlbab = 1;
    xnlstr = 5;
    xnodes = 5;
    xdvlst = xdvcnt = 0;
    xdvact = 0;
    xlocs = 3;
    xlbdel = 0.0;
    xparnd = -2;
    xcmpfl = 1;
    xprobl = 0;
    xndfnn = 0;
    nodac = 2;
    save.nints = 1;
    // The node LP: x1 = 0.45, x4 = 2.55, x5 = 1.3 basic.
    set_basic(0.45, 2.55);
  }
  void TearDown() override { nodekit::close_table(); }
  static void set_basic(double x1, double x4) {
    xbxx[1] = xx[1] = x1;
    xbxx[2] = xx[4] = x4;
    xbxx[3] = xx[5] = 1.3;
  }
  dvschkit::Save save;
};

TEST_F(LocalSearch, NoPhaseStartsOutsideTheBetterPartOfTheGap) {
  struct Case {
    const char* what;
    std::function<void()> set;
  };
  const Case cases[] = {
      {"no incumbent", [] { xnints = 0; }},
      {"too soon after the last phase", [] { xdvlst = xnodes - 1; }},
      {"node in the worse part", [] { xlpobj = -12.0; }},
      {"closed gap", [] { xzlbnd = zbest = xlpobj = -10.0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const int type : {1, 2, 3}) {
      nodekit::close_table();
      SetUp();
      xlocs = type;
      c.set();
      const int nnode = xnnode;
      EXPECT_EQ(save.schedule(0), 0);
      EXPECT_EQ(xdvact, 0);
      EXPECT_EQ(xnodlo, 1);
      EXPECT_EQ(xnnode, nnode);
      EXPECT_EQ(xjstat[1], 0);
    }
  }
}

TEST_F(LocalSearch, HeuristicGapReachedTurnsLocalSearchOff) {
  xoutlv = 3;
  struct Case {
    const char* what;
    std::function<void()> set;
  };
  const Case cases[] = {
      {"tree gap within xhgap", [] { xzlbnd = -10.2; xlpobj = -10.1; }},
      {"xlbpar solutions found", [] { xnints = xlbpar; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    nodekit::close_table();
    SetUp();
    xoutlv = 3;
    xlocs = 2;
    xaplbr();
    ASSERT_GT(xlbrow, 0);
    const int ninac = xninac;
    c.set();
    orbe_test::captured().clear();
    EXPECT_EQ(save.schedule(0), 0);
    EXPECT_EQ(xdvact, -1);
    EXPECT_EQ(mipkit::lines_with("Heuristic Gap reached").size(), 1u);
    EXPECT_EQ(xninac, ninac + 1);  // the row is gone
    // No phase again in this search.
    xnodes += 10;
    EXPECT_EQ(save.schedule(0), 0);
    EXPECT_EQ(xdvact, -1);
  }
}

TEST_F(LocalSearch, TypeThreeWidensItsWindowUntilSomethingIsFixed) {
  // Both basic integer columns 0.45 from an integer: the sixth pass (window
  // 0.5) fixes them; the window comes back to its start.
  xoutlv = 3;
  orbe_test::captured().clear();
  const int nnode = xnnode, nodpt = xnodpt;
  EXPECT_EQ(save.schedule(0), -1);
  EXPECT_EQ(xhnfxd, 2);
  EXPECT_EQ(xjstat[1], 4);
  EXPECT_EQ(xub[1], 0.0);
  EXPECT_EQ(xjstat[4], 3);
  EXPECT_EQ(xlb[4], 3.0);
  EXPECT_EQ(xub[4], 3.0);
  EXPECT_EQ(xkey[4] & (kKeyFixed | kKeyFree), kKeyFixed);
  EXPECT_EQ(boundkit::undo_list(), (std::vector<int>{1, 4}));
  EXPECT_EQ(xlbdel, 0.0);
  EXPECT_EQ(mipkit::lines_with("- Start Heuristic."), std::vector<std::string>{" - Start Heuristic."});
  // The phase on top of the waiting nodes, the table's state saved.
  EXPECT_EQ(xdvact, 1);
  EXPECT_EQ(xnodlo, nnode + 1);
  EXPECT_EQ(xdvnsb, nodpt);
  EXPECT_EQ(save.nnode, nnode);
  EXPECT_EQ(save.nodac, 2);
  EXPECT_EQ(save.parnd, -2);
  EXPECT_EQ(save.cmpfl, 1);
  EXPECT_EQ(save.bound, -20.0);
  EXPECT_EQ(xparnd, 0);
  EXPECT_EQ(nodac, 0);
  EXPECT_EQ(xdvlst, xnodes);
}

TEST_F(LocalSearch, TypeThreeStopsAtTheFirstWindowThatFixes) {
  set_basic(0.3, 2.55);
  xlbdel = 0.1;
  EXPECT_EQ(save.schedule(0), -1);
  EXPECT_EQ(xhnfxd, 1);  // x1 at window 0.3; x4 not reached
  EXPECT_EQ(xjstat[4], -2);
  EXPECT_EQ(xlbdel, 0.1);
}

TEST_F(LocalSearch, TypeOneFixesWhatAgreesWithTheIncumbent) {
  xlocs = 1;
  // x1, x2 at 0 and x4 at 3 agree with the incumbent, x3 at 1 does not;
  // node bound reduction runs after each fixing and finds nothing.
  xx[1] = xx[2] = 0.0;
  xx[3] = 1.0;
  xx[4] = 3.0;
  xintso[1] = xintso[2] = xintso[3] = 0.0;
  xintso[4] = 3.0;
  EXPECT_EQ(save.schedule(0), -1);
  EXPECT_EQ(xhnfxd, 3);
  EXPECT_EQ(xjstat[1], 4);
  EXPECT_EQ(xjstat[2], 4);
  EXPECT_EQ(xub[2], 0.0);
  EXPECT_EQ(xjstat[3], 0);
  EXPECT_EQ(xjstat[4], 3);  // an interior value
  EXPECT_EQ(xlb[4], 3.0);
  EXPECT_EQ(xub[4], 3.0);
  EXPECT_TRUE(boundkit::lists_clean());
}

TEST_F(LocalSearch, PhaseEndsGiveTheTableBack) {
  xoutlv = 3;
  const int nnode = xnnode;
  ASSERT_EQ(save.schedule(0), -1);
  // Nodes of the phase.
  xjbrvar = 2;
  xbrval = 0;
  xptnod();
  ASSERT_EQ(xrtcod, 0);
  ASSERT_EQ(xnnode, nnode + 1);
  // A pruned node inside the phase goes on with its code.
  EXPECT_EQ(save.schedule(7), 7);
  EXPECT_EQ(xdvact, 1);
  // The node limit of a phase ends it; its nodes stay waiting.
  xzlbnd = -19.0;
  xnodes = xdvlst + xnlstr + 1;
  orbe_test::captured().clear();
  EXPECT_EQ(save.schedule(0), 0);
  EXPECT_EQ(mipkit::lines_with("- End Heuristic."), std::vector<std::string>{" - End Heuristic."});
  EXPECT_EQ(xdvact, 0);
  EXPECT_EQ(xnodlo, 1);
  EXPECT_EQ(xnnode, nnode + 1);
  EXPECT_EQ(xzlbnd, -20.0);  // the bound at the phase's start
  EXPECT_EQ(xparnd, -2);
  EXPECT_EQ(nodac, 2);
  EXPECT_EQ(xdvlst, xnodes);
  EXPECT_EQ(xdvcnt, 1);
  // An exhausted phase drops its nodes and records.
  xrstbd(xnfix);
  set_basic(0.45, 2.55);
  xnodes += 2;
  ASSERT_EQ(save.schedule(0), -1);
  const int top = xnnode, words = xnodpt;
  xptnod();
  ASSERT_EQ(xnnode, top + 1);
  EXPECT_EQ(save.schedule(10), 0);
  EXPECT_EQ(xnnode, top);
  EXPECT_EQ(xnodpt, words);
  EXPECT_EQ(xdvcnt, 2);
}

TEST_F(LocalSearch, AForcedEndOrAHalfFullTableCompresses) {
  // Forced by a stop inside the phase: the erased node is compressed away,
  // the stop itself cleared.
  ASSERT_EQ(save.schedule(0), -1);
  xptnod();
  int top = xnnode;
  xernod(top);
  const int compressions = xntcmp;
  EXPECT_EQ(save.schedule(1), 0);
  EXPECT_EQ(xdvact, 0);
  EXPECT_EQ(xntcmp, compressions + 1);
  EXPECT_EQ(xnnode, top - 1);
  // More than half the table waiting at a phase's end: partitioning goes
  // on (-2 becomes 2) and the table is compressed.
  xrstbd(xnfix);
  set_basic(0.45, 2.55);
  xnodes += 2;
  ASSERT_EQ(save.schedule(0), -1);
  while (xnnode <= xmaxno / 2) {
    xptnod();
    ASSERT_EQ(xrtcod, 0);
  }
  xnodes = xdvlst + xnlstr + 1;
  EXPECT_EQ(save.schedule(0), 0);
  EXPECT_EQ(xparnd, 2);
  EXPECT_EQ(xntcmp, compressions + 2);
}

TEST_F(LocalSearch, LocalBranchingPhaseDropsItsNodesAndRelaxesTheRow) {
  xlocs = 2;
  xaplbr();
  ASSERT_GT(xlbrow, 0);
  xdrwcp();
  for (int j = 1; j <= 4; ++j) xx[j] = 0.0;
  xx[1] = 1.0;
  const int nnode = xnnode;
  EXPECT_EQ(save.schedule(0), -1);
  EXPECT_GT(xhnfxd, 0);
  EXPECT_TRUE(dvschkit::row_copies_agree());
  EXPECT_GT(xlb[xn + xlbrow], -xinf);
  xptnod();
  xnodes = xdvlst + xnlstr + 1;
  EXPECT_EQ(save.schedule(0), 0);
  EXPECT_EQ(xnnode, nnode);  // dropped, though not exhausted
  EXPECT_EQ(xlb[xn + xlbrow], -xinf);
}

TEST_F(LocalSearch, WithoutALocalBranchingRowNoTypeTwoPhaseStarts) {
  xlocs = 2;
  ASSERT_EQ(xlbrow, 0);
  xlb[xn] = 0.5;
  EXPECT_EQ(save.schedule(0), 0);
  EXPECT_EQ(xdvact, 0);
  EXPECT_EQ(xnodlo, 1);
  EXPECT_EQ(xlb[xn], 0.5);
  EXPECT_EQ(xdvcnt, 0);
}

}  // namespace
