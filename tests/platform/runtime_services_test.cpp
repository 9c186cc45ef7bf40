// The clock with its test sources, the two uniform generators and large
// allocations with a ceiling.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/runtime/alloc.h"
#include "tests/support/pages_kit.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/random.h"
#include "platform/runtime/units.h"
#include "tests/support/test_support.h"

namespace {

using orbe_test::resident_pages;

class RuntimeServices : public ::testing::Test {
 protected:
  void SetUp() override { orbe_test::fresh_engine(); }
  void TearDown() override { orbe_test::fresh_engine(); }
};

TEST_F(RuntimeServices, ClockReadsTheSystemUnlessASourceIsSet) {
  rt::DateTime now = rt::local_now();
  EXPECT_GE(now.year, 2020);
  EXPECT_TRUE(now.month >= 1 && now.month <= 12);
  EXPECT_TRUE(now.day >= 1 && now.day <= 31);
  EXPECT_TRUE(now.hour >= 0 && now.hour <= 23 && now.minute >= 0 && now.minute <= 59);
  EXPECT_TRUE(now.second >= 0 && now.second <= 59 && now.millisecond >= 0 && now.millisecond <= 999);

  double m0 = rt::monotonic_seconds();
  long long c0 = rt::cpu_hundredths();
  EXPECT_GE(c0, 0);
  // Burn processor time until the counter moves (bounded by wall time).
  volatile double sink = 0;
  auto start = std::chrono::steady_clock::now();
  while (rt::cpu_hundredths() == c0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(3))
    for (int i = 0; i < 100000; ++i) sink = sink + i * 1e-9;
  EXPECT_GT(rt::cpu_hundredths(), c0);
  EXPECT_GT(rt::monotonic_seconds(), m0);

  rt::DateTime fixed{2021, 2, 28, 23, 59, 59, 999};
  rt::set_local_time_source([&] { return fixed; });
  rt::set_monotonic_source([] { return 42.5; });
  rt::set_cpu_source([] { return 1234LL; });
  rt::DateTime got = rt::local_now();
  EXPECT_EQ(got.year, 2021);
  EXPECT_EQ(got.day, 28);
  EXPECT_EQ(got.millisecond, 999);
  EXPECT_EQ(rt::monotonic_seconds(), 42.5);
  EXPECT_EQ(rt::cpu_hundredths(), 1234);
  rt::set_cpu_source(nullptr);
  EXPECT_NE(rt::cpu_hundredths(), 1234);
  rt::reset_for_tests();  // the reset gives every system source back
  EXPECT_NE(rt::monotonic_seconds(), 42.5);
  EXPECT_GE(rt::local_now().year, 2020);
}

TEST_F(RuntimeServices, SeededGeneratorRepeatsItsSequenceAndStaysInRange) {
  std::int32_t a = 862318462, b = 862318462;
  std::vector<float> first;
  for (int i = 0; i < 1000; ++i) first.push_back(rt::uniform_seeded(a));
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(rt::uniform_seeded(b), first[i]);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, 862318462);  // the seed word advances

  for (std::int32_t s0 : {0, 1, -5, 2147483646, std::numeric_limits<std::int32_t>::max(),
                          std::numeric_limits<std::int32_t>::min(), 737543885}) {
    std::int32_t s = s0;
    double sum = 0;
    const int n = 100000;
    for (int i = 0; i < n; ++i) {
      float u = rt::uniform_seeded(s);
      ASSERT_GE(u, 0.0f);
      ASSERT_LT(u, 1.0f);
      sum += u;
    }
    EXPECT_NEAR(sum / n, 0.5, 0.01) << s0;
  }
}

TEST_F(RuntimeServices, ProcessGeneratorResetsToFixedStates) {
  auto draw = [](int n) {
    std::vector<double> v;
    for (int i = 0; i < n; ++i) v.push_back(rt::uniform());
    return v;
  };
  rt::reset_uniform();
  std::vector<double> a = draw(100);
  rt::reset_uniform();
  EXPECT_EQ(draw(100), a);
  rt::reseed_uniform();
  std::vector<double> b = draw(100);
  EXPECT_NE(a, b);
  rt::reseed_uniform();
  EXPECT_EQ(draw(100), b);
  double sum = 0;
  for (double u : draw(100000)) {
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
    sum += u;
  }
  EXPECT_NEAR(sum / 100000, 0.5, 0.01);
}

