// The integer phase's driver: an integral relaxation that ends after the
// set-up, the end step after a search (message lines, status, root bounds of
// the undo list, parameters, manager and node table), the refused node
// table, a failed initial heuristic, the tolerance adjustment and the clique
// check. The search itself runs over the loop's scripted callees here.
#include <gtest/gtest.h>

#include <string>

#include "driver/engine_calls.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/lu/lumem.h"
#include "engine/mip/bcloop.h"
#include "engine/mip/heurfix.h"
#include "engine/mip/ipopt.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodbr.h"
#include "engine/mip/nodefile.h"
#include "engine/mip/nodes.h"
#include "engine/mip/nodetable.h"
#include "engine/mip/result.h"
#include "engine/simplex/lpstate.h"
#include "engine/solve/lpopt.h"
#include "platform/runtime/alloc.h"
#include "tests/engine/mip/bcloop_kit.h"
#include "tests/engine/mip/heuri_kit.h"
#include "tests/engine/mip/mip_kit.h"
#include "tests/engine/mip/phase_kit.h"
#include "tests/engine/simplex/lp_kit.h"

namespace {

using namespace orbe;
using bckit::S;
constexpr double kInf = lpkit::kInf;

// max 5 x1 + 4 x2 + 3 x3 (times `scale`) over binaries with
// 2 x1 + 3 x2 + 4 x3 <= 6 and a free continuous x4 in x4 - x1 >= -10: the
// relaxation takes x1 = x2 = 1, x3 = 1/4 (value 9.75); the optimum is 9.
lpkit::DenseLp fractional(double scale = 1.0) {
  lpkit::DenseLp lp(2, 4);
  lp.row(1, -kInf, 6, {2, 3, 4, 0});
  lp.row(2, -10, kInf, {-1, 0, 0, 1});
  lp.c = {0, 5 * scale, 4 * scale, 3 * scale, 0};
  for (int j = 1; j <= 3; ++j) {
    lp.ub[j] = 1;
    lp.type[j] = 1;
  }
  lp.lb[4] = -kInf;
  lp.maximise = true;
  return lp;
}

// Settings of these runs: no root processing, no initial heuristic, no
// rescaling after the LP.
void quiet() {
  xippre = -1;
  xipsw1 = 0;
  xheutp = -1;
  xscale = 0;
}

class IpOpt : public ::testing::Test {
 protected:
  void TearDown() override {
    rt::set_alloc_ceiling(0);
    xntrel();
    lpkit::start();
  }
};

// The five parameters a phase changes and gives back.
struct Five {
  int nodse, prlev, nodis, ndfpa, lptyp;
  static Five now() { return {xnodse, xprlev, xnodis, xndfpa, xlptyp}; }
  bool operator==(const Five& o) const {
    return nodse == o.nodse && prlev == o.prlev && nodis == o.nodis && ndfpa == o.ndfpa && lptyp == o.lptyp;
  }
};

TEST_F(IpOpt, IntegralRelaxationEndsAfterTheSetUpWithItsSolution) {
  lpkit::start();
  xlppre = -1;  // the relaxation solved as loaded
  quiet();
  ASSERT_EQ(mipkit::load_mip(mipkit::small_mip()), 0);
  int direction = -1, status = -7, phase = -7;
  double objective = 0.0;
  xsolmp(direction, status, phase, objective);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(phase, 1);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ipsta, 0);
  EXPECT_EQ(xnodes, 0);
  EXPECT_EQ(xnints, 1);
  EXPECT_DOUBLE_EQ(objective, xipfun);
  EXPECT_EQ(std::string(xline1.view().substr(0, 22)), "- B&B-search completed");
  EXPECT_EQ(std::string(xline2.view().substr(0, 23)), "- Best integer solution");
  EXPECT_EQ(xntcnt, 0);
  EXPECT_EQ(xipmgr, nullptr);
  EXPECT_GE(xsipti, 0.0);
  EXPECT_GE(xctime, xsipti);
}

