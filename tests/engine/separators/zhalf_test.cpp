// Zero-half cuts through the root-pass kit on small pure integer models:
// every cut the pool stores holds at every integer point of the model
// (enumerated) and is violated by at least 0.3 at the LP point it was
// separated at; the triangle gives its odd-cycle cut; with the pool off the
// separator hands over nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/engine/mip/ipopt_kit.h"
#include "tests/engine/separators/rootpass_kit.h"
#include "tests/support/mipcheck_kit.h"

namespace {

constexpr double kInf = 1e20;

// max sum x over the binaries of an odd cycle of n edges x_i + x_(i+1) <= 1.
lpkit::DenseLp odd_cycle(int n) {
  lpkit::DenseLp lp(n, n);
  lp.maximise = true;
  for (int j = 1; j <= n; ++j) {
    lp.c[j] = 1.0;
    lp.ub[j] = 1.0;
    lp.type[j] = 1;
    std::vector<double> a(static_cast<std::size_t>(n), 0.0);
    a[j - 1] = 1.0;
    a[j % n] = 1.0;
    lp.row(j, -kInf, 1.0, a);
  }
  return lp;
}

// General integers in boxes of width 3 on a triangle of >=-rows: min sum x,
// x_i + x_j >= 3 with x in [0, 3]; the LP point is 1.5 everywhere, near
// nothing.
lpkit::DenseLp cover_triangle() {
  lpkit::DenseLp lp(3, 3);
  for (int j = 1; j <= 3; ++j) {
    lp.c[j] = 1.0;
    lp.ub[j] = 3.0;
    lp.type[j] = 1;
  }
  lp.row(1, 3.0, kInf, {1, 1, 0});
  lp.row(2, 3.0, kInf, {0, 1, 1});
  lp.row(3, 3.0, kInf, {1, 0, 1});
  return lp;
}

// Columns near their upper bounds and an equality: x in [1, 3] (x4 in
// [0, 2]), max x1 + x2 + x3 + x4 with x1 + x2 <= 5, x2 + x3 <= 5,
// x1 + x3 <= 5 and x3 + x4 = 3 over general integers.
lpkit::DenseLp near_upper() {
  lpkit::DenseLp lp(4, 4);
  lp.maximise = true;
  for (int j = 1; j <= 4; ++j) {
    lp.c[j] = 1.0;
    lp.lb[j] = j == 4 ? 0.0 : 1.0;
    lp.ub[j] = j == 4 ? 2.0 : 3.0;
    lp.type[j] = 1;
  }
  lp.c[4] = 0.5;
  lp.row(1, -kInf, 5.0, {1, 1, 0, 0});
  lp.row(2, -kInf, 5.0, {0, 1, 1, 0});
  lp.row(3, -kInf, 5.0, {1, 0, 1, 0});
  lp.row(4, 3.0, 3.0, {0, 0, 1, 1});
  return lp;
}

// Two odd cycles sharing a column, with a knapsack row of even coefficients
// and a row of a fractional coefficient that the separator must not use.
lpkit::DenseLp two_cycles() {
  lpkit::DenseLp lp(8, 6);
  lp.maximise = true;
  for (int j = 1; j <= 6; ++j) {
    lp.c[j] = 1.0 + 0.1 * j;
    lp.ub[j] = 1.0;
    lp.type[j] = 1;
  }
  lp.row(1, -kInf, 1.0, {1, 1, 0, 0, 0, 0});
  lp.row(2, -kInf, 1.0, {0, 1, 1, 0, 0, 0});
  lp.row(3, -kInf, 1.0, {1, 0, 1, 0, 0, 0});
  lp.row(4, -kInf, 1.0, {0, 0, 1, 1, 0, 0});
  lp.row(5, -kInf, 1.0, {0, 0, 0, 1, 1, 0});
  lp.row(6, -kInf, 1.0, {0, 0, 1, 0, 1, 0});
  lp.row(7, -kInf, 3.0, {2, 2, 0, 0, 2, 2});
  lp.row(8, -kInf, 1.5, {0, 0, 0, 0, 1.5, 1});
  return lp;
}

struct Model {
  std::string name;
  lpkit::DenseLp lp;
};

std::vector<Model> models() {
  std::vector<Model> ms = {{"triangle", odd_cycle(3)},
                           {"five-cycle", odd_cycle(5)},
                           {"cover triangle", cover_triangle()},
                           {"near upper", near_upper()},
                           {"two cycles", two_cycles()}};
  // The fixtures of tests/data that are pure integer with small boxes.
  for (const char* f : {"mip_setcover.mps", "mip_knapsack.mps", "mip_general.mps", "mip_mknap35.mps"}) {
    lpkit::DenseLp lp = ipkit::fixture(f);
    bool small = lp.n <= 8;
    for (int j = 1; j <= lp.n && small; ++j) small = lp.type[j] != 0 && lp.lb[j] > -kInf && lp.ub[j] - lp.lb[j] <= 3;
    if (small) ms.push_back({f, lp});
  }
  return ms;
}

double activity(const rootkit::Coefs& a, const std::vector<double>& x, double* abssum = nullptr) {
  double s = 0.0, t = 0.0;
  for (const auto& [j, v] : a) {
    s += v * x[static_cast<std::size_t>(j)];
    t += std::fabs(v * x[static_cast<std::size_t>(j)]);
  }
  if (abssum != nullptr) *abssum = t;
  return s;
}

// Runs up to three passes with zero-half cuts alone; the cuts of family 26
// with the LP point they were separated at.
struct Found {
  rootkit::Cut cut;
  std::vector<double> lp;
};
std::vector<Found> zero_half_cuts(const lpkit::DenseLp& lp, int usepl = 1) {
  rootkit::Switches sw;
  sw.zhcut = 1;
  sw.usepl = usepl;
  sw.xstar = false;
  rootkit::RootRun run;
  std::vector<Found> found;
  const int rc = run.start(lp, sw);
  if (rc == 8 || rc == 9) return found;  // an integral root LP: no pass
  EXPECT_EQ(rc, 0);
  if (rc != 0) return found;
  for (int p = 1; p <= 3; ++p) {
    const rootkit::Pass& r = run.pass();
    // 8 or 9: the cuts made the LP integral, which ends root processing.
    EXPECT_TRUE(r.rc == 0 || r.rc == 8 || r.rc == 9) << r.rc << " " << r.placeholder;
    for (const rootkit::Cut& c : r.cuts) {
      EXPECT_EQ(c.family, 26);
      found.push_back({c, r.x_before});
    }
    if (r.rc != 0 || r.cuts.empty()) break;
  }
  return found;
}

TEST(ZeroHalf, EveryCutHoldsAtEveryIntegerPoint) {
  int total = 0;
  for (const Model& m : models()) {
    const std::vector<Found> cuts = zero_half_cuts(m.lp);
    total += static_cast<int>(cuts.size());
    for (const Found& f : cuts) {
      const double viol = activity(f.cut.a, f.lp) - f.cut.rhs;
      EXPECT_GE(viol, 0.3 - 1e-9) << m.name;
      long bad = 0;
      const long points = mipcheck::each_mixed_point(m.lp, [&](const std::vector<double>& x) {
        double abssum = 0.0;
        const double act = activity(f.cut.a, x, &abssum);
        const double tol = 1e-9 * std::max({1.0, std::fabs(f.cut.rhs), abssum});
        if (act > f.cut.rhs + tol) ++bad;
      });
      EXPECT_GT(points, 0) << m.name;
      EXPECT_EQ(bad, 0) << m.name << ": a cut cuts off integer points";
    }
  }
  EXPECT_GT(total, 0) << "no model gave a zero-half cut";
}

// x1 + x2 <= 1, x2 + x3 <= 1, x1 + x3 <= 1 at (1/2, 1/2, 1/2): the cut
// x1 + x2 + x3 <= 1, violated by 1/2.
TEST(ZeroHalf, TheTriangleGivesItsOddCycleCut) {
  const std::vector<Found> cuts = zero_half_cuts(odd_cycle(3));
  ASSERT_FALSE(cuts.empty());
  const Found& f = cuts.front();
  for (int j = 1; j <= 3; ++j) EXPECT_NEAR(f.lp[static_cast<std::size_t>(j)], 0.5, 1e-9);
  ASSERT_EQ(f.cut.a.size(), 3u);
  const double scale = f.cut.rhs;
  ASSERT_GT(scale, 0.0);
  for (const auto& [j, v] : f.cut.a) EXPECT_NEAR(v / scale, 1.0, 1e-9) << j;
  EXPECT_NEAR((activity(f.cut.a, f.lp) - f.cut.rhs) / scale, 0.5, 1e-9);
}

// Without the pool there is nowhere to put a cut: nothing is stored and
// nothing fails.
TEST(ZeroHalf, WithoutThePoolNothingIsHandedOver) {
  EXPECT_TRUE(zero_half_cuts(odd_cycle(3), 0).empty());
}

}  // namespace
