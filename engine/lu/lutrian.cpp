// engine/lu/lutrian.cpp — the triangular phase and the singleton routines of
// the nucleus for both variants, the count lists, and the file compressions
// of the classic variant (those of the second variant: lutrian2.cpp).
//
// The pivoting is one; with `spare` (the second variant) a pivoted column
// leaves the column storage order, its slots going to its predecessor, a row
// or column that loses an entry gains a spare slot, and room is made by the
// compressions of lufac2.h. Without it (the classic variant) the freed slots
// hold index 0 and the classic compressions pack the files.
#include <cstdint>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/params.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufac.h"
#include "engine/lu/lufac2.h"
#include "engine/lu/lufile.h"
#include "engine/lu/luwork.h"

namespace orbe {

using lu::absv;

namespace {

// Packs the lists of one file (rows of the row file or columns of the column
// file) to its front, in storage order. Every list with entries is found by a
// mark written into its own first slot (its number; the index saved in its
// start); every other slot up to the file end holds index 0. Lists of count 0
// are dropped. Returns the entries placed.
int pack_file(std::int32_t* idx, double* val, std::int32_t* start, const std::int32_t* count, int end, int& moved) {
  // 3. Mark the first slot of every list with entries.
  std::int64_t total = 0;
  for (int i = 1; i <= xm; ++i) {
    if (count[i] > 0) {
      total += count[i];
      int s = start[i];
      start[i] = idx[s];
      idx[s] = i;
    }
  }
  // 4. Copy each list down to the next free position.
  int q = 1, p = 1;
  std::int64_t placed = 0;
  while (placed < total && p <= end) {
    if (idx[p] == 0) {
      ++p;
      continue;
    }
    int i = idx[p], n = count[i];
    idx[q] = start[i];
    for (int t = 1; t < n; ++t) idx[q + t] = idx[p + t];
    if (val != nullptr)
      for (int t = 0; t < n; ++t) val[q + t] = val[p + t];
    start[i] = q;
    ++moved;
    q += n;
    p += n;
    placed += n;
  }
  return static_cast<int>(total);
}

}  // namespace

// Packs the rows of the row file to its front.
void xrcomp() {
  // 1.-2. Trace and count.
  if (xoutlv >= 3) xlogln("   row file compression");
  ++xnrcmp;
  // 3.-5. Pack; the new end is the number of live entries.
  xnewro = pack_file(xcoli, xluval, xrstrt, xnentr, xnewro, xnrmov);
  xnremv += xnewro;
}

// Packs the columns of the column file to its front, dropping those with count 0.
void xccomp() {
  if (xoutlv >= 3) xlogln("   col file compression");
  ++xnccmp;
  xnewco = pack_file(xrowi, nullptr, xcstrt, xnentc, xnewco, xncmov);
  xncemv += xnewco;
}

namespace {

// Step 3 of the classic triangular phase: the active columns keep only their
// active rows, packed from position 1 (old ranges end at the old start of the
// next column).
void pack_active_columns() {
  lu::Links R = lu::rows(), C = lu::cols();
  int q = 1, ostart = xcstrt[1];
  for (int k = 1; k <= xm; ++k) {
    int oend = xcstrt[k + 1];
    int ns = q;
    if (!C.pivoted(k)) {
      for (int p = ostart; p < oend; ++p) {
        int r = xrowi[p];
        if (!R.pivoted(r)) xrowi[q++] = r;
      }
    }
    xcstrt[k] = ns;
    xnentc[k] = q - ns;
    ostart = oend;
  }
  xcstrt[xm + 1] = q;
  xnewco = q - 1;
}

// Step 3 of the second variant: the same, reading the stored lengths saved
// in xwork, in index order with xfraco spare slots each; the storage order
// becomes that order. New starts never lie above old ones, so the lists can
// be packed in place.
void spread_active_columns() {
  lu::Links R = lu::rows(), C = lu::cols();
  const lu::Order co = lu::col_order();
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

// Triangular phase: pivots the logicals, then the column singletons, then the
// row singletons (with their L etas), leaving the nucleus.
void triangular(bool spare) {
  lu::Links R = lu::rows(), C = lu::cols();
  const lu::Order co = lu::col_order();
  int low = xlenlu - xnentl + 1;  // lowest eta position (xlenlu + 1 while there is none)
  bool examined = false;
  // The second variant reads the columns by their stored lengths, which the
  // counts fall below as rows pivot.
  if (spare)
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
    if (spare) lu::leave_order(co, xfspac, k, xwork[k]);
  }
  xnlgbs -= lgskip;

  // 2. Column singletons, from a stack in xpivco. A singleton at or below
  //    xtolsg stays active and changes no count: lowering the counts of its
  //    row without pivoting it would let columns of two active rows pass
  //    for singletons. It is met again later.
  if (xpivsq < xm) {
    int top = 0;
    for (int c = 1; c <= xm; ++c)
      if (xnentc[c] == 1 && !C.pivoted(c)) xpivco[++top] = c;
    while (top > 0) {
      int c = xpivco[top--];
      examined = true;
      if (xnentc[c] == 0) continue;
      int r = 0;
      const int ce = spare ? xcstrt[c] + xwork[c] : xcstrt[c + 1];
      for (int q = xcstrt[c]; q < ce; ++q) {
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
      if (spare) lu::leave_order(co, xfspac, c, xwork[c]);
    }
  }

  // 3. When rows remain, keep only the active rows in the lists of the
  //    active columns.
  if (xpivsq < xm && examined) {
    if (spare) {
      spread_active_columns();
    } else {
      pack_active_columns();
    }
  }

  // 4. Row singletons, from a stack in xpivro. The pivot column leaves the
  //    other rows through an L eta with pivot row r; each loses one entry
  //    (and gains a spare slot with `spare`). The room test and the
  //    compressions come while the column still has its list and its count.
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
      // Room: tested for every singleton in the classic variant, for one that
      // opens an eta in the second.
      if (!spare || n > 1) {
        if (xnentu >= b) {
          xertyp = 5;
          return;
        }
        if (spare) {
          if (!lu::rows_below(b) || !lu::cols_below(b)) return;
        } else {
          if (b <= xnewro) xrcomp();
          if (b <= xnewco) xccomp();
        }
      }
      if (!spare) xnentc[c] = 0;  // (the second variant drops the count with its eta below)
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
        if (spare) ++xfspar[r2];
        if (xnentr[r2] == 1) xpivro[++top] = r2;
        --low;
        xluval[low] = v * f;
        xcoli[low] = r2;
        xrowi[low] = r;
      }
      xnentu -= n - 1;
      if (spare) {
        // The compressions of the next singleton see the eta area as it is.
        xnentl = xlenlu - low + 1;
        xnentc[c] = 0;
        lu::leave_order(co, xfspac, c, n);
      }
    }
  }

