// The branch-and-cut loop's routing over scripted callees: every outcome of
// the node LP, the branching, the store and the fetch, the limits and stops,
// the end handling, heuristic mode, the dive scheduler's codes, the start's
// re-run of root processing and memory hand-over, and the node lines that
// reach the progress list's flushes.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/ipp/ippstate.h"
#include "engine/ipp/sepstage.h"
#include "engine/ipp/suproc.h"
#include "engine/lu/lumem.h"
#include "engine/mip/bcloop.h"
#include "engine/mip/dive.h"
#include "engine/mip/heuri.h"
#include "engine/mip/ipinit.h"
#include "engine/mip/ipopt.h"
#include "engine/mip/nodefile.h"
#include "engine/mip/nodelp.h"
#include "engine/mip/nodes.h"
#include "engine/mip/nodetable.h"
#include "engine/mip/result.h"
#include "engine/pools/manager.h"
#include "platform/runtime/clock.h"
#include "tests/engine/mip/bcloop_kit.h"
#include "tests/engine/mip/bound_kit.h"
#include "tests/engine/mip/mip_kit.h"
#include "tests/engine/mip/phase_kit.h"
#include "tests/engine/simplex/lp_kit.h"

namespace {

using namespace orbe;
using bckit::S;
using bckit::Step;

class BcLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    bckit::ready([] { xbndrd = 0; });
    ASSERT_FALSE(HasFatalFailure());
  }
  void TearDown() override {
    bckit::unwatch_flushes();
    lpkit::start();
  }
};

// An integral node LP: one more integer solution, value 10.
Step integral() {
  return S(8, 0, [] {
    ++xnints;
    zbest = 10.0;
  });
}

// One node LP that branches: its LP, the choice and the store.
void branch(bckit::Script& s, const Step& store = S(0)) {
  s.lp.push_back(S(0));
  s.br.push_back(S(0));
  s.pt.push_back(store);
}

// Every scripted step was taken and no callee ran past its script.
bool used_up() {
  const bckit::Script& s = bckit::script();
  return s.lp.empty() && s.sb.empty() && s.rc.empty() && s.br.empty() && s.pt.empty() && s.dv.empty() &&
         s.gn.empty() && s.calls.find('!') == std::string::npos;
}

// Every fetch is handed the code that ended the node: the code of the call
// before it, or 7 (closed) after a branching without a candidate.
bool fetches_take_the_nodes_code() {
  std::istringstream in(bckit::script().calls);
  std::string prev, t;
  while (in >> t) {
    if (t.rfind("G(", 0) == 0) {
      const int given = std::stoi(t.substr(2));
      const int want = prev == "B-1" ? 7 : prev.empty() ? -99 : std::stoi(prev.substr(1));
      if (given != want) return false;
    }
    prev = t;
  }
  return true;
}

// A route of the loop: its outcome, and the calls in order where the order
// is the point (which callee the loop turns to next); elsewhere the script
// is taken whole.
struct Case {
  const char* name;
  std::function<void()> settings;
  std::function<void(bckit::Script&)> script;
  int rc, ert, nodes;
  const char* calls;  // nullptr: the script used up, in whatever order
};

