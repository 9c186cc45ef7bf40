/*
 * Checks the small numeric helpers against fixed tables and seeded random sweeps: rounding within
 * a tolerance, integrality, parity, gcd and lcm, and rational approximation. Table rows hold
 * results already computed, since the calls run while the array is built, and a loop then compares
 * them and names the failing row. Random sweeps compare against a bracketing property or the
 * standard library instead of stored answers. The tolerance global xtolin has to be set before the
 * table that depends on it is built.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <random>

#include "engine/core/numeric.h"
#include "engine/core/params.h"

namespace {

using namespace orbe;

constexpr bool T = true;
constexpr bool F = false;
// Looks at bit 0 alone, so a true of -1 and a true of 1 both pass, and the tests using it don't
// pin down the other bits.
bool truth(int logical) { return (logical & 1) != 0; }

struct Case {
  const char* what;
  double got;
  double want;
};

TEST(NumericHelpers, TolerantFloorsCeilingsAndFractions) {
  // Must come before the table, whose initializers make the calls. The xflrtl and xceitl rows pass
  // no tolerance, and their limits follow this value: 0.99999 is within 1e-5 of 1 and floors to 1,
  // while 0.9999 is not and floors to 0.
  xtolin = 1e-5;
  const Case cases[] = {
      {"xflr9(1e-9)", xflr9(1e-9), 0},
      {"xflr9(-1e-9)", xflr9(-1e-9), 0},
      {"xflr9(-2e-9)", xflr9(-2e-9), -1},
      {"xflr9(2-2e-9)", xflr9(2 - 2e-9), 1},
      {"xflr9(2-5e-10)", xflr9(2 - 5e-10), 2},
      {"xcei9(2e-9)", xcei9(2e-9), 1},
      {"xcei9(2+5e-10)", xcei9(2 + 5e-10), 2},
      {"xflr6(-5e-7)", xflr6(-5e-7), 0},
      {"xflr9(-5e-7)", xflr9(-5e-7), -1},
      {"xcei6(1+5e-7)", xcei6(1 + 5e-7), 1},
      {"xflrt(2.7,0.5)", xflrt(2.7, 0.5), 3},
      {"xceit(2.3,0.5)", xceit(2.3, 0.5), 2},
      {"xfrac9(-2e-9)", xfrac9(-2e-9), 1 - 2e-9},
      {"xfracu(2.25,0.001)", xfracu(2.25, 0.001), 0.75},
      {"xfract(2.25,0.001)", xfract(2.25, 0.001), 0.25},
      {"xfrac6(3.5)", xfrac6(3.5), 0.5},
      {"xflrtl(0.99999)", xflrtl(0.99999), 1},
      {"xceitl(1.00001)", xceitl(1.00001), 1},
      {"xflrtl(0.9999)", xflrtl(0.9999), 0},
      {"xceitl(-2.5)", xceitl(-2.5), -2},
      {"xflrtl(-3000000000.5)", xflrtl(-3000000000.5), -3000000001.0},
      {"xceitl(3000000000.5)", xceitl(3000000000.5), 3000000001.0},
      {"xflrtl(-3000000000)", xflrtl(-3000000000.0), -3000000000.0},
      {"xceitl(-3000000000.5)", xceitl(-3000000000.5), -3000000000.0},
      // From 2^52 on every double is integral: the value comes back as it is.
      {"xflrtl(-2^52)", xflrtl(-4503599627370496.0), -4503599627370496.0},
      {"xceitl(2^52)", xceitl(4503599627370496.0), 4503599627370496.0},
      {"xflr9(1e300)", xflr9(1e300), 1e300},
      {"xcei9(-1e300)", xcei9(-1e300), -1e300},
  };
  // This comparison allows a few units in the last place and treats -0 as equal to 0, so the sign
  // of a zero needs the separate signbit check below.
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.got, c.want) << c.what;
  // Fractional parts may be slightly negative.
  EXPECT_NEAR(xfrac9(2 - 5e-10), -5e-10, 1e-15);
  // Within the tolerance of zero the ceiling is a negative zero.
  EXPECT_TRUE(std::signbit(xcei9(5e-10)));
  // Values that are not finite pass through without an integer conversion.
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_TRUE(std::isnan(xflr9(std::nan(""))));
  EXPECT_TRUE(std::isnan(xceitl(std::nan(""))));
  EXPECT_EQ(xflrtl(-inf), -inf);
  EXPECT_EQ(xcei6(inf), inf);
  EXPECT_TRUE(std::isnan(xfrac9(inf)));  // inf - inf
}

TEST(NumericHelpers, TolerantFloorPropertyOnRandomValues) {
  // A fixed seed repeats the same generator sequence on each run, so a failure can be reproduced.
  std::mt19937_64 gen(7);
  std::uniform_real_distribution<double> val(-1e6, 1e6);
  std::uniform_real_distribution<double> small(-3, 3);
  std::uniform_real_distribution<double> ltol(-12, -1);
  for (int t = 0; t < 20000; ++t) {
    double x = (t % 2) ? val(gen) : small(gen);
    // The exponent is drawn uniformly, so tolerances from 1e-12 to 0.1 get equal weight per
    // decade.
    double tol = std::pow(10.0, ltol(gen));
    // The offset is -0.5, 0 or +0.5 tolerances: t = 21 lands just below an integer, t = 7 exactly
    // on it and t = 14 just above. Purely random values would hardly ever come this close for the
    // small tolerances.
    if (t % 7 == 0) x = std::round(x) + (t % 3 - 1) * tol * 0.5;  // near an integer
    double k = xflrt(x, tol);
    if (std::fabs(x) <= tol) {
      EXPECT_EQ(k, 0.0) << x << " " << tol;
    } else {
      // An integer k with k <= x + tol < k + 1 is unique, so these three checks fix the result
      // without repeating the algorithm. For x = 2.9999 and tol = 0.001 the sum is 3.0009 and k
      // must be 3.
      EXPECT_EQ(k, std::round(k));
      EXPECT_LE(k, x + tol) << x << " " << tol;
      EXPECT_LT(x + tol, k + 1) << x << " " << tol;
    }
    // The ceiling has to be the exact mirror of the floor: xceit(2.3, 0.5) is -xflrt(-2.3, 0.5),
    // which is 2.
    EXPECT_EQ(xceit(x, tol), -xflrt(-x, tol));
  }
}

TEST(NumericHelpers, IntegralityOfValuesAndProducts) {
  struct Row {
    const char* what;
    int got;
    bool want;
    double n;      // integer returned when true
  };
  // Each call gets its own output, preset to 99, a value no row expects, so a missing write shows
  // up.
  double n1 = 99, n2 = 99, n3 = 99, n4 = 99, n5 = 99, n6 = 99, n7 = 99;
  const Row rows[] = {
      {"xisint(-1-5e-10)", xisint(-1 - 5e-10, &n1), T, -1},
      {"xisint(1+5e-10)", xisint(1 + 5e-10, &n2), T, 1},
      {"xisint(1-5e-10)", xisint(1 - 5e-10, &n3), T, 1},
      {"xisint6(4+5e-7)", xisint6(4 + 5e-7, &n4), T, 4},
      {"xisintt(7.04,0.05)", xisintt(7.04, 0.05, &n5), T, 7},
      {"xisipr(3,1/3)", xisipr(3, 1.0 / 3.0, &n6), T, 1},
      {"xisipr(0,5)", xisipr(0, 5, &n7), T, 0},
  };
  const double* outs[] = {&n1, &n2, &n3, &n4, &n5, &n6, &n7};
  // Entry i of outs belongs to row i. A new row needs its own variable, a pointer at the same
  // position and a larger bound here.
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(rows[i].got, -1) << rows[i].what;
    EXPECT_EQ(*outs[i], rows[i].n) << rows[i].what;
  }
  // A false result leaves the out-argument alone; a null one is accepted.
  double keep = 42;
  EXPECT_EQ(xisint(1 + 2e-9, &keep), 0);
  EXPECT_EQ(keep, 42);
  EXPECT_EQ(xisipr6(2.5, 1.0, &keep), 0);
  EXPECT_EQ(keep, 42);
  EXPECT_EQ(xisipr6(2.5, 2.0, nullptr), -1);
  EXPECT_EQ(xisiprt(0.3, 10.0, 1e-12, nullptr), -1);
  EXPECT_EQ(xisint(3.0, nullptr), -1);
  EXPECT_EQ(xisint(std::nan(""), &keep), 0);
  EXPECT_EQ(xisint(std::numeric_limits<double>::infinity(), &keep), 0);
  EXPECT_EQ(keep, 42);
}

TEST(NumericHelpers, Parity) {
  struct Row {
    double x;
    bool even;
  };
  const Row rows[] = {{0, T}, {2, T}, {-2, T}, {2 + 5e-10, T}, {1, F}, {-3, F}, {2.5, F},
                      {2 + 2e-9, F},
                      // Beyond 32 bits the parity is still taken exactly.
                      {3000000000.0, T}, {3000000001.0, F}, {-4294967297.0, F}, {1e300, T}};
  // 2.5 is neither even nor odd, yet xintnp must be true for it: it is the negation of xintpr, not
  // a test for odd. Saturating 3000000000 at 2147483647 would turn an even value odd.
  for (const Row& r : rows) {
    EXPECT_EQ(truth(xintpr(r.x)), r.even) << r.x;
    EXPECT_EQ(truth(xintnp(r.x)), !r.even) << r.x;
  }
  EXPECT_EQ(xintpr(std::nan("")), 0);
  for (int i : {0, 1, -1, 2, -2, 7, INT_MIN, INT_MAX}) {
    // The remainder of a negative odd int is -1 in C++, so both checks compare with 0 rather than
    // 1.
    EXPECT_EQ(truth(xieven(i)), i % 2 == 0) << i;
    EXPECT_EQ(truth(xiodd(i)), i % 2 != 0) << i;
  }
}

TEST(NumericHelpers, GcdAndLcm) {
  EXPECT_EQ(xgcd(12, -18), 6);
  EXPECT_EQ(xgcd(0, -5), 5);
  // The lcm is negative when exactly one argument is, whereas the gcd above drops the signs.
  EXPECT_EQ(xlcm(12, 18), 36);
  EXPECT_EQ(xlcm(-12, 18), -36);
  // A zero argument gives the other magnitude, without a division by zero.
  EXPECT_EQ(xgcd(5, 0), 5);
  EXPECT_EQ(xgcd(-7, 0), 7);
  EXPECT_EQ(xgcd(0, 0), 0);
  EXPECT_EQ(xlcm(0, 5), 0);
  EXPECT_EQ(xlcm(0, 0), 0);
  // Magnitudes are taken in 64 bits.
  EXPECT_EQ(xgcd(INT_MIN, 6), 2);
  EXPECT_EQ(xgcd(INT_MIN, INT_MIN), INT_MIN);  // 2^31 has no positive 32-bit form
  // An lcm beyond 32 bits is reported as 0.
  EXPECT_EQ(xlcm(65536, 65537), 0);
  EXPECT_EQ(xlcm(97 * 89 * 83, 79 * 73), 0);
  EXPECT_EQ(xlcm(97 * 89, -83), -97 * 89 * 83);

  int a = 18, b = -12;
  // Both arguments are overwritten. With magnitudes 18 and 12 the remainder is 6, then 12 divides
  // evenly by 6, which leaves the gcd in b and 12 in a.
  xigcd(a, b);
  EXPECT_EQ(b, 6);
  EXPECT_EQ(a, 12);  // last dividend
  a = 12, b = 4;
  xigcd(a, b);
  EXPECT_EQ(b, 4);
  EXPECT_EQ(a, 12);

  std::int32_t v[] = {0, 12, -18, 30};
  EXPECT_EQ(xgcdia(v, 3), 6);
  EXPECT_EQ(xgcdia(v, 1), 0);
  EXPECT_EQ(xgcdia(v, 0), 0);
  double r[] = {0, 12.9, -18.7, 30.2, 3e12};
  // Reals are cut toward zero to 12, 18 and 30, giving 6; rounding would give 13, 19 and 30 with
  // gcd 1. The count does not include entry 0, since r[4] takes part when it is 4, and a count of
  // 1 yields 0 rather than the single value.
  EXPECT_EQ(xgcdra(r, 3), 6);
  EXPECT_EQ(xgcdra(r, 1), 0);
  EXPECT_EQ(xgcdra(r, 4), 1);  // 3e12 saturates at 2147483647, prime to 6

  // Against the standard library under the sign rule.
  std::mt19937 gen(11);
  std::uniform_int_distribution<int> d(-100000, 100000);
  for (int t = 0; t < 20000; ++t) {
    int x = d(gen), y = d(gen);
    // Every fifth pair makes y a multiple of x, a case random draws seldom produce; y stays within
    // 300000.
    if (t % 5 == 0) y = x * (t % 3 + 1);
    EXPECT_EQ(xgcd(x, y), std::gcd(x, y)) << x << " " << y;
    if (x == 0 || y == 0) continue;
    // The lcm can reach about 1e10, so it is formed in 64 bits before the sign and the 32-bit
    // limit are applied.
    long long l = std::lcm(static_cast<long long>(x), static_cast<long long>(y));
    if ((x < 0) != (y < 0)) l = -l;
    EXPECT_EQ(xlcm(x, y), l > INT_MAX || l < -INT_MAX ? 0 : l) << x << " " << y;
  }
}

TEST(NumericHelpers, RationalApproximation) {
  struct Row {
    const char* what;
    double x;
    int maxden;
    bool ok;
    int num, den;
  };
  const double pi = 3.14159265358979323846;
  // Fractions found here need not be in lowest terms: 0.5 comes back as 5/10 and 1/12 as 5/60. A
  // failure stores 0 in both outputs, which the -99 presets below make visible.
  const Row rows[] = {
      {"0.5", 0.5, 100, T, 5, 10},        {"1/12", 1.0 / 12, 100, T, 5, 60},
      {"3/16", 3.0 / 16, 100, T, 15, 80}, {"0", 0.0, 100, T, 0, 1},
      {"1/21 (phase 2)", 1.0 / 21, 100, T, 1, 21},
      {"-2/7", -2.0 / 7, 100, T, -2, 7},
      {"-1/21 (phase 2)", -1.0 / 21, 100, T, -1, 21},
      {"1/12 bound 10", 1.0 / 12, 10, F, 0, 0},
      {"pi", pi, 100, F, 0, 0},           {"2/3+2e-9", 2.0 / 3 + 2e-9, 100, F, 0, 0},
      {"355/113", 355.0 / 113, 200, T, 355, 113},
      {"1e10", 1e10, 100, F, 0, 0},       {"nan", std::nan(""), 100, F, 0, 0},
      {"inf", std::numeric_limits<double>::infinity(), 100, F, 0, 0},
  };
  for (const Row& r : rows) {
    int num = -99, den = -99;
    EXPECT_EQ(truth(xratpx(r.x, r.maxden, &num, &den)), r.ok) << r.what;
    EXPECT_EQ(num, r.num) << r.what;
    EXPECT_EQ(den, r.den) << r.what;
    int n2 = -99, d2 = -99;
    EXPECT_EQ(xratap(r.x, r.maxden, &n2, &d2), xratpx(r.x, r.maxden, nullptr, nullptr)) << r.what;
    EXPECT_EQ(n2, r.num) << r.what;
  }
  // The reducing variant takes no denominator bound and returns lowest terms, so 1/12 is 1/12 here
  // and not 5/60.
  const Row reduced[] = {{"0.5", 0.5, 100, T, 1, 2},       {"-0.75", -0.75, 100, T, -3, 4},
                         {"1/12", 1.0 / 12, 100, T, 1, 12}, {"0", 0.0, 100, T, 0, 1},
                         {"pi", pi, 100, F, 0, 0}};
  for (const Row& r : reduced) {
    int num = -99, den = -99;
    EXPECT_EQ(truth(xratrd(r.x, &num, &den)), r.ok) << r.what;
    EXPECT_EQ(num, r.num) << r.what;
    EXPECT_EQ(den, r.den) << r.what;
  }
}

TEST(NumericHelpers, ReducedFractionsRecoverEveryRationalUpTo100) {
  for (int q = 1; q <= 100; ++q) {
    for (int p = -250; p <= 250; ++p) {
      // std::gcd is never negative, so dividing by it keeps the sign on the numerator: -150/100
      // has g = 50 and must come back as -3/2.
      int g = std::gcd(p, q);
      int num = 0, den = 0;
      // The assertion ends the test at the first fraction not recognised, instead of reporting
      // thousands of follow-on failures.
      ASSERT_EQ(xratrd(static_cast<double>(p) / q, &num, &den), -1) << p << "/" << q;
      if (p == 0) {
        EXPECT_EQ(num, 0);
        continue;
      }
      EXPECT_EQ(num, p / g) << p << "/" << q;
      EXPECT_EQ(den, q / g) << p << "/" << q;
    }
  }
}

}  // namespace
