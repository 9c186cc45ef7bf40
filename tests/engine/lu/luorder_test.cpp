// tests/engine/lu/luorder_test.cpp — the pivot order of the LU update against
// a plain list: moves behind a row (random, always behind the same row, to
// the end, to the front) and swaps, each followed by the steps, the rows of
// the steps and the walks in both directions over whole and partial ranges;
// the array of rows by step after a few changes (replayed) and after many
// (refilled from the slots).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/memview.h"
#include "engine/core/params.h"
#include "engine/lu/luorder.h"

using namespace orbe;

namespace {

enum class Pattern { random, same_row, to_end, to_front };

struct Case {
  const char* name;
  int m;
  Pattern pattern;
  int moves;
};

// The order as a plain list of rows, step k at ref[k - 1].
class Reference {
 public:
  explicit Reference(const std::vector<int>& rows) : rows_(rows) {}
  void move_after(int r, int a) {
    rows_.erase(std::find(rows_.begin(), rows_.end(), r));
    const auto at = a == 0 ? rows_.begin() : std::find(rows_.begin(), rows_.end(), a) + 1;
    rows_.insert(at, r);
  }
  void swap_rows(int a, int b) { std::iter_swap(std::find(rows_.begin(), rows_.end(), a), std::find(rows_.begin(), rows_.end(), b)); }
  const std::vector<int>& rows() const { return rows_; }

 private:
  std::vector<int> rows_;
};

// The first difference between the order structure and the reference, or "".
std::string differs(const Reference& ref, std::mt19937& g) {
  const auto& rows = ref.rows();
  const int m = static_cast<int>(rows.size());
  for (int k = 1; k <= m; ++k) {
    const int i = rows[static_cast<std::size_t>(k - 1)];
    if (lu::row_at(k) != i) return "row_at(" + std::to_string(k) + ")";
    if (lu::step_of(i) != k) return "step_of(" + std::to_string(i) + ")";
    if (lu::slot_row(lu::slot(i)) != i) return "slot of " + std::to_string(i);
  }
  if (lu::row_at(0) != 0 || lu::row_at(m + 1) != 0) return "row_at outside 1..m";
  std::vector<int> up, down;
  lu::walk_up(1, xordln, [&](int i) { up.push_back(i); });
  lu::walk_down(xordln, 1, [&](int i) { down.push_back(i); });
  std::reverse(down.begin(), down.end());
  if (up != rows) return "walk_up over every slot";
  if (down != rows) return "walk_down over every slot";
  // A partial range between the slots of two rows, both ends included.
  if (m >= 2) {
    int a = 1 + static_cast<int>(g() % static_cast<unsigned>(m)), b = 1 + static_cast<int>(g() % static_cast<unsigned>(m));
    if (a > b) std::swap(a, b);
    const std::vector<int> want(rows.begin() + (a - 1), rows.begin() + b);
    std::vector<int> got;
    lu::walk_up(lu::step_slot(a), lu::step_slot(b), [&](int i) { got.push_back(i); });
    if (got != want) return "walk_up over steps " + std::to_string(a) + ".." + std::to_string(b);
    got.clear();
    lu::walk_down(lu::step_slot(b), lu::step_slot(a), [&](int i) { got.push_back(i); });
    std::reverse(got.begin(), got.end());
    if (got != want) return "walk_down over steps " + std::to_string(b) + ".." + std::to_string(a);
  }
  return "";
}

// The first step where the array of rows by step differs from the reference.
std::string dense_differs(const Reference& ref) {
  const std::int32_t* const d = lu::dense_order();
  const auto& rows = ref.rows();
  for (std::size_t k = 1; k <= rows.size(); ++k)
    if (d[k] != rows[k - 1]) return "row by step " + std::to_string(k);
  return "";
}

class PivotOrder : public ::testing::TestWithParam<Case> {};

TEST_P(PivotOrder, FollowsAPlainListThroughMovesAndSwaps) {
  const Case c = GetParam();
  std::mt19937 g(11u + static_cast<unsigned>(c.m));
  // The factorization's order: a random permutation in xpivro.
  std::vector<int> perm(static_cast<std::size_t>(c.m));
  std::iota(perm.begin(), perm.end(), 1);
  std::shuffle(perm.begin(), perm.end(), g);
  std::vector<std::int32_t> pivro(static_cast<std::size_t>(c.m) + 2, 0);
  std::copy(perm.begin(), perm.end(), pivro.begin() + 1);
  std::int32_t* const saved = xpivro;
  const int saved_m = xm;
  xpivro = base1<std::int32_t>(pivro.data() + 1);
  xm = c.m;
  lu::order_build();
  Reference ref(perm);
  ASSERT_EQ(differs(ref, g), "") << "after the build";
  ASSERT_EQ(dense_differs(ref), "") << "after the build";
  // The rows by step are asked for after 1 to 4 changes (replayed) or after
  // more (refilled).
  const int kAfter[] = {1, 2, 3, 4, 5, 9};
  int since = 0, after = 1;
  const int anchor = perm[static_cast<std::size_t>(c.m / 2)];
  for (int u = 0; u < c.moves; ++u) {
    const int r = 1 + static_cast<int>(g() % static_cast<unsigned>(c.m));
    if (u % 7 == 6) {
      const int b = 1 + static_cast<int>(g() % static_cast<unsigned>(c.m));
      lu::swap_rows(r, b);
      ref.swap_rows(r, b);
    } else {
      int a = 0;
      switch (c.pattern) {
        case Pattern::random:
          a = 1 + static_cast<int>(g() % static_cast<unsigned>(c.m));
          break;
        case Pattern::same_row:
          a = anchor;
          break;
        case Pattern::to_end:
          a = ref.rows().back();
          break;
        case Pattern::to_front:
          a = 0;
          break;
      }
      if (a == r) continue;
      lu::move_after(r, a);
      ref.move_after(r, a);
    }
    ASSERT_EQ(differs(ref, g), "") << c.name << ", operation " << u;
    if (++since == after) {
      ASSERT_EQ(dense_differs(ref), "") << c.name << ", operation " << u << " after " << after << " changes";
      since = 0;
      after = kAfter[g() % 6];
    }
  }
  if (c.moves >= 100) {
    EXPECT_GT(xordrf, 0) << "the rows by step were never refilled";
  }
  if (c.pattern == Pattern::same_row) {
    EXPECT_GT(xordrb, 0) << "the crowded place was never spread out";
  }
  lu::order_free();
  xpivro = saved;
  xm = saved_m;
}

INSTANTIATE_TEST_SUITE_P(Moves, PivotOrder,
                         ::testing::Values(Case{"one_row", 1, Pattern::random, 20},
                                           Case{"random", 300, Pattern::random, 2000},
                                           // every move lands in one place: the slots
                                           // around it fill up and are spread out again
                                           Case{"same_row", 300, Pattern::same_row, 2000},
                                           Case{"to_end", 200, Pattern::to_end, 1500},
                                           Case{"to_front", 200, Pattern::to_front, 1500},
                                           Case{"words", 5000, Pattern::same_row, 1500}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
