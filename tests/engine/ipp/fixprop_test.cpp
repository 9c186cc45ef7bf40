// Fix-and-propagate, IP bound reduction and probing: hand-made cases of the
// bound reduction, the row tests and the replay of implications, each
// undone again to the state it started from; the conditional bounds of a
// probe that moves both bounds of a column; probing's restart and levels;
// the undo invariant over random probes and soundness by enumeration on
// seeded random MIPs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/ipp/activity.h"
#include "engine/ipp/binrec.h"
#include "engine/ipp/fixprop.h"
#include "engine/ipp/ippstate.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodbr.h"
#include "engine/mip/strategy.h"
#include "engine/separators/clique.h"
#include "engine/separators/sepstate.h"
#include "tests/engine/mip/bound_kit.h"
#include "tests/engine/mip/mip_kit.h"

namespace {

using namespace orbe;
constexpr double kInf = lpkit::kInf;

// ---- the state a run starts from and must come back to ----

// A fresh engine with `lp` at the root state of the bound kit, its bounds
// saved as the root bounds (xgen01), its activity bounds, the clique table
// when asked for, an empty implication table and no cut-off. Returns the
// first failing code of the set-up (xcamap's verdict is left to the test).
int setup(const lpkit::DenseLp& lp, bool cliques = false) {
  lpkit::start();
  if (boundkit::node(lp) != 0) return xrtcod;
  xgen01();
  xzubnd = xinf;
  xmodcl = 2;
  xnimcl = -1;
  xprmod = 0;
  xjptop = xn + 1;
  xrstrt[xmmax + 1] = 0;
  for (int i = 1; i <= xm; ++i) xcstrt[i] = 0;
  xcamap();
  if (cliques) {
    const int rc = xrtcod;
    xdercl(xmbase);
    if (xrtcod != 0) return xrtcod;
    xrtcod = rc;
  }
  ximemp();
  return 0;
}

struct State {
  std::vector<double> lb, ub, am, ap;
  std::vector<std::int32_t> jstat, key, aminf, apinf;
  double objmn = 0.0;
};

State state() {
  State s;
  s.lb.assign(xlb + 1, xlb + xn + 1);
  s.ub.assign(xub + 1, xub + xn + 1);
  s.jstat.assign(xjstat + 1, xjstat + xn + 1);
  for (int j = 1; j <= xn; ++j) s.key.push_back(xkey[j] & (kKeyFixed | kKeyFree));
  s.am.assign(xam + 1, xam + xm + 1);
  s.ap.assign(xap + 1, xap + xm + 1);
  s.aminf.assign(xaminf + 1, xaminf + xm + 1);
  s.apinf.assign(xapinf + 1, xapinf + xm + 1);
  s.objmn = xobjmn;
  return s;
}

// Activity values within round-off: an infeasible probe can drive bounds to
// 1e8 and beyond before they cross, and the incremental sums come back from
// there with an error of some 1e-8.
bool near(double a, double b) { return a == b || std::fabs(a - b) <= 1e-7 * std::max(1.0, std::fabs(b)); }

testing::AssertionResult same(const State& a, const State& b) {
  std::ostringstream why;
  why.precision(17);
  for (std::size_t j = 0; j < a.lb.size(); ++j) {
    if (a.lb[j] != b.lb[j] || a.ub[j] != b.ub[j])
      why << " column " << j + 1 << " [" << a.lb[j] << ", " << a.ub[j] << "] / [" << b.lb[j] << ", " << b.ub[j]
          << "];";
    if (a.jstat[j] != b.jstat[j]) why << " column " << j + 1 << " status " << a.jstat[j] << "/" << b.jstat[j] << ";";
    if (a.key[j] != b.key[j]) why << " column " << j + 1 << " key bits;";
  }
  for (std::size_t i = 0; i < a.am.size(); ++i) {
    if (a.aminf[i] != b.aminf[i] || a.apinf[i] != b.apinf[i])
      why << " row " << i + 1 << " counts " << a.aminf[i] << "," << a.apinf[i] << " / " << b.aminf[i] << ","
          << b.apinf[i] << ";";
    if (!near(a.am[i], b.am[i]) || !near(a.ap[i], b.ap[i]))
      why << " row " << i + 1 << " activity [" << a.am[i] << ", " << a.ap[i] << "] / [" << b.am[i] << ", "
          << b.ap[i] << "];";
  }
  if (!near(a.objmn, b.objmn)) why << " xobjmn " << a.objmn << " / " << b.objmn << ";";
  if (why.str().empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << why.str();
}

// The activity bounds and xobjmn as kept agree with a fresh xcamap.
testing::AssertionResult as_fresh() {
  const State kept = state();
  const int rc = xrtcod;
  xcamap();
  xrtcod = rc;
  return same(kept, state());
}

// No row queued or flagged, no fixing pending, the list empty.
testing::AssertionResult queues_empty() {
  std::ostringstream why;
  if (xnbchg != 0) why << " xnbchg " << xnbchg << ";";
  for (int i = 1; i <= xm; ++i)
    if (xwork[i] != 0) why << " row " << i << " flag " << xwork[i] << ";";
  if (xjptop != xn + 1) why << " xjptop " << xjptop << ";";
  if (xncbls != 0) why << " xncbls " << xncbls << ";";
  for (int j = 1; j <= xn; ++j)
    if (xmipmk[j] != 0) why << " column " << j << " mark " << xmipmk[j] << ";";
  if (why.str().empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << why.str();
}

struct Col {
  int j;
  double lb, ub;
  int jstat;
};

void expect_cols(const std::vector<Col>& cols) {
  for (const Col& c : cols) {
    EXPECT_EQ(xlb[c.j], c.lb) << "column " << c.j;
    EXPECT_EQ(xub[c.j], c.ub) << "column " << c.j;
    EXPECT_EQ(xjstat[c.j], c.jstat) << "column " << c.j;
  }
}

using boundkit::binaries;
using boundkit::column;

// ---- the bound reduction over the whole model ----

// The count of the log's count line `text` (one blank, the text, the count
// from column 46 in 31 positions); 0 without that line.
int count_line(const std::string& text) {
  std::string head = " " + text;
  head.resize(45, ' ');
  for (const std::string& l : mipkit::lines_with(text))
    if (l.size() == 76 && l.compare(0, 45, head) == 0) return std::stoi(l.substr(45));
  return 0;
}

struct BrCase {
  const char* what;
  std::function<lpkit::DenseLp()> model;
  std::function<void()> before;
  int rc;
  std::vector<Col> cols;
  int reduced, extended;  // the counts of the two lines (0: no line)
};

TEST(BoundReduction, CasesThatMatter) {
  const auto two = [](double hi, double ylo, bool integer) {
    lpkit::DenseLp lp(1, 2);
    column(lp, 1, 0, 10, integer);
    column(lp, 2, ylo, 10, integer);
    lp.row(1, -kInf, hi, {1, 1});
    return lp;
  };
  const auto one = [](double lo, double hi, double limit, bool integer) {
    lpkit::DenseLp lp(1, 1);
    column(lp, 1, lo, hi, integer);
    lp.row(1, -kInf, limit, {1});
    return lp;
  };
  // The candidate is the lower bound plus a slack of 1.
  const auto big = [](double lo) {
    lpkit::DenseLp lp(1, 1);
    column(lp, 1, lo, kInf);
    lp.row(1, -kInf, lo + 1, {1});
    return lp;
  };
  const BrCase cases[] = {
      {"x + y <= 1 on [0, 10]", [&] { return two(1, 0, false); }, [] {}, 0, {{1, 0, 1, -1}, {2, 0, 1, -1}}, 2, 0},
      {"one open column, xbndrd 1", [&] { return two(4, -kInf, false); }, [] { xbndrd = 1; }, 0,
       {{1, 0, 10, -1}, {2, -kInf, 10, -1}}, 0, 0},
      {"one open column, xbndrd 2", [&] { return two(4, -kInf, false); }, [] { xbndrd = 2; }, 0,
       {{1, 0, 10, -1}, {2, -kInf, 4, -1}}, 1, 1},
      {"a candidate of 1e15 stays out", [&] { return big(1e15 - 1); }, [] {}, 0, {{1, 1e15 - 1, xinf, -1}}, 0, 0},
      {"one below it is taken", [&] { return big(9e14); }, [] {}, 0, {{1, 9e14, 9e14 + 1, -1}}, 1, 0},
      {"2.99999999 rounds to 3", [&] { return one(0, 10, 2.99999999, true); }, [] {}, 0, {{1, 0, 3, -2}}, 1, 0},
      {"2.9999 rounds to 2", [&] { return one(0, 10, 2.9999, true); }, [] {}, 0, {{1, 0, 2, -2}}, 1, 0},
      {"crossing the lower bound", [&] { return one(5, 10, 3, true); }, [] {}, 7, {}, 0, 0},
      {"within xtolfx of the lower bound fixes", [&] { return one(2, 10, 2 + 5e-9, false); }, [] {}, 0,
       {{1, 2, 2, 1}}, 1, 0},
      {"a coefficient of 1e-9 bounds nothing",
       [] {
         lpkit::DenseLp lp(2, 2);
         column(lp, 1, 0, 10);
         column(lp, 2, 0, 1);
         lp.row(1, -kInf, 0.5, {5e-9, 1});
         lp.row(2, -kInf, 30, {1, 1});
         return lp;
       },
       [] {}, 0, {{1, 0, 10, -1}, {2, 0, 0.5, -1}}, 1, 0},
      {"both sides of an equality",
       [] {
         lpkit::DenseLp lp(1, 2);
         column(lp, 1, 0, 10, true);
         column(lp, 2, 0, 3, true);
         lp.row(1, 7, 7, {1, 1});
         return lp;
       },
       [] {}, 0, {{1, 4, 7, -2}, {2, 0, 3, -2}}, 2, 0},
  };
  for (const BrCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(setup(c.model()), 0);
    c.before();
    xoutlv = 2;
    const int nbdrd = xnbdrd;
    xmipbr(0);
    EXPECT_EQ(xrtcod, c.rc);
    expect_cols(c.cols);
    EXPECT_TRUE(queues_empty());
    if (c.rc == 0) {
      EXPECT_EQ(xnbdrd - nbdrd, c.reduced);
      EXPECT_TRUE(as_fresh());
    }
    EXPECT_EQ(count_line("  bounds reduced"), c.reduced);
    EXPECT_EQ(count_line("  bounds reduced with ext. reduction"), c.extended);
  }
}

// A chain x(k + 1) >= x(k) + 1 of 1100 columns whose end cannot stay below
// 1050: more than 1000 changes (a recomputation of the activity bounds on
// the way), then 7; every count is a count again and the activity bounds
// are those of the bounds left.
TEST(BoundReduction, ALongRunEndsWithItsCountsBack) {
  const int n = 1100;
  lpkit::DenseLp lp(n, n);
  for (int j = 1; j <= n; ++j) column(lp, j, 0, 5000, true);
  for (int k = 1; k < n; ++k) {
    lp.at(k, k) = 1;
    lp.at(k, k + 1) = -1;
    lp.rl[k] = -kInf;
    lp.ru[k] = -1;
  }
  lp.at(n, n) = 1;
  lp.rl[n] = -kInf;
  lp.ru[n] = 1050;
  ASSERT_EQ(setup(lp), 0);
  xmipbr(0);
  EXPECT_EQ(xrtcod, 7);
  for (int i = 1; i <= xm; ++i) {
    ASSERT_GE(xaminf[i], 0) << "row " << i;
    ASSERT_GE(xapinf[i], 0) << "row " << i;
  }
  EXPECT_TRUE(as_fresh());
  EXPECT_TRUE(queues_empty());
}

// ---- the row tests and the replay of implications, each undone ----

struct FixCase {
  const char* what;
  std::function<lpkit::DenseLp()> model;
  std::function<void()> before;
  int j, code;
  int rc;
  std::vector<Col> cols;
};

TEST(FixAndPropagate, RowTestsAndTheirUndo) {
  const auto walk = [] {
    lpkit::DenseLp lp = binaries(1, 5);
    lp.row(1, -kInf, 5, {4, 3, 2, 1, 3});
    return lp;
  };
  const auto with_y = [](double limit) {
    lpkit::DenseLp lp = binaries(1, 2);
    column(lp, 2, 0, 5);
    lp.row(1, -kInf, limit, {1, 1});
    return lp;
  };
  const FixCase cases[] = {
      {"the walk stops at the first column that fits", walk, [] {}, 5, 2, 0,
       {{5, 1, 1, 2}, {1, 0, 0, 1}, {2, 0, 0, 1}, {3, 0, 1, 0}, {4, 0, 1, 0}}},
      {"xlotst 0 keeps no activity bound", walk, [] { xlotst = 0; }, 5, 2, 0,
       {{5, 1, 1, 2}, {1, 0, 1, 0}, {2, 0, 1, 0}}},
      {"a slack within xtolzr fixes a continuous column too", [&] { return with_y(1); }, [] {}, 1, 2, 0,
       {{1, 1, 1, 2}, {2, 0, 0, 1}}},
      {"a slack between xtolzr and the tolerance fixes nothing", [&] { return with_y(1.0005); }, [] {}, 1, 2, 0,
       {{1, 1, 1, 2}, {2, 0, 5, -1}}},
      {"a slack below the tolerance is infeasible",
       [] {
         lpkit::DenseLp lp = binaries(1, 2);
         lp.row(1, -kInf, 1, {2, 1});
         return lp;
       },
       [] {}, 1, 2, 7, {}},
      {"columns still pending get their status back",
       [] {
         lpkit::DenseLp lp = binaries(2, 4);
         lp.row(1, -1, kInf, {-1, -1, -1, 0});
         lp.row(2, -kInf, 1, {2, 0, 0, 1});
         return lp;
       },
       [] {}, 1, 2, 7, {{2, 0, 1, 0}, {3, 0, 1, 0}, {4, 0, 1, 0}}},
      {"the lower-limit test of a >= row",
       [] {
         lpkit::DenseLp lp = binaries(1, 3);
         lp.row(1, 2, kInf, {1, 1, 1});
         return lp;
       },
       [] {}, 1, 4, 0, {{1, 0, 0, 4}, {2, 1, 1, 2}, {3, 1, 1, 2}}},
  };
  for (const FixCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(setup(c.model()), 0);
    c.before();
    const State start = state();
    int j = c.j, code = c.code;
    xassgn(j, code);
    EXPECT_EQ(xrtcod, c.rc);
    expect_cols(c.cols);
    EXPECT_TRUE(queues_empty());
    if (c.rc == 0 && xlotst != 0) {
      EXPECT_TRUE(as_fresh());
    }
    if (xlotst == 0) {
      EXPECT_EQ(xam[1], start.am[0]);
      EXPECT_EQ(xap[1], start.ap[0]);
    }
    xclear(0);
    EXPECT_EQ(xnjstk, 0);
    EXPECT_TRUE(same(state(), start));
  }
}

// Pure 0-1 with a cut-off of -6: x1 and x2 (cost -5) must be 1, x3 (cost 3)
// may still be 1 (-10 + 3 < -6) while they wait on the pending stack.
TEST(FixAndPropagate, TheObjectiveTestWithColumnsPending) {
  lpkit::DenseLp lp = binaries(1, 4);
  lp.c[1] = lp.c[2] = -5;
  lp.c[3] = 3;
  lp.row(1, -kInf, 4, {1, 1, 1, 1});
  ASSERT_EQ(setup(lp), 0);
  xmodcl = 1;
  xzubnd = -6;
  xcamap();
  ASSERT_EQ(xrtcod, 0);
  const State start = state();
  int j = 4, code = 1;
  xassgn(j, code);
  EXPECT_EQ(xrtcod, 0);
  expect_cols({{1, 1, 1, 2}, {2, 1, 1, 2}, {3, 0, 1, 0}, {4, 0, 0, 1}});
  EXPECT_TRUE(as_fresh());
  xclear(0);
  EXPECT_TRUE(same(state(), start));
}

TEST(FixAndPropagate, CollectingModeListsEachRowOnce) {
  lpkit::DenseLp lp = binaries(3, 4);
  lp.row(1, -kInf, 1, {1, 0, 1, 0});   // the clique {x1, x3}
  lp.row(2, -kInf, 10, {1, 1, 1, 1});
  lp.row(3, -kInf, 10, {0, 1, 0, 1});
  ASSERT_EQ(setup(lp, true), 0);
  ASSERT_GE(xnclq, 1);
  xnored = 99;
  int j = 1, code = 2;
  xassgn(j, code);  // x1 and its partner x3 both move rows 1 and 2
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(xub[3], 0.0);
  EXPECT_EQ(xrstrt[xmmax + 1], 2);
  j = 4;
  xassgn(j, code);  // rows 2 and 3: only row 3 is new
  EXPECT_EQ(xrstrt[xmmax + 1], 3);
  std::vector<int> rows(xrstrt + 1, xrstrt + 4);
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<int>{1, 2, 3}));
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(xcstrt[i], 1);
  EXPECT_TRUE(queues_empty());
  EXPECT_EQ(xjstat[2], 0);  // no row test ran
}

// Implication entries replayed: x1's one-side holds the entry under test.
struct ReplayCase {
  const char* what;
  int e;
  double v;
  int kind;
  double ylo, yhi;  // y's bounds before (saved as the root's)
  int rc;
  double lb, ub;
  int jstat;
};

TEST(FixAndPropagate, ReplayedImplicationsNeverLoosenABound) {
  const ReplayCase cases[] = {
      {"an implied fixing at its upper bound", 2, 5, kImpFixing, 0, 10, 0, 5, 5, 2},
      {"one above the upper bound the reduction left", 2, 5, kImpFixing, 0, 3, 7, 0, 3, -1},
      {"one below the lower bound", 2, 5, kImpFixing, 6, 10, 7, 6, 10, -1},
      {"an implied fixing at its lower bound", -2, 5, kImpFixing, 0, 10, 0, 5, 5, 1},
      {"a conditional upper bound", 2, 4, kImpBound, 0, 10, 0, 0, 4, -1},
      {"one not tighter by xtolfx", 2, 10 - 1e-9, kImpBound, 0, 10, 0, 0, 10, -1},
      {"a conditional lower bound past the upper one", -2, 11, kImpBound, 0, 10, 7, 0, 10, -1},
      {"an implied fixing just below the lower bound", 2, 5.9995, kImpFixing, 6, 10, 0, 6, 6, 2},
      {"a conditional bound just below it", 2, 5.9995, kImpBound, 6, 10, 0, 6, 6, 1},
  };
  for (const ReplayCase& c : cases) {
    SCOPED_TRACE(c.what);
    lpkit::DenseLp lp = binaries(1, 2);
    column(lp, 2, c.ylo, c.yhi);
    lp.row(1, -kInf, 20, {1, 1});
    ASSERT_EQ(setup(lp), 0);
    xclar[1] = c.e;
    ximval[1] = c.v;
    ximind[1] = c.kind;
    ximpt1[1] = 1;
    ximpt0[1] = ximpt1[2] = ximpt0[2] = ximpt1[3] = 2;
    xnimcl = 1;
    const State start = state();
    int j = 1, code = 2;
    xassgt(j, code);
    EXPECT_EQ(xrtcod, c.rc);
    EXPECT_EQ(xlb[2], c.lb);
    EXPECT_EQ(xub[2], c.ub);
    EXPECT_EQ(xjstat[2], c.jstat);
    EXPECT_TRUE(queues_empty());
    xclear(0);
    EXPECT_TRUE(same(state(), start));
    EXPECT_TRUE(as_fresh());
  }
}

// ---- probing ----

// y in [0, 10], y >= 2x, y + 2x <= 8: x = 1 gives 2 <= y <= 6, x = 0 y <= 8;
// x + z <= 1 gives x = 1 an implied fixing, z = 0, so that the table is
// replayed.
lpkit::DenseLp both_sides() {
  lpkit::DenseLp lp = binaries(3, 3);
  column(lp, 2, 0, 10);
  lp.row(1, 0, kInf, {-2, 1, 0});
  lp.row(2, -kInf, 8, {2, 1, 0});
  lp.row(3, -kInf, 1, {1, 0, 1});
  return lp;
}

struct Entry {
  int e;
  double v;
  int kind;
  bool operator==(const Entry& o) const { return e == o.e && v == o.v && kind == o.kind; }
};
std::vector<Entry> side(ImpSide s) {
  std::vector<Entry> out;
  for (int k = s.first; k <= s.last; ++k) out.push_back({xclar[k], ximval[k], ximind[k]});
  return out;
}

TEST(Probing, AProbeMovingBothBoundsStoresAndUndoesBoth) {
  for (int nodis : {2, 1}) {
    SCOPED_TRACE(nodis);
    ASSERT_EQ(setup(both_sides()), 0);
    xnodis = nodis;
    xbbphs = 3;
    const State start = state();
    xprobi();
    EXPECT_EQ(xrtcod, 0);
    EXPECT_TRUE(same(state(), start));
    EXPECT_TRUE(queues_empty());
    EXPECT_EQ(xnprob, 1);
    EXPECT_EQ(xnimcl, 2);  // x = 1 fixes z = 0, z = 1 fixes x = 0
    const Entry z0{-3, 0, kImpFixing};
    if (nodis == 1) {
      EXPECT_EQ(xncbnd, 0);
      EXPECT_EQ(side(ximsd1(1)), std::vector<Entry>{z0});
      continue;
    }
    // The upper bound moved first and is listed; the lower one is stored too.
    EXPECT_EQ(side(ximsd1(1)), (std::vector<Entry>{z0, {2, 6, kImpBound}, {-2, 2, kImpBound}}));
    EXPECT_EQ(side(ximsd0(1)), (std::vector<Entry>{{2, 8, kImpBound}}));
    EXPECT_EQ(xncbnd, 3);
    // The replay of x = 1 gives both bounds, its undo takes both back.
    int j = 1, code = 2;
    xassgt(j, code);
    EXPECT_EQ(xrtcod, 0);
    EXPECT_EQ(xlb[2], 2.0);
    EXPECT_EQ(xub[2], 6.0);
    xclear(0);
    EXPECT_TRUE(same(state(), start));
  }
}

TEST(Probing, ATableTooSmallRestartsOnceKeepingTheFixings) {
  lpkit::DenseLp lp(3, 3);
  column(lp, 1, 0, 1, true);  // z: 2z <= 1 makes z = 1 infeasible
  column(lp, 2, 0, 1, true);  // x
  column(lp, 3, 0, 10);       // y
  lp.row(1, -kInf, 1, {2, 0, 0});
  lp.row(2, 0, kInf, {0, -2, 1});
  lp.row(3, -kInf, 8, {0, 2, 1});
  ASSERT_EQ(setup(lp), 0);
  xmximp = 1;  // no room for x's two conditional bounds
  xbbphs = 3;
  xoutlv = 2;
  const int nchg = xnchg;
  xprobi();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(mipkit::lines_with("- implication table too small - skip conditional bound handling").size(), 1u);
  EXPECT_EQ(xnodis, 0);
  expect_cols({{1, 0, 0, 1}, {2, 0, 1, 0}, {3, 0, 10, -1}});
  EXPECT_EQ(xubsav[1], 0.0);  // the fixing became a saved bound
  EXPECT_EQ(xnchg - nchg, 1);
  EXPECT_EQ(mipkit::lines_with("  variables fixed in xprobi").size(), 1u);
  EXPECT_TRUE(queues_empty());
}

TEST(Probing, LevelZeroProbesFractionalColumnsOnly) {
  lpkit::DenseLp lp = binaries(1, 2);
  lp.row(1, -kInf, 1, {1, 1});
  for (int prlev : {0, 1}) {
    SCOPED_TRACE(prlev);
    ASSERT_EQ(setup(lp), 0);
    xprlev = prlev;
    xx[1] = 1e-6;
    xx[2] = 0.5;
    xprobi();
    EXPECT_EQ(xrtcod, 0);
    EXPECT_EQ(side(ximsd1(1)).empty(), prlev == 0);
    EXPECT_EQ(side(ximsd1(2)), (std::vector<Entry>{{-1, 0, kImpFixing}}));
    EXPECT_EQ(xnimcl, prlev == 0 ? 1 : 2);
    EXPECT_EQ(xnimpe, xnimcl);
    EXPECT_TRUE(side(ximsd0(2)).empty());
  }
}

TEST(Probing, CliquePartnersAndAFullTable) {
  lpkit::DenseLp lp = binaries(1, 3);
  lp.row(1, -kInf, 1, {1, 1, 1});
  // With the clique table the partners are fixed before ximbeg: no side
  // stores anything.
  ASSERT_EQ(setup(lp, true), 0);
  ASSERT_EQ(xnclq, 1);
  xprobi();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xnimcl, 0);
  EXPECT_EQ(xnimpe, 0);
  EXPECT_TRUE(queues_empty());
  // Without it the row test fixes them: two entries a one-side, and a table
  // with room for three stores x1's two and x2's first, every side counted.
  ASSERT_EQ(setup(lp), 0);
  xmximp = 3;
  xprobi();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xnimcl, 3);
  EXPECT_EQ(xnimpe, 3);
  EXPECT_EQ(side(ximsd1(1)), (std::vector<Entry>{{-3, 0, kImpFixing}, {-2, 0, kImpFixing}}));
  EXPECT_EQ(side(ximsd1(2)).size(), 1u);
  EXPECT_TRUE(side(ximsd1(3)).empty());
  EXPECT_EQ(ximpt1[xn + 1], 4);
}

