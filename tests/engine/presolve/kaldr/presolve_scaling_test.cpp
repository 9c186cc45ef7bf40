// The presolve's scaling through the presolve without passes (option mask 0,
// xscale 1; the method and pass limit set as a parameter file would): the
// log lines of each method, the factors on matrices with a known answer,
// what the factors do to costs, bounds and xdscal, the entries the passes
// ignore and the lines they leave alone, the held-back integer columns; and
// the normalisations of the objective and the right-hand sides, which the
// presolve does not call.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/presolve/kaldr/presolve.h"
#include "engine/presolve/kaldr/scaling.h"
#include "tests/engine/presolve/kaldr/kaldr_kit.h"

namespace {

using kaldrkit::Args;
using kaldrkit::make_lp;
using lpkit::kInf;
using Lines = std::vector<std::string>;

class PresolveScaling : public ::testing::Test {
 protected:
  void SetUp() override { kaldrkit::start(); }
  void TearDown() override { lpkit::start(); }
};

// Runs the scaling alone on the LP with the given first-stage method and
// pass limit.
Args scaled(const lpkit::DenseLp& lp, int method, int passes = 5) {
  Args a = kaldrkit::lay_out(lp, {.mask = 0, .scale = 1});
  orbe::PresolveServices s;
  s.configure = [=](orbe::PresolveContext& c) {
    c.smethod = method;
    c.spasses = passes;
  };
  a.run(s);
  return a;
}

Lines scaling_lines() { return kaldrkit::block_lines("Process: scaling", "Scaling done..."); }

// The passes' lines: (pass, deviation), read with the given line format.
std::vector<std::pair<int, double>> passes_of(const Lines& lines) {
  std::vector<std::pair<int, double>> out;
  for (const std::string& l : lines) {
    int pass = -1;
    double deviation = 0.0;
    if (std::sscanf(l.c_str(), "Pass%d. Average def.%lf", &pass, &deviation) == 2) out.push_back({pass, deviation});
  }
  return out;
}

// An LP of m rows and n columns in [0, 10] with the entries a(i, j) (0 for
// none), each row <= 100.
template <class F>
lpkit::DenseLp matrix_lp(int m, int n, F a) {
  lpkit::DenseLp lp(m, n);
  for (int j = 1; j <= n; ++j) {
    lp.c[j] = -1.0;
    lp.ub[j] = 10;
  }
  for (int i = 1; i <= m; ++i) {
    std::vector<double> row(n);
    for (int j = 1; j <= n; ++j) row[j - 1] = a(i, j);
    lp.row(i, -kInf, 100, row);
  }
  return lp;
}

// The scaled value of every entry against original / (s_j s_i) for the
// factors in xdscal, within a relative 1e-12.
void expect_divided(const lpkit::DenseLp& lp, const Args& a) {
  for (int j = 1; j <= a.n; ++j)
    for (int k = a.colstart[j]; k < a.colstart[j + 1]; ++k) {
      const int i = a.rowind[k];
      const double want = lp.at(i, j) / a.dscal[j] / a.dscal[a.n + i];
      EXPECT_NEAR(a.colval[k], want, 1e-12 * std::fabs(want)) << "entry " << i << "," << j;
    }
}

TEST_F(PresolveScaling, AMatrixOfOnesNeedsNoPassAndKeepsEveryFactor) {
  for (int method : {2, 3}) {
    SCOPED_TRACE(method);
    kaldrkit::start();
    const lpkit::DenseLp lp = matrix_lp(2, 3, [](int, int) { return 1.0; });
    Args a = scaled(lp, method);
    ASSERT_EQ(a.result, 0);
    const std::string pass0 = method == 2 ? "Pass 0. Average def. 1.000000000e+00" : "Pass 0. Average def.1.000000e+00";
    EXPECT_TRUE(kaldrkit::contains_run(orbe_test::captured(),
                                       {kaldrkit::logged(" "), kaldrkit::logged("Process: scaling"),
                                        kaldrkit::logged(pass0), kaldrkit::logged("Scaling done...")}));
    for (int k = 1; k <= a.n + a.m; ++k) EXPECT_EQ(a.dscal[k], 1.0) << k;
    for (int k = 1; k <= a.nzero; ++k) EXPECT_EQ(a.colval[k], 1.0);
  }
}

TEST_F(PresolveScaling, GeometricPassesLowerTheDeviationWithinThePassLimit) {
  // Powers of 10 from 1e-3 to 1e3 in an irregular pattern.
  const double p[4][5] = {{1e3, 1e-2, 0, 1, 1e-3}, {1e-1, 0, 1e2, 1e-3, 10},
                          {0, 1e3, 1e-2, 1e1, 0}, {1e2, 1e-3, 1, 0, 1e-1}};
  const lpkit::DenseLp lp = matrix_lp(4, 5, [&](int i, int j) { return p[i - 1][j - 1]; });
  for (int limit : {5, 2}) {
    SCOPED_TRACE(limit);
    kaldrkit::start();
    Args a = scaled(lp, 4, limit);
    ASSERT_EQ(a.result, 0);
    const auto lines = passes_of(scaling_lines());
    ASSERT_GE(lines.size(), 2u);
    EXPECT_GT(lines[0].second, 1.0);
    for (std::size_t k = 0; k < lines.size(); ++k) {
      EXPECT_EQ(lines[k].first, static_cast<int>(k));
      if (k > 0) {
        EXPECT_LT(lines[k].second, lines[k - 1].second) << "line " << k;
      }
    }
    EXPECT_LE(lines.back().first, limit);
    // Each line in its format.
    char want[64];
    std::snprintf(want, sizeof want, "%s%2ld%s%16.9e", "Pass", 1L, ". Average def.", lines[1].second);
    EXPECT_TRUE(kaldrkit::was_logged(want));
    expect_divided(lp, a);
  }
}

TEST_F(PresolveScaling, AProductOfPowersOfTwoEndsWithEveryEntryOne) {
  // a_ij = 2^(p_i + q_j) over the full pattern: the geometric passes and
  // the least squares find it exactly.
  const int p[3] = {3, -2, 5}, q[4] = {-4, 0, 7, 1};
  const lpkit::DenseLp lp = matrix_lp(3, 4, [&](int i, int j) { return std::ldexp(1.0, p[i - 1] + q[j - 1]); });
  for (int method : {2, 3, 4, 5}) {
    SCOPED_TRACE(method);
    kaldrkit::start();
    Args a = scaled(lp, method);
    ASSERT_EQ(a.result, 0);
    for (int k = 1; k <= a.nzero; ++k) EXPECT_NEAR(a.colval[k], 1.0, 1e-12) << "slot " << k;
    expect_divided(lp, a);
    const auto lines = passes_of(scaling_lines());
    // The least squares: before and after; the geometric passes: pass 0
    // and at least the closing line.
    if (method % 2 == 1) {
      ASSERT_EQ(lines.size(), 2u);
    } else {
      ASSERT_GE(lines.size(), 2u);
    }
    EXPECT_NEAR(lines.back().second, 1.0, 1e-9);
    if (method % 2 == 1) {
      char want[64];
      std::snprintf(want, sizeof want, "%s%2ld%s%12.6e", "Pass", 0L, ". Average def.", lines[0].second);
      EXPECT_TRUE(kaldrkit::was_logged(want));
    }
  }
}

TEST_F(PresolveScaling, TheLeastSquaresImproveOnTheGeometricStart) {
  // The least squares minimise the squared log deviation: it ends below
  // where it started, and below the first iteration's (row means alone).
  const double p[4][5] = {{1e3, 1e-2, 0, 1, 1e-3}, {1e-1, 0, 1e2, 1e-3, 10},
                          {0, 1e3, 1e-2, 1e1, 0}, {1e2, 1e-3, 1, 0, 1e-1}};
  const lpkit::DenseLp lp = matrix_lp(4, 5, [&](int i, int j) { return p[i - 1][j - 1]; });
  double after[2] = {0, 0};
  for (int limit : {1, 8}) {
    kaldrkit::start();
    Args a = scaled(lp, 5, limit);
    ASSERT_EQ(a.result, 0);
    const auto lines = passes_of(scaling_lines());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_LT(lines[1].second, lines[0].second);
    EXPECT_LE(lines[1].first, limit - 1);
    after[limit == 8] = lines[1].second;
    expect_divided(lp, a);
  }
  EXPECT_LT(after[1], after[0]);
}

TEST_F(PresolveScaling, WhatTheFactorsDoToCostsBoundsAndXdscal) {
  // Method 1 (equilibration alone): column 1's largest entry is 2, so
  // s_1 = 2; row 1 then has largest entry 1, row 2 (x1 alone) 1/2.
  const lpkit::DenseLp lp = make_lp({4, -3}, {{-kInf, 6, {2, 1}}, {1, 5, {1, 0}}}, {1, -kInf}, {3, 5});
  Args a = scaled(lp, 1);
  ASSERT_EQ(a.result, 0);
  EXPECT_EQ(kaldrkit::block_lines("Process: scaling", "Scaling done..."), Lines{});
  EXPECT_EQ(a.dscal[1], 2.0);
  EXPECT_EQ(a.dscal[2], 1.0);
  EXPECT_EQ(a.dscal[3], 1.0);
  EXPECT_EQ(a.dscal[4], 0.5);
  EXPECT_EQ(a.cost[1], 2.0);  // halved
  EXPECT_EQ(a.lb[1], 2.0);    // doubled
  EXPECT_EQ(a.ub[1], 6.0);
  EXPECT_EQ(a.cost[2], -3.0);
  EXPECT_EQ(a.lb[2], -kInf);  // an infinite bound stays
  EXPECT_EQ(a.ub[2], 5.0);
  EXPECT_EQ(a.lb[a.n + 1], -kInf);
  EXPECT_EQ(a.ub[a.n + 1], 6.0);
  EXPECT_EQ(a.lb[a.n + 2], 2.0);  // row bounds divided by 1/2
  EXPECT_EQ(a.ub[a.n + 2], 10.0);
  const kaldrkit::Reduced r = kaldrkit::read_reduced(a);
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 2; ++j) EXPECT_DOUBLE_EQ(r.lp.at(i, j), lp.at(i, j));
  EXPECT_TRUE(kaldrkit::same_optimum(lp, a));
}

