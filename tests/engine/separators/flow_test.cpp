// The steps of the flow cuts on small models held in the engine's words:
// the variable-bound rows, the flow set of a row, the cover selection, the
// lifting functions, the path inequality over a chain of nodes worked by
// hand, and whole calls through root passes (the memory shortfall, the
// model without usable rows).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/ipp/ippstate.h"
#include "engine/presolve/lpprep.h"
#include "engine/separators/flow.h"
#include "engine/separators/sepstate.h"
#include "tests/engine/separators/flow_kit.h"
#include "tests/engine/separators/mir_kit.h"
#include "tests/engine/separators/rootpass_kit.h"
#include "tests/support/test_support.h"

namespace {

using namespace orbe;
using mirkit::MiniModel;
constexpr double kInf = lpkit::kInf;

void binary_col(MiniModel& m, int j, double x) {
  m.col(j, 0, 1, x, true);
  xkey[j] |= kKeyBinary;
}

std::string count_line(const char* text, int n) {
  char line[96];
  std::snprintf(line, sizeof line, " %-44s%31d", text, n);
  return line;
}

// Columns first .. last become 0-1 set-ups.
void setups(lpkit::DenseLp& lp, int first, int last) {
  for (int j = first; j <= last; ++j) {
    lp.type[j] = 1;
    lp.ub[j] = 1.0;
  }
}

// One root pass of `lp` with the two flow switches and the pool switch,
// its log captured at output level `level`; the run (with no pass when
// the start failed).
std::unique_ptr<rootkit::RootRun> one_pass(const lpkit::DenseLp& lp, int flwct, int flwpa, int usepl, int level) {
  rootkit::Switches sw;
  sw.flwct = flwct;
  sw.flwpa = flwpa;
  sw.usepl = usepl;
  sw.xstar = false;
  auto run = std::make_unique<rootkit::RootRun>();
  const int rc = run->start(lp, sw);
  EXPECT_EQ(rc, 0);
  if (rc != 0) return run;
  orbe_test::capture_log();
  xoutlv = level;
  run->pass();
  xoutlv = 0;
  return run;
}

// ---- the variable-bound rows ----

// Columns: y1, y2 continuous on [0, 10], y3 on [0, 4], x1, x2 binary, w on
// [-5, 5].
struct Bounds : MiniModel {
  Bounds() : MiniModel(6, 8), blocks(6, 8) {
    col(1, 0, 10, 1, false);
    col(2, 0, 10, 1, false);
    col(3, 0, 4, 1, false);
    binary_col(*this, 4, 0.5);
    binary_col(*this, 5, 0.5);
    col(6, -5, 5, 0, false);
  }
  flowkit::Blocks blocks;
};

TEST(FlowBounds, TheTablesTheCountsAndTheLines) {
  Bounds m;
  m.row(1, 2, 0, {{1, 1}, {4, -5}});            // y1 <= 5 x1
  m.row(2, 2, 0, {{1, 1}, {5, -3}});            // y1 <= 3 x2: tighter, replaces
  m.row(3, 2, 0, {{3, 1}, {4, -6}});            // y3 <= 6 x1: its own bound 4 is tighter
  m.row(4, 2, 0, {{6, 1}, {4, -2}});            // w has a negative lower bound: usable
  m.row(5, 3, 0, {{2, 1}, {5, -2}});            // y2 >= 2 x2
  m.row(6, 2, 8, {{1, 1}, {2, 1}, {3, 1}, {4, -1}});  // a node: usable
  m.row(7, 2, 5, {{1, 1}, {2, 1}}, 4, 0.0, 5.0);      // ranged: passed over
  m.row(8, 2, 1, {{4, 1}, {5, 1}});                   // binaries only: unusable
  m.finish();
  xmxknp = 500;
  orbe_test::capture_log();
  xoutlv = 3;
  xflvub();
  EXPECT_EQ(xrtcod, 0);
  const FlowWork& w = xflwk;
  EXPECT_EQ(w.vubi[1], 5);
  EXPECT_DOUBLE_EQ(w.vubv[1], 3.0);
  EXPECT_EQ(w.vubi[3], 4);
  EXPECT_DOUBLE_EQ(w.vubv[3], 4.0);
  EXPECT_EQ(w.vubi[2], 0);
  EXPECT_EQ(w.vubi[6], 0);
  EXPECT_EQ(w.vuli[2], 5);
  EXPECT_DOUBLE_EQ(w.vulv[2], 2.0);
  EXPECT_EQ(w.vuli[1], 0);
  const std::vector<int> usable{0, 0, 0, 0, 1, 0, 1, 0, 0};
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(w.urows[i], usable[i]) << "row " << i;
  EXPECT_EQ(orbe_test::captured(),
            (std::vector<std::string>{count_line("   vubs rows", 3), count_line("   vlbs rows", 1),
                                      count_line("   usable rows", 2), count_line("   unusable rows", 1)}));
  // At level 5 the tables follow their counts.
  orbe_test::captured().clear();
  xoutlv = 5;
  xflvub();
  const std::vector<std::string>& lines = orbe_test::captured();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[1], "        x1 <= 3 y5");
  EXPECT_EQ(lines[2], "        x3 <= 4 y4");
  EXPECT_EQ(lines[4], "        x2 >= 2 y5");
  xoutlv = 0;
}