TEST_F(RuntimeServices, LargeAllocationsReportRefusal) {
  void* p = rt::large_alloc(1 << 20);
  ASSERT_NE(p, nullptr);
  static_cast<char*>(p)[(1 << 20) - 1] = 1;
  rt::large_free(p);
  // A new block is zero-filled even where an earlier one left data.
  for (int round = 0; round < 2; ++round) {
    auto* d = static_cast<double*>(rt::large_alloc(4096 * sizeof(double)));
    ASSERT_NE(d, nullptr);
    for (int k = 0; k < 4096; ++k) ASSERT_EQ(d[k], 0.0) << "round " << round << " element " << k;
    for (int k = 0; k < 4096; ++k) d[k] = 1.5;
    rt::large_free(d);
  }
  EXPECT_EQ(rt::large_alloc(std::numeric_limits<std::size_t>::max() / 2), nullptr);

  rt::set_alloc_ceiling(4096);
  EXPECT_EQ(rt::alloc_ceiling(), 4096u);
  EXPECT_EQ(rt::large_alloc(4097), nullptr);
  p = rt::large_alloc(4096);
  EXPECT_NE(p, nullptr);
  rt::large_free(p);
  rt::large_free(nullptr);
  rt::reset_for_tests();
  EXPECT_EQ(rt::alloc_ceiling(), 0u);
}

}  // namespace

