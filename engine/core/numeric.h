// engine/core/numeric.h — tolerant floor, ceiling and integrality, parity,
// gcd and lcm, and small rational approximations of reals.
//
// The helpers keep no state. Logical results are -1 for true and 0 for false
// (callers test the lowest bit). An out-argument given as a null pointer is
// not written. No helper converts a value outside the integer range: the
// tolerant floors and ceilings give a value of magnitude 2^52 or more, and a
// value that is not finite, back as it is.
#pragma once

#include <cstdint>

namespace orbe {

// Tolerant floor and ceiling.
double xflrt(double x, double tol);  // 0 when |x| <= tol, else floor(x + tol)
double xceit(double x, double tol);  // -xflrt(-x, tol): ceil(x - tol), (-)0 when |x| <= tol
double xflr9(double x);              // xflrt with tolerance 1e-9
double xcei9(double x);              // xceit with tolerance 1e-9
double xflr6(double x);              // xflrt with tolerance 1e-6
double xcei6(double x);              // xceit with tolerance 1e-6
double xflrtl(double x);             // floor(x + xtolin), integer feasibility tolerance
double xceitl(double x);             // ceil(x - xtolin)

// Fractional parts.
double xfract(double x, double tol);  // x - xflrt(x, tol) (may be slightly negative)
double xfracu(double x, double tol);  // xceit(x, tol) - x: distance up to the tolerant ceiling
double xfrac9(double x);              // x - xflr9(x)
double xfrac6(double x);              // x - xflr6(x)

// Integrality: true when x (or the product a*b) lies within tol of an
// integer; that integer goes to *n only when the result is true.
int xisintt(double x, double tol, double* n);
int xisint6(double x, double* n);  // tolerance 1e-6
int xisint(double x, double* n);   // tolerance 1e-9
int xisiprt(double a, double b, double tol, double* n);
int xisipr6(double a, double b, double* n);  // tolerance 1e-6
int xisipr(double a, double b, double* n);   // tolerance 1e-9

// Parity.
int xieven(int i);     // i even (0 counts as even)
int xiodd(int i);      // i odd
int xintpr(double x);  // x within 1e-9 of an even integer
int xintnp(double x);  // not xintpr(x): near an odd integer, or near none

// Greatest common divisor and least common multiple.
// Euclid on the magnitudes: b receives the gcd (never negative), a the last
// dividend. A zero argument gives the other magnitude (0 for two zeros).
void xigcd(int& a, int& b);
// gcd of a and b (the larger signed value taken as dividend). The one gcd that
// 32 bits cannot hold, 2^31 (arguments 0 and -2^31 only), comes back as -2^31.
int xgcd(int a, int b);
int xgcdia(const std::int32_t* v, int n);  // gcd of v[1..n] (1-based); 0 when n < 2
int xgcdra(const double* v, int n);        // the same on v[1..n] truncated toward zero
// Least common multiple with the sign of a*b; 0 when an argument is 0 or the
// result passes 2147483647 in magnitude (callers test for 0).
int xlcm(int a, int b);

// Rational approximation: num/den within 1e-9 of x with 1 <= den <= maxden.
// Preferred denominators first (1..9, 11..19 odd, 23, each times 10^k), then
// continued-fraction convergents. The fraction is not reduced (0.5 gives
// 5/10). On failure num = den = 0 and the result is false.
int xratpx(double x, int maxden, int* num, int* den);
int xratap(double x, int maxden, int* num, int* den);  // xratpx
// xratpx with maxden 100, reduced to lowest terms (0.5 gives 1/2, 0 gives 0/1).
int xratrd(double x, int* num, int* den);

}  // namespace orbe
