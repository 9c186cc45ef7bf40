// The knapsack solver against brute force on seeded random instances (real
// data, weights within 1 of one another, equal ratios, whole profits),
// against dynamic programming on lifting knapsacks of 48 and 96 items and
// against a meet-in-the-middle enumeration on flow cover knapsacks of 32,
// its special cases and codes, the input check and the step limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/separators/knapsack.h"
#include "engine/separators/sepstate.h"

namespace {

using namespace orbe;

struct Item {
  double p, w;
};

// The solver's arrays on the test's own storage (room for 600 items), put
// back afterwards.
class Knapsack : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = {xpi, xpi3, xknpwa[0], xknpwa[1], xknpwa[2], xknpwa[3], xknpwa[4]};
    saved_i_ = {xlink};
    p_.assign(kRoom, 0.0);
    w_.assign(kRoom, 0.0);
    min_.assign(kRoom, 0.0);
    x_.assign(kRoom, -7);
    cur_.assign(kRoom, 0.0);
    wsum_.assign(kRoom, 0.0);
    psum_.assign(kRoom, 0.0);
    stack_.assign(kRoom, 0.0);
    xpi = p_.data();
    xpi3 = w_.data();
    xknpwa[0] = min_.data();
    xknpwa[1] = cur_.data();
    xknpwa[2] = wsum_.data();
    xknpwa[3] = psum_.data();
    xknpwa[4] = stack_.data();
    xlink = x_.data();
    mxknp_ = xmxknp;
    debug_ = xdebug;
    xmxknp = 500;
    xdebug = 0;
  }
  void TearDown() override {
    xpi = saved_[0];
    xpi3 = saved_[1];
    xknpwa[0] = saved_[2];
    xknpwa[1] = saved_[3];
    xknpwa[2] = saved_[4];
    xknpwa[3] = saved_[5];
    xknpwa[4] = saved_[6];
    xlink = saved_i_[0];
    xmxknp = mxknp_;
    xdebug = debug_;
    xrtcod = 0;
  }
  // Solves the items as given; z.
  double solve(const std::vector<Item>& items, double c) {
    for (std::size_t j = 0; j < items.size(); ++j) {
      p_[j + 1] = items[j].p;
      w_[j + 1] = items[j].w;
    }
    double z = -1.0;
    xknaps(static_cast<int>(items.size()), c, xtolzr, z);
    return z;
  }
  // The profit and the weight of the answer in xlink.
  std::pair<double, double> taken(const std::vector<Item>& items) const {
    double p = 0.0, w = 0.0;
    for (std::size_t j = 0; j < items.size(); ++j) {
      EXPECT_TRUE(x_[j + 1] == 0 || x_[j + 1] == 1) << j + 1;
      if (x_[j + 1] == 1) {
        p += items[j].p;
        w += items[j].w;
      }
    }
    return {p, w};
  }

  static constexpr std::size_t kRoom = 602;
  std::vector<double> p_, w_, min_, cur_, wsum_, psum_, stack_;
  std::vector<std::int32_t> x_;

 private:
  std::vector<double*> saved_;
  std::vector<std::int32_t*> saved_i_;
  int mxknp_ = 0, debug_ = 0;
};

double brute_force(const std::vector<Item>& items, double c) {
  const int n = static_cast<int>(items.size());
  double best = 0.0;
  for (int bits = 0; bits < (1 << n); ++bits) {
    double p = 0.0, w = 0.0;
    for (int j = 0; j < n; ++j)
      if ((bits >> j) & 1) {
        p += items[j].p;
        w += items[j].w;
      }
    if (w <= c + 1e-9) best = std::max(best, p);
  }
  return best;
}

void by_ratio(std::vector<Item>& items) {
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.p / a.w > b.p / b.w; });
}

// The kinds of random instance.
enum Kind { kReal, kNearWeights, kEqualRatios, kWhole, kUnit, kWholeRealWeights };