TEST_F(IpOpt, EndGivesTheUndoListsColumnsTheirRootStateBack) {
  // The search (scripted) fixes binary x2 at 1 and bounds the free x4; the
  // end gives both their root bounds, bits and branching status back.
  ASSERT_EQ(phasekit::prepare(fractional(), quiet), 0);
  xlptyp = 4;
  const Five before = Five::now();
  int lptyp_in_search = -1;
  bckit::install();
  bckit::script().lp = {S(7)};
  bckit::script().gn = {S(10, 0, [&] {
    lptyp_in_search = xlptyp;
    undo_push(2);
    xlb[2] = 1.0;
    xjstat[2] = 3;
    xkey[2] = (xkey[2] | kKeyFixed) & ~kKeyFree;
    undo_push(4);
    xlb[4] = 0.0;
    xub[4] = 5.0;
    xkey[4] &= ~kKeyFree;
  })};
  xipopt(xmbase);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(lptyp_in_search, 0);
  EXPECT_TRUE(Five::now() == before);
  EXPECT_EQ(xnjstk, 0);
  EXPECT_EQ(xlb[2], 0.0);
  EXPECT_EQ(xub[2], 1.0);
  EXPECT_EQ(xjstat[2], 0);
  EXPECT_EQ(xkey[2] & kKeyFixed, 0);
  EXPECT_EQ(xmarkj[2], 1);
  EXPECT_LE(xlb[4], -xinf);
  EXPECT_GE(xub[4], xinf);
  EXPECT_NE(xkey[4] & kKeyFree, 0);
  EXPECT_EQ(xjstat[4], -1);
  EXPECT_EQ(xmarkj[4], 1);
  // A completed search without an integer solution.
  EXPECT_EQ(ipsta, 0);
  EXPECT_EQ(std::string(xline1.view().substr(0, 22)), "- B&B-search completed");
  EXPECT_EQ(std::string(xline2.view().substr(0, 19)), "- No solution found");
  EXPECT_EQ(xntcnt, 0);
  EXPECT_EQ(xipmgr, nullptr);
}

TEST_F(IpOpt, StoppedPhaseKeepsItsIncumbentAndSaysSo) {
  // Node limit 1 after an integral node: stopped with a solution; its value
  // in columns 33 to 63 with 5 decimals.
  ASSERT_EQ(phasekit::prepare(fractional(), [] {
    quiet();
    xmxnod = 1;
  }), 0);
  bckit::install();
  bckit::script().lp = {S(8, 0, [] {
    ++xnints;
    xipfun = 9.0;
  })};
  bckit::script().gn = {S(0)};
  xipopt(xmbase);
  EXPECT_EQ(xrtcod, 1);
  EXPECT_EQ(xertyp, 6);
  EXPECT_EQ(ipsta, 1);
  EXPECT_EQ(std::string(xline1.view().substr(0, 50)), "- optimization stopped due to resource limitations");
  const std::string line2(xline2.view());
  EXPECT_EQ(line2.substr(0, 32), mipkit::rjust("", 0) + "- Best integer solution         ");
  EXPECT_EQ(line2.substr(32, 31), mipkit::rjust("9.00000", 31));
  EXPECT_EQ(xnodes, 1);
}

TEST_F(IpOpt, RefusedNodeTableKeepsItsMessageAndStillCleansUp) {
  // Every large allocation refused: the node table shrinks below 5 slots
  // (message 20); the end still gives the manager and the parameters back,
  // writes no message lines and holds no table.
  ASSERT_EQ(phasekit::prepare(fractional(), quiet), 0);
  xlptyp = 4;
  const Five before = Five::now();
  xline1 = "untouched";
  bckit::install();
  rt::set_alloc_ceiling(64);
  xipopt(xmbase);
  rt::set_alloc_ceiling(0);
  EXPECT_EQ(xrtcod, 1);
  EXPECT_EQ(xertyp, 20);
  EXPECT_EQ(ipsta, 1);
  EXPECT_TRUE(Five::now() == before);
  EXPECT_EQ(xipmgr, nullptr);
  EXPECT_EQ(xntcnt, 0);
  EXPECT_EQ(xnjstk, 0);
  EXPECT_EQ(std::string(xline1.view().substr(0, 9)), "untouched");
  EXPECT_EQ(bckit::script().calls, "");
}

TEST_F(IpOpt, InitialHeuristicAtTheSolutionLimitSkipsTheSearchButEnds) {
  // The heuristic's preliminary rounding finds a solution and meets the
  // solution limit: the phase stops there, the end runs.
  ASSERT_EQ(phasekit::prepare(fractional(), [] {
    quiet();
    xheutp = 1;
    xmxint = 1;
  }), 0);
  const Five before = Five::now();
  bckit::install();
  xipopt(xmbase);
  EXPECT_EQ(xrtcod, 1);
  EXPECT_EQ(xertyp, 14);
  EXPECT_EQ(xnints, 1);
  EXPECT_EQ(ipsta, 1);
  EXPECT_EQ(std::string(xline1.view().substr(0, 50)), "- optimization stopped due to resource limitations");
  EXPECT_EQ(std::string(xline2.view().substr(0, 23)), "- Best integer solution");
  EXPECT_TRUE(Five::now() == before);
  EXPECT_EQ(xipmgr, nullptr);
  EXPECT_EQ(xntcnt, 0);
  EXPECT_EQ(bckit::script().calls, "");
}

