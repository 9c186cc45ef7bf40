// The LP solve of the integer phase after the integer set-up: the routing
// of the simplex driver's outcomes (through stand-in simplex methods), real
// node LPs for each outcome of the search, the settings and scratch restored
// on every path, the warm start of children from their parent's basis, the
// dual's row copy after the matrix changed scale, the fractional test over a
// table of columns and the node progress line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/mip/dive.h"
#include "engine/mip/ipinit.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodbr.h"
#include "engine/mip/nodelp.h"
#include "engine/mip/pseudocost.h"
#include "engine/mip/result.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/simplex.h"
#include "platform/runtime/clock.h"
#include "tests/engine/mip/mip_kit.h"
#include "tests/engine/mip/phase_kit.h"

namespace {

using namespace orbe;
constexpr double kInf = lpkit::kInf;

// A multi-dimensional 0-1 knapsack, maximised: n items, m rows of weights
// 1..20 (a fixed linear congruential sequence), each capacity half its row's
// total; values the item's total weight plus 1..10.
lpkit::DenseLp knapsack(int m, int n) {
  lpkit::DenseLp lp(m, n);
  unsigned s = 12345u;
  const auto next = [&s](int range) {
    s = s * 1103515245u + 12345u;
    return static_cast<int>((s >> 16) % static_cast<unsigned>(range)) + 1;
  };
  std::vector<double> total(n + 1, 0.0);
  for (int i = 1; i <= m; ++i) {
    double sum = 0.0;
    for (int j = 1; j <= n; ++j) {
      lp.at(i, j) = next(20);
      sum += lp.at(i, j);
      total[j] += lp.at(i, j);
    }
    lp.rl[i] = -kInf;
    lp.ru[i] = std::floor(sum / 2);
  }
  for (int j = 1; j <= n; ++j) {
    lp.c[j] = total[j] + next(10);
    lp.ub[j] = 1;
    lp.type[j] = 1;
  }
  lp.maximise = true;
  return lp;
}

// After prepare() and xipini: the state of the branch-and-cut phase.
void set_up(const lpkit::DenseLp& lp, const std::function<void()>& configure = {}) {
  ASSERT_EQ(phasekit::prepare(lp, configure), 0);
  xipini(xmbase);
  ASSERT_EQ(xrtcod, 0);
  ASSERT_EQ(xertyp, 0);
  ASSERT_EQ(lpsta, 0);
}

// The settings xslvlp overrides, set to values of their own before a call
// and compared after it.
struct Settings {
  double tolx, tolx1, tolx2, told1, told2;
  int outlv, lptyp, djscl, dptyp;
  static Settings current() { return {xtolx, xtolx1, xtolx2, xtold1, xtold2, xoutlv, xlptyp, xdjscl, xdptyp}; }
  void apply() const {
    xtolx = tolx;
    xtolx1 = tolx1;
    xtolx2 = tolx2;
    xtold1 = told1;
    xtold2 = told2;
    xoutlv = outlv;
    xlptyp = lptyp;
    xdjscl = djscl;
    xdptyp = dptyp;
  }
  void expect_now() const {
    EXPECT_EQ(xtolx, tolx);
    EXPECT_EQ(xtolx1, tolx1);
    EXPECT_EQ(xtolx2, tolx2);
    EXPECT_EQ(xtold1, told1);
    EXPECT_EQ(xtold2, told2);
    EXPECT_EQ(xoutlv, outlv);
    EXPECT_EQ(xlptyp, lptyp);
    EXPECT_EQ(xdjscl, djscl);
    EXPECT_EQ(xdptyp, dptyp);
  }
};
const Settings kOwn{2e-4, 2e-6, 3e-6, 2e-7, 3e-7, 1, 1, 2, 1};

void fill_work(int v) {
  for (int i = 1; i <= xm; ++i) xwork[i] = v;
}
bool work_is(int v) {
  for (int i = 1; i <= xm; ++i)
    if (xwork[i] != v) return false;
  return true;
}

// Stand-in simplex methods: they leave the outcome a case asks for and note
// what the solve had set up for them.
struct Fake {
  static inline int rc = 0, ertyp = 0, lp_status = 0;
  static inline double value = 0.0;
  static inline std::vector<Settings> seen;
  static inline std::vector<int> refactor;
  static void run() {
    seen.push_back(Settings::current());
    refactor.push_back(xlufdm);
    xrtcod = rc;
    xertyp = ertyp;
    lpsta = lp_status;
    xlpobj = value;
  }
};

TEST(NodeLp, DriverOutcomesAreRoutedAndEverySettingComesBack) {
  set_up(knapsack(3, 8));
  struct Case {
    const char* what;
    int rc, ertyp, lpsta;
    double value, cutoff;
    int want_rc, want_ertyp;
    bool cleared;  // exit through the clearing of xwork (and xnfrac 0)
  };
  const Case cases[] = {
      {"system failure", 6, 0, 5, 0, kInf, 6, 0, true},
      {"output failure", 3, 0, 5, 0, kInf, 3, 0, true},
      {"limit without a message", 1, 0, 5, 0, kInf, 4, 0, true},
      {"node iteration limit", 1, 1, 5, 0, kInf, 1, 4, false},
      {"another message", 4, 33, 5, 0, kInf, 4, 33, false},
      // A message the driver leaves without a failure tells nothing: the
      // solve it ran is judged.
      {"a message without a failure, infeasible", 0, 41, 1, 0, kInf, 7, 0, true},
      {"a message without a failure, above the cut-off", 0, 41, 0, -10.0, -10.5, 7, 0, true},
      {"infeasible", 0, 0, 1, 0, kInf, 7, 0, true},
      {"unbounded", 0, 0, 2, 0, kInf, 1, 2026, true},
      {"half feasible", 0, 0, 3, 0, kInf, 1, 2026, true},
      {"above the cut-off", 0, 0, 0, -10.0, -10.5, 7, 0, true},
  };
  const SimplexMethods saved = xsimth;
  xsimth.dual = Fake::run;
  xsimth.primal = Fake::run;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fake::rc = c.rc;
    Fake::ertyp = c.ertyp;
    Fake::lp_status = c.lpsta;
    Fake::value = c.value;
    Fake::seen.clear();
    Fake::refactor.clear();
    xzubnd = c.cutoff;
    kOwn.apply();
    xiplpt = 2;
    xbbphs = 1;
    xertyp = 0;
    xnfrac = 7;
    xlufdm = 0;
    fill_work(5);
    const int ndits = xndits;
    xslvlp(xmbase);
    EXPECT_EQ(xrtcod, c.want_rc);
    EXPECT_EQ(xertyp, c.want_ertyp);
    EXPECT_EQ(work_is(c.cleared ? 0 : 5), true);
    EXPECT_EQ(xnfrac, c.cleared ? 0 : 7);
    kOwn.expect_now();
    // Node LPs to the integer feasibility tolerance, by the dual without a
    // cost perturbation, one output level lower, on the factors in hand.
    ASSERT_FALSE(Fake::seen.empty());
    const Settings& in = Fake::seen.front();
    EXPECT_EQ(in.tolx, xtolin);
    EXPECT_EQ(in.tolx1, xtolin);
    EXPECT_EQ(in.tolx2, xtolin);
    EXPECT_EQ(in.told1, kOwn.told1);
    EXPECT_EQ(in.lptyp, 2);
    EXPECT_EQ(in.djscl, 3);
    EXPECT_EQ(in.dptyp, 0);
    EXPECT_EQ(in.outlv, 0);
    EXPECT_EQ(Fake::refactor.front(), 0);
    // Only solves the driver ended without a failure count as node LPs.
    EXPECT_EQ(xndits, ndits);
  }
  // The primal simplex type, and outside branch-and-cut fresh factors.
  Fake::rc = 0;
  Fake::lp_status = 1;
  for (int type : {0, 1}) {
    Fake::seen.clear();
    Fake::refactor.clear();
    kOwn.apply();
    xiplpt = type;
    xbbphs = 2;
    xlufdm = 0;
    xslvlp(xmbase);
    EXPECT_EQ(xrtcod, 7);
    ASSERT_FALSE(Fake::seen.empty());
    EXPECT_EQ(Fake::seen.front().lptyp, 0);
    EXPECT_EQ(Fake::seen.front().dptyp, kOwn.dptyp);
    EXPECT_EQ(Fake::refactor.front(), 1);
    kOwn.expect_now();
  }
  xsimth = saved;
}

