// Clique cuts at the root LP of a small MIP: every staged cut is violated by
// more than xtolin at the LP point and valid at every integer point; to the
// cut pool as family 3, or appended as rows above xmold with the activity
// bounds a fresh computation gives; the row limit; a source row the clique
// covers; nothing violated, nothing done.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/cuts/cpool.h"
#include "engine/cuts/rowset.h"
#include "engine/ipp/activity.h"
#include "engine/ipp/ippstate.h"
#include "engine/mip/cutpool.h"
#include "engine/lu/lufile.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodelp.h"
#include "engine/presolve/lpprep.h"
#include "engine/presolve/scaling.h"
#include "engine/separators/clique.h"
#include "engine/separators/sepstate.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/cuts/cpool_kit.h"
#include "tests/engine/cuts/cuts_kit.h"
#include "tests/engine/separators/clique_kit.h"

namespace {

using namespace orbe;
using cpkit::Row;
constexpr double kInf = lpkit::kInf;

// max 5x1 + 4x2 + 3x3 + 3x4 + x5 - 0.1x6 + x7 + x8 + x9 + x10 over 0-1
// columns:
//   3x1 + 2x2 + 2x3 + 2x4 <= 3     clique {+1, +2, +3, +4}
//   2x5 - 2x6 + 2x7 <= 1           clique {+5, -6, +7}
//   x3 + x4 <= 2                   no conflict
//   2x8 + 2x9 + 2x10 <= 5          no conflict
// The relaxation has x2 = 1, x1 = 1/3, x5 = 1, x6 = 1, x7 = 1/2 and two and
// a half of x8 .. x10: both cliques are violated (LP value 17/3 + 1.4 +
// 2.5), and after their cuts the LP stays fractional. The integer optimum
// is 5 + 0.9 + 2 (x1, x5, x6 and two of x8 .. x10).
lpkit::DenseLp two_cliques() {
  lpkit::DenseLp lp(4, 10);
  lp.row(1, -kInf, 3, {3, 2, 2, 2, 0, 0, 0, 0, 0, 0});
  lp.row(2, -kInf, 1, {0, 0, 0, 0, 2, -2, 2, 0, 0, 0});
  lp.row(3, -kInf, 2, {0, 0, 1, 1, 0, 0, 0, 0, 0, 0});
  lp.row(4, -kInf, 5, {0, 0, 0, 0, 0, 0, 0, 2, 2, 2});
  lp.c = {0, 5, 4, 3, 3, 1, -0.1, 1, 1, 1, 1};
  lp.maximise = true;
  cliquekit::binaries(lp);
  return lp;
}
constexpr double kIntegerOptimum = 7.9;

std::vector<std::vector<double>> integer_points(const lpkit::DenseLp& lp) {
  std::vector<std::vector<double>> out;
  for (int bits = 0; bits < (1 << lp.n); ++bits) {
    std::vector<double> x(lp.n + 1, 0.0);
    for (int j = 1; j <= lp.n; ++j) x[j] = (bits >> (j - 1)) & 1;
    bool ok = true;
    for (int i = 1; i <= lp.m && ok; ++i) {
      double s = 0.0;
      for (int j = 1; j <= lp.n; ++j) s += lp.at(i, j) * x[j];
      ok = s >= lp.rl[i] - 1e-9 && s <= lp.ru[i] + 1e-9;
    }
    if (ok) out.push_back(x);
  }
  return out;
}

// The clique inequality of q as a row and its rhs.
std::pair<Row, double> clique_cut(const cliquekit::Clique& q) {
  Row a;
  double rhs = 1.0;
  for (int lit : q) {
    a[std::abs(lit)] = lit > 0 ? 1.0 : -1.0;
    if (lit < 0) rhs -= 1.0;
  }
  return {a, rhs};
}

// The user-sense LP value.
double lp_value() { return -xlpobj; }

class CliqueCuts : public cpkit::PoolTest {
 protected:
  void TearDown() override {
    xcutpl = 0;
    xcpcut = 0;
    cpkit::PoolTest::TearDown();
  }
  // The MIP at its root LP with a pool, the activity bounds and the table;
  // the LP point kept.
  void start(bool with_pool) {
    ASSERT_TRUE(ready(two_cliques(), 2000, 100));
    xusepl = with_pool ? 1 : 0;
    if (with_pool) {
      xcutpl = xhb4t8(pool);
      xcpcut = xcpscr(xcutpl);
    }
    xcamap();
    ASSERT_EQ(xrtcod, 0);
    xdercl(xmbase);
    ASSERT_EQ(xrtcod, 0);
    ASSERT_EQ(xnclq, 2);
    x0.assign(xx, xx + xn + 1);
    value0 = lp_value();
    m0 = xm;
  }
  std::vector<double> x0;
  double value0 = 0.0;
  int m0 = 0;
};

// Every cut violated at x0 by more than xtolin and valid at every integer
// point of the model.
void expect_separating(const std::vector<std::pair<Row, double>>& cuts, const std::vector<double>& x0) {
  const auto points = integer_points(two_cliques());
  ASSERT_FALSE(points.empty());
  for (const auto& [a, rhs] : cuts) {
    EXPECT_GT(cpkit::activity(a, x0), rhs + xtolin);
    for (const auto& x : points) EXPECT_LE(cpkit::activity(a, x), rhs + 1e-9);
  }
}

TEST_F(CliqueCuts, ToThePoolAsFamilyThree) {
  start(true);
  const std::vector<cliquekit::Clique> qs = cliquekit::cliques();
  EXPECT_GT(cliquekit::activity(qs[0], x0), 1 + xtolin);
  EXPECT_GT(cliquekit::activity(qs[1], x0), 1 + xtolin);
  xclqcu(xmbase);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xnclct, 2);
  EXPECT_EQ(xm, m0);  // no row appended
  ASSERT_EQ(pool->accepted, 2);
  EXPECT_EQ(pool->stats[kCpPhase].offered(3), 2);
  std::vector<std::pair<Row, double>> stored;
  for (int r = 1; r <= 2; ++r) {
    EXPECT_EQ(pool->family(r), 3);
    EXPECT_EQ(pool->rows->lhs(r), -xinf);
    stored.emplace_back(row(r), rhs(r));
  }
  // The pool keeps them as staged (integral already), in clique order.
  EXPECT_EQ(stored[0], clique_cut(qs[0]));
  EXPECT_EQ(stored[1], clique_cut(qs[1]));
  EXPECT_EQ(stored[1].second, 0.0);  // one complemented member
  expect_separating(stored, x0);
  // The LP was solved again (the cuts are not in it yet).
  EXPECT_NEAR(lp_value(), value0, 1e-9);
}

