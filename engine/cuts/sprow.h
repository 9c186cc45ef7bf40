// engine/cuts/sprow.h — operations of the sparse row (engine/cuts/rows.h),
// the vector under every cut, tableau row and work row of the cut machinery.
//
// A row lists its columns (1..n, n the length it was built with) at list
// positions 1..nnz in no fixed order, keeps their values in a dense array by
// column and marks them (marker 1; 0 when not listed), so that membership,
// lookup and update cost constant time and a row is traversed or cleared in
// time proportional to its entries, never to n. The value of a column that is
// not listed is stale. Only values that are exactly 0.0 (xiszro) are ever
// dropped; norms and inner products of magnitude at most 1e-9 come back as 0.
//
// Each array may be absent. Rows without values are patterns (0/1 rows): they
// are used only through the operations that read no values. Without markers
// a lookup searches the list; without markers and list it reads the value
// array directly. sprow_clear, sprow_dropz, sprow_compact, sprow_unmarkall,
// sprow_symdif and the second row of sprow_dot* and sprow_same need the
// markers.
//
// Rows come from sprow_create (pool memory, engine/cuts/rowobj.h) or from
// xwvnew (an allocation registry, engine/pools/registry.h); the operations
// serve both alike.
#pragma once

#include <cstdint>

#include "engine/cuts/rows.h"

namespace orbe {

// ---- access and bookkeeping (j a column, k a list position) ----
void sprow_clear(SparseRow* r);               // unmarks the listed columns, count 0; values and list kept
bool sprow_isempty(const SparseRow* r);       // count 0 and no marker 1..n set
double sprow_get(const SparseRow* r, int j);  // value of column j; 0 when not listed
inline void sprow_setval(SparseRow* r, int j, double v) {
  if (r->val.associated) r->val(j) = v;
}  // value of column j := v; list, markers and count untouched
inline int sprow_index(const SparseRow* r, int k) { return r->ind(k); }  // column at position k
inline void sprow_setidx(SparseRow* r, int k, int j) { r->ind(k) = j; }  // position k := j
bool sprow_marked(const SparseRow* r, int j);  // column j listed (by its marker, or the list without markers)
inline void sprow_mark(SparseRow* r, int j) {
  if (r->mark.associated) r->mark(j) = 1;
}
inline void sprow_unmark(SparseRow* r, int j) {
  if (r->mark.associated) r->mark(j) = 0;
}
inline int sprow_nnz(const SparseRow* r) { return r->nnz; }
inline void sprow_setnnz(SparseRow* r, int c) { r->nnz = c; }
// Lists column j when it is not listed (at the end of the list); the value
// form also stores v, the other leaves the value array as it is.
void sprow_set(SparseRow* r, int j);
void sprow_set(SparseRow* r, int j, double v);
void sprow_unmarkall(SparseRow* r);                   // unmarks the listed columns; list and count kept
bool sprow_nomark(const SparseRow* r);                // no marker 1..n set (true without markers)
void sprow_putrow(SparseRow* y, const SparseRow* x);  // sprow_set(y, j, x_j) over x's list
// Debug listing to the log: sorts the list into descending order (the row
// keeps it), then "#nz:" with the count and a line per entry.
void sprow_print(SparseRow* r);

// ---- arithmetic and reductions ----
// Removes the entries whose value is exactly 0: the last entry moves into
// each gap (value and marker of the removed column become 0).
void sprow_dropz(SparseRow* r);
// Removes the exactly-zero entries; when one was removed the list is then in
// descending column order, otherwise it keeps its order.
void sprow_compact(SparseRow* r);
// Every value times f, then sprow_dropz; nothing when |f - 1| <= 1e-9 or
// |f| <= 1e-9.
void sprow_scale(SparseRow* r, double f);
// y := a y + b x. y's values are scaled when |a - 1| > 1e-9 (a near 0 too);
// x is added when |b| > 1e-9 (as a pattern union when either row has no
// values); exact zeros of y are dropped.
void sprow_axpy(SparseRow* y, const SparseRow* x, double a, double b);
// y's pattern := symmetric difference of the patterns of y and x (values are
// neither read nor written); when they had columns in common the surviving
// list is in descending column order.
void sprow_symdif(SparseRow* y, const SparseRow* x);
// Every value := 0 when it is an even integer within 1e-9, else 1; zeros dropped.
void sprow_mod2(SparseRow* r);
double sprow_sqnorm(const SparseRow* r);  // sum of squares (0 when <= 1e-9)
double sprow_sqnrmc(const SparseRow* r);  // the same over the columns that are not integer
double sprow_sqnrms(const SparseRow* r);  // the same, integer structural columns skipped
double sprow_sqnrmi(const SparseRow* r);  // the same over the integer columns (logicals too)
double sprow_maxabs(const SparseRow* r);  // largest |value|, 0 for an empty row
// Sum over x's entries marked in y of x_j y_j (0 when its magnitude is <= 1e-9);
// dotc only the columns that are not integer, dots skipping integer
// structural columns, dot2 only integer columns.
double sprow_dot(const SparseRow* x, const SparseRow* y);
double sprow_dotc(const SparseRow* x, const SparseRow* y);
double sprow_dots(const SparseRow* x, const SparseRow* y);
double sprow_dot2(const SparseRow* x, const SparseRow* y);
// Sum of value times point[j] (a 1-based array by column), or times the LP
// value xgetx(j) when point is null.
double sprow_lpsum(const SparseRow* r, const double* point = nullptr);
// Equal counts and every column of x listed in y with a value within 1e-9.
bool sprow_same(const SparseRow* x, const SparseRow* y);
// Every entry on an integer column with a value integral within 1e-9.
bool sprow_inttst(const SparseRow* r);
bool sprow_hassml(const SparseRow* r, double tol);  // some |value| <= tol
bool sprow_hasdup(const SparseRow* r);              // some column twice among positions 1..count
// Integral scaling: a positive factor f with every considered a_j f integral
// within 1e-9, f <= limit; the considered entries are those of integer
// columns (every entry when `all`) with |a| > 1e-9. Tries multipliers grown
// from 1/min|a| and from 1 by odd factors 3..19 and doublings, then (maxden
// > 1) the lcm of the denominators over the gcd of the numerators of rational
// approximations with denominators up to maxden. factor is 0 when none is found.
bool sprow_intscl(const SparseRow* r, int maxden, double limit, double& factor, bool all = false);

}  // namespace orbe
