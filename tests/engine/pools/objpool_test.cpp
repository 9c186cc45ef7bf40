#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <set>
#include <vector>

#include "engine/pools/objpool.h"
#include "platform/runtime/alloc.h"
#include "tests/engine/pools/pools_kit.h"

namespace {

using namespace orbe;
using pools_kit::block_sizes;
using pools_kit::pool_ok;
using pools_kit::PoolsTest;

class ObjectPools : public PoolsTest {
 protected:
  void TearDown() override {
    xpldel(pool_);
    PoolsTest::TearDown();
  }
  // A pool of `csize`-byte chunks as every caller makes it (10 chunks, factor 5).
  ObjectPool* make(std::int64_t csize, std::int32_t factor = 5) {
    xpldel(pool_);
    pool_ = xplnew(csize, 10, factor);
    return pool_;
  }
  // Takes n chunks into the model of chunks in use.
  void take(int n) {
    for (int i = 0; i < n; ++i) {
      const Handle h = xplget(pool_);
      ASSERT_GT(h, 0);
      taken_.push_back(h);
      inuse_.insert(h);
    }
  }
  // Gives back the n chunks taken last.
  void give(int n) {
    for (int i = 0; i < n; ++i) {
      xplput(pool_, taken_.back());
      inuse_.erase(taken_.back());
      taken_.pop_back();
    }
  }
  ObjectPool* pool_ = nullptr;
  std::vector<Handle> taken_;
  std::set<Handle> inuse_;
};

TEST(ObjectPoolSizes, RoundingToChunkSizes) {
  struct Case {
    std::int64_t n, rounded;
  };
  const std::int64_t top = std::numeric_limits<std::int64_t>::max() / 4 * 4;
  for (const Case& c : std::vector<Case>{{0, 4}, {3, 4}, {-7, 4}, {4, 4}, {5, 8}, {1023, 1024}, {1024, 1024},
                                         {std::numeric_limits<std::int64_t>::max(), top}}) {
    std::int64_t n = c.n;
    xplrnd(n);
    EXPECT_EQ(n, c.rounded) << "n " << c.n;
  }
  for (std::int64_t s : {4, 8, 1024}) EXPECT_TRUE(xplvcs(s));
  for (std::int64_t s : {0, 2, 6, -4}) EXPECT_FALSE(xplvcs(s));
}

TEST_F(ObjectPools, BlocksGrowGeometricallyWithinTheirBounds) {
  struct Case {
    std::int64_t csize;
    std::vector<std::int32_t> blocks;
  };
  const std::vector<Case> cases = {
      {8, {128, 256, 512, 1024, 2048, 4096, 8192, 8192}},
      {4096, {10, 20, 40, 80, 160, 256, 256}},
      {2 * 1048576, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    make(c.csize);
    taken_.clear();
    inuse_.clear();
    std::vector<std::int32_t> seen;
    for (std::int32_t k : c.blocks) {
      const std::int32_t before = pool_->total;
      take(k);  // the first of them grows the pool by one block of k
      seen.push_back(pool_->total - before);
      EXPECT_EQ(pool_->lastk, k);
    }
    EXPECT_EQ(seen, c.blocks) << "chunk size " << c.csize;
    EXPECT_EQ(pool_->nblock, static_cast<std::int32_t>(c.blocks.size()));
    EXPECT_TRUE(pool_ok(pool_, inuse_));
  }
}

TEST_F(ObjectPools, TakesRunUpwardThroughABlockAndReuseLastInFirstOut) {
  make(8);
  const Handle a = xplget(pool_);
  ASSERT_EQ(pool_->nblock, 1);
  EXPECT_EQ(a, pool_->table[1]->first);
  EXPECT_EQ(xplget(pool_), a + 8);
  xplput(pool_, a);
  EXPECT_EQ(xplget(pool_), a);
  xplput(pool_, a + 8);
  xplput(pool_, a);
  EXPECT_EQ(xplget(pool_), a);
  EXPECT_EQ(xplget(pool_), a + 8);
  // The 129th take opens a second block of 256.
  taken_ = {a, a + 8};
  inuse_ = {a, a + 8};
  take(126);
  EXPECT_EQ(pool_->nblock, 1);
  take(1);
  EXPECT_EQ(block_sizes(pool_).size(), 2u);
  EXPECT_EQ(pool_->total, 128 + 256);
  EXPECT_EQ(pool_->plfree, 255);
  EXPECT_TRUE(pool_ok(pool_, inuse_));
}

TEST_F(ObjectPools, TableCapacityGrowsAndStaysSortedInAnyAddressOrder) {
  // Blocks of one 2-MB chunk each, placed by the arena at shuffled addresses.
  pools_kit::use_shuffled_arena(40, 2 * 1048576 + 256, 11);
  make(2 * 1048576);
  std::vector<std::int32_t> caps;
  for (int b = 1; b <= 31; ++b) {
    take(1);
    caps.push_back(pool_->tcap);
    ASSERT_TRUE(pool_ok(pool_, inuse_)) << "after block " << b;
  }
  const std::vector<std::int32_t> want = {2,  2,  6,  6,  6,  6,  14, 14, 14, 14, 14, 14, 14, 14, 30, 30,
                                          30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 62};
  EXPECT_EQ(caps, want);
  // Releasing blocks from the middle keeps slots and indices in step.
  for (int i = 0; i < 10; ++i) {
    const Handle h = taken_[static_cast<std::size_t>(i * 3)];
    xplput(pool_, h);
    inuse_.erase(h);
  }
  xplcmp(pool_);
  EXPECT_EQ(pool_->nblock, 21);
  EXPECT_TRUE(pool_ok(pool_, inuse_));
  take(5);  // new blocks land wherever the arena puts them
  EXPECT_TRUE(pool_ok(pool_, inuse_));
}

TEST_F(ObjectPools, GiveBacksCompactOnlyWithEnoughWaitingAndEnoughFree) {
  // Factor 0: the ratio always holds, so the 256 waiting entries decide.
  make(8, 0);
  take(384);  // blocks of 128 and 256
  give(255);
  EXPECT_EQ(pool_->plfree, 255);
  give(1);
  EXPECT_EQ(pool_->plfree, 0);  // compacted: the wholly free second block is gone
  EXPECT_EQ(block_sizes(pool_), std::vector<std::int32_t>{128});
  EXPECT_TRUE(pool_ok(pool_, inuse_));
  // Factor 1, four blocks (1920 chunks): compaction needs strictly more than
  // 1920 / 4 = 480 free chunks.
  make(8, 1);
  taken_.clear();
  inuse_.clear();
  take(1920);
  give(480);
  EXPECT_EQ(pool_->plfree, 480);
  give(1);
  EXPECT_EQ(pool_->plfree, 0);
  EXPECT_EQ(pool_->blfree, 481);
  EXPECT_EQ(pool_->nblock, 4);  // the last block still holds chunks in use
  EXPECT_TRUE(pool_ok(pool_, inuse_));
  // A negative factor never compacts on give-back.
  make(8, -1);
  taken_.clear();
  inuse_.clear();
  take(1920);
  give(1920);
  EXPECT_EQ(pool_->plfree, 1920);
  EXPECT_EQ(pool_->nblock, 4);
  EXPECT_TRUE(pool_ok(pool_, inuse_));
}

TEST_F(ObjectPools, CompactionReleasesWhollyFreeBlocksAndAFullReleaseRestartsGrowth) {
  make(8);
  take(384);  // blocks of 128 and 256
  const std::int32_t cap = pool_->tcap;
  // The second block wholly free: case B releases it and keeps the first.
  give(256);
  xplcmp(pool_);
  EXPECT_EQ(block_sizes(pool_), std::vector<std::int32_t>{128});
  EXPECT_EQ(pool_->total, 128);
  EXPECT_TRUE(pool_ok(pool_, inuse_));
  // A single block partly in use stays.
  give(10);
  xplcmp(pool_);
  EXPECT_EQ(pool_->nblock, 1);
  EXPECT_EQ(pool_->blfree, 10);
  EXPECT_TRUE(pool_ok(pool_, inuse_));
  // After case B the next growth still doubles the last block size.
  take(10);
  take(1);
  EXPECT_EQ(block_sizes(pool_).back() + block_sizes(pool_).front(), 128 + 512);
  EXPECT_TRUE(pool_ok(pool_, inuse_));
  // Nothing in use: case A releases everything, keeps the table's capacity,
  // and the next take starts from the initial chunk count again.
  give(static_cast<int>(taken_.size()));
  xplcmp(pool_);
  EXPECT_EQ(pool_->nblock, 0);
  EXPECT_EQ(pool_->total, 0);
  EXPECT_EQ(pool_->lastk, 0);
  EXPECT_EQ(pool_->tcap, cap);
  EXPECT_EQ(pool_->freel, nullptr);
  EXPECT_EQ(pool_->partly, nullptr);
  take(1);
  EXPECT_EQ(block_sizes(pool_), std::vector<std::int32_t>{128});
  EXPECT_TRUE(pool_ok(pool_, inuse_));
}

TEST_F(ObjectPools, ChunkMemoryKeepsWhatItsLastUserWrote) {
  // Three full blocks of 42, 84 and 168 chunks; the last 150 go back and
  // compaction moves them to the third block, which stays partly in use.
  make(24);
  take(294);
  for (std::size_t i = 0; i < taken_.size(); ++i) std::memset(xhb8t4(taken_[i]), static_cast<int>(i % 200 + 1), 24);
  const std::vector<Handle> all = taken_;
  give(150);
  xplcmp(pool_);
  ASSERT_EQ(pool_->nblock, 3);
  std::set<Handle> again;
  for (int i = 0; i < 150; ++i) again.insert(xplget(pool_));
  for (std::size_t i = 0; i < all.size(); ++i) {
    const auto* p = static_cast<const unsigned char*>(xhb8t4(all[i]));
    for (int b = 0; b < 24; ++b) {
      ASSERT_EQ(p[b], i % 200 + 1) << "chunk " << i << " byte " << b;
    }
    if (i >= 144) {
      EXPECT_TRUE(again.count(all[i]));
    }
  }
}

TEST_F(ObjectPools, ARefusedBlockLeavesThePoolAsItWasButTheLastBlockSize) {
  make(8);
  rt::set_alloc_ceiling(512);
  EXPECT_EQ(xplget(pool_), 0);
  EXPECT_EQ(pool_->lastk, 128);
  EXPECT_EQ(pool_->nblock, 0);
  EXPECT_EQ(pool_->tcap, 0);
  rt::set_alloc_ceiling(0);
  take(128);
  // Full first block: the refused growth asks 256; the next attempt 512.
  rt::set_alloc_ceiling(1500);
  EXPECT_EQ(xplget(pool_), 0);
  EXPECT_EQ(pool_->lastk, 256);
  EXPECT_EQ(pool_->nblock, 1);
  EXPECT_EQ(pool_->total, 128);
  EXPECT_EQ(pool_->plfree + pool_->blfree, 0);
  EXPECT_TRUE(pool_ok(pool_, inuse_));
  rt::set_alloc_ceiling(0);
  take(1);
  EXPECT_EQ(block_sizes(pool_).size(), 2u);
  EXPECT_EQ(pool_->total, 128 + 512);
  EXPECT_TRUE(pool_ok(pool_, inuse_));
}

TEST_F(ObjectPools, RefusedBookkeepingNeverBreaksThePool) {
  // The header of a new pool.
  pools_kit::refuse_small(1);
  EXPECT_EQ(xplnew(8, 10, 5), nullptr);
  EXPECT_EQ(xplnew(0, 10, 5), nullptr);  // no chunk size: no pool
  // The table of the first block, and the 5th entry of it: the take fails,
  // the block goes back, and the pool is as it was.
  struct Case {
    long refused;
    const char* what;
  };
  for (const Case& c : std::vector<Case>{{1, "table"}, {5, "entry"}}) {
    make(8);
    const long frees = pools_kit::log().block_frees;
    pools_kit::refuse_small(c.refused);
    EXPECT_EQ(xplget(pool_), 0) << c.what;
    EXPECT_EQ(pools_kit::log().block_frees, frees + 1) << c.what;
    EXPECT_EQ(pool_->nblock, 0) << c.what;
    EXPECT_EQ(pool_->plfree, 0) << c.what;
    EXPECT_EQ(pool_->freel, nullptr) << c.what;
    EXPECT_TRUE(pool_ok(pool_, {})) << c.what;
  }
  // An entry refused on give-back leaves the chunk counted as in use.
  make(8);
  take(3);
  pools_kit::refuse_small(1);
  xplput(pool_, taken_.back());
  EXPECT_EQ(pool_->plfree, 125);
  EXPECT_TRUE(pool_ok(pool_, inuse_));
  // The table's growth at the third block: the take fails, nothing leaks.
  taken_.clear();
  inuse_.clear();
  make(8);
  take(384);
  pools_kit::refuse_small(1);
  EXPECT_EQ(xplget(pool_), 0);
  EXPECT_EQ(pool_->tcap, 2);
  EXPECT_TRUE(pool_ok(pool_, inuse_));
  take(1);
  EXPECT_EQ(pool_->tcap, 6);
}

TEST_F(ObjectPools, FurtherOperations) {
  std::int64_t size = 5;
  pool_ = xplnwr(size, 10, 5);
  ASSERT_NE(pool_, nullptr);
  EXPECT_EQ(size, 8);
  EXPECT_EQ(pool_->csize, 8);
  EXPECT_FALSE(xplhbk(pool_));
  // Grow by one block, then take from and give to a block directly.
  ASSERT_TRUE(xplgrw(pool_));
  EXPECT_TRUE(xplhbk(pool_));
  PoolBlock* b = pool_->table[1];
  EXPECT_EQ(xplbtk(pool_, b), 0);  // its own list is empty
  const Handle a = xpltak(pool_);
  EXPECT_EQ(a, b->first);
  EXPECT_TRUE(xplbha(b, a));
  EXPECT_FALSE(xplbha(b, b->end));
  EXPECT_EQ(xplfbk(pool_, b->end + 1000000), nullptr);
  EXPECT_EQ(xplfbk(pool_, a + 17), b);
  xplbgv(pool_, b, a);
  EXPECT_EQ(pool_->partly, b);
  EXPECT_EQ(pool_->blfree, 1);
  EXPECT_EQ(xplbtk(pool_, b), a);
  EXPECT_EQ(pool_->partly, nullptr);
  xpllnk(pool_, b);
  EXPECT_EQ(pool_->partly, b);
  xplulk(pool_, b);
  EXPECT_EQ(pool_->partly, nullptr);
  // Take and fill copies at most the chunk size; give back, tolerant.
  const std::uint64_t src[2] = {0x1122334455667788ull, 0x99ull};
  const Handle f = xplgtf(pool_, xhb4t8(src), 16);
  EXPECT_EQ(*static_cast<std::uint64_t*>(xhb8t4(f)), src[0]);
  const std::int32_t waiting = pool_->plfree;
  xplptz(pool_, 0);
  xplptz(pool_, -8);
  EXPECT_EQ(pool_->plfree, waiting);
  xplptz(pool_, f);
  EXPECT_EQ(pool_->plfree, waiting + 1);
  xplsqz(pool_);
  EXPECT_TRUE(pool_ok(pool_, {a}));
  // Release a block with entries on the pool list: none of them survives.
  take(200);  // a second block
  inuse_.insert(a);
  ASSERT_EQ(pool_->nblock, 2);
  PoolBlock* second = xplfbk(pool_, taken_.back());
  for (int i = 0; i < 5; ++i) {
    xplput(pool_, taken_.back());
    inuse_.erase(taken_.back());
    taken_.pop_back();
  }
  for (Handle h : std::set<Handle>(inuse_))
    if (xplbha(second, h)) inuse_.erase(h);
  xplrbk(pool_, second);
  EXPECT_EQ(pool_->nblock, 1);
  EXPECT_TRUE(pool_ok(pool_, inuse_));
  // Remove from the table returns the chunk count; the caller owns the
  // block then (its entries, still on the pool list, go with the clear).
  ASSERT_TRUE(xplgrw(pool_));
  PoolBlock* third = pool_->table[pool_->table[1] == b ? 2 : 1];
  const std::int32_t cap = pool_->tcap;
  EXPECT_EQ(xplrmt(pool_, third), 512);
  EXPECT_EQ(pool_->nblock, 1);
  EXPECT_EQ(pool_->table[1], b);
  EXPECT_EQ(b->tindex, 1);
  xhbfre(xhb4t8(third));
  // Clear keeps the pool, its capacity and settings.
  xplclr(pool_);
  EXPECT_EQ(pool_->nblock, 0);
  EXPECT_EQ(pool_->tcap, cap);
  EXPECT_EQ(pool_->initk, 10);
  EXPECT_TRUE(pool_ok(pool_, {}));
  xplclz(nullptr);
  ObjectPool* none = nullptr;
  xpldlz(none);
  xpldlz(pool_);
  EXPECT_EQ(pool_, nullptr);
}

}  // namespace