TEST(Probing, BacktrackingFlipsTheNewestProbe) {
  lpkit::DenseLp lp = binaries(1, 2);
  lp.row(1, -kInf, 1, {1, 1});
  ASSERT_EQ(setup(lp), 0);
  const State start = state();
  xprmod = 2;
  int j = 1, code = 3;
  xassgn(j, code);  // x1 = 1 pushes x2 = 0 above it
  ASSERT_EQ(xnjstk, 2);
  xbktrk(0);
  EXPECT_EQ(xrtcod, 0);
  expect_cols({{1, 0, 0, 1}, {2, 0, 1, 0}});
  EXPECT_EQ(xnjstk, 1);
  EXPECT_TRUE(as_fresh());
  xbktrk(0);  // no probe left: back to the mark
  EXPECT_EQ(xrtcod, 1);
  EXPECT_EQ(xnjstk, 0);
  EXPECT_TRUE(same(state(), start));
  xprmod = 0;
}

// ---- random models ----

// A random MIP of the bound kit with a few of its columns made 0-1.
lpkit::DenseLp random_binary_mip(std::mt19937& gen, int m, int n, bool open, bool all_integer) {
  lpkit::DenseLp lp = boundkit::random_mip(gen, m, n, open);
  for (int j = 1; j <= n; ++j) {
    if (gen() % 2 == 0) column(lp, j, 0, 1, true);
    if (all_integer) lp.type[j] = 1;
  }
  return lp;
}