TEST(FlowBounds, TheCodes) {
  {
    Bounds m;  // no bound row: 1
    m.row(1, 2, 8, {{1, 1}, {2, 1}, {4, -1}});
    m.finish();
    xflvub();
    EXPECT_EQ(xrtcod, 1);
    EXPECT_EQ(xflwk.urows[1], 1);
  }
  {
    Bounds m;  // bound rows, nothing usable: 2
    m.row(1, 2, 0, {{1, 1}, {4, -5}});
    m.row(2, 2, 1, {{4, 1}, {5, 1}});
    m.finish();
    xflvub();
    EXPECT_EQ(xrtcod, 2);
  }
  {
    Bounds m;  // a row longer than xmxknp is not used
    m.row(1, 2, 0, {{1, 1}, {4, -5}});
    m.row(2, 2, 8, {{1, 1}, {2, 1}, {4, -1}});
    m.finish();
    xmxknp = 2;
    xflvub();
    EXPECT_EQ(xrtcod, 2);
    xmxknp = 500;
  }
}

// ---- the flow set ----

// The items add up to the row: sum over inflows of a y + g x minus the
// same over outflows equals the row at any point.
double item_sum(const std::vector<flowkit::Item>& items, const std::vector<double>& x) {
  double s = 0.0;
  for (const flowkit::Item& it : items) {
    const double f = (it.y != 0 ? it.a * x[it.y] : 0.0) + (it.x != 0 ? it.g * x[it.x] : 0.0);
    s += it.in ? f : -f;
  }
  return s;
}

TEST(FlowSet, OneSetUpForTwoInflowsIsAbsorbedOnce) {
  // y1 + y2 - y3 + 3x <= 4 with y1, y2 <= 5x.
  MiniModel m(4, 3);
  flowkit::Blocks b(4, 3);
  m.col(1, 0, 10, 0.5, false);
  m.col(2, 0, 10, 0.5, false);
  m.col(3, 0, 1, 0, false);
  binary_col(m, 4, 1);
  m.row(1, 2, 4, {{1, 1}, {2, 1}, {3, -1}, {4, 3}});
  m.row(2, 2, 0, {{1, 1}, {4, -5}});
  m.row(3, 2, 0, {{2, 1}, {4, -5}});
  m.finish();
  xmxknp = 500;
  xflvub();
  const int len = xflrow(1, 1.0);
  const int k = xfltrf(len);
  const std::vector<flowkit::Item> it = flowkit::items(k);
  ASSERT_EQ(k, 3);
  EXPECT_EQ(it[0].y, 1);
  EXPECT_EQ(it[0].x, 4);
  EXPECT_DOUBLE_EQ(it[0].g, 3.0);
  EXPECT_DOUBLE_EQ(it[0].u, 8.0);
  EXPECT_EQ(it[1].y, 2);
  EXPECT_EQ(it[1].x, 4);
  EXPECT_DOUBLE_EQ(it[1].g, 0.0);
  EXPECT_DOUBLE_EQ(it[1].u, 5.0);
  EXPECT_FALSE(it[2].in);
  EXPECT_DOUBLE_EQ(it[2].u, 1.0);
  // The feasible point x = 1, y1 = y2 = 0.5, y3 = 0 meets the flow set.
  const std::vector<double> x{0, 0.5, 0.5, 0, 1};
  EXPECT_DOUBLE_EQ(item_sum(it, x), 0.5 + 0.5 + 3.0);
  EXPECT_LE(item_sum(it, x), 4.0);
}

TEST(FlowSet, TheItemsOfRowsAsTheyCome) {
  // Columns: y1 [0, 10] with y1 <= 6 x3; y2 [0, inf) without a bound; x3,
  // x4 binary; y5 with lower bound 1.
  MiniModel m(5, 4);
  flowkit::Blocks b(5, 4);
  m.col(1, 0, 10, 3, false);
  m.col(2, 0, kInf, 2, false);
  binary_col(m, 3, 0.5);
  binary_col(m, 4, 0.5);
  m.col(5, 1, 7, 2, false);
  m.row(1, 2, 0, {{1, 1}, {3, -6}});                       // y1 <= 6 x3
  m.row(2, 2, 9, {{1, 2}, {3, 1}, {2, -1}, {4, 3}});       // x3 absorbed; x4 alone
  m.row(3, 2, 5, {{3, 4}, {2, 1}, {5, -2}});               // x3 alone here: it bounds no column of this row
  m.row(4, 2, 5, {{4, 1}, {3, 1}});
  m.finish();
  xmxknp = 500;
  xflvub();
  EXPECT_EQ(xrtcod, 0);
  int k = xfltrf(xflrow(2, 1.0));
  std::vector<flowkit::Item> it = flowkit::items(k);
  ASSERT_EQ(k, 3);
  // y1: a = 2, g = 1 (x3's coefficient), u' = 2 * 6 + 1.
  EXPECT_EQ(it[0].y, 1);
  EXPECT_EQ(it[0].x, 3);
  EXPECT_DOUBLE_EQ(it[0].a, 2.0);
  EXPECT_DOUBLE_EQ(it[0].g, 1.0);
  EXPECT_DOUBLE_EQ(it[0].u, 13.0);
  EXPECT_DOUBLE_EQ(it[0].l, 1.0);
  // y2: an unbounded outflow.
  EXPECT_FALSE(it[1].in);
  EXPECT_EQ(it[1].x, 0);
  EXPECT_EQ(it[1].u, xinf);
  EXPECT_DOUBLE_EQ(it[1].l, 0.0);
  // x4 alone: g = u' = l' = 3.
  EXPECT_EQ(it[2].y, 0);
  EXPECT_EQ(it[2].x, 4);
  EXPECT_DOUBLE_EQ(it[2].g, 3.0);
  EXPECT_DOUBLE_EQ(it[2].u, 3.0);
  EXPECT_DOUBLE_EQ(it[2].l, 3.0);
  // Row 3, signed by -1: x3 is an outflow item of its own; y5's lower
  // flow comes from its lower bound.
  k = xfltrf(xflrow(3, -1.0));
  it = flowkit::items(k);
  ASSERT_EQ(k, 3);
  EXPECT_EQ(it[0].x, 3);
  EXPECT_FALSE(it[0].in);
  EXPECT_DOUBLE_EQ(it[0].g, 4.0);
  EXPECT_TRUE(it[2].in);
  EXPECT_DOUBLE_EQ(it[2].a, 2.0);
  EXPECT_DOUBLE_EQ(it[2].u, 14.0);
  EXPECT_DOUBLE_EQ(it[2].l, 2.0);
}

