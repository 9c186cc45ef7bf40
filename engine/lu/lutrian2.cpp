// engine/lu/lutrian2.cpp — the triangular phase, the singleton routines of the
// nucleus and the file compressions of the second LU variant.
#include <algorithm>
#include <cstdint>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/settings.h"
#include "engine/lu/lufac.h"
#include "engine/lu/lufac2.h"
#include "engine/lu/lufile.h"
#include "engine/lu/luwork.h"
#include "engine/simplex/lpstate.h"

namespace orbe {

using lu::absv;

namespace {

// One pass of a compression along a storage order: every member whose start
// lies above the next free position q is copied down to q (move(from, to, n)
// copies the entries), then q := start + count + spare. The spare slots of
// every member become the gap before the next one, those of the last q - its
// end. Returns the new end (the final q).
template <class Move>
std::int64_t pack(const lu::Order& o, std::int32_t* start, const std::int32_t* count, std::int32_t* spare,
                  int each, int& moved, int& entries, Move move) {
  std::int64_t q = 1;
  int prev = 0;
  for (int i = o.first(); i != 0; i = o.next(i)) {
    int s = start[i], n = count[i];
    if (s > q) {
      move(s, static_cast<int>(q), n);
      start[i] = static_cast<int>(q);
      s = start[i];
      entries += n;
      ++moved;
    }
    if (prev != 0) spare[prev] = s - (start[prev] + count[prev]);
    prev = i;
    q = static_cast<std::int64_t>(s) + n + each;
  }
  if (prev != 0) spare[prev] = static_cast<int>(q - (start[prev] + count[prev]));
  return q;
}

void move_row_entries(int from, int to, int n) {
  for (int u = 0; u < n; ++u) {
    xluval[to + u] = xluval[from + u];
    xcoli[to + u] = xcoli[from + u];
  }
}

void move_col_entries(int from, int to, int n) {
  for (int u = 0; u < n; ++u) xrowi[to + u] = xrowi[from + u];
}

std::int64_t pack_rows() {
  return pack(lu::row_order(), xrstrt, xnentr, xfspar, xfraro, xnrmov, xnremv, move_row_entries);
}

std::int64_t pack_cols() {
  return pack(lu::col_order(), xcstrt, xnentc, xfspac, xfraco, xncmov, xncemv, move_col_entries);
}

}  // namespace

// Compresses the column file along its storage order, halving xfraco until it fits.
bool lu::compress_cols(int reserve) {
  if (xoutlv >= 3) xlogln("   col file compression");
  ++xnccmp;
  for (;;) {
    std::int64_t q = pack_cols();
    xnewco = static_cast<int>(q);
    if (q < static_cast<std::int64_t>(lu::lower_limit()) - reserve) return true;
    if (xfraco < 1) {
      xrtcod = 1;
      xertyp = 5;
      return false;
    }
    xfraco /= 2;
  }
}

namespace {

// The end of the row (column) file plus `extra` below `limit`, after a
// compression when needed. The reserve makes the compression halve the
// spare slots until the end lies below the limit (the rows with their
// margin); a file that fits only without the margin is still used.
bool file_below(bool rows, std::int64_t limit, std::int64_t extra) {
  const int& end = rows ? xnewro : xnewco;
  if (end + extra < limit) return true;
  const std::int64_t reserve = std::max<std::int64_t>(0, lu::lower_limit() - limit) + extra;
  const int r = static_cast<int>(std::min<std::int64_t>(reserve, INT32_MAX));
  if (rows) {
    xrcomp2(r);
  } else {
    lu::compress_cols(r);
  }
  if (end + extra < limit) {
    xrtcod = 0;
    xertyp = 0;
    return true;
  }
  xrtcod = 1;
  xertyp = 5;
  return false;
}

}  // namespace

// Room below `limit` in the row file, and in the column file.
bool lu::rows_below(std::int64_t limit, std::int64_t extra) { return file_below(true, limit, extra); }
bool lu::cols_below(std::int64_t limit, std::int64_t extra) { return file_below(false, limit, extra); }

// Row i goes to the end of the row file with `extra` + xfraro spare slots.
void lu::row_to_end(int i, int extra) {
  const lu::Order o = lu::row_order();
  const int n = xnentr[i];
  if (o.last() == i) {
    // The last row is extended in place.
    xnewro = xrstrt[i] + n + extra + xfraro;
  } else {
    // Any other row moves behind the end of the file.
    lu::leave_order(o, xfspar, i, n);
    o.append(i);
    move_row_entries(xrstrt[i], xnewro, n);
    xrstrt[i] = xnewro;
    xnremv += n;
    ++xnrmov;
    xnewro += n + extra + xfraro;
  }
  xfspar[i] = extra + xfraro;
}

// Compresses the row file along its storage order.
void xrcomp2(int reserve) {
  // 1. Trace and count.
  if (xoutlv >= 3) xlogln("   row file compression");
  ++xnrcmp;
  // 2.-4. Pack, halving the spare slots until the file fits.
  for (;;) {
    std::int64_t q = pack_rows();
    xnewro = static_cast<int>(q);
    if (q < static_cast<std::int64_t>(lu::lower_limit()) - reserve - 20) return;
    if (xfraro < 1) {
      xrtcod = 1;
      xertyp = 5;
      return;
    }
    xfraro /= 2;
  }
}

// Makes room behind column c for its xwork(c) incoming entries.
void xccomp2(int c, int reserve) {
  const lu::Order o = lu::col_order();
  // 1. Compress when the grown column would reach the lower limit.
  std::int64_t need = static_cast<std::int64_t>(xfraco) + xwork[c] + xnentc[c];
  if (xnewco + need >= lu::lower_limit()) {
    if (!lu::cols_below(static_cast<std::int64_t>(lu::lower_limit()) - reserve, need)) return;
    need = static_cast<std::int64_t>(xfraco) + xwork[c] + xnentc[c];
  }
  if (o.last() == c) {
    // 2. The last column grows in place.
    xnewco += xwork[c] - xfspac[c] + xfraco;
  } else {
    // 3. Any other column moves to the end of the file.
    lu::leave_order(o, xfspac, c, xnentc[c]);
    o.append(c);
    move_col_entries(xcstrt[c], xnewco, xnentc[c]);
    xcstrt[c] = xnewco;
    xncemv += xnentc[c];
    ++xncmov;
    xnewco += static_cast<int>(need);
  }
  // 4. Room for the incoming entries and the spare slots.
  xfspac[c] = xwork[c] + xfraco;
}

// Triangular phase of the second variant: logicals, column singletons, the
// column file rebuilt for the active columns, row singletons with their etas.
void xtrian2() {
  lu::Links R = lu::rows(), C = lu::cols();
  const lu::Order co = lu::col_order();
  int low = xlenlu - xnentl + 1;  // lowest eta position
  bool examined = false;
  // The stored column lengths: the counts fall below them as rows pivot.
  for (int k = 1; k <= xm; ++k) xwork[k] = xnentc[k];

  // 1. Logicals, from the last of the list to the first. A second logical of
  //    a row already pivoted stays unpivoted and is replaced as singular.
  int lgskip = 0;
  for (int l = xnlgbs; l >= 1; --l) {
    int k = xpivro[l];
    int r = xrowi[xcstrt[k]];
    examined = true;
    if (R.pivoted(r)) {
      xnentc[k] = 0;
      ++lgskip;
      continue;
    }
    int s = xrstrt[r], n = xnentr[r], qk = 0;
    for (int q = s; q < s + n; ++q) {
      int c = xcoli[q];
      --xnentc[c];
      if (c == k) qk = q;
    }
    if (qk == 0) {
      xertyp = 1204;
      return;
    }
    lu::pivot(r, k);
    xluval[qk] = 1.0;
    lu::swap_row_entries(s, qk);
    lu::leave_order(co, xfspac, k, xwork[k]);
  }
  xnlgbs -= lgskip;

  // 2. Column singletons, from a stack in xpivco. A singleton at or below
  //    xtolsg stays active and changes no count: lowering the counts of its
  //    row without pivoting it would let columns of two active rows pass
  //    for singletons.
  if (xpivsq < xm) {
    int top = 0;
    for (int c = 1; c <= xm; ++c)
      if (xnentc[c] == 1 && !C.pivoted(c)) xpivco[++top] = c;
    while (top > 0) {
      int c = xpivco[top--];
      examined = true;
      if (xnentc[c] == 0) continue;
      int r = 0;
      for (int q = xcstrt[c]; q < xcstrt[c] + xwork[c]; ++q) {
        if (!R.pivoted(xrowi[q])) {
          r = xrowi[q];
          break;
        }
      }
      if (r == 0) {
        xertyp = 1205;
        return;
      }
      int s = xrstrt[r], n = xnentr[r];
      int qc = n > 0 ? lu::find_in_row(r, c) : 0;
      if (qc == 0) {
        xertyp = 1204;
        return;
      }
      if (absv(xluval[qc]) <= xtolsg) continue;
      for (int q = s; q < s + n; ++q) {
        int c2 = xcoli[q];
        if (--xnentc[c2] == 1 && c2 != c) xpivco[++top] = c2;
      }
      lu::pivot(r, c);
      lu::swap_row_entries(s, qc);
      lu::leave_order(co, xfspac, c, xwork[c]);
    }
  }

  // 3. When rows remain, keep only the active rows in the lists of the
  //    active columns, packed from position 1 in index order with xfraco
  //    spare slots each; the storage order becomes that order. New starts
  //    never lie above old ones, so the lists can be packed in place.
  if (xpivsq < xm && examined) {
    int q = 1, last = 0;
    co.next(0) = 0;
    co.prev(0) = 0;
    for (int k = 1; k <= xm; ++k) {
      if (C.pivoted(k)) continue;
      int os = xcstrt[k], on = xwork[k];
      int ns = q;
      for (int p = os; p < os + on; ++p) {
        int r = xrowi[p];
        if (!R.pivoted(r)) xrowi[q++] = r;
      }
      xcstrt[k] = ns;
      xnentc[k] = q - ns;
      xfspac[k] = xfraco;
      q += xfraco;
      co.next(last) = k;
      co.prev(k) = last;
      last = k;
    }
    co.next(last) = 0;
    co.prev(0) = last;
    xnewco = q;
  }

  // 4. Row singletons, from a stack in xpivro. The pivot column leaves the
  //    other rows through an L eta with pivot row r; each loses one entry
  //    and gains a spare slot. The room test and the compressions come while
  //    the column still has its list and its count.
  if (xpivsq < xm) {
    int top = 0;
    for (int i = 1; i <= xm; ++i)
      if (!R.pivoted(i) && xnentr[i] == 1) xpivro[++top] = i;
    while (top > 0) {
      int r = xpivro[top--];
      if (R.pivoted(r) || xnentr[r] == 0) continue;
      int c = xcoli[xrstrt[r]];
      int n = xnentc[c];
      if (n < 1) {
        xertyp = 1206;
        return;
      }
      lu::pivot(r, c);
      int b = low - (n - 1);  // lowest position of the new eta
      if (n > 1) {
        if (xnentu >= b) {
          xertyp = 5;
          return;
        }
        if (!lu::rows_below(b) || !lu::cols_below(b)) return;
      }
      double pv = xluval[xrstrt[r]];
      if (absv(pv) <= xtolsg) {
        xpivot = pv;
        xertyp = 11;
        return;
      }
      if (n > 1) {
        ++xnleta;
        xpvrow[xnleta] = r;
        xetptr[xnleta] = low - 1;
      }
      double f = -1.0 / pv;
      int cs = xcstrt[c];
      for (int q = cs; q < cs + n; ++q) {
        int r2 = xrowi[q];
        xrowi[q] = 0;
        if (r2 == r) continue;
        int qq = lu::find_in_row(r2, c);
        if (qq == 0) {
          xertyp = 1206;
          return;
        }
        double v = xluval[qq];
        lu::row_remove_at(r2, qq);
        ++xfspar[r2];
        if (xnentr[r2] == 1) xpivro[++top] = r2;
        --low;
        xluval[low] = v * f;
        xcoli[low] = r2;
        xrowi[low] = r;
      }
      xnentu -= n - 1;
      xnentl = xlenlu - low + 1;
      xnentc[c] = 0;
      lu::leave_order(co, xfspac, c, n);
    }
  }

  // 5. Sizes of the etas and of the nucleus.
  xnentl = xlenlu - low + 1;
  xnucor = xnucfi = xm - xpivsq;
}

// Takes every column singleton of the nucleus count lists.
void xcosin2() {
  lu::Links R = lu::rows(), C = lu::cols();
  const lu::Order co = lu::col_order();
  while (xpivco[1] != 0 && xpivsq < xm) {
    // 1. The column, its only row, the row out of its list; the pivoted
    //    column leaves the storage order.
    int c = xpivco[1];
    --xnucfi;
    int cs = xcstrt[c];
    int r = xrowi[cs];
    if (r < 1 || r > xm || R.pivoted(r)) {
      xertyp = 1213;
      return;
    }
    xrowi[cs] = 0;
    lu::leave_order(co, xfspac, c, 1);
    lu::list_unlink(R, xpivro, r, xnentr[r]);
    // 2. Every column of the row loses one; a rejected column comes back at count 1.
    int s = xrstrt[r], n = xnentr[r], qc = 0;
    for (int q = s; q < s + n; ++q) {
      int c2 = xcoli[q];
      bool rej = C.rejected(c2);
      if (!rej) lu::list_unlink(C, xpivco, c2, xnentc[c2]);
      --xnentc[c2];
      if (c2 == c) {
        qc = q;
        continue;
      }
      if (xnentc[c2] > 0 && (!rej || xnentc[c2] == 1)) lu::list_push(C, xpivco, c2, xnentc[c2]);
    }
    if (qc == 0) {
      xertyp = 1213;
      return;
    }
    // 3. Pivot, first in its row.
    lu::pivot(r, c);
    if (absv(xluval[qc]) <= xtolsg) {
      xpivot = xluval[qc];
      xertyp = 11;
      return;
    }
    lu::swap_row_entries(s, qc);
    // 4. The row leaves the lists of its other columns, each gaining a spare slot.
    for (int q = s + 1; q < s + n; ++q) {
      int c2 = xcoli[q];
      int cnt = xnentc[c2] + 1;
      int qr = lu::find_in_col(c2, r, cnt);
      if (qr == 0) {
        xertyp = 1211;
        return;
      }
      lu::col_remove_at(c2, qr, cnt);
      ++xfspac[c2];
    }
  }
}

// Takes every row singleton of the nucleus count lists; the column leaves the
// other rows through an L eta with the singleton as pivot row.
void xrosin2() {
  lu::Links R = lu::rows(), C = lu::cols();
  while (xpivro[1] != 0 && xpivsq < xm) {
    // 1. The row, its only column, the column out of its list.
    int r = xpivro[1];
    --xnucfi;
    int c = xcoli[xrstrt[r]];
    int n = xnentc[c];
    if (n < 1) {
      xertyp = 1212;
      return;
    }
    if (!C.rejected(c)) lu::list_unlink(C, xpivco, c, n);
    // 2. Size.
    double pv = xluval[xrstrt[r]];
    if (absv(pv) <= xtolsg) {
      xpivot = pv;
      xertyp = 11;
      return;
    }
    // 3. Room for n - 1 eta positions below the lowest one, kept free by the
    //    compressions; the column still has its list.
    int low = xlenlu - xnentl + 1;
    if (n > 1) {
      int b = low - n;  // just below the new eta
      if (b <= xnentu) {
        xertyp = 5;
        return;
      }
      if (!lu::rows_below(b + 1) || !lu::cols_below(b + 1)) return;
      ++xnleta;
      xpvrow[xnleta] = r;
      xetptr[xnleta] = low - 1;
    }
    xnentc[c] = 0;
    lu::leave_order(lu::col_order(), xfspac, c, n);
    // 4. Every row of the column leaves its list; the others lose the entry
    //    and gain a spare slot.
    int cs = xcstrt[c];
    double f = -1.0 / pv;
    int w = low;
    for (int q = cs; q < cs + n; ++q) {
      int r2 = xrowi[q];
      xrowi[q] = 0;
      lu::list_unlink(R, xpivro, r2, xnentr[r2]);
      if (r2 == r) continue;
      int qq = lu::find_in_row(r2, c);
      if (qq == 0) {
        xertyp = 1212;
        return;
      }
      bool first = qq == xrstrt[r2];
      double v = xluval[qq];
      lu::row_remove_at(r2, qq);
      ++xfspar[r2];
      if (first && xnentr[r2] >= 2) lu::row_max_first(r2);
      --w;
      xluval[w] = v * f;
      xcoli[w] = r2;
      xrowi[w] = r;
      if (xnentr[r2] > 0) lu::list_push(R, xpivro, r2, xnentr[r2]);
    }
    // 5. Sizes and the pivot.
    xnentu -= n - 1;
    xnentl += n - 1;
    lu::pivot(r, c);
  }
}

// Older row move: row i goes to the end of the row file with room for
// `extra` entries and xfraro spare slots, after a compression when it would
// reach the lower limit; xfraro is halved until the row fits.
void xrmove2(int i, int extra) {
  for (;;) {
    std::int64_t need = static_cast<std::int64_t>(xnentr[i]) + extra + xfraro;
    if (xnewro + need < lu::lower_limit()) break;
    if (xoutlv >= 3) xlogln("   row file compression");
    ++xnrcmp;
    xnewro = static_cast<int>(pack_rows());
    if (xnewro + need < lu::lower_limit()) break;
    if (xfraro < 1) {
      xrtcod = 1;
      xertyp = 5;
      return;
    }
    xfraro /= 2;
  }
  lu::row_to_end(i, extra);
}

// Older column-file compression along the storage order.
void xcpack2() {
  if (xoutlv >= 3) xlogln("   col file compression");
  ++xnccmp;
  xnewco = static_cast<int>(pack_cols());
}

}  // namespace orbe
