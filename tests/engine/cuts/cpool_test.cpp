// The cut pool's construction and release: its parts and their sizes, the
// start values of its settings and state, the retry at smaller capacities
// and what a refusal gives back; the capacities of the integer phase's pool
// and the start the integer driver gives it.
#include "engine/cuts/cpool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/cuts/rowobj.h"
#include "engine/cuts/rowstore.h"
#include "engine/cuts/sepnames.h"
#include "engine/simplex/lpaccess.h"
#include "tests/engine/cuts/cpool_kit.h"
#include "tests/engine/cuts/cuts_kit.h"
#include "tests/engine/mip/mip_kit.h"

namespace {

using namespace orbe;

class PoolBuild : public cutkit::FrameTest {
 protected:
  void SetUp() override {
    cutkit::FrameTest::SetUp();
    vars_ = std::make_unique<cutkit::Vars>(6, 4);
  }
  void TearDown() override {
    cpool_destroy(mgr, pool_);
    vars_.reset();
    cutkit::FrameTest::TearDown();
  }
  // Builds with the caller's capacities, which must stay as they were.
  void create(int z, int k) {
    std::int32_t zz = z, kk = k;
    cpool_create(mgr, pool_, zz, kk);
    EXPECT_EQ(zz, z);
    EXPECT_EQ(kk, k);
  }
  // Takes a build of (z, k) makes when none is refused.
  int takes_of_a_build(int z, int k) {
    std::int64_t countdown = 1000000;
    xmmrfc = &countdown;
    create(z, k);
    xmmrfc = nullptr;
    EXPECT_NE(pool_, nullptr);
    cpool_destroy(mgr, pool_);
    return static_cast<int>(1000000 - countdown);
  }
  int pools_in_manager() const {
    int n = 0;
    for (int b = 1; b <= kMmBuckets; ++b)
      for (const ObjectPool* p = mgr->bucket[b]; p != nullptr; p = p->nextpool) ++n;
    return n;
  }
  std::unique_ptr<cutkit::Vars> vars_;
  CutPool* pool_ = nullptr;
};

TEST_F(PoolBuild, PartsHaveTheirSizesAndTheRecordItsDefaults) {
  const std::int64_t base = mgr->inuse;
  create(2000, 120);
  ASSERT_NE(pool_, nullptr);
  const CutPool& p = *pool_;
  // The row set: K rows of Z positions, the transposed store xn rows of Z.
  ASSERT_NE(p.rows, nullptr);
  ASSERT_NE(p.rows->transposed, nullptr);
  EXPECT_EQ(rowstore_rowcap(p.rows->rows), 120);
  EXPECT_EQ(rowstore_poscap(p.rows->rows), 2000);
  EXPECT_EQ(rowstore_rowcap(p.rows->transposed), xn);
  EXPECT_EQ(rowstore_poscap(p.rows->transposed), 2000);
  EXPECT_EQ(p.rows->rhs.extent[0], 120);
  EXPECT_EQ(p.rows->lhs.extent[0], 120);
  // The scratch cut, of row length xj, as the separated cut's builder leaves it.
  ASSERT_NE(p.scratch, nullptr);
  EXPECT_EQ(p.scratch->sep, -1);
  EXPECT_EQ(p.scratch->dist, 0.0);
  EXPECT_EQ(p.scratch->cut->row->val.extent[0], xj);
  EXPECT_EQ(p.scratch->cut->row->ind.extent[0], xj);
  EXPECT_EQ(p.scratch->cut->row->mark.extent[0], xj);
  for (const auto* a : {&p.score, &p.viol, &p.objpar, &p.eunorm, &p.pnorm, &p.supnorm, &p.geomean, &p.first})
    EXPECT_EQ(a->extent[0], 120);
  for (const auto* a : {&p.active, &p.intcnt, &p.age, &p.family, &p.cls}) EXPECT_EQ(a->extent[0], 120);
  for (const CpStats& s : p.stats) {
    for (const auto* a : {&s.offered, &s.accepted, &s.added, &s.nzsum}) EXPECT_EQ(a->extent[0], 26);
    for (const auto* a : {&s.vsum, &s.vprod, &s.dsum, &s.dprod, &s.cmean, &s.cgeo, &s.imean, &s.igeo})
      EXPECT_EQ(a->extent[0], 26);
  }
  for (const auto* m : {&p.dupmat, &p.parmat, &p.dommat}) EXPECT_EQ(m->extent[0], 26 * 26);
  // Settings.
  EXPECT_EQ(p.qcap, 0.01);
  EXPECT_EQ(p.lowpar, 0.1);
  EXPECT_EQ(p.highpar, 0.5);
  EXPECT_EQ(p.weakfr, 0.9);
  EXPECT_EQ(p.totfac, 1e9);
  EXPECT_EQ(p.selfac, 1e9);
  EXPECT_EQ(p.pexp, 2);
  EXPECT_EQ(p.agelim, 3);
  EXPECT_EQ(p.qexp, 2);
  EXPECT_EQ(p.nfam, 26);
  const double w[9] = {0, 0, 1.0, 0.1, 0, 0, 0.1, 0, 0};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(p.weight[i], w[i]) << i;
  // State.
  EXPECT_EQ(p.objnorm, 0.0);
  EXPECT_EQ(p.thresh, 0.0);
  EXPECT_EQ(p.best, 0.0);
  EXPECT_EQ(p.time, 0.0);
  EXPECT_EQ(p.selno, 1);
  EXPECT_EQ(p.nactive, 1);
  for (int c : {p.newcuts, p.offered, p.accepted, p.added, p.misses, p.compressions, p.dupremoved, p.agedout,
                p.parremoved, p.domremoved, p.fullcuts, p.fullnz, p.emptysel, p.stoptotal, p.stopround,
                p.stopstage, p.reductions, p.stopform})
    EXPECT_EQ(c, 0);
  // The family count is the name table's: every family named, none beyond.
  for (int f = 1; f <= p.nfam; ++f) EXPECT_FALSE(xsepna(f).empty()) << f;
  EXPECT_TRUE(xsepna(p.nfam + 1).empty());
  // Everything back.
  cpool_destroy(mgr, pool_);
  EXPECT_EQ(pool_, nullptr);
  EXPECT_EQ(mgr->inuse, base);
}

TEST_F(PoolBuild, ARefusedFirstAttemptRetriesAtFourFifthsOrGivesUp) {
  // 53 takes: ten of the row set, three of the scratch cut, thirteen per-cut
  // arrays, twenty-four per-family arrays and three matrices.
  ASSERT_EQ(takes_of_a_build(2000, 120), 53);
  const std::int64_t base = mgr->inuse;
  struct Case {
    int z, k;
    long refuse;         // the take refused
    int built_z, built_k;  // 0: no pool
  };
  for (const Case c : {Case{2000, 120, 1, 0, 0},     // 96 cuts would be too few
                       Case{1300, 200, 1, 1040, 160},
                       Case{1300, 200, 53, 1040, 160},
                       Case{1240, 200, 7, 0, 0},     // 992 positions would be too few
                       Case{2000, 120, 53, 0, 0}}) {  // refused at the dominance matrix
    SCOPED_TRACE(testing::Message() << c.z << " " << c.k << " refuse " << c.refuse);
    cutkit::refuse_take(c.refuse);
    create(c.z, c.k);
    EXPECT_TRUE(cutkit::take_refused());
    cutkit::refuse_take(0);
    if (c.built_z == 0) {
      EXPECT_EQ(pool_, nullptr);
      // Every part back, and the manager compacted: no pool is left with blocks.
      EXPECT_EQ(mgr->inuse, base);
      EXPECT_EQ(pools_in_manager(), 0);
      continue;
    }
    ASSERT_NE(pool_, nullptr);
    EXPECT_EQ(rowstore_poscap(pool_->rows->rows), c.built_z);
    EXPECT_EQ(rowstore_rowcap(pool_->rows->rows), c.built_k);
    EXPECT_EQ(rowstore_poscap(pool_->rows->transposed), c.built_z);
    EXPECT_EQ(pool_->score.extent[0], c.built_k);
    EXPECT_EQ(pool_->cls.extent[0], c.built_k);
    cpool_destroy(mgr, pool_);
    EXPECT_EQ(mgr->inuse, base);
  }
}

TEST_F(PoolBuild, DestroyReleasesWhateverIsPresent) {
  const std::int64_t base = mgr->inuse;
  create(1000, 100);
  ASSERT_NE(pool_, nullptr);
  // Without its scratch cut.
  sepcut_free(mgr, pool_->scratch);
  cpool_destroy(mgr, pool_);
  EXPECT_EQ(pool_, nullptr);
  EXPECT_EQ(mgr->inuse, base);
  // A null slot is left alone; the handle forms null the handle.
  cpool_destroy(mgr, pool_);
  Handle h = 0;
  std::int32_t z = 1000, k = 100;
  cpool_create(mgr, h, z, k);
  ASSERT_NE(h, 0);
  EXPECT_EQ(xcpscr(h), xhb4t8(cpool_at(h)->scratch));
  cpool_destroy(mgr, h);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(xcpscr(h), 0);
  EXPECT_EQ(mgr->inuse, base);
}

TEST(PoolLimits, CapacitiesOfThePhasesPool) {
  lpkit::start();
  struct Case {
    int nzero, nzmax;
    double factor;
    int k, z;
  };
  for (const Case c : {Case{98, 10, 0.5, 98, 5}, Case{7, 800000000, 0.5, 7, 268435455},
                       Case{7, 536870911, 0.5, 7, 268435455}, Case{12, 1001, 0.75, 12, 750},
                       Case{3, 1000, 0.0, 3, 0}}) {
    xnzero = c.nzero;
    xnzmax = c.nzmax;
    xplmpl = c.factor;
    std::int32_t k = -1, z = -1;
    xcplim(k, z);
    EXPECT_EQ(k, c.k) << c.nzmax;
    EXPECT_EQ(z, c.z) << c.nzmax;
  }
  lpkit::start();
}

class PoolStart : public cpkit::PoolTest {};

TEST_F(PoolStart, StartEmptiesThePoolAndComputesTheObjectiveNorm) {
  ASSERT_TRUE(ready(mipkit::small_mip(), 2000, 100));
  double sq = 0.0;
  for (int j = 1; j <= xn; ++j) sq += xgetc(j) * xgetc(j);
  EXPECT_DOUBLE_EQ(pool->objnorm, std::sqrt(sq));
  EXPECT_GT(pool->objnorm, 0.0);
  // Dirty the pool, then start it again.
  ASSERT_TRUE(offer({{1, 1.0}, {2, 1.0}}, 1.0, 4));
  ASSERT_EQ(pool->accepted, 1);
  pool->selno = 5;
  pool->thresh = 0.3;
  pool->stats[kCpSel].vprod(4) = 7.0;
  cpool_fxf(pool, pool->parmat, 3, 4) = 2;
  sepcut_set(pool->scratch, 2, 1.5);
  sepcut_setsep(pool->scratch, 6);
  xcpini(pool);
  EXPECT_EQ(pool->rows->rows->nextrow, 1);
  EXPECT_EQ(pool->rows->rows->nextpos, 1);
  EXPECT_EQ(pool->nactive, 1);
  EXPECT_EQ(pool->selno, 1);
  EXPECT_EQ(pool->accepted, 0);
  EXPECT_EQ(pool->offered, 0);
  EXPECT_EQ(pool->thresh, 0.0);
  EXPECT_EQ(sepcut_nnz(pool->scratch), 0);
  EXPECT_EQ(sepcut_sep(pool->scratch), -1);
  for (const CpStats& s : pool->stats) {
    for (int f = 1; f <= 26; ++f) {
      EXPECT_EQ(s.offered(f) + s.accepted(f) + s.added(f) + s.nzsum(f), 0);
      EXPECT_EQ(s.vsum(f) + s.dsum(f) + s.cmean(f) + s.cgeo(f) + s.imean(f) + s.igeo(f), 0.0);
      EXPECT_EQ(s.vprod(f), 1.0);
      EXPECT_EQ(s.dprod(f), 1.0);
    }
  }
  for (const auto* m : {&pool->dupmat, &pool->parmat, &pool->dommat})
    for (int e = 1; e <= 26 * 26; ++e) EXPECT_EQ((*m)(e), 0);
}

}  // namespace