TEST_F(BcLoop, RoutesEveryOutcomeOfANodeStep) {
  const std::vector<Case> cases = {
      {"a pruned root, nothing left: a completed search", {}, [](bckit::Script& s) {
         s.lp = {S(7)};
         s.gn = {S(10)};
       }, 0, 0, 0, nullptr},
      {"a branched node is counted after its fetch", {}, [](bckit::Script& s) {
         branch(s);
         s.lp.push_back(S(7));
         s.gn = {S(0), S(10)};
       }, 0, 0, 1, nullptr},
      {"node limit 1 stops after the first counted node", [] { xmxnod = 1; }, [](bckit::Script& s) {
         branch(s, S(0));
         s.gn = {S(0)};
       }, 1, 6, 1, nullptr},
      {"node limit 0 is none", [] { xmxnod = 0; }, [](bckit::Script& s) {
         branch(s);
         s.lp.push_back(S(7));
         s.gn = {S(0), S(10)};
       }, 0, 0, 1, nullptr},
      {"solution limit after the next fetch and count", [] { xmxint = 1; }, [](bckit::Script& s) {
         s.lp = {integral()};
         s.gn = {S(0)};
       }, 1, 14, 1, nullptr},
      {"solution limit at once when the fetch finds nothing", [] { xmxint = 1; }, [](bckit::Script& s) {
         s.lp = {integral()};
         s.gn = {S(10)};
       }, 1, 14, 0, nullptr},
      {"time limit before the fetch", [] { xmxmin = -1.0; }, [](bckit::Script& s) { s.lp = {S(7)}; },
       1, 3, 0, nullptr},
      {"a stop asked by the output function, before the count", [] { xoutfn = 3; }, [](bckit::Script& s) {
         s.lp = {S(7)};
         s.gn = {S(0)};
       }, 1, 10, 0, nullptr},
      {"an interrupt after the last node turns the end into a stop", {}, [](bckit::Script& s) {
         branch(s);
         s.lp.push_back(S(7));
         s.gn = {S(0), S(10, 0, [] { xoutfn = 3; })};
       }, 1, 10, 1, nullptr},
      {"no branching candidate closes the node instead of solving it again", {}, [](bckit::Script& s) {
         s.lp = {S(0), S(7)};
         s.br = {S(-1)};
         s.gn = {S(0), S(10)};
       }, 0, 0, 1, "L0 B-1 G(7)0 L7 G(7)10"},
      {"fixings forced since the LP and no candidate: the node is solved again", [] { xpcini = 2; },
       [](bckit::Script& s) {
         s.lp = {S(0, 0, [] { xnpcun = 1; }), integral()};
         // Column 1 forced to the side away from its LP value.
         s.sb = {S(0, 0, [] { boundkit::fix(1, xx[1] > 0.5 ? 0.0 : 1.0); })};
         s.br = {S(-1)};
         s.gn = {S(10)};
       }, 0, 0, 0, "L0 S0 B-1 L8 G(8)10"},
      {"fixings that keep the LP's point and no candidate: the node is closed", [] { xpcini = 2; },
       [](bckit::Script& s) {
         s.lp = {S(0, 0, [] { xnpcun = 1; })};
         s.sb = {S(0, 0, [] { boundkit::fix(1, xx[1]); })};
         s.br = {S(-1)};
         s.gn = {S(10)};
       }, 0, 0, 0, "L0 S0 B-1 G(7)10"},
      {"a branching that proves the node infeasible fetches", {}, [](bckit::Script& s) {
         s.lp = {S(0)};
         s.br = {S(7)};
         s.gn = {S(10)};
       }, 0, 0, 0, "L0 B7 G(7)10"},
      {"a failed branching ends the search", {}, [](bckit::Script& s) {
         s.lp = {S(0)};
         s.br = {S(6, 500)};
       }, 6, 500, 0, nullptr},
      {"a store stopped for room keeps its message", {}, [](bckit::Script& s) {
         branch(s, S(1, 7));
       }, 1, 7, 0, nullptr},
      {"a table still full after the store is a resource stop", {}, [](bckit::Script& s) {
         branch(s, S(2));
       }, 1, 7, 0, nullptr},
      {"a full save area is a resource stop", {}, [](bckit::Script& s) {
         branch(s, S(3));
       }, 1, 7, 0, nullptr},
      {"a store stop keeps the node file's message", {}, [](bckit::Script& s) {
         branch(s, S(4, 9));
       }, 1, 9, 0, nullptr},
      {"a gap reached by the store's compression completes the search", {}, [](bckit::Script& s) {
         branch(s, S(9));
       }, 0, 0, 0, nullptr},
      {"a failed store ends the search", {}, [](bckit::Script& s) {
         branch(s, S(6, 2014));
       }, 6, 2014, 0, nullptr},
      {"a fetch without room is a resource stop", {}, [](bckit::Script& s) {
         s.lp = {S(7)};
         s.gn = {S(3)};
       }, 1, 7, 0, nullptr},
      {"an unknown node selection stays an input error", {}, [](bckit::Script& s) {
         s.lp = {S(7)};
         s.gn = {S(2, 764)};
       }, 2, 764, 0, nullptr},
      {"a gap reached at the fetch completes the search", {}, [](bckit::Script& s) {
         s.lp = {S(7)};
         s.gn = {S(9)};
       }, 0, 0, 0, nullptr},
      {"a failed fetch ends the search", {}, [](bckit::Script& s) {
         s.lp = {S(7)};
         s.gn = {S(6, 2027)};
       }, 6, 2027, 0, nullptr},
      {"an unsolved node LP ends the search", {}, [](bckit::Script& s) { s.lp = {S(1, 2026)}; },
       1, 2026, 0, nullptr},
      {"a node LP failure ends the search", {}, [](bckit::Script& s) { s.lp = {S(4)}; }, 4, 0, 0, nullptr},
      {"missing pseudo costs by strong branching, an infeasible node fetches", [] { xpcini = 2; },
       [](bckit::Script& s) {
         s.lp = {S(0, 0, [] { xnpcun = 1; })};
         s.sb = {S(7)};
         s.gn = {S(10)};
       }, 0, 0, 0, "L0 S7 G(7)10"},
      {"a failed strong branching ends the search", [] { xpcini = 2; }, [](bckit::Script& s) {
         s.lp = {S(0, 0, [] { xnpcun = 1; })};
         s.sb = {S(6, 500)};
       }, 6, 500, 0, nullptr},
      {"reduced-cost fixing with a cut-off, a crossing fetches", [] { xbndrd = 2; }, [](bckit::Script& s) {
         s.lp = {S(0, 0, [] { xzubnd = 100.0; })};
         s.rc = {S(7)};
         s.gn = {S(10)};
       }, 0, 0, 0, "L0 R7 G(7)10"},
      {"a failed reduced-cost fixing ends the search", [] { xbndrd = 2; }, [](bckit::Script& s) {
         s.lp = {S(0, 0, [] { xzubnd = 100.0; })};
         s.rc = {S(6, 500)};
       }, 6, 500, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bckit::ready([] { xbndrd = 0; });
    if (c.settings) c.settings();
    c.script(bckit::script());
    xbcloop(xmbase);
    EXPECT_EQ(xrtcod, c.rc);
    EXPECT_EQ(xertyp, c.ert);
    EXPECT_EQ(xnodes, c.nodes);
    if (c.calls != nullptr) {
      EXPECT_EQ(bckit::script().calls, c.calls);
    } else {
      EXPECT_TRUE(used_up()) << bckit::script().calls;
      EXPECT_TRUE(fetches_take_the_nodes_code()) << bckit::script().calls;
    }
  }
}

TEST_F(BcLoop, GapReachedAtANodeSettlesTheBoundsOnlyWhenNothingWaits) {
  // Nodes still waiting (here in the node file): the search proper is done,
  // the tree bound and the final gap untouched.
  auto run = [](int in_file) {
    bckit::ready([] { xbndrd = 0; });
    bckit::script().lp = {S(9, 0, [in_file] {
      xndfnn = in_file;
      xnints = 1;
      zbest = 10.0;
      xzlbnd = 5.0;
      xcmgap = -1.0;
    })};
    xbcloop(xmbase);
  };
  run(2);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xzlbnd, 5.0);
  EXPECT_EQ(xcmgap, -1.0);
  // Nothing waits: the incumbent becomes the tree bound, the cut-off follows
  // and the gap test closes the gap.
  run(0);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xzlbnd, 10.0);
  EXPECT_EQ(xzubnd, 10.0);
  EXPECT_EQ(xcmgap, 0.0);
  EXPECT_TRUE(used_up()) << bckit::script().calls;
}

