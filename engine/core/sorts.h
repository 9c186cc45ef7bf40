// engine/core/sorts.h — in-place Shell sorts with companion arrays, gather and
// permutation, and block zeroing and copying of real vectors.
//
// Array arguments are 1-based: a[1] is the first element the routine reads.
// Pass an address variable as it stands, or p + (k - 1) for a range that
// starts at p[k]. Index arrays hold 1-based positions into their key array.
//
// The Shell sorts of the x-family use the increments 3h+1 (..., 40, 13, 4, 1)
// and gapped insertion; lo and hi give only the count n = hi - lo + 1 and the
// routine sorts elements 1..n of the arrays it gets. They are not stable.
#pragma once

#include <cstdint>

namespace orbe {

// Index sorts: the index array ix is reordered, the keys stay in place.
void xsrtdx(const double* v, std::int32_t* ix, int lo, int hi);  // by decreasing v[ix]
void xsrtda(const double* v, std::int32_t* ix, int lo, int hi);  // by decreasing |v[ix]|
void xsrtax(const double* v, std::int32_t* ix, int lo, int hi);  // by increasing v[ix]
// By increasing w[ix] * s * v[ix] (the product formed in that order).
void xsrtwx(const double* v, std::int32_t* ix, const std::int32_t* w, double s, int lo, int hi);
// Positions 1..n of ix: the variables j with xkyint(j) false first, then the
// integer ones (status bit 19 of xkey).
void xsrtky(std::int32_t* ix, int n);

// Key sorts moving companions along.
void xsrtpr(double* a, std::int32_t* c, int lo, int hi);  // a increasing, c with a
void xsrtr2(double* a, std::int32_t* c, int lo, int hi);  // a decreasing, c with a
void xsrtkr(double* a, std::int32_t* k, int lo, int hi);  // k decreasing, a with k
void xsrtrk(double* a, std::int32_t* k, int lo, int hi);  // k increasing, a with k
void xsrtid(std::int32_t* k, int lo, int hi);             // k decreasing
void xsrtir(std::int32_t* k, int lo, int hi);             // k decreasing
void xsrtia(std::int32_t* k, int lo, int hi);             // k increasing
void xsrti2(std::int32_t* k, std::int32_t* c, int lo, int hi);             // k increasing, c with k
void xsrti3(std::int32_t* k, std::int32_t* c, double* r, int lo, int hi);  // k increasing, c and r with k
void xsrtra(double* a, int lo, int hi);                                    // a increasing

// Exchange sort with increments 2^j - 1 over elements lo..hi of the whole
// arrays (indices of a and c, not of the range): decreasing |a|, c with a.
// Equal magnitudes are not exchanged.
void xsrtab(double* a, std::int32_t* c, int lo, int hi);

// Vector helpers.
// a[i] = a[p[i]] for i = 1..n, through the work array w; nothing when n < 1.
void xgathr(int n, double* a, const std::int32_t* p, double* w);
void xpermv(int n, std::int32_t* a, const std::int32_t* p, std::int32_t* w);
// Block operations with lengths in bytes: bytes / 8 reals (nothing below 8).
void xzero(double* a, std::int64_t bytes);
void xcopy(double* d, std::int64_t bytes, const double* s);
// Largest |a[i]| for i = 1..xm (rows of the model); 0 when xm < 1.
double xnrmax(const double* a);

// Does nothing; stands beside the sort family for callers that need a
// routine without effect.
void xnoop();

}  // namespace orbe