TEST(Probing, RandomProbesLeaveEverythingAsItWas) {
  std::mt19937 gen(20261227);
  int probes = 0, infeasible = 0;
  for (int model = 0; model < 40; ++model) {
    SCOPED_TRACE(model);
    const lpkit::DenseLp lp = random_binary_mip(gen, 4, 6, model % 2 == 1, false);
    ASSERT_EQ(setup(lp), 0);
    xcamapw();
    if (xrtcod != 0) continue;
    xrtcod = 0;
    const State start = state();
    for (int t = 0; t < 12; ++t) {
      const int j = 1 + static_cast<int>(gen() % xn);
      if (xjstat[j] != 0) continue;
      xnodis = static_cast<int>(gen() % 3);
      xprmod = 2;
      xnimcl = 0;
      ximpt1[j] = ximpt0[j] = ximpt1[j + 1] = xclqfl + 1;
      const int mark = xnjstk;
      const bool one = gen() % 2 == 0;
      int col = j, code = one ? 3 : 4;
      xassgn(col, code);
      ++probes;
      if (xrtcod != 0) ++infeasible;
      int fill = xclqfl;
      if (xncbls > 0) xsetbd(fill);
      (one ? ximpt0[j] : ximpt1[j + 1]) = fill + 1;
      xclear(mark);
      ximemp();
      xprmod = 0;
      EXPECT_TRUE(same(state(), start)) << "probe " << t << " of " << j << " at " << one;
      EXPECT_TRUE(as_fresh());
      EXPECT_TRUE(queues_empty());
      EXPECT_EQ(xnjstk, 0);
    }
  }
  EXPECT_GT(probes, 100);
  EXPECT_GT(infeasible, 5);
}