TEST_F(BcLoop, HeuristicModeReturnsTheSearchEndsAndLeavesThePhaseAlone) {
  // Heuristic mode: the ends 7 to 10 come back as they are, the phase's
  // manager stays and the node table is not allocated again.
  struct End {
    int lp, waiting, rc;
  };
  for (const End e : {End{7, 0, 10}, End{9, 0, 10}, End{9, 1, 9}}) {
    bckit::ready([] { xbndrd = 0; });
    xbbphs = 2;
    xipmgr = xmmnew(10, 5);
    bckit::script().lp = {S(e.lp, 0, [e] { xnnode = e.waiting; })};
    bckit::script().gn = {S(10)};
    xbcloop(xmbase);
    EXPECT_EQ(xrtcod, e.rc);
    EXPECT_NE(xipmgr, nullptr);
    EXPECT_EQ(xntcnt, 0);
    xmmdel(xipmgr);
  }
  // The search proper takes the manager's memory for a new node table.
  bckit::ready([] { xbndrd = 0; });
  xipmgr = xmmnew(10, 5);
  bckit::script().lp = {S(7)};
  bckit::script().gn = {S(10)};
  xbcloop(xmbase);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xipmgr, nullptr);
  EXPECT_EQ(xntcnt, 1);
  xntrel();
  EXPECT_EQ(xntcnt, 0);
}