// ---- the lifting functions ----

// The functions by stepping k one by one, as they are defined.
double phi_by_steps(double z, double u, double l) {
  for (int k = 0; k < 100000; ++k) {
    if (z < k * u - l) return z - u + l;
    if (k * u <= z && z <= (k + 1) * u - l) return k * l;
    if (-k * u <= z && z <= (1 - k) * u - l) return -k * l;
    if (k * u - l < z && z < k * u) return z - k * (u - l);
    if (-(l + k * u) < z && z < -k * u) return z + k * (u - l);
  }
  return NAN;
}
double psi_by_steps(double z, double u, double l) {
  for (int k = 1; k < 100000; ++k) {
    if (z < k * u - l) return std::max(0.0, std::max(u, z) - l);
    if (k * u <= z && z <= (k + 1) * u - l) return z - k * l;
    if (k * u - l < z && z < k * u) return k * (u - l);
  }
  return NAN;
}

TEST(FlowLifting, PhiAndPsiAtHandWorkedPoints) {
  // U = 5, lambda = 2.
  struct Case {
    double z, phi, psi;
  };
  for (const Case& c : {Case{1, 0, 3}, Case{4, 1, 3}, Case{6, 2, 4}, Case{7, 2, 5}, Case{9, 3, 6},
                        Case{11, 4, 7}, Case{12, 4, 8}, Case{-1, -1, 3}, Case{-3, -6, 3}}) {
    SCOPED_TRACE(c.z);
    EXPECT_DOUBLE_EQ(xflphi(c.z, 5, 2), c.phi);
    EXPECT_DOUBLE_EQ(xflpsi(c.z, 5, 2), c.psi);
  }
  // The direct interval agrees with stepping everywhere, ends included.
  for (double z = -30; z <= 300; z += 0.25) {
    EXPECT_DOUBLE_EQ(xflphi(z, 5, 2), phi_by_steps(z, 5, 2)) << z;
    EXPECT_DOUBLE_EQ(xflpsi(z, 5, 2), psi_by_steps(z, 5, 2)) << z;
    EXPECT_DOUBLE_EQ(xflpsi(z, 3.5, 0.75), psi_by_steps(z, 3.5, 0.75)) << z;
  }
  // An unbounded capacity gets its value at once: about (1 - lambda/U) z.
  const auto t0 = std::chrono::steady_clock::now();
  const double p = xflpsi(xinf, 5, 2), f = xflphi(xinf, 5, 2);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(50));
  EXPECT_NEAR(p / xinf, 0.6, 1e-9);
  EXPECT_NEAR(f / xinf, 0.4, 1e-9);
  EXPECT_DOUBLE_EQ(xflphi(-xinf, 5, 2), -xinf - 3);
}

TEST(FlowLifting, AlphaAtHandWorkedPoints) {
  // Capacities 6, 4, 3: M = 0, 6, 10, 13; lambda 2; b-bar 15.
  const double bigm[] = {0, 6, 10, 13};
  double rho[4] = {0, 0, 0, 0};
  // p = 3 (the smallest capacity last), S = 1.
  struct Case {
    double z, alpha;
  };
  for (const Case& c : {Case{16, 9}, Case{2, 0}, Case{5, 1}, Case{7, 2}, Case{9, 3}, Case{11, 4}, Case{12, 5}}) {
    EXPECT_DOUBLE_EQ(xflalf(c.z, 3, 3, 15, 2, 1, bigm, rho), c.alpha) << c.z;
  }
  // p = 2, S = 0.5, rho(2) = 3 - (4 + 0.5 - 2) = 0.5.
  rho[2] = 0.5;
  EXPECT_DOUBLE_EQ(xflalf(9, 2, 3, 15, 2, 0.5, bigm, rho), 3.0);
  EXPECT_DOUBLE_EQ(xflalf(9.5, 2, 3, 15, 2, 0.5, bigm, rho), 4.0);
}

// ---- the cover ----

// Items set by hand: inflow 1 (u' 5, binary at 0.5), inflow 2 (u' 4,
// binary at 1), an unbounded outflow 3.
struct Cover : MiniModel {
  Cover() : MiniModel(5, 1), blocks(5, 1) {
    col(1, 0, 5, 2.5, false);
    col(2, 0, 4, 4, false);
    col(3, 0, kInf, 1, false);
    binary_col(*this, 4, 0.5);
    binary_col(*this, 5, 1.0);
    finish();
    FlowWork& w = xflwk;
    const int ys[] = {0, 1, 2, 3}, xs[] = {0, 4, 5, 0};
    const double us[] = {0, 5, 4, xinf};
    for (int q = 1; q <= 3; ++q) {
      w.xstrj[q] = ys[q];
      w.ystrj[q] = xs[q];
      w.astr[q] = 1;
      w.gstr[q] = 0;
      w.ustr[q] = us[q];
      w.lstr[q] = 0;
      w.inn1[q] = q < 3 ? 1 : 0;
    }
    for (int i = 1; i <= 10; ++i) xpi[i] = 100 + i;
  }
  flowkit::Blocks blocks;
};

