// The working objects' part of the pooled memory: the arrays xplarr and
// xplari, the manager's count of bytes held in pool blocks, the take
// countdown the tests refuse parts with, and the records of frame.h.
#include "engine/pools/frame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>

#include "engine/pools/pooled.h"
#include "tests/engine/pools/pools_kit.h"

namespace {

using namespace orbe;
using pools_kit::PoolsTest;

class Frame : public PoolsTest {
 protected:
  void SetUp() override {
    PoolsTest::SetUp();
    mgr_ = xmmnew(10, 5);
    ASSERT_NE(mgr_, nullptr);
  }
  void TearDown() override {
    xmmrfc = nullptr;
    xmmdel(mgr_);
    PoolsTest::TearDown();
  }
  // Bytes of all blocks of all pools of the manager.
  std::int64_t block_bytes() const {
    std::int64_t b = 0;
    for (int k = 1; k <= kMmBuckets; ++k)
      for (const ObjectPool* p = mgr_->bucket[k]; p != nullptr; p = p->nextpool) b += p->total * p->csize;
    return b;
  }
  SizeClassManager* mgr_ = nullptr;
};

// Arrays of n elements take chunks of xplrnd(n * width); length 0 takes 4
// bytes and is allocated; release gives the bytes back.
TEST_F(Frame, ArraysTakeTheirRoundedSizeAndGiveItBack) {
  struct Case {
    bool real;
    std::int32_t n;
    std::int64_t chunk;
  } cases[] = {{true, 0, 4},   {false, 0, 4}, {true, 1, 8},   {false, 1, 4},
               {false, 3, 12}, {true, 3, 24}, {false, 6, 24}, {true, 1000, 8000}};
  std::map<Handle, std::int64_t> held;
  PooledArray<Real8, 1> r[8];
  PooledArray<Int4, 1> i[8];
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.real ? "f64 " : "i32 ") << c.n);
    const std::int64_t before = mgr_->inuse;
    if (c.real) {
      xplarr(mgr_, r[k], c.n);
      ASSERT_TRUE(r[k].associated);
      EXPECT_EQ(r[k].extent[0], c.n);
      EXPECT_EQ(r[k].lbound[0], 1);
      EXPECT_EQ(xmmsiz(mgr_, xhb4t8(r[k].data)), c.chunk);
      held[xhb4t8(r[k].data)] = c.chunk;
      if (c.n > 0) r[k](c.n) = 1.5;  // the last element is the array's
    } else {
      xplari(mgr_, i[k], c.n);
      ASSERT_TRUE(i[k].associated);
      EXPECT_EQ(i[k].extent[0], c.n);
      EXPECT_EQ(xmmsiz(mgr_, xhb4t8(i[k].data)), c.chunk);
      held[xhb4t8(i[k].data)] = c.chunk;
      if (c.n > 0) i[k](c.n) = 7;
    }
    EXPECT_EQ(mgr_->inuse - before, c.chunk);
    ++k;
  }
  EXPECT_TRUE(pools_kit::manager_ok(mgr_, held));
  for (int a = 0; a < k; ++a) {
    xparel(mgr_, r[a]);
    xparel(mgr_, i[a]);
    EXPECT_FALSE(r[a].associated);
    EXPECT_FALSE(i[a].associated);
  }
  EXPECT_EQ(mgr_->inuse, 0);
  EXPECT_TRUE(pools_kit::manager_ok(mgr_, {}));
  // A negative length is refused.
  xplari(mgr_, i[0], -1);
  EXPECT_FALSE(i[0].associated);
  EXPECT_EQ(mgr_->inuse, 0);
}

// An f64 array of 3 and an i32 array of 6 (24 bytes each) share one pool.
TEST_F(Frame, EqualRoundedSizesShareOnePool) {
  PooledArray<Real8, 1> r;
  PooledArray<Int4, 1> i;
  xplarr(mgr_, r, 3);
  xplari(mgr_, i, 6);
  ASSERT_TRUE(r.associated && i.associated);
  ObjectPool* p = xmmfnd(mgr_, xhb4t8(r.data));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p, xmmfnd(mgr_, xhb4t8(i.data)));
  EXPECT_EQ(p->csize, 24);
  EXPECT_EQ(p, mgr_->bucket[24 % kMmBuckets + 1]);
  xparel(mgr_, r);
  xparel(mgr_, i);
}