// The points of `lp` on a grid inside the engine's current bounds (clamped
// to [-reach, reach]): integer columns at integers, continuous ones at
// multiples of `step`; each point 1-based.
using Point = std::vector<double>;
std::vector<Point> grid(const lpkit::DenseLp& lp, int reach, double step) {
  std::vector<std::vector<double>> values(lp.n + 1);
  for (int j = 1; j <= lp.n; ++j) {
    const double d = lp.type[j] == 1 ? 1.0 : step;
    for (double v = std::ceil(std::max<double>(-reach, xlb[j]) / d - 1e-9) * d;
         v <= std::min<double>(reach, xub[j]) + 1e-9; v += d)
      values[j].push_back(v);
    if (values[j].empty()) return {};
  }
  std::vector<Point> out;
  std::vector<std::size_t> at(lp.n + 1, 0);
  Point x(lp.n + 1, 0.0);
  for (;;) {
    for (int j = 1; j <= lp.n; ++j) x[j] = values[j][at[j]];
    bool ok = true;
    for (int i = 1; i <= lp.m && ok; ++i) {
      double act = 0.0;
      for (int j = 1; j <= lp.n; ++j) act += lp.at(i, j) * x[j];
      ok = act >= lp.rl[i] - 1e-9 && act <= lp.ru[i] + 1e-9;
    }
    if (ok) out.push_back(x);
    int j = 1;
    while (j <= lp.n && at[j] + 1 == values[j].size()) at[j++] = 0;
    if (j > lp.n) break;
    ++at[j];
  }
  return out;
}