std::vector<Item> instance(std::mt19937& g, Kind kind, int n) {
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<Item> items(n);
  const double base = 2.0 + 8.0 * u(g);
  for (Item& it : items) {
    switch (kind) {
      case kReal:
        it.w = 0.5 + 9.5 * u(g);
        it.p = 0.5 + 9.5 * u(g);
        break;
      case kNearWeights:  // weights within 1 of one another
        it.w = base + u(g);
        it.p = 1.0 + 5.0 * u(g);
        break;
      case kEqualRatios:
        it.w = std::round(1.0 + 20.0 * u(g)) * 0.5;
        it.p = 1.5 * it.w;
        break;
      case kWhole:  // as in lifting: whole profits and weights
        it.w = 1.0 + static_cast<double>(g() % 30);
        it.p = 1.0 + static_cast<double>(g() % 5);
        break;
      case kUnit:
        it.w = 1.0 + static_cast<double>(g() % 30);
        it.p = 1.0;
        break;
      case kWholeRealWeights:
        it.w = 0.1 + 9.9 * u(g);
        it.p = 1.0 + static_cast<double>(g() % 4);
        break;
    }
  }
  by_ratio(items);
  return items;
}

TEST_F(Knapsack, EqualsBruteForceOnRandomInstances) {
  std::mt19937 g(20261227);
  int searched = 0;
  for (Kind kind : {kReal, kNearWeights, kEqualRatios, kWhole, kUnit, kWholeRealWeights}) {
    for (int round = 0; round < 300; ++round) {
      const int n = 2 + static_cast<int>(g() % 13);  // 2 .. 14
      std::vector<Item> items = instance(g, kind, n);
      const double wsum = std::accumulate(items.begin(), items.end(), 0.0, [](double s, const Item& it) { return s + it.w; });
      const double c = std::max(0.3, wsum * (0.15 + 0.7 * (g() % 1000) / 1000.0));
      const double z = solve(items, c);
      ASSERT_EQ(xrtcod, 0) << "kind " << kind << " round " << round;
      const double best = brute_force(items, c);
      EXPECT_NEAR(z, best, 1e-9) << "kind " << kind << " round " << round << " n " << n << " c " << c;
      const auto [p, w] = taken(items);
      EXPECT_NEAR(p, z, 1e-9) << "kind " << kind << " round " << round;
      EXPECT_LE(w, c + 1e-9) << "kind " << kind << " round " << round;
      if (w > 0.0 && z < wsum) ++searched;
    }
  }
  EXPECT_GT(searched, 200);
}

// The largest profit of items of whole weight within capacity c.
double by_dynamic_programming(const std::vector<Item>& items, int c) {
  std::vector<double> best(c + 1, 0.0);
  for (const Item& it : items) {
    const int w = static_cast<int>(it.w);
    for (int r = c; r >= w; --r) best[r] = std::max(best[r], best[r - w] + it.p);
  }
  return best[c];
}

// Knapsacks as the lifting of cover cuts poses them (unit or small whole
// profits, whole weights, every item lighter than the capacity): the search
// must finish within its step limit, at the optimum.
TEST_F(Knapsack, LiftingKnapsacksFinishAtTheOptimum) {
  std::mt19937 g(94);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (int n : {48, 96}) {
    int stopped = 0;
    for (int round = 0; round < 100; ++round) {
      const bool unit = round % 2 == 0;
      std::vector<Item> all(n);
      double wsum = 0.0;
      for (Item& it : all) {
        it.w = 1.0 + static_cast<double>(g() % 99);
        it.p = unit ? 1.0 : 1.0 + static_cast<double>(g() % 6);
        wsum += it.w;
      }
      const int c = static_cast<int>(wsum * (0.2 + 0.6 * u(g)));
      std::vector<Item> items;
      for (const Item& it : all)
        if (it.w <= c) items.push_back(it);
      by_ratio(items);
      const double z = solve(items, c);
      if (xrtcod == 2) ++stopped;
      ASSERT_TRUE(xrtcod == 0 || xrtcod == 2) << "n " << n << " round " << round;
      if (xrtcod != 0) continue;
      EXPECT_DOUBLE_EQ(z, by_dynamic_programming(items, c)) << "n " << n << " round " << round;
      const auto [p, w] = taken(items);
      EXPECT_DOUBLE_EQ(p, z) << "n " << n << " round " << round;
      EXPECT_LE(w, c) << "n " << n << " round " << round;
    }
    EXPECT_EQ(stopped, 0) << "n " << n << ": of 100 searches stopped at the step limit";
  }
}