TEST_F(CliqueCuts, AsRowsAboveTheModelRows) {
  start(false);
  const std::vector<cliquekit::Clique> qs = cliquekit::cliques();
  xoutlv = 2;
  orbe_test::captured().clear();
  xclqcu(xmbase);
  EXPECT_EQ(xrtcod, 0);
  ASSERT_EQ(xm, m0 + 2);
  EXPECT_EQ(xmold, m0);
  EXPECT_EQ(xnclct, 2);
  char line[96];
  std::snprintf(line, sizeof line, " %-44s%31d", "  clique cuts added", 2);
  EXPECT_EQ(orbe_test::captured(), (std::vector<std::string>{line}));
  const auto rows = cpkit::model_rows(m0 + 1);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], clique_cut(qs[0]));
  EXPECT_EQ(rows[1], clique_cut(qs[1]));
  for (int i = m0 + 1; i <= xm; ++i) {
    EXPECT_EQ(xinact[i], 2);
    EXPECT_GE(xub[xn + i], xinf);  // no lower side
  }
  expect_separating(rows, x0);
  // Their activity bounds are those of a fresh computation.
  const std::vector<double> am(xam + 1, xam + xm + 1), ap(xap + 1, xap + xm + 1);
  const std::vector<int> ami(xaminf + 1, xaminf + xm + 1), api(xapinf + 1, xapinf + xm + 1);
  xcamap();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(am, std::vector<double>(xam + 1, xam + xm + 1));
  EXPECT_EQ(ap, std::vector<double>(xap + 1, xap + xm + 1));
  EXPECT_EQ(ami, std::vector<int>(xaminf + 1, xaminf + xm + 1));
  EXPECT_EQ(api, std::vector<int>(xapinf + 1, xapinf + xm + 1));
  // The LP was solved with them: lower (5 + 0.9 + 2.5), but not below the
  // integer optimum.
  EXPECT_NEAR(lp_value(), 8.4, 1e-6);
  EXPECT_LT(lp_value(), value0 - 1e-6);
  EXPECT_GE(lp_value(), kIntegerOptimum - 1e-6);
  // Nothing violated now: nothing staged, no line, no solve.
  orbe_test::captured().clear();
  const int iterations = xiter, m1 = xm;
  xdercl(xmbase);
  xclqcu(xmbase);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xm, m1);
  EXPECT_EQ(xiter, iterations);
  EXPECT_EQ(xnzstg, 0);
  EXPECT_TRUE(orbe_test::captured().empty());
  EXPECT_EQ(xnclct, 2);
}

