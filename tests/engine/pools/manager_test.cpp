#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "engine/pools/manager.h"
#include "platform/runtime/alloc.h"
#include "tests/engine/pools/pools_kit.h"

namespace {

using namespace orbe;
using pools_kit::manager_ok;
using pools_kit::PoolsTest;

class Manager : public PoolsTest {
 protected:
  void SetUp() override {
    PoolsTest::SetUp();
    mgr_ = xmmnew(10, 5);
    ASSERT_NE(mgr_, nullptr);
  }
  void TearDown() override {
    xmmdel(mgr_);
    PoolsTest::TearDown();
  }
  // The sizes of the pools chained in bucket b, head first.
  std::vector<std::int64_t> chain(int b) const {
    std::vector<std::int64_t> s;
    for (const ObjectPool* p = mgr_->bucket[b]; p != nullptr; p = p->nextpool) s.push_back(p->csize);
    return s;
  }
  Handle get(std::int64_t size) {
    const Handle h = xmmget(mgr_, size);
    if (h != 0) inuse_[h] = size;
    return h;
  }
  void put(Handle h) {
    std::int64_t s = inuse_.at(h);
    xmmput(mgr_, h, s);
    inuse_.erase(h);
  }
  SizeClassManager* mgr_ = nullptr;
  std::map<Handle, std::int64_t> inuse_;
};

TEST_F(Manager, SizesFindTheirClassInTheirBucket) {
  // 6 bytes: the 8-byte class of bucket 9, and the caller sees 8.
  std::int64_t six = 6;
  const Handle h = xmmget(mgr_, six);
  ASSERT_GT(h, 0);
  EXPECT_EQ(six, 8);
  EXPECT_EQ(chain(9), std::vector<std::int64_t>{8});
  EXPECT_EQ(xmmsiz(mgr_, h), 8);
  EXPECT_EQ(xmmfnd(mgr_, h), mgr_->bucket[9]);
  inuse_[h] = 8;
  // 4060 = 8 + 4052 shares bucket 9, chained behind the pool used first.
  get(4060);
  get(8 + 2 * 4052);
  get(8);
  EXPECT_EQ(chain(9), (std::vector<std::int64_t>{8, 4060, 8112}));
  get(4064);
  get(12);
  EXPECT_EQ(chain(13), (std::vector<std::int64_t>{4064, 12}));
  // Sizes from 2^31 on get the bucket of their whole 64-bit size (the low
  // 32 bits read as signed would give a negative bucket).
  rt::set_alloc_ceiling(1 << 20);
  struct Case {
    std::int64_t size;
    int bucket;
  };
  for (const Case& c : std::vector<Case>{{std::int64_t{1} << 31, 637}, {(std::int64_t{1} << 32) + 8, 268}}) {
    EXPECT_EQ(get(c.size), 0);
    EXPECT_EQ(chain(c.bucket).back(), c.size) << "size " << c.size;
  }
  EXPECT_TRUE(manager_ok(mgr_, inuse_));
  // A chunk no pool holds has no pool and no size.
  std::int64_t local = 0;
  EXPECT_EQ(xmmfnd(mgr_, xhb4t8(&local)), nullptr);
  EXPECT_EQ(xmmsiz(mgr_, xhb4t8(&local)), 0);
}

TEST_F(Manager, BytesInUseCountRoundedSizes) {
  const Handle a = get(5);
  get(8);
  const Handle c = get(13);
  EXPECT_EQ(xmmuse(mgr_), 32);
  put(c);
  EXPECT_EQ(xmmuse(mgr_), 16);
  // A class without a pool, and a handle 0, give nothing back.
  std::int64_t s = 100;
  xmmput(mgr_, a, s);
  EXPECT_EQ(s, 100);
  EXPECT_EQ(xmmuse(mgr_), 16);
  s = 8;
  xmmput(mgr_, 0, s);
  EXPECT_EQ(xmmuse(mgr_), 16);
  EXPECT_TRUE(manager_ok(mgr_, inuse_));
}

TEST_F(Manager, CompactionRemovesPoolsLeftWithoutBlocks) {
  std::vector<Handle> many;
  for (int i = 0; i < 300; ++i) many.push_back(get(40));
  get(4052 + 40);  // shares bucket 41 with the 40-byte class
  const Handle keep = get(100);
  get(100);
  for (Handle h : many) put(h);
  put(keep);
  xmmcmp(mgr_);
  // The 40-byte pool had nothing in use: gone, and its chain partner is head.
  EXPECT_EQ(chain(41), std::vector<std::int64_t>{4092});
  EXPECT_EQ(chain(101), std::vector<std::int64_t>{100});  // one chunk still in use
  EXPECT_TRUE(manager_ok(mgr_, inuse_));
  // Clearing destroys every pool and leaves a usable manager.
  xmmclr(mgr_);
  inuse_.clear();
  EXPECT_EQ(xmmuse(mgr_), 0);
  for (int b = 1; b <= kMmBuckets; ++b) ASSERT_EQ(mgr_->bucket[b], nullptr);
  EXPECT_GT(get(24), 0);
  EXPECT_TRUE(manager_ok(mgr_, inuse_));
  // Destroying releases every object still taken (the sanitizer build sees no leak).
  for (int i = 0; i < 50; ++i) get(8 * (i + 1));
  xmmdel(mgr_);
  EXPECT_EQ(mgr_, nullptr);
}

TEST_F(Manager, ResizeAndFillingTakeMoveExactlyTheRoundedBytes) {
  std::int64_t oldsz = 10, newsz = 12;
  const Handle h = xmmget(mgr_, oldsz);
  std::memcpy(xhb8t4(h), "abcdefghijkl", 12);
  EXPECT_EQ(xmmrsz(mgr_, h, oldsz, newsz), h);  // both round to 12
  EXPECT_EQ(xmmuse(mgr_), 12);
  // A neighbour chunk of the 20-byte class shows that no more than 12 bytes move.
  std::int64_t twenty = 20;
  const Handle first = xmmget(mgr_, twenty);
  std::memset(xhb8t4(first), 'z', 20);
  std::int64_t to = 20;
  const Handle g = xmmrsz(mgr_, h, newsz, to);
  ASSERT_GT(g, 0);
  EXPECT_NE(g, h);
  EXPECT_EQ(std::memcmp(xhb8t4(g), "abcdefghijkl", 12), 0);
  EXPECT_EQ(xmmuse(mgr_), 40);
  // The filling take copies the rounded size: 6 -> 8 bytes.
  std::int64_t six = 6;
  const Handle f = xmmget(mgr_, six, g);
  EXPECT_EQ(std::memcmp(xhb8t4(f), "abcdefgh", 8), 0);
  EXPECT_EQ(static_cast<const char*>(xhb8t4(first))[19], 'z');
  // A refused resize gives the old chunk back and returns 0.
  rt::set_alloc_ceiling(256);
  std::int64_t from = 20, big = 4000;
  EXPECT_EQ(xmmrsz(mgr_, g, from, big), 0);
  EXPECT_EQ(xmmuse(mgr_), 28);  // 20 + 8
  EXPECT_EQ(chain(static_cast<int>(4000 % kMmBuckets) + 1), std::vector<std::int64_t>{4000});
}

TEST_F(Manager, ARefusedTakeChangesNoCount) {
  get(16);
  rt::set_alloc_ceiling(64);
  std::int64_t s = 24;
  EXPECT_EQ(xmmget(mgr_, s), 0);
  EXPECT_EQ(xmmuse(mgr_), 16);
  ASSERT_EQ(chain(25), std::vector<std::int64_t>{24});  // the new pool stays
  EXPECT_EQ(mgr_->bucket[25]->nblock, 0);
  // A refused pool header yields 0 as well; a refused manager header null.
  pools_kit::refuse_small(1);
  s = 28;
  EXPECT_EQ(xmmget(mgr_, s), 0);
  EXPECT_TRUE(chain(29).empty());
  pools_kit::refuse_small(1);
  EXPECT_EQ(xmmnew(10, 5), nullptr);
  EXPECT_TRUE(manager_ok(mgr_, inuse_));
}

// A seeded burst of takes and give-backs of many sizes through one manager,
// checked after every step against the model of the chunks in use, each
// chunk carrying a pattern of its own. Compaction factor 1, so that the
// shrinking phases compact on give-back.
TEST_F(Manager, RandomTakesAndGiveBacksKeepEveryInvariant) {
  xmmdel(mgr_);
  mgr_ = xmmnew(10, 1);
  std::mt19937 gen(20240611);
  const std::vector<std::int64_t> sizes = {1, 6, 8, 13, 100, 4060, 4052 + 24, 700};
  std::vector<Handle> live;
  auto stamp = [](Handle h, std::int64_t s) {
    auto* p = static_cast<std::uint8_t*>(xhb8t4(h));
    for (std::int64_t i = 0; i < s; ++i) p[i] = static_cast<std::uint8_t>((h >> 3) + i);
  };
  auto stamped = [](Handle h, std::int64_t s) {
    const auto* p = static_cast<const std::uint8_t*>(xhb8t4(h));
    for (std::int64_t i = 0; i < s; ++i)
      if (p[i] != static_cast<std::uint8_t>((h >> 3) + i)) return false;
    return true;
  };
  // Entries waiting on the pools' own lists: a give-back that lowers the sum
  // has compacted its pool.
  auto waiting = [this] {
    std::int64_t n = 0;
    for (int b = 1; b <= kMmBuckets; ++b)
      for (const ObjectPool* p = mgr_->bucket[b]; p != nullptr; p = p->nextpool) n += p->plfree;
    return n;
  };
  int compactions = 0;
  for (int step = 0; step < 8000; ++step) {
    // Phases of growth and shrinking, so that compaction runs now and then.
    const bool grow = (step / 2000) % 2 == 0;
    const bool take = live.empty() || gen() % 100 < (grow ? 80u : 20u);
    if (take) {
      // Most takes in the 8-byte class, so that its pool grows several blocks.
      const std::uint32_t pick = gen() % (2 * sizes.size());
      const Handle h = get(pick < sizes.size() ? sizes[pick] : 8);
      ASSERT_GT(h, 0);
      stamp(h, inuse_[h]);
      live.push_back(h);
    } else {
      const std::size_t k = gen() % live.size();
      const Handle h = live[k];
      ASSERT_TRUE(stamped(h, inuse_[h])) << "step " << step;
      live[k] = live.back();
      live.pop_back();
      const std::int64_t before = waiting();
      put(h);
      if (waiting() < before) ++compactions;
    }
    if (step % 1000 == 999) xmmcmp(mgr_);
    ASSERT_TRUE(manager_ok(mgr_, inuse_)) << "step " << step;
  }
  for (Handle h : live) ASSERT_TRUE(stamped(h, inuse_[h]));
  EXPECT_GT(compactions, 0);
}

}  // namespace