TEST_F(PresolveScaling, TinyEntriesAreIgnoredByThePassesButDivided) {
  const auto with = [](double tiny) {
    return matrix_lp(3, 3, [=](int i, int j) {
      const double a[3][3] = {{1, 20, 0.5}, {tiny, 3, 40}, {7, 0, 0.25}};
      return a[i - 1][j - 1];
    });
  };
  for (int method : {2, 3}) {
    SCOPED_TRACE(method);
    kaldrkit::start();
    const lpkit::DenseLp small = with(5e-13);  // below 1e-12 of its column's largest, 7
    Args a = scaled(small, method);
    kaldrkit::start();
    Args b = scaled(with(0.0), method);
    ASSERT_EQ(a.result, 0);
    ASSERT_EQ(b.result, 0);
    for (int k = 1; k <= a.n + a.m; ++k) EXPECT_EQ(a.dscal[k], b.dscal[k]) << k;
    expect_divided(small, a);
  }
}

TEST_F(PresolveScaling, RemovedLinesKeepFactorOneAndTheirValuesAreDivided) {
  // x3 is fixed at entry, row 3 is free: both are removed before the scaling.
  const lpkit::DenseLp lp = make_lp({1, -1, 1}, {{-kInf, 8, {100, 0.5, 3}}, {1, kInf, {0.01, 4, 9}},
                                                 {-kInf, kInf, {1000, 0.1, 2}}},
                                    {0, 0, 2}, {10, 10, 2});
  for (int method : {1, 2, 3}) {
    SCOPED_TRACE(method);
    kaldrkit::start();
    Args a = scaled(lp, method);
    ASSERT_EQ(a.result, 0);
    ASSERT_EQ(a.stat[3], -3);
    ASSERT_EQ(a.stat[a.n + 3], -3);
    EXPECT_EQ(a.dscal[3], 1.0);
    EXPECT_EQ(a.dscal[a.n + 3], 1.0);
    EXPECT_NE(a.dscal[1], 1.0);
    expect_divided(lp, a);
    EXPECT_TRUE(kaldrkit::same_optimum(lp, a));
  }
}