// The first point outside the engine's bounds, or -1.
int outside(const std::vector<Point>& pts) {
  for (std::size_t p = 0; p < pts.size(); ++p)
    for (int j = 1; j <= xn; ++j)
      if (pts[p][j] < xlb[j] - 1e-6 || pts[p][j] > xub[j] + 1e-6) return static_cast<int>(p);
  return -1;
}

struct Tally {
  int models = 0, fixings = 0, implications = 0, empty = 0;
};

// The bound reduction and a probing sweep on a model whose grid points are
// pts: every point stays within the bounds (7 only without a point) and
// meets every implication of the sides it takes.
void sound_on(const lpkit::DenseLp& lp, const std::vector<Point>& pts, int nodis, Tally& t) {
  xmipbr(0);
  if (xrtcod == 7) {
    EXPECT_TRUE(pts.empty());
    ++t.empty;
    return;
  }
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(outside(pts), -1);
  xgen01();
  xcamap();
  if (xrtcod != 0) {
    EXPECT_TRUE(pts.empty());
    return;
  }
  xnodis = nodis;
  const int stack = xnjstk;
  xprobi();
  if (xrtcod == 7) {
    EXPECT_TRUE(pts.empty());
    return;
  }
  ++t.models;
  t.fixings += xnjstk - stack;
  EXPECT_EQ(outside(pts), -1);  // every permanent fixing holds
  for (int j = 1; j <= lp.n; ++j) {
    for (int s = 0; s <= 1; ++s) {
      const ImpSide r = s == 1 ? ximsd1(j) : ximsd0(j);
      for (int k = r.first; k <= r.last; ++k) {
        ++t.implications;
        const ImpEntry e = ximent(k);
        for (const Point& x : pts) {
          if (x[j] != s) continue;
          if (e.upper) {
            EXPECT_LE(x[e.col], e.value + 1e-6) << "x" << j << " = " << s << ": entry " << k;
          } else {
            EXPECT_GE(x[e.col], e.value - 1e-6) << "x" << j << " = " << s << ": entry " << k;
          }
        }
      }
    }
  }
}

