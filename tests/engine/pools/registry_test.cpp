#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "engine/core/retcode.h"
#include "engine/pools/registry.h"
#include "engine/pools/workarr.h"
#include "platform/runtime/alloc.h"
#include "tests/engine/pools/pools_kit.h"

namespace {

using namespace orbe;
using pools_kit::PoolsTest;

class Registry : public PoolsTest {
 protected:
  void SetUp() override {
    PoolsTest::SetUp();
    xrgnew(reg_);
    ASSERT_NE(reg_, nullptr);
  }
  void TearDown() override {
    xrgdel(reg_);
    PoolsTest::TearDown();
  }
  // Slot of a handle among the slots below the next one (0: none).
  std::int32_t slot_of(Handle h) const {
    for (std::int32_t k = reg_->next - 1; k >= 1; --k)
      if (reg_->handle[k] == h) return k;
    return 0;
  }
  std::size_t block_requests() const { return pools_kit::log().block_bytes.size(); }
  AllocRegistry* reg_ = nullptr;
};

std::uint64_t* words(Handle h) { return static_cast<std::uint64_t*>(xhb8t4(h)); }

TEST(RegistrySizes, TheSizeSequenceAndItsGeneralRule) {
  const std::vector<std::int64_t> head = {4,   8,   13,  19,  26,  35,  46,  59,  74,  92,  114, 140,
                                          172, 210, 256, 311, 377, 456, 551, 665, 802, 966, 1163};
  std::int64_t s = 4;
  for (std::size_t k = 0; k < head.size(); ++k) {
    EXPECT_EQ(xrgrnd(s), head[k]);
    EXPECT_EQ(s, head[k]) << "value " << k + 1;
    s = xrgrnd(s + 1);
  }
  // The 102nd value is the last one below 2^31.
  s = 4;
  for (int k = 1; k < 102; ++k) s = xrgrnd(s + 1);
  EXPECT_EQ(s, 2125140978);
  EXPECT_EQ(xrgrnd(2125140978), 2125140978);
  EXPECT_EQ(xrgrnd(2125140979), -1);
  struct Case {
    std::int64_t r, rounded;
  };
  for (const Case& c : std::vector<Case>{{-5, 4}, {0, 4}, {1, 4}, {4, 4}, {5, 8}, {9, 13}, {100, 114}, {800, 802}})
    EXPECT_EQ(xrgrnd(c.r), c.rounded) << "r " << c.r;
  // The general rule with start 4 and factor 1.2 is the same sequence.
  for (std::int64_t r : {1, 5, 9, 100, 800, 808, 100000, 2000000000, 2125140978})
    EXPECT_EQ(xrgsiz(4, 1.2, r), xrgrnd(r)) << "r " << r;
  struct Rule {
    std::int64_t start;
    double factor;
    std::int64_t target, size;
  };
  for (const Rule& c : std::vector<Rule>{{10, 1.0, 50, 50},
                                         {60, 1.0, 50, 60},
                                         {60, 2.0, 50, 60},
                                         {50, 2.0, 50, 50},
                                         {10, 2.0, 11, 30},   // 10, 30
                                         {10, 2.0, 31, 70},   // 10, 30, 70
                                         {4, 0.5, 100, 100},  // does not grow: ends at the target
                                         {0, 2.0, 100, 100},
                                         {-4, 2.0, 100, 100},
                                         {4, 3.0, std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max()}})
    EXPECT_EQ(xrgsiz(c.start, c.factor, c.target), c.size) << c.start << " " << c.factor << " " << c.target;
}

TEST_F(Registry, RequestsGetBlocksOfTheRoundedSize) {
  EXPECT_EQ(reg_->nslot, 0);
  EXPECT_EQ(reg_->next, 1);
  struct Case {
    std::int64_t r, cap;
    std::size_t bytes;  // 8 * w(cap)
  };
  for (const Case& c : std::vector<Case>{{1, 4, 8}, {4, 4, 8}, {5, 8, 16}, {9, 13, 16}, {100, 114, 120}, {800, 802, 808}}) {
    const Handle h = xrgget(reg_, c.r);
    ASSERT_GT(h, 0);
    const std::int32_t k = reg_->next - 1;
    EXPECT_EQ(reg_->cap[k], c.cap) << "r " << c.r;
    EXPECT_EQ(pools_kit::log().block_bytes.back(), c.bytes) << "r " << c.r;
  }
}

TEST_F(Registry, TablesGrowAlongTheSequence) {
  std::vector<std::int32_t> slots;
  for (int i = 1; i <= 20; ++i) {
    xrgget(reg_, 8);
    slots.push_back(reg_->nslot);
  }
  const std::vector<std::int32_t> want = {4, 4, 4, 4, 8, 8, 8, 8, 13, 13, 13, 13, 13, 19, 19, 19, 19, 19, 19, 26};
  EXPECT_EQ(slots, want);
  for (std::int32_t k = 21; k <= 26; ++k) {
    EXPECT_EQ(reg_->handle[k], 0);
    EXPECT_EQ(reg_->cap[k], 0);
    EXPECT_EQ(reg_->inuse[k], 0);
  }
  // Tables that cannot grow take no slot.
  for (int i = 21; i <= 26; ++i) xrgget(reg_, 8);
  pools_kit::refuse_small(2);
  EXPECT_EQ(xrgget(reg_, 8), 0);
  EXPECT_EQ(reg_->next, 27);
  EXPECT_EQ(reg_->nslot, 26);
  EXPECT_GT(xrgget(reg_, 8), 0);
  EXPECT_EQ(reg_->nslot, 35);
}

TEST_F(Registry, ReleasesLowerTheNextSlotOverFreeSlots) {
  Handle a = xrgget(reg_, 8), b = xrgget(reg_, 8), c = xrgget(reg_, 8);
  EXPECT_EQ(xrgrel(reg_, b), 4);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(xrgrel(reg_, c), 2);
  EXPECT_EQ(reg_->inuse[1], 1);
  EXPECT_EQ(reg_->inuse[2], 0);
  // A handle no slot holds changes nothing.
  std::int64_t local = 0;
  Handle stray = xhb4t8(&local);
  EXPECT_EQ(xrgrel(reg_, stray), 2);
  EXPECT_EQ(stray, xhb4t8(&local));
  EXPECT_EQ(xrgrel(reg_, a), 1);
}

TEST_F(Registry, FreedSlotsKeepTheirBlocksForLaterRequests) {
  // A build: requests of 100, 20 and 800 bytes, each block stamped.
  std::vector<Handle> first;
  for (std::int64_t r : {100, 20, 800}) {
    first.push_back(xrgget(reg_, r));
    words(first.back())[0] = 0xA0u + first.size();
  }
  for (std::size_t i = first.size(); i-- > 0;) xrgrel(reg_, first[i]);
  EXPECT_EQ(reg_->next, 1);
  // The same build again with the same or smaller sizes: the same blocks with
  // their contents, and no call of the allocator.
  const std::size_t asked = block_requests();
  std::vector<Handle> again;
  for (std::int64_t r : {100, 13, 0}) again.push_back(xrgget(reg_, r));
  EXPECT_EQ(block_requests(), asked);
  ASSERT_EQ(again.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    Handle h = first[i];  // xrgrel cleared the copies in `first`
    EXPECT_EQ(again[i], reg_->handle[i + 1]);
    EXPECT_EQ(words(again[i])[0], 0xA1u + i);
    (void)h;
  }
  // A larger request on slot 2 resizes its block (capacity 26 -> 140),
  // keeping the old capacity's words.
  Handle three = again[2], two = again[1];
  xrgrel(reg_, three);
  std::memset(xhb8t4(two), 0x5A, 16);  // w(26) = 4 words; the first two are checked
  xrgrel(reg_, two);
  const Handle big = xrgget(reg_, 130);
  EXPECT_EQ(reg_->cap[2], 140);
  EXPECT_EQ(block_requests(), asked + 1);
  EXPECT_EQ(pools_kit::log().block_bytes.back(), 144u);
  EXPECT_EQ(words(big)[0], 0x5A5A5A5A5A5A5A5Aull);
  EXPECT_EQ(words(big)[1], 0x5A5A5A5A5A5A5A5Aull);
}

TEST_F(Registry, RefusedAndEmptyRequestsStillTakeTheirSlot) {
  xrtcod = 0;
  // 0 bytes or less on a slot without block: 0, slot in use.
  EXPECT_EQ(xrgget(reg_, 0), 0);
  EXPECT_EQ(xrgget(reg_, -3), 0);
  EXPECT_EQ(reg_->next, 3);
  EXPECT_EQ(reg_->inuse[1], 1);
  EXPECT_EQ(reg_->cap[1], 0);
  // A refused block: in use, handle 0, the rounded capacity.
  rt::set_alloc_ceiling(64);
  EXPECT_EQ(xrgget(reg_, 100), 0);
  EXPECT_EQ(reg_->inuse[3], 1);
  EXPECT_EQ(reg_->handle[3], 0);
  EXPECT_EQ(reg_->cap[3], 114);
  // Above the largest rounded size: a refusal that never reaches the allocator.
  rt::set_alloc_ceiling(0);
  const std::size_t asked = block_requests();
  EXPECT_EQ(xrgget(reg_, kRgMaxSize + 1), 0);
  EXPECT_EQ(xrgget(reg_, std::numeric_limits<std::int64_t>::max()), 0);
  EXPECT_EQ(block_requests(), asked);
  EXPECT_EQ(reg_->next, 6);
  EXPECT_EQ(reg_->handle[4], 0);
  EXPECT_EQ(reg_->cap[4], 0);
  EXPECT_EQ(xrtcod, 0);
  // Clearing empties every slot.
  xrgclr(reg_);
  EXPECT_EQ(reg_->next, 1);
  EXPECT_EQ(reg_->nslot, 8);
  for (std::int32_t k = 1; k <= 8; ++k) EXPECT_EQ(reg_->inuse[k] + reg_->cap[k] + reg_->handle[k], 0);
}

TEST_F(Registry, GrowAndDuplicateKeepContentsAndSlots) {
  Handle h = xrgget(reg_, 20);  // capacity 26, 4 words
  for (int i = 0; i < 4; ++i) words(h)[i] = 0x7FF0000000000001ull + i;
  EXPECT_EQ(xrggrw(reg_, h, 26), h);  // fits: the same block
  const Handle g = xrggrw(reg_, h, 27);
  EXPECT_EQ(reg_->cap[1], 35);
  EXPECT_EQ(reg_->handle[1], g);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(words(g)[i], 0x7FF0000000000001ull + i);
  EXPECT_EQ(reg_->next, 2);
  EXPECT_EQ(reg_->inuse[1], 1);
  // A duplicate takes the next slot and copies all words of the capacity.
  words(g)[4] = 99;  // w(35) = 5 words
  const Handle d = xrgdup(reg_, g);
  ASSERT_GT(d, 0);
  EXPECT_EQ(reg_->next, 3);
  EXPECT_EQ(reg_->cap[2], 35);
  EXPECT_EQ(std::memcmp(xhb8t4(d), xhb8t4(g), 40), 0);
  words(d)[0] = 1;
  EXPECT_EQ(words(g)[0], 0x7FF0000000000001ull);
  // A refused grow frees the old block and leaves the slot in use without one.
  const long frees = pools_kit::log().block_frees;
  rt::set_alloc_ceiling(100);
  EXPECT_EQ(xrggrw(reg_, d, 500), 0);
  EXPECT_EQ(pools_kit::log().block_frees, frees + 1);
  EXPECT_EQ(reg_->handle[2], 0);
  EXPECT_EQ(reg_->inuse[2], 1);
  EXPECT_EQ(reg_->cap[2], 551);
  rt::set_alloc_ceiling(32);
  EXPECT_EQ(xrgdup(reg_, g), 0);  // refused too: its slot stays taken
  EXPECT_EQ(reg_->next, 4);
  EXPECT_EQ(xrgdup(reg_, 0), 0);  // no block to copy
}

TEST_F(Registry, WorkVectorsAndObjectsHaveTheRequestedExtents) {
  SparseRow* v = nullptr;
  xwvnew(reg_, v, 7);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->val.extent[0], 7);
  EXPECT_EQ(v->ind.extent[0], 7);
  EXPECT_EQ(v->mark.extent[0], 7);
  EXPECT_EQ(v->nnz, 0);
  for (int j = 1; j <= 7; ++j) EXPECT_EQ(v->mark(j), 0);
  EXPECT_EQ(reg_->cap[1], 59);  // 56 bytes of values
  RowStore* o = nullptr;
  xwonew(reg_, o, 10, 3);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->val.extent[0], 10);
  EXPECT_EQ(o->col.extent[0], 10);
  EXPECT_EQ(o->start.extent[0], 4);
  EXPECT_EQ(o->len.extent[0], 3);
  EXPECT_EQ(o->start(1), 1);
  EXPECT_EQ(o->nextrow, 1);
  EXPECT_EQ(o->nextpos, 1);
  EXPECT_EQ(reg_->next, 8);
  xwodel(reg_, o);
  xwvdel(reg_, v);
  EXPECT_EQ(o, nullptr);
  EXPECT_EQ(v, nullptr);
  EXPECT_EQ(reg_->next, 1);
  xwvdel(reg_, v);  // a null record is left alone
  xwodel(reg_, o);
  // Left-out arrays: absent, the others built (the markers even without values).
  struct Case {
    bool omitv, omiti, omitm;
  };
  for (const Case& c : std::vector<Case>{{true, false, false}, {false, true, false}, {false, false, true}, {true, true, true}}) {
    xwvnew(reg_, v, 5, c.omitv, c.omiti, c.omitm);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->val.associated, !c.omitv);
    EXPECT_EQ(v->ind.associated, !c.omiti);
    EXPECT_EQ(v->mark.associated, !c.omitm);
    if (!c.omitm) {
      EXPECT_EQ(v->mark(5), 0);
    }
    xwvdel(reg_, v);
  }
  xwonew(reg_, o, 4, 2, true, true);
  ASSERT_NE(o, nullptr);
  EXPECT_FALSE(o->val.associated);
  EXPECT_FALSE(o->col.associated);
  EXPECT_EQ(o->start.extent[0], 3);
  xwodel(reg_, o);
  // n = 0 on fresh slots: the values' request yields 0 and the vector is null.
  xrgclr(reg_);
  xwvnew(reg_, v, 0);
  EXPECT_EQ(v, nullptr);
  // Refused headers and records: null, no slot taken.
  xrgclr(reg_);
  pools_kit::refuse_small(1);
  xwvnew(reg_, v, 5);
  EXPECT_EQ(v, nullptr);
  pools_kit::refuse_small(1);
  xwonew(reg_, o, 5, 2);
  EXPECT_EQ(o, nullptr);
  EXPECT_EQ(reg_->next, 1);
  AllocRegistry* none = nullptr;
  pools_kit::refuse_small(1);
  xrgnew(none);
  EXPECT_EQ(none, nullptr);
  xrgdel(none);
}

