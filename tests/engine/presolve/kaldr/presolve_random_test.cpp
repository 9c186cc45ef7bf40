// Random small sparse LPs through the presolve's reductions: each LP is
// feasible by construction and carries the structures the reductions look
// for (singleton rows, forcing and redundant rows, multiples of other rows
// and columns, two-entry equalities, columns with an infinite bound). After
// the step the activity bounds must equal a recomputation and the row file
// the transpose of the active parts; the history must match the statuses;
// and the reduced LP's optimum plus xobjcn must equal the original's, under
// every bound-check mode.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/presolve/kaldr/passes.h"
#include "tests/engine/presolve/kaldr/kaldr_kit.h"

namespace {

using kaldrkit::Args;
using lpkit::kInf;

// A feasible LP around a point x0 inside the column bounds; with
// `integers`, about one column in three is of integer type (x0 is
// integral).
lpkit::DenseLp random_lp(std::mt19937& gen, bool integers = false) {
  std::uniform_int_distribution<int> size(3, 9), coef(-3, 3), pick(0, 99);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const int m = size(gen), n = size(gen);
  lpkit::DenseLp lp(m, n);
  std::vector<double> x0(n + 1);
  for (int j = 1; j <= n; ++j) {
    lp.c[j] = coef(gen);
    lp.lb[j] = -std::floor(3 * unit(gen));
    lp.ub[j] = lp.lb[j] + 1 + std::floor(5 * unit(gen));
    if (pick(gen) < 10) lp.ub[j] = lp.lb[j];  // fixed at entry
    if (pick(gen) < 15) {                     // one infinite bound
      if (pick(gen) < 50)
        lp.lb[j] = -kInf;
      else
        lp.ub[j] = kInf;
    }
    const double lo = std::fabs(lp.lb[j]) < kInf ? lp.lb[j] : lp.ub[j] - 4;
    const double hi = std::fabs(lp.ub[j]) < kInf ? lp.ub[j] : lo + 4;
    x0[j] = lo + std::floor((hi - lo + 1) * unit(gen));
    if (x0[j] > hi) x0[j] = hi;
    if (integers && pick(gen) < 33) lp.type[j] = 1;
  }
  for (int i = 1; i <= m; ++i) {
    const int kind = pick(gen);
    if (kind < 15) {  // a singleton row
      const int a = coef(gen);
      lp.at(i, 1 + static_cast<int>(gen() % n)) = a == 0 ? 2 : a;
    } else if (kind < 30 && i > 1) {  // a multiple of an earlier row
      const int r = 1 + static_cast<int>(gen() % (i - 1));
      const double ratio = (pick(gen) < 50 ? -1.0 : 1.0) * (1 + static_cast<int>(gen() % 3)) / 2.0;
      for (int j = 1; j <= n; ++j) lp.at(i, j) = ratio * lp.at(r, j);
    } else if (kind < 42) {  // two entries
      const int j1 = 1 + static_cast<int>(gen() % n), j2 = 1 + static_cast<int>(gen() % n);
      const int a1 = 1 + static_cast<int>(gen() % 3), a2 = coef(gen);
      lp.at(i, j1) = a1;
      if (j2 != j1) lp.at(i, j2) = a2 == 0 ? 1 : a2;
    } else {
      for (int j = 1; j <= n; ++j)
        if (pick(gen) < 35) lp.at(i, j) = coef(gen);
    }
  }
  // Some columns are a multiple of another, with the cost in that ratio.
  for (int j = 2; j <= n; ++j) {
    if (pick(gen) >= 12) continue;
    const int k = 1 + static_cast<int>(gen() % (j - 1));
    const double ratio = (pick(gen) < 50 ? -1.0 : 1.0) * (1 + static_cast<int>(gen() % 4)) / 2.0;
    for (int i = 1; i <= m; ++i) lp.at(i, j) = ratio * lp.at(i, k);
    lp.c[j] = ratio * lp.c[k];
  }
  for (int i = 1; i <= m; ++i) {
    // A forcing row: its columns sit at the bounds that maximise it.
    const bool forcing = pick(gen) < 10;
    double act = 0.0;
    bool finite_max = true;
    for (int j = 1; j <= n; ++j) {
      const double a = lp.at(i, j);
      if (a == 0.0) continue;
      if (forcing) {
        const double b = a > 0 ? lp.ub[j] : lp.lb[j];
        if (std::fabs(b) < kInf)
          x0[j] = b;
        else
          finite_max = false;
      }
      act += a * x0[j];
    }
    const int bounds = pick(gen);
    const double slack = std::floor(4 * unit(gen));
    if (forcing && finite_max) {
      lp.rl[i] = act;
      lp.ru[i] = bounds < 50 ? kInf : act + slack;
    } else if (bounds < 30) {
      lp.rl[i] = lp.ru[i] = act;
    } else if (bounds < 55) {
      lp.rl[i] = -kInf;
      lp.ru[i] = act + slack;
    } else if (bounds < 80) {
      lp.rl[i] = act - slack;
      lp.ru[i] = kInf;
    } else if (bounds < 95) {
      lp.rl[i] = act - slack;
      lp.ru[i] = act + 1 + slack;
    }  // else a free row
  }
  // The forcing rows moved x0 after earlier rows took their bounds from it:
  // widen every row to hold the final point.
  for (int i = 1; i <= m; ++i) {
    double act = 0.0;
    for (int j = 1; j <= n; ++j) act += lp.at(i, j) * x0[j];
    if (lp.rl[i] > -kInf && act < lp.rl[i]) lp.rl[i] = act;
    if (lp.ru[i] < kInf && act > lp.ru[i]) lp.ru[i] = act;
  }
  return lp;
}

class PresolveRandom : public ::testing::Test {
 protected:
  void SetUp() override { lpkit::start(); }
  void TearDown() override { lpkit::start(); }
};

// The presolve's pass loop with the given mask and bound-check mode on lp,
// checked after the step and at the end; the removals it made. An LP with
// integer columns may come out tighter (integral implied bounds), never
// looser: its reduced optimum plus xobjcn is at least the original's.
int loop_checked(const lpkit::DenseLp& lp, int mask, int bndmode) {
  lpkit::start();
  Args a = kaldrkit::lay_out(lp, {.mask = mask, .bndmode = bndmode});
  a.run(kaldrkit::loop_services(
      [](orbe::PresolveContext& ctx, orbe::PresolveArrays& p) { EXPECT_TRUE(kaldrkit::step_consistent(ctx, p)); }));
  EXPECT_TRUE(kaldrkit::history_matches(lp, a));
  EXPECT_EQ(kaldrkit::read_reduced(a).stray, 0);
  bool integers = false;
  for (int j = 1; j <= lp.n; ++j) integers = integers || lp.type[j] != 0;
  if (!integers) {
    EXPECT_TRUE(a.result == 0 || a.result == 2) << a.result;
    EXPECT_TRUE(kaldrkit::same_optimum(lp, a));
  } else if (a.result == 0 || a.result == 2) {
    const kaldrkit::Reduced r = kaldrkit::read_reduced(a);
    const kaldrkit::Optimum reduced = kaldrkit::reference(r.lp);
    const double original = kaldrkit::reference(lp).value;
    if (r.lp.n + r.lp.m > 0 && reduced.status != kaldrkit::Optimum::kOptimal) return a.nhist;  // cut off entirely
    const double value = r.objcn + (r.lp.n + r.lp.m > 0 ? reduced.value : 0.0);
    EXPECT_GE(value, original - 1e-7 * (1 + std::fabs(original)));
  }
  return a.nhist;
}

TEST_F(PresolveRandom, RowReductionsKeepTheOptimumAndASoundStep) {
  std::mt19937 gen(20240611);
  int solved = 0, removals = 0;
  for (int trial = 0; trial < 400; ++trial) {
    const lpkit::DenseLp lp = random_lp(gen);
    if (kaldrkit::reference(lp).status != kaldrkit::Optimum::kOptimal) continue;
    ++solved;
    SCOPED_TRACE(trial);
    // 1. The pass loop with the singleton-row, row-activity and doubleton-row
    //    bits.
    removals += loop_checked(lp, 1 | 4 | 128, 0);
    // 2. Duplicate rows, then doubleton rows, right after the set-up.
    lpkit::start();
    Args d = kaldrkit::lay_out(lp, {.mask = 64});
    d.run(kaldrkit::step_services([](orbe::PassStep& st) {
      orbe::ROWDUP(st);
      ASSERT_EQ(*st.a.result, 0);
      EXPECT_TRUE(kaldrkit::step_consistent(st.ctx, st.a));
      orbe::DBLROW(st);
      ASSERT_EQ(*st.a.result, 0);
      EXPECT_TRUE(kaldrkit::step_consistent(st.ctx, st.a));
    }));
    ASSERT_TRUE(d.result == 0 || d.result == 2) << d.result;
    EXPECT_TRUE(kaldrkit::history_matches(lp, d));
    EXPECT_TRUE(kaldrkit::same_optimum(lp, d));
    removals += d.nhist;
  }
  // Most instances have an optimum, and the reductions had work to do.
  EXPECT_GT(solved, 250);
  EXPECT_GT(removals, 2 * solved);
}

TEST_F(PresolveRandom, EveryPassUnderEveryBoundCheckModeKeepsTheOptimum) {
  std::mt19937 gen(77);
  int solved = 0;
  std::vector<int> removals(3, 0);
  for (int trial = 0; trial < 400; ++trial) {
    const lpkit::DenseLp lp = random_lp(gen);
    if (kaldrkit::reference(lp).status != kaldrkit::Optimum::kOptimal) continue;
    ++solved;
    for (int mode = 0; mode <= 2; ++mode) {
      SCOPED_TRACE(::testing::Message() << "trial " << trial << " mode " << mode);
      removals[mode] += loop_checked(lp, 0xff, mode);
    }
  }
  EXPECT_GT(solved, 200);
  for (int mode = 0; mode <= 2; ++mode) EXPECT_GT(removals[mode], 3 * solved);
}

TEST_F(PresolveRandom, IntegerColumnsOnlyEverTightenTheRelaxation) {
  std::mt19937 gen(4242);
  int solved = 0;
  for (int trial = 0; trial < 300; ++trial) {
    const lpkit::DenseLp lp = random_lp(gen, true);
    if (kaldrkit::reference(lp).status != kaldrkit::Optimum::kOptimal) continue;
    ++solved;
    for (int mode = 0; mode <= 2; ++mode) {
      SCOPED_TRACE(::testing::Message() << "trial " << trial << " mode " << mode);
      loop_checked(lp, 0xff, mode);
    }
  }
  EXPECT_GT(solved, 150);
}

}  // namespace