TEST_F(IpOpt, FailedInitialHeuristicSkipsTheSearchButEnds) {
  // A sub-search of the heuristic fails (the loop's node LP, scripted with
  // nothing): the phase ends on that failure without a search.
  ASSERT_EQ(phasekit::prepare(heurkit::knapsacks(), [] {
    quiet();
    xheutp = 5;
    xhnbpt = 1.0;
  }), 0);
  const Five before = Five::now();
  bckit::install();
  xipopt(xmbase);
  EXPECT_EQ(xrtcod, 6);
  EXPECT_EQ(xertyp, 999);
  EXPECT_EQ(ipsta, 1);
  EXPECT_EQ(std::string(xline1.view().substr(0, 38)), "- fatal error - look into message file");
  EXPECT_TRUE(Five::now() == before);
  EXPECT_EQ(xipmgr, nullptr);
  EXPECT_EQ(xntcnt, 0);
  EXPECT_EQ(bckit::script().calls, "L!");  // the sub-search's first node LP (script empty), no search proper
}

TEST_F(IpOpt, ToleranceAdjustmentToTheRootBound) {
  // Root bound -975 (maximised 975): t = 1/976; tolerances above it are
  // lowered with a log line each, unless xnogap is set.
  for (int nogap : {0, 1}) {
    ASSERT_EQ(phasekit::prepare(fractional(100.0), [nogap] {
      quiet();
      xnogap = nogap;
      xrimpr = 0.01;
      xglgap = 0.0001;
    }), 0);
    xoutlv = 2;
    bckit::install();
    bckit::script().lp = {S(7)};
    bckit::script().gn = {S(10)};
    xipopt(xmbase);
    ASSERT_EQ(xrtcod, 0);
    if (nogap == 0) {
      EXPECT_DOUBLE_EQ(xrimpr, 1.0 / 976.0);
      EXPECT_EQ(xglgap, 0.0001);
      const auto lines = mipkit::lines_with(" - tolerance xrimpr modified to");
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0], " - tolerance xrimpr modified to        0.102459E-02");
      EXPECT_TRUE(mipkit::lines_with("xglgap modified").empty());
    } else {
      EXPECT_EQ(xrimpr, 0.01);
      EXPECT_TRUE(mipkit::lines_with("modified to").empty());
    }
    EXPECT_EQ(mipkit::lines_with(" - IP-optimize").size(), 1u);
  }
}

TEST_F(IpOpt, CliqueBranchingWithoutCliquesFallsBackToRuleThree) {
  ASSERT_EQ(phasekit::prepare(fractional(), quiet), 0);
  xbrheu = 7;
  xoutlv = 2;
  bckit::install();
  int rule_in_search = -1;
  bckit::script().lp = {S(7, 0, [&] { rule_in_search = xbrheu; })};
  bckit::script().gn = {S(10)};
  xipopt(xmbase);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(rule_in_search, 3);
  EXPECT_EQ(mipkit::lines_with(" - no cliques to branch -> xbrheu = 3").size(), 1u);
}

TEST_F(IpOpt, NodeTableReleasedAtTheEndKeepsTheCodeAndAtEngineClose) {
  ASSERT_EQ(phasekit::prepare(fractional(), quiet), 0);
  // A release keeps the outcome it is called after.
  xacbab();
  ASSERT_EQ(xntcnt, 1);
  xrtcod = 1;
  xertyp = 6;
  xntrel();
  EXPECT_EQ(xntcnt, 0);
  EXPECT_EQ(xnodei, nullptr);
  EXPECT_EQ(xrtcod, 1);
  EXPECT_EQ(xertyp, 6);
  // The engine's end releases a table still held.
  xrtcod = xertyp = 0;
  xacbab();
  ASSERT_NE(xnodei, nullptr);
  xfinis();
  EXPECT_EQ(xntcnt, 0);
  EXPECT_EQ(xnodei, nullptr);
}

}  // namespace
