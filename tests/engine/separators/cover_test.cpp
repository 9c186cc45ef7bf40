// Cover cuts through root passes: the hand-worked knapsack and its one
// lifted cut, every cut valid at every integer point and the LP point cut
// off, the levels' staging rules and the rows the separator leaves alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/separators/sepstate.h"
#include "tests/engine/separators/clique_kit.h"
#include "tests/engine/separators/rootpass_kit.h"
#include "tests/engine/separators/sepgain_kit.h"

namespace {

using namespace orbe;
constexpr double kInf = lpkit::kInf;

using sepgain::binary_points;

double activity(const rootkit::Coefs& a, const std::vector<double>& x) {
  double s = 0.0;
  for (const auto& [j, v] : a) s += v * x[j];
  return s;
}

// The largest left-hand side of a.x over the points.
double max_lhs(const rootkit::Coefs& a, const std::vector<std::vector<double>>& points) {
  double best = -kInf;
  for (const auto& x : points) best = std::max(best, activity(a, x));
  return best;
}

// The knapsack of tests/data/mip_knapsack.mps: values 12 11 9 8 7 6 5 3,
// weights 7 6 5 5 4 3 3 2, capacity 17. Its relaxation has I2, I3, I6 at 1
// and I5 at 3/4.
lpkit::DenseLp knapsack() {
  lpkit::DenseLp lp(1, 8);
  lp.row(1, -kInf, 17, {7, 6, 5, 5, 4, 3, 3, 2});
  lp.c = {0, 12, 11, 9, 8, 7, 6, 5, 3};
  lp.maximise = true;
  cliquekit::binaries(lp);
  return lp;
}

rootkit::Switches cover_at(int level, int usepl, double fstar) {
  rootkit::Switches sw;
  sw.covct = level;
  sw.usepl = usepl;
  sw.fstar = fstar;
  return sw;
}

// Valid at every integer point within 1e-9 relative, and the LP point cut
// off by more than 1e-7.
void expect_valid_and_cutting(const rootkit::Coefs& a, double rhs, const lpkit::DenseLp& lp,
                              const std::vector<double>& x_lp) {
  for (const auto& x : binary_points(lp)) {
    const double lhs = activity(a, x);
    double mag = std::max(1.0, std::fabs(rhs));
    for (const auto& [j, v] : a) mag = std::max(mag, std::fabs(v * x[j]));
    EXPECT_LE(lhs, rhs + 1e-9 * mag);
  }
  EXPECT_GT(activity(a, x_lp), rhs + 1e-7);
}

TEST(CoverCuts, TheHandWorkedKnapsackGivesOneLiftedCut) {
  for (int usepl : {1, 0}) {
    SCOPED_TRACE(usepl);
    rootkit::RootRun run;
    ASSERT_EQ(run.start(knapsack(), cover_at(2, usepl, 31.0)), 0);
    const rootkit::Pass& p = run.pass();
    // The cut makes the LP integral: the pass ends with the integer
    // solution it recorded (8).
    ASSERT_TRUE(p.rc == 0 || p.rc == 8) << p.rc << " " << p.placeholder;
    EXPECT_NEAR(p.x_before[2] + p.x_before[3] + p.x_before[6], 3.0, 1e-9);
    EXPECT_NEAR(p.x_before[5], 0.75, 1e-9);
    // The same cut in both passes of the row: staged once.
    rootkit::Coefs a;
    double rhs = 0.0;
    if (usepl == 1) {
      ASSERT_EQ(p.cuts.size(), 1u);
      EXPECT_EQ(p.cuts[0].family, 4);
      a = p.cuts[0].a;
      rhs = p.cuts[0].rhs;
    } else {
      ASSERT_EQ(p.rows.size(), 1u);
      a = p.rows[0].a;
      rhs = p.rows[0].hi;
    }
    // Appended rows keep the cut up to rounding in their last bits.
    const rootkit::Coefs want{{1, 1}, {2, 1}, {3, 1}, {5, 1}, {6, 1}};
    ASSERT_EQ(a.size(), want.size());
    for (const auto& [j, v] : want) EXPECT_NEAR(a[j], v, 1e-12) << j;
    EXPECT_NEAR(rhs, 3.0, 1e-12);
    for (auto& [j, v] : a) v = std::round(v);
    rhs = std::round(rhs);
    EXPECT_EQ(xncovc, 1);
    expect_valid_and_cutting(a, rhs, knapsack(), p.x_before);
    // Every coefficient as large as enumeration allows: raising any of the
    // eight by 1 cuts off an integer point.
    const auto points = binary_points(knapsack());
    EXPECT_EQ(max_lhs(a, points), rhs);
    for (int j = 1; j <= 8; ++j) {
      rootkit::Coefs up = a;
      up[j] += 1.0;
      EXPECT_GT(max_lhs(up, points), rhs) << "column " << j;
    }
    EXPECT_EQ(rootkit::joined(run.xstar_faults()), "");
    if (usepl == 0) {
      EXPECT_GT(p.lp_after, p.lp_before + 1e-6);  // the internal value rises
    }
  }
}

// The debug and trace lines of the hand-worked knapsack.
TEST(CoverCuts, DebugLinesOfTheHandWorkedKnapsack) {
  rootkit::Switches sw = cover_at(2, 1, 31.0);
  sw.more = [] {
    xdebug = 3;
    xoutlv = 3;
  };
  rootkit::RootRun run;
  ASSERT_EQ(run.start(knapsack(), sw), 0);
  orbe_test::captured().clear();
  run.pass();
  const std::vector<std::string>& lines = orbe_test::captured();
  const auto has = [&](const std::string& text) {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
  };
  for (const char* text : {"Die Menge C1", " 5", "Die Menge F", "", "Die Menge C2", " 2 3 6", "Die Menge R",
                           " 1 4 7 8", "constraint vor dem liften:  +x5 <= 0", "Verwendete Lifting-Sequence",
                           "Gefundene constraint", " +1*x1 +1*x2 +1*x3 +1*x5 +1*x6 <= 3"})
    EXPECT_TRUE(has(text)) << text;
  // The trace's values start in column 30, on the text's last letter.
  char trace[96];
  std::snprintf(trace, sizeof trace, "%-29.29s%8d%8d%8d", " - xcover: rc, ert, added cuts", 0, 0, 1);
  EXPECT_TRUE(has(trace)) << trace;
}

// Two knapsack rows with mixed signs (a complemented item) and a ≥ row
// whose coefficients are negated: every cut of three passes at every level
// valid and cutting off the LP point it was made at.
lpkit::DenseLp two_rows() {
  lpkit::DenseLp lp(3, 7);
  lp.row(1, -kInf, 9, {5, 4, 3, -2, 2, 0, 0});
  lp.row(2, -7, kInf, {0, 0, -3, 0, -2, -2, -1.5});
  lp.row(3, -kInf, 1.5, {1, 1, 0, 0, 0, 1, 0});
  lp.c = {0, 8, 7, 5, -1, 3, 3, 2};
  lp.maximise = true;
  cliquekit::binaries(lp);
  return lp;
}

double brute_optimum(const lpkit::DenseLp& lp) {
  double best = -kInf;
  for (const auto& x : binary_points(lp)) {
    double v = 0.0;
    for (int j = 1; j <= lp.n; ++j) v += lp.c[j] * x[j];
    best = std::max(best, v);
  }
  return best;
}

TEST(CoverCuts, EveryCutHoldsAtEveryIntegerPoint) {
  for (const lpkit::DenseLp& lp : {knapsack(), two_rows()}) {
    for (int level : {1, 2, 3}) {
      for (int usepl : {1, 0}) {
        SCOPED_TRACE("level " + std::to_string(level) + " pool " + std::to_string(usepl));
        rootkit::RootRun run;
        ASSERT_EQ(run.start(lp, cover_at(level, usepl, brute_optimum(lp))), 0);
        int found = 0;
        for (int k = 0; k < 3; ++k) {
          const rootkit::Pass& p = run.pass();
          ASSERT_TRUE(p.rc == 0 || p.rc == 8 || p.rc == 9) << p.rc << " " << p.placeholder;
          for (const auto& c : p.cuts) {
            EXPECT_EQ(c.family, 4);
            // At level 1 only cuts the LP point violates are staged.
            if (level == 1) {
              EXPECT_GT(activity(c.a, p.x_before), c.rhs + xtolin);
            }
            for (const auto& x : binary_points(lp)) EXPECT_LE(activity(c.a, x), c.rhs + 1e-9);
            ++found;
          }
          for (const auto& r : p.rows) {
            for (const auto& x : binary_points(lp)) EXPECT_LE(activity(r.a, x), r.hi + 1e-9);
            ++found;
          }
          if (p.rc != 0) break;
        }
        EXPECT_GT(found, 0);
        EXPECT_EQ(rootkit::joined(run.xstar_faults()), "");
      }
    }
  }
}

// Rows the separator leaves alone: coefficients that all equal 1 within
// xdeps, and a knapsack whose fractional items fit all together.
TEST(CoverCuts, RowsWithoutCover) {
  struct Case {
    const char* what;
    std::vector<double> coef;
    double cap;
  };
  const Case cases[] = {
      {"unit within 0.01", {1.005, 1.0, 1.0, 1.0}, 2.5},
      {"fractional items fit", {3.0, 2.0, 0.0, 0.0}, 5.5},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    lpkit::DenseLp lp(2, 4);
    lp.row(1, -kInf, k.cap, k.coef);
    lp.row(2, -kInf, 1.5, {1, 1, 0, 0});
    lp.c = {0, 3, 2, 1, 1};
    lp.maximise = true;
    cliquekit::binaries(lp);
    rootkit::RootRun run;
    ASSERT_EQ(run.start(lp, cover_at(2, 1, brute_optimum(lp))), 0);
    const rootkit::Pass& p = run.pass();
    ASSERT_TRUE(p.rc == 0 || p.rc == 8) << p.rc << " " << p.placeholder;
    EXPECT_TRUE(p.cuts.empty());
    EXPECT_EQ(xncovc, 0);
  }
}

}  // namespace