  // 5. Sizes of the etas and of the nucleus.
  xnentl = xlenlu - low + 1;
  xnucor = xnucfi = xm - xpivsq;
}

// Takes every column singleton of the nucleus count lists. No eta: the row
// of the singleton simply becomes a row of U.
void column_singletons(bool spare) {
  lu::Links R = lu::rows(), C = lu::cols();
  while (xpivco[1] != 0 && xpivsq < xm) {
    // 1. The column, its only row, the row out of its list; with `spare` the
    //    pivoted column leaves the storage order.
    int c = xpivco[1];
    --xnucfi;
    int cs = xcstrt[c];
    int r = xrowi[cs];
    if (r < 1 || r > xm || R.pivoted(r)) {
      xertyp = 1213;
      return;
    }
    xrowi[cs] = 0;
    if (spare) lu::leave_order(lu::col_order(), xfspac, c, 1);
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
    // 4. The row leaves the lists of its other columns (each gaining a spare
    //    slot with `spare`).
    for (int q = s + 1; q < s + n; ++q) {
      int c2 = xcoli[q];
      int cnt = xnentc[c2] + 1;
      int qr = lu::find_in_col(c2, r, cnt);
      if (qr == 0) {
        xertyp = 1211;
        return;
      }
      lu::col_remove_at(c2, qr, cnt);
      if (spare) ++xfspac[c2];
    }
  }
}

// Takes every row singleton of the nucleus count lists; the column leaves the
// other rows through an L eta with the singleton as pivot row.
void row_singletons(bool spare) {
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
    // 3. Room for n - 1 eta positions below the lowest one; the column is
    //    still counted, so a compression keeps its list.
    int low = xlenlu - xnentl + 1;
    if (n > 1) {
      int b = low - n;  // just below the new eta
      if (b <= xnentu) {
        xertyp = 5;
        return;
      }
      if (spare) {
        if (!lu::rows_below(b + 1) || !lu::cols_below(b + 1)) return;
      } else {
        if (b <= xnewro) xrcomp();
        if (b <= xnewco) xccomp();
      }
      ++xnleta;
      xpvrow[xnleta] = r;
      xetptr[xnleta] = low - 1;
    }
    xnentc[c] = 0;
    if (spare) lu::leave_order(lu::col_order(), xfspac, c, n);
    // 4. Every row of the column leaves its list; the others lose the entry
    //    (and gain a spare slot with `spare`).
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
      if (spare) ++xfspar[r2];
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

}  // namespace

void xtrian() { triangular(false); }
void xtrian2() { triangular(true); }

// Builds the count lists of the nucleus and puts every active row's entry of
// largest magnitude first.
void xcntls() {
  lu::Links R = lu::rows(), C = lu::cols();
  // 1. Empty lists.
  for (int i = 1; i <= xm; ++i) {
    R.next(i) = 0;
    C.next(i) = 0;
    xpivro[i] = 0;
    xpivco[i] = 0;
  }
  // 2.-3. Active rows and columns of positive count, at the head of the list of their count.
  for (int i = 1; i <= xm; ++i)
    if (!R.pivoted(i) && xnentr[i] > 0) lu::list_push(R, xpivro, i, xnentr[i]);
  for (int k = 1; k <= xm; ++k)
    if (!C.pivoted(k) && xnentc[k] > 0) lu::list_push(C, xpivco, k, xnentc[k]);
  // 4. Largest entry first.
  for (int i = 1; i <= xm; ++i)
    if (!R.pivoted(i) && xnentr[i] >= 2) lu::row_max_first(i);
}

void xcosin() { column_singletons(false); }
void xcosin2() { column_singletons(true); }

void xrosin() { row_singletons(false); }
void xrosin2() { row_singletons(true); }

}  // namespace orbe
