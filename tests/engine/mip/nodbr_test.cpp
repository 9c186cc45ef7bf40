// Node bound reduction on small models in the state of a node: forcing and
// infeasible rows, the thresholds, the single infinite contributor, integer
// rounding, the start rows, the lists it leaves, termination, and soundness
// against enumeration on random models.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/mip/mipblocks.h"
#include "engine/core/memory.h"
#include "engine/ipp/rowcopy.h"
#include "engine/mip/ipinit.h"
#include "engine/mip/nodbr.h"
#include "engine/mip/nodes.h"
#include "engine/mip/rcfix.h"
#include "tests/engine/ipp/ipp_kit.h"
#include "tests/engine/mip/bound_kit.h"
#include "tests/engine/mip/mip_kit.h"
#include "tests/engine/mip/phase_kit.h"

namespace {

using namespace orbe;
using lpkit::kInf;

class NodeBounds : public ::testing::Test {
 protected:
  void SetUp() override { lpkit::start(); }
};

// Columns: binary (type 1 on [0, 1]), integer on [l, u], continuous on [l, u].
lpkit::DenseLp model(int m, const std::vector<std::vector<double>>& cols) {
  lpkit::DenseLp lp(m, static_cast<int>(cols.size()));
  for (int j = 1; j <= lp.n; ++j) {
    lp.type[j] = static_cast<int>(cols[j - 1][0]);
    lp.lb[j] = cols[j - 1][1];
    lp.ub[j] = cols[j - 1][2];
  }
  return lp;
}
const std::vector<double> kBin = {1, 0, 1};
std::vector<double> int_col(double l, double u) { return {1, l, u}; }
std::vector<double> cont(double l, double u) { return {0, l, u}; }

struct Want {
  int j;
  double lb, ub;
  int jstat;
};

struct Case {
  const char* what;
  lpkit::DenseLp lp;
  std::function<void()> at_node;  // settings, root changes (then take_root) and the node's own changes
  int col;
  int rc, brchg;
  std::vector<Want> cols;
};

// x1 + x2 <= 1 over binaries.
lpkit::DenseLp pair_row() {
  lpkit::DenseLp lp = model(1, {kBin, kBin});
  lp.row(1, -kInf, 1, {1, 1});
  return lp;
}

// x1 + x2 <= 1 and two loose rows over x1 and x3; `bad` is the row the
// node makes infeasible (1: first, 3: last).
lpkit::DenseLp three_rows(int bad) {
  lpkit::DenseLp lp = model(3, {kBin, kBin, kBin});
  const int loose1 = bad == 1 ? 2 : 1, loose2 = bad == 1 ? 3 : 2;
  lp.row(bad, -kInf, 1, {1, 1, 0});
  lp.row(loose1, -kInf, 5, {1, 0, 1});
  lp.row(loose2, -kInf, 4, {1, 0, -1});
  return lp;
}

// x + y <= r, x integer on [0, 10], y continuous on [yl, yu].
lpkit::DenseLp int_cont(double r, double yl, double yu) {
  lpkit::DenseLp lp = model(1, {int_col(0, 10), cont(yl, yu)});
  lp.row(1, -kInf, r, {1, 1});
  return lp;
}

// x + z <= r, x integer on [0, 10], z binary.
lpkit::DenseLp rounding(double r) {
  lpkit::DenseLp lp = model(1, {int_col(0, 10), kBin});
  lp.row(1, -kInf, r, {1, 1});
  return lp;
}
// The root upper bound of x (the model input rounds an integer column's
// bounds; the node may hold any).
std::function<void()> x_upper(double u) {
  return [u] {
    xub[1] = u;
    boundkit::take_root();
  };
}

// y + w <= 4 over continuous columns, x + v <= 3 over integer ones.
lpkit::DenseLp split_rows() {
  lpkit::DenseLp lp = model(2, {cont(0, 10), cont(0, 10), int_col(0, 10), int_col(0, 10)});
  lp.row(1, -kInf, 4, {1, 1, 0, 0});
  lp.row(2, -kInf, 3, {0, 0, 1, 1});
  return lp;
}

// x + u <= 20, u integer on [0, 30], x integer (or continuous) on [0, 10].
lpkit::DenseLp direction(bool x_integer) {
  lpkit::DenseLp lp = model(1, {x_integer ? int_col(0, 10) : cont(0, 10), int_col(0, 30)});
  lp.row(1, -kInf, 20, {1, 1});
  return lp;
}

// y + w <= 4 over continuous columns only.
lpkit::DenseLp cont_row() {
  lpkit::DenseLp lp = model(1, {cont(0, 10), cont(0, 10)});
  lp.row(1, -kInf, 4, {1, 1});
  return lp;
}

// x + y + 2z = 2 over binaries.
lpkit::DenseLp equality3() {
  lpkit::DenseLp lp = model(1, {kBin, kBin, kBin});
  lp.row(1, 2, 2, {1, 1, 2});
  return lp;
}

// x + y = 5, x integer on [0, 3], y free.
lpkit::DenseLp free_partner() {
  lpkit::DenseLp lp = model(1, {int_col(0, 3), cont(-kInf, kInf)});
  lp.row(1, 5, 5, {1, 1});
  return lp;
}

// Raises the lower bound of j to v as reduced-cost fixing records it: the
// undo list and the change list with mark 1 (or, with `unmarked`, listed
// without a mark as other callers append).
void listed_lower(int j, double v, bool unmarked = false) {
  boundkit::set_lower(j, v);
  if (unmarked) {
    xmipwo[++xbdinc] = j;
  } else {
    mark_change(j, 1);
  }
}
void listed_upper(int j, double v) {
  boundkit::set_upper(j, v);
  mark_change(j, 2);
}

TEST_F(NodeBounds, CasesOnSmallModels) {
  const Case cases[] = {
      {"x1 fixed at 1 forces x2 to 0: one fixing", pair_row(), [] { boundkit::fix(1, 1); }, 1, 0, 1,
       {{1, 1, 1, 3}, {2, 0, 0, 1}}},
      {"minimum activity over the limit, first row: 7", three_rows(1),
       [] {
         boundkit::fix(1, 1);
         boundkit::fix(2, 1);
       }, 1, 7, 0, {}},
      {"minimum activity over the limit, last row: 7", three_rows(3),
       [] {
         boundkit::fix(1, 1);
         boundkit::fix(2, 1);
       }, 1, 7, 0, {}},
      {"continuous bound 0.005 better, level 1", int_cont(10.005, 0, 10.01), [] { xlotst = 1; }, 1, 0, 1,
       {{2, 0, 10.005, -1}}},
      {"continuous bound 0.005 better, level 2", int_cont(10.005, 0, 10.01), [] { xlotst = 2; }, 1, 0, 1,
       {{2, 0, 10.005, -1}}},
      {"continuous bound 0.005 better, level 3: kept", int_cont(10.005, 0, 10.01), [] { xlotst = 3; }, 1, 0, 0,
       {{2, 0, 10.01, -1}}},
      {"continuous bound 0.02 better, level 3", int_cont(10.005, 0, 10.025), [] { xlotst = 3; }, 1, 0, 1,
       {{2, 0, 10.005, -1}}},
      {"one infinite term, xextbd 0: side dropped", int_cont(5, -kInf, 10), [] { xextbd = 0; }, 1, 0, 0,
       {{1, 0, 10, -2}, {2, -kInf, 10, -1}}},
      {"one infinite term, xextbd 1: S / a", int_cont(5, -kInf, 10), [] { xextbd = 1; }, 1, 0, 1,
       {{1, 0, 10, -2}, {2, -kInf, 5, -1}}},
      {"derived 2.999995 below 5: 3", rounding(2.999995), x_upper(5), 1, 0, 1, {{1, 0, 3, -2}}},
      {"derived 2.999995 below 3.0002: 3", rounding(2.999995), x_upper(3.0002), 1, 0, 1, {{1, 0, 3, -2}}},
      {"derived 2.999995 below 3.00005: kept", rounding(2.999995), x_upper(3.00005), 1, 0, 0,
       {{1, 0, 3.00005, -2}}},
      {"derived 2.999995 below 3: kept", rounding(2.999995), x_upper(3), 1, 0, 0, {{1, 0, 3, -2}}},
      {"col 0 with nothing above xnfix: nothing", pair_row(),
       [] {
         boundkit::fix(1, 1);
         xnfix = xnjstk;
       },
       0, 0, 0, {{2, 0, 1, 0}}},
      {"col 0: rows of the integer columns on the undo list only", split_rows(),
       [] {
         boundkit::set_lower(1, 3);
         boundkit::set_lower(3, 2);
       },
       0, 0, 2, {{2, 0, 10, -1}, {3, 2, 3, -2}, {4, 0, 1, -2}}},
      {"change list, lower raised: side 1 of a positive row", direction(true),
       [] {
         xrcact = 1;
         listed_lower(1, 2);
       }, 0, 0, 1, {{2, 0, 18, -2}}},
      {"change list, upper lowered: not side 1 of a positive row", direction(true),
       [] {
         xrcact = 1;
         listed_upper(1, 8);
       }, 0, 0, 0, {{2, 0, 30, -2}}},
      {"change list, no mark: both sides", direction(true),
       [] {
         xrcact = 1;
         listed_lower(1, 2, true);
       }, 0, 0, 1, {{2, 0, 18, -2}}},
      {"change list found at entry joins the undo-list start", direction(false), [] { listed_lower(1, 2); }, 0, 0,
       1, {{2, 0, 18, -2}}},
      {"scaled integer column rounds in its own units", rounding(7),
       [] {
         xscflg = 2;
         xdscal[1] = 2.0;
         xub[1] = 20.0;
         boundkit::take_root();
       },
       1, 0, 1, {{1, 0, 6, -2}}},
      {"a tightening fixes, the other side forces", equality3(), [] { boundkit::fix(1, 1); }, 1, 0, 3,
       {{2, 1, 1, 2}, {3, 0, 0, 1}}},
      {"single infinite term on both sides, xextbd 1", free_partner(), [] { xextbd = 1; }, 1, 0, 2,
       {{2, 2, 5, -1}}},
      {"single infinite term on both sides, xextbd 0", free_partner(), [] { xextbd = 0; }, 1, 0, 0,
       {{2, -kInf, kInf, -1}}},
      {"level 2, continuous change, no integer column: tests only", cont_row(), [] { boundkit::set_lower(1, 3); },
       1, 0, 0, {{2, 0, 10, -1}}},
      {"level 1, continuous change: tightens", cont_row(),
       [] {
         xlotst = 1;
         boundkit::set_lower(1, 3);
       },
       1, 0, 2, {{1, 3, 4, -1}, {2, 0, 1, -1}}},
      {"level 2, tests only: infeasible", cont_row(), [] { boundkit::set_lower(1, 5); }, 1, 7, 0, {}},
      {"level 2, tests only: forcing", cont_row(), [] { boundkit::set_lower(1, 4); }, 1, 0, 2,
       {{1, 4, 4, 1}, {2, 0, 0, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lpkit::start();
    ASSERT_EQ(boundkit::node(c.lp), 0);
    c.at_node();
    int col = c.col;
    xbrchg = -1;
    xnodbr(col);
    EXPECT_EQ(xrtcod, c.rc);
    EXPECT_EQ(xbrchg, c.brchg);
    for (const Want& w : c.cols) {
      EXPECT_EQ(xlb[w.j], w.lb) << "column " << w.j;
      EXPECT_EQ(xub[w.j], w.ub) << "column " << w.j;
      EXPECT_EQ(xjstat[w.j], w.jstat) << "column " << w.j;
    }
    EXPECT_TRUE(boundkit::lists_clean());
  }
}

// The forcing row of the first case, entry by entry: undo list, saved status,
// bits, and the statistics line.
TEST_F(NodeBounds, ForcingRecordsTheFixingAndWritesItsLine) {
  ASSERT_EQ(boundkit::node(pair_row()), 0);
  boundkit::fix(1, 1);
  xoutlv = 3;
  xnodes = 17;
  int col = 1;
  xnodbr(col);
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(boundkit::undo_list(), (std::vector<int>{1, 2}));
  EXPECT_EQ(xmarkj[2], 0);
  EXPECT_NE(xkey[2] & kKeyFixed, 0);
  EXPECT_EQ(xkey[2] & kKeyFree, 0);
  const auto lines = mipkit::lines_with(" bndred");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], " bndred" + std::string(22, ' ') + mipkit::rjust("17", 8) + mipkit::rjust("0", 8) +
                          mipkit::rjust("0", 8) + mipkit::rjust("1", 8));
  // Under reduced-cost fixing the line is " redcost", at level 4 only.
  for (int level : {3, 4}) {
    SCOPED_TRACE(level);
    lpkit::start();
    ASSERT_EQ(boundkit::node(pair_row()), 0);
    boundkit::fix(1, 1);
    mark_change(1, 1);
    xrcact = 1;
    xoutlv = level;
    int zero = 0;
    xnodbr(zero);
    EXPECT_EQ(xbrchg, 1);
    EXPECT_EQ(mipkit::lines_with(" redcost").size(), level == 4 ? 1u : 0u);
    EXPECT_TRUE(mipkit::lines_with(" bndred").empty());
  }
}

// A column the preprocessing removed starts no rows and counts in none.
TEST_F(NodeBounds, RemovedColumnTakesNoPart) {
  lpkit::DenseLp lp = model(1, {kBin, int_col(0, 10), kBin});
  lp.row(1, -kInf, 1, {1, 5, 1});
  ASSERT_EQ(boundkit::node(lp), 0);
  ippkit::compact({2});
  xrwise();
  xlb[2] = 1.0;  // would make the row infeasible if it counted
  boundkit::take_root();
  int col = 2;
  xnodbr(col);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xbrchg, 0);
  // Without column 2 the row reads x1 + x3 <= 1: x1 at 1 forces x3 to 0.
  boundkit::fix(1, 1);
  col = 1;
  xnodbr(col);
  EXPECT_EQ(xbrchg, 1);
  EXPECT_EQ(xub[3], 0.0);
  EXPECT_TRUE(boundkit::lists_clean());
}

// After the integer set-up of a solved relaxation: branching fixes x2 at 1,
// which leaves 2x1 + 2x3 + 2x4 <= 1 (x1, x3, x4 fixed at 0) and then
// x5 <= 8.
TEST_F(NodeBounds, AfterTheIntegerSetUp) {
  const lpkit::DenseLp lp = boundkit::fractional_mip();
  ASSERT_EQ(phasekit::prepare(lp, [] { xscale = 0; }), 0);
  xipini(xmbase);
  ASSERT_EQ(xrtcod, 0);
  boundkit::take_root();
  EXPECT_TRUE(boundkit::lists_clean());
  std::vector<std::vector<int>> node;
  for (const auto& x : boundkit::points(lp, 12))
    if (x[2] == 1) node.push_back(x);
  boundkit::fix(2, 1);
  int col = 2;
  xnodbr(col);
  EXPECT_EQ(xrtcod, 0);
  for (int j : {1, 3, 4}) {
    EXPECT_EQ(xub[j], 0.0) << "column " << j;
    EXPECT_EQ(xjstat[j], 1) << "column " << j;
  }
  EXPECT_EQ(xub[5], 8.0);
  EXPECT_EQ(boundkit::first_outside(node), -1);
  EXPECT_TRUE(boundkit::lists_clean());
}

// Applying single bounds: change marks, the change list, crossing, the zero
// change, fixing and rounding.
TEST_F(NodeBounds, TightenedBoundsAndTheirMarks) {
  ASSERT_EQ(boundkit::node(direction(true)), 0);
  int count = 1;
  double change = 0.0;
  // Lower raised: mark 0 -> 1, listed, pushed with its status.
  xnbtlb(1, count, 2.4, change);  // an integer column rounds up
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xlb[1], 3.0);
  EXPECT_EQ(change, -3.0);
  EXPECT_EQ(xmipmk[1], 1);
  EXPECT_EQ(xbdinc, 1);
  EXPECT_EQ(xmarkj[1], -2);
  EXPECT_EQ(boundkit::undo_list(), (std::vector<int>{1}));
  // Upper lowered on the same column: mark 3, not listed or pushed again.
  xnbtub(1, count, 7.0, change);
  EXPECT_EQ(xmipmk[1], 3);
  EXPECT_EQ(xbdinc, 1);
  EXPECT_EQ(boundkit::undo_list(), (std::vector<int>{1}));
  // Mark 2 -> 3 without a second entry.
  xnbtub(2, count, 25.0, change);
  EXPECT_EQ(xmipmk[2], 2);
  xnbtlb(2, count, 1.0, change);
  EXPECT_EQ(xmipmk[2], 3);
  EXPECT_EQ(xbdinc, 2);
  // Nothing changes: the count goes back, nothing is recorded.
  count = 5;
  xnbtub(2, count, 25.0, change);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(xrtcod, 0);
  // Crossing the lower bound by more than xtolx: 7, bounds kept.
  xnbtub(1, count, 3.0 - 2 * xtolx - 1.0, change);
  EXPECT_EQ(xrtcod, 7);
  EXPECT_EQ(xub[1], 7.0);
  // Down to the lower bound: fixed there.
  xnbtub(1, count, 3.0, change);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xub[1], 3.0);
  EXPECT_EQ(xjstat[1], 1);
  EXPECT_NE(xkey[1] & kKeyFixed, 0);
  xnbtlb(2, count, 25.0, change);
  EXPECT_EQ(xlb[2], 25.0);
  EXPECT_EQ(xjstat[2], 2);
}