// The bytes held in pool blocks grow by the blocks each take adds and never
// fall: not on release, compaction or clearing; the bytes handed out follow
// the takes and give-backs.
TEST_F(Frame, HeldBytesCountTheBlocksTheTakesAdded) {
  EXPECT_EQ(mgr_->held, 0);
  std::vector<PooledArray<Real8, 1>> a(300);
  std::int64_t last = 0;
  for (std::size_t k = 0; k < a.size(); ++k) {
    xplarr(mgr_, a[k], static_cast<std::int32_t>(k % 7));
    ASSERT_TRUE(a[k].associated);
    EXPECT_GE(mgr_->held, last);
    last = mgr_->held;
    EXPECT_EQ(mgr_->held, block_bytes());
  }
  const std::int64_t peak = mgr_->held;
  EXPECT_GT(peak, mgr_->inuse);
  for (auto& x : a) xparel(mgr_, x);
  EXPECT_EQ(mgr_->inuse, 0);
  xmmcmp(mgr_);
  EXPECT_EQ(mgr_->held, peak);
  // A take from a free list adds no block.
  xmmclr(mgr_);
  EXPECT_EQ(mgr_->held, peak);
  PooledArray<Int4, 1> i;
  xplari(mgr_, i, 2);
  const std::int64_t after = mgr_->held;
  EXPECT_GT(after, peak);
  xparel(mgr_, i);
  xplari(mgr_, i, 2);
  EXPECT_EQ(mgr_->held, after);
  xparel(mgr_, i);
}

// The countdown refuses exactly its k-th take, also of a chunk waiting on a
// free list, and changes no count; null refuses nothing.
TEST_F(Frame, TheCountdownRefusesItsTake) {
  PooledArray<Int4, 1> i;
  xplari(mgr_, i, 4);
  xparel(mgr_, i);  // a 16-byte chunk now waits on its pool's free list
  const std::int64_t held = mgr_->held;
  std::int64_t countdown = 2;
  xmmrfc = &countdown;
  PooledArray<Int4, 1> a, b, c;
  xplari(mgr_, a, 4);
  EXPECT_TRUE(a.associated);
  xplari(mgr_, b, 4);
  EXPECT_FALSE(b.associated);
  EXPECT_EQ(countdown, 0);
  xplari(mgr_, c, 4);
  EXPECT_TRUE(c.associated);
  EXPECT_EQ(mgr_->inuse, 32);
  xmmrfc = nullptr;
  xparel(mgr_, a);
  xparel(mgr_, b);  // not allocated: nothing
  xparel(mgr_, c);
  EXPECT_EQ(mgr_->inuse, 0);
  EXPECT_GE(mgr_->held, held);
}

// An array whose chunk size has no pool gives nothing back and ends
// unallocated; a second release does nothing.
TEST_F(Frame, ReleaseWithoutItsPoolOnlyForgetsTheArray) {
  PooledArray<Real8, 1> r;
  xplarr(mgr_, r, 5);
  ASSERT_TRUE(r.associated);
  PooledArray<Real8, 1> stray = r;
  stray.extent[0] = 9;  // 72 bytes: no pool of that size
  const std::int64_t inuse = mgr_->inuse;
  xparel(mgr_, stray);
  EXPECT_FALSE(stray.associated);
  EXPECT_EQ(stray.data, nullptr);
  EXPECT_EQ(mgr_->inuse, inuse);
  xparel(mgr_, stray);
  EXPECT_EQ(mgr_->inuse, inuse);
  xparel(mgr_, r);
  EXPECT_EQ(mgr_->inuse, 0);
}

// A record is a copy of the default record, or null when the small
// allocation refuses it; freeing nulls the slot.
TEST_F(Frame, RecordsStartAsTheirDefault) {
  struct Rec {
    int* handle = nullptr;
    double scalar = 2.5;
    int count = -1;
  };
  Rec* slot = nullptr;
  ASSERT_TRUE(xobnew(slot, Rec{}));
  EXPECT_EQ(slot->handle, nullptr);
  EXPECT_EQ(slot->scalar, 2.5);
  EXPECT_EQ(slot->count, -1);
  xobfre(slot);
  EXPECT_EQ(slot, nullptr);
  xobfre(slot);  // a null slot is left alone
  pools_kit::refuse_small(1);
  EXPECT_FALSE(xobnew(slot, Rec{}));
  EXPECT_EQ(slot, nullptr);
}

}  // namespace