TEST_F(PresolveScaling, TheScaledLpUnscaledIsTheModelBeforeScaling) {
  const lpkit::DenseLp lp =
      make_lp({3, -20, 0.5, 1}, {{2, 2000, {400, 0, 0.03, 7}}, {-kInf, 5, {0.2, 80, 0, 1e-3}}, {-1, 50, {0, 3, 9e3, 2}}},
              {0, -5, 0, -kInf}, {10, 5, kInf, 100});
  for (int method : {1, 2, 3, 4, 5}) {
    SCOPED_TRACE(method);
    kaldrkit::start();
    Args a = scaled(lp, method);
    ASSERT_EQ(a.result, 0);
    const kaldrkit::Reduced r = kaldrkit::read_reduced(a);
    ASSERT_EQ(r.lp.m, lp.m);
    ASSERT_EQ(r.lp.n, lp.n);
    auto near = [](double x, double y) { return std::fabs(x - y) <= 1e-12 * (1.0 + std::fabs(y)); };
    for (int j = 1; j <= lp.n; ++j) {
      EXPECT_TRUE(near(r.lp.c[j], lp.c[j])) << "cost " << j;
      EXPECT_TRUE(near(r.lp.lb[j], lp.lb[j])) << "lb " << j;
      EXPECT_TRUE(near(r.lp.ub[j], lp.ub[j])) << "ub " << j;
      for (int i = 1; i <= lp.m; ++i) EXPECT_TRUE(near(r.lp.at(i, j), lp.at(i, j))) << i << "," << j;
    }
    for (int i = 1; i <= lp.m; ++i) {
      EXPECT_TRUE(near(r.lp.rl[i], lp.rl[i])) << "rl " << i;
      EXPECT_TRUE(near(r.lp.ru[i], lp.ru[i])) << "ru " << i;
    }
    EXPECT_TRUE(kaldrkit::same_optimum(lp, a));
    // The equilibrated methods leave every active column and row with
    // largest magnitude 1.
    if (method <= 3) {
      std::vector<double> rowmax(a.m + 1, 0.0);
      for (int j = 1; j <= a.n; ++j) {
        double colmax = 0.0;
        for (int k = a.beg[j]; k <= a.end[j]; ++k) {
          colmax = std::max(colmax, std::fabs(a.colval[k]));
          rowmax[a.rowind[k]] = std::max(rowmax[a.rowind[k]], std::fabs(a.colval[k]));
        }
        EXPECT_LE(colmax, 1.0 + 1e-15) << "column " << j;
      }
      for (int i = 1; i <= a.m; ++i) EXPECT_NEAR(rowmax[i], 1.0, 1e-15) << "row " << i;
    }
  }
}

