#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/pools/pooled.h"
#include "platform/runtime/alloc.h"
#include "tests/engine/pools/pools_kit.h"

namespace {

using namespace orbe;
using pools_kit::PoolsTest;

class PooledArrays : public PoolsTest {
 protected:
  void SetUp() override {
    PoolsTest::SetUp();
    mgr_ = xmmnew(10, 5);
  }
  void TearDown() override {
    xmmdel(mgr_);
    PoolsTest::TearDown();
  }
  SizeClassManager* mgr_ = nullptr;
};

// Whether a member has an allocate, seen from outside.
template <class T, int R>
concept Allocates = requires(SizeClassManager* m, PooledArray<T, R>& a, Shape<R> s) { xpaalc<T, R>(m, a, s); };

template <class M>
class PooledMembers : public PooledArrays {};
TYPED_TEST_SUITE(PooledMembers, pools_kit::AllKindRanks);

// Each member allocates (or, without allocate, is set over a chunk), resizes
// with its contents, clones independently and releases to zero bytes in use.
TYPED_TEST(PooledMembers, FourOperationsOverOneChunk) {
  using T = typename TypeParam::type;
  constexpr int R = TypeParam::rank;
  constexpr bool none = R == 1 && (std::is_same_v<T, Real8> || std::is_same_v<T, Int4>);
  static_assert(Allocates<T, R> == !none, "only 8-byte floating and 4-byte integer rank-1 arrays lack allocate");
  static_assert(kPaAllocates<T, R> == !none);
  SizeClassManager* mgr = this->mgr_;
  const Shape<R> shape = pools_kit::shape<R>(3, 5);
  const std::int64_t bytes = xavbyt<R>(sizeof(T), shape);
  std::int64_t rounded = bytes;
  xplrnd(rounded);
  PooledArray<T, R> a;
  if constexpr (Allocates<T, R>) {
    xpaalc(mgr, a, shape);
  } else {
    std::int64_t s = bytes;
    xavset(a, xhb8t4(xmmget(mgr, s)), shape);
  }
  ASSERT_TRUE(a.associated);
  EXPECT_EQ(a.width, static_cast<std::int32_t>(sizeof(T)));
  EXPECT_EQ(a.rank, R);
  EXPECT_EQ(a.stride[0], static_cast<std::int64_t>(sizeof(T)));
  if constexpr (R == 2) {
    EXPECT_EQ(a.stride[1], static_cast<std::int64_t>(3 * sizeof(T)));
  }
  EXPECT_EQ(xmmsiz(mgr, xhb4t8(a.data)), rounded);
  EXPECT_EQ(xmmuse(mgr), rounded);
  for (std::int64_t b = 0; b < bytes; ++b) reinterpret_cast<std::uint8_t*>(a.data)[b] = static_cast<std::uint8_t>(b + 1);
  // Clone: a copy in a chunk of its own.
  PooledArray<T, R> c = xpacln(mgr, a);
  ASSERT_TRUE(c.associated);
  EXPECT_NE(c.data, a.data);
  EXPECT_EQ(c.shape(), a.shape());
  EXPECT_EQ(std::memcmp(c.data, a.data, static_cast<std::size_t>(bytes)), 0);
  reinterpret_cast<std::uint8_t*>(c.data)[0] = 0xEE;
  EXPECT_EQ(reinterpret_cast<std::uint8_t*>(a.data)[0], 1);
  // Resize to twice the first extent keeps the leading bytes.
  const Shape<R> bigger = pools_kit::shape<R>(6, 5);
  xparsz(mgr, a, bigger);
  ASSERT_TRUE(a.associated);
  EXPECT_EQ(a.extent[0], 6);
  for (std::int64_t b = 0; b < bytes; ++b) ASSERT_EQ(reinterpret_cast<std::uint8_t*>(a.data)[b], b + 1);
  xparel(mgr, a);
  xparel(mgr, c);
  EXPECT_FALSE(a.associated);
  EXPECT_EQ(a.data, nullptr);
  EXPECT_EQ(xmmuse(mgr), 0);
}

// What allocating one shape gives: the chunk size, the bytes in use, the
// first extent and the strides; the array is released again.
struct Probe {
  std::int64_t chunk, used;
  std::int32_t extent;
  std::int64_t stride1, stride2;
};
template <class T, int R>
Probe probe(SizeClassManager* mgr, const Shape<R>& shape) {
  PooledArray<T, R> a;
  xpaalc<T, R>(mgr, a, shape);
  Probe p{xmmsiz(mgr, xhb4t8(a.data)), xmmuse(mgr), a.extent[0], a.stride[0], R == 2 ? a.stride[R - 1] : 0};
  if (!a.associated) p.chunk = -1;
  xparel(mgr, a);
  return p;
}

TEST_F(PooledArrays, ShapesTakeRoundedChunks) {
  struct Case {
    const char* what;
    Probe (*run)(SizeClassManager*);
    std::int64_t chunk;
    std::int32_t extent;
    std::int64_t stride1, stride2;
  };
  const std::vector<Case> cases = {
      {"3 x 4 bytes", [](SizeClassManager* m) { return probe<Real4, 1>(m, {3}); }, 12, 3, 4, 0},
      {"3 x 1 byte", [](SizeClassManager* m) { return probe<Int1, 1>(m, {3}); }, 4, 3, 1, 0},
      {"0 x 1 byte", [](SizeClassManager* m) { return probe<Logical1, 1>(m, {0}); }, 4, 0, 1, 0},
      {"0 x 8 bytes", [](SizeClassManager* m) { return probe<Int8, 1>(m, {0}); }, 4, 0, 8, 0},
      {"2 x 3 x 8 bytes", [](SizeClassManager* m) { return probe<Int8, 2>(m, {2, 3}); }, 48, 2, 8, 16},
      {"3 x 3 x 2 bytes", [](SizeClassManager* m) { return probe<Logical2, 2>(m, {3, 3}); }, 20, 3, 2, 6},
      {"1 x 1 x 16 bytes", [](SizeClassManager* m) { return probe<Real16, 2>(m, {1, 1}); }, 16, 1, 16, 16},
  };
  for (const Case& c : cases) {
    const Probe p = c.run(mgr_);
    EXPECT_EQ(p.chunk, c.chunk) << c.what;
    EXPECT_EQ(p.used, c.chunk) << c.what;
    EXPECT_EQ(p.extent, c.extent) << c.what;  // extent 0 is an associated array of extent 0
    EXPECT_EQ(p.stride1, c.stride1) << c.what;
    EXPECT_EQ(p.stride2, c.stride2) << c.what;
    EXPECT_EQ(xmmuse(mgr_), 0) << c.what;
  }
}

TEST_F(PooledArrays, ResizeKeepsOrMovesTheChunk) {
  // 1-byte 5 -> 7: both round to 8, the chunk stays and only the extent changes.
  PooledArray<Int1, 1> b;
  xpaalc(mgr_, b, {5});
  Int1* before = b.data;
  xparsz(mgr_, b, {7});
  EXPECT_EQ(b.data, before);
  EXPECT_EQ(b.extent[0], 7);
  xparel(mgr_, b);
  // 4-byte 10 -> 20 -> 10: 40 bytes move each time.
  PooledArray<Logical4, 1> a;
  xpaalc(mgr_, a, {10});
  for (int i = 1; i <= 10; ++i) a(i) = Logical4{i};
  xparsz(mgr_, a, {20});
  EXPECT_EQ(xmmsiz(mgr_, xhb4t8(a.data)), 80);
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(a(i), Logical4{i});
  for (int i = 11; i <= 20; ++i) a(i) = Logical4{-i};
  xparsz(mgr_, a, {10});
  EXPECT_EQ(xmmsiz(mgr_, xhb4t8(a.data)), 40);
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(a(i), Logical4{i});
  EXPECT_EQ(xmmuse(mgr_), 40);
  // Rank 2, 3 x 4 -> 4 x 3: same chunk, the 12 elements read in memory order.
  PooledArray<Real4, 2> m;
  xpaalc(mgr_, m, {3, 4});
  for (int j = 1; j <= 4; ++j)
    for (int i = 1; i <= 3; ++i) m(i, j) = static_cast<float>(10 * i + j);
  Real4* at = m.data;
  xparsz(mgr_, m, {4, 3});
  EXPECT_EQ(m.data, at);
  EXPECT_EQ(m.stride[1], 16);
  EXPECT_EQ(m(1, 2), 22.0f);  // memory position 5: element (2, 2) of the 3 x 4 view
  EXPECT_EQ(m(4, 3), 34.0f);
  // A refused resize gives the old chunk back: not associated, nothing in use.
  xparel(mgr_, a);
  rt::set_alloc_ceiling(2048);
  xparsz(mgr_, m, {100, 100});
  EXPECT_FALSE(m.associated);
  EXPECT_EQ(m.data, nullptr);
  EXPECT_EQ(xmmuse(mgr_), 0);
  // Releasing an array whose class has no pool only clears it.
  PooledArray<Int2, 1> stray;
  std::int16_t local[6] = {};
  xavset(stray, local, Shape<1>{6});
  xparel(mgr_, stray);
  EXPECT_FALSE(stray.associated);
  EXPECT_EQ(xmmuse(mgr_), 0);
}

TEST_F(PooledArrays, RefusedChunksLeaveArraysNotAssociated) {
  rt::set_alloc_ceiling(64);
  PooledArray<Real8, 2> a;
  xpaalc(mgr_, a, {100, 2});
  EXPECT_FALSE(a.associated);
  EXPECT_EQ(xmmuse(mgr_), 0);
  // An array not associated stays so through resize, clone and release.
  rt::set_alloc_ceiling(0);
  xparsz(mgr_, a, {2, 2});
  EXPECT_FALSE(a.associated);
  EXPECT_FALSE(xpacln(mgr_, a).associated);
  xparel(mgr_, a);
  EXPECT_EQ(xmmuse(mgr_), 0);
  // Chunks above 512 KB get a block each: the clone needs a block of its own.
  rt::set_alloc_ceiling(0);
  xpaalc(mgr_, a, {300, 300});
  ASSERT_TRUE(a.associated);
  rt::set_alloc_ceiling(64);
  std::int64_t before = xmmuse(mgr_);
  PooledArray<Real8, 2> c = xpacln(mgr_, a);
  EXPECT_FALSE(c.associated);
  EXPECT_EQ(xmmuse(mgr_), before);
}

}  // namespace
