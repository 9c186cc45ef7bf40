// Flow cover and flow path cuts through root passes on hand-made
// fixed-charge networks and lot-sizing chains, cuts appended as rows (no
// pool: every cut the separator makes is seen): at every level of both
// switches every cut holds at every feasible point (the integer points with
// the vertices of their continuous slices) and is violated at the LP point
// of its pass.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/params.h"
#include "engine/separators/sepstate.h"
#include "tests/engine/separators/flow_kit.h"
#include "tests/engine/separators/rootpass_kit.h"
#include "tests/support/mipcheck_kit.h"

namespace {

using namespace orbe;
constexpr double kInf = lpkit::kInf;

// Columns first .. last become 0-1 set-ups.
void setups(lpkit::DenseLp& lp, int first, int last) {
  for (int j = first; j <= last; ++j) {
    lp.type[j] = 1;
    lp.ub[j] = 1.0;
  }
}

// Row i: column y at most u times column x.
void vub_row(lpkit::DenseLp& lp, int i, int y, int x, double u) {
  std::vector<double> a(lp.n, 0.0);
  a[y - 1] = 1.0;
  a[x - 1] = -u;
  lp.row(i, -kInf, 0.0, a);
}

// A single node: inflows y1..y3 with set-ups x1..x3 (y_j <= u_j x_j),
// demand d, an outflow y4 with its own set-up x4: y1 + y2 + y3 - y4 = d.
// min sum f x + sum c y.
lpkit::DenseLp fixed_charge_node(double d, const std::vector<double>& u, double u4, bool equality) {
  // columns: 1..3 y, 4 y4, 5..8 x1..x4
  lpkit::DenseLp lp(5, 8);
  lp.row(1, equality ? d : d, equality ? d : kInf, {1, 1, 1, -1, 0, 0, 0, 0});
  for (int j = 1; j <= 3; ++j) vub_row(lp, 1 + j, j, 4 + j, u[j - 1]);
  vub_row(lp, 5, 4, 8, u4);
  lp.c = {0, 1, 2, 1.5, 0.5, 7, 5, 6, 3};
  for (int j = 1; j <= 3; ++j) lp.ub[j] = u[j - 1];
  lp.ub[4] = u4;
  setups(lp, 5, 8);
  return lp;
}

// A lot-sizing chain of three periods: production p_t <= M x_t, stock s_t,
// s_(t-1) + p_t - s_t = d_t (s_0 = 0, s_3 free to be 0): columns p1..p3 (1-3),
// s1 (4), x1..x3 (5-7). Four continuous columns with s2 folded in: the
// balance of period 2 and 3 read s1 + p2 - s2 = d2, s2 + p3 = d3, so s2 is
// eliminated: s1 + p2 + p3 = d2 + d3.
lpkit::DenseLp lot_sizing(const std::vector<double>& d, double cap) {
  lpkit::DenseLp lp(5, 7);
  lp.row(1, d[0], d[0], {1, 0, 0, -1, 0, 0, 0});       // p1 - s1 = d1
  lp.row(2, d[1] + d[2], d[1] + d[2], {0, 1, 1, 1, 0, 0, 0});  // s1 + p2 + p3 = d2 + d3
  for (int t = 1; t <= 3; ++t) vub_row(lp, 2 + t, t, 4 + t, cap);
  lp.c = {0, 1, 1, 1, 0.5, 9, 8, 7};
  for (int t = 1; t <= 3; ++t) lp.ub[t] = cap;
  lp.ub[4] = d[1] + d[2];
  setups(lp, 5, 7);
  return lp;
}

// A path network: node rows in a chain, each with a set-up inflow and an
// outflow to the next node; the last node is served by its arc or by a
// supply of its whole demand:
//   node 1: z1 - f1 = d1 (z1 <= u x1)
//   node 2: f1 + z2 - f2 = d2 (z2 <= u x2)
//   node 3: f2 + d3 x3 = d3
// columns: z1, z2 (1, 2), f1, f2 (3, 4), x1..x3 (5-7).
lpkit::DenseLp path_network(const std::vector<double>& d, double u) {
  lpkit::DenseLp lp(5, 7);
  lp.row(1, d[0], d[0], {1, 0, -1, 0, 0, 0, 0});
  lp.row(2, d[1], d[1], {0, 1, 1, -1, 0, 0, 0});
  lp.row(3, d[2], d[2], {0, 0, 0, 1, 0, 0, d[2]});
  vub_row(lp, 4, 1, 5, u);
  vub_row(lp, 5, 2, 6, u);
  lp.c = {0, 1, 1.2, 0.1, 0.1, 8, 9, 6};
  lp.ub[1] = lp.ub[2] = u;
  lp.ub[3] = lp.ub[4] = d[0] + d[1] + d[2];
  setups(lp, 5, 7);
  return lp;
}

// One set-up bounding two inflows of the node: y1 + y2 - y3 + 3x <= 4 with
// y1, y2 <= 5x (the set-up absorbed into one item only: absorbed into both,
// the flow set would read y1 + y2 + 6x - y3 <= 4, which the feasible
// x = 1, y1 = y2 = 0.5, y3 = 0 breaks).
lpkit::DenseLp shared_setup() {
  lpkit::DenseLp lp(3, 4);
  lp.row(1, -kInf, 4.0, {1, 1, -1, 3});
  vub_row(lp, 2, 1, 4, 5);
  vub_row(lp, 3, 2, 4, 5);
  lp.c = {0, 2, 2, -1, -1};
  lp.maximise = true;
  lp.ub[1] = lp.ub[2] = 5;
  lp.ub[3] = 1;
  setups(lp, 4, 4);
  return lp;
}

struct Model {
  const char* name;
  lpkit::DenseLp lp;
};

std::vector<Model> models() {
  return {
      {"node, three set-ups (>=)", fixed_charge_node(7, {5, 4, 6}, 3, false)},
      {"node, three set-ups (=)", fixed_charge_node(6, {4, 4, 4}, 2, true)},
      {"node, small demand", fixed_charge_node(2.5, {3, 5, 2}, 1, false)},
      {"lot sizing", lot_sizing({3, 4, 5}, 8)},
      {"lot sizing, tight", lot_sizing({5, 2, 6}, 6)},
      {"path network", path_network({2, 3, 4}, 7)},
      {"path network, short supply", path_network({1, 5, 2}, 6)},
      {"one set-up for two inflows", shared_setup()},
  };
}

// Three passes of one switch setting; the cuts found, each checked.
int check_setting(const Model& m, int flwct, int flwpa) {
  SCOPED_TRACE(std::string(m.name) + " xflwct " + std::to_string(flwct) + " xflwpa " + std::to_string(flwpa));
  rootkit::Switches sw;
  sw.flwct = flwct;
  sw.flwpa = flwpa;
  sw.usepl = 0;
  sw.xstar = false;
  rootkit::RootRun run;
  const int rc = run.start(m.lp, sw);
  if (rc == 8 || rc == 9) return 0;  // integral root LP
  EXPECT_EQ(rc, 0);
  if (rc != 0) return 0;
  run.passes(3);
  for (const rootkit::Pass& p : run.history()) EXPECT_TRUE(p.rc == 0 || p.rc == 8 || p.rc == 9) << p.rc;
  const std::vector<flowkit::Found> found = flowkit::found(run.history());
  std::vector<rootkit::Cut> cuts;
  for (const flowkit::Found& f : found) {
    cuts.push_back(f.cut);
    EXPECT_GT(flowkit::excess(f.cut, f.x_lp), xtolin) << f.label << " is not violated at its LP point";
  }
  long points = 0;
  EXPECT_EQ(rootkit::joined(flowkit::invalid(m.lp, cuts, &points)), "");
  EXPECT_GT(points, 0);
  return static_cast<int>(cuts.size());
}

TEST(FlowCutsValid, EveryCutHoldsAtEveryFeasiblePointAtEveryLevel) {
  int cover = 0, path = 0;
  for (const Model& m : models()) {
    for (int level = -1; level <= 5; ++level) cover += check_setting(m, level, 0);
    for (int level = 1; level <= 5; ++level) path += check_setting(m, 0, level);
    path += check_setting(m, 4, 2);
  }
  std::printf("flow cover settings: %d cuts; flow path settings: %d cuts\n", cover, path);
  EXPECT_GT(cover, 0);
  EXPECT_GT(path, 0);
}

}  // namespace
