// The scheduler by direct calls on node tables: mixed LIFO dives by each
// rule (started, run out of nodes, ended by the node limit, at a leaf,
// forced), the rounding sub-search every xnlbab nodes with the codes it
// consumes, and the sub-search LP after a new incumbent with the node table
// and the node file.
#include <gtest/gtest.h>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/mip/branch.h"
#include "engine/mip/dive.h"
#include "engine/mip/dvsch.h"
#include "engine/mip/nodecomp.h"
#include "engine/mip/nodefile.h"
#include "engine/mip/nodes.h"
#include "engine/mip/nodesel.h"
#include "engine/mip/nodetable.h"
#include "engine/mip/result.h"
#include "engine/mip/strategy.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/mip/bound_kit.h"
#include "tests/engine/mip/dvsch_kit.h"
#include "tests/engine/mip/mip_kit.h"
#include "tests/engine/mip/node_kit.h"
#include "tests/engine/mip/nodefile_kit.h"
#include "tests/engine/mip/phase_kit.h"

namespace {

using namespace orbe;

// Depth-first search on the small MIP with two nodes waiting.
class MixedLifo : public testing::Test {
 protected:
  void SetUp() override {
    lpkit::start();
    ASSERT_EQ(boundkit::node(mipkit::small_mip()), 0);
    xmodcl = 3;
    xpcfrw = xpcsec = 0;
    xnodse = 0;
    ASSERT_EQ(nodekit::open_table(), 0);
    nodekit::set_basis({6, 7, 8}, {});
    store();
    store();
    xlocs = 0;
    xdvact = 0;
    xdvlst = xdvcnt = 0;
    xnodes = 10;
    xnlbab = 1;
    xnlstr = 5;
    xnints = 0;
    xzubnd = xinf;
    xzlbnd = -20.0;
    xlpobj = -18.0;
    nodac = 2;
  }
  void TearDown() override { nodekit::close_table(); }
  static void store() {
    xjbrvar = 4;
    xbrval = 1;
    xptnod();
    ASSERT_EQ(xrtcod, 0);
  }
  // A dive started at the node just stored, with two nodes of its own.
  void start() {
    nnode_ = xnnode;
    nodpt_ = xnodpt;
    ASSERT_EQ(save.schedule(0), 0);
    ASSERT_EQ(xdvact, 1);
    EXPECT_EQ(xnodlo, nnode_);
    EXPECT_EQ(xdvnsb, nodpt_);
    EXPECT_EQ(nodac, 0);
    EXPECT_EQ(save.nodac, 2);
    EXPECT_EQ(save.nnode, nnode_);
    store();
    store();
  }
  void expect_ended() {
    EXPECT_EQ(xdvact, 0);
    EXPECT_EQ(xnodlo, 1);
    EXPECT_EQ(nodac, 2);
    EXPECT_EQ(xnodse, xlfstp);
    EXPECT_EQ(xdvcnt, 1);
    EXPECT_EQ(xdvlst, xnodes);
  }
  dvschkit::Save save;
  int nnode_ = 0, nodpt_ = 0;
};

TEST_F(MixedLifo, TheDefaultsLeaveTheRuleOff) {
  xlifo = -1;
  EXPECT_EQ(save.schedule(0), 0);
  EXPECT_EQ(xdvact, 0);
  EXPECT_EQ(xnodlo, 1);
}

TEST_F(MixedLifo, ADiveThatRunsOutOfNodesDropsItsPart) {
  xlifo = 2;  // starts at once while there is no cut-off
  start();
  EXPECT_EQ(save.schedule(0), 0);  // goes on
  EXPECT_EQ(xdvact, 1);
  EXPECT_EQ(save.schedule(10), 0);
  expect_ended();
  EXPECT_EQ(xnnode, nnode_);
  EXPECT_EQ(xnodpt, nodpt_);
}

TEST_F(MixedLifo, ADiveEndedByItsNodeLimitKeepsItsNodesWaiting) {
  xlifo = 0;
  // Rule 0 waits for an incumbent and a node in the better part of the gap.
  EXPECT_EQ(save.schedule(0), 0);
  EXPECT_EQ(xdvact, 0);
  xnints = save.nints = 1;
  zbest = -10.0;
  start();
  EXPECT_EQ(save.schedule(7), 7);  // a pruned node inside the limit
  EXPECT_EQ(xdvact, 1);
  xnodes = xdvlst + xnlstr + 1;
  EXPECT_EQ(save.schedule(0), 0);
  expect_ended();
  EXPECT_EQ(xnnode, nnode_ + 2);
}

TEST_F(MixedLifo, RulesOneAndTwoEndAtALeaf) {
  for (const int rule : {1, 2}) {
    SCOPED_TRACE(rule);
    TearDown();
    SetUp();
    xlifo = rule;
    xnints = save.nints = 1;
    zbest = -10.0;
    if (rule == 2) xzubnd = -10.001;  // the window: |lpobj - zlbnd| < 0.999 * 9.999
    start();
    EXPECT_EQ(save.schedule(8), 0);
    expect_ended();
    EXPECT_EQ(xnnode, nnode_ + 2);
  }
  // Rule 2 leaves a node outside the window.
  TearDown();
  SetUp();
  xlifo = 2;
  xzubnd = -19.0;
  EXPECT_EQ(save.schedule(0), 0);
  EXPECT_EQ(xdvact, 0);
  EXPECT_DOUBLE_EQ(xdvwin, 0.999);
}

TEST_F(MixedLifo, AForcedEndCompressesTheTable) {
  xlifo = 2;
  start();
  // The last node of the dive erased: the compression drops it.
  int top = xnnode;
  xernod(top);
  EXPECT_EQ(save.schedule(1), 0);
  expect_ended();
  EXPECT_EQ(xnnode, nnode_ + 1);
  EXPECT_GT(xntcmp, 0);
}

// The rounding sub-search from the scheduler, on a real relaxation: max 5x1
// + 4x2 + 3x3 + 2x4 + x5 with x1 = 0.5, x2 = 1, x5 = 6.5 at the root after the
// integer set-up.
class SchedulerRounding : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(dvschkit::fractional_search(), 0);
    xlocs = 4;
    xdvact = -1;
    xnodse = 3;
    xnlbab = 5;
    xdvlst = 0;
    xnodes = 1;
    for (int j = 1; j <= xn; ++j) xpmark[j] = 1;
  }
  dvschkit::Save save;
};