// The best profit within capacity c by meeting in the middle: every subset
// of each half, the second sorted by weight with its running best profit.
double by_halves(const std::vector<Item>& items, double c) {
  const std::size_t h = items.size() / 2;
  const auto subsets = [&](std::size_t from, std::size_t to) {
    std::vector<Item> all{{0.0, 0.0}};
    for (std::size_t j = from; j < to; ++j)
      for (std::size_t k = 0, m = all.size(); k < m; ++k) all.push_back({all[k].p + items[j].p, all[k].w + items[j].w});
    return all;
  };
  const std::vector<Item> a = subsets(0, h);
  std::vector<Item> b = subsets(h, items.size());
  std::sort(b.begin(), b.end(), [](const Item& x, const Item& y) { return x.w < y.w; });
  for (std::size_t k = 1; k < b.size(); ++k) b[k].p = std::max(b[k].p, b[k - 1].p);
  double best = 0.0;
  for (const Item& s : a) {
    if (s.w > c) continue;
    const auto it = std::upper_bound(b.begin(), b.end(), c - s.w, [](double r, const Item& x) { return r < x.w; });
    best = std::max(best, s.p + std::prev(it)->p);
  }
  return best;
}

// Knapsacks as flow cover selection poses them (32 items, real profits, a
// few light items and many heavy ones of nearly equal ratio, a capacity that
// leaves out only some of them, eps = xtolin): the search must finish, at
// the optimum less at most the slack eps times the greedy profit.
TEST_F(Knapsack, FlowCoverKnapsacksFinishAtTheOptimum) {
  std::mt19937 g(2001);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  int stopped = 0;
  for (int round = 0; round < 20; ++round) {
    std::vector<Item> items;
    double wsum = 0.0;
    for (int j = 0; j < 32; ++j) {
      const Item it = j < 12 ? Item{1.0, 0.5} : Item{0.94 + 0.03 * u(g), 8.0 + 12.0 * u(g)};
      items.push_back(it);
      wsum += it.w;
    }
    by_ratio(items);
    const double c = wsum - 20.0 - 40.0 * u(g);
    double z = 0.0;
    for (std::size_t j = 0; j < items.size(); ++j) {
      p_[j + 1] = items[j].p;
      w_[j + 1] = items[j].w;
    }
    xknaps(static_cast<int>(items.size()), c, xtolin, z);
    if (xrtcod == 2) ++stopped;
    ASSERT_TRUE(xrtcod == 0 || xrtcod == 2) << "round " << round;
    if (xrtcod != 0) continue;
    const double psum = std::accumulate(items.begin(), items.end(), 0.0, [](double s, const Item& it) { return s + it.p; });
    EXPECT_GE(z, by_halves(items, c) - xtolin * psum - 1e-9) << "round " << round;
    EXPECT_LE(z, by_halves(items, c * (1.0 + xtolin)) + 1e-9) << "round " << round;
    const auto [p, w] = taken(items);
    EXPECT_NEAR(p, z, 1e-9) << "round " << round;
    EXPECT_LE(w, c * (1.0 + xtolin) + 1e-9) << "round " << round;
  }
  EXPECT_EQ(stopped, 0) << "of 20 searches stopped at the step limit";
}

// Weights within 1 of each other but not equal must not count as equally
// heavy in the replacement step.
TEST_F(Knapsack, NearlyEqualWeightsKeepTheirOptima) {
  struct Case {
    std::vector<Item> items;
    double c, z;
  };
  const Case cases[] = {
      {{{5, 5}, {5.4, 5.5}}, 5.6, 5.4},
      {{{6, 6}, {5, 5.5}, {4, 4.5}}, 10.0, 9.0},
  };
  for (const Case& k : cases) {
    EXPECT_DOUBLE_EQ(solve(k.items, k.c), k.z);
    EXPECT_EQ(xrtcod, 0);
    EXPECT_DOUBLE_EQ(taken(k.items).first, k.z);
  }
}

