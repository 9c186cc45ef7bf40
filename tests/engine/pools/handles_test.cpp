#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/core/retcode.h"
#include "engine/pools/handles.h"
#include "platform/runtime/alloc.h"
#include "tests/engine/pools/pools_kit.h"

namespace {

using namespace orbe;
using pools_kit::PoolsTest;

std::uint64_t* words(Handle h) { return static_cast<std::uint64_t*>(xhb8t4(h)); }

void fill(Handle h, std::int64_t nwords, std::uint64_t base) {
  for (std::int64_t i = 0; i < nwords; ++i) words(h)[i] = base + static_cast<std::uint64_t>(i);
}

class HandleBlocks : public PoolsTest {};

TEST_F(HandleBlocks, BlocksHoldOneWordMoreThanTheirWholeWords) {
  struct Case {
    std::int64_t n, words;
  };
  for (const Case& c : std::vector<Case>{{0, 1}, {7, 1}, {8, 2}, {15, 2}, {16, 3}, {-1, 1}, {-7, 1}, {-8, 0}}) {
    EXPECT_EQ(xhbwrd(c.n), c.words) << "n " << c.n;
    if (c.words <= 0) continue;
    const std::size_t asked = pools_kit::log().block_bytes.size();
    const Handle h = xhbalc(c.n);
    ASSERT_GT(h, 0) << "n " << c.n;
    ASSERT_EQ(pools_kit::log().block_bytes.size(), asked + 1);
    EXPECT_EQ(pools_kit::log().block_bytes.back(), static_cast<std::size_t>(8 * c.words)) << "n " << c.n;
    EXPECT_EQ(h % 8, 0);
    EXPECT_EQ(xhb4t8(xhb8t4(h)), h);
    xhbfre(h);
  }
}

TEST_F(HandleBlocks, RefusalsAndImpossibleSizesGiveZeroSilently) {
  xrtcod = 0;
  xertyp = 0;
  const std::size_t asked = pools_kit::log().block_bytes.size();
  // Sizes that cannot be allocated never reach the allocator.
  EXPECT_EQ(xhbalc(-8), 0);
  EXPECT_EQ(xhbalc(std::numeric_limits<std::int64_t>::max()), 0);
  EXPECT_EQ(pools_kit::log().block_bytes.size(), asked);
  // The ceiling refuses a block that passes it, and only that.
  rt::set_alloc_ceiling(64);
  EXPECT_EQ(xhbalc(64), 0);  // 72 bytes
  const Handle h = xhbalc(63);
  EXPECT_GT(h, 0);
  // The source's refusal shows the same way.
  rt::set_alloc_ceiling(0);
  pools_kit::refuse_block(1);
  EXPECT_EQ(xhbalc(8), 0);
  pools_kit::refuse_block(1);
  EXPECT_EQ(xhbdup(h, 8), 0);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xertyp, 0);
  xhbfre(h);
  xhbfre(0);  // ignored
}

TEST_F(HandleBlocks, ResizeKeepsTheCommonWords) {
  // 100 -> 20 bytes keeps the first 3 of 13 words; 20 -> 100 copies 3 words.
  Handle h = xhbalc(100);
  fill(h, 13, 1000);
  h = xhbgrw(h, 100, 20);
  ASSERT_GT(h, 0);
  EXPECT_EQ(pools_kit::log().block_bytes.back(), 24u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(words(h)[i], 1000u + i);
  const long frees = pools_kit::log().block_frees;
  h = xhbgrw(h, 20, 100);
  ASSERT_GT(h, 0);
  EXPECT_EQ(pools_kit::log().block_bytes.back(), 104u);
  EXPECT_EQ(pools_kit::log().block_frees, frees + 1);  // the old block went back
  for (int i = 0; i < 3; ++i) EXPECT_EQ(words(h)[i], 1000u + i);
  // A refused resize returns 0 and the old block still reads as before.
  fill(h, 13, 77);
  rt::set_alloc_ceiling(128);
  EXPECT_EQ(xhbgrw(h, 100, 200), 0);
  EXPECT_EQ(pools_kit::log().block_frees, frees + 1);
  for (int i = 0; i < 13; ++i) EXPECT_EQ(words(h)[i], 77u + i);
  xhbfre(h);
}

TEST_F(HandleBlocks, CopiesMoveWholeWordsBitForBit) {
  // Patterns that are no valid doubles (signalling NaNs), negative zero and a
  // quiet NaN with payload must survive copy and duplicate unchanged.
  const std::vector<std::uint64_t> pattern = {0x7FF0000000000001ull, 0xFFF0000000000001ull, 0x8000000000000000ull,
                                              0x7FF8DEADBEEF0001ull, 0x0000000000000001ull, 0xFFFFFFFFFFFFFFFFull};
  const Handle src = xhbalc(40);  // 6 words
  for (std::size_t i = 0; i < pattern.size(); ++i) words(src)[i] = pattern[i];
  struct Case {
    std::int64_t n;
    int moved;
  };
  for (const Case& c : std::vector<Case>{{-8, 0}, {-1, 1}, {0, 1}, {15, 2}, {40, 6}}) {
    const Handle dst = xhbalc(40);
    fill(dst, 6, 5);
    xhbcpy(dst, src, c.n);
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(words(dst)[i], i < c.moved ? pattern[i] : 5u + i) << "n " << c.n << " word " << i;
    xhbfre(dst);
  }
  const Handle dup = xhbdup(src, 40);
  ASSERT_GT(dup, 0);
  EXPECT_EQ(std::memcmp(xhb8t4(dup), xhb8t4(src), 48), 0);
  words(dup)[0] = 0;
  EXPECT_EQ(words(src)[0], pattern[0]);  // independent
  xhbclr(dup, 39);                       // 5 words
  for (int i = 0; i < 5; ++i) EXPECT_EQ(words(dup)[i], 0u);
  EXPECT_EQ(words(dup)[5], pattern[5]);
  xhbfre(dup);
  xhbfre(src);
}

}  // namespace