TEST(FlowCover, ASingleCandidateIsTakenWhenTheCapacityExceedsItsWeight) {
  struct Case {
    double b;
    bool found;
    std::vector<int> flags;
    double lambda;
  };
  // b 3: capacity 6 - 1.1e-5 exceeds item 1's weight 5: taken in the
  // knapsack, so out of the cover. b 4: it does not: in the cover.
  // b 9 - 5e-6: lambda at most xtolin, no cover.
  for (const Case& c : {Case{3, true, {0, 1, 0}, 1}, Case{4, true, {1, 1, 0}, 5}, Case{9 - 5e-6, false, {}, 0}}) {
    SCOPED_TRACE(c.b);
    Cover m;
    double lambda = 0.0;
    EXPECT_EQ(xflsel(3, c.b, lambda), c.found);
    if (c.found) {
      EXPECT_EQ((std::vector<int>{xlink[1], xlink[2], xlink[3]}), c.flags);
      EXPECT_NEAR(lambda, c.lambda, 1e-12);
    }
    // The duals the knapsack borrows are as they were.
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(xpi[i], 100 + i) << i;
  }
}

TEST(FlowCover, TheKnapsackChoosesAndTheDualsComeBack) {
  Cover m;
  // A third inflow candidate: u' 3 at x 0.2; b 2.
  FlowWork& w = xflwk;
  w.xstrj[3] = 0;
  w.ystrj[3] = 4;
  w.gstr[3] = 3;
  w.astr[3] = 0;
  w.ustr[3] = 3;
  w.inn1[3] = 1;
  xx[4] = 0.2;
  w.ystrj[1] = 0;  // item 1 continuous only: x~ = 2.5 / 5
  double lambda = 0.0;
  ASSERT_TRUE(xflsel(3, 2, lambda));
  // Covers of b = 2 from {5 (x~ .5), 4 (forced), 3 (x~ .2)}: item 2 alone
  // covers it (lambda 2); the knapsack keeps the other two out.
  EXPECT_EQ((std::vector<int>{xlink[1], xlink[2], xlink[3]}), (std::vector<int>{0, 1, 0}));
  EXPECT_NEAR(lambda, 2.0, 1e-12);
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(xpi[i], 100 + i) << i;
}

// ---- the path inequality over a chain of four nodes ----

// Node t: f(t-1) + z_t - f_t (- w at node 2) = d_t, d = 2, 1, 2, 3;
// z_t <= 6 x_t. Columns z1..z4 (1-4), f1..f3 (5-7), w (8) on [0, 1],
// x1..x4 (9-12). At the LP point z = 3, 1, 2, 3, f = 1, 0, 0, w = 1 and
// x = z / 6.
struct Chain : MiniModel {
  // Node 2 as given (an equality), or as a >= row times -2 (state 3), or
  // as a <= row times -2 (state 2, which f1 does not enter).
  explicit Chain(int node2 = 4) : MiniModel(12, 8), blocks(12, 8) {
    const double z[] = {0, 3, 1, 2, 3};
    for (int t = 1; t <= 4; ++t) {
      col(t, 0, 6, z[t], false);
      binary_col(*this, 8 + t, z[t] / 6);
      row(4 + t, 2, 0, {{t, 1}, {8 + t, -6}});
    }
    col(5, 0, 8, 1, false);
    col(6, 0, 8, 0, false);
    col(7, 0, 8, 0, false);
    col(8, 0, 1, 1, false);
    row(1, 4, 2, {{1, 1}, {5, -1}});
    const double s2 = node2 == 4 ? 1.0 : -2.0;
    row(2, node2, s2, {{5, s2}, {2, s2}, {6, -s2}, {8, -s2}});
    row(3, 4, 2, {{6, 1}, {3, 1}, {7, -1}});
    row(4, 4, 3, {{7, 1}, {4, 1}});
    finish();
    xmxknp = 500;
    xflvub();
    FlowWork& w = xflwk;
    for (int t = 1; t <= 4; ++t) {
      w.path[t] = t;
      w.pascl[t] = 1.0;
    }
  }
  flowkit::Blocks blocks;
};

TEST(FlowPath, TheInequalityOfTwoThreeAndFourNodesByHand) {
  using C = rootkit::Coefs;
  struct Case {
    int level, k;
    C a;
    double v;
  };
  for (const Case& c : {
           // Simple: taken inflows z - D_j x, the outflows that leave the path.
           Case{1, 2, C{{2, 1}, {10, -1}, {6, -1}, {8, -1}, {1, 1}, {9, -3}}, 4.0 / 3},
           Case{1, 3, C{{3, 1}, {11, -2}, {7, -1}, {2, 1}, {10, -3}, {8, -1}, {1, 1}, {9, -5}}, 4.0 / 3},
           Case{1, 4, C{{4, 1}, {12, -3}, {3, 1}, {11, -5}, {8, -1}}, 5.0 / 6},
           // With L: w's flow 1 exceeds its capacity 1 times ysum(2) = 2/3: it
           // leaves the cut and raises the demand of node 2 and node 1 by 1.
           Case{2, 2, C{{2, 1}, {10, -2}, {6, -1}, {1, 1}, {9, -4}}, 5.0 / 3},
           Case{2, 3, C{{3, 1}, {11, -2}, {7, -1}, {2, 1}, {10, -4}, {1, 1}, {9, -6}}, 5.0 / 3},
           Case{2, 4, C{{4, 1}, {12, -3}, {3, 1}, {11, -5}}, 11.0 / 6},
       }) {
    SCOPED_TRACE("xflwpa " + std::to_string(c.level) + ", " + std::to_string(c.k) + " rows");
    Chain m;
    xflwpa = c.level;
    ASSERT_EQ(xflpdr(c.k), 0);
    ASSERT_EQ(xnflps, 1);
    const rootkit::Cut cut = flowkit::staged(1);
    EXPECT_EQ(cut.a.size(), c.a.size());
    for (const auto& [j, v] : c.a) EXPECT_NEAR(cut.a.count(j) ? cut.a.at(j) : 0.0, v, 1e-12) << "column " << j;
    EXPECT_NEAR(cut.rhs, 0.0, 1e-12);
    EXPECT_NEAR(flowkit::excess(cut, std::vector<double>(xx, xx + 13)), c.v, 1e-12);
    // The order of the staged entries: the last node first.
    EXPECT_EQ(xcoli[1], c.k == 4 ? 4 : (c.k == 3 ? 3 : 2));
  }
  xflwpa = 0;
}