namespace {

// A knapsack row of 500 entries is long: its cover is not lifted. The LP
// point of max c.x, a.x <= b has one fractional item f; the cover is f with
// the items at 1 (C2) made minimal, and the cut x(f) + sum over C2 of x <=
// |C2| gives 0 to F (items at 1 left out) and R (items at 0) and 1 to C2.
// Valid because its columns' weights exceed b (any integer point with all
// of them at 1 breaks the row); minimal: no column can leave.
TEST(CoverCuts, ARowOf500EntriesGivesItsCoverUnlifted) {
  constexpr int n = 500;
  lpkit::DenseLp lp(1, n);
  std::vector<double> a(n);
  double sum = 0.0;
  for (int j = 1; j <= n; ++j) {
    a[j - 1] = 2.0 + j % 5;
    sum += a[j - 1];
    lp.c[j] = a[j - 1] * (1.0 + 0.3 * j / n);  // ratios rise with j: the LP takes the last items
  }
  const double b = std::floor(0.5 * sum) + 0.5;
  lp.row(1, -kInf, b, a);
  lp.maximise = true;
  cliquekit::binaries(lp);
  rootkit::Switches sw = cover_at(2, 1, 0.0);
  sw.xstar = false;
  rootkit::RootRun run;
  ASSERT_EQ(run.start(lp, sw), 0);
  const rootkit::Pass& p = run.pass();
  ASSERT_TRUE(p.rc == 0 || p.rc == 8) << p.rc << " " << p.placeholder;
  int frac = 0;
  for (int j = 1; j <= n; ++j)
    if (p.x_before[j] > 1e-5 && p.x_before[j] < 1.0 - 1e-5) frac = j;
  ASSERT_NE(frac, 0);
  ASSERT_EQ(p.cuts.size(), 1u);  // both passes give the same cut: staged once
  const rootkit::Cut& c = p.cuts[0];
  EXPECT_EQ(c.family, 4);
  ASSERT_TRUE(c.a.count(frac));
  double weight = 0.0;
  for (const auto& [j, v] : c.a) {
    EXPECT_EQ(v, 1.0) << j;
    if (j != frac) {
      EXPECT_GT(p.x_before[j], 1.0 - 1e-5) << j;  // C2: an item at 1
    }
    weight += a[j - 1];
  }
  EXPECT_EQ(c.rhs, static_cast<double>(c.a.size()) - 1.0);
  EXPECT_GT(weight, b + 1e-5);
  for (const auto& [j, v] : c.a) EXPECT_LE(weight - a[j - 1], b + 1e-5) << j;
  EXPECT_GT(activity(c.a, p.x_before), c.rhs + 1e-7);
  EXPECT_EQ(xncovc, 1);
}

}  // namespace

