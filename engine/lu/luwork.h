// engine/lu/luwork.h — scratch views the factorization routines share: the
// row and column link pairs kept in real work blocks, pivoting, and the
// removal of entries from the packed files.
//
// The link pair of row i lives in the real block xy1, that of column (basis
// position) k in xblb, each element read as two 32-bit integers: the first is
// the next member of the count list, the second the previous member (0 at the
// list head) while the row or column is active, minus its pivot step once it
// is pivoted, and xm + 1 for a column that the pivot search rejected. A second
// integer >= 0 therefore means "not yet pivoted".
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/core/blocks.h"
#include "engine/core/memview.h"
#include "engine/core/params.h"
#include "engine/lu/lufile.h"
#include "engine/core/clock.h"

namespace orbe::lu {

struct Links {
  std::int32_t* p;  // 1-based integer view: pair i at p[2i-1], p[2i]
  std::int32_t& next(int i) const { return p[2 * i - 1]; }
  std::int32_t& prev(int i) const { return p[2 * i]; }
  bool pivoted(int i) const { return p[2 * i] < 0; }
  bool rejected(int i) const { return p[2 * i] == xm + 1; }
  int step(int i) const { return -p[2 * i]; }  // pivot step of a pivoted row or column
};

inline Links rows() { return Links{as_ints(xy1)}; }
inline Links cols() { return Links{as_ints(xblb)}; }

// Takes pivot step xpivsq + 1 with row r and column c.
inline void pivot(int r, int c) {
  ++xpivsq;
  rows().prev(r) = -xpivsq;
  cols().prev(c) = -xpivsq;
}

// Count lists: heads in xpivro (rows) and xpivco (columns), indexed by count.
inline void list_unlink(const Links& l, std::int32_t* head, int i, int count) {
  int nx = l.next(i), pv = l.prev(i);
  if (pv > 0) {
    l.next(pv) = nx;
  } else {
    head[count] = nx;
  }
  if (nx > 0) l.prev(nx) = pv;
  l.next(i) = 0;
  l.prev(i) = 0;
}
inline void list_push(const Links& l, std::int32_t* head, int i, int count) {
  int h = head[count];
  l.next(i) = h;
  l.prev(i) = 0;
  if (h > 0) l.prev(h) = i;
  head[count] = i;
}

// Swaps row entries at positions a and b of the row file.
inline void swap_row_entries(int a, int b) {
  double v = xluval[a];
  xluval[a] = xluval[b];
  xluval[b] = v;
  std::int32_t k = xcoli[a];
  xcoli[a] = xcoli[b];
  xcoli[b] = k;
}

// Moves the entry of largest magnitude of row r to its front (the first
// maximum in storage order wins).
inline void row_max_first(int r) {
  int s = xrstrt[r], n = xnentr[r];
  if (n < 2) return;
  int best = s;
  double bv = xluval[s] < 0 ? -xluval[s] : xluval[s];
  for (int q = s + 1; q < s + n; ++q) {
    double a = xluval[q] < 0 ? -xluval[q] : xluval[q];
    if (a > bv) {
      bv = a;
      best = q;
    }
  }
  if (best != s) swap_row_entries(s, best);
}

// Position of column c in row r, or 0.
inline int find_in_row(int r, int c) {
  int s = xrstrt[r], e = s + xnentr[r];
  for (int q = s; q < e; ++q)
    if (xcoli[q] == c) return q;
  return 0;
}

// Position of row r in the column-file list of column c (first n slots), or 0.
inline int find_in_col(int c, int r, int n) {
  int s = xcstrt[c], e = s + n;
  for (int q = s; q < e; ++q)
    if (xrowi[q] == r) return q;
  return 0;
}

// Removes the row entry at q from row r: the row's last entry moves into its
// slot and the last slot is cleared. The count falls by one.
inline void row_remove_at(int r, int q) {
  int last = xrstrt[r] + xnentr[r] - 1;
  xluval[q] = xluval[last];
  xcoli[q] = xcoli[last];
  xcoli[last] = 0;
  --xnentr[r];
}

// Removes the column-file slot q of column c, whose list has n slots before
// the removal: the last slot moves into q and is cleared.
inline void col_remove_at(int c, int q, int n) {
  int last = xcstrt[c] + n - 1;
  xrowi[q] = xrowi[last];
  xrowi[last] = 0;
}

inline double absv(double v) { return std::fabs(v); }  // no branch on the sign

// Seconds of the engine clock, for the timing of a factorization.
inline double seconds() { return xclock(); }

}  // namespace orbe::lu
