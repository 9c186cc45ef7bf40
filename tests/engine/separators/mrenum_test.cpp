// The walks of the multi-row enumerators and the dense multi-row
// accumulator: the orders the walks visit, their ends, a mixed-radix walk
// whose number of tuples exceeds every integer width, and the
// accumulator's listing, stale values, explicit zeros, reset and append.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/cuts/rowobj.h"
#include "engine/cuts/sprow.h"
#include "engine/separators/mrenum.h"
#include "engine/sepobjects/mrenum.h"
#include "tests/engine/cuts/cuts_kit.h"

namespace {

using namespace orbe;

class MultiRowWalks : public cutkit::FrameTest {};

// The flipped positions of a whole Gray walk, and the subset it ends on.
TEST_F(MultiRowWalks, GrayWalk) {
  GrayEnum* g = nullptr;
  grayenum_create(mgr, g, 5);
  ASSERT_NE(g, nullptr);
  const struct {
    int n;
    std::vector<int> flips;
  } cases[] = {
      {0, {}},
      {1, {1}},
      {3, {1, 2, 1, 3, 1, 2, 1}},
      {4, {1, 2, 1, 3, 1, 2, 1, 4, 1, 2, 1, 3, 1, 2, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    gray_setn(g, c.n);
    gray_init(g);
    EXPECT_EQ(gray_last(g), -1);
    EXPECT_EQ(gray_getn(g), c.n);
    for (int i = 1; i <= c.n; ++i) EXPECT_EQ(gray_bit(g, i), 0);
    std::vector<int> flips;
    std::vector<int> seen;  // every subset as a bit mask, once
    auto mask = [&] {
      int m = 0;
      for (int i = 1; i <= c.n; ++i) m |= gray_bit(g, i) << (i - 1);
      return m;
    };
    seen.push_back(mask());
    while (gray_next(g)) {
      flips.push_back(gray_last(g));
      seen.push_back(mask());
    }
    EXPECT_EQ(flips, c.flips);
    std::sort(seen.begin(), seen.end());
    for (int m = 0; m < (1 << c.n); ++m) EXPECT_EQ(seen[m], m);
    // It ends on {n} and stays there.
    for (int i = 1; i <= c.n; ++i) EXPECT_EQ(gray_bit(g, i), i == c.n ? 1 : 0);
    EXPECT_FALSE(gray_next(g));
  }
  grayenum_free(mgr, g);
}

TEST_F(MultiRowWalks, PlainChanges) {
  PermEnum* p = nullptr;
  permenum_create(mgr, p, 4);
  ASSERT_NE(p, nullptr);
  const struct {
    int n;
    std::vector<std::string> orders;
  } cases[] = {
      {1, {"1"}},
      {2, {"12", "21"}},
      {3, {"123", "132", "312", "321", "231", "213"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    perm_setn(p, c.n);
    perm_init(p);
    EXPECT_EQ(perm_pos(p), -1);
    auto order = [&] {
      std::string s;
      for (int i = 1; i <= c.n; ++i) s += static_cast<char>('0' + perm_at(p, i));
      return s;
    };
    std::vector<std::string> got{order()};
    while (perm_next(p)) {
      // Neighbours exchanged, the smaller place reported.
      const std::string& before = got.back();
      const std::string now = order();
      const int q = perm_pos(p);
      ASSERT_GE(q, 1);
      ASSERT_LT(q, c.n);
      std::string swapped = before;
      std::swap(swapped[q - 1], swapped[q]);
      EXPECT_EQ(now, swapped);
      got.push_back(now);
    }
    EXPECT_EQ(got, c.orders);
    EXPECT_EQ(order(), c.orders.back());
  }
  // n = 4: every one of the 24 orders once.
  perm_setn(p, 4);
  perm_init(p);
  std::vector<int> all;
  do all.push_back(perm_at(p, 1) * 1000 + perm_at(p, 2) * 100 + perm_at(p, 3) * 10 + perm_at(p, 4));
  while (perm_next(p));
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all.size(), 24u);
  EXPECT_EQ(std::unique(all.begin(), all.end()), all.end());
  permenum_free(mgr, p);
}

TEST_F(MultiRowWalks, MixedRadix) {
  RadixEnum* r = nullptr;
  radixenum_create(mgr, r, 30);
  ASSERT_NE(r, nullptr);
  auto tuple = [&] {
    std::string s;
    for (int i = 1; i <= radix_getn(r); ++i) s += std::to_string(radix_digit(r, i));
    return s;
  };
  const struct {
    std::vector<int> sizes;
    std::vector<std::string> tuples;
  } cases[] = {
      {{2, 3}, {"11", "12", "13", "21", "22", "23"}},
      {{1, 1}, {"11"}},
      {{3, 0, 2}, {"111"}},  // a size 0: total 0, the init tuple is visited once
      {{}, {""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tuples.size());
    radix_setn(r, static_cast<int>(c.sizes.size()));
    radix_init(r);
    for (std::size_t i = 0; i < c.sizes.size(); ++i) radix_setsize(r, static_cast<int>(i) + 1, c.sizes[i]);
    std::vector<std::string> got{tuple()};
    EXPECT_EQ(radix_index(r), 1);
    while (radix_next(r)) {
      got.push_back(tuple());
      EXPECT_EQ(radix_index(r), static_cast<int>(got.size()));
    }
    EXPECT_EQ(got, c.tuples);
  }
  // 30 positions of size 10 (10^30 tuples): the first ten in order, ranked
  // 1 to 10, the count saturated rather than wrapped.
  radix_setn(r, 30);
  radix_init(r);
  for (int i = 1; i <= 30; ++i) radix_setsize(r, i, 10);
  EXPECT_EQ(r->total, 2147483647);
  const std::string ones(29, '1');
  for (int t = 1; t <= 10; ++t) {
    EXPECT_EQ(radix_index(r), t);
    EXPECT_EQ(tuple(), ones + std::to_string(t));
    EXPECT_TRUE(radix_next(r));
  }
  std::string after = ones;  // position 29 at 2, position 30 back at 1
  after[28] = '2';
  after += '1';
  EXPECT_EQ(tuple(), after);
  EXPECT_EQ(radix_index(r), 11);
  radixenum_free(mgr, r);
}

// Rows of width 6 in a block of 3 rows; a sparse row of 6 columns to read into.
class DenseAccumulator : public cutkit::FrameTest {
 protected:
  void SetUp() override {
    cutkit::FrameTest::SetUp();
    mracc_create(mgr, a, 18, 3);
    sprow_create(mgr, s, 6);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(s, nullptr);
    for (int r = 1; r <= 3; ++r) dacc_setcount(a, r, 0);
    a->width = 6;
    a->next = 3;  // rows 1 and 2 in use
  }
  void TearDown() override {
    sprow_free(mgr, s);
    mracc_free(mgr, a);
    cutkit::FrameTest::TearDown();
  }
  std::vector<std::pair<int, double>> row(int r) {
    sprow_clear(s);
    dacc_getrow(a, s, r);
    std::vector<std::pair<int, double>> v;
    for (int k = 1; k <= sprow_nnz(s); ++k) v.emplace_back(sprow_index(s, k), sprow_get(s, sprow_index(s, k)));
    return v;
  }
  MultiRowAcc* a = nullptr;
  SparseRow* s = nullptr;
};

TEST_F(DenseAccumulator, ListsValuesAndResets) {
  using Row = std::vector<std::pair<int, double>>;
  dacc_set(a, 1, 4, 2.5);
  dacc_set(a, 1, 2, -1.0);
  dacc_set(a, 1, 4, 3.0);  // set twice: listed once
  dacc_set(a, 2, 4, 0.0);  // an explicit 0 stays listed
  dacc_set(a, 2, 6, 7.0);
  EXPECT_EQ(dacc_count(a, 1), 2);
  EXPECT_EQ(row(1), (Row{{4, 3.0}, {2, -1.0}}));
  EXPECT_EQ(row(2), (Row{{4, 0.0}, {6, 7.0}}));
  EXPECT_EQ(dacc_get(a, 1, 4), 3.0);
  EXPECT_EQ(dacc_get(a, 2, 2), 0.0);
  // A stale value reads 0.0 once its entry is gone.
  dacc_clearrow(a, 1);
  EXPECT_EQ(dacc_value(a, 4), 3.0);
  EXPECT_EQ(dacc_get(a, 1, 4), 0.0);
  EXPECT_EQ(row(1), Row{});
  dacc_set(a, 1, 2, 1.5);
  EXPECT_EQ(row(1), (Row{{2, 1.5}}));
  // The reset clears the rows in use and the width.
  EXPECT_FALSE(dacc_isempty(a));
  dacc_reset(a);
  EXPECT_EQ(a->width, 0);
  EXPECT_EQ(dacc_nextrow(a), 1);
  EXPECT_TRUE(dacc_isempty(a));
  a->width = 6;
  EXPECT_EQ(dacc_get(a, 2, 6), 0.0);
  EXPECT_EQ(row(2), Row{});
  // putrow replaces the row by exactly the sparse row's entries.
  dacc_set(a, 2, 1, 9.0);
  sprow_clear(s);
  sprow_set(s, 3, 4.0);
  sprow_set(s, 5, -2.0);
  EXPECT_EQ(dacc_putrow(a, s, 2), 2);
  EXPECT_EQ(dacc_get(a, 2, 1), 0.0);
  EXPECT_EQ(row(2), (Row{{3, 4.0}, {5, -2.0}}));
}

TEST_F(DenseAccumulator, AppendsBelowTheLastRowOnly) {
  dacc_reset(a);
  a->width = 6;
  sprow_clear(s);
  sprow_set(s, 2, 1.0);
  EXPECT_TRUE(dacc_addrow(a, s));
  EXPECT_TRUE(dacc_addrow(a, s));
  EXPECT_EQ(dacc_nextrow(a), 3);
  // nextrow = R: refused, nothing changed.
  EXPECT_FALSE(dacc_addrow(a, s));
  EXPECT_EQ(dacc_nextrow(a), 3);
  EXPECT_EQ(dacc_get(a, 2, 2), 1.0);
  // A width that would not fit the capacity.
  dacc_reset(a);
  a->width = 10;
  dacc_setnextrow(a, 2);
  EXPECT_FALSE(dacc_addrow(a, s));
}

}  // namespace