// A column in three path rows: c enters node 1, leaves node 2 (into node 3)
// and enters node 3. Node 1: c - o <= 0, node 2: o - c <= 0, node 3:
// c - z <= 0, all on [0, 8], at c = o = 1, z = 0.5. The rows sum to
// c - z <= 0, the cut. Dropping c's outflow of node 2 as going through
// while node 3 takes its inflow would give 2 c - z <= 0, which the point
// c = o = z = 1 of the rows violates.
TEST(FlowPath, AnOutflowGoesThroughOnlyWhereItsInflowIsInternal) {
  MiniModel m(3, 3);
  flowkit::Blocks b(3, 3);
  m.col(1, 0, 8, 1, false);
  m.col(2, 0, 8, 1, false);
  m.col(3, 0, 8, 0.5, false);
  m.row(1, 2, 0, {{1, 1}, {2, -1}});
  m.row(2, 2, 0, {{2, 1}, {1, -1}});
  m.row(3, 2, 0, {{1, 1}, {3, -1}});
  m.finish();
  xmxknp = 500;
  xflvub();
  for (int t = 1; t <= 3; ++t) {
    xflwk.path[t] = t;
    xflwk.pascl[t] = 1.0;
  }
  for (int level : {1, 2}) {
    SCOPED_TRACE("xflwpa " + std::to_string(level));
    xflwpa = level;
    xnflps = 0;
    xnzstg = 0;
    ASSERT_EQ(xflpdr(3), 0);
    ASSERT_EQ(xnflps, 1);
    const rootkit::Cut cut = flowkit::staged(1);
    const rootkit::Coefs want{{1, 1}, {3, -1}};
    EXPECT_EQ(cut.a, want);
    EXPECT_NEAR(cut.rhs, 0.0, 1e-12);
    EXPECT_LE(flowkit::excess(cut, {0, 1, 1, 1}), 0.0) << "a point of the rows cut off";
  }
  xflwpa = 0;
}

TEST(FlowPath, TheEstimateAndTheSearch) {
  {
    Chain m;
    EXPECT_NEAR(xflpve(4), 5.0 / 6, 1e-12);
  }
  {
    // From node 1 the search follows f1 to node 2 and stages the first
    // violated inequality, that of two nodes.
    Chain m;
    xflwpa = 1;
    xflpln = 6;
    xflrow(1, 1.0);
    xflpth(1, 1);
    EXPECT_EQ(xnflps, 1);
    EXPECT_EQ(xflwk.path[2], 2);
    EXPECT_EQ(flowkit::staged(1).a.size(), 6u);
    xflwpa = 0;
  }
  {
    // Node 4 has no outflow: the search ends without a cut.
    Chain m;
    xflwpa = 1;
    xflrow(4, 1.0);
    xflpth(4, 1);
    EXPECT_EQ(xnflps, 0);
    xflwpa = 0;
  }
}

TEST(FlowPath, TheRowStateDecidesTheEntryAndTheScale) {
  // f1 enters the >= row -2 f1 - 2 z2 + 2 f2 + 2 w >= -2 through its
  // negative coefficient: scale 1 / -2, and the two-node inequality of
  // the equality.
  {
    Chain m(3);
    xflwpa = 1;
    xflrow(1, 1.0);
    xflpth(1, 1);
    EXPECT_EQ(xflwk.path[2], 2);
    EXPECT_DOUBLE_EQ(xflwk.pascl[2], -0.5);
    ASSERT_EQ(xnflps, 1);
    const rootkit::Cut c = flowkit::staged(1);
    const rootkit::Coefs want{{2, 1}, {10, -1}, {6, -1}, {8, -1}, {1, 1}, {9, -3}};
    ASSERT_EQ(c.a.size(), want.size());
    for (const auto& [j, v] : want) EXPECT_NEAR(c.a.at(j), v, 1e-12) << j;
    EXPECT_NEAR(c.rhs, 0.0, 1e-12);
    xflwpa = 0;
  }
  // As a <= row the negative coefficient does not let f1 in.
  {
    Chain m(2);
    xflwpa = 1;
    xflrow(1, 1.0);
    xflpth(1, 1);
    EXPECT_EQ(xnflps, 0);
    xflwpa = 0;
  }
}

TEST(FlowPath, ARowWhoseArcCoefficientsCancelIsNotEntered) {
  // Node 1: z1 - f1 - 2 x2 = 1 with f1 <= 2 x2 (f1's set-up in the row);
  // node 2: f1 - 2 x2 + z2 = ... an equality where f1 and x2 cancel (1 - 1 = 0
  // after the sign): not entered, so no path and no division by zero.
  MiniModel m(5, 4);
  flowkit::Blocks b(5, 4);
  m.col(1, 0, 6, 3, false);
  m.col(2, 0, 2, 1, false);
  m.col(3, 0, 6, 1, false);
  binary_col(m, 4, 0.5);
  binary_col(m, 5, 0.5);
  m.row(1, 4, 0, {{1, 1}, {2, -1}, {5, -1}});
  m.row(2, 4, 1, {{2, 1}, {5, -1}, {3, 1}});
  m.row(3, 2, 0, {{2, 1}, {5, -2}});
  m.row(4, 2, 0, {{1, 1}, {4, -6}});
  m.finish();
  xmxknp = 500;
  xflvub();
  xflwpa = 1;
  xflpln = 6;
  xflrow(1, 1.0);
  xflpth(1, 1);
  EXPECT_EQ(xnflps, 0);
  EXPECT_EQ(xflwk.path[2], 0);
  xflwpa = 0;
}

