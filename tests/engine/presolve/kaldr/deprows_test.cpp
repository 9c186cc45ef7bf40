// The aggregator's dependent-row step through the presolve with that step
// alone (option mask 512, no scaling): the cases that decide which rows go
// (with their log lines), inconsistent right-hand sides, the growth of the
// column file, and random equality systems of known rank checked by a dense
// rank.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/presolve/kaldr/presolve.h"
#include "tests/engine/lu/lu_kit.h"
#include "tests/engine/presolve/kaldr/kaldr_kit.h"

namespace {

using kaldrkit::Args;
using kaldrkit::make_lp;
using lpkit::kInf;
using Lines = std::vector<std::string>;

constexpr int kDependentRows = 512;

class DependentRows : public ::testing::Test {
 protected:
  void SetUp() override { kaldrkit::start(); }
  void TearDown() override { lpkit::start(); }
};

Lines aggregator_lines() { return kaldrkit::block_lines("Process: aggregator", "Aggregator done..."); }

std::string count_line(long d) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%7ld rows dependent", d);
  return buf;
}

std::string inconsistent_line(long row, double rhs, double expected) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "Inconsistent row: %8ld   RHS: %12.5e   Expected RHS: %12.5e", row, rhs, expected);
  return buf;
}

// The rows a presolve call removed as dependent (status -11), in index order.
std::vector<int> dependent(const Args& a) {
  std::vector<int> out;
  for (int i = 1; i <= a.m; ++i)
    if (a.stat[a.n + i] == -11) out.push_back(i);
  return out;
}

// Three columns in [0, 10] with costs 1, 2, 3 and the given rows.
lpkit::DenseLp three(const std::vector<kaldrkit::RowSpec>& rows) {
  return make_lp({1, 2, 3}, rows, {0, 0, 0}, {10, 10, 10});
}