TEST_F(PresolveScaling, AnIntegerColumnKeepsItsValuesUntilTheEnd) {
  // Column 2 integer. The aggregator (nothing to eliminate) sees it with
  // its own bounds, cost and values up to the row factors, its factor held
  // back as a negative one; at the end it is scaled like the others.
  lpkit::DenseLp lp = make_lp({1, 2, 1}, {{-kInf, 30, {40, 3, 0.5}}, {2, kInf, {0.1, 7, 20}}}, {0, 0, 0},
                              {10, 8, 10});
  lp.type[2] = 1;
  Args a = kaldrkit::lay_out(lp, {.mask = 0x100, .scale = 1});
  const Args before = a;
  bool seen = false;
  a.run(kaldrkit::aggregator_services([&](const kaldrkit::AggregatorView& v) {
    seen = true;
    EXPECT_LT(a.dscal[2], 0.0);
    EXPECT_EQ(a.cost[2], before.cost[2]);
    EXPECT_EQ(a.ub[2], before.ub[2]);
    const auto* ri = static_cast<const std::int32_t*>(v.rowind.data) - 1;
    const auto* cv = static_cast<const double*>(v.colval.data) - 1;
    for (int k = v.colstart[2]; k < v.colstart[3]; ++k)
      EXPECT_NEAR(cv[k], lp.at(ri[k], 2) / a.dscal[a.n + ri[k]], 1e-15 * std::fabs(cv[k]));
  }));
  ASSERT_TRUE(seen);
  ASSERT_EQ(a.result, 0);
  EXPECT_GT(a.dscal[2], 0.0);
  EXPECT_NE(a.dscal[2], 1.0);
  EXPECT_DOUBLE_EQ(a.cost[2], before.cost[2] / a.dscal[2]);
  EXPECT_DOUBLE_EQ(a.ub[2], before.ub[2] * a.dscal[2]);
  expect_divided(lp, a);
  EXPECT_TRUE(kaldrkit::same_optimum(lp, a));
}

// ---- the normalisations ----