// x <= y and y <= x - 1 have no solution: the bounds shrink by 1 a round
// until they cross.
TEST_F(NodeBounds, ContradictoryPairEndsWithSeven) {
  struct Pair {
    const char* what;
    int type;
    double u;
    int level;
  };
  const Pair pairs[] = {{"integers on [0, 100]", 1, 100, 2}, {"continuous on [0, 1000]", 0, 1000, 1},
                        {"continuous on [0, 1000], level 3", 0, 1000, 3}};
  for (const Pair& p : pairs) {
    SCOPED_TRACE(p.what);
    lpkit::start();
    lpkit::DenseLp lp = model(2, {{double(p.type), 0, p.u}, {double(p.type), 0, p.u}});
    lp.row(1, -kInf, 0, {1, -1});
    lp.row(2, -kInf, -1, {-1, 1});
    ASSERT_EQ(boundkit::node(lp), 0);
    xlotst = p.level;
    int col = 1;
    xnodbr(col);
    EXPECT_EQ(xrtcod, 7);
    EXPECT_GE(xbrchg, static_cast<int>(p.u));
    EXPECT_TRUE(boundkit::lists_clean());
  }
}

// On random models with random node bounds every integer point of the node
// survives, 7 comes only when there is none, and the lists are as the undo
// needs them.
TEST_F(NodeBounds, SoundAgainstEnumeration) {
  std::mt19937 gen(20240611);
  int sevens = 0, changed = 0;
  for (int t = 0; t < 400; ++t) {
    SCOPED_TRACE("model " + std::to_string(t));
    lpkit::start();
    const lpkit::DenseLp lp = boundkit::random_mip(gen, 2 + static_cast<int>(gen() % 3), 4, t % 2 == 1);
    ASSERT_EQ(boundkit::node(lp), 0);
    xlotst = 1 + static_cast<int>(gen() % 3);
    xextbd = static_cast<int>(gen() % 2);
    // The node: one or two bounds moved inward.
    const int start = static_cast<int>(gen() % 3);  // 0 from a column, 1 the undo list, 2 the change list
    int first = 0;
    for (int c = 0; c < 1 + static_cast<int>(gen() % 2); ++c) {
      const int j = 1 + static_cast<int>(gen() % xn);
      if (xkey[j] & kKeyFixed) continue;
      const double l = std::max(xlb[j], -3.0), u = std::min(xub[j], 4.0);
      const double v = std::floor(l + (u - l) * (gen() % 100) / 100.0);
      if (gen() % 2) {
        if (v <= xlb[j]) continue;
        start == 2 ? listed_lower(j, v) : boundkit::set_lower(j, v);
      } else {
        if (v >= xub[j] || v < xlb[j]) continue;
        start == 2 ? listed_upper(j, v) : boundkit::set_upper(j, v);
      }
      if (first == 0) first = j;
    }
    if (first == 0) continue;
    const auto pts = boundkit::points(lp, 6);
    int col = start == 0 ? first : 0;
    xrcact = start == 2 ? 1 : 0;
    xnodbr(col);
    xrcact = 0;
    ASSERT_TRUE(xrtcod == 0 || xrtcod == 7) << xrtcod;
    if (xrtcod == 7) {
      ++sevens;
      EXPECT_TRUE(pts.empty()) << pts.size() << " points in an empty node";
    } else {
      EXPECT_EQ(boundkit::first_outside(pts), -1);
    }
    changed += xbrchg > 0;
    EXPECT_TRUE(boundkit::lists_clean());
  }
  // The models exercise both outcomes.
  EXPECT_GT(sevens, 10);
  EXPECT_GT(changed, 50);
}

}  // namespace