TEST_F(Knapsack, SpecialCasesAndCodes) {
  // No item; one item a hair above c but within xtolin.
  EXPECT_EQ(solve({}, 3.0), 0.0);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(solve({{2.0, 3.0 + 0.5 * xtolin}}, 3.0), 2.0);
  EXPECT_EQ(x_[1], 1);
  EXPECT_EQ(solve({{2.0, 3.0 + 2 * xtolin}}, 3.0), 0.0);
  EXPECT_EQ(x_[1], 0);
  // Everything fits within xtolin: all taken, a negative profit too.
  EXPECT_DOUBLE_EQ(solve({{4, 2}, {1, 1}, {-1, 1}}, 4.0 - 0.5 * xtolin), 4.0);
  EXPECT_EQ((std::vector<int>{x_[1], x_[2], x_[3]}), (std::vector<int>{1, 1, 1}));
  // A greedy start that fills the capacity is the answer.
  EXPECT_DOUBLE_EQ(solve({{6, 3}, {4, 2}, {1, 1}}, 5.0), 10.0);
  EXPECT_EQ((std::vector<int>{x_[1], x_[2], x_[3]}), (std::vector<int>{1, 1, 0}));
  // A capacity below xtolin.
  EXPECT_EQ(solve({{1, 1}, {1, 1}}, 1e-7), 0.0);
  EXPECT_EQ(xrtcod, 1);
  // More items than xmxknp.
  xmxknp = 3;
  solve({{4, 1}, {3, 1}, {2, 1}, {1, 1}}, 2.0);
  EXPECT_EQ(xrtcod, 6);
  xmxknp = 500;
}

TEST_F(Knapsack, InputCheckAtDebugLevelOne) {
  struct Case {
    std::vector<Item> items;
    double c;
    int rc;
  };
  const Case cases[] = {
      {{{3, 2}, {0, 1}, {1, 1}}, 2.5, 1},      // a profit of 0
      {{{3, 1.5}, {1, -1}, {2, 2}}, 2.0, 1},   // a negative weight
      {{{3, 2}, {2, 3}, {1, 1}}, 2.5, 6},      // heavier than c
      {{{1, 1}, {3, 2}, {1, 1}}, 2.5, 6},      // ratios increase
      {{{3, 2}, {2, 2}, {1, 1}}, 2.5, 0},      // sound
  };
  for (const Case& k : cases) {
    xdebug = 0;
    solve(k.items, k.c);
    const int unchecked = xrtcod;
    xdebug = 1;
    solve(k.items, k.c);
    EXPECT_EQ(xrtcod, k.rc) << k.items[1].p << " " << k.items[1].w;
    if (k.rc == 0) {
      EXPECT_EQ(unchecked, 0);
    }
  }
  // The check itself: fewer than two items, a capacity of 0.
  const double p[] = {0, 1, 1}, w[] = {0, 1, 1};
  xknchk(1, p, w, 3.0);
  EXPECT_EQ(xrtcod, 6);
  xknchk(2, p, w, 0.0);
  EXPECT_EQ(xrtcod, 1);
  xknchk(2, p, w, 1.5);
  EXPECT_EQ(xrtcod, 0);
}

// Even weights, equal ratios and an odd capacity: no subset fills it, the
// bound stays above every incumbent and the search runs into its limit,
// keeping the best it found.
TEST_F(Knapsack, StepLimitKeepsTheBestSoFar) {
  std::mt19937 g(7);
  std::vector<Item> items(60);
  double wsum = 0.0;
  for (Item& it : items) {
    it.w = 2.0 * (500 + g() % 500);
    it.p = it.w;
    wsum += it.w;
  }
  by_ratio(items);
  const double c = 2.0 * std::floor(wsum / 4.0) + 1.0;
  const double z = solve(items, c);
  EXPECT_EQ(xrtcod, 2);
  EXPECT_GT(z, 0.5 * c);
  EXPECT_LE(z, c - 1.0);
  const auto [p, w] = taken(items);
  EXPECT_DOUBLE_EQ(p, z);
  EXPECT_LE(w, c);
}

}  // namespace
