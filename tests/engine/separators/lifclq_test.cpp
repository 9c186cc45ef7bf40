// Lifted clique cuts through a root pass, at LP points the test sets: the
// triangle that no row holds (and the neighbour that stays out), the
// enumeration order of a triangle's cliques, a level-4 withdrawal; every cut
// valid at every integer point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include "engine/core/model.h"
#include "engine/core/memory.h"
#include "engine/ipp/ippstate.h"
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/ipp/sepstage.h"
#include "engine/separators/lifclq.h"
#include "engine/separators/sepstate.h"
#include "tests/engine/separators/clique_kit.h"
#include "tests/engine/separators/rootpass_kit.h"
#include "tests/engine/separators/sepgain_kit.h"

namespace {

using namespace orbe;
constexpr double kInf = lpkit::kInf;

// n 0-1 columns, the set-packing rows of the pairs and a last row
// 2 x1 + x(n) <= 2.5 that gives column 1 a third entry.
lpkit::DenseLp pairs_model(int n, const std::vector<std::pair<int, int>>& pairs) {
  lpkit::DenseLp lp(static_cast<int>(pairs.size()) + 1, n);
  int i = 0;
  for (const auto& [u, v] : pairs) {
    std::vector<double> coef(n, 0.0);
    coef[u - 1] = coef[v - 1] = 1.0;
    lp.row(++i, -kInf, 1.0, coef);
  }
  std::vector<double> coef(n, 0.0);
  coef[0] = 2.0;
  coef[n - 1] = 1.0;
  lp.row(++i, -kInf, 2.5, coef);
  lp.c.assign(n + 1, 1.0);
  lp.c[0] = 0.0;
  lp.maximise = true;
  cliquekit::binaries(lp);
  return lp;
}

using sepgain::binary_points;

// The LP point the separator sees and its level.
std::map<int, double> g_point;
int g_level = 2;
int g_nzmax = 0;  // > 0: the neighbour store sized for this many entries per unit of xlcfac
std::vector<std::vector<int>> g_generated;  // the generated-cut list of the last call
void lifcl_at_point(double* base) {
  for (const auto& [j, v] : g_point) xx[j] = v;
  xnocct = g_level;
  const int nzmax = xnzmax;
  if (g_nzmax > 0) xnzmax = g_nzmax;
  xlifcl(base);
  xlcgnl(g_generated);
  xnzmax = nzmax;
}

// The lifted clique cuts of one pass (the clique table's cuts off: only the
// table is built) as member lists, each checked valid.
std::vector<std::vector<int>> lifted_cuts(const lpkit::DenseLp& lp, int level, const std::map<int, double>& x,
                                          int usepl = 1) {
  rootkit::Switches sw;
  sw.usepl = usepl;
  sw.xstar = false;
  sw.more = [] { xvirtm = 64; };  // room for the workspace (two cut lists of the LU file's length)
  rootkit::RootRun run;
  EXPECT_EQ(run.start(lp, sw), 0);
  xnocct = 1;  // the table in the first pass; no clique cuts from it
  g_point = x;
  g_level = level;
  xspcal.lifcl = lifcl_at_point;
  const rootkit::Pass& p = run.pass();
  EXPECT_TRUE(p.rc == 0 || p.rc == 8 || p.rc == 9) << p.rc << " " << p.placeholder;
  std::vector<std::vector<int>> out;
  const auto points = binary_points(lp);
  const auto take = [&](const rootkit::Coefs& a, double rhs) {
    std::vector<int> members;
    for (const auto& [j, v] : a) {
      EXPECT_NEAR(v, 1.0, 1e-12);
      members.push_back(j);
    }
    EXPECT_NEAR(rhs, 1.0, 1e-12);
    for (const auto& pt : points) {
      double s = 0.0;
      for (int j : members) s += pt[j];
      EXPECT_LE(s, 1.0 + 1e-9);
    }
    out.push_back(members);
  };
  // With the pool its cuts (the rows of its selection are the same again),
  // without it the rows appended.
  for (const auto& c : p.cuts) {
    EXPECT_EQ(c.family, 3);
    take(c.a, c.rhs);
  }
  if (usepl == 0)
    for (const auto& r : p.rows) take(r.a, r.hi);
  return out;
}

TEST(LiftedCliques, TheTriangleNoRowHolds) {
  // a b c d = 1 2 3 4; x(b) + x(d) <= 1 too, but d meets neither a nor c.
  const auto lp = pairs_model(5, {{1, 2}, {1, 3}, {2, 3}, {2, 4}});
  const std::map<int, double> x{{1, 0.5}, {2, 0.5}, {3, 0.5}, {4, 0.5}, {5, 0.0}};
  for (int usepl : {1, 0}) {
    SCOPED_TRACE(usepl);
    EXPECT_EQ(lifted_cuts(lp, 2, x, usepl), (std::vector<std::vector<int>>{{1, 2, 3}}));
    EXPECT_EQ(xnlcli, 1);
  }
  // Three columns in one set-packing row form no triangle.
  lpkit::DenseLp one(2, 4);
  one.row(1, -kInf, 1.0, {1, 1, 1, 0});
  one.row(2, -kInf, 2.5, {2, 0, 0, 1});
  one.c = {0, 1, 1, 1, 1};
  one.maximise = true;
  cliquekit::binaries(one);
  EXPECT_TRUE(lifted_cuts(one, 2, {{1, 0.4}, {2, 0.4}, {3, 0.4}}).empty());
}

TEST(LiftedCliques, ATrianglesCliquesInEnumerationOrder) {
  // The triangle 1 2 3; 5, 6 and 7 meet all three, 5 and 6 meet each other.
  // Only 1, 2 and 3 lie strictly inside (xtolin, 1 - xtolin), so only they
  // can be triangle nodes; 5 and 6 (at 1 - xtolin) come before 7 (at
  // xtolin) among the candidates, in the order they were found.
  std::vector<std::pair<int, int>> pairs{{1, 2}, {1, 3}, {2, 3}};
  for (int k : {5, 6, 7})
    for (int t : {1, 2, 3}) pairs.emplace_back(t, k);
  pairs.emplace_back(5, 6);
  const auto lp = pairs_model(8, pairs);
  const double hi = 1.0 - 1e-5, lo = 1e-5;  // xtolin's default
  const std::map<int, double> x{{1, 0.4}, {2, 0.4}, {3, 0.4}, {5, hi}, {6, hi}, {7, lo}, {8, 0.0}};
  // {1 2 3 5 6}, then {1 2 3 p} with p the second of 5 and 6, then
  // {1 2 3 7}: the enumeration is finished, and no other triangle is taken.
  for (int usepl : {0, 1}) {
    SCOPED_TRACE(usepl);
    const auto cuts = lifted_cuts(lp, 2, x, usepl);
    ASSERT_EQ(cuts.size(), 3u);
    EXPECT_EQ(cuts[0], (std::vector<int>{1, 2, 3, 5, 6}));
    EXPECT_TRUE(cuts[1] == (std::vector<int>{1, 2, 3, 5}) || cuts[1] == (std::vector<int>{1, 2, 3, 6}));
    EXPECT_EQ(cuts[2], (std::vector<int>{1, 2, 3, 7}));
    EXPECT_EQ(xnlcli, 3);
  }
  // A neighbour store of 3 x 2 entries is reset over and over (every list
  // here has 4 or 5 entries) and lists being built lose their first part:
  // fewer neighbours, smaller cliques, but every cut stays a clique (valid
  // at every 0-1 point, checked in lifted_cuts) and the search ends.
  g_nzmax = 2;
  const auto small = lifted_cuts(lp, 2, x, 1);
  g_nzmax = 0;
  EXPECT_FALSE(small.empty());
  for (const auto& c : small) EXPECT_GE(c.size(), 3u);
}

TEST(LiftedCliques, LevelFourWithdrawsCutsTheLpPointKeeps) {
  const auto lp = pairs_model(5, {{1, 2}, {1, 3}, {2, 3}, {2, 4}});
  EXPECT_TRUE(lifted_cuts(lp, 4, {{1, 0.3}, {2, 0.3}, {3, 0.3}, {4, 0.0}, {5, 0.0}}).empty());
  EXPECT_EQ(xnlcli, 0);
  EXPECT_EQ(lifted_cuts(lp, 4, {{1, 0.4}, {2, 0.3}, {3, 0.3}, {4, 0.0}, {5, 0.0}}),
            (std::vector<std::vector<int>>{{1, 2, 3}}));
}

}  // namespace