// ---- whole calls ----

// A fractional root: y_j <= 5 x_j, 2 x1 + 2 x2 <= 3, max y1 + y2 - x1 - x2.
lpkit::DenseLp bounds_only() {
  lpkit::DenseLp lp(3, 4);
  lp.row(1, -kInf, 0, {1, 0, -5, 0});
  lp.row(2, -kInf, 0, {0, 1, 0, -5});
  lp.row(3, -kInf, 3, {0, 0, 2, 2});
  lp.c = {0, 1, 1, -1, -1};
  lp.maximise = true;
  lp.ub[1] = lp.ub[2] = 5;
  setups(lp, 3, 4);
  return lp;
}

TEST(FlowCalls, NoUsableRowTurnsFlowCoverCutsOffForTheRun) {
  const auto run = one_pass(bounds_only(), 4, 1, 0, 3);
  ASSERT_FALSE(run->history().empty());
  const rootkit::Pass& p = run->history().back();
  EXPECT_EQ(p.rc, 0);
  const auto& lines = orbe_test::captured();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "   exit xflow: no usable rows"), lines.end());
  EXPECT_EQ(xflwct, 0);
  EXPECT_EQ(xflwpa, 1);
  EXPECT_TRUE(p.rows.empty());
}

TEST(FlowCalls, AShortfallOfTheBlocksDoesNothingElse) {
  rootkit::Switches sw;
  sw.flwct = 4;
  sw.xstar = false;
  rootkit::RootRun run;
  ASSERT_EQ(run.start(bounds_only(), sw), 0);
  const int melem = xmelem, fresp = xfresp, m = xm, frind = xfrind;
  xmelem = xbsize + 10;
  xflwcu(xmbase);
  const int rc = xrtcod, ertyp = xertyp, mb = xmemmb;
  const int fresp_after = xfresp;
  xmelem = melem;
  EXPECT_EQ(rc, 1);
  EXPECT_EQ(ertyp, 19);
  // The end of the thirty blocks, in megabytes, truncated.
  const std::int64_t n = xn, kn = 501 < xmmax + 1 ? 501 : xmmax + 1, ki = (kn - 1) / 2 + 1;
  const std::int64_t len = 5 * kn + 9 * n + 8 * (n / 2 + 1) + 2 * (xm / 2 + 1) + (kn - 1) + 2 * ki + (n + 1) + 2 * xm;
  EXPECT_EQ(mb, static_cast<int>((xbsize + len - 1) * 8 / 1048576));
  EXPECT_EQ(fresp_after, fresp);
  EXPECT_EQ(xm, m);
  EXPECT_EQ(xfrind, frind);
  EXPECT_EQ(xflwct, 4);
  // With room: the thirty blocks from xfrind on, packed from xbsize, and
  // xfresp as it was.
  xrtcod = xertyp = 0;
  xflwcu(xmbase);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xfresp, fresp);
  const char* names[] = {"cminz", "cpsignz", "cwsignz", "ccrcz", "ccrpz", "vubv",  "vubi",   "vulv",
                         "vuli",  "urows",   "rowaj",   "rowj",  "xstrj", "ystrj", "astr",   "gstr",
                         "ustr",  "lstr",    "inN1",    "cutaj", "cutj",  "r",     "knpsta", "pos",
                         "indM",  "bigM",    "rho",     "path",  "pascl", "ysum"};
  std::int64_t at = xbsize;
  for (int b = 0; b < 30; ++b) {
    const WorkBlock& e = xblktb[xfrind + b];
    EXPECT_EQ(e.name.str(), names[b]) << b;
    EXPECT_EQ(e.start, at) << names[b];
    at += e.len;
  }
  EXPECT_EQ(at - xbsize, len);
  EXPECT_EQ(xblktb[xfrind + 29].len, xm);
}

}  // namespace