// Each block request of the constructors refused in turn, in a fresh
// registry, for every choice of the left-out arrays.
TEST_F(Registry, ARefusedArrayGivesBackWhatWasObtained) {
  struct Case {
    bool vector;
    bool omit1, omit2, omit3;
  };
  std::vector<Case> cases;
  for (int bits = 0; bits < 8; ++bits) cases.push_back({true, (bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0});
  for (int bits = 0; bits < 4; ++bits) cases.push_back({false, (bits & 1) != 0, (bits & 2) != 0, false});
  for (const Case& c : cases) {
    const int wanted = c.vector ? 3 - c.omit1 - c.omit2 - c.omit3 : 4 - c.omit1 - c.omit2;
    for (int k = 1; k <= wanted; ++k) {
      SCOPED_TRACE(testing::Message() << (c.vector ? "vector" : "object") << " omit " << c.omit1 << c.omit2
                                      << c.omit3 << " refused request " << k);
      xrgdel(reg_);
      xrgnew(reg_);
      const std::size_t asked = block_requests();
      pools_kit::refuse_block(k);
      SparseRow* v = nullptr;
      RowStore* o = nullptr;
      if (c.vector) {
        xwvnew(reg_, v, 6, c.omit1, c.omit2, c.omit3);
        EXPECT_EQ(v, nullptr);
      } else {
        xwonew(reg_, o, 6, 3, c.omit1, c.omit2);
        EXPECT_EQ(o, nullptr);
      }
      EXPECT_EQ(block_requests(), asked + static_cast<std::size_t>(k));  // nothing attempted after it
      for (std::int32_t s = 1; s < k; ++s) EXPECT_EQ(reg_->inuse[s], 0) << "slot " << s;
      EXPECT_EQ(reg_->inuse[k], 1);
      EXPECT_EQ(reg_->handle[k], 0);
      EXPECT_EQ(reg_->next, k + 1);
    }
  }
}

// The set of the row store's first builder: two work objects, three work
// vectors and one array of reals. Built, stamped and released once, it is
// built again while every new block is refused: all of it comes back from
// the slots with the stamps in place.
TEST_F(Registry, ABuildRepeatedReusesEveryBlockWithoutAllocating) {
  const std::int32_t n = 40, m = 12;
  auto build = [&](std::int32_t shrink, RowStore* (&objs)[2], SparseRow* (&vecs)[3], WorkArray<Real8, 1>& arr) {
    for (auto& o : objs) xwonew(reg_, o, n - shrink, m - shrink);
    for (auto& v : vecs) xwvnew(reg_, v, n - shrink);
    xga8al(reg_, arr, 2 * n - shrink);
  };
  RowStore* objs[2] = {};
  SparseRow* vecs[3] = {};
  WorkArray<Real8, 1> arr;
  build(0, objs, vecs, arr);
  for (int i = 0; i < 2; ++i) {
    ASSERT_NE(objs[i], nullptr);
    for (int p = 1; p <= n; ++p) {
      objs[i]->val(p) = 1000.0 * i + p;
      objs[i]->col(p) = 100 * i + p;
    }
    for (int r = 1; r <= m; ++r) objs[i]->len(r) = -r - i;
  }
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(vecs[i], nullptr);
    for (int j = 1; j <= n; ++j) {
      vecs[i]->val(j) = -1.0 * j - i;
      vecs[i]->ind(j) = j + 50 * i;
    }
  }
  ASSERT_TRUE(arr.associated);
  for (int k = 1; k <= 2 * n; ++k) arr(k) = 0.5 * k;
  xga8rl(reg_, arr);
  for (auto& v : vecs) xwvdel(reg_, v);
  for (auto& o : objs) xwodel(reg_, o);
  EXPECT_EQ(reg_->next, 1);
  // Again, smaller, with every new block refused.
  rt::set_alloc_ceiling(1);
  const std::size_t asked = block_requests();
  build(2, objs, vecs, arr);
  EXPECT_EQ(block_requests(), asked);
  for (int i = 0; i < 2; ++i) {
    ASSERT_NE(objs[i], nullptr);
    EXPECT_EQ(objs[i]->col.extent[0], n - 2);
    for (int p = 1; p <= n - 2; ++p) {
      EXPECT_EQ(objs[i]->val(p), 1000.0 * i + p);
      EXPECT_EQ(objs[i]->col(p), 100 * i + p);
    }
    for (int r = 1; r <= m - 2; ++r) EXPECT_EQ(objs[i]->len(r), -r - i);
  }
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(vecs[i], nullptr);
    for (int j = 1; j <= n - 2; ++j) {
      EXPECT_EQ(vecs[i]->val(j), -1.0 * j - i);
      EXPECT_EQ(vecs[i]->ind(j), j + 50 * i);
      EXPECT_EQ(vecs[i]->mark(j), 0);
    }
  }
  ASSERT_TRUE(arr.associated);
  for (int k = 1; k <= 2 * n - 2; ++k) EXPECT_EQ(arr(k), 0.5 * k);
  xga8rl(reg_, arr);
  for (auto& v : vecs) xwvdel(reg_, v);
  for (auto& o : objs) xwodel(reg_, o);
}

