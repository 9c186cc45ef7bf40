// Reduced-cost fixing on nodes with set reduced costs and on solved node
// LPs, the settling of the root results, the older rule, and the small
// routines beside them.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/memory.h"
#include "engine/core/retcode.h"
#include "engine/ipp/activity.h"
#include "engine/ipp/ippstate.h"
#include "engine/mip/bcloop.h"
#include "engine/mip/branch.h"
#include "engine/mip/gaps.h"
#include "engine/mip/ipinit.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodbr.h"
#include "engine/mip/nodelp.h"
#include "engine/mip/nodes.h"
#include "engine/mip/nodesel.h"
#include "engine/mip/pseudocost.h"
#include "engine/mip/rcfix.h"
#include "engine/mip/result.h"
#include "engine/mip/strategy.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/mip/bound_kit.h"
#include "tests/engine/mip/mip_kit.h"
#include "tests/engine/mip/phase_kit.h"

namespace {

using namespace orbe;
using lpkit::kInf;

class ReducedCost : public ::testing::Test {
 protected:
  void SetUp() override { lpkit::start(); }
};

// x1 binary, x2 integer on [0, 10], x3 continuous on [0, 10] in one loose
// row; then y integer on [0, 10] with y <= 10 x1.
lpkit::DenseLp three_kinds(bool linked) {
  lpkit::DenseLp lp(linked ? 2 : 1, linked ? 4 : 3);
  lp.type[1] = lp.type[2] = 1;
  lp.ub[1] = 1;
  lp.ub[2] = lp.ub[3] = 10;
  std::vector<double> row = {1, 1, 1};
  if (linked) row.push_back(0);
  lp.row(1, -kInf, 100, row);
  if (linked) {
    lp.type[4] = 1;
    lp.ub[4] = 10;
    lp.row(2, -kInf, 0, {-10, 0, 0, 1});
  }
  return lp;
}

// The node LP's outcome as xbdcos reads it: every column nonbasic at its
// lower bound with reduced cost 0 but those given, LP value 0, cut-off g.
void node_lp(double g, const std::vector<std::pair<int, double>>& dj, const std::vector<int>& at_upper = {}) {
  for (int j = 1; j <= xn; ++j) {
    xdjsc[j] = 0.0;
    xkey[j] &= ~(kKeyBasic | kKeyAtUpper);
  }
  for (const auto& [j, d] : dj) xdjsc[j] = d;
  for (int j : at_upper) xkey[j] |= kKeyAtUpper;
  xlpobj = 0.0;
  xzubnd = g;
}

struct Want {
  int j;
  double lb, ub;
  int jstat, mark;  // mark: the change mark left for node bound reduction
};

struct Case {
  const char* what;
  bool linked;
  std::function<void()> at_node;  // settings, root changes, the node's own changes and its LP
  int rc;
  std::vector<Want> cols;
  std::vector<int> undo;  // the undo list above xnfix afterwards
};

TEST_F(ReducedCost, CasesOnSetNodes) {
  const Case cases[] = {
      {"binary at its lower bound, |d| > G: fixed at 0", false, [] { node_lp(1.5, {{1, 2.0}}); }, 0,
       {{1, 0, 0, 1, 2}}, {1}},
      {"binary with |d| = G: kept", false, [] { node_lp(1.5, {{1, 1.5}}); }, 0, {{1, 0, 1, 0, 0}}, {}},
      {"binary at its upper bound: fixed at 1", false, [] { node_lp(1.5, {{1, -2.0}}, {1}); }, 0,
       {{1, 1, 1, 2, 1}}, {1}},
      {"integer at 0 of [0, 10], gap 7.5, |d| 2: upper bound 3", false, [] { node_lp(7.5, {{2, 2.0}}); }, 0,
       {{2, 0, 3, -2, 2}}, {2}},
      {"integer already at most 3: kept", false,
       [] {
         xub[2] = 3;
         boundkit::take_root();
         node_lp(7.5, {{2, 2.0}});
       },
       0, {{2, 0, 3, -2, 0}}, {}},
      {"integer with t = 0: fixed at its bound", false, [] { node_lp(1.5, {{2, 2.0}}); }, 0, {{2, 0, 0, 1, 2}},
       {2}},
      {"integer at its upper bound: lower bound 7", false, [] { node_lp(7.5, {{2, -2.0}}, {2}); }, 0,
       {{2, 7, 10, -2, 1}}, {2}},
      {"continuous at level 4: upper bound 3.75", false,
       [] {
         xbndrd = 4;
         node_lp(7.5, {{3, 2.0}});
       },
       0, {{3, 0, 3.75, -1, 2}}, {3}},
      {"continuous at level 3: kept", false,
       [] {
         xbndrd = 3;
         node_lp(7.5, {{3, 2.0}});
       },
       0, {{3, 0, 10, -1, 0}}, {}},
      {"continuous at level 2: kept", false, [] { node_lp(7.5, {{3, 2.0}}); }, 0, {{3, 0, 10, -1, 0}}, {}},
      {"basic column and |d| <= xtolx: skipped", false,
       [] {
         node_lp(1.5, {{1, 2.0}, {2, xtolx}});
         xkey[1] |= kKeyBasic;
       },
       0, {{1, 0, 1, 0, 0}, {2, 0, 10, -2, 0}}, {}},
      {"scaled column: the rule in its own units", false,
       [] {
         xscflg = 2;
         xdscal[2] = 2.0;
         xub[2] = 20.0;
         boundkit::take_root();
         node_lp(7.5, {{2, 1.0}});
       },
       0, {{2, 0, 6, -2, 2}}, {2}},
      {"a crossing bound: 7, the earlier fixing stays", false, [] { node_lp(-1.0, {{1, 2.0}, {2, 2.0}}); }, 7,
       {{1, 0, 0, 1, 2}, {2, 0, 10, -2, 0}}, {1}},
      {"upper lowered after the lower bound was raised: mark 3", false,
       [] {
         boundkit::set_lower(2, 1);
         mark_change(2, 1);
         node_lp(7.5, {{2, 2.0}});
       },
       0, {{2, 1, 4, -2, 3}}, {2}},
      {"level 2: no node bound reduction", true, [] { node_lp(1.5, {{1, 2.0}}); }, 0,
       {{1, 0, 0, 1, 2}, {4, 0, 10, -2, 0}}, {1}},
      {"level 3: node bound reduction from the change list", true,
       [] {
         xbndrd = 3;
         node_lp(1.5, {{1, 2.0}});
       },
       0, {{1, 0, 0, 1, 0}, {4, 0, 0, 1, 0}}, {1, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lpkit::start();
    ASSERT_EQ(boundkit::node(c.linked ? three_kinds(true) : three_kinds(false)), 0);
    xmodcl = 3;
    c.at_node();
    const int stack0 = xnjstk;
    xbrchg = -5;
    xbdcos();
    EXPECT_EQ(xrtcod, c.rc);
    EXPECT_EQ(xrcact, 0);
    for (const Want& w : c.cols) {
      EXPECT_EQ(xlb[w.j], w.lb) << "column " << w.j;
      EXPECT_EQ(xub[w.j], w.ub) << "column " << w.j;
      EXPECT_EQ(xjstat[w.j], w.jstat) << "column " << w.j;
      EXPECT_EQ(xmipmk[w.j], w.mark) << "column " << w.j;
    }
    EXPECT_EQ(boundkit::undo_list(), c.undo);
    // Every listed column keeps the status it had at the root; a column
    // pushed here carries the fixed bit when fixed and never the free bit.
    for (int k = 1; k <= xnjstk; ++k) {
      const int j = xjstck[k];
      EXPECT_EQ(xmarkj[j], boundkit::root().jstat[j]) << "column " << j;
      if (k > stack0) {
        EXPECT_EQ((xkey[j] & kKeyFixed) != 0, xlb[j] == xub[j]) << "column " << j;
      }
      EXPECT_EQ(xkey[j] & kKeyFree, 0) << "column " << j;
    }
    // The change list holds the marked columns once each.
    int marked = 0;
    for (int j = 1; j <= xn; ++j) marked += xmipmk[j] != 0;
    EXPECT_EQ(xbdinc, marked);
    // Node bound reduction ran only at level 3 and above.
    if (xbndrd < 3) {
      EXPECT_EQ(xbrchg, -5);
    }
  }
}

// Models without general integers run node bound reduction at most once per
// call, and so do the others when the rule finds nothing more; the trace lines.
TEST_F(ReducedCost, NodeBoundReductionRunsAndTraceLines) {
  for (int cls : {1, 2, 3}) {
    SCOPED_TRACE(cls);
    lpkit::start();
    ASSERT_EQ(boundkit::node(three_kinds(true)), 0);
    xmodcl = cls;
    xbndrd = 3;
    xoutlv = 4;
    xnodes = 9;
    node_lp(1.5, {{1, 2.0}});
    xbdcos();
    EXPECT_EQ(xrtcod, 0);
    EXPECT_EQ(xbrchg, 1);
    EXPECT_EQ(mipkit::lines_with(" redcost").size(), 1u);
    EXPECT_EQ(mipkit::lines_with("xbdcos nodes rc nred"), (std::vector<std::string>{" xbdcos nodes rc nred 9 0 1"}));
  }
  struct Trace {
    const char* what;
    int level;
    std::vector<std::pair<int, double>> dj;
    std::string line;
  };
  const Trace traces[] = {
      {"level 2", 2, {{1, 8.0}, {2, 2.0}}, " xbdcos nodes rc red 9 0 2"},
      {"continuous at level 4", 4, {{3, 2.0}}, " xbdcos nodes rc redc 9 0 1"},
  };
  for (const Trace& t : traces) {
    SCOPED_TRACE(t.what);
    lpkit::start();
    ASSERT_EQ(boundkit::node(three_kinds(false)), 0);
    xbndrd = t.level;
    xoutlv = 3;
    xnodes = 9;
    node_lp(7.5, t.dj);
    xbdcos();
    EXPECT_EQ(mipkit::lines_with("xbdcos nodes"), (std::vector<std::string>{t.line}));
  }
}

// The out-of-line bound application: rounding, crossing, fixing, marks.
TEST_F(ReducedCost, ProposedBoundsApplied) {
  ASSERT_EQ(boundkit::node(three_kinds(false)), 0);
  int j = 2;
  double u = 3.9, l = 0.0;
  xrcfub(j, u, l);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(u, 3.0);            // an integer column rounds down
  EXPECT_EQ(xub[2], 10.0);      // the caller stores it
  EXPECT_EQ(xmipmk[2], 2);
  EXPECT_EQ(xmarkj[2], -2);
  double nl = 2.1, nu = 3.0;
  xrcflb(j, nl, nu);
  EXPECT_EQ(nl, 3.0);           // rounded up, onto the upper bound: fixed there
  EXPECT_EQ(xjstat[2], 2);
  EXPECT_NE(xkey[2] & kKeyFixed, 0);
  EXPECT_EQ(xmipmk[2], 3);
  EXPECT_EQ(boundkit::undo_list(), (std::vector<int>{2}));
  j = 3;
  u = -2 * xtolx;
  l = 0.0;
  xrcfub(j, u, l);              // continuous: no rounding, crossing by more than xtolx
  EXPECT_EQ(xrtcod, 7);
  EXPECT_EQ(xmipmk[3], 0);
  u = -0.5 * xtolx;
  xrcfub(j, u, l);              // within xtolx: fixed at the lower bound
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(u, 0.0);
  EXPECT_EQ(xjstat[3], 1);
}

// On random bounded MIPs at their solved node LP: every integer point with
// an objective at or below the cut-off survives, 7 only when there is none.
TEST_F(ReducedCost, SoundAgainstEnumeration) {
  std::mt19937 gen(7715);
  int solved = 0, changed = 0, sevens = 0;
  for (int t = 0; t < 300; ++t) {
    SCOPED_TRACE("model " + std::to_string(t));
    lpkit::start();
    const lpkit::DenseLp lp = boundkit::random_mip(gen, 2 + static_cast<int>(gen() % 2), 4, false);
    ASSERT_EQ(boundkit::node(lp, true), 0);
    if (boundkit::solve_lp() != 0) continue;
    ++solved;
    xmodcl = 3;
    xbndrd = 2 + static_cast<int>(gen() % 3);
    const double gaps[] = {0.0, 0.5, 1.0, 2.5, 4.0};
    xzubnd = xlpobj + gaps[gen() % 5];
    std::vector<std::vector<int>> kept;
    for (const auto& x : boundkit::points(lp, 6))
      if (boundkit::objective(lp, x) <= xzubnd + 1e-9) kept.push_back(x);
    const int stack0 = xnjstk;
    xbdcos();
    ASSERT_TRUE(xrtcod == 0 || xrtcod == 7) << xrtcod;
    if (xrtcod == 7) {
      ++sevens;
      EXPECT_TRUE(kept.empty()) << kept.size() << " points in an empty node";
    } else {
      EXPECT_EQ(boundkit::first_outside(kept, 1e-7), -1);
    }
    changed += xnjstk > stack0;
    // Whatever was changed is listed once with its root status; node bound
    // reduction leaves its lists clean, reduced-cost fixing its marks.
    xclrmk();
    xbdinc = 0;
    EXPECT_TRUE(boundkit::lists_clean());
  }
  EXPECT_GT(solved, 150);
  EXPECT_GT(changed, 50);
  EXPECT_GT(sevens, 0);
}

// After the integer set-up of the small MIP's relaxation, with the root LP's
// reduced costs and a cut-off near its value: every integer point at or
// below the cut-off survives, whatever the level.
TEST_F(ReducedCost, AfterTheIntegerSetUp) {
  const lpkit::DenseLp lp = boundkit::fractional_mip();
  for (int level : {2, 3, 4}) {
    for (double gap : {0.25, 1.0, 3.0}) {
      SCOPED_TRACE(std::to_string(level) + " " + std::to_string(gap));
      ASSERT_EQ(phasekit::prepare(lp, [] { xscale = 0; }), 0);
      xipini(xmbase);
      ASSERT_EQ(xrtcod, 0);
      ASSERT_EQ(lpsta, 0);
      xnif = 0;
      xcmpdj();
      boundkit::take_root();
      xbndrd = level;
      xzubnd = xlpobj + gap;
      std::vector<std::vector<int>> kept;
      for (const auto& x : boundkit::points(lp, 12))
        if (-boundkit::objective(lp, x) <= xzubnd + 1e-9) kept.push_back(x);  // the engine minimises -c.x
      xbdcos();
      ASSERT_EQ(xrtcod, 0);
      EXPECT_EQ(boundkit::first_outside(kept, 1e-7), -1);
      EXPECT_GT(xnjstk, 0);
      xclrmk();
      xbdinc = 0;
      EXPECT_TRUE(boundkit::lists_clean());
    }
  }
}

// The root results settled: continuous changes undone, unfixed integer
// tightenings kept as root bounds off the list, fixings kept on it.
TEST_F(ReducedCost, RootResultsSettled) {
  lpkit::DenseLp lp(1, 5);
  for (int j = 1; j <= 5; ++j) lp.ub[j] = 10;
  lp.type[1] = lp.type[2] = lp.type[3] = lp.type[5] = 1;
  lp.row(1, -kInf, 100, {1, 1, 1, 1, 1});
  ASSERT_EQ(boundkit::node(lp), 0);
  for (int j = 1; j <= 5; ++j) {
    xlbsav[j] = xlb[j];
    xubsav[j] = xub[j];
  }
  // A permanent root fixing, then the node's changes in this order: an
  // integer fixed, a continuous tightened, an integer tightened, an integer
  // fixed.
  boundkit::fix(5, 2);
  xmarkj[5] = 1;  // the set-up lists permanent fixings unmarked
  xnfix = xnjstk;
  boundkit::fix(1, 4);
  xjstat[1] = 1;
  boundkit::set_upper(4, 6);
  boundkit::set_upper(2, 7);
  boundkit::fix(3, 0);
  xjstat[3] = 2;
  xoutlv = 3;
  xrcsum();
  EXPECT_EQ(xnjstk, 3);
  EXPECT_EQ(std::vector<int>(xjstck + 1, xjstck + 4), (std::vector<int>{5, 1, 3}));
  for (int j = 1; j <= 5; ++j) EXPECT_EQ(xmarkj[j], 1) << "column " << j;
  // The continuous column is back at its root state.
  EXPECT_EQ(xub[4], 10.0);
  EXPECT_EQ(xjstat[4], -1);
  EXPECT_EQ(xkey[4] & (kKeyFixed | kKeyFree), 0);
  // The tightened integer column keeps its bound, now its root bound.
  EXPECT_EQ(xub[2], 7.0);
  EXPECT_EQ(xubsav[2], 7.0);
  EXPECT_EQ(xjstat[2], -2);
  // The fixings stay.
  EXPECT_EQ(xub[1], 4.0);
  EXPECT_EQ(xjstat[1], 1);
  EXPECT_EQ(xlb[3], 0.0);
  EXPECT_EQ(mipkit::lines_with("red. cost fix."),
            (std::vector<std::string>{" red. cost fix.: int. var. fix., bounds red:  3 1"}));
}

// The older rule assigns every candidate through root processing's
// assignment (at the bound it sits on, with its consequences on the undo
// list); without a candidate only the pure 0-1 bound test acts.
TEST_F(ReducedCost, OlderRule) {
  ASSERT_EQ(boundkit::node(three_kinds(false)), 0);
  xmodcl = 3;
  xcamap();
  ASSERT_EQ(xrtcod, 0);
  node_lp(1.5, {{1, 2.0}});
  xoutlv = 3;
  xfixdj();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xub[1], 0.0);
  EXPECT_EQ(xjstat[1], 1);
  EXPECT_EQ(boundkit::undo_list(), std::vector<int>{1});
  EXPECT_EQ(mipkit::lines_with(" - xfixdj:").size(), 1u);
  // One sitting at its upper bound goes up: its lower bound is raised.
  ASSERT_EQ(boundkit::node(three_kinds(false)), 0);
  xmodcl = 3;
  xcamap();
  node_lp(1.5, {{1, -2.0}}, {1});
  xfixdj();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xlb[1], 1.0);
  EXPECT_EQ(xjstat[1], 2);
  // A contradiction empties the node: x1 = 1 breaks 2 x1 + x2 + x3 <= 1.
  lpkit::DenseLp tight = three_kinds(false);
  tight.row(1, -kInf, 1, {2, 1, 1});
  ASSERT_EQ(boundkit::node(tight), 0);
  xmodcl = 3;
  xcamap();
  node_lp(1.5, {{1, -2.0}}, {1});
  xfixdj();
  EXPECT_EQ(xrtcod, 7);
  struct Bound {
    int cls;
    double objmn;
    int rc;
  };
  for (const Bound& b : {Bound{1, 1.5, 7}, Bound{1, 1.0, 0}, Bound{2, 1.5, 0}}) {
    xrtcod = 0;
    xertyp = 0;
    node_lp(1.5, {});
    xmodcl = b.cls;
    xobjmn = b.objmn;
    xfixdj();
    EXPECT_EQ(xrtcod, b.rc) << b.cls << " " << b.objmn;
  }
}

TEST_F(ReducedCost, SmallRoutines) {
  // Distance to the nearest integer, halves away from zero.
  struct D {
    double x, d;
  };
  for (const D& c : {D{0.5, 0.5}, D{-2.5, 0.5}, D{3.2, 0.2}, D{-0.7, 0.3}, D{4.0, 0.0}}) {
    double x = c.x;
    EXPECT_NEAR(xdstin(x), c.d, 1e-12) << c.x;
  }
  // The infeasibility weight of node selection rule 4.
  struct W {
    int bbitn, nints;
    double frsum, zub, zlb, best, frsum_after, weight;
  };
  const W weights[] = {
      {0, 0, 2.0, 10.0, 4.0, 0.0, 2.0, 3.0},        // tree gap over the infeasibility
      {0, 0, 0.00005, 10.0, 4.0, 0.0, 0.01, 600.0},  // a tiny infeasibility counts as 0.01
      {0, 0, 2.0, kInf, -4.0, 0.0, 2.0, 0.2},        // no cut-off: a tenth of the bound over it
      {0, 1, 2.0, 10.0, 4.0, 9.0, 2.0, 2.5},         // with an incumbent: its gap
      {3, 1, 0.00005, 10.0, 4.0, 9.0, 0.00005, -1},  // only while xbbitn is 0
  };
  for (const W& w : weights) {
    xbbitn = w.bbitn;
    xnints = w.nints;
    xfrsum = w.frsum;
    xzubnd = w.zub;
    xzlbnd = w.zlb;
    zbest = w.best;
    xifwgt = -1;
    xifwup();
    EXPECT_DOUBLE_EQ(xfrsum, w.frsum_after);
    EXPECT_NEAR(xifwgt, w.weight, 1e-9);
  }
  // Pseudo costs of a useless direction.
  ASSERT_EQ(boundkit::node(three_kinds(false)), 0);
  for (int j = 1; j <= 3; ++j) xpcl[j] = xpcu[j] = 1.0f;
  xnodse = 0;
  xjbrvar = 2;
  xpcinf();
  EXPECT_EQ(xnchg, 2);
  EXPECT_EQ(xpcu[2], FLT_MAX);
  EXPECT_EQ(xpcl[2], 1.0f);
  xnodse = 3;
  xnchg = -3;
  xpcinf();
  EXPECT_EQ(xpcl[3], 3.4028235e38f);
  EXPECT_EQ(xpcu[3], 1.0f);
  xnchg = 0;
  xpcinf();
  xnchg = 99;  // a set branching: no column
  xpcinf();
  EXPECT_EQ(xpcu[1], 1.0f);
  EXPECT_EQ(xpcl[1], 1.0f);
}

}  // namespace