namespace {

// A node with three set-up inflows and a bounded outflow:
// y1 + y2 + y3 - y4 >= 7, y_j <= u_j x_j, y4 <= 3 x4.
lpkit::DenseLp node() {
  lpkit::DenseLp lp(5, 8);
  lp.row(1, 7, kInf, {1, 1, 1, -1, 0, 0, 0, 0});
  const double u[] = {5, 4, 6, 3};
  for (int j = 1; j <= 4; ++j) {
    std::vector<double> a(8, 0.0);
    a[j - 1] = 1.0;
    a[3 + j] = -u[j - 1];
    lp.row(1 + j, -kInf, 0.0, a);
    lp.ub[j] = u[j - 1];
    lp.type[4 + j] = 1;
    lp.ub[4 + j] = 1.0;
  }
  lp.c = {0, 1, 2, 1.5, 0.5, 7, 5, 6, 3};
  return lp;
}

// A chain of three nodes (equalities) with set-up inflows: paths.
//   z1 - f1 = 2, f1 + z2 - f2 = 3, f2 + 4 x3 = 4, z_t <= 7 x_t.
lpkit::DenseLp chain() {
  lpkit::DenseLp lp(5, 7);
  lp.row(1, 2, 2, {1, 0, -1, 0, 0, 0, 0});
  lp.row(2, 3, 3, {0, 1, 1, -1, 0, 0, 0});
  lp.row(3, 4, 4, {0, 0, 0, 1, 0, 0, 4});
  lp.row(4, -kInf, 0, {1, 0, 0, 0, -7, 0, 0});
  lp.row(5, -kInf, 0, {0, 1, 0, 0, 0, -7, 0});
  lp.c = {0, 1, 1.2, 0.1, 0.1, 8, 9, 6};
  lp.ub[1] = lp.ub[2] = 7;
  lp.ub[3] = lp.ub[4] = 9;
  setups(lp, 5, 7);
  return lp;
}

TEST(FlowCalls, TheHandOverToThePoolAndToTheModel) {
  struct Case {
    const char* what;
    lpkit::DenseLp lp;
    int flwct, flwpa, family;
  };
  for (const Case& c : {Case{"cover", node(), 4, 0, 5}, Case{"path", chain(), 0, 2, 8}}) {
    for (int usepl : {1, 0}) {
      SCOPED_TRACE(std::string(c.what) + " xusepl " + std::to_string(usepl));
      const auto run = one_pass(c.lp, c.flwct, c.flwpa, usepl, 2);
      ASSERT_FALSE(run->history().empty());
      const rootkit::Pass& p = run->history().back();
      ASSERT_TRUE(p.rc == 0 || p.rc == 8) << p.rc;
      const int handed = c.family == 5 ? xnflwc : xnflpc;
      EXPECT_EQ(c.family == 5 ? xnflpc : xnflwc, 0);
      EXPECT_GT(handed, 0);
      const auto& lines = orbe_test::captured();
      const std::string added = count_line("  flow path cuts added", handed);
      const bool line = std::find(lines.begin(), lines.end(), added) != lines.end();
      if (usepl == 1) {  // (the pass's pool selection may append rows after)
        EXPECT_EQ(static_cast<int>(p.cuts.size()), handed);
        for (const rootkit::Cut& cut : p.cuts) EXPECT_EQ(cut.family, c.family);
        EXPECT_FALSE(line);
      } else {
        EXPECT_TRUE(p.cuts.empty());
        EXPECT_EQ(static_cast<int>(p.rows.size()), handed);
        EXPECT_EQ(line, c.family == 8);  // the line counts path cuts only
      }
      // The LP was solved again: after appended cuts its value rose.
      if (usepl == 0) {
        EXPECT_GT(p.lp_after, p.lp_before + 1e-9);
      }
      std::vector<rootkit::Cut> cuts;
      for (const flowkit::Found& f : flowkit::found(run->history())) cuts.push_back(f.cut);
      EXPECT_EQ(rootkit::joined(flowkit::invalid(c.lp, cuts)), "");
    }
  }
}

// Rows without a variable upper bound: items with g = 0 and binary-only
// items; both passes still run.
TEST(FlowCalls, NoBoundRowsStillRunsBothPasses) {
  // 4 y1 + 3 y2 + 5 x1 + 6 x2 >= 9 with y on [0, 1]; x1 + x2 <= 1.5.
  lpkit::DenseLp lp(2, 4);
  lp.row(1, 9, kInf, {4, 3, 5, 6});
  lp.row(2, -kInf, 1.5, {0, 0, 1, 1});
  lp.c = {0, 3, 2, 4, 5};
  lp.ub[1] = lp.ub[2] = 1;
  setups(lp, 3, 4);
  const auto run = one_pass(lp, 3, 1, 0, 5);
  ASSERT_FALSE(run->history().empty());
  const rootkit::Pass& p = run->history().back();
  EXPECT_TRUE(p.rc == 0 || p.rc == 8) << p.rc;
  const auto& lines = orbe_test::captured();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "   no vubs found"), lines.end());
  // The cover pass read row 1 in its one orientation (a >= row).
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "row: 1"), 1);
  EXPECT_EQ(xflwct, 3);
  std::vector<rootkit::Cut> cuts;
  for (const flowkit::Found& f : flowkit::found(run->history())) cuts.push_back(f.cut);
  EXPECT_EQ(rootkit::joined(flowkit::invalid(lp, cuts)), "");
}

// An equality is read in both orientations, a ranged row in none.
TEST(FlowCalls, OrientationsOfEqualitiesAndRangedRows) {
  lpkit::DenseLp lp = node();
  lp.row(1, 7, 7, {1, 1, 1, -1, 0, 0, 0, 0});
  for (int ranged : {0, 1}) {
    SCOPED_TRACE(ranged);
    if (ranged) lp.row(1, 7, 8, {1, 1, 1, -1, 0, 0, 0, 0});
    const auto run = one_pass(lp, 1, 0, 0, 5);
    const auto& lines = orbe_test::captured();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "row: 1"), ranged ? 0 : 2);
  }
}

}  // namespace

namespace {

// A node row sum y_j - y5 <= 6 over four set-up inflows (y_j <= u_j x_j)
// and an outflow y5 <= 4 x5, at LP points from a seeded walk: at level 3
// the row stages variant B's cut only when it is more violated than A's
// by more than xtolin, else A's; when the better one does not fit in the
// entries left, the row stages nothing.
struct Variants : MiniModel {
  Variants() : MiniModel(10, 6), blocks(10, 6) {
    const double u[] = {0, 5, 4, 3, 6, 4};
    for (int j = 1; j <= 5; ++j) {
      col(j, 0, u[j], 0, false);
      binary_col(*this, 5 + j, 0.5);
      row(1 + j, 2, 0, {{j, 1}, {5 + j, -u[j]}});
    }
    row(1, 2, 6, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, -1}});
    finish();
    xmxknp = 500;
    xflvub();
  }
  flowkit::Blocks blocks;
};

struct Variant {
  double v;
  int entries;
  rootkit::Cut cut;
};

Variant variant(int which, double b) {
  const int k = xfltrf(xflrow(1, 1.0));
  double lambda = 0.0;
  Variant out{-1e20, 0, {}};
  if (!xflsel(k, b, lambda)) return out;
  if (which == 1)
    xflvra(k, lambda, b);
  else if (!xflvrb(k, lambda, b))
    return out;
  out.v = xflvio();
  out.entries = xflwk.ncut;
  out.cut = flowkit::current_cut();
  xflclr();
  return out;
}