TEST(PresolveNormalisation, TheObjectiveFactor) {
  struct Case {
    const char* name;
    int sw1, sw2;
    std::vector<double> cost;
    double factor;
  };
  // Column 3 is removed: its cost does not count. second = (_, 0, 30, 50);
  // column-file values up to 1600.
  const Case cases[] = {
      {"largest active cost over OBJNORM", 0, 0, {3, -200, 1e6}, 2.0},
      {"the second vector's squares", 1, 0, {3, -200, 1e6}, 3.0},
      {"and every value of the column file", 1, 1, {3, -200, 1e6}, 4.0},
      {"no cost: factor 1", 0, 0, {0, 0, 5}, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kaldrkit::start();
    orbe::PresolveContext ctx;
    ctx.n = 3;
    ctx.normsw1 = c.sw1;
    ctx.normsw2 = c.sw2;
    std::vector<std::int32_t> colstart{0, 1, 2, 3, 4}, stat{0, 0, 0, -3};
    std::vector<double> colval{0, 1600, -1, 2}, cost{0, c.cost[0], c.cost[1], c.cost[2]}, second{0, 0, 30, 50};
    const std::vector<double> cost0 = cost, second0 = second, colval0 = colval;
    EXPECT_DOUBLE_EQ(orbe::scalobj(ctx, colstart.data(), colval.data(), stat.data(), cost.data(), second.data()),
                     c.factor);
    char line[32];
    std::snprintf(line, sizeof line, "%s%8.2e", "Obj. scaled ", c.factor);
    EXPECT_TRUE(kaldrkit::was_logged(line));
    for (int j = 1; j <= 3; ++j) {
      EXPECT_DOUBLE_EQ(cost[j], cost0[j] / c.factor);
      EXPECT_DOUBLE_EQ(second[j], c.sw1 ? second0[j] / c.factor : second0[j]);
      EXPECT_DOUBLE_EQ(colval[j], c.sw2 ? colval0[j] / c.factor : colval0[j]);
    }
  }
  lpkit::start();
}

TEST(PresolveNormalisation, TheRightHandSideFactors) {
  // Two columns, three rows (row 3 removed); entries (row, value) by column.
  struct Case {
    const char* name;
    double rhsnorm;
    std::vector<double> f;  // the divisor of each row
    double returned;
  };
  const Case cases[] = {
      {"per row above the target", 10.0, {5.0, 1.0, 1.0}, 1.0},
      {"a target of 0 changes nothing", 0.0, {1.0, 1.0, 1.0}, 1.0},
      {"one factor for the model", -10.0, {5.0, 5.0, 5.0}, 5.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kaldrkit::start();
    orbe::PresolveContext ctx;
    ctx.n = 2;
    ctx.m = 3;
    ctx.BIG = 9e19;
    ctx.RHSNORM = c.rhsnorm;
    std::vector<std::int32_t> colstart{0, 1, 3, 5}, rowind{0, 1, 2, 1, 3}, stat{0, 0, 0, 0, 0, -3};
    std::vector<double> colval{0, 4, 6, 8, 10}, mrhs{0, 50, -5, 300};
    std::vector<double> lb{0, 1, -kInf, -kInf, 2, 3}, ub{0, 7, 9, 20, kInf, 4}, dscal(6, 1.0), f(4, 0.0);
    const std::vector<double> colval0 = colval, mrhs0 = mrhs, lb0 = lb, ub0 = ub;
    EXPECT_EQ(orbe::scalrhs(ctx, colstart.data(), rowind.data(), colval.data(), stat.data(), mrhs.data(), ub.data(),
                            lb.data(), dscal.data(), f.data()),
              c.returned);
    const bool one = c.rhsnorm < 0;
    for (int i = 1; i <= 3; ++i) {
      const double d = c.f[i - 1];
      EXPECT_DOUBLE_EQ(mrhs[i], mrhs0[i] / d) << "row " << i;
      EXPECT_EQ(lb[2 + i], std::fabs(lb0[2 + i]) < 1e19 ? lb0[2 + i] / d : lb0[2 + i]) << "row " << i;
      EXPECT_EQ(ub[2 + i], std::fabs(ub0[2 + i]) < 1e19 ? ub0[2 + i] / d : ub0[2 + i]) << "row " << i;
      EXPECT_EQ(dscal[2 + i], one ? 1.0 : d) << "row " << i;
    }
    for (int k = 1; k <= 4; ++k)
      EXPECT_DOUBLE_EQ(colval[k], one ? colval0[k] : colval0[k] / c.f[rowind[k] - 1]) << "slot " << k;
    for (int j = 1; j <= 2; ++j) {
      EXPECT_EQ(lb[j], std::fabs(lb0[j]) < 1e19 && one ? lb0[j] / 5.0 : lb0[j]);
      EXPECT_EQ(ub[j], std::fabs(ub0[j]) < 1e19 && one ? ub0[j] / 5.0 : ub0[j]);
    }
    EXPECT_EQ(kaldrkit::was_logged("Rhs. scaled 5.00e+00"), one);
  }
  lpkit::start();
}

}  // namespace
