// engine/separators/cgo.h — the steps of the combined Gomory separator xcgo
// (engine/separators/tabsep.h).
//
// xcgo combines row k of the tableau row set with two later rows A and B by
// integer multipliers u = (u1, u2, u3), found from integer relations among
// the fractional parts of the three basic values and of the three rows'
// coefficients on the columns they all list. Every fraction is taken in
// hundredths (rounded to two decimals, half away from zero) and every
// multiplier is kept as its symmetric residue modulo 100, in [-50, 50], so
// that the real arithmetic on them is exact. The candidate multiplier
// vectors are the rows of a unimodular relation matrix: R1 holds them by
// component (row c, one column per candidate 1..K + 1), R3 by candidate;
// candidate 1 gives the final multipliers. At most 9 pairs (A, B) are looked
// at per call and at most K columns resolved per pair. Without a
// combination `out` is row k as it stands.
#pragma once

#include "engine/cuts/rows.h"
#include "engine/sepobjects/cgoobj.h"

namespace orbe {

// x rounded to d decimals, half away from zero (by truncation).
double xrnddg(double x, int d);
// The symmetric residue of x modulo m: r = x - trunc(x / m) m, moved by m
// toward 0 when that makes it smaller in magnitude (a result in [-m/2, m/2]).
double xcgores(double x, double m);
// The integer relation of the fractions F (obj->mult, K entries): every
// entry above 1e-9 in magnitude as num/den (xratrd), L the lcm of the
// denominators, N_c = L num_c / den_c and D_c = L for the m entries found
// (in order), N_(m+1) = L; then `store` (emptied first) := the unimodular
// rows of N (rowstore_fill). False when an approximation, the lcm or the
// fill fails. m receives the entries found.
bool xcgorel(CgoObj* obj, RowStore* store, int& m);
// The fix-up of the relation rows: every stored entry e of row 1 becomes
// d1 - e, every stored entry of the other rows is negated.
void xcgoflp(RowStore* store, double d1);
// Every stored entry of the store replaced by its residue modulo m.
void xcgomod(RowStore* store, double m);
// Row c of the store holds the c-th component of each candidate: the
// combination over c of F_c times row c (F cleared on the way) gives each
// candidate's fraction on the column. phi := that of candidate 1; the
// others, when not within 1e-9 of 0, go to F_(t-1). True when one did (the
// column is not resolved yet).
bool xcgocmb(CgoObj* obj, double& phi);
// Every stored entry outside candidate column 1 is a multiple of m within
// 1e-9.
bool xcgozro(const RowStore* store, double m);
// The update of the candidates by the relation R2 of the remaining
// fractions f (1-based, k entries): an empty row inserted into R2 at each
// position t whose f_t is within 1e-9 of 0, so that row t belongs to
// candidate t + 1; then every row r of R1 becomes its candidate-1 entry
// less, over its other entries (t, v), v sigma times row t - 1 of R2. s1 and
// s2 are work rows, s3 an empty row; R2 is emptied at the end. False when a
// row does not fit R1.
bool xcgoupd(RowStore* r1, RowStore* r2, const double* f, int k, SparseRow* s1, SparseRow* s2, SparseRow* s3,
             double sigma);

}  // namespace orbe