TEST(FlowCover, LevelThreeKeepsTheMoreViolatedVariant) {
  int with_b = 0, with_a = 0, withdrawn = 0;
  unsigned seed = 7;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8 & 0xffff) / 65536.0;
  };
  for (int t = 0; t < 300; ++t) {
    Variants m;
    const double u[] = {0, 5, 4, 3, 6, 4};
    for (int j = 1; j <= 5; ++j) {
      const double xb = next() < 0.3 ? std::round(next()) : next();
      xx[5 + j] = xb;
      xx[j] = u[j] * xb * next();
    }
    xflwct = 3;
    const Variant a = variant(1, 6), b = variant(2, 6);
    xflcov(1, xflrow(1, 1.0), 6);
    const bool fractional = xflfrb(xflrow(1, 1.0));
    const bool a_ok = fractional && a.entries >= 2 && a.v > xtolin;
    const bool b_ok = fractional && b.entries >= 2 && b.v > xtolin;
    if (!a_ok && !b_ok) {
      EXPECT_EQ(xnflcs, 0);
      continue;
    }
    ASSERT_EQ(xnflcs, 1);
    const bool take_b = b_ok && (!a_ok || b.v > a.v + xtolin);
    const rootkit::Cut staged = flowkit::staged(1);
    const rootkit::Cut& want = take_b ? b.cut : a.cut;
    EXPECT_NEAR(staged.rhs, want.rhs, 1e-12);
    for (const auto& [j, v] : want.a) {
      if (std::fabs(v) <= xdropm) continue;
      EXPECT_NEAR(staged.a.at(j), v, 1e-12) << j;
    }
    (take_b ? with_b : with_a) += 1;
    // The better variant B after A, with more entries than there is room
    // for: the row's cut is withdrawn.
    if (take_b && a_ok && b.entries > a.entries) {
      xnflcs = 0;
      xnzstg = 0;
      const int saved = xnzmax;
      xnzmax = a.entries;
      xflcov(1, xflrow(1, 1.0), 6);
      xnzmax = saved;
      EXPECT_EQ(xnflcs, 0);
      EXPECT_EQ(xnzstg, 0);
      ++withdrawn;
    }
  }
  xflwct = 4;
  std::printf("level 3: A kept %d, B kept %d, withdrawn %d\n", with_a, with_b, withdrawn);
  EXPECT_GT(with_a, 0);
  EXPECT_GT(with_b, 0);
}

}  // namespace

namespace {

// A line of seven nodes of demand 1 served from node 1: z1 + w1 - f1 = 1,
// f(t-1) - f(t) = 1 (t = 2 .. 7), z1 <= 100 x1, w1 <= 5 y1; at the LP point
// z1 = 8, w1 = 0, f_t = 8 - t, y1 = 0.5 and x1 = 1 - eps. The path
// inequality of k nodes, z1 - k x1 - f_k <= 0, is violated by k eps.
// Columns z1 (1), w1 (2), f1..f7 (3-9), x1 (10), y1 (11).
struct Line : MiniModel {
  explicit Line(double eps) : MiniModel(11, 9), blocks(11, 9) {
    col(1, 0, 100, 8, false);
    col(2, 0, 5, 0, false);
    for (int t = 1; t <= 7; ++t) col(2 + t, 0, 20, 8 - t, false);
    binary_col(*this, 10, 1 - eps);
    binary_col(*this, 11, 0.5);
    row(1, 4, 1, {{1, 1}, {2, 1}, {3, -1}});
    for (int t = 2; t <= 7; ++t) row(t, 4, 1, {{1 + t, 1}, {2 + t, -1}});
    row(8, 2, 0, {{1, 1}, {10, -100}});
    row(9, 2, 0, {{2, 1}, {11, -5}});
    finish();
    xmxknp = 500;
    xflvub();
    xflwpa = 1;
    xflpln = 6;
  }
  ~Line() { xflwpa = 0; }
  flowkit::Blocks blocks;
};

int lines_with(const std::string& text) {
  const auto& lines = orbe_test::captured();
  return static_cast<int>(std::count(lines.begin(), lines.end(), text));
}

TEST(FlowPath, PathsOfTwoToSixRowsAreEvaluatedASeventhNot) {
  Line m(0.0);
  orbe_test::capture_log();
  xoutlv = 5;
  xflrow(1, 1.0);
  xflpth(1, 1);
  xoutlv = 0;
  EXPECT_EQ(xnflps, 0);
  EXPECT_EQ(lines_with("Found path not violated"), 5);
  EXPECT_EQ(lines_with("Path found"), 5);
  EXPECT_EQ(xflwk.path[7], 7);  // appended, not evaluated
}

TEST(FlowPath, AViolationUpToXtolxIsNoViolation) {
  // eps 2.4e-5: violations 4.8e-5, 7.2e-5 and 9.6e-5 at 2, 3 and 4 nodes
  // are above xtolin but at most xtolx (1e-4); 1.2e-4 at five nodes is
  // staged.
  Line m(2.4e-5);
  orbe_test::capture_log();
  xoutlv = 5;
  xflrow(1, 1.0);
  xflpth(1, 1);
  xoutlv = 0;
  EXPECT_EQ(lines_with("Found path not violated"), 3);
  EXPECT_EQ(lines_with("Violated flow path cut found 1"), 1);
  ASSERT_EQ(xnflps, 1);
  const rootkit::Cut c = flowkit::staged(1);
  EXPECT_EQ(c.a, (rootkit::Coefs{{1, 1}, {10, -5}, {7, -1}}));
  EXPECT_EQ(c.rhs, 0.0);
}

}  // namespace