TEST_F(DependentRows, WhichRowsGoAndWhatTheLogSays) {
  struct Case {
    const char* name;
    lpkit::DenseLp lp;
    std::vector<int> dependent;  // rows removed with status -11
    Lines lines;                 // between "Process: aggregator" and "Aggregator done..."
    int result;
    int inconsistent;  // the row with status 3, or 0
  };
  const Case cases[] = {
      {"two identical rows: the one of lower index goes",
       three({{1, 1, {1, 1, 0}}, {1, 1, {1, 1, 0}}}), {1}, {count_line(1)}, 0, 0},
      {"right-hand sides 1 and 2: the first row is inconsistent, its residual -1",
       three({{1, 1, {1, 1, 0}}, {2, 2, {1, 1, 0}}}), {},
       {count_line(1), inconsistent_line(1, 1.0, -1.0), "Primal infeasibility detected"}, 4, 1},
      {"every row holds a column singleton",
       three({{1, 1, {1, 1, 0}}, {1, 1, {1, 0, 1}}}), {}, {count_line(0)}, 0, 0},
      {"rows with singletons peeled leave the others to the factorization",
       make_lp({1, 1, 1, 1}, {{1, 1, {1, 1, 1, 1}}, {2, 2, {2, 2, 0, 0}}, {1, 1, {1, 1, 0, 0}}}, {0, 0, 0, 0},
               {10, 10, 10, 10}),
       {2}, {count_line(1)}, 0, 0},
      {"an inequality row never takes part",
       three({{1, 1, {1, 1, 0}}, {-kInf, 1, {1, 1, 0}}, {2, kInf, {2, 2, 0}}}), {}, {count_line(0)}, 0, 0},
      {"a third row that sums the other two",
       three({{1, 1, {1, 1, 0}}, {2, 2, {0, 1, 1}}, {3, 3, {1, 2, 1}}}), {1}, {count_line(1)}, 0, 0},
      {"a mismatch within the tolerance is no inconsistency",
       three({{1, 1, {1, 1, 0}}, {1 + 5e-10, 1 + 5e-10, {1, 1, 0}}}), {1}, {count_line(1)}, 0, 0},
      // Rows differing by d in one entry: column 3 is reduced first (heap
      // order on equal lengths), column 2 is deferred.
      {"d = 5e-9 in the first reduced column: no pivot, and the deferred column gives none",
       three({{1, 1, {1, 1, 1}}, {1, 1, {1, 1, 1 + 5e-9}}}), {1}, {count_line(1)}, 0, 0},
      // Refused by the PIVATOL floor, the column is deferred, not taken as
      // dependent: the null vector finds it (x3 = 5 here, the rows agree).
      {"d = 1e-6 in the first reduced column: deferred, then a pivot without the floor",
       three({{6, 6, {1, 1, 1}}, {6.000005, 6.000005, {1, 1, 1 + 1e-6}}}), {}, {count_line(0)}, 0, 0},
      {"d = 1e-6 in the deferred column: the null vector finds it, pivot without the PIVATOL floor",
       three({{1, 1, {1, 1, 1}}, {1, 1, {1, 1 + 1e-6, 1}}}), {}, {count_line(0)}, 0, 0},
      {"d = 5e-9 in the deferred column: the product stays within PIVXTOL",
       three({{1, 1, {1, 1, 1}}, {1, 1, {1, 1 + 5e-9, 1}}}), {1}, {count_line(1)}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kaldrkit::start();
    Args a = kaldrkit::lay_out(c.lp, {.mask = kDependentRows});
    a.run();
    EXPECT_EQ(a.result, c.result);
    EXPECT_EQ(aggregator_lines(), c.lines);
    EXPECT_EQ(dependent(a), c.dependent);
    if (c.inconsistent != 0) {
      EXPECT_EQ(a.stat[a.n + c.inconsistent], 3);
      continue;
    }
    // The removed rows are in the history and the other rows stay.
    EXPECT_TRUE(kaldrkit::history_matches(c.lp, a));
    int active = 0;
    for (int i = 1; i <= a.m; ++i) active += a.stat[a.n + i] > -2;
    EXPECT_EQ(active, a.m - static_cast<int>(c.dependent.size()));
    EXPECT_EQ(kaldrkit::read_reduced(a).stray, 0);
    EXPECT_TRUE(kaldrkit::same_optimum(c.lp, a));
  }
}

TEST_F(DependentRows, TheReducedLpLosesTheRowAndKeepsItsOptimum) {
  // x1 + x2 + x3 = 4, x2 - x3 = 0, x1 + 2 x2 = 4 (the sum of the first two):
  // the first row goes, the reduced LP is the last two rows as they were.
  const lpkit::DenseLp lp =
      make_lp({1, -1, 2}, {{4, 4, {1, 1, 1}}, {0, 0, {0, 1, -1}}, {4, 4, {1, 2, 0}}}, {0, 0, 0}, {10, 10, 10});
  Args a = kaldrkit::lay_out(lp, {.mask = kDependentRows});
  a.run();
  ASSERT_EQ(a.result, 0);
  EXPECT_EQ(dependent(a), (std::vector<int>{1}));
  EXPECT_EQ(a.nhist, 1);
  EXPECT_EQ(a.prehis[1], a.n + 1);
  const kaldrkit::Reduced r = kaldrkit::read_reduced(a);
  EXPECT_EQ(r.row, (std::vector<int>{2, 3}));
  ASSERT_EQ(r.lp.m, 2);
  for (int k = 1; k <= 2; ++k) {
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(r.lp.at(k, j), lp.at(k + 1, j)) << k << "," << j;
    EXPECT_EQ(r.lp.rl[k], lp.rl[k + 1]);
    EXPECT_EQ(r.lp.ru[k], lp.ru[k + 1]);
  }
  // The removed row's entries left the active parts of its columns.
  for (int j = 1; j <= 3; ++j)
    for (int s = a.beg[j]; s <= a.end[j]; ++s) EXPECT_NE(a.rowind[s], 1) << "column " << j;
  EXPECT_TRUE(kaldrkit::same_optimum(lp, a));
}

// Two equality rows that need the elimination, padded with empty
// inequality rows so that a reduced column does not fit behind the file's
// 3 nz slots (its room is m).
lpkit::DenseLp padded(int empty_rows) {
  lpkit::DenseLp lp(2 + empty_rows, 3);
  lp.row(1, 1, 1, std::vector<double>{1, 1, 1});
  lp.row(2, 2, 2, std::vector<double>{1, 1, 2});
  for (int i = 3; i <= lp.m; ++i) lp.row(i, -kInf, 5, std::vector<double>{0, 0, 0});
  lp.c = {0, 1, 2, 3};
  for (int j = 1; j <= 3; ++j) lp.ub[j] = 10;
  return lp;
}

// Services whose aggregator works on owned copies of the column file (the
// presolve copies them back when they fit), to let the file grow.
orbe::PresolveServices owned_files() {
  orbe::PresolveServices s;
  s.aggregate = [](orbe::PresolveContext& ctx, std::int32_t* colstart, orbe::ArrayDesc& rowind,
                   orbe::ArrayDesc& colval, orbe::ArrayDesc& colind, std::int32_t* statcol, std::int32_t* statrow,
                   double* ub, double* lb, std::int32_t* colbeg, std::int32_t* colend, std::int32_t* rowbeg,
                   std::int32_t* rowend, std::int32_t* nenta, const std::int32_t* mdact, double* mrhs, double* cost,
                   std::int32_t* prehis, std::int32_t& nhist, std::int32_t* iwork, std::int32_t* pretypcol,
                   std::int32_t* pretyprow, std::int32_t* iwork2, std::int32_t* iwork3, std::int32_t* iwork4,
                   std::int32_t* iwork5, std::int32_t* iwork5row, double* rwork, double& objcn, std::int32_t& mask,
                   std::int32_t* iwork6, std::int32_t* iwork7, double* rwork2, std::int32_t& rc) {
    for (orbe::ArrayDesc* d : {&rowind, &colval}) {
      orbe::ArrayDesc own{nullptr, nullptr, d->count, d->elsize};
      orbe::arralloc(own);
      std::memcpy(own.data, d->data, static_cast<std::size_t>(d->count) * static_cast<std::size_t>(d->elsize));
      *d = own;
    }
    orbe::aggregator(ctx, colstart, rowind, colval, colind, statcol, statrow, ub, lb, colbeg, colend, rowbeg, rowend,
                     nenta, mdact, mrhs, cost, prehis, nhist, iwork, pretypcol, pretyprow, iwork2, iwork3, iwork4,
                     iwork5, iwork5row, rwork, objcn, mask, iwork6, iwork7, rwork2, rc);
  };
  return s;
}

TEST_F(DependentRows, AColumnFileThatMustGrowFailsOnBorrowedStorageAndGrowsOwnedStorage) {
  const lpkit::DenseLp lp = padded(40);
  // Borrowed: nz = 6, the file's 34 slots hold nz + 1 + m = 49 no more.
  Args borrowed = kaldrkit::lay_out(lp, {.mask = kDependentRows});
  ASSERT_EQ(borrowed.nzero, 6);
  ASSERT_LT(borrowed.colcap, borrowed.nzero + 1 + lp.m);
  borrowed.run();
  EXPECT_EQ(borrowed.result, -2);
  for (const std::string& l : orbe_test::captured()) EXPECT_EQ(l.find("rows dependent"), std::string::npos);
  // Owned: the file grows, and the outcome is the one of a file with room.
  kaldrkit::start();
  Args owned = kaldrkit::lay_out(lp, {.mask = kDependentRows});
  owned.run(owned_files());
  kaldrkit::start();
  Args roomy = kaldrkit::lay_out(lp, {.room = 100, .mask = kDependentRows});
  roomy.run();
  ASSERT_EQ(roomy.result, 0);
  EXPECT_EQ(owned.result, 0);
  EXPECT_TRUE(kaldrkit::was_logged(count_line(0)));
  EXPECT_EQ(owned.stat, roomy.stat);
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(kaldrkit::column_slots(owned, j), kaldrkit::column_slots(roomy, j));
}

// ---- random equality systems of known rank ----

struct System {
  lpkit::DenseLp lp{0, 0};
  std::vector<double> x0;  // a point in the box that meets every row
};

// m equality rows over n columns in [0, 10]: `base` rows of two to four
// random entries (of magnitudes between 0.1 and 20 when `spread`), the
// others combinations of two or three of them, in random order; a few
// inequality rows among them. b = A x0.
System random_system(std::mt19937& gen, int n, int base, int combos, int inequalities, bool spread) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_int_distribution<int> col(1, n);
  std::vector<std::vector<double>> rows;
  for (int r = 0; r < base; ++r) {
    std::vector<double> a(n + 1, 0.0);
    const int len = 2 + static_cast<int>(gen() % 3);
    for (int k = 0; k < len; ++k) {
      const double magnitude = spread ? std::pow(10.0, static_cast<int>(gen() % 3) - 1) : 1.0;
      a[col(gen)] = (unit(gen) < 0.5 ? -1.0 : 1.0) * (1.0 + unit(gen)) * magnitude;
    }
    rows.push_back(a);
  }
  for (int r = 0; r < combos; ++r) {
    std::vector<double> a(n + 1, 0.0);
    const int parts = 2 + static_cast<int>(gen() % 2);
    for (int p = 0; p < parts; ++p) {
      const std::vector<double>& b = rows[gen() % base];
      const double f = (unit(gen) < 0.5 ? -1.0 : 1.0) * (0.5 + unit(gen));
      for (int j = 1; j <= n; ++j) a[j] += f * b[j];
    }
    rows.push_back(a);
  }
  std::shuffle(rows.begin(), rows.end(), gen);
  System s;
  const int m = static_cast<int>(rows.size()) + inequalities;
  s.lp = lpkit::DenseLp(m, n);
  s.x0.assign(n + 1, 0.0);
  for (int j = 1; j <= n; ++j) {
    s.x0[j] = 1.0 + 8.0 * unit(gen);
    s.lp.c[j] = unit(gen) - 0.5;
    s.lp.ub[j] = 10;
  }
  for (int i = 1; i <= m; ++i) {
    std::vector<double> a = i <= static_cast<int>(rows.size()) ? rows[i - 1] : rows[gen() % rows.size()];
    a.erase(a.begin());
    double act = 0.0;
    for (int j = 1; j <= n; ++j) act += a[j - 1] * s.x0[j];
    if (i <= static_cast<int>(rows.size()))
      s.lp.row(i, act, act, a);
    else
      s.lp.row(i, -kInf, act + 1.0, a);
  }
  return s;
}

