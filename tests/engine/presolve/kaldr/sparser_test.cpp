// The aggregator's sparser through the presolve with that step alone (option
// mask 1024, no scaling): the multiplier and cancellation rules on hand-made
// LPs against hand values of the reduced LP and the rebuilt column file,
// and random LPs whose every change must be a combination of equality rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/presolve/kaldr/presolve.h"
#include "tests/engine/lu/lu_kit.h"
#include "tests/engine/presolve/kaldr/kaldr_kit.h"

namespace {

using kaldrkit::Args;
using kaldrkit::make_lp;
using lpkit::kInf;
using Slots = std::vector<std::pair<int, double>>;

constexpr int kSparser = 1024;

std::string eliminated_line(long t) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%7ld nonzeros eliminated", t);
  return buf;
}

class Sparser : public ::testing::Test {
 protected:
  void SetUp() override { kaldrkit::start(); }
  void TearDown() override { lpkit::start(); }
};

// Three columns in [0, 10] with costs 1, 1, -1.
lpkit::DenseLp three(const std::vector<kaldrkit::RowSpec>& rows) {
  return make_lp({1, 1, -1}, rows, {0, 0, 0}, {10, 10, 10});
}

TEST_F(Sparser, TheMultiplierCancelsWhatItCanAndTheFileIsRebuilt) {
  struct Case {
    const char* name;
    lpkit::DenseLp lp;
    long eliminated;
    lpkit::DenseLp reduced;     // the reduced LP (all rows and columns stay)
    std::vector<Slots> slots;   // columns 1..3 of the column file afterwards (empty: as laid out)
  };
  const Case cases[] = {
      {"both ratios -2: the first wins, x3 <= 1",
       three({{4, 4, {1, 1, 0}}, {-kInf, 9, {2, 2, 1}}}), 2,
       three({{4, 4, {1, 1, 0}}, {-kInf, 1, {0, 0, 1}}}),
       {{{1, 1}}, {{1, 1}}, {{2, 1}}}},
      {"ratios -1 and -3: the smaller magnitude, 2 x2 + x3 <= 5",
       three({{4, 4, {1, 1, 0}}, {-kInf, 9, {1, 3, 1}}}), 1,
       three({{4, 4, {1, 1, 0}}, {-kInf, 5, {0, 2, 1}}}),
       {{{1, 1}}, {{1, 1}, {2, 2}}, {{2, 1}}}},
      {"a ratio of 99 is used",
       three({{4, 4, {1, 1, 0}}, {-kInf, 500, {99, 99, 1}}}), 2,
       three({{4, 4, {1, 1, 0}}, {-kInf, 104, {0, 0, 1}}}),
       {{{1, 1}}, {{1, 1}}, {{2, 1}}}},
      {"a ratio of 100 never is",
       three({{4, 4, {1, 1, 0}}, {-kInf, 500, {100, 100, 1}}}), 0,
       three({{4, 4, {1, 1, 0}}, {-kInf, 500, {100, 100, 1}}}), {}},
      {"an equality row that is changed: x3 = 2",
       three({{4, 4, {1, 1, 0}}, {6, 6, {1, 1, 1}}}), 2,
       three({{4, 4, {1, 1, 0}}, {2, 2, {0, 0, 1}}}),
       {{{1, 1}}, {{1, 1}}, {{2, 1}}}},
      {"an inequality row never serves",
       three({{-kInf, 4, {1, 1, 0}}, {-kInf, 9, {2, 2, 1}}}), 0,
       three({{-kInf, 4, {1, 1, 0}}, {-kInf, 9, {2, 2, 1}}}), {}},
      {"a row that does not hold the pattern is left alone",
       three({{4, 4, {1, 1, 0}}, {-kInf, 9, {2, 0, 1}}}), 0,
       three({{4, 4, {1, 1, 0}}, {-kInf, 9, {2, 0, 1}}}), {}},
      {"a combination leaving 4e-8, which the matrix would drop, is not made",
       three({{4, 4, {1, 1, 0}}, {-kInf, 9, {2, 2 + 4e-8, 1}}}), 0,
       three({{4, 4, {1, 1, 0}}, {-kInf, 9, {2, 2 + 4e-8, 1}}}), {}},
      {"one leaving 4e-7 is",
       three({{4, 4, {1, 1, 0}}, {-kInf, 9, {2, 2 + 4e-7, 1}}}), 1,
       three({{4, 4, {1, 1, 0}}, {-kInf, 1, {0, (2 + 4e-7) - 2.0, 1}}}),
       {{{1, 1}}, {{1, 1}, {2, (2 + 4e-7) - 2.0}}, {{2, 1}}}},
      {"entries of r at or below PIVATOL give no multiplier",
       three({{4, 4, {1, 1e-5, 0}}, {-kInf, 9, {0.5, 2, 1}}}), 1,
       three({{4, 4, {1, 1e-5, 0}}, {-kInf, 7, {0, 2 - 0.5e-5, 1}}}),
       {{{1, 1}}, {{1, 1e-5}, {2, 2 - 0.5e-5}}, {{2, 1}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kaldrkit::start();
    Args a = kaldrkit::lay_out(c.lp, {.mask = kSparser});
    const Args before = a;
    a.run();
    ASSERT_EQ(a.result, 0);
    EXPECT_EQ(kaldrkit::block_lines("Process: aggregator", "Aggregator done..."),
              std::vector<std::string>{eliminated_line(c.eliminated)});
    EXPECT_EQ(a.nzero, before.nzero - c.eliminated);
    EXPECT_EQ(a.nhist, 0);
    const kaldrkit::Reduced r = kaldrkit::read_reduced(a);
    ASSERT_EQ(r.lp.m, 2);
    for (int i = 1; i <= 2; ++i) {
      EXPECT_DOUBLE_EQ(r.lp.rl[i], c.reduced.rl[i]) << "row " << i;
      EXPECT_DOUBLE_EQ(r.lp.ru[i], c.reduced.ru[i]) << "row " << i;
      for (int j = 1; j <= 3; ++j) EXPECT_DOUBLE_EQ(r.lp.at(i, j), c.reduced.at(i, j)) << i << "," << j;
    }
    for (int j = 1; j <= 3; ++j) {
      const Slots want = c.slots.empty() ? kaldrkit::column_slots(before, j) : c.slots[j - 1];
      const Slots got = kaldrkit::column_slots(a, j);
      ASSERT_EQ(got.size(), want.size()) << "column " << j;
      for (std::size_t k = 0; k < got.size(); ++k) {
        EXPECT_EQ(got[k].first, want[k].first) << "column " << j;
        EXPECT_DOUBLE_EQ(got[k].second, want[k].second) << "column " << j;
      }
      EXPECT_EQ(a.beg[j], a.colstart[j]);
      EXPECT_EQ(a.end[j], a.colstart[j + 1] - 1);
    }
    EXPECT_TRUE(kaldrkit::same_optimum(c.lp, a));
  }
}

TEST_F(Sparser, RemovedEntriesStayBehindTheRebuiltColumns) {
  // x4 is fixed at entry and row 3 is free: their entries are removed ones,
  // which the rebuild keeps behind each column's active entries.
  const lpkit::DenseLp lp = make_lp({1, 1, -1, 1},
                                    {{4, 4, {1, 1, 0, 1}}, {-kInf, 9, {2, 2, 1, 0}}, {-kInf, kInf, {3, 0, 5, 7}}},
                                    {0, 0, 0, 2}, {10, 10, 10, 2});
  Args a = kaldrkit::lay_out(lp, {.mask = kSparser});
  a.run();
  ASSERT_EQ(a.result, 0);
  EXPECT_TRUE(kaldrkit::was_logged(eliminated_line(2)));
  EXPECT_EQ(a.nzero, 7);
  EXPECT_EQ(a.colstart, (std::vector<std::int32_t>{0, 1, 3, 4, 6, 8}));
  EXPECT_EQ(kaldrkit::column_slots(a, 1), (Slots{{1, 1}, {3, 3}}));
  EXPECT_EQ(kaldrkit::column_slots(a, 2), (Slots{{1, 1}}));
  EXPECT_EQ(kaldrkit::column_slots(a, 3), (Slots{{2, 1}, {3, 5}}));
  EXPECT_EQ(kaldrkit::column_slots(a, 4), (Slots{{1, 1}, {3, 7}}));  // removed: copied whole
  const kaldrkit::Reduced r = kaldrkit::read_reduced(a);
  EXPECT_DOUBLE_EQ(r.lp.ru[2], 5.0);  // 9 - 2 * (4 - 2)
  EXPECT_TRUE(kaldrkit::same_optimum(lp, a));
}

// ---- random LPs ----

// An LP over n columns in [0, 10] around a point x0: equality rows of two to
// four entries, rows that hold the pattern of one of them plus one to three
// columns (with entries that are multiples of it in some columns, so that
// they cancel), and random rows; each non-equality row <= or >=.
lpkit::DenseLp random_lp(std::mt19937& gen, int n, int m) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  auto value = [&] { return (unit(gen) < 0.5 ? -1.0 : 1.0) * (1.0 + unit(gen)); };
  std::vector<std::vector<double>> rows;
  std::vector<bool> equality;
  std::vector<int> eq;
  for (int i = 0; i < m; ++i) {
    std::vector<double> a(n, 0.0);
    const int kind = eq.empty() ? 0 : static_cast<int>(gen() % 3);
    if (kind == 1) {
      const std::vector<double>& r = rows[eq[gen() % eq.size()]];
      const double f = value();
      for (int j = 0; j < n; ++j)
        if (r[j] != 0.0) a[j] = unit(gen) < 0.5 ? f * r[j] : value();
      const int extra = 1 + static_cast<int>(gen() % 3);
      for (int k = 0; k < extra; ++k) a[gen() % n] = value();
    } else {
      const int len = 2 + static_cast<int>(gen() % 3);
      for (int k = 0; k < len; ++k) a[gen() % n] = value();
    }
    const bool is_eq = kind == 0 || unit(gen) < 0.3;
    if (is_eq) eq.push_back(i);
    rows.push_back(a);
    equality.push_back(is_eq);
  }
  lpkit::DenseLp lp(m, n);
  std::vector<double> x0(n);
  for (int j = 1; j <= n; ++j) {
    x0[j - 1] = 1.0 + 8.0 * unit(gen);
    lp.c[j] = unit(gen) - 0.5;
    lp.ub[j] = 10;
  }
  for (int i = 1; i <= m; ++i) {
    double act = 0.0;
    for (int j = 0; j < n; ++j) act += rows[i - 1][j] * x0[j];
    if (equality[i - 1])
      lp.row(i, act, act, rows[i - 1]);
    else if (gen() % 2 == 0)
      lp.row(i, -kInf, act + 2.0 * unit(gen), rows[i - 1]);
    else
      lp.row(i, act - 2.0 * unit(gen), kInf, rows[i - 1]);
  }
  return lp;
}

// The finite side of row i (lower when finite, else upper).
double side(const lpkit::DenseLp& lp, int i) { return std::fabs(lp.rl[i]) < 1e19 ? lp.rl[i] : lp.ru[i]; }

// Augmented rows [a_i | side_i] as a square dense matrix.
lukit::Dense augmented(const std::vector<std::vector<double>>& rows, int n) {
  const int size = std::max<int>(n + 1, static_cast<int>(rows.size()));
  lukit::Dense d(size + 1, std::vector<double>(size + 1, 0.0));
  for (std::size_t k = 0; k < rows.size(); ++k)
    for (int j = 0; j <= n; ++j) d[k + 1][j + 1] = rows[k][j];
  return d;
}

std::vector<double> aug_row(const lpkit::DenseLp& lp, int i) {
  std::vector<double> r(lp.n + 1);
  for (int j = 1; j <= lp.n; ++j) r[j - 1] = lp.at(i, j);
  r[lp.n] = side(lp, i);
  return r;
}

TEST(SparserRandom, EveryChangeIsACombinationOfEqualityRowsAndTheCountIsReported) {
  std::mt19937 gen(7351);
  long total = 0;
  for (int trial = 0; trial < 60; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    kaldrkit::start();
    const int n = 5 + static_cast<int>(gen() % 8), m = 4 + static_cast<int>(gen() % 8);
    const lpkit::DenseLp lp = random_lp(gen, n, m);
    Args a = kaldrkit::lay_out(lp, {.mask = kSparser});
    const int nz_before = a.nzero;
    a.run();
    ASSERT_EQ(a.result, 0);
    // The count line, and the file shorter by it.
    long t = -1;
    for (const std::string& l : kaldrkit::block_lines("Process: aggregator", "Aggregator done..."))
      std::sscanf(l.c_str(), "%ld nonzeros eliminated", &t);
    ASSERT_GE(t, 0);
    EXPECT_EQ(a.nzero, nz_before - t);
    const kaldrkit::Reduced r = kaldrkit::read_reduced(a);
    ASSERT_EQ(r.lp.m, m);
    ASSERT_EQ(r.lp.n, n);
    EXPECT_EQ(r.stray, 0);
    int entries = 0;
    for (int i = 1; i <= m; ++i)
      for (int j = 1; j <= n; ++j) entries += r.lp.at(i, j) != 0.0;
    EXPECT_EQ(entries, nz_before - t);
    // Each row moved by a combination of the equality rows, right-hand side
    // with it; the equality rows span what they spanned.
    std::vector<std::vector<double>> old_eq, new_eq;
    for (int i = 1; i <= m; ++i)
      if (lp.rl[i] == lp.ru[i]) {
        old_eq.push_back(aug_row(lp, i));
        new_eq.push_back(aug_row(r.lp, i));
      }
    const int rank = lukit::dense_rank(augmented(old_eq, n));
    for (int i = 1; i <= m; ++i) {
      std::vector<double> delta = aug_row(r.lp, i);
      const std::vector<double> was = aug_row(lp, i);
      for (int k = 0; k <= n; ++k) delta[k] -= was[k];
      std::vector<std::vector<double>> with = old_eq;
      with.push_back(delta);
      EXPECT_EQ(lukit::dense_rank(augmented(with, n)), rank) << "row " << i;
      EXPECT_EQ(r.lp.ru[i] - r.lp.rl[i], lp.ru[i] - lp.rl[i]) << "row " << i;
    }
    std::vector<std::vector<double>> both = old_eq;
    both.insert(both.end(), new_eq.begin(), new_eq.end());
    EXPECT_EQ(lukit::dense_rank(augmented(new_eq, n)), rank);
    EXPECT_EQ(lukit::dense_rank(augmented(both, n)), rank);
    // Active parts in row order.
    for (int j = 1; j <= n; ++j)
      for (int s = a.beg[j]; s < a.end[j]; ++s) EXPECT_LT(a.rowind[s], a.rowind[s + 1]) << "column " << j;
    EXPECT_TRUE(kaldrkit::same_optimum(lp, a, 1e-6));
    total += t;
  }
  EXPECT_GT(total, 30);  // the trials do cancel
}

}  // namespace
