// Lock counts, the violated-row finder and the fix-and-repair dive on small
// hand-made models in the state of the root of a search.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/ipp/ippstate.h"
#include "engine/lu/basis.h"
#include "engine/mip/fixrepair.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodelp.h"
#include "engine/mip/nodes.h"
#include "tests/engine/mip/bound_kit.h"

namespace {

using namespace orbe;
using lpkit::kInf;

// Draws handed to the random pick, and how often it was asked.
double g_u = 0.0;
int g_draws = 0;
double fixed_draw() {
  ++g_draws;
  return g_u;
}

class Repair : public ::testing::Test {
 protected:
  void SetUp() override {
    lpkit::start();
    g_u = 0.0;
    g_draws = 0;
    repair::draw = &fixed_draw;
  }
  void TearDown() override { repair::draw = &repair::reseeded_draw; }

  // The model at its root: root bounds saved, no fractional column, no row
  // listed, integer count for the iteration limit.
  void load(const lpkit::DenseLp& lp) {
    ASSERT_EQ(boundkit::node(lp), 0);
    xmxj = 0;
    for (int j = 1; j <= xn; ++j) {
      xlbsav[j] = xlb[j];
      xubsav[j] = xub[j];
      xhstck[j] = 0;
      if (xkey[j] & kKeyInteger) ++xmxj;
    }
    for (int i = 1; i <= xm; ++i) xaminf[i] = 0;
    xnfrac = 0;
    xlotst = 0;
  }
  // The fractional list of an LP solution: columns with their values.
  static void fractional(const std::vector<std::pair<int, double>>& cols) {
    xnfrac = 0;
    for (const auto& [j, v] : cols) {
      xlink[++xnfrac] = j;
      xxint[j] = xx[j] = v;
    }
  }
};

// Integer columns on [0, u] (binary when u is 1), continuous ones by type 0.
lpkit::DenseLp columns(int m, const std::vector<double>& ub, const std::vector<int>& type) {
  lpkit::DenseLp lp(m, static_cast<int>(ub.size()));
  for (int j = 1; j <= lp.n; ++j) {
    lp.ub[j] = ub[j - 1];
    lp.type[j] = type[j - 1];
  }
  return lp;
}

// Every row of lp holds under the engine's bounds: its smallest activity is
// at most its upper limit and its largest at least its lower limit (from the
// model's own coefficients, not from the engine's copies).
testing::AssertionResult rows_hold(const lpkit::DenseLp& lp) {
  std::string why;
  for (int i = 1; i <= lp.m; ++i) {
    double lo = 0.0, hi = 0.0;
    for (int j = 1; j <= lp.n; ++j) {
      const double a = lp.at(i, j);
      lo += a * (a > 0 ? xlb[j] : xub[j]);
      hi += a * (a > 0 ? xub[j] : xlb[j]);
    }
    if (lo > lp.ru[i] + 1e-7 || hi < lp.rl[i] - 1e-7) why += " row " + std::to_string(i);
  }
  if (why.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "violated:" << why;
}

// The undo list above xnfix holds each column at most once, exactly those
// whose xmarkj is not 1, each with its status at the root, and every column
// whose bounds or status left the root's (a column may come back to them).
testing::AssertionResult undo_sound() {
  const boundkit::Columns& root = boundkit::root();
  std::vector<int> seen(xn + 1, 0);
  std::string why;
  for (int k = xnfix + 1; k <= xnjstk; ++k) {
    const int j = std::abs(xjstck[k]);
    if (seen[j]++) why += " twice " + std::to_string(j);
  }
  for (int j = 1; j <= xn; ++j) {
    if ((seen[j] > 0) != (xmarkj[j] != 1)) why += " mark " + std::to_string(j);
    if (seen[j] > 0 && xmarkj[j] != root.jstat[j]) why += " status " + std::to_string(j);
    const bool changed = xlb[j] != root.lb[j] || xub[j] != root.ub[j] || xjstat[j] != root.jstat[j];
    if (changed && seen[j] == 0) why += " unlisted " + std::to_string(j);
  }
  if (why.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << why;
}

// Locks against a hand table: one row of each type (a free row and a ranged
// one among them), both signs; a fixed and a continuous column are not
// counted.
TEST_F(Repair, LockCounts) {
  lpkit::DenseLp lp = columns(5, {5, 5, 5, 5, 5, 5, 3}, {1, 1, 1, 1, 1, 0, 1});
  lp.lb[7] = 3;                                              // x7 fixed at the root
  lp.row(1, -kInf, 4, {1, 2, -1, 0, 0, 1, 1});               // <=
  lp.row(2, 1, kInf, {1, -1, 0, 1, 0, 0, 0});                // >=
  lp.row(3, 2, 2, {0, 1, 1, -1, 0, 0, 0});                   // =
  lp.row(4, -kInf, kInf, {1, 0, 0, 0, 1, 0, 0});             // free
  lp.row(5, 0, 6, {0, 0, 0, -1, 0, 1, 0});                   // ranged
  load(lp);
  for (int j = 1; j <= xn; ++j) xuplck()[j] = xdnlck()[j] = -9;
  xhlock();
  //                          x1  x2  x3  x4  x5  x6  x7
  const std::vector<int> up = {1, 3, 1, 2, 0, -9, -9};
  const std::vector<int> dn = {1, 1, 2, 3, 0, -9, -9};
  for (int j = 1; j <= 7; ++j) {
    EXPECT_EQ(xuplck()[j], up[j - 1]) << "up " << j;
    EXPECT_EQ(xdnlck()[j], dn[j - 1]) << "down " << j;
  }
  EXPECT_EQ(xhlkfr, 1);  // x5 lies only in the free row
  xjstat[5] = 3;
  xhlock();
  EXPECT_EQ(xhlkfr, 0);
}

// The random pick stays in 1 .. count for every draw.
TEST_F(Repair, PickPosition) {
  struct Row {
    double u;
    int count, want;
  };
  const Row table[] = {{0.0, 1, 1},          {0.0, 7, 1},       {0.0, 100000, 1},     {0.5, 1, 1},
                       {0.5, 2, 2},          {0.5, 3, 2},       {0.5, 7, 4},          {0.5, 100000, 50001},
                       {1 - 1e-12, 1, 1},    {1 - 1e-12, 2, 2}, {1 - 1e-12, 7, 7},    {1 - 1e-12, 100000, 100000},
                       {1 - 1e-12, 2147483, 2147483}};
  for (const Row& r : table) EXPECT_EQ(repair::pick(r.u, r.count), r.want) << r.u << " x " << r.count;
}

// The violated-row finder: rows that hold leave the list; a violated row with
// a fractional column comes first; otherwise the draw picks among the rest.
TEST_F(Repair, ViolatedRows) {
  lpkit::DenseLp lp = columns(4, {10, 10, 10}, {1, 1, 1});
  lp.row(1, -kInf, 5, {1, 1, 0});   // x1 + x2 <= 5: above by 1
  lp.row(2, 3, kInf, {0, 0, 1});    // x3 >= 3: below by 2
  lp.row(3, -kInf, -3, {1, -1, 1}); // above by 3
  lp.row(4, -kInf, 10, {1, 0, 1});  // holds
  struct Case {
    double u;
    bool x2_fractional;
    int row, side;
    double excess;
    int frac, draws;
  };
  const Case cases[] = {
      {0.0, false, 1, 1, 1.0, 0, 1},
      {0.5, false, 2, 2, 2.0, 0, 1},
      {1 - 1e-12, false, 3, 1, 3.0, 0, 1},
      {0.0, true, 3, 1, 3.0, 1, 0},  // scanned from the end: row 3 holds x2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.u) + (c.x2_fractional ? " fractional" : ""));
    lpkit::start();
    load(lp);
    xlb[1] = xub[1] = 3;
    xlb[2] = xub[2] = 3;
    xub[3] = 1;
    if (c.x2_fractional) xhstck[2] = 1;
    g_u = c.u;
    g_draws = 0;
    int count = 0, row = -1, side = -1, frac = -1;
    double excess = -1;
    const int all = 0;
    xhviol(all, count, row, side, excess, frac);
    EXPECT_EQ(row, c.row);
    EXPECT_EQ(side, c.side);
    EXPECT_DOUBLE_EQ(excess, c.excess);
    EXPECT_EQ(frac, c.frac);
    EXPECT_EQ(g_draws, c.draws);
    // Row 4 and the row returned are off the list; the others stay, with the
    // side of their violation once the scan reached them.
    EXPECT_EQ(count, 2);
    EXPECT_EQ(xaminf[4], 0);
    EXPECT_EQ(xaminf[c.row], 0);
    for (int k = 1; k <= count; ++k) {
      const int i = xapinf[k];
      EXPECT_NE(i, c.row);
      EXPECT_EQ(xaminf[i], i == 2 && c.frac == 0 ? 2 : 1);
    }
  }
}

// A row to repair: x1 + x2 >= 1 after both fractional 0-1 columns went down;
// the dive moves x2 back up and ends with every row holding.
lpkit::DenseLp cover_model() {
  lpkit::DenseLp lp = columns(3, {1, 1, 1, 10}, {1, 1, 1, 0});
  lp.c = {0, -1, -2, 0, 0};
  lp.row(1, -kInf, 1, {1, 1, 1, 0});   // at most one
  lp.row(2, 0, kInf, {-2, -2, -2, 1}); // y >= 2 (x1 + x2 + x3)
  lp.row(3, 1, kInf, {1, 1, 0, 0});    // at least one of x1, x2
  return lp;
}

TEST_F(Repair, DiveRepairsTheRowItViolates) {
  for (int level : {0, 2}) {
    SCOPED_TRACE("xlotst " + std::to_string(level));
    lpkit::start();
    g_draws = 0;
    const lpkit::DenseLp lp = cover_model();
    load(lp);
    boundkit::fix(3, 0.0);  // the preliminary rounding's fixing of the integral x3
    fractional({{1, 0.5}, {2, 0.5}});
    xhlock();
    xlotst = level;
    int nfrac = -1, row = -1;
    xhrepr(nfrac, row);
    EXPECT_EQ(xrtcod, 0);
    EXPECT_EQ(nfrac, 0);
    EXPECT_EQ(row, 0);
    EXPECT_TRUE(rows_hold(lp));
    // x1 went down first (smaller objective change on the tie), then x2 down,
    // which row 3 took back up.
    EXPECT_EQ(xlb[1], 0.0);
    EXPECT_EQ(xub[1], 0.0);
    EXPECT_EQ(xjstat[1], 4);
    EXPECT_EQ(xlb[2], 1.0);
    EXPECT_EQ(xub[2], 1.0);
    EXPECT_EQ(xjstat[2], 3);
    // Node bound reduction, when it runs, lifts y to 2 (row 2).
    EXPECT_EQ(xlb[4], level > 0 ? 2.0 : 0.0);
    EXPECT_TRUE(boundkit::lists_clean());
    EXPECT_EQ(g_draws, 1);  // row 3 held no fractional column any more
  }
}

// When no entry of the violated row may move, the previous move is made
// again with the new excess: x1 went down to 2 and violates x1 + x3 <= 1
// while x3 is fixed at the root; x1 moves again, all the way to its root
// lower bound.
TEST_F(Repair, ViolatedRowWithoutCandidateRepeatsTheMove) {
  lpkit::DenseLp lp = columns(1, {5, 0}, {1, 1});
  lp.row(1, -kInf, 1, {1, 1});
  load(lp);
  fractional({{1, 2.5}});
  xhlock();
  int nfrac = -1, row = -1;
  xhrepr(nfrac, row);
  EXPECT_EQ(nfrac, 0);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(xlb[1], 0.0);
  EXPECT_EQ(xub[1], 0.0);
  EXPECT_EQ(xjstat[1], 4);
  EXPECT_TRUE(rows_hold(lp));
  EXPECT_TRUE(boundkit::lists_clean());
}

// A repeated move need not touch the row in hand: that row stays listed, so
// the dive never reports success while it is violated. (On this model a
// repeated move of another column once left a violated row behind.)
TEST_F(Repair, RepeatedMoveKeepsTheRowInHand) {
  lpkit::DenseLp lp = columns(6, {0, 4, 0, 2, 1}, {1, 0, 1, 1, 0});
  lp.lb = {0, -1, -1, -1, -1, -2};
  lp.c = {0, -3, 3, -3, 2, 2};
  lp.row(1, -1, 2, {0, 0, -1, -2, 3});
  lp.row(2, -kInf, -3, {-1, 0, 0, -1, 3});
  lp.row(3, -kInf, 0, {0, -1, 0, 0, 0});
  lp.row(4, -kInf, 1, {1, -1, 0, 3, 1});
  lp.row(5, -kInf, -2, {0, 0, -2, -1, 0});
  lp.row(6, 1, 1, {-3, 0, -1, 3, -1});
  load(lp);
  boundkit::fix(1, -1.0);
  ASSERT_TRUE(rows_hold(lp));
  fractional({{3, -0.5}, {4, -0.5}});
  xhlock();
  g_u = 0.64;
  int nfrac = -1, row = -1;
  xhrepr(nfrac, row);
  // Row 5 is still violated here, and the dive says so.
  EXPECT_EQ(nfrac, 0);
  EXPECT_EQ(row == 0, static_cast<bool>(rows_hold(lp))) << row;
  EXPECT_TRUE(undo_sound());
}

// A row that no move can satisfy: alone it is returned at once after every
// move (no stall), so the dive ends after xmxj + 1 iterations; two such rows
// keep one listed, and the dive ends after 20 stalls.
TEST_F(Repair, StopsOnStallsAndIterations) {
  struct Case {
    int rows, xmxj, draws;
  };
  for (const Case& c : {Case{1, 5, 6}, Case{1, 40, 41}, Case{2, 1000, 21}}) {
    SCOPED_TRACE(std::to_string(c.rows) + " rows, xmxj " + std::to_string(c.xmxj));
    lpkit::start();
    g_draws = 0;
    lpkit::DenseLp lp = columns(c.rows, {1, 1}, {1, 1});
    for (int i = 1; i <= c.rows; ++i) lp.row(i, 3, kInf, {1, 1});
    load(lp);
    fractional({{1, 0.5}});
    xhlock();
    xmxj = c.xmxj;
    int nfrac = -1, row = -1;
    xhrepr(nfrac, row);
    EXPECT_EQ(nfrac, 0);
    EXPECT_GE(row, 1);
    EXPECT_EQ(g_draws, c.draws);
    // Whatever it did stays within the root bounds and on the undo list;
    // no row is left listed and the change marks are clean.
    for (int j = 1; j <= xn; ++j) {
      EXPECT_GE(xlb[j], xlbsav[j]);
      EXPECT_LE(xub[j], xubsav[j]);
    }
    for (int i = 1; i <= xm; ++i) EXPECT_EQ(xaminf[i], 0);
    EXPECT_TRUE(boundkit::lists_clean());
  }
}

// Random small models of every row kind and sign, some columns open: the
// integral integer columns fixed, the others fractional. Whatever the dive
// ends with stays within the root bounds and on the undo list; when it
// reports success every fractional column is fixed and every row holds.
TEST_F(Repair, RandomModelsStaySound) {
  std::mt19937 gen(20261227);
  int successes = 0, runs = 0;
  for (int trial = 0; trial < 300; ++trial) {
    SCOPED_TRACE(trial);
    lpkit::start();
    const lpkit::DenseLp lp = boundkit::random_mip(gen, 4, 6, trial % 3 == 0);
    load(lp);
    std::vector<std::pair<int, double>> frac;
    for (int j = 1; j <= xn; ++j) {
      if (xjstat[j] != 0 && xjstat[j] != -2) continue;
      const double lo = xlb[j] > -kInf ? xlb[j] : xub[j] < kInf ? xub[j] - 3 : 0.0;
      if (gen() % 2 == 0 && lo + 1 <= xub[j]) {
        frac.emplace_back(j, lo + 0.5);
      } else {
        boundkit::fix(j, lo);
      }
    }
    // The dive starts where the rounding leaves it: every row holds.
    if (frac.empty() || !rows_hold(lp)) continue;
    ++runs;
    fractional(frac);
    xhlock();
    g_u = (gen() % 1000) / 1000.0;
    int nfrac = -1, row = -1;
    xhrepr(nfrac, row);
    EXPECT_EQ(xrtcod, 0);
    EXPECT_TRUE(undo_sound());
    for (int j = 1; j <= xn; ++j) {
      EXPECT_GE(xlb[j], xlbsav[j]) << j;
      EXPECT_LE(xub[j], xubsav[j]) << j;
      EXPECT_LE(xlb[j], xub[j]) << j;
    }
    for (int i = 1; i <= xm; ++i) EXPECT_EQ(xaminf[i], 0);
    if (nfrac != 0 || row != 0) continue;
    ++successes;
    for (const auto& [j, v] : frac) EXPECT_EQ(xlb[j], xub[j]) << j;
    EXPECT_TRUE(rows_hold(lp));
  }
  EXPECT_GT(runs, 100);
  EXPECT_GT(successes, 20);
}

// A continuous column repairs a row by the step the excess asks for, and
// stops at its root bound (then it may not come back): x1 rounds up (more
// down-locks) and violates x1 - y / 2 <= 1 / 2 by 1 / 2 while y is held at 0;
// y, cheaper than moving x1 back, rises by 0.5 / 0.5 = 1 when its root
// bound allows it, else stops at 0.5 and x1 goes back down.
TEST_F(Repair, ContinuousStep) {
  struct Case {
    double y_root, x1, y;
  };
  for (const Case& c : {Case{4.0, 1.0, 1.0}, Case{0.5, 0.0, 0.5}}) {
    SCOPED_TRACE(c.y_root);
    lpkit::start();
    lpkit::DenseLp lp = columns(3, {1, c.y_root}, {1, 0});
    lp.c = {0, 0, 0.5};
    lp.row(1, -kInf, 0.5, {1, -0.5});
    lp.row(2, 0, kInf, {1, 0});
    lp.row(3, 0, kInf, {1, 1});
    load(lp);
    boundkit::fix(2, 0.0);
    fractional({{1, 0.7}});
    xmxj = 10;  // room for the moves
    xhlock();
    ASSERT_EQ(xuplck()[1], 1);
    ASSERT_EQ(xdnlck()[1], 2);
    int nfrac = -1, row = -1;
    xhrepr(nfrac, row);
    EXPECT_EQ(nfrac, 0);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(xlb[1], c.x1);
    EXPECT_EQ(xub[1], c.x1);
    EXPECT_DOUBLE_EQ(xlb[2], c.y);
    EXPECT_DOUBLE_EQ(xub[2], c.y);
    EXPECT_EQ(xjstat[2], 3);
    EXPECT_TRUE(rows_hold(lp));
    EXPECT_TRUE(boundkit::lists_clean());
  }
}

}  // namespace
