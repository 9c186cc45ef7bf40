/*
 * Checks fixed-length text, which is padded with blanks or cut to its length, and the one-based
 * views that read the same memory as reals or as 32-bit integers.
 */
#include <gtest/gtest.h>

#include "engine/core/ftext.h"
#include "engine/core/memview.h"

namespace {

using orbe::ftext;

TEST(FixedText, PadsCutsAndTrims) {
  ftext<8> a("abc");
  EXPECT_EQ(a.view(), "abc     ");
  EXPECT_EQ(a.len(), 3u);
  a = "longer than eight";
  EXPECT_EQ(a.view(), "longer t");
  ftext<8> b;
  EXPECT_TRUE(b.is_blank());
  EXPECT_EQ(b.trimmed(), "");
}

// Trailing blanks and differing lengths do not count in a comparison, but a leading blank does.
TEST(FixedText, ComparesAfterPadding) {
  ftext<8> a("ab");
  ftext<64> b("ab  ");
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(a == std::string_view("ab   "));
  EXPECT_FALSE(a == std::string_view(" ab"));
}

TEST(MemView, OneBasedViewsShareTheElements) {
  double block[4] = {0, 0, 0, 0};
  double* r = orbe::base1<double>(&block[1]);  // r[1] is block[1]
  std::int32_t* k = orbe::as_ints(r);
  k[1] = 7;
  // k[1] and k[2] are the two halves of the one double block[1].
  k[2] = -3;
  std::int32_t pair[2];
  std::memcpy(pair, &block[1], sizeof pair);
  EXPECT_EQ(pair[0], 7);
  EXPECT_EQ(pair[1], -3);
  EXPECT_EQ(orbe::as_reals(k), r);
}

}  // namespace
