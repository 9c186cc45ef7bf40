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
  Chain() : MiniModel(12, 8), blocks(12, 8) {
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
    row(2, 4, 1, {{5, 1}, {2, 1}, {6, -1}, {8, -1}});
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
  for (int j = 3; j <= 4; ++j) {
    lp.type[j] = 1;
    lp.ub[j] = 1;
  }
  return lp;
}

TEST(FlowCalls, NoUsableRowTurnsFlowCoverCutsOffForTheRun) {
  rootkit::Switches sw;
  sw.flwct = 4;
  sw.flwpa = 1;
  sw.usepl = 0;
  sw.xstar = false;
  rootkit::RootRun run;
  ASSERT_EQ(run.start(bounds_only(), sw), 0);
  orbe_test::capture_log();
  xoutlv = 3;
  const rootkit::Pass& p = run.pass();
  xoutlv = 0;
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
  xrtcod = xertyp = 0;
}

}  // namespace