// The rows `which` of the LP's matrix, with their right-hand sides (rl) as
// a last column when `augmented`; every row and then every column divided
// by its largest magnitude, which keeps the rank and lets the dense rank's
// tolerance judge the spread systems too.
lukit::Dense rows_of(const lpkit::DenseLp& lp, const std::vector<int>& which, bool augmented) {
  const int width = std::max<int>(lp.n + (augmented ? 1 : 0), static_cast<int>(which.size()));
  lukit::Dense d(width + 1, std::vector<double>(width + 1, 0.0));
  for (std::size_t k = 0; k < which.size(); ++k) {
    for (int j = 1; j <= lp.n; ++j) d[k + 1][j] = lp.at(which[k], j);
    if (augmented) d[k + 1][lp.n + 1] = lp.rl[which[k]];
  }
  for (int pass = 0; pass < 2; ++pass)
    for (int a = 1; a <= width; ++a) {
      double largest = 0.0;
      for (int b = 1; b <= width; ++b) largest = std::max(largest, std::fabs(pass == 0 ? d[a][b] : d[b][a]));
      if (largest == 0.0) continue;
      for (int b = 1; b <= width; ++b) (pass == 0 ? d[a][b] : d[b][a]) /= largest;
    }
  return d;
}

TEST(DependentRowsRandom, ExactlyTheDependentRowsGoAndTheKeptRowsHaveFullRank) {
  std::mt19937 gen(20240611);
  int reported = 0, removed = 0;
  for (int trial = 0; trial < 120; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    kaldrkit::start();
    // Every fourth system is larger, so that the pre-passes leave more to
    // the elimination and the null vectors.
    const bool large = trial % 4 == 3;
    const int n = large ? 30 + static_cast<int>(gen() % 30) : 6 + static_cast<int>(gen() % 10);
    const int base = 2 + static_cast<int>(gen() % (n - 2));
    const int combos = 1 + static_cast<int>(gen() % (large ? 10 : 4));
    // Every other small system has entries of spread magnitudes (the
    // larger ones would put the rank near the step's absolute tolerances).
    const bool spread = !large && trial % 2 == 1;
    System s = random_system(gen, n, base, combos, trial % 3, spread);
    // Every third trial one right-hand side is made inconsistent.
    const bool broken = trial % 3 == 2;
    std::vector<int> equalities;
    for (int i = 1; i <= s.lp.m; ++i)
      if (s.lp.rl[i] == s.lp.ru[i]) equalities.push_back(i);
    const int rank = lukit::dense_rank(rows_of(s.lp, equalities, false));
    if (broken) {
      const int i = equalities[gen() % equalities.size()];
      s.lp.rl[i] = s.lp.ru[i] = s.lp.rl[i] + 1.0;
    }
    const bool infeasible = lukit::dense_rank(rows_of(s.lp, equalities, true)) > rank;
    // The spread systems are scaled first, as the presolve's cycle does.
    Args a = kaldrkit::lay_out(s.lp, {.mask = kDependentRows, .scale = spread ? 1 : 0});
    a.run();
    std::vector<int> kept, gone, stopped;
    for (int i : equalities) {
      if (a.stat[a.n + i] > -2 && a.stat[a.n + i] != 3) kept.push_back(i);
      if (a.stat[a.n + i] <= -2) gone.push_back(i);
      if (a.stat[a.n + i] == 3) stopped.push_back(i);
    }
    for (int i = 1; i <= s.lp.m; ++i)
      if (s.lp.rl[i] != s.lp.ru[i]) {
        EXPECT_EQ(a.stat[a.n + i], 0) << "inequality row " << i;
      }
    // m - rank rows have no pivot; the kept ones have full rank.
    EXPECT_EQ(gone.size() + stopped.size(), equalities.size() - rank);
    EXPECT_EQ(lukit::dense_rank(rows_of(s.lp, kept, false)), static_cast<int>(kept.size()));
    EXPECT_TRUE(kaldrkit::was_logged(count_line(static_cast<long>(equalities.size() - rank))));
    if (!infeasible) {
      EXPECT_EQ(a.result, 0);
      EXPECT_TRUE(stopped.empty());
      // The reduced LP drops rows, so its optimum is at most the original's;
      // its optimal point meets every row of the original, so it is the
      // original's optimum. A changed right-hand side may leave the box
      // without a point.
      if (!broken) {
        const kaldrkit::Reduced r = kaldrkit::read_reduced(a);
        const kaldrkit::Optimum reduced = kaldrkit::reference(r.lp), original = kaldrkit::reference(s.lp);
        ASSERT_EQ(reduced.status, kaldrkit::Optimum::kOptimal);
        for (int i = 1; i <= s.lp.m; ++i) {
          double act = 0.0;
          for (int j = 1; j <= s.lp.n; ++j) act += s.lp.at(i, j) * reduced.x[j];
          const double tol = 1e-7 * (1.0 + std::fabs(s.lp.ru[i] < kInf ? s.lp.ru[i] : s.lp.rl[i]));
          EXPECT_GE(act, s.lp.rl[i] - tol) << "row " << i;
          EXPECT_LE(act, s.lp.ru[i] + tol) << "row " << i;
        }
        EXPECT_NEAR(reduced.value, original.value, 1e-6 * (1.0 + std::fabs(original.value)));
      }
    } else {
      // Every reported row is dependent on the kept ones, its right-hand
      // side not: the augmented rank grows with it.
      EXPECT_EQ(a.result, 4);
      ASSERT_FALSE(stopped.empty());
      EXPECT_TRUE(kaldrkit::was_logged("Primal infeasibility detected"));
      const int kept_rank = lukit::dense_rank(rows_of(s.lp, kept, true));
      for (int i : stopped) {
        std::vector<int> with = kept;
        with.push_back(i);
        EXPECT_EQ(lukit::dense_rank(rows_of(s.lp, with, false)), static_cast<int>(kept.size())) << "row " << i;
        EXPECT_EQ(lukit::dense_rank(rows_of(s.lp, with, true)), kept_rank + 1) << "row " << i;
      }
    }
    // The right-hand sides of consistent removed rows agree with the kept rows.
    const int kept_rank = lukit::dense_rank(rows_of(s.lp, kept, true));
    for (int i : gone) {
      std::vector<int> with = kept;
      with.push_back(i);
      EXPECT_EQ(lukit::dense_rank(rows_of(s.lp, with, true)), kept_rank) << "row " << i;
    }
    reported += static_cast<int>(stopped.size());
    removed += static_cast<int>(gone.size());
  }
  // The trials reach both outcomes.
  EXPECT_GT(reported, 5);
  EXPECT_GT(removed, 20);
}

}  // namespace