// A seeded sequence of requests, grows, duplicates and releases, checked
// after every step against a model of the slot stack; every block carries
// the stamp of its slot's last writer.
TEST_F(Registry, RandomSequenceFollowsTheSlotModel) {
  struct Slot {
    Handle handle = 0;
    std::int64_t cap = 0;
    bool inuse = false;
    std::uint64_t stamp = 0;
  };
  std::vector<Slot> model(1);  // slot 0 unused
  std::int32_t next = 1;
  std::mt19937 gen(4242);
  std::uint64_t stamps = 0;
  auto stamp = [&](std::int32_t k) {
    Slot& s = model[static_cast<std::size_t>(k)];
    s.stamp = ++stamps;
    for (std::int64_t w = 0; w < xhbwrd(s.cap); ++w) words(s.handle)[w] = s.stamp * 1000 + static_cast<std::uint64_t>(w);
  };
  auto stamped = [&](std::int32_t k) {
    const Slot& s = model[static_cast<std::size_t>(k)];
    for (std::int64_t w = 0; w < xhbwrd(s.cap); ++w)
      if (words(s.handle)[w] != s.stamp * 1000 + static_cast<std::uint64_t>(w)) return false;
    return true;
  };
  // The model's request, the rules of the slot stack written out again:
  // the slot taken and whether it gave back its block as it was.
  struct Taken {
    std::int32_t slot;
    bool reused;
  };
  auto model_request = [&](std::int64_t r, Handle got) {
    if (next >= static_cast<std::int32_t>(model.size())) model.resize(static_cast<std::size_t>(xrgrnd(next)) + 1);
    Slot& s = model[static_cast<std::size_t>(next)];
    const bool reused = s.cap >= r;
    if (reused) {
      EXPECT_EQ(got, s.handle);
    } else {
      s.cap = xrgrnd(r);
      s.handle = got;
    }
    s.inuse = true;
    return Taken{next++, reused};
  };
  auto live = [&] {
    std::vector<std::int32_t> k;
    for (std::int32_t s = 1; s < next; ++s)
      if (model[static_cast<std::size_t>(s)].inuse && model[static_cast<std::size_t>(s)].handle != 0) k.push_back(s);
    return k;
  };
  const std::vector<std::int64_t> sizes = {0, 1, 8, 13, 40, 100, 300, 802};
  int reuses = 0, resizes = 0;  // the paths the sequence went through
  for (int step = 0; step < 3000; ++step) {
    const std::vector<std::int32_t> in = live();
    const unsigned op = in.empty() ? 0 : gen() % 20;
    if (op < 8) {  // request
      const std::int64_t r = sizes[gen() % sizes.size()];
      const Handle h = xrgget(reg_, r);
      const Taken t = model_request(r, h);
      if (h != 0 && t.reused) {
        ++reuses;
        ASSERT_TRUE(stamped(t.slot)) << "step " << step << ": a reused block lost its contents";
      } else if (h != 0) {
        stamp(t.slot);
      }
    } else if (op < 11) {  // grow
      const std::int32_t k = in[gen() % in.size()];
      Slot& s = model[static_cast<std::size_t>(k)];
      const std::int64_t r = sizes[gen() % sizes.size()] * 2;
      const Handle h = xrggrw(reg_, s.handle, r);
      if (s.cap < r) {
        const std::int64_t oldcap = s.cap;
        const std::uint64_t oldstamp = s.stamp;
        ++resizes;
        s.cap = xrgrnd(r);
        s.handle = h;
        for (std::int64_t w = 0; w < xhbwrd(oldcap); ++w) ASSERT_EQ(words(h)[w], oldstamp * 1000 + w) << "step " << step;
        stamp(k);
      } else {
        ASSERT_EQ(h, s.handle);
      }
    } else if (op < 12) {  // duplicate
      const std::int32_t k = in[gen() % in.size()];
      const Handle src = model[static_cast<std::size_t>(k)].handle;
      const std::uint64_t srcstamp = model[static_cast<std::size_t>(k)].stamp;
      const std::int64_t c = model[static_cast<std::size_t>(k)].cap;
      const Handle h = xrgdup(reg_, src);
      const Taken t = model_request(c, h);
      for (std::int64_t w = 0; w < xhbwrd(c); ++w) ASSERT_EQ(words(h)[w], srcstamp * 1000 + w) << "step " << step;
      stamp(t.slot);
    } else {  // release: now and then of the handle 0, which frees the top slot without block
      std::int32_t k = gen() % 2 == 0 ? in.back() : in[gen() % in.size()];
      if (gen() % 8 == 0) {
        k = next - 1;
        while (k >= 1 && model[static_cast<std::size_t>(k)].handle != 0) --k;
        if (k < 1) continue;
      }
      Handle h = model[static_cast<std::size_t>(k)].handle;
      model[static_cast<std::size_t>(k)].inuse = false;
      while (next > 1 && !model[static_cast<std::size_t>(next - 1)].inuse) --next;
      ASSERT_EQ(xrgrel(reg_, h), next);
      ASSERT_EQ(h, 0);
    }
    // The registry's tables against the model.
    ASSERT_EQ(reg_->next, next) << "step " << step;
    ASSERT_EQ(reg_->nslot, static_cast<std::int32_t>(model.size()) - 1) << "step " << step;
    for (std::int32_t s = 1; s <= reg_->nslot; ++s) {
      const Slot& m = model[static_cast<std::size_t>(s)];
      ASSERT_EQ(reg_->inuse[s] != 0, m.inuse) << "step " << step << " slot " << s;
      ASSERT_EQ(reg_->cap[s], m.cap) << "step " << step << " slot " << s;
      ASSERT_EQ(reg_->handle[s], m.handle) << "step " << step << " slot " << s;
    }
    for (std::int32_t s : live()) ASSERT_TRUE(stamped(s)) << "step " << step << " slot " << s;
  }
  EXPECT_GT(reuses, 100);
  EXPECT_GT(resizes, 50);
}

}  // namespace
