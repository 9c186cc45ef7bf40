#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/pools/workarr.h"
#include "platform/runtime/alloc.h"
#include "tests/engine/pools/pools_kit.h"

namespace {

using namespace orbe;
using pools_kit::PoolsTest;

class WorkArrays : public PoolsTest {
 protected:
  void SetUp() override {
    PoolsTest::SetUp();
    xrgnew(reg_);
  }
  void TearDown() override {
    xrgdel(reg_);
    PoolsTest::TearDown();
  }
  std::int64_t cap_of(const void* data) const {
    for (std::int32_t k = 1; k <= reg_->nslot; ++k)
      if (reg_->handle[k] == xhb4t8(data)) return reg_->cap[k];
    return -1;
  }
  AllocRegistry* reg_ = nullptr;
};

template <class G>
class WorkGroups : public WorkArrays {};
TYPED_TEST_SUITE(WorkGroups, pools_kit::AllKindRanks);

// Every group: allocate 5 (x 3), resize to 9 (x 3) keeping the bytes, clone
// independently, release both; the capacities follow the byte size alone.
TYPED_TEST(WorkGroups, FourOperationsOnRegistryBlocks) {
  using T = typename TypeParam::type;
  constexpr int R = TypeParam::rank;
  AllocRegistry* reg = this->reg_;
  const Shape<R> shape = pools_kit::shape<R>(5, 3);
  const std::int64_t bytes = xavbyt<R>(sizeof(T), shape);
  WorkArray<T, R> a;
  xgaalc<T, R>(reg, a, shape);
  ASSERT_TRUE(a.associated);
  EXPECT_EQ(this->cap_of(a.data), xrgrnd(bytes));
  EXPECT_EQ(a.stride[0], static_cast<std::int64_t>(sizeof(T)));
  EXPECT_EQ(a.stride[R - 1], static_cast<std::int64_t>(R == 2 ? 5 * sizeof(T) : sizeof(T)));
  EXPECT_EQ(a.lbound[0], 1);
  auto* b = reinterpret_cast<std::uint8_t*>(a.data);
  for (std::int64_t i = 0; i < bytes; ++i) b[i] = static_cast<std::uint8_t>(i + 3);
  const Shape<R> bigger = pools_kit::shape<R>(9, 3);
  xgarsz<T, R>(reg, a, bigger);
  ASSERT_TRUE(a.associated);
  EXPECT_EQ(a.extent[0], 9);
  EXPECT_GE(this->cap_of(a.data), xavbyt<R>(sizeof(T), bigger));
  b = reinterpret_cast<std::uint8_t*>(a.data);
  for (std::int64_t i = 0; i < bytes; ++i) ASSERT_EQ(b[i], static_cast<std::uint8_t>(i + 3));
  WorkArray<T, R> c = xgacln(reg, a);
  ASSERT_TRUE(c.associated);
  EXPECT_EQ(c.shape(), a.shape());
  reinterpret_cast<std::uint8_t*>(c.data)[0] = 0;
  EXPECT_EQ(b[0], 3);
  xgarel(reg, c);
  xgarel(reg, a);
  EXPECT_FALSE(a.associated);
  EXPECT_EQ(reg->next, 1);
}

TEST_F(WorkArrays, RealsResizeInPlaceUpToTheCapacity) {
  WorkArray<Real8, 1> a;
  xga8al(reg_, a, 100);
  ASSERT_TRUE(a.associated);
  EXPECT_EQ(a.extent[0], 100);
  EXPECT_EQ(cap_of(a.data), 802);
  EXPECT_EQ(pools_kit::log().block_bytes.back(), 808u);  // 101 words
  for (int i = 1; i <= 100; ++i) a(i) = i * 0.25;
  const std::size_t asked = pools_kit::log().block_bytes.size();
  Real8* at = a.data;
  for (std::int32_t n : {100, 37, 0}) {
    xgarsz(reg_, a, {n});
    EXPECT_EQ(a.data, at);
    EXPECT_EQ(a.extent[0], n);
  }
  EXPECT_EQ(pools_kit::log().block_bytes.size(), asked);
  xgarsz(reg_, a, {101});  // 808 bytes: the block grows to 966
  EXPECT_EQ(cap_of(a.data), 966);
  EXPECT_EQ(a.extent[0], 101);
  for (int i = 1; i <= 100; ++i) ASSERT_EQ(a(i), i * 0.25);
  EXPECT_EQ(reg_->next, 2);
  EXPECT_EQ(reg_->inuse[1], 1);
  // A refused resize: not associated, the slot in use without block.
  rt::set_alloc_ceiling(1000);
  xgarsz(reg_, a, {200});
  EXPECT_FALSE(a.associated);
  EXPECT_EQ(reg_->handle[1], 0);
  EXPECT_EQ(reg_->inuse[1], 1);
  EXPECT_EQ(reg_->next, 2);
  xgarsz(reg_, a, {10});  // not associated: nothing happens
  EXPECT_FALSE(a.associated);
  xga8rl(reg_, a);
  EXPECT_EQ(reg_->next, 2);
}

TEST_F(WorkArrays, RankTwoShapesAndWholeCapacityClones) {
  WorkArray<Int4, 2> m;
  xgaalc(reg_, m, {3, 4});
  ASSERT_TRUE(m.associated);
  EXPECT_EQ(m.stride[0], 4);
  EXPECT_EQ(m.stride[1], 12);
  EXPECT_EQ(cap_of(m.data), 59);
  m(2, 3) = 77;
  EXPECT_EQ(reinterpret_cast<std::uint8_t*>(&m(2, 3)) - reinterpret_cast<std::uint8_t*>(m.data), 28);
  // The clone of 100 reals carries all 101 words of the capacity.
  WorkArray<Real8, 1> a;
  xga8al(reg_, a, 100);
  for (int i = 1; i <= 100; ++i) a(i) = -i;
  a.data[100] = 4242.0;  // word 101, beyond the extent
  WorkArray<Real8, 1> c = xgacln(reg_, a);
  ASSERT_TRUE(c.associated);
  EXPECT_EQ(c.extent[0], 100);
  EXPECT_EQ(cap_of(c.data), 802);
  EXPECT_EQ(c.data[100], 4242.0);
  c(1) = 5;
  EXPECT_EQ(a(1), -1);
  // Release, then allocate the same group and size from the same position:
  // the same block with its values.
  Real8* block = c.data;
  xga8rl(reg_, c);
  EXPECT_EQ(reg_->next, 3);
  xga8al(reg_, c, 100);
  EXPECT_EQ(c.data, block);
  EXPECT_EQ(c(1), 5);
  EXPECT_EQ(c(100), -100);
}

TEST_F(WorkArrays, GroupsOfEqualWidthAndRankAreAlike) {
  WorkArray<Real8, 1> r;
  WorkArray<Int8, 1> i;
  WorkArray<Logical8, 1> l;
  xgaalc(reg_, r, {33});
  const std::size_t bytes = pools_kit::log().block_bytes.back();
  xgaalc(reg_, i, {33});
  EXPECT_EQ(pools_kit::log().block_bytes.back(), bytes);
  xgaalc(reg_, l, {33});
  EXPECT_EQ(pools_kit::log().block_bytes.back(), bytes);
  EXPECT_EQ(cap_of(r.data), cap_of(i.data));
  EXPECT_EQ(cap_of(r.data), cap_of(l.data));
  EXPECT_EQ(r.stride[0], i.stride[0]);
  EXPECT_EQ(r.stride[0], l.stride[0]);
  EXPECT_EQ(r.extent[0], l.extent[0]);
  // Released in any order, each frees its own slot.
  xgarel(reg_, i);
  EXPECT_EQ(reg_->inuse[2], 0);
  xgarel(reg_, l);
  Real8* first = r.data;
  xgarel(reg_, r);
  EXPECT_EQ(reg_->next, 1);
  // An empty shape gets a slot's cached block (an array of extent 0), and on
  // a slot without block no array, the slot taken all the same.
  Real8* cached = first;
  xga8al(reg_, r, 0);
  EXPECT_TRUE(r.associated);
  EXPECT_EQ(r.data, cached);
  EXPECT_EQ(r.extent[0], 0);
  xrgclr(reg_);
  xga8al(reg_, r, 0);
  EXPECT_FALSE(r.associated);
  EXPECT_EQ(reg_->next, 2);
}

}  // namespace