TEST_F(BcLoop, RootSnapshotSurvivesTheNewNodeTable) {
  // The search proper allocates the node table again (zero-filled) in the
  // memory of the root processing: the root LP snapshot below the records
  // stays as it was and readable.
  // max 5 x1 + 4 x2 + 3 x3 over binaries with 2 x1 + 3 x2 + 4 x3 <= 6: a
  // fractional relaxation.
  lpkit::DenseLp lp(1, 3);
  lp.row(1, -lpkit::kInf, 6, {2, 3, 4});
  lp.c = {0, 5, 4, 3};
  for (int j = 1; j <= 3; ++j) {
    lp.ub[j] = 1;
    lp.type[j] = 1;
  }
  lp.maximise = true;
  ASSERT_EQ(phasekit::prepare(lp, [] { xbndrd = 0; }), 0);
  bckit::install();
  xbbphs = 1;
  xipini(xmbase);
  ASSERT_EQ(xrtcod, 0);
  xacbab();
  ASSERT_EQ(xrtcod, 0);
  xstlpn();
  ASSERT_EQ(xrtcod, 0);
  ASSERT_GT(xnsabs, 0);
  const std::vector<std::int32_t> before(xnodei + 1, xnodei + 1 + xnsabs);
  xipmgr = xmmnew(10, 5);
  bckit::script().lp = {S(7)};
  bckit::script().gn = {S(10)};
  xbcloop(xmbase);
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(std::vector<std::int32_t>(xnodei + 1, xnodei + 1 + xnsabs), before);
  xgtlpn();
  EXPECT_EQ(xrtcod, 0);
  xntrel();
}

TEST_F(BcLoop, HeaderLineByMode) {
  const std::string proper = " - B&B/C with node sel. and branching heuristic" + mipkit::rjust("3", 5) +
                             mipkit::rjust("5", 5);
  const std::string heur = " - B&B in heuristic - type and node sel.";
  for (int mode : {1, 2}) {
    for (int rounds : {1, 2}) {
      bckit::ready([] { xbndrd = 0; });
      xoutlv = 2;
      xbbphs = mode;
      xhrnds = rounds;
      xnodse = 3;
      xbrheu = 5;
      bckit::script().lp = {S(7)};
      bckit::script().gn = {S(10)};
      xbcloop(xmbase);
      EXPECT_EQ(mipkit::lines_with(" - B&B/C").size(), mode == 1 ? 1u : 0u);
      EXPECT_EQ(mipkit::lines_with(heur).size(), mode == 2 && rounds == 1 ? 1u : 0u);
      if (mode == 1) {
        ASSERT_EQ(mipkit::lines_with(" - B&B/C").size(), 1u);
        EXPECT_EQ(mipkit::lines_with(" - B&B/C")[0], proper);
      }
    }
  }
}