namespace {

// The unit test compares the row's own coefficient with +1 on a >= row too:
// x1 + x2 + x3 + 2 y <= 2.5 (y continuous in [0, 1], moved to the capacity
// at 0) has unit items and gives no cut, while the same row written as
// -x1 - x2 - x3 - 2 y >= -2.5 has items of coefficient -1, which count as
// non-unit: its knapsack x1 + x2 + x3 <= 2.5 gives the cover cut
// x1 + x2 + x3 <= 2 at the LP point, where two items are at 1 and one at 1/2.
TEST(CoverCuts, AGreaterRowOfMinusOnesIsNotUnit) {
  for (double sign : {1.0, -1.0}) {
    SCOPED_TRACE(sign);
    lpkit::DenseLp lp(1, 4);
    if (sign > 0)
      lp.row(1, -kInf, 2.5, {1, 1, 1, 2});
    else
      lp.row(1, -2.5, kInf, {-1, -1, -1, -2});
    lp.c = {0, 3, 2, 1, 0.5};
    lp.maximise = true;
    cliquekit::binaries(lp);
    lp.type[4] = 0;
    rootkit::RootRun run;
    ASSERT_EQ(run.start(lp, cover_at(2, 1, 5.125)), 0);
    const rootkit::Pass& p = run.pass();
    ASSERT_TRUE(p.rc == 0 || p.rc == 8) << p.rc << " " << p.placeholder;
    if (sign > 0) {
      EXPECT_TRUE(p.cuts.empty());
      continue;
    }
    ASSERT_EQ(p.cuts.size(), 1u);
    EXPECT_EQ(p.cuts[0].a, (rootkit::Coefs{{1, 1.0}, {2, 1.0}, {3, 1.0}}));
    EXPECT_EQ(p.cuts[0].rhs, 2.0);
    EXPECT_EQ(rootkit::joined(run.xstar_faults()), "");
  }
}

}  // namespace
