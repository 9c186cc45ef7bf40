// engine/separators/mrenum.h — the walks of the multi-row enumerators and
// the row operations of the dense multi-row accumulator, on the records of
// engine/sepobjects/mrenum.h.
//
// Calling order of a walk: set n, init (the mixed-radix walk then takes one
// size per position), visit the configuration init left, then call next
// and visit again for as long as next returns true. Every walk is restarted
// by init; nothing carries over from the previous one. All positions and
// elements are numbered from 1; n is at most the size the record was built
// with.
//
// The Gray walk flips one position per step (a loopless walk with focus
// pointers): for n = 3 the flipped positions are 1, 2, 1, 3, 1, 2, 1, and
// the walk starts on the empty subset and ends on {n}. The permutation walk
// (plain changes) exchanges two neighbours per step: for n = 3 the orders
// are 123, 132, 312, 321, 231, 213. The mixed-radix walk visits every
// tuple of digits 1..size(i), the last position fastest, the first tuple
// all ones; it steps its digits like an odometer and counts the tuples
// apart, so a walk over many positions stays exact however large the
// number of tuples (the count of all tuples saturates at the largest 32-bit
// value instead of wrapping).
//
// The accumulator holds rows 1..R of width `width` side by side: entry
// (r, j) at flat place (r - 1) * width + j, flagged while present, and the
// present columns of row r listed at places (r - 1) * width + 1 .. +
// count(r) in the order they were first set. Every access costs O(1); a
// clear, a reset and an export cost the listed entries of the rows they
// touch. Rows and columns are not checked against the capacity: callers
// keep to rows 1..R and columns 1..width with R * width within it.
#pragma once

#include <cstdint>

#include "engine/cuts/rows.h"
#include "engine/sepobjects/mrenum.h"

namespace orbe {

// ---- the Gray-code subset walk ----
void gray_setn(GrayEnum* e, int n);
// The empty subset, last = -1.
void gray_init(GrayEnum* e);
// One flip; false (nothing changed) when all 2^n subsets have been visited.
bool gray_next(GrayEnum* e);
inline int gray_last(const GrayEnum* e) { return e->last; }  // position flipped by the last step
inline int gray_getn(const GrayEnum* e) { return e->n; }
inline int gray_bit(const GrayEnum* e, int i) { return e->bits(i); }  // 1 when position i is in the subset

// ---- the plain-changes permutation walk (n >= 1) ----
void perm_setn(PermEnum* e, int n);
// The identity, every direction +1, every counter 0, pos = -1.
void perm_init(PermEnum* e);
// One exchange of neighbours; false when all n! orders have been visited.
bool perm_next(PermEnum* e);
inline int perm_pos(const PermEnum* e) { return e->last; }  // smaller of the two places exchanged last
inline int perm_getn(const PermEnum* e) { return e->n; }
inline int perm_at(const PermEnum* e, int p) { return e->order(p); }  // element at place p

// ---- the mixed-radix walk ----
void radix_setn(RadixEnum* e, int n);
// Every digit 1, every size 0, index 1, total 1.
void radix_init(RadixEnum* e);
// size(i) := s and total := total * s (saturating); called once per position.
void radix_setsize(RadixEnum* e, int i, int s);
// The next tuple; false when the walk is over (at once when a size is 0).
bool radix_next(RadixEnum* e);
inline int radix_index(const RadixEnum* e) { return e->counter; }  // rank of the current tuple, from 1
inline int radix_getn(const RadixEnum* e) { return e->n; }
inline int radix_digit(const RadixEnum* e, int i) { return e->digit(i); }  // current digit of position i

// ---- the dense multi-row accumulator ----
inline std::int64_t dacc_place(const MultiRowAcc* a, int r, int j) {
  return static_cast<std::int64_t>(r - 1) * a->width + j;
}
// Value of (r, j); 0.0 when absent (whatever is stored there).
inline double dacc_get(const MultiRowAcc* a, int r, int j) {
  const std::int64_t p = dacc_place(a, r, j);
  return a->flag.data[p - 1] != 0 ? a->val.data[p - 1] : 0.0;
}
// Stores x at (r, j); an absent entry is listed and flagged first.
inline void dacc_set(MultiRowAcc* a, int r, int j, double x) {
  const std::int64_t p = dacc_place(a, r, j);
  if (a->flag.data[p - 1] == 0) {
    a->flag.data[p - 1] = 1;
    const int c = ++a->cnt(r);
    a->cols.data[dacc_place(a, r, c) - 1] = j;
  }
  a->val.data[p - 1] = x;
}
// sprow_set(s, j, value) for every listed column of row r, in list order;
// s is not cleared first.
void dacc_getrow(const MultiRowAcc* a, SparseRow* s, int r);
// Rows 1 .. nextrow - 1 cleared, then nextrow 1 and width 0.
void dacc_reset(MultiRowAcc* a);
// Every listed column of row r unflagged and unlisted, count 0 (values
// stay). The row's count must have been written since the record was built
// (by a reset of the row, dacc_setcount or dacc_addrow): a new record's
// counts are not.
void dacc_clearrow(MultiRowAcc* a, int r);
// Appends s as row nextrow; false, nothing changed, when nextrow is not
// below the number of rows R or the row would not fit the capacity.
bool dacc_addrow(MultiRowAcc* a, const SparseRow* s);
// Row r := exactly the entries of s (its count written before, as for
// dacc_clearrow); returns its count.
int dacc_putrow(MultiRowAcc* a, const SparseRow* s, int r);
// No entry flagged, width 0 and nextrow 1 (looks at every flag).
bool dacc_isempty(const MultiRowAcc* a);
inline int dacc_nextrow(const MultiRowAcc* a) { return a->next; }
inline void dacc_setnextrow(MultiRowAcc* a, int r) { a->next = r; }
// Raw reads and writes by flat place p or row r.
inline double dacc_value(const MultiRowAcc* a, std::int64_t p) { return a->val.data[p - 1]; }
inline void dacc_setvalue(MultiRowAcc* a, std::int64_t p, double x) { a->val.data[p - 1] = x; }
inline void dacc_setlistentry(MultiRowAcc* a, std::int64_t p, int j) { a->cols.data[p - 1] = j; }
inline int dacc_count(const MultiRowAcc* a, int r) { return a->cnt(r); }
inline void dacc_setcount(MultiRowAcc* a, int r, int n) { a->cnt(r) = n; }

}  // namespace orbe
