// engine/cuts/rowstore.h — operations of the row store (engine/cuts/rows.h):
// the rows of a sparse matrix kept row by row in one pair of position
// arrays, with a start and a length per row.
//
// Rows 1..nextrow-1 exist; row i holds positions start(i)..start(i) +
// len(i) - 1, and start(nextrow) = nextpos. Rows are appended at the end,
// replaced in place when their span and the free positions right behind it
// suffice (else moved to the end), deleted by freeing their positions (a
// deleted row keeps its number and a stale start with length 0), and the
// store is compressed when its end is reached. Every position below nextpos
// that no row holds has column 0; the positions from nextpos on may hold
// anything. Capacities: positions = extent of the column array, rows =
// extent of the length array (the start array has one entry more).
//
// A second store can hold the transposed pattern (one row per column
// listing the rows that use it), built by rowstore_transp and kept by
// rowstore_unlink before each deletion. Rows go in and out through sparse
// rows; values move only when both sides have value arrays. Stores come from
// rowstore_create (pool memory, engine/cuts/rowobj.h) or xwonew (an
// allocation registry); the operations serve both alike.
#pragma once

#include <cstdint>

#include "engine/cuts/rows.h"

namespace orbe {

// ---- state and fields ----
void rowstore_init(RowStore* s);           // empty: start(1) 1, next row 1, next position 1
bool rowstore_isempty(const RowStore* s);  // next row 1, next position 1, start(1) 1
inline int rowstore_nextrow(const RowStore* s) { return s->nextrow; }
inline void rowstore_setnextrow(RowStore* s, int v) { s->nextrow = v; }
inline void rowstore_incrow(RowStore* s) { ++s->nextrow; }
inline int rowstore_nextpos(const RowStore* s) { return s->nextpos; }
inline void rowstore_setnextpos(RowStore* s, int v) { s->nextpos = v; }
inline void rowstore_incpos(RowStore* s) { ++s->nextpos; }
inline double rowstore_val(const RowStore* s, int p) { return s->val(p); }
inline void rowstore_setval(RowStore* s, int p, double v) { s->val(p) = v; }
inline int rowstore_col(const RowStore* s, int p) { return s->col(p); }
inline void rowstore_setcol(RowStore* s, int p, int j) { s->col(p) = j; }
inline int rowstore_start(const RowStore* s, int i) { return s->start(i); }
inline void rowstore_setstart(RowStore* s, int i, int p) { s->start(i) = p; }
inline int rowstore_len(const RowStore* s, int i) { return s->len(i); }
inline void rowstore_setlen(RowStore* s, int i, int n) { s->len(i) = n; }
int rowstore_poscap(const RowStore* s);  // position capacity
int rowstore_rowcap(const RowStore* s);  // row capacity
// r more rows of z more entries fit: next row + r <= rows + 1 and next
// position + z <= positions.
bool rowstore_fits(const RowStore* s, int r, int z);
// The row can replace row i in place: it is no longer, or its span and the
// free positions (column <= 0) right behind it hold it; a row whose stale
// start lies beyond the next position grows only at the end.
bool rowstore_canrepl(const RowStore* s, const SparseRow* row, int i);

// ---- rows in and out ----
// Adds row i's entries to the sparse row (sprow_set, position order); the
// row is not cleared first.
void rowstore_getrow(const RowStore* s, SparseRow* row, int i);
void rowstore_delrow(RowStore* s, int i);       // frees row i's positions (column 0), length 0
void rowstore_swap(RowStore* s, int i, int j);  // exchanges start and length of rows i and j
// Appends the row as row next row, in the row's list order; compresses once
// when it does not fit; false when it does not fit even then (the store
// compressed, otherwise unchanged).
bool rowstore_append(RowStore* s, const SparseRow* row);
// Stores the row as row i: in place when rowstore_canrepl holds (the freed
// tail gets column 0), else at the end (compressing once when needed; the
// old positions freed). False when it does not fit even after the
// compression: the store compressed, the row where it was.
bool rowstore_setrow(RowStore* s, const SparseRow* row, int i);
// Closes the gaps in one pass over the used positions, without extra memory
// (a row's first column slot holds its number meanwhile): rows keep their
// numbers and their order by position in positions 1..total.
void rowstore_compress(RowStore* s);
// Builds in t the transpose of s: row c of t lists, in increasing order, the
// rows of s with an entry in column c (with its value when both stores have
// values), for c = 1..t's row capacity. Every column of s must be at most
// that capacity and the entries must fit t's positions (checked in debug
// builds). Costs the entries plus t's rows.
void rowstore_transp(const RowStore* s, RowStore* t);
// Removes row i of s from the rows of its transpose t that list it (the last
// entry of each such row moving into the gap); s itself is unchanged.
void rowstore_unlink(const RowStore* s, RowStore* t, int i);

// ---- further operations kept with the type (rows with values) ----
double rowstore_rownrm(const RowStore* s, int i);         // Euclidean norm of row i (0 when empty)
double rowstore_rowdot(const RowStore* s, int i, int j);  // inner product of rows i and j
double rowstore_rowcos(const RowStore* s, int i, int j);  // |cosine| of rows i and j (0 with an empty row)
// Rows i and j have the same length and every entry of i times fi equals,
// within 1e-9, the entry of its column in j times fj.
bool rowstore_roweq(const RowStore* s, int i, int j, double fi = 1.0, double fj = 1.0);
// a(k) - f a(k + 1) <= 1e-9 for k = 1..next row - 2 (a 1-based by row).
bool rowstore_ratchk(const RowStore* s, const double* a, double f);
// Gram-Schmidt: for every row k of s (columns 1..n), row k of q := row k
// less its projections on the rows before it in q, row k of mu := the
// coefficients (mu(k, l) for l < k, mu(k, k) = 1), so that row k of s is
// the sum of mu(k, l) times row l of q; sqn(k) := |q_k|^2 (1-based). A row
// of squared norm at most 1e-12 takes no part in later projections. The
// work rows come from an allocation registry of its own. False when its
// work cannot be had or a row does not fit q or mu.
bool rowstore_gsorth(const RowStore* s, RowStore* q, RowStore* mu, double* sqn, int n);
// One step of it: row k of s against rows 1..k-1 of q; w (length n) and c
// (length k or more) are work rows with values and markers, cleared on
// entry and on return. Appends row k to q and mu.
bool rowstore_gsstep(const RowStore* s, int k, RowStore* q, RowStore* mu, double* sqn, SparseRow* w, SparseRow* c);
// Size reduction of row k of the basis b against rows k-1 down to 1: with r
// = floor(mu(k, l) + 0.5) (skipped when |r| <= 1e-9), b_k -= r b_l and
// mu(k, .) -= r mu(l, .); both rows stored back with rowstore_setrow. w and
// c are work rows (lengths the columns of b and of mu) with values and
// markers, cleared on entry and on return. False when a row does not fit.
bool rowstore_sizred(RowStore* b, RowStore* mu, int k, SparseRow* w, SparseRow* c);

// Unimodular row reduction (engine/cuts/rowfill.cpp): stores in rows 1..n
// of the store (empty on entry, room for n rows) an integer matrix U with
// det U = +-1 and U a = (g, 0, ..., 0) within 1e-9, g >= 0 (for integral a
// their gcd) into *g when given; a is 1-based. From the unit rows, the
// entry of largest magnitude is reduced by the nearest-integer multiple of
// the second (among equal seconds the row of smaller 1-norm); entries
// within 1e-9 of 0 count as 0. Then the row of the entry left is swapped
// into row 1 and negated when that entry is negative. A vector whose
// entries all lie within 1e-9 of 0 (or n < 1) leaves the unit rows, g = 0,
// and true. The work rows come from an allocation registry of its own,
// released on every path. False when a work object cannot be had (nothing
// stored), a unit row does not fit (the rows so far stored) or a reduced row
// does not fit (the reduction ends; the swap into row 1 still follows).
bool rowstore_fill(const double* a, int n, RowStore* store, double* g = nullptr);

}  // namespace orbe
