// Random small sparse LPs through the aggregator's eliminations (option mask
// 256, no scaling): each LP is feasible around a point x0 and bounded by a
// dual-feasible y built with it, and carries equality rows, doubleton rows
// and free columns. The reduced optimum plus xobjcn must equal the
// original's; the history must hold the eliminations as (column, n + row)
// pairs with status -10; after the rebuild every active part must be the
// transpose of the row file; and under the tightest capacities that pass
// the room check the presolve must give the same reduced LP or give up
// short of memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "tests/engine/presolve/kaldr/kaldr_kit.h"

namespace {

using kaldrkit::Args;
using lpkit::kInf;

lpkit::DenseLp random_lp(std::mt19937& gen) {
  std::uniform_int_distribution<int> rows(3, 10), cols(3, 12), small(-3, 3), pick(0, 99), dual(0, 2);
  const int m = rows(gen), n = cols(gen);
  lpkit::DenseLp lp(m, n);
  std::vector<double> x0(n + 1);
  std::vector<int> kind(n + 1);  // 0 free, 1 lower only, 2 upper only, 3 boxed
  for (int j = 1; j <= n; ++j) {
    x0[j] = small(gen);
    const int k = pick(gen);
    kind[j] = k < 35 ? 0 : k < 55 ? 1 : k < 65 ? 2 : 3;
    lp.lb[j] = kind[j] == 1 || kind[j] == 3 ? x0[j] - dual(gen) : -kInf;
    lp.ub[j] = kind[j] == 2 || kind[j] == 3 ? x0[j] + dual(gen) : kInf;
  }
  auto coef = [&] {
    int v = 0;
    while (v == 0) v = small(gen);
    return static_cast<double>(v);
  };
  std::vector<double> y(m + 1);
  for (int i = 1; i <= m; ++i) {
    if (pick(gen) < 20) {  // a doubleton row
      const int j1 = 1 + static_cast<int>(gen() % n);
      int j2 = 1 + static_cast<int>(gen() % n);
      if (j2 == j1) j2 = j1 % n + 1;
      lp.at(i, j1) = coef();
      lp.at(i, j2) = coef();
    } else {
      for (int j = 1; j <= n; ++j)
        if (pick(gen) < 30) lp.at(i, j) = coef();
      lp.at(i, 1 + static_cast<int>(gen() % n)) = coef();
    }
    double act = 0.0;
    for (int j = 1; j <= n; ++j) act += lp.at(i, j) * x0[j];
    const int k = pick(gen);
    const double slack = dual(gen);
    // Equalities and ranges take any multiplier, <= rows one <= 0, >= rows one >= 0.
    if (k < 50) {
      lp.rl[i] = lp.ru[i] = act;
      y[i] = small(gen);
    } else if (k < 70) {
      lp.rl[i] = -kInf, lp.ru[i] = act + slack;
      y[i] = -dual(gen);
    } else if (k < 90) {
      lp.rl[i] = act - slack, lp.ru[i] = kInf;
      y[i] = dual(gen);
    } else {
      lp.rl[i] = act - slack, lp.ru[i] = act + 1;
      y[i] = small(gen);
    }
  }
  // c = A'y + z with z = 0 on free columns and of the sign a one-sided bound allows.
  for (int j = 1; j <= n; ++j) {
    double c = 0.0;
    for (int i = 1; i <= m; ++i) c += lp.at(i, j) * y[i];
    const double z = kind[j] == 0 ? 0.0 : kind[j] == 1 ? dual(gen) : kind[j] == 2 ? -dual(gen) : small(gen);
    lp.c[j] = c + z;
  }
  return lp;
}

int nonzeros(const lpkit::DenseLp& lp) {
  int nz = 0;
  for (double v : lp.a) nz += v != 0.0;
  return nz;
}

// Entries of the reduced LP by line, as sets.
bool same_reduced(const kaldrkit::Reduced& x, const kaldrkit::Reduced& y) {
  if (x.col != y.col || x.row != y.row || x.objcn != y.objcn) return false;
  for (int j = 1; j <= x.lp.n; ++j)
    if (x.lp.c[j] != y.lp.c[j] || x.lp.lb[j] != y.lp.lb[j] || x.lp.ub[j] != y.lp.ub[j]) return false;
  for (int i = 1; i <= x.lp.m; ++i)
    if (x.lp.rl[i] != y.lp.rl[i] || x.lp.ru[i] != y.lp.ru[i]) return false;
  return x.lp.a == y.lp.a;
}

class AggregatorRandom : public ::testing::Test {
 protected:
  void SetUp() override { kaldrkit::start(); }
  void TearDown() override { lpkit::start(); }
};

TEST_F(AggregatorRandom, EliminationsKeepTheOptimumTheRecordAndBothFiles) {
  std::mt19937 gen(20240611);
  int eliminated = 0, tight_done = 0, tight_short = 0;
  for (int t = 0; t < 300; ++t) {
    SCOPED_TRACE("LP " + std::to_string(t));
    const lpkit::DenseLp lp = random_lp(gen);
    const int nz = nonzeros(lp);
    kaldrkit::start();
    Args a = kaldrkit::lay_out(lp, {.room = 6 * nz + 100, .mask = 256});
    ::testing::AssertionResult sound = ::testing::AssertionSuccess();
    a.run(kaldrkit::aggregator_services([&](const kaldrkit::AggregatorView& v) {
      sound = v.rc == 0 ? kaldrkit::rows_match_columns(v) : ::testing::AssertionFailure() << "rc " << v.rc;
    }));
    ASSERT_TRUE(a.result == 0 || a.result == 2) << a.result;
    ASSERT_TRUE(sound);
    ASSERT_TRUE(kaldrkit::history_matches(lp, a));
    const auto pairs = kaldrkit::eliminations(a);
    // The history holds the pairs and the columns whose transferred bounds
    // met (the final sweep removes them with status -8).
    int swept = 0;
    for (int h = 1; h <= a.nhist; ++h) swept += a.prehis[h] <= a.n && a.stat[a.prehis[h]] == -8;
    ASSERT_EQ(2 * static_cast<int>(pairs.size()) + swept, a.nhist);
    for (const auto& [j, i] : pairs) {
      ASSERT_GT(a.colstart[j + 1], a.colstart[j]);
      EXPECT_EQ(a.rowind[a.colstart[j]], i) << "the pivot entry of column " << j << " comes first";
      EXPECT_NE(a.colval[a.colstart[j]], 0.0);
    }
    eliminated += static_cast<int>(pairs.size());
    ASSERT_TRUE(kaldrkit::same_optimum(lp, a, 1e-6));
    // The tightest capacities that pass the room check: the same reduced
    // LP, or the presolve abandoned when the borrowed files cannot grow.
    kaldrkit::start();
    Args b = kaldrkit::lay_out(lp, {.room = 2 * nz, .mask = 256});
    b.run();
    if (b.result == -2) {
      ++tight_short;
      continue;
    }
    ++tight_done;
    ASSERT_EQ(b.result, a.result);
    EXPECT_TRUE(same_reduced(kaldrkit::read_reduced(a), kaldrkit::read_reduced(b)));
    EXPECT_EQ(b.prehis, a.prehis);
  }
  // The generator must give the eliminations something to do, and the tight
  // runs both outcomes.
  EXPECT_GT(eliminated, 300);
  EXPECT_GT(tight_done, 50);
  EXPECT_GT(tight_short, 0);
}

TEST_F(AggregatorRandom, AfterTheRowReductionsAndAcrossCycles) {
  // The row passes run before each aggregation and leave the row file with
  // its entries swapped about; a second cycle aggregates what they left.
  std::mt19937 gen(4711);
  for (int t = 0; t < 300; ++t) {
    SCOPED_TRACE("LP " + std::to_string(t));
    const lpkit::DenseLp lp = random_lp(gen);
    kaldrkit::start();
    Args a = kaldrkit::lay_out(lp, {.room = 6 * nonzeros(lp) + 100, .mask = 256 | 1 | 4 | 128});
    ::testing::AssertionResult sound = ::testing::AssertionSuccess();
    a.run(kaldrkit::aggregator_services([&](const kaldrkit::AggregatorView& v) {
      if (sound) sound = v.rc == 0 ? kaldrkit::rows_match_columns(v) : ::testing::AssertionFailure() << "rc " << v.rc;
    }));
    ASSERT_TRUE(a.result == 0 || a.result == 2) << a.result;
    ASSERT_TRUE(sound);
    ASSERT_TRUE(kaldrkit::history_matches(lp, a));
    ASSERT_TRUE(kaldrkit::same_optimum(lp, a, 1e-6));
  }
}

}  // namespace