TEST_F(CliqueCuts, OnAScaledModelTheCutsAreStagedInItsUnits) {
  // The table from the model as root processing holds it; then the model
  // scaled: the activities are measured unscaled, the cuts staged with
  // entries 1 / xdscal(c), and the re-solve of root processing descales
  // them back to the clique inequalities.
  start(false);
  const std::vector<cliquekit::Clique> qs = cliquekit::cliques();
  xscalm();
  xcamapw();  // the row-wise copy in the scaled units, as the rescaling of root processing leaves it
  ASSERT_EQ(xscflg, 2);
  bool moved = false;
  for (int j = 1; j <= xn; ++j) moved = moved || std::fabs(xdscal[j] - 1.0) > 1e-3;
  ASSERT_TRUE(moved);
  xclqcu(xmbase);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xscflg, 0);
  ASSERT_EQ(xm, m0 + 2);
  const auto rows = cpkit::model_rows(m0 + 1);
  for (int r = 0; r < 2; ++r) {
    const auto want = clique_cut(qs[r]);
    ASSERT_EQ(rows[r].first.size(), want.first.size());
    for (const auto& [j, v] : want.first) EXPECT_NEAR(rows[r].first.at(j), v, 1e-12) << "cut " << r << " column " << j;
    EXPECT_NEAR(rows[r].second, want.second, 1e-12);
  }
  // The LP with them: 5 + 0.9 + 2.5, as on the unscaled model.
  EXPECT_NEAR(lp_value(), 8.4, 1e-6);
}

TEST_F(CliqueCuts, OneRowLeftStagesOneCut) {
  for (const bool with_pool : {true, false}) {
    SCOPED_TRACE(with_pool);
    start(with_pool);
    xmmax = xm + 1;
    xclqcu(xmbase);
    EXPECT_EQ(xrtcod, 0);
    EXPECT_EQ(xnclct, 1);
    if (with_pool) {
      EXPECT_EQ(pool->accepted, 1);
      EXPECT_EQ(row(1), clique_cut(cliquekit::cliques()[0]).first);
    } else {
      EXPECT_EQ(xm, m0 + 1);
    }
  }
}

TEST_F(CliqueCuts, ACoveredSourceRowAppendedByPreprocessingGoes) {
  // Rows 1 and 2 counted as appended by IP preprocessing: each of their
  // cliques holds all of their entries, so both rows become inactive; row 3
  // gives no clique and stays.
  for (const int mold : {0, 4}) {
    SCOPED_TRACE(mold);
    start(true);
    xmold = mold;
    xclqcu(xmbase);
    EXPECT_EQ(xrtcod, 0);
    EXPECT_EQ(xinact[1], mold == 0 ? -2 : 2);
    EXPECT_EQ(xinact[2], mold == 0 ? -2 : 2);
    EXPECT_EQ(xinact[3], 2);
  }
  // Once the source rows are gone (another separator's workspace has
  // replaced their block, or a later root processing cuts from the table
  // derived in an earlier one), the cuts are still made but no row is taken
  // for a source row.
  for (const bool later_call : {false, true}) {
    SCOPED_TRACE(later_call);
    start(true);
    xmold = 0;
    if (later_call) {
      ++xsupct;
    } else {
      xsetbn("xlifcl", xfrind);
    }
    xclqcu(xmbase);
    EXPECT_EQ(xrtcod, 0);
    EXPECT_EQ(xnclct, 2);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(xinact[i], 2);
  }
}

}  // namespace