TEST_F(BcLoop, DiveSchedulerCodes) {
  // -1: the scheduler put the next LP in place, solved without a fetch and
  // without a count; 1 ends the search as a stop.
  bckit::ready([] {
    xbndrd = 0;
    xlocs = 3;
  });
  auto& s = bckit::script();
  branch(s);
  s.lp.push_back(S(7));
  s.dv = {S(-1), S(0)};
  s.gn = {S(10)};
  xbcloop(xmbase);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xnodes, 0);
  EXPECT_EQ(s.calls, "L0 B0 P0 D-1 L7 D0 G(0)10");

  bckit::ready([] {
    xbndrd = 0;
    xlocs = 3;
  });
  bckit::script().lp = {S(7)};
  bckit::script().dv = {S(1, 6)};
  xbcloop(xmbase);
  EXPECT_EQ(xrtcod, 1);
  EXPECT_EQ(xertyp, 6);

  // A running dive: a fetch that finds its part of the table empty goes back
  // to the scheduler, and a finish puts the dive's bound back as the tree
  // bound with the cut-off updated from the incumbent.
  bckit::ready([] {
    xbndrd = 0;
    xlocs = 3;
  });
  auto& d = bckit::script();
  d.lp = {S(7)};
  d.dv = {S(0, 0, [] {
            xdvact = 1;
            bckit::dive_save()->bound = 4.0;
            xnints = 1;
            zbest = 9.0;
            xzlbnd = 8.5;
          }),
          S(6, 2047)};
  d.gn = {S(10)};
  xbcloop(xmbase);
  EXPECT_EQ(d.calls, "L7 D0 G(0)10 D6");
  EXPECT_EQ(xrtcod, 6);
  EXPECT_EQ(xzlbnd, 4.0);
  EXPECT_LT(xzubnd, 9.0);
  EXPECT_GE(xzubnd, 4.0);
}

// A first pass of root processing that fails at once: the second root
// processing ends there and the search with it.
void failing_row_classes() {
  xrtcod = 6;
  xertyp = 999;
}

TEST_F(BcLoop, IncumbentAtTheStartProcessesTheRootAgain) {
  // With an incumbent and root processing on, the search starts by
  // reduced-cost fixing and root processing (its first pass fails here, so
  // the loop ends with its code before any node); local branching that goes
  // on, root processing off or heuristic mode leave the root alone.
  struct Run {
    int ipsw, locs, mode;
    double hgap;
    bool again;
  };
  for (const Run r : {Run{1, 0, 1, -1.0, true}, Run{0, 0, 1, -1.0, false}, Run{1, 2, 1, -1.0, false},
                      Run{1, 0, 2, -1.0, false}}) {
    bckit::ready([] { xbndrd = 0; });
    xspcal.setrt = &failing_row_classes;
    xipsw1 = r.ipsw;
    xlocs = r.locs;
    xhgap = r.hgap;
    xbbphs = r.mode;
    xnints = 1;
    zbest = 10.0;
    xzubnd = 9.0;
    xzlbnd = 5.0;
    const int calls = xsupct;
    bckit::script().lp = {S(7)};
    bckit::script().dv = {S(0)};
    bckit::script().gn = {S(10)};
    xbcloop(xmbase);
    if (r.again) {
      EXPECT_EQ(xsupct, calls + 1);
      EXPECT_EQ(xrtcod, 6);
      EXPECT_EQ(xertyp, 999);
      EXPECT_EQ(xbbphs, r.mode);  // root processing put the phase back
      EXPECT_EQ(xmmhdl, nullptr);
      EXPECT_EQ(bckit::script().calls, "");
    } else {
      EXPECT_EQ(xsupct, calls);
      EXPECT_NE(bckit::script().calls, "");
    }
  }
}

TEST_F(BcLoop, NodeLinesOnePerFlush) {
  // The line is due every 3 nodes; a new incumbent shows one at once; a last
  // one closes the search. Each flush holds exactly one node event.
  bckit::ready([] {
    xbndrd = 0;
    xdispl = 2;
  });
  bckit::watch_flushes(3);
  auto& s = bckit::script();
  for (int k = 0; k < 7; ++k) {
    s.lp.push_back(k == 4 ? integral() : S(0));
    if (k != 4) {
      s.br.push_back(S(0));
      s.pt.push_back(S(0));
    }
    s.gn.push_back(S(0));
  }
  s.lp.push_back(S(7));
  s.gn.push_back(S(10));
  xbcloop(xmbase);
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(xnodes, 7);
  std::vector<std::vector<int>> shown;
  for (const auto& f : bckit::flushes()) {
    shown.push_back({});
    for (const auto& e : f) shown.back().push_back(e.nodes * 10 + e.newinc);
  }
  // Due at 3 nodes, the incumbent's line at 4 (with its flag; the next due
  // would be at 7), and the last line at the end's count of 7.
  const std::vector<std::vector<int>> want = {{30}, {41}, {70}};
  EXPECT_EQ(shown, want);
}

