// Strong-branching initialisation of the pseudo costs: scripted trial
// outcomes through stand-in simplex methods (stores by direction, clipping,
// limits, skipped columns, the trial list, the settings the trials run
// with), then real node LPs after the integer set-up: gains against fresh
// solves of each trial child, a child found infeasible forcing the other
// side at the node, a node left empty, and the node LP that follows, also
// on random MIPs against cold solves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/mip/ipinit.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodelp.h"
#include "engine/mip/nodes.h"
#include "engine/mip/pseudocost.h"
#include "engine/simplex/dual.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/simplex.h"
#include "tests/engine/mip/bound_kit.h"
#include "tests/engine/mip/mip_kit.h"
#include "tests/engine/mip/phase_kit.h"

namespace {

using namespace orbe;
constexpr double kInf = lpkit::kInf;
constexpr float kUntouched = -1.0f;  // a pseudo cost no observation wrote

using phasekit::LpState;

// The node's LP as before, apart from the undo list, which only a forced
// change lengthens, and the status words of `forced` columns.
void expect_restored(const LpState& was, const std::vector<int>& forced = {}) {
  const LpState now = LpState::take();
  for (int v = 1; v <= xj; ++v) {
    const bool mine = std::find(forced.begin(), forced.end(), v) != forced.end();
    if (!mine) {
      EXPECT_EQ(now.key[v - 1], was.key[v - 1]) << "status word " << v;
      EXPECT_EQ(now.x[v - 1], was.x[v - 1]) << "value " << v;
    }
    EXPECT_EQ(now.dj[v - 1], was.dj[v - 1]) << "reduced cost " << v;
  }
  EXPECT_EQ(now.head, was.head);
  EXPECT_EQ(now.bx, was.bx);
  // The heuristics' reference solution is not the trials' scratch.
  EXPECT_EQ(now.reference, was.reference);
  EXPECT_EQ(now.nfrac, was.nfrac);
  EXPECT_EQ(now.link, was.link);
  EXPECT_EQ(now.frac, was.frac);
  EXPECT_EQ(now.obj, was.obj);
  EXPECT_EQ(now.njstk, was.njstk + static_cast<int>(forced.size()));
  EXPECT_EQ(now.outlv, was.outlv);
  EXPECT_EQ(now.lptyp, was.lptyp);
  EXPECT_EQ(now.djscl, was.djscl);
  EXPECT_EQ(xsblim, 0);
  EXPECT_EQ(xlufdm, 1);
  for (int j = 1; j <= xn; ++j) EXPECT_EQ(xpmark[j], 1) << "trial mark " << j;
}

// The bound of column j in its own units.
double own(int j, double b) { return xscflg > 1 ? b / xdscal[j] : b; }

bool on_undo_list(int j) {
  for (int k = 1; k <= xnjstk; ++k)
    if (xjstck[k] == j) return true;
  return false;
}

// ---- scripted trials ----

// One trial as the stand-in sees it: the column on the trial list and its
// direction of move (+1 up, -1 down).
using Trial = std::pair<int, int>;
struct Outcome {
  int rc = 0, lpsta = 0;
  double rise = 0.0;  // objective over the node's
  int ertyp = -1;     // -1: 1 with rc 1 (the limit), 41 with rc 6, else 0
};

// Stand-in simplex methods: every dual run is a trial of xpcsbi, its outcome
// from the script, and what the run found in place is noted; a primal run
// (the driver's follow-up after an unfinished dual) repeats the outcome.
struct Scripted {
  static inline std::map<Trial, Outcome> script;
  static inline std::vector<Trial> ran;
  static inline std::vector<int> limits, levels;
  static inline bool lists_swapped = true;
  static inline double z0 = 0.0;
  static inline Outcome last;
  static void trial() {
    // The trial list is in place of the node's, holding the trial column.
    lists_swapped = lists_swapped && xjstck == xhstck && xmarkj == xpmark && xnjstk >= 1;
    const int j = xjstck[1];
    const bool binary = (xkey[j] & kKeyBinary) != 0;
    const int dir = binary ? (xub[j] == 0.0 ? -1 : 1) : (xlb[j] > xsavlb[j] ? 1 : -1);
    ran.emplace_back(j, dir);
    limits.push_back(xmiter);
    levels.push_back(xoutlv);
    last = script.count({j, dir}) ? script[{j, dir}] : Outcome{};
    xiter += 5;
    follow();
  }
  static void follow() {
    xcalps = 0;
    xrtcod = last.rc;
    xertyp = last.ertyp >= 0 ? last.ertyp : last.rc == 1 ? 1 : last.rc == 6 ? 41 : 0;
    lpsta = last.lpsta;
    xlpobj = z0 + last.rise;
    // The run's own scratch, as a real one leaves it.
    for (int i = 1; i <= xm; ++i) xwork[i] = 7;
    xnfrac = 0;
    xlink[1] = -99;
  }
  static void noop() {}
};

class StrongBranching : public ::testing::Test {
 protected:
  void SetUp() override { lpkit::start(); }
  void TearDown() override { xsimth = SimplexMethods{xprim, xdual, xpundo}; }

