#include "engine/core/numeric.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/core/params.h"

namespace orbe {

namespace {

// From this magnitude on every double is an integer: the floors and ceilings
// give such values (and values that are not finite) back unchanged.
constexpr double kIntegral = 4503599627370496.0;  // 2^52

constexpr double kMaxInt = 2147483647.0;

bool beyond_fraction(double x) { return !(std::fabs(x) < kIntegral); }

// Steps 2 to 4 of the integrality test: x is integral when it lies within tol
// above the floor f or within tol below the ceiling c.
int integral_within(double x, double f, double c, double tol, double* n) {
  if (x - f <= tol) {
    if (n) *n = f;
    return -1;
  }
  if (c - x <= tol) {
    if (n) *n = c;
    return -1;
  }
  return 0;
}

// Magnitude of a 32-bit integer, taken in 64 bits (no overflow at -2^31).
std::int64_t mag(int a) { return std::llabs(static_cast<long long>(a)); }

// Euclid on magnitudes; a zero divisor gives the dividend.
std::int64_t euclid(std::int64_t u, std::int64_t v, std::int64_t* last_dividend) {
  if (v == 0) {
    if (last_dividend) *last_dividend = u;
    return u;
  }
  std::int64_t r = u % v;
  while (r != 0) {
    u = v;
    v = r;
    r = u % v;
  }
  if (last_dividend) *last_dividend = u;
  return v;
}

// gcd by the ordering rule of xgcd: the larger signed value is the dividend.
std::int64_t gcd64(int a, int b) {
  int hi = a >= b ? a : b;
  int lo = a >= b ? b : a;
  return euclid(mag(hi), mag(lo), nullptr);
}

// A gcd as a 32-bit value: 2^31 has no positive 32-bit form and wraps to
// -2^31, which divides the same numbers.
int to_int32(std::int64_t g) { return g > INT32_MAX ? INT32_MIN : static_cast<int>(g); }

// Truncation toward zero into 32 bits, saturating at the range limits
// (a NaN gives 0).
int trunc_to_int32(double x) {
  if (!(x == x)) return 0;
  if (x >= kMaxInt) return INT32_MAX;
  if (x <= -2147483648.0) return INT32_MIN;
  return static_cast<int>(x);
}

void set_fraction(int* num, int* den, int p, int q) {
  if (num) *num = p;
  if (den) *den = q;
}

}  // namespace

// Tolerant floor: 0 within tol of zero, else floor(x + tol).
double xflrt(double x, double tol) {
  if (std::fabs(x) <= tol) return 0.0;
  if (beyond_fraction(x)) return x;
  return std::floor(x + tol);
}

// Tolerant ceiling as the negated floor of the negated value.
double xceit(double x, double tol) { return -xflrt(-x, tol); }

double xflr9(double x) { return xflrt(x, 1e-9); }
double xcei9(double x) { return xceit(x, 1e-9); }
double xflr6(double x) { return xflrt(x, 1e-6); }
double xcei6(double x) { return xceit(x, 1e-6); }

// Floor with the integer feasibility tolerance.
double xflrtl(double x) {
  // 1. Inside the 32-bit range the floor is formed directly.
  if (std::fabs(x) < kMaxInt) return std::floor(x + xtolin);
  if (beyond_fraction(x)) return x;
  // 2. Beyond it the integer part is taken, shifted down by one for negatives.
  return x >= 0.0 ? std::trunc(x + xtolin) : std::trunc(x - 1.0 + xtolin);
}

// Ceiling with the integer feasibility tolerance.
double xceitl(double x) {
  // 1. Inside the 32-bit range the ceiling is formed directly.
  if (std::fabs(x) < kMaxInt) return std::ceil(x - xtolin);
  if (beyond_fraction(x)) return x;
  // 2. Beyond it the integer part is taken, shifted up by one for positives.
  return x > 0.0 ? std::trunc(x + 1.0 - xtolin) : std::trunc(x - xtolin);
}

double xfract(double x, double tol) { return x - xflrt(x, tol); }
double xfracu(double x, double tol) { return xceit(x, tol) - x; }
double xfrac9(double x) { return x - xflr9(x); }
double xfrac6(double x) { return x - xflr6(x); }

// Integrality of x with tolerance tol.
int xisintt(double x, double tol, double* n) {
  // 1. Tolerant floor and ceiling (both 0 near zero).
  double f = xflrt(x, tol);
  double c = xceit(x, tol);
  // 2.-4. Within tol above the floor or below the ceiling.
  return integral_within(x, f, c, tol, n);
}

int xisint6(double x, double* n) { return xisintt(x, 1e-6, n); }
int xisint(double x, double* n) { return xisintt(x, 1e-9, n); }

// Integrality of the product a*b with tolerance tol.
int xisiprt(double a, double b, double tol, double* n) {
  double p = a * b;
  // Plain floor and ceiling; no tolerance inside the rounding.
  double f = p == 0.0 ? 0.0 : std::floor(p);
  double c = p == 0.0 ? 0.0 : std::ceil(p);
  return integral_within(p, f, c, tol, n);
}

int xisipr6(double a, double b, double* n) { return xisiprt(a, b, 1e-6, n); }
int xisipr(double a, double b, double* n) { return xisiprt(a, b, 1e-9, n); }

int xieven(int i) { return i % 2 == 0 ? -1 : 0; }
int xiodd(int i) { return i % 2 != 0 ? -1 : 0; }

// Parity of a real: within 1e-9 of an even integer.
int xintpr(double x) {
  double n = 0.0;
  if (!(xisint(x, &n) & 1)) return 0;
  // The remainder of an integral double by 2 is exact at every magnitude.
  return std::fmod(std::fabs(n), 2.0) == 0.0 ? -1 : 0;
}

int xintnp(double x) { return (xintpr(x) & 1) ? 0 : -1; }

// Euclid's algorithm: b receives the gcd, a the last dividend.
void xigcd(int& a, int& b) {
  std::int64_t last = 0;
  std::int64_t g = euclid(mag(a), mag(b), &last);
  a = to_int32(last);
  b = to_int32(g);
}

int xgcd(int a, int b) { return to_int32(gcd64(a, b)); }

// gcd of v[1..n]; 0 for fewer than two entries.
int xgcdia(const std::int32_t* v, int n) {
  if (n < 2) return 0;
  int g = v[1];
  for (int i = 2; i <= n; ++i) g = xgcd(g, v[i]);
  return g;
}

// gcd of v[1..n] truncated toward zero; 0 for fewer than two entries.
int xgcdra(const double* v, int n) {
  if (n < 2) return 0;
  int g = trunc_to_int32(v[1]);
  for (int i = 2; i <= n; ++i) g = xgcd(g, trunc_to_int32(v[i]));
  return g;
}

// Least common multiple with the sign of a*b, in 64 bits.
int xlcm(int a, int b) {
  std::int64_t g = gcd64(a, b);
  if (g == 0) return 0;
  // Divide the larger factor first, as a*(b/g) or (a/g)*b.
  std::int64_t l = a <= b ? static_cast<std::int64_t>(a) * (b / g) : (a / g) * static_cast<std::int64_t>(b);
  if (l > INT32_MAX || l < -static_cast<std::int64_t>(INT32_MAX)) return 0;
  return static_cast<int>(l);
}

// Rational approximation of x with denominators up to maxden.
int xratpx(double x, int maxden, int* num, int* den) {
  set_fraction(num, den, 0, 0);
  if (!std::isfinite(x) || maxden < 1) return 0;
  const double md = maxden;

  // Phase 1: preferred denominators b * 10^k, b = 1..9, 11, 13, ..., 19, 23.
  int step = 1;
  for (int b = 1; b <= 25;) {
    for (std::int64_t id = b; id <= maxden; id *= 10) {
      double d = static_cast<double>(id);
      double xd = x * d;
      double p = xd == 0.0 ? 0.0 : std::floor(xd);
      double r0 = x - p / d;
      double r1 = x - (p + 1.0) / d;
      if (!(r0 >= -1e-9 && r1 <= 1e-9)) continue;
      double cand;
      if (r0 <= 1e-9) {
        cand = p;
      } else if (r1 >= -1e-9) {
        cand = p + 1.0;
      } else {
        continue;
      }
      // The first candidate ends the search.
      if (std::fabs(cand) < kMaxInt && d < kMaxInt) {
        set_fraction(num, den, static_cast<int>(cand), static_cast<int>(id));
        return -1;
      }
      return 0;
    }
    b += step;
    if (b == 9) step = 2;
    if (b == 19) step = 4;
  }

  // Phase 2: continued-fraction convergents P/Q (previous Pp/Qp), in doubles
  // so that no product overflows.
  double a = std::fabs(x) <= 5e-10 ? 0.0 : std::floor(x + 5e-10);
  double P = a, Q = 1.0, Pp = 1.0, Qp = 0.0;
  double y = x;
  for (;;) {
    // 2. Error of the convergent and of its neighbour on the side of x.
    double e0 = x - P / Q;
    double e1 = e0 >= 0.0 ? x - (P + 1.0) / Q : x - (P - 1.0) / Q;
    // 3. A convergent or its neighbour close enough ends the search.
    double rp;
    bool found = true;
    if (std::fabs(e0) <= 1e-9) {
      rp = P;
    } else if (std::fabs(e1) <= 1e-9) {
      rp = e0 > 0.0 ? P + 1.0 : P - 1.0;
    } else {
      found = false;
    }
    if (found) {
      if (std::fabs(rp) <= kMaxInt && Q <= kMaxInt) {
        set_fraction(num, den, static_cast<int>(rp), static_cast<int>(Q));
        return -1;
      }
      return 0;
    }
    // 4. Next partial quotient.
    if (y - a < -1e-9) return 0;
    y = 1.0 / (y - a);
    a = std::fabs(y) <= 5e-10 ? 0.0 : std::floor(y + 5e-10);
    if (a < -1e-9) return 0;
    // 5. Next convergent, while its denominator stays within the bound
    //    (a non-finite quotient ends the search as well).
    double Pn = Pp + P * a;
    double Qn = Q * a + Qp;
    if (!(Qn <= md) || !std::isfinite(Pn)) return 0;
    Pp = P;
    Qp = Q;
    P = Pn;
    Q = Qn;
  }
}

int xratap(double x, int maxden, int* num, int* den) { return xratpx(x, maxden, num, den); }

// Fraction with denominator at most 100 in lowest terms.
int xratrd(double x, int* num, int* den) {
  int p = 0, q = 0;
  int ok = xratpx(x, 100, &p, &q);
  if (ok & 1) {
    if (p != 0 && q != 0) {
      int g = xgcd(p, q);
      p /= g;
      q /= g;
    }
  }
  set_fraction(num, den, p, q);
  return ok;
}

}  // namespace orbe