TEST_F(BcLoop, NodeLineIsDueAfterSomeSecondsWithoutOne) {
  // Every node takes 2 seconds and the node interval is never reached: a
  // line is still shown once 5 seconds passed since the search started or
  // the last line was shown, with the nodes waiting in table and file.
  static double now = 1000.0;
  bckit::ready([] {
    xbndrd = 0;
    xdispl = 2;
  });
  bckit::watch_flushes(10000);
  rt::set_monotonic_source([] { return now; });
  auto& s = bckit::script();
  for (int k = 0; k < 7; ++k) {
    s.lp.push_back(S(0, 0, [] { now += 2.0; }));
    s.br.push_back(S(0));
    s.pt.push_back(S(0, 0, [] {
      xnnode = 3;
      xndfnn = 2;
    }));
    s.gn.push_back(S(0));
  }
  s.lp.push_back(S(7));
  s.gn.push_back(S(10));
  xbcloop(xmbase);
  rt::set_monotonic_source(nullptr);
  ASSERT_EQ(xrtcod, 0);
  std::vector<int> shown, waiting;
  for (const auto& f : bckit::flushes()) {
    ASSERT_EQ(f.size(), 1u);
    shown.push_back(f[0].nodes);
    waiting.push_back(f[0].waiting);
  }
  // 6 seconds after the start at the third node, 12 at the sixth, then the
  // last line of the search.
  EXPECT_EQ(shown, (std::vector<int>{2, 5, 7}));
  EXPECT_EQ(waiting.front(), 3 + (xmaxno - xnodup + 1) + 2);
}

TEST_F(BcLoop, NodeEventsWhileTheBoundRisesAreShownAtTheFortyNinth) {
  // The tree bound rises at every node: the node events are appended without
  // a flush until the list is one short of its limit, then one line shows.
  bckit::ready([] {
    xbndrd = 0;
    xdispl = 2;
  });
  bckit::watch_flushes(10000);
  auto& s = bckit::script();
  for (int k = 0; k < 60; ++k) {
    s.lp.push_back(S(0, 0, [] { xzlbnd += 1.0; }));
    s.br.push_back(S(0));
    s.pt.push_back(S(0));
    s.gn.push_back(S(0));
  }
  s.lp.push_back(S(7));
  s.gn.push_back(S(10));
  xbcloop(xmbase);
  ASSERT_EQ(xrtcod, 0);
  ASSERT_EQ(bckit::flushes().size(), 2u);
  ASSERT_EQ(bckit::flushes()[0].size(), 1u);
  EXPECT_EQ(bckit::flushes()[0][0].nodes, 49);
  ASSERT_EQ(bckit::flushes()[1].size(), 1u);
  EXPECT_EQ(bckit::flushes()[1][0].nodes, 60);
}

TEST_F(BcLoop, NoNodeLinesInHeuristicModeOrWithoutNodes) {
  for (int mode : {1, 2}) {
    bckit::ready([] {
      xbndrd = 0;
      xdispl = 2;
    });
    xbbphs = mode;
    bckit::watch_flushes(1);
    auto& s = bckit::script();
    s.lp = {S(mode == 1 ? 7 : 0), S(7)};
    s.br = {S(0)};
    s.pt = {S(0)};
    s.gn = {S(mode == 1 ? 10 : 0), S(10)};
    xbcloop(xmbase);
    EXPECT_TRUE(bckit::flushes().empty()) << mode;
    bckit::unwatch_flushes();
  }
}

}  // namespace