TEST(Probing, SoundByEnumeration) {
  std::mt19937 gen(7);
  Tally t;
  for (int model = 0; model < 200; ++model) {
    SCOPED_TRACE(model);
    const lpkit::DenseLp lp = random_binary_mip(gen, 3, 5, false, true);
    ASSERT_EQ(setup(lp), 0);
    xrtcod = 0;
    sound_on(lp, grid(lp, 6, 1.0), 1 + model % 2, t);
  }
  EXPECT_GT(t.models, 20);
  EXPECT_GT(t.implications, 20);
  EXPECT_GT(t.fixings + t.empty, 0);
}

// Continuous columns at half steps: the points of their slices that the grid
// holds.
TEST(Probing, SoundByEnumerationWithContinuousColumns) {
  std::mt19937 gen(11);
  Tally t;
  for (int model = 0; model < 120; ++model) {
    SCOPED_TRACE(model);
    const lpkit::DenseLp lp = random_binary_mip(gen, 3, 4, false, false);
    ASSERT_EQ(setup(lp), 0);
    xrtcod = 0;
    sound_on(lp, grid(lp, 4, 0.5), 1 + model % 2, t);
  }
  EXPECT_GT(t.models, 20);
  EXPECT_GT(t.implications, 10);
}

}  // namespace