TEST_F(SchedulerRounding, EveryXnlbabNodesAndTheCodesItConsumes) {
  // Not yet due, not after a pruned node, not under depth-first selection.
  xdvlst = -3;
  const int iter = xiter;
  EXPECT_EQ(save.schedule(0), 0);
  EXPECT_EQ(save.schedule(7), 7);
  xdvlst = -4;
  xnodse = 0;
  EXPECT_EQ(save.schedule(0), 0);
  EXPECT_EQ(xiter, iter);
  EXPECT_EQ(xdvlst, -4);
  // Due: without an incumbent the rounding goes the other way (x1 = 0.5 up
  // to 1, with x2 = 1 beyond 2x1 + 2x2 <= 3): the point is lost, code 0.
  xnodse = 3;
  const dvschkit::Kept before = dvschkit::keep();
  EXPECT_EQ(save.schedule(0), 0);
  EXPECT_EQ(xdvlst, xnodes);
  EXPECT_EQ(save.newsol, 0);
  EXPECT_TRUE(dvschkit::keep() == before);
  // With an incumbent far away: nearest rounding (x1 down to 0) leaves the
  // LP over x5, whose optimum x5 = 8 gives the new solution 4 + 8.
  xnints = save.nints = 1;
  zbest = 0.0;
  xzubnd = -0.5;
  const int nints = xnints;
  xnodes += 5;
  EXPECT_EQ(save.schedule(0), 0);
  EXPECT_EQ(save.newsol, 1);
  EXPECT_EQ(xnints, nints + 1);
  EXPECT_NEAR(zbest, -12.0, 1e-6);
  EXPECT_TRUE(dvschkit::keep() == before);
}

// The sub-search LP after a new incumbent in a search with a node table and
// a node file.
class SubSearchTable : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(dvschkit::fractional_search(), 0);
    xnodse = 1;
    xnodes = 3;
    xparnd = 0;
    nodac = 0;
    xdvact = 0;
    // x2, x3, x4 at 0: the LP over the rest is integral at -11.
    for (int j = 2; j <= 4; ++j) xub[j] = xlb[j];
  }
};

TEST_F(SubSearchTable, NoWaitingNodeAnywhereIsCode9) {
  ndfkit::Table t(20, 1000);
  xndfnn = 0;
  xlsub(xmbase);
  EXPECT_EQ(xrtcod, 9);
  EXPECT_EQ(xertyp, 0);
}

TEST_F(SubSearchTable, NodesOfTheFileComeBack) {
  struct Case {
    const char* what;
    double bound;
    int code, left;
  };
  for (const Case c : {Case{"below the new cut-off", -50.0, 8, 2}, Case{"cut off by it", -5.0, 9, 0}}) {
    SCOPED_TRACE(c.what);
    SetUp();
    ndfkit::Table t(20, 1000);
    t.add(c.bound, 1.0, 0.0, 12);
    t.add(c.bound - 1.0, 1.0, 0.0, 12);
    int k = 2;
    xworno(k);
    ASSERT_EQ(xrtcod, 0) << xertyp;
    ASSERT_EQ(xndfnn, 2);
    xlsub(xmbase);
    EXPECT_EQ(xrtcod, c.code);
    EXPECT_EQ(xertyp, 0);
    EXPECT_EQ(xnnode - xnodlo + 1, c.left);
    xclnof();
  }
}

}  // namespace
