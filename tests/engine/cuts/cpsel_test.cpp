// One selection of the cut pool: the quality threshold and its lowering,
// ageing, cuts in the LP, the filters only after new stores, the score with
// its default weights, and the finish of every selection.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/cuts/cpool.h"
#include "engine/cuts/rowstore.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/cuts/cpool_kit.h"
#include "tests/engine/mip/mip_kit.h"

namespace {

using namespace orbe;
using cpkit::Entries;
using cpkit::Row;

// On the small MIP at its root LP the continuous x5 is 3: the cut x5 <= x5* - v
// has violation v, and no strengthening changes it.
class PoolSelect : public cpkit::PoolTest {
 protected:
  bool ready_small() {
    if (!ready(mipkit::small_mip(), 2000, 100)) return false;
    return std::fabs(xgetx(5) - 3.0) < 1e-9 && xkyint(5) == 0;
  }
  // Scores by the violation alone (and by the sparsity when asked).
  void score_by_violation(double sparsity = 0.0) {
    for (double& w : pool->weight) w = 0.0;
    pool->weight[0] = 1.0;
    pool->weight[5] = sparsity;
  }
  bool offer_violation(double v, int family = 6) { return offer({{5, 1.0}}, xgetx(5) - v, family); }
};

TEST_F(PoolSelect, TheFirstSelectionSetsTheThresholdFromTheBestScore) {
  struct Case {
    double best, thresh;
    int added;
  };
  for (const Case c : {Case{0.3, 0.01, 1}, Case{0.004, 0.002, 1}, Case{-0.5, -0.25, 0}}) {
    SCOPED_TRACE(c.best);
    ASSERT_TRUE(ready_small());
    score_by_violation();
    ASSERT_TRUE(offer_violation(c.best));
    const int m0 = xm;
    xcpsel(pool);
    EXPECT_DOUBLE_EQ(pool->best, c.best);
    EXPECT_DOUBLE_EQ(pool->thresh, c.thresh);
    EXPECT_EQ(xm - m0, c.added);
    EXPECT_EQ(pool->added, c.added);
    EXPECT_EQ(pool->misses, 1 - c.added);
    EXPECT_EQ(pool->selno, 2);
    EXPECT_EQ(pool->newcuts, 0);
  }
}

TEST_F(PoolSelect, AnEmptyFirstSelectionLeavesTheThresholdAtZero) {
  ASSERT_TRUE(ready_small());
  score_by_violation();
  xoutlv = 2;
  orbe_test::captured().clear();
  xcpsel(pool);
  EXPECT_EQ(mipkit::lines_with("   cut pool: no cuts in cut pool, exiting").size(), 1u);
  EXPECT_EQ(pool->emptysel, 1);
  EXPECT_EQ(pool->selno, 2);
  EXPECT_EQ(pool->thresh, 0.0);
  // A cut of score 0 qualifies later on.
  ASSERT_TRUE(offer_violation(0.0));
  const int m0 = xm;
  xcpsel(pool);
  EXPECT_EQ(pool->thresh, 0.0);
  EXPECT_EQ(xm, m0 + 1);
  EXPECT_EQ(pool->age(1), 1);
  EXPECT_EQ(pool->selno, 3);
}

TEST_F(PoolSelect, TwoMissesLowerTheThresholdOnceAndTheThirdAgesTheCutOut) {
  ASSERT_TRUE(ready_small());
  score_by_violation();
  ASSERT_TRUE(offer_violation(-0.5));
  xoutlv = 2;
  orbe_test::captured().clear();
  const int m0 = xm;
  xcpsel(pool);
  EXPECT_DOUBLE_EQ(pool->thresh, -0.25);
  EXPECT_EQ(pool->misses, 1);
  EXPECT_EQ(pool->age(1), -1);
  xcpsel(pool);
  EXPECT_DOUBLE_EQ(pool->thresh, -0.26);
  EXPECT_EQ(pool->misses, 0);
  EXPECT_EQ(pool->reductions, 1);
  EXPECT_EQ(pool->age(1), -2);
  EXPECT_EQ(
      mipkit::lines_with("   cut pool: all cuts do not have min. required qual., reducing requirements").size(), 1u);
  // The third selection after its store deletes it; its row number stays.
  EXPECT_EQ(pool->nactive, 2);
  xcpsel(pool);
  EXPECT_EQ(pool->agedout, 1);
  EXPECT_EQ(pool->nactive, 1);
  EXPECT_EQ(rowset_len(pool->rows, 1), 0);
  EXPECT_EQ(pool->rows->rows->nextrow, 2);
  EXPECT_EQ(pool->score(1), -xinf);
  EXPECT_EQ(xm, m0);
  EXPECT_EQ(mipkit::lines_with("reducing requirements").size(), 1u);
  EXPECT_EQ(pool->selno, 4);
}

TEST_F(PoolSelect, ACutInTheLpIsScoredButNeverAgedNorAddedAgain) {
  // Violation plus sparsity (0.8 for one entry over five columns): once in
  // the LP the cut is tight and still the best, at 0.8.
  ASSERT_TRUE(ready_small());
  score_by_violation(1.0);
  ASSERT_TRUE(offer_violation(0.3));
  const int m0 = xm;
  xcpsel(pool);
  ASSERT_EQ(xm, m0 + 1);
  EXPECT_DOUBLE_EQ(pool->thresh, 0.01);
  xoutlv = 2;
  for (int sel = 2; sel <= 5; ++sel) {
    SCOPED_TRACE(sel);
    orbe_test::captured().clear();
    // Marks that the insertion's append and re-solve overwrite.
    xy2[1] = 99.0;
    lpsta = 5;
    xcpsel(pool);
    EXPECT_EQ(pool->age(1), 1);
    EXPECT_EQ(pool->nactive, 2);
    EXPECT_NEAR(pool->score(1), 0.8, 1e-9);
    EXPECT_EQ(xm, m0 + 1);
    EXPECT_EQ(xy2[1], 0.0);  // the append ran
    EXPECT_EQ(lpsta, 0);     // the LP was solved again
    EXPECT_TRUE(mipkit::lines_with("pool cuts added").empty());
  }
  EXPECT_EQ(pool->added, 1);
  EXPECT_EQ(pool->agedout, 0);
}

TEST_F(PoolSelect, TheFiltersRunOnlyAfterNewStores) {
  ASSERT_TRUE(ready_small());
  ASSERT_TRUE(offer({{1, 1.0}, {2, 1.0}}, 1.0, 3));
  ASSERT_TRUE(offer({{2, 1.0}, {3, 1.0}}, 1.0, 3));
  RowStore* t = pool->rows->transposed;
  xcpsel(pool);
  EXPECT_EQ(t->nextrow, xn + 1);  // rebuilt for the duplicate filter
  rowstore_init(t);
  xcpsel(pool);
  EXPECT_EQ(t->nextrow, 1);  // no new cut: no filter ran
  ASSERT_TRUE(offer({{3, 1.0}, {4, 1.0}}, 9.0, 3));
  xcpsel(pool);
  EXPECT_EQ(t->nextrow, xn + 1);
}

TEST_F(PoolSelect, DefaultWeightsScoreDistanceParallelismAndIntegerShare) {
  // Two cuts over integer columns, orthogonal to the costs (-5, -4, -3, -2,
  // -1) and to each other, with coefficient ratios that no scaling makes
  // integral: distances 0.5 and 0.2 give scores 0.6 and 0.3.
  ASSERT_TRUE(ready_small());
  const double r2 = std::sqrt(2.0);
  const Entries a = {{2, -1.0}, {3, -r2}, {4, (4.0 + 3.0 * r2) / 2.0}};
  const Entries b = {{1, (4.0 * r2 - 3.0) / 5.0}, {2, -r2}, {3, 1.0}};
  const auto rhs_at = [](const Entries& e, double d) {
    double act = 0.0, sq = 0.0;
    for (const auto& [j, v] : e) {
      act += v * xgetx(j);
      sq += v * v;
    }
    return act - d * std::sqrt(sq);
  };
  ASSERT_TRUE(offer(b, rhs_at(b, 0.2), 12));
  ASSERT_TRUE(offer(a, rhs_at(a, 0.5), 13));
  ASSERT_EQ(row(1), Row(b.begin(), b.end()));
  ASSERT_EQ(row(2), Row(a.begin(), a.end()));
  EXPECT_NEAR(pool->objpar(1), 0.0, 1e-15);
  EXPECT_NEAR(pool->objpar(2), 0.0, 1e-15);
  xcpsel(pool);
  EXPECT_NEAR(pool->score(2), 0.6, 1e-12);
  EXPECT_NEAR(pool->score(1), 0.3, 1e-12);
  EXPECT_EQ(pool->active(1), 2);
  EXPECT_EQ(pool->active(2), 1);
  EXPECT_NEAR(pool->best, 0.6, 1e-12);
  EXPECT_EQ(pool->added, 2);
}

TEST_F(PoolSelect, EverySelectionStartsTheSelectionsStatisticsAgain) {
  ASSERT_TRUE(ready_small());
  ASSERT_TRUE(offer_violation(0.3, 4));
  ASSERT_TRUE(offer({{4, 1.0}, {5, 1.0}}, 100.0, 4));
  EXPECT_EQ(pool->stats[kCpSel].offered(4), 2);
  const double vprod = pool->stats[kCpPhase].vprod(4);
  xcpsel(pool);
  const CpStats& sel = pool->stats[kCpSel];
  for (int f = 1; f <= 26; ++f) {
    EXPECT_EQ(sel.offered(f) + sel.accepted(f) + sel.added(f) + sel.nzsum(f), 0) << f;
    EXPECT_EQ(sel.vprod(f), 1.0);
    EXPECT_EQ(sel.dprod(f), 1.0);
    EXPECT_EQ(sel.vsum(f), 0.0);
  }
  // The phase's stay.
  EXPECT_EQ(pool->stats[kCpPhase].offered(4), 2);
  EXPECT_EQ(pool->stats[kCpPhase].added(4), 1);
  EXPECT_EQ(pool->stats[kCpPhase].vprod(4), vprod);
  EXPECT_GE(pool->time, 0.0);
}

TEST_F(PoolSelect, TheHandleFormSelectsOnThePoolItHolds) {
  ASSERT_TRUE(ready_small());
  xcpsel(xhb4t8(pool));
  EXPECT_EQ(pool->selno, 2);
  EXPECT_EQ(pool->emptysel, 1);
  xcpsel(Handle{0});  // no pool: nothing
  EXPECT_EQ(pool->selno, 2);
}

TEST_F(PoolSelect, TheTotalLimitEndsTheSelectionAtOnce) {
  ASSERT_TRUE(ready_small());
  ASSERT_TRUE(offer_violation(0.3));
  pool->totfac = 0.0;  // no cut may be added at all
  xoutlv = 2;
  orbe_test::captured().clear();
  const int m0 = xm;
  xcpsel(pool);
  EXPECT_EQ(mipkit::lines_with("   cut pool: maximum number of cuts added to LP reached, exiting").size(), 1u);
  EXPECT_EQ(xm, m0);
  EXPECT_EQ(pool->selno, 2);
  EXPECT_EQ(pool->newcuts, 0);
  EXPECT_EQ(pool->age(1), 0);  // not aged
  EXPECT_EQ(pool->thresh, 0.0);
}

}  // namespace