namespace {

TEST_F(RuntimeServices, LargeBlocksCommitOnlyTheirTouchedPagesAndClearAsTheyAreUsed) {
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t bytes = 256 * page;
  // A block given back and taken again is zero without being cleared in
  // full: its pages stay out of memory until touched.
  for (int round = 0; round < 3; ++round) {
    auto* b = static_cast<char*>(rt::large_alloc(bytes));
    ASSERT_NE(b, nullptr);
    if (rt::large_blocks_mapped()) {
      EXPECT_LE(resident_pages(b, bytes), 2) << "round " << round;
    }
    for (std::size_t k = 0; k < bytes; k += page / 2) ASSERT_EQ(b[k], 0);
    std::memset(b, 0x5a, bytes);
    rt::large_free(b);
  }
  // Ranges cleared inside a block with data on some pages: ragged ends, a
  // page boundary on either side, a short range; the bytes around them keep
  // their data and untouched pages stay out of memory.
  struct Case {
    std::size_t from, len;
  } cases[] = {{13, 200 * page - 29}, {page, 100 * page}, {3 * page - 1, 2}, {0, bytes}};
  for (const Case& c : cases) {
    auto* b = static_cast<char*>(rt::large_alloc(bytes));
    ASSERT_NE(b, nullptr);
    const std::size_t touched[] = {0, 1, 2, 7, 8, 9, 100, 199, 200, 255};
    for (std::size_t t : touched) std::memset(b + t * page, 0x5a, page);
    const int before = resident_pages(b, bytes);
    rt::large_zero(b + c.from, c.len);
    EXPECT_LE(resident_pages(b, bytes), before) << "range " << c.from << "+" << c.len;
    for (std::size_t k = 0; k < bytes; ++k) {
      const bool inside = k >= c.from && k < c.from + c.len;
      const bool had_data = std::find(std::begin(touched), std::end(touched), k / page) != std::end(touched);
      const char want = inside || !had_data ? 0 : 0x5a;
      ASSERT_EQ(b[k], want) << "range " << c.from << "+" << c.len << " byte " << k;
    }
    rt::large_free(b);
  }
  // Memory of the heap clears alike.
  std::vector<char> heap(64 * page, 0x11);
  rt::large_zero(heap.data() + 5, heap.size() - 10);
  EXPECT_EQ(heap[4], 0x11);
  EXPECT_EQ(heap[heap.size() - 5], 0x11);
  for (std::size_t k = 5; k < heap.size() - 5; ++k) ASSERT_EQ(heap[k], 0) << k;
}

TEST_F(RuntimeServices, CommittingARangeOfALargeBlockKeepsItsContents) {
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t bytes = 300 * page;
  auto* b = static_cast<char*>(rt::large_alloc(bytes));
  ASSERT_NE(b, nullptr);
  const std::size_t touched[] = {3, 40, 41, 250};
  for (std::size_t t : touched) std::memset(b + t * page + 7, 0x5a, page / 2);
  // A range with ragged ends: its pages come into memory, the bytes keep
  // what they held and the pages beyond it stay out.
  const std::size_t from = 10 * page + 123, len = 200 * page;
  const bool done = rt::large_commit(b, b + from, len);
  EXPECT_EQ(done, rt::large_blocks_mapped());
  if (rt::large_blocks_mapped()) {
    EXPECT_GE(resident_pages(b + from, len), 200);
    EXPECT_LE(resident_pages(b + from + len + page, 80 * page), 1);
  }
  for (std::size_t k = 0; k < bytes; ++k) {
    const std::size_t t = k / page, o = k % page;
    const bool had = std::find(std::begin(touched), std::end(touched), t) != std::end(touched) && o >= 7 &&
                     o < 7 + page / 2;
    ASSERT_EQ(b[k], had ? 0x5a : 0) << "byte " << k;
  }
  // A range outside the block, a block from the heap and null are refused
  // without touching anything.
  EXPECT_FALSE(rt::large_commit(b, b + bytes - page, 2 * page));
  EXPECT_FALSE(rt::large_commit(b, b - 64, 32));
  auto* small = static_cast<char*>(rt::large_alloc(16 * page));
  ASSERT_NE(small, nullptr);
  EXPECT_FALSE(rt::large_commit(small, small, 16 * page));
  EXPECT_FALSE(rt::large_commit(nullptr, b, page));
  rt::large_free(small);
  rt::large_free(b);
}

TEST_F(RuntimeServices, ReleasingARangeOfALargeBlockGivesItsWholePagesBack) {
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t bytes = 300 * page;
  auto* b = static_cast<char*>(rt::large_alloc(bytes));
  ASSERT_NE(b, nullptr);
  std::memset(b, 0x5a, bytes);
  // Counted from the first page boundary in the block: pages 10 .. 59 lie
  // wholly inside the range; its ragged ends in pages 9 and 60 keep their
  // bytes, as does everything outside it.
  const std::size_t edge = (page - reinterpret_cast<std::uintptr_t>(b) % page) % page;
  const std::size_t from = edge + 9 * page + 100, to = edge + 60 * page + 50;
  const std::size_t given = rt::large_release(b, b + from, to - from);
  if (rt::large_blocks_mapped()) {
    EXPECT_EQ(given, 50 * page);
    EXPECT_EQ(resident_pages(b + edge + 10 * page, 50 * page), 0);
  } else {
    EXPECT_EQ(given, 0u);
  }
  for (std::size_t k = 0; k < bytes; ++k) {
    const bool gone = given > 0 && k >= edge + 10 * page && k < edge + 60 * page;
    ASSERT_EQ(b[k], gone ? 0 : 0x5a) << "byte " << k;
  }
  // Written again, a page given back holds what is written.
  b[edge + 20 * page] = 7;
  EXPECT_EQ(b[edge + 20 * page], 7);
  // A range within one page, outside the block, a heap block and null give
  // nothing back.
  EXPECT_EQ(rt::large_release(b, b + edge + page + 10, page - 20), 0u);
  EXPECT_EQ(rt::large_release(b, b + bytes - page, 2 * page), 0u);
  auto* small = static_cast<char*>(rt::large_alloc(16 * page));
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(rt::large_release(small, small, 16 * page), 0u);
  EXPECT_EQ(rt::large_release(nullptr, b, page), 0u);
  rt::large_free(small);
  rt::large_free(b);
}

TEST_F(RuntimeServices, TouchingAWordForWritingKeepsItAndCommitsItsPage) {
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t bytes = 512 * page;  // a block of its own mapping
  auto* b = static_cast<char*>(rt::large_alloc(bytes));
  ASSERT_NE(b, nullptr);
  auto* w = reinterpret_cast<std::int32_t*>(b + 20 * page + 64);
  auto* v = reinterpret_cast<std::int32_t*>(b + 30 * page + 8);
  *v = -123456789;
  rt::touch_for_write(w);
  rt::touch_for_write(v);
  EXPECT_EQ(*w, 0);
  EXPECT_EQ(*v, -123456789);
  if (rt::large_blocks_mapped()) {
    EXPECT_EQ(resident_pages(b + 20 * page, page), 1);
    EXPECT_EQ(resident_pages(b + 22 * page, 6 * page), 0);  // the pages between stay out
  }
  for (std::size_t k = 0; k < bytes; ++k) {
    if (k >= 30 * page + 8 && k < 30 * page + 12) continue;
    ASSERT_EQ(b[k], 0) << k;
  }
  rt::large_free(b);
}

}  // namespace