// A message number left by an earlier routine is no outcome of the solve
// that follows: only the solve xslvlp runs decides.
TEST(NodeLp, AMessageLeftBeforeTheSolveDecidesNothing) {
  set_up(knapsack(3, 8));
  const SimplexMethods saved = xsimth;
  // A driver that leaves the message number as it finds it.
  xsimth.dual = [] {
    xrtcod = 0;
    lpsta = 1;
  };
  xbbphs = 1;
  xiplpt = 2;
  xertyp = 55;
  xslvlp(xmbase);
  EXPECT_EQ(xrtcod, 7);
  EXPECT_EQ(xertyp, 0);
  xsimth = saved;
}

// min x, 10 x >= 103, x integer on [0, 20]: the relaxation's value is 10.3
// and every integer solution's value is integral.
lpkit::DenseLp ten_point_three() {
  lpkit::DenseLp lp(1, 1);
  lp.row(1, 103, kInf, {10});
  lp.c[1] = 1;
  lp.ub[1] = 20;
  lp.type[1] = 1;
  return lp;
}

TEST(NodeLp, CutOffAgainstTheLpValueAndItsRoundedValue) {
  set_up(ten_point_three());
  ASSERT_EQ(xintob, 1);
  ASSERT_NEAR(xlpobj, 10.3, 1e-9);
  const double lp_value = xlpobj;
  struct Case {
    const char* what;
    int intob;
    double cutoff;
    int rc;
  };
  const Case cases[] = {
      {"integral objective: 10.3 rounds to 11 above 10.5", 1, 10.5, 7},
      {"integral objective: 11 is not above 11", 1, 11.0, 0},
      {"equal to the cut-off stays", 0, lp_value, 0},
      {"just above the cut-off goes", 0, lp_value - 1e-9, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    xintob = c.intob;
    xzubnd = c.cutoff;
    fill_work(5);
    xslvlp(xmbase);
    EXPECT_EQ(xrtcod, c.rc);
    EXPECT_TRUE(work_is(0));
    if (c.rc == 0) {
      EXPECT_EQ(xnfrac, 1);
      EXPECT_EQ(xlink[1], 1);
      EXPECT_NEAR(xfrac[1], 0.3, 1e-9);
    }
  }
}

// min x1 + x2, x1 + x2 >= 2, both integer on [0, 5]: an integral relaxation.
lpkit::DenseLp integral_relaxation() {
  lpkit::DenseLp lp(1, 2);
  lp.row(1, 2, kInf, {1, 1});
  lp.c = {0, 1, 1};
  lp.ub = {0, 5, 5};
  lp.type = {0, 1, 1};
  return lp;
}

TEST(NodeLp, IntegralRelaxationEndsTheInitialisationWithItsSolution) {
  // With the default gaps the solution closes the gap at once (9); with the
  // gap tests off it is only recorded (8).
  for (const bool gaps : {true, false}) {
    SCOPED_TRACE(gaps);
    ASSERT_EQ(phasekit::prepare(integral_relaxation(), [gaps] {
                if (!gaps) xabgap = xglgap = -1.0;
              }),
              0);
    const double x1 = xx[1], x2 = xx[2];
    xipini(xmbase);
    EXPECT_EQ(xrtcod, gaps ? 9 : 8);
    EXPECT_EQ(xertyp, 0);
    EXPECT_EQ(xnints, 1);
    EXPECT_DOUBLE_EQ(zbest, 2.0);
    EXPECT_DOUBLE_EQ(xintso[1], x1);
    EXPECT_DOUBLE_EQ(xintso[2], x2);
    EXPECT_DOUBLE_EQ(x1 + x2, 2.0);
    EXPECT_EQ(xbbphs, 1);
    EXPECT_TRUE(work_is(0));
  }
  // A phase on an earlier solve's state records no integral solution: the
  // node is fractional without candidates, or cut off by its value.
  xsloc = 4;
  xbbphs = 1;
  for (const double cutoff : {xinf, 1.5}) {
    SCOPED_TRACE(cutoff);
    xzubnd = cutoff;
    xslvlp(xmbase);
    EXPECT_EQ(xrtcod, cutoff < xinf ? 7 : 0);
    EXPECT_EQ(xnfrac, 0);
    EXPECT_EQ(xnints, 1);
  }
}

TEST(NodeLp, RealNodeLpsForEachOutcome) {
  // The knapsack after its root: its fractional column, then children.
  const lpkit::DenseLp lp = knapsack(3, 8);
  set_up(lp, [] { xabgap = xglgap = -1.0; });
  ASSERT_GE(xnfrac, 1);
  const int j = xlink[1];
  std::vector<double> lb(xj + 1), ub(xj + 1);
  for (int k = 1; k <= xj; ++k) {
    lb[k] = xlb[k];
    ub[k] = xub[k];
  }
  const auto restore = [&] {
    for (int k = 1; k <= xj; ++k) {
      xlb[k] = lb[k];
      xub[k] = ub[k];
    }
  };
  // A fractional node: the list is that of a fresh test, the settings come
  // back, the iterations are counted.
  xbbphs = 1;
  kOwn.apply();
  xiplpt = 2;
  const int ndits = xndits;
  const double lptot = xlptot;
  double clock = 100.0;
  rt::set_monotonic_source([&clock] { return clock += 0.25; });
  const int iter = xiter;
  xslvlp(xmbase);
  EXPECT_EQ(xrtcod, 0);
  kOwn.expect_now();
  EXPECT_EQ(xndits - ndits, xiter - iter);
  EXPECT_GE(xmxnit, xiter - iter);
  EXPECT_GT(xlptot, lptot);
  EXPECT_GE(xnfrac, 1);
  EXPECT_EQ(xnfrbn, xnfrac);
  EXPECT_EQ(xnfrgn, 0);
  EXPECT_TRUE(work_is(0));
  rt::set_monotonic_source(nullptr);
  // Infeasible: every item fixed at 1 overloads the rows.
  for (int k = 1; k <= xn; ++k) xlb[k] = xub[k];
  xslvlp(xmbase);
  EXPECT_EQ(xrtcod, 7);
  EXPECT_EQ(xnfrac, 0);
  restore();
  xlufdm = 1;
  // Integral: every item but j fixed at 0, j at 1 (a feasible point, since
  // each weight is at most 20 and each capacity far above it); recorded.
  for (int k = 1; k <= xn; ++k) xub[k] = k == j ? ub[k] : 0.0;
  xlb[j] = ub[j];
  const int nints = xnints;
  kOwn.apply();
  xslvlp(xmbase);
  EXPECT_EQ(xrtcod, 8);
  kOwn.expect_now();
  EXPECT_EQ(xnints, nints + 1);
  EXPECT_DOUBLE_EQ(zbest, -lp.c[j]);
  EXPECT_DOUBLE_EQ(xintso[j], 1.0);
  for (int k = 1; k <= xn; ++k) {
    if (k != j) {
      EXPECT_EQ(xintso[k], 0.0) << k;
    }
  }
  // The same point once more, now with the gap closed by a large absolute gap.
  xabgap = 1e9;
  xzubnd = xinf;
  xslvlp(xmbase);
  EXPECT_EQ(xrtcod, 9);
  kOwn.expect_now();
  restore();
  xlufdm = 1;
}

TEST(NodeLp, UnboundedAndIterationLimitedNodes) {
  // min 0.5 x1 - x2, x2 - x1 <= 0.5; x1 integer, x2 continuous, both on
  // [0, 5]: the root x1 = 4.5 is fractional; without the upper bounds the
  // node is unbounded.
  lpkit::DenseLp lp(1, 2);
  lp.row(1, -kInf, 0.5, {-1, 1});
  lp.c = {0, 0.5, -1};
  lp.ub = {0, 5, 5};
  lp.type = {0, 1, 0};
  set_up(lp);
  ASSERT_EQ(xnfrac, 1);
  xub[1] = xub[2] = xinf;
  xbbphs = 1;
  xslvlp(xmbase);
  EXPECT_EQ(xrtcod, 1);
  EXPECT_EQ(xertyp, 2026);
  EXPECT_TRUE(work_is(0));

  // A node LP stopped by its iteration limit keeps the driver's message.
  const lpkit::DenseLp big = knapsack(5, 30);
  set_up(big);
  for (int k = 1; k <= xn; ++k) {
    if (xx[k] > 0.5 * xub[k]) xub[k] = 0.0;  // every item in the knapsack out
  }
  xsblim = 1;
  xbbphs = 1;
  xslvlp(xmbase);
  xsblim = 0;
  EXPECT_EQ(xrtcod, 1);
  EXPECT_EQ(xertyp, 4);
}

TEST(NodeLp, ChildrenRestartFromTheParentsBasis) {
  const lpkit::DenseLp lp = knapsack(10, 80);
  // 1. The root and its fractional column.
  set_up(lp);
  const int root_iterations = phasekit::relaxation_iterations();
  ASSERT_GE(xnfrac, 1);
  const int j = xlink[1];
  ASSERT_EQ(xjstat[j], 0);
  // 2. Fresh solves of both children.
  lpkit::DenseLp down = lp, up = lp;
  down.ub[j] = 0;
  up.lb[j] = 1;
  int status = -1;
  const double down_value = phasekit::cold_optimum(down, &status);
  ASSERT_EQ(status, 0);
  const double up_value = phasekit::cold_optimum(up, &status);
  ASSERT_EQ(status, 0);
  // 3. The root again; each child from its basis (the bounds in the LP's
  //    scaling), the parent's basis back in between.
  set_up(lp);
  ASSERT_EQ(xlink[1], j);
  const int m = xm, nj = xj;
  std::vector<std::int32_t> head(xh + 1, xh + 1 + m), key(xkey + 1, xkey + 1 + nj);
  std::vector<double> lb(xlb + 1, xlb + 1 + nj), ub(xub + 1, xub + 1 + nj);
  const double d = xscflg > 1 ? xdscal[j] : 1.0;
  xbbphs = 1;
  struct Child {
    const char* what;
    double lb, ub, value;
  };
  for (const Child& c : {Child{"down", 0.0, 0.0, down_value}, Child{"up", 1.0, 1.0, up_value}}) {
    SCOPED_TRACE(c.what);
    std::copy(head.begin(), head.end(), xh + 1);
    std::copy(key.begin(), key.end(), xkey + 1);
    std::copy(lb.begin(), lb.end(), xlb + 1);
    std::copy(ub.begin(), ub.end(), xub + 1);
    xlufdm = 1;  // the basis head was written back
    xzubnd = xinf;
    xlb[j] = c.lb * d;
    xub[j] = c.ub * d;
    const int iter = xiter;
    xslvlp(xmbase);
    ASSERT_TRUE(xrtcod == 0 || xrtcod == 8 || xrtcod == 9) << xrtcod;
    EXPECT_NEAR(-xlpobj, c.value, 1e-6 * std::max(1.0, std::fabs(c.value)));
    const int n = xiter - iter;
    EXPECT_LE(4 * n, root_iterations) << n << " node iterations, " << root_iterations << " at the root";
  }
}

TEST(NodeLp, DualRowCopyFollowsTheMatrixAtEveryScaling) {
  const lpkit::DenseLp lp = knapsack(4, 12);
  for (int scale : {0, 1, 2}) {
    SCOPED_TRACE(scale);
    const double fresh = phasekit::cold_optimum(lp);
    set_up(lp, [scale] { xscale = scale; });
    // After the root LP the copy is the transpose of the matrix as it stands
    // (descaled at 1, scaled again at 2), and the root's value is a fresh
    // solve's.
    EXPECT_EQ(xscflg > 1, scale == 2);
    EXPECT_TRUE(phasekit::dual_row_copy() == phasekit::transposed_columns());
    EXPECT_NEAR(-xlpobj, fresh, 1e-6 * std::max(1.0, std::fabs(fresh)));
    // After a node LP too.
    ASSERT_GE(xnfrac, 1);
    const int j = xlink[1];
    xub[j] = 0.0;
    xbbphs = 1;
    xslvlp(xmbase);
    ASSERT_TRUE(xrtcod == 0 || xrtcod == 7 || xrtcod == 8 || xrtcod == 9) << xrtcod;
    EXPECT_TRUE(phasekit::dual_row_copy() == phasekit::transposed_columns());
    // A phase that descales after its LP leaves the model unscaled; the next
    // node LP scales it again and prices with rows of that scaling.
    xub[j] = xlb[j] = 0.0;
    xbbphs = 3;
    xslvlp(xmbase);
    EXPECT_EQ(xscflg, 0);
    xbbphs = 1;
    xslvlp(xmbase);
    ASSERT_TRUE(xrtcod == 0 || xrtcod == 7 || xrtcod == 8 || xrtcod == 9) << xrtcod;
    EXPECT_EQ(xscflg > 1, scale == 2);
    EXPECT_TRUE(phasekit::dual_row_copy() == phasekit::transposed_columns());
  }
}

TEST(NodeLp, OutputLevels) {
  for (int level : {1, 2, 3}) {
    SCOPED_TRACE(level);
    ASSERT_EQ(phasekit::prepare(integral_relaxation(), [level] {
                xoutlv = level;
                xabgap = xglgap = -1.0;
                xnodse = 0;  // no node table to compress after the solution
              }),
              0);
    xipini(xmbase);
    ASSERT_EQ(xrtcod, 8);
    // Branch-and-cut: a node whose LP is the integral root point again.
    xbbphs = 1;
    xnodes = 3;
    orbe_test::captured().clear();
    xslvlp(xmbase);
    EXPECT_EQ(xrtcod, 8);
    const auto node_trace = mipkit::lines_with(" - Node");
    const auto trace = mipkit::lines_with(" - xslvlp:");
    const auto progress = mipkit::lines_with(" - node");
    if (level >= 3) {
      ASSERT_EQ(node_trace.size(), 1u);
      EXPECT_EQ(node_trace[0], " - Node         3 LP-status   0    xfunct                            2.00000");
      ASSERT_EQ(trace.size(), 1u);
      EXPECT_EQ(trace[0], " - xslvlp: rc lpsta ert             8       0       0     0.20000E+01");
    } else {
      EXPECT_TRUE(node_trace.empty());
      EXPECT_TRUE(trace.empty());
    }
    EXPECT_EQ(progress.size(), level >= 2 ? 1u : 0u);
  }
}

TEST(NodeLp, CompressionAfterAnIncumbentIsReachedOnlyInASearch) {
  // From the second node of a search that keeps a node table on, the
  // compression follows a new incumbent: here no table holds a waiting node
  // and the node file none, so the search is over.
  ASSERT_EQ(phasekit::prepare(integral_relaxation(), [] { xabgap = xglgap = -1.0; }), 0);
  xipini(xmbase);
  ASSERT_EQ(xrtcod, 8);
  xbbphs = 1;
  for (const int nodes : {1, 2}) {
    SCOPED_TRACE(nodes);
    xnodes = nodes;
    xslvlp(xmbase);
    EXPECT_EQ(xrtcod, nodes >= 2 ? 9 : 8);
    EXPECT_EQ(xertyp, 0);
    xertyp = 0;
  }
}

TEST(NodeLp, FractionalTestOverATableOfColumns) {
  // Ten columns, each basic in its own position of a ten-row model; the test
  // reads only the basis, the basic values, the bounds and the states.
  lpkit::DenseLp lp(10, 10);
  for (int i = 1; i <= 10; ++i) {
    lp.at(i, i) = 1;
    lp.ru[i] = 5.5;
    lp.c[i] = -1;
    lp.ub[i] = 1e10;
    lp.type[i] = 1;
  }
  set_up(lp);
  struct Col {
    const char* what;
    int jstat;
    double lb, ub, x, scale;
    std::int32_t bits;
    int down, up;   // observation counts
    bool tested;    // xxint written
    double frac;    // fractional part, or -1 when not fractional
  };
  const double tol = xtolin;
  const Col cols[] = {
      {"general at 2.5", -2, 0, 5, 2.5, 1, 0, 1, 1, true, 0.5},
      {"within the tolerance", -2, 0, 5, 3 + 0.5 * tol, 1, 0, 0, 0, true, -1},
      {"just beyond the tolerance", -2, 0, 5, 3 + 1.1 * tol, 1, 0, 0, 1, true, 1.1 * tol},
      {"at its (fractional) bound", -2, 0.5, 5, 0.5, 1, 0, 0, 0, false, -1},
      {"beyond the integer range", -2, 0, 1e10, 2.5e9 + 0.5, 1, 0, 0, 0, true, -1},
      {"0-1 column", 0, 0, 1, 0.3, 1, kKeyBinary, 1, 0, true, 0.3},
      {"continuous", -1, 0, 5, 0.5, 1, 0, 0, 0, false, -1},
      {"fixed by the set-up", 1, 0, 5, 0.5, 1, 0, 0, 0, false, -1},
      {"scaled by 2", -2, 0, 10, 5.0, 2, 0, 2, 2, true, 0.5},
      {"fixed bounds", -2, 3, 3, 3.0, 1, 0, 0, 0, false, -1},
  };
  xscflg = 2;
  for (int i = 1; i <= 10; ++i) {
    const Col& c = cols[i - 1];
    xh[i] = i;
    xjstat[i] = c.jstat;
    xlb[i] = c.lb * c.scale;
    xub[i] = c.ub * c.scale;
    xbxx[i] = c.x;
    xdscal[i] = c.scale;
    xkey[i] = (xkey[i] & ~kKeyBinary) | c.bits;
    xpcinl[i] = c.down;
    xpcinu[i] = c.up;
    xxint[i] = -99.0;
  }
  xteslp();
  EXPECT_EQ(xrtcod, 0);
  std::vector<int> listed, missing;
  double sum = 0.0;
  for (int i = 1; i <= 10; ++i) {
    const Col& c = cols[i - 1];
    SCOPED_TRACE(c.what);
    EXPECT_EQ(xxint[i] != -99.0, c.tested);
    if (c.tested) {
      EXPECT_DOUBLE_EQ(xxint[i], c.x / c.scale);
    }
    if (c.frac >= 0) {
      listed.push_back(i);
      sum += std::fabs(std::round(c.x / c.scale) - c.x / c.scale);
      if (c.down == 0 || c.up == 0) missing.push_back(i);
    }
  }
  ASSERT_EQ(xnfrac, static_cast<int>(listed.size()));
  for (int k = 1; k <= xnfrac; ++k) {
    EXPECT_EQ(xlink[k], listed[k - 1]);
    EXPECT_NEAR(xfrac[k], cols[listed[k - 1] - 1].frac, 1e-12);
  }
  ASSERT_EQ(xnpcun, static_cast<int>(missing.size()));
  for (int k = 1; k <= xnpcun; ++k) EXPECT_EQ(xmipwo[k], missing[k - 1]);
  EXPECT_NEAR(xfrsum, sum, 1e-12);
  EXPECT_EQ(xnfrbn, xnfrac);
  EXPECT_EQ(xnfrgn, 0);
  // Without the fractional 0-1 column the count is that of the general ones.
  xbxx[6] = 1.0;
  xteslp();
  EXPECT_EQ(xnfrbn, 0);
  EXPECT_EQ(xnfrgn, xnfrac);
  EXPECT_EQ(xnfrac, static_cast<int>(listed.size()) - 1);
  // Nothing fractional: integral, with the smallest sum.
  for (int i = 1; i <= 10; ++i) xbxx[i] = xlb[i];
  xteslp();
  EXPECT_EQ(xrtcod, 8);
  EXPECT_EQ(xnfrac, 0);
  EXPECT_EQ(xfrsum, 0.01);
}

TEST(NodeLp, ProgressLineInItsThreeForms) {
  lpkit::start();
  struct Case {
    const char* what;
    int maxfl;
    double zl, zu;
    const char* line;
  };
  const Case cases[] = {
      {"no cut-off", 0, -3.5, 1e20, " - node     12 lower tree bound-0.3500000E+01 upper tree bound 0.1000000E+21"},
      {"no cut-off, maximised", 1, -3.5, 1e20,
       " - node     12 lower tree bound-0.1000000E+21 upper tree bound 0.3500000E+01"},
      {"gap", 0, 10, 12, " - node     12 lo. bound 0.100000E+02 up. bound 0.120000E+02 gap %   15.3846"},
      {"gap, maximised", 1, 10, 12, " - node     12 lo. bound-0.120000E+02 up. bound-0.100000E+02 gap %   15.3846"},
      {"gap of 99.999 % and more", 0, -1000, 5, " - node     12 lo. bound-0.100000E+04 up. bound 0.500000E+01 gap %  0.17E+05"},
  };
  xnodes = 12;
  xdvact = 0;
  xbbphs = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    xmaxfl = c.maxfl;
    xzlbnd = c.zl;
    xzubnd = c.zu;
    for (int level : {1, 2}) {
      xoutlv = level;
      orbe_test::captured().clear();
      xbndln();
      if (level < 2) {
        EXPECT_TRUE(orbe_test::captured().empty());
      } else {
        EXPECT_EQ(orbe_test::captured(), std::vector<std::string>{c.line});
      }
    }
  }
  // Silent in a dive and in the root phase.
  xoutlv = 2;
  for (const auto& [dive, phase] : {std::pair{1, 1}, std::pair{0, 2}}) {
    xdvact = dive;
    xbbphs = phase;
    orbe_test::captured().clear();
    xbndln();
    EXPECT_TRUE(orbe_test::captured().empty());
  }
  xdvact = -1;
  xbbphs = 1;
  orbe_test::captured().clear();
  xbndln();
  EXPECT_EQ(orbe_test::captured().size(), 1u);
}

}  // namespace