namespace {

// At level 4 a withdrawn cut still counts as generated: {1, 2, 3, 4} (LP
// sum 0.6) is withdrawn, and its other triangles are found in it and not
// extended again, so no clique is generated twice (uncounted, each of them
// would make {1, 2, 3, 4} again), whatever order the neighbour lists have.
// The cuts kept are the generated cliques the LP point violates ({1, 2, 4,
// 5} and {1, 2, 6} sum to 1.1), each once.
TEST(LiftedCliques, AWithdrawnCutStillCountsAsGenerated) {
  const auto lp = pairs_model(7, {{1, 2}, {1, 3}, {1, 4}, {1, 6}, {1, 5}, {2, 3}, {2, 4}, {3, 4}, {2, 5}, {4, 5},
                                  {2, 6}});
  const std::map<int, double> x{{1, 0.2}, {2, 0.2}, {3, 0.1}, {4, 0.1}, {5, 0.6}, {6, 0.7}, {7, 0.0}};
  for (int usepl : {1, 0}) {
    SCOPED_TRACE(usepl);
    g_generated.clear();
    auto cuts = lifted_cuts(lp, 4, x, usepl);
    std::vector<std::vector<int>> kept;
    int withdrawn = 0;
    for (auto q : g_generated) {
      std::sort(q.begin(), q.end());
      double sum = 0.0;
      for (int j : q) sum += x.at(j);
      if (sum >= 1.0 - 1e-5) kept.push_back(q);
      if (q == std::vector<int>{1, 2, 3, 4}) ++withdrawn;
    }
    EXPECT_EQ(withdrawn, 1);
    std::vector<std::vector<int>> sets = g_generated;
    for (auto& q : sets) std::sort(q.begin(), q.end());
    std::sort(sets.begin(), sets.end());
    EXPECT_EQ(std::adjacent_find(sets.begin(), sets.end()), sets.end()) << "a clique generated twice";
    std::sort(kept.begin(), kept.end());
    std::sort(cuts.begin(), cuts.end());
    EXPECT_FALSE(cuts.empty());
    EXPECT_EQ(cuts, kept);
    EXPECT_EQ(xnlcli, static_cast<int>(kept.size()));
  }
}

}  // namespace