  // The small MIP at a node (columns 1-3 binary, 4 general integer on
  // [0, 7], 5 continuous) with a fractional list given by hand: column 4 at
  // 2.25, column 2 at 0.5, column 1 at 0.75.
  void scripted_node() {
    ASSERT_EQ(boundkit::node(mipkit::small_mip(), true), 0);
    const int cols[] = {4, 2, 1};
    const double vals[] = {2.25, 0.5, 0.75};
    xnfrac = 3;
    for (int k = 1; k <= 3; ++k) {
      xlink[k] = cols[k - 1];
      xxint[cols[k - 1]] = vals[k - 1];
      xfrac[k] = vals[k - 1] - std::floor(vals[k - 1]);
    }
    for (int j = 1; j <= xn; ++j) {
      xpcl[j] = xpcu[j] = kUntouched;
      xpcinl[j] = xpcinu[j] = 0;
      xpmark[j] = 1;
    }
    xbbphs = 1;
    xlpobj = Scripted::z0 = -10.0;
    lpsta = 0;
    xoutlv = 2;
    xlptyp = 0;
    xdjscl = 1;
    for (int v = 1; v <= xj; ++v) xlpsnp[v] = 0.25 * v;
    xsimth = SimplexMethods{Scripted::follow, Scripted::trial, Scripted::noop};
    Scripted::ran.clear();
    Scripted::limits.clear();
    Scripted::levels.clear();
    Scripted::lists_swapped = true;
  }
};

TEST_F(StrongBranching, ScriptedTrialsStoreTheirGainsByDirection) {
  struct Case {
    const char* what;
    std::map<Trial, Outcome> script;
    // Expected per column 1 .. 4: pseudo costs down and up.
    float down[4], up[4];
  };
  const Outcome limit{1, 5, 0.2};
  // Trials by (column, direction): a binary's first trial (code +1) fixes
  // it at 0, its down trial; a general column's first is its up trial.
  const std::vector<Case> cases = {
      // A fall below the node's value counts as 0.
      {"all solved",
       {{{4, 1}, {0, 0, 1.5}}, {{4, -1}, {0, 0, 0.5}}, {{2, 1}, {0, 0, 2.0}}, {{2, -1}, {0, 0, -3.0}},
        {{1, 1}, {0, 0, 0.25}}, {{1, -1}, {0, 0, 3.0}}},
       {3.0f / 0.75f, 0.0f, kUntouched, 0.5f / 0.25f},
       {0.25f / 0.25f, 2.0f / 0.5f, kUntouched, 1.5f / 0.75f}},
      // A trial stopped at its iteration limit counts with the value it
      // reached; an unbounded, half-solved or failed trial teaches nothing.
      {"limits, unbounded, failures",
       {{{4, 1}, limit}, {{4, -1}, {0, 2, 9.0}}, {{2, 1}, {6, 5, 9.0}}, {{2, -1}, limit}, {{1, 1}, {0, 3, 9.0}}},
       {0.0f, 0.2f / 0.5f, kUntouched, kUntouched},
       {kUntouched, kUntouched, kUntouched, 0.2f / 0.75f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lpkit::start();
    scripted_node();
    Scripted::script = c.script;
    // A tenth of 800 iterations over 4 nodes: 20 per trial.
    xnodes = 3;
    xiter = 1000;
    xsbits = 200;
    const LpState was = LpState::take();
    xpcsbi(xmbase);
    EXPECT_EQ(xrtcod, 0);
    EXPECT_EQ(Scripted::ran.size(), 6u);
    EXPECT_TRUE(Scripted::lists_swapped);
    for (int limit_seen : Scripted::limits) EXPECT_EQ(limit_seen, 20);
    for (int level : Scripted::levels) EXPECT_EQ(level, 1);
    for (int j = 1; j <= 4; ++j) {
      SCOPED_TRACE(j);
      EXPECT_FLOAT_EQ(xpcl[j], c.down[j - 1]);
      EXPECT_FLOAT_EQ(xpcu[j], c.up[j - 1]);
      EXPECT_EQ(xpcinl[j], j == 3 ? 0 : 1);
      EXPECT_EQ(xpcinu[j], 0);
    }
    EXPECT_EQ(xsbits, 200 + 6 * 5);
    EXPECT_EQ(xiter, 1000 + 6 * 5);
    expect_restored(was);
    EXPECT_EQ(lpsta, 0);
  }
}

TEST_F(StrongBranching, ScriptedSkipsLimitsAndStops) {
  scripted_node();
  // Column 4 was tried before (down count 1), column 2 is fixed; column 1
  // has many observations and is tried again, its down count set to 1.
  xpcinl[4] = 1;
  xpcinl[1] = 9;
  xpcinu[1] = 9;
  xjstat[2] = 3;
  // The first node: a tenth of all iterations so far, rounded up.
  xnodes = 0;
  xsbits = 0;
  xiter = 5;
  xpcsbi(xmbase);
  EXPECT_EQ(xrtcod, 0);
  const std::vector<Trial> want = {{1, -1}, {1, 1}};
  EXPECT_EQ(Scripted::ran, want);
  for (int limit_seen : Scripted::limits) EXPECT_EQ(limit_seen, 1);
  EXPECT_EQ(xpcinl[1], 1);
  EXPECT_EQ(xpcinu[1], 9);
  EXPECT_EQ(xpcl[4], kUntouched);
  EXPECT_EQ(xpcl[2], kUntouched);
  // A limit computed as 0 means none: the node LP limit of the search.
  lpkit::start();
  scripted_node();
  xnodes = 0;
  xsbits = xiter = 40;
  xpcsbi(xmbase);
  ASSERT_FALSE(Scripted::limits.empty());
  for (int limit_seen : Scripted::limits) EXPECT_EQ(limit_seen, std::max(xj / 2 + xm, xmitip));
  // A stop requested during a trial ends the trials; the stopped trial
  // teaches nothing.
  lpkit::start();
  scripted_node();
  Scripted::script = {{{4, -1}, {1, 5, 0.5, 10}}};
  const LpState was = LpState::take();
  xpcsbi(xmbase);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(Scripted::ran, (std::vector<Trial>{{4, 1}, {4, -1}}));
  EXPECT_FLOAT_EQ(xpcu[4], 0.0f);
  EXPECT_EQ(xpcl[4], kUntouched);
  EXPECT_EQ(xpcinl[2], 0);
  expect_restored(was);
}

TEST_F(StrongBranching, ScriptedInfeasibleChildForcesTheOtherSide) {
  scripted_node();
  // The binary column 2 cannot be fixed at 0: it is fixed at 1 at the node,
  // its other trial is not run, and it is observed in neither direction.
  Scripted::script = {{{2, -1}, {0, 1, 0.0}}};
  // A permanent root fixing heads the node's undo list; the propagation of
  // the forced change still starts from it.
  boundkit::fix(5, 0.0);
  xnfix = 1;
  const LpState was = LpState::take();
  xpcsbi(xmbase);
  EXPECT_EQ(xrtcod, 0);
  ASSERT_GE(Scripted::ran.size(), 3u);
  const std::vector<Trial> first = {{4, 1}, {4, -1}, {2, -1}};
  EXPECT_EQ(std::vector<Trial>(Scripted::ran.begin(), Scripted::ran.begin() + 3), first);
  EXPECT_EQ(std::count(Scripted::ran.begin(), Scripted::ran.end(), Trial{2, 1}), 0);
  EXPECT_EQ(xlb[2], 1.0);
  EXPECT_EQ(xub[2], 1.0);
  EXPECT_EQ(xjstat[2], 3);
  EXPECT_NE(xkey[2] & kKeyFixed, 0);
  EXPECT_EQ(xmarkj[2], 0);
  EXPECT_EQ(xpcl[2], kUntouched);
  EXPECT_EQ(xpcu[2], kUntouched);
  EXPECT_EQ(xpcinl[2], 1);
  EXPECT_EQ(xpcinu[2], 0);
  // Node bound reduction followed: x2 = 1 in 2x1 + 3x2 + x3 + x4 <= 5 leaves
  // x4 <= 2 and in 3x1 + 4x2 + 5x3 + x4 + x5 <= 8 fixes x3 at 0; the
  // trials of column 1 that follow keep both.
  EXPECT_EQ(xub[4], 2.0);
  EXPECT_EQ(xub[3], 0.0);
  EXPECT_EQ(xjstat[3], 1);
  std::vector<int> forced(xjstck + was.njstk + 1, xjstck + xnjstk + 1);
  for (int j : {2, 3, 4}) EXPECT_NE(std::find(forced.begin(), forced.end(), j), forced.end()) << j;
  expect_restored(was, forced);
  EXPECT_TRUE(boundkit::lists_clean());
}

// ---- real node LPs after the integer set-up ----

// The root of a search on `lp`: the relaxation, the integer set-up with
// strong-branching initialisation, the root node LP solved.
void set_up(const lpkit::DenseLp& lp) {
  ASSERT_EQ(phasekit::prepare(lp, [] { xpcini = 2; }), 0);
  xipini(xmbase);
  ASSERT_EQ(xrtcod, 0);
  ASSERT_EQ(lpsta, 0);
  xbbphs = 1;
  for (int j = 1; j <= xn; ++j) xpcl[j] = xpcu[j] = kUntouched;
  for (int v = 1; v <= xj; ++v) xlpsnp[v] = 0.25 * v;
}

TEST_F(StrongBranching, GainsAreTheRisesOfFreshSolvesOfEachChild) {
  const lpkit::DenseLp lp = phasekit::mixed_mip();
  // 1. The root's fractional columns and their children, solved afresh.
  set_up(lp);
  const int n = xnfrac;
  ASSERT_GE(n, 2);
  std::vector<int> cols;
  std::vector<double> fr, vals;
  bool binary = false, general = false;
  for (int k = 1; k <= n; ++k) {
    cols.push_back(xlink[k]);
    fr.push_back(xfrac[k]);
    vals.push_back(xxint[xlink[k]]);
    binary = binary || cols.back() <= 3;
    general = general || cols.back() >= 4;
  }
  ASSERT_TRUE(binary && general);
  const double z0 = xlpobj;
  std::vector<double> down(n), up(n);
  for (int k = 0; k < n; ++k) {
    const int j = cols[k];
    const double b = std::floor(vals[k] + xtolin);
    int status = -1;
    down[k] = phasekit::cold_optimum(phasekit::with_bounds(lp, j, lp.lb[j], b), &status);
    ASSERT_EQ(status, 0) << j;
    up[k] = phasekit::cold_optimum(phasekit::with_bounds(lp, j, b + 1, lp.ub[j]), &status);
    ASSERT_EQ(status, 0) << j;
  }
  // 2. The root again, strong branching without an iteration limit.
  set_up(lp);
  ASSERT_EQ(xnfrac, n);
  ASSERT_EQ(xlpobj, z0);
  xsbits = xiter;
  const int bits = xsbits;
  const LpState was = LpState::take();
  xpcsbi(xmbase);
  ASSERT_EQ(xrtcod, 0);
  for (int k = 0; k < n; ++k) {
    const int j = cols[k];
    SCOPED_TRACE(j);
    const double want_down = std::max(0.0, down[k] - z0) / fr[k];
    const double want_up = std::max(0.0, up[k] - z0) / (1.0 - fr[k]);
    EXPECT_NEAR(xpcl[j], want_down, 1e-6 * std::max(1.0, want_down));
    EXPECT_NEAR(xpcu[j], want_up, 1e-6 * std::max(1.0, want_up));
    EXPECT_EQ(xpcinl[j], 1);
    EXPECT_EQ(xpcinu[j], 0);
  }
  EXPECT_GT(xsbits, bits);
  expect_restored(was);
  // 3. The next node LP from the node's basis: the down child of the first
  //    column reaches the value of its fresh solve.
  const int j = cols[0];
  xub[j] = std::floor(vals[0] + xtolin) * (xscflg > 1 ? xdscal[j] : 1.0);
  xzubnd = xinf;
  xslvlp(xmbase);
  ASSERT_TRUE(xrtcod == 0 || xrtcod == 8) << xrtcod;
  EXPECT_NEAR(xlpobj, down[0], 1e-7 * std::max(1.0, std::fabs(down[0])));
}

TEST_F(StrongBranching, InfeasibleChildFixesTheColumnTheOtherWay) {
  // min x1 + 3x2, x1 + x2 >= 1.5, both binary: the root has x1 = 1 and
  // x2 = 0.5. Fixing x2 at 0 (its +1 trial) is infeasible, so x2 is fixed
  // at 1 at the node, and node bound reduction fixes x1 at 1.
  lpkit::DenseLp lp(1, 2);
  lp.row(1, 1.5, kInf, {1, 1});
  lp.c = {0, 1, 3};
  lp.ub = {0, 1, 1};
  lp.type = {0, 1, 1};
  set_up(lp);
  ASSERT_EQ(xnfrac, 1);
  ASSERT_EQ(xlink[1], 2);
  const int njstk = xnjstk;
  xpcsbi(xmbase);
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(own(2, xlb[2]), 1.0);
  EXPECT_EQ(own(2, xub[2]), 1.0);
  EXPECT_EQ(xjstat[2], 3);
  EXPECT_EQ(own(1, xlb[1]), 1.0);
  EXPECT_GE(xjstat[1], 1);
  EXPECT_EQ(xnjstk, njstk + 2);
  EXPECT_TRUE(on_undo_list(1) && on_undo_list(2));
  EXPECT_EQ(xmarkj[1], 0);
  EXPECT_EQ(xmarkj[2], 0);
  EXPECT_EQ(xpcl[2], kUntouched);
  EXPECT_EQ(xpcu[2], kUntouched);
  EXPECT_EQ(xpcinl[2], 1);
  EXPECT_EQ(xpcinu[2], 0);
  EXPECT_EQ(xnfrac, 1);
  EXPECT_EQ(xsblim, 0);
  // The next node LP solves the node with its forced changes: integral at 4.
  xslvlp(xmbase);
  EXPECT_EQ(xrtcod, 8);
  EXPECT_NEAR(xlpobj, 4.0, 1e-9);
}

TEST_F(StrongBranching, NodeLeftEmptyByTheForcedChange) {
  // min -y + w, 2y + w = 5, y integer on [0, 10], w on [0, 0.5]: the root has
  // y = 2.5. y >= 3 is infeasible; y <= 2 leaves 2y + w at most 4.5, which
  // node bound reduction finds: the node is empty. Nothing is observed.
  lpkit::DenseLp lp(1, 2);
  lp.row(1, 5.0, 5.0, {2, 1});
  lp.c = {0, -1, 1};
  lp.ub = {0, 10, 0.5};
  lp.type = {0, 1, 0};
  set_up(lp);
  ASSERT_EQ(xnfrac, 1);
  ASSERT_EQ(xlink[1], 1);
  const int njstk = xnjstk, n = xnfrac, outlv = xoutlv, lptyp = xlptyp;
  const double z0 = xlpobj;
  xpcsbi(xmbase);
  EXPECT_EQ(xrtcod, 7);
  // The forced change (or a tighter bound reduction found on its way to the
  // empty node) stays, on the node's undo list for the next restore.
  EXPECT_LE(own(1, xub[1]), 2.0 + 1e-9);
  EXPECT_TRUE(on_undo_list(1));
  EXPECT_GT(xnjstk, njstk);
  EXPECT_EQ(xmarkj[1], -2);
  for (int j = 1; j <= xn; ++j) EXPECT_EQ(xpmark[j], 1);
  EXPECT_EQ(xnfrac, n);
  EXPECT_EQ(xlpobj, z0);
  EXPECT_EQ(xoutlv, outlv);
  EXPECT_EQ(xlptyp, lptyp);
  EXPECT_EQ(xsblim, 0);
  EXPECT_EQ(xpcu[1], kUntouched);
  EXPECT_EQ(xpcl[1], kUntouched);
}

TEST_F(StrongBranching, NextNodeLpAgreesWithAColdSolveOnRandomMips) {
  // Small random MIPs at their root: after the trials (forced changes
  // included) the node LP from the node's basis reaches the value of a cold
  // solve over the node's bounds, or both find it infeasible.
  std::mt19937 gen(20261227);
  int checked = 0, forced = 0, empty = 0;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    lpkit::DenseLp lp = boundkit::random_mip(gen, 5, 8, false);
    lpkit::start();
    if (phasekit::prepare(lp, [] { xpcini = 2; }) != 0) continue;
    xipini(xmbase);
    if (xrtcod != 0 || lpsta != 0 || xnfrac == 0) continue;
    xbbphs = 1;
    const int njstk = xnjstk;
    xpcsbi(xmbase);
    if (xrtcod == 7) {
      ++empty;
      continue;
    }
    ASSERT_EQ(xrtcod, 0);
    forced += xnjstk > njstk ? 1 : 0;
    xzubnd = xinf;
    xslvlp(xmbase);
    const int rc = xrtcod;
    ASSERT_TRUE(rc == 0 || rc == 7 || rc == 8) << rc;
    const double value = xlpobj;
    lpkit::DenseLp node = lp;
    for (int j = 1; j <= xn; ++j) {
      node.lb[j] = own(j, xlb[j]);
      node.ub[j] = own(j, xub[j]);
    }
    int status = -1;
    const double cold = phasekit::cold_optimum(node, &status);
    if (rc == 7) {
      EXPECT_EQ(status, 1);
    } else {
      ASSERT_EQ(status, 0);
      EXPECT_NEAR(value, lp.maximise ? -cold : cold, 1e-6 * std::max(1.0, std::fabs(cold)));
    }
    ++checked;
  }
  EXPECT_GE(checked, 10);
  EXPECT_GE(forced, 1);
}

}  // namespace
