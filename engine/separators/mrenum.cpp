/*
 * Steps through subsets, permutations and digit tuples one change at a time, and moves sparse rows
 * in and out of a dense accumulator. A walk keeps its whole state in its record, so each next call
 * continues from what the previous one left. In the accumulator, flags decide whether an entry
 * exists, and column lists let a row be read or cleared without scanning its width.
 */
#include "engine/separators/mrenum.h"

#include <cstdint>
#include <limits>

#include "engine/cuts/sprow.h"

namespace orbe {

// ---- Gray ----

void gray_setn(GrayEnum* e, int n) { e->n = n; }

void gray_init(GrayEnum* e) {
  for (int i = 1; i <= e->n; ++i) e->bits(i) = 0;
  for (int i = 1; i <= e->n + 1; ++i) e->focus(i) = i;
  e->last = -1;
}

bool gray_next(GrayEnum* e) {
  const int j = e->focus(1);
  if (j == e->n + 1) return false;  // over: the walk stays on its last subset
  // Must come before the next line, which overwrites focus(1) when j is 1. For n = 3 the first
  // step leaves focus(1) = 2, so the second flips position 2.
  e->focus(1) = 1;
  e->focus(j) = e->focus(j + 1);
  e->focus(j + 1) = j + 1;
  e->bits(j) = 1 - e->bits(j);
  e->last = j;
  return true;
}

// ---- plain changes ----

void perm_setn(PermEnum* e, int n) { e->n = n; }

void perm_init(PermEnum* e) {
  for (int i = 1; i <= e->n; ++i) {
    e->order(i) = i;
    e->inv(i) = 0;
    e->dir(i) = 1;
  }
  e->last = -1;
}

bool perm_next(PermEnum* e) {
  int j = e->n;
  int s = 0;
  while (j >= 1) {
    const int q = e->inv(j) + e->dir(j);
    if (q >= 0 && q != j) {
      // Element j stands at place j - inv(j) + s, where s counts the larger elements parked in
      // front. From 312, element 3 is at its end, so s = 1 and element 2 moves from place 3 to 2,
      // giving 321.
      const int a = j - e->inv(j) + s;
      const int b = j - q + s;
      const int t = e->order(a);
      e->order(a) = e->order(b);
      e->order(b) = t;
      e->last = a < b ? a : b;
      e->inv(j) = q;
      return true;
    }
    if (q == j) {
      if (j == 1) return false;
      ++s;
    }
    e->dir(j) = -e->dir(j);
    --j;
  }
  return false;
}

// ---- mixed radix ----

void radix_setn(RadixEnum* e, int n) { e->n = n; }

void radix_init(RadixEnum* e) {
  for (int i = 1; i <= e->n; ++i) {
    e->radix(i) = 0;
    e->digit(i) = 1;
  }
  e->counter = 1;
  e->total = 1;
}

void radix_setsize(RadixEnum* e, int i, int s) {
  e->radix(i) = s;
  const std::int64_t t = static_cast<std::int64_t>(e->total) * (s < 0 ? 0 : s);
  constexpr std::int64_t top = std::numeric_limits<std::int32_t>::max();
  e->total = static_cast<std::int32_t>(t > top ? top : t);
}

bool radix_next(RadixEnum* e) {
  if (e->counter >= e->total) return false;
  // The odometer: the last position that can still advance does, every
  // later one starts again at 1.
  for (int i = e->n; i >= 1; --i) {
    if (e->digit(i) < e->radix(i)) {
      ++e->digit(i);
      // With sizes 2 and 3, tuple (1, 3) is followed by (2, 1), the fourth of 6.
      for (int t = i + 1; t <= e->n; ++t) e->digit(t) = 1;
      ++e->counter;
      return true;
    }
  }
  return false;
}

// ---- the accumulator ----

void dacc_getrow(const MultiRowAcc* a, SparseRow* s, int r) {
  const std::int64_t base = dacc_place(a, r, 0);
  for (std::int64_t p = base + 1; p <= base + a->cnt(r); ++p) {
    const int j = a->cols.data[p - 1];
    sprow_set(s, j, a->val.data[base + j - 1]);
  }
}

void dacc_clearrow(MultiRowAcc* a, int r) {
  const std::int64_t base = dacc_place(a, r, 0);
  for (std::int64_t p = base + 1; p <= base + a->cnt(r); ++p) {
    a->flag.data[base + a->cols.data[p - 1] - 1] = 0;
    a->cols.data[p - 1] = 0;
  }
  a->cnt(r) = 0;
}

void dacc_reset(MultiRowAcc* a) {
  // Clearing needs the old width to locate the rows; at width 0 they would all share the same
  // places.
  for (int r = 1; r < a->next; ++r) dacc_clearrow(a, r);
  a->next = 1;
  a->width = 0;
}

bool dacc_addrow(MultiRowAcc* a, const SparseRow* s) {
  const int r = a->next;
  if (r >= a->cnt.extent[0] || static_cast<std::int64_t>(a->width) * r > a->val.extent[0]) return false;
  // dacc_set counts up from here and lists only unflagged columns, so row r's flags must already
  // be clear.
  a->cnt(r) = 0;
  for (int k = 1; k <= sprow_nnz(s); ++k) {
    const int j = sprow_index(s, k);
    dacc_set(a, r, j, sprow_get(s, j));
  }
  a->next = r + 1;
  return true;
}

int dacc_putrow(MultiRowAcc* a, const SparseRow* s, int r) {
  dacc_clearrow(a, r);
  for (int k = 1; k <= sprow_nnz(s); ++k) {
    const int j = sprow_index(s, k);
    dacc_set(a, r, j, sprow_get(s, j));
  }
  return a->cnt(r);
}

bool dacc_isempty(const MultiRowAcc* a) {
  if (a->width != 0 || a->next != 1) return false;
  for (std::int32_t p = 1; p <= a->flag.extent[0]; ++p)
    if (a->flag(p) != 0) return false;
  return true;
}

}  // namespace orbe
