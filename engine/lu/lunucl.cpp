// engine/lu/lunucl.cpp — nucleus factorization of both variants: the step
// loop, the Markowitz pivot search with threshold, the pivot step and the
// elimination of the pivot column with fill-in and cancellations.
//
// The arithmetic and the search are one; the variants differ in how the files
// make room. With `spare` (the second variant, xnwluf = 2) rows and columns
// carry spare slots and storage orders, file ends are first free positions
// and a row or column that cannot grow moves to the end of its file through
// the compressions of lufac2.h. Without it (the classic variant) the files are
// packed, file ends are last used positions, free slots hold index 0 and the
// classic compressions pack the files.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufac.h"
#include "engine/lu/lufac2.h"
#include "engine/lu/lufile.h"
#include "engine/lu/luwork.h"

namespace orbe {

using lu::absv;

namespace {

constexpr std::int32_t kReserved = -1;  // classic column-file slot held for a pending fill-in

std::vector<int> g_prow;  // columns of the pivot row of the step (a compression may move the row)

// A classic column-file slot that another column may take: index 0, or beyond the file end.
inline bool col_slot_free(int q) { return q > xnewco || xrowi[q] == 0; }
// A classic row-file slot that a row may take: index 0, or beyond the file end.
inline bool row_slot_free(int q) { return q > xnewro || xcoli[q] == 0; }

// The largest magnitude seen in a row and its offset from the row start;
// a later entry replaces it only when strictly larger, so that the first
// maximum in storage order wins.
struct RowMax {
  double value = -1.0;
  int offset = 0;
  void see(double v, int off) {
    const double a = absv(v);
    if (a > value) {
      value = a;
      offset = off;
    }
  }
  // Moves the maximum of the row of `len` entries starting at rs to its front.
  void to_front(int rs, int len) const {
    if (len >= 2 && offset != 0) lu::swap_row_entries(rs, rs + offset);
  }
};

// Row r leaves the list of column j (a spare slot more with `spare`); false
// when r is not in it.
bool leave_column(int j, int r, bool spare) {
  const int cnt = xnentc[j];
  const int qr = lu::find_in_col(j, r, cnt);
  if (qr == 0) return false;
  lu::col_remove_at(j, qr, cnt);
  --xnentc[j];
  if (spare) ++xfspac[j];
  return true;
}

// Classic room for f fill-ins of row r2 (its entries packed from its start),
// which has just lost `canc` cancelled entries. The slots freed behind its
// last entry take canc + 1 of them; 2 or 3 may also take free slots that
// follow; otherwise the row moves to the end of the file (an empty row
// always does). The row must then end below the pending insertions. False
// with 5 when there is no room.
bool room_in_packed_row(int r2, int f, int canc, int lowp) {
  if (f <= canc + 1) return true;
  int rs = xrstrt[r2];
  const int len = xnentr[r2];
  const int e = rs + len - 1;
  bool inplace = len > 0 && f <= 3;
  for (int u = e + 1; inplace && u <= e + f; ++u) inplace = row_slot_free(u);
  if (!inplace) {
    const int ns = xnewro + 1;
    for (int u = 0; u < len; ++u) {
      xcoli[ns + u] = xcoli[rs + u];
      xluval[ns + u] = xluval[rs + u];
      xcoli[rs + u] = 0;
    }
    xrstrt[r2] = ns;
    xnremv += len;
    ++xnrmov;
    rs = ns;
    xnewro = ns + len - 1;
  }
  if (rs + len + f - 1 >= lowp - f) {
    xertyp = 5;
    return false;
  }
  return true;
}

// Room of the second variant: row r2 is to receive up to f fill-ins, their
// pending column insertions going to lowp - 1 down to lowp - f. Both file
// ends must stay below the pending area, the row file's with room for the
// row when its spare slots are fewer than f: it then grows at the end of the
// file (in place when it is the last row, else it moves there).
// Compressions come first, so that no room made for the row is packed away
// again. False with a message number when there is no room.
bool room_for_fill(int r2, int f, int lowp) {
  const int len = xnentr[r2];
  auto row_need = [&]() -> std::int64_t {
    return xfspar[r2] < f ? static_cast<std::int64_t>(xfraro) + len + f : 0;
  };
  // 1. Room below the pending area, the row file's counted with the whole
  //    row in case it must grow.
  if (!lu::cols_below(lowp - f)) return false;
  if (xnewro + row_need() >= lowp - f) {
    if (!lu::rows_below(lowp - f, static_cast<std::int64_t>(xfraro) + len + f)) return false;
    if (xnewro + row_need() >= lowp - f) {
      xrtcod = 1;
      xertyp = 5;
      return false;
    }
  }
  // 2. The row grows at the end of the file.
  if (xfspar[r2] < f) lu::row_to_end(r2, f);
  return true;
}

// Classic column file after the row updates: room for the columns that
// receive two or more fill-ins, the pivot row out of the lists of its
// columns, and those columns grown in place over free slots or moved to the
// end of the file with their new slots held reserved. False with a message
// number.
bool packed_columns(int lowp) {
  // 4. Room for the columns that receive two or more fill-ins.
  std::int64_t need = 0;
  for (int j : g_prow)
    if (xwork[j] >= 2) need += xnentc[j] + xwork[j] - 1;
  if (xnewco + need >= lowp) {
    xccomp();
    if (xnewco + need >= lowp) {
      xertyp = 5;
      return false;
    }
  }
  // 5. The pivot row leaves the lists of its columns; a column left empty
  //    that expects a fill-in keeps a mark in its first slot.
  const int r = xpvrwr;
  for (int j : g_prow) {
    int cnt = xnentc[j];
    int qr = lu::find_in_col(j, r, cnt);
    if (qr == 0) {
      xertyp = 1209;
      return false;
    }
    int last = xcstrt[j] + cnt - 1;
    xrowi[qr] = xrowi[last];
    --xnentc[j];
    xrowi[last] = (xnentc[j] == 0 && xwork[j] > 0) ? kReserved : 0;
  }
  // 6. Columns receiving two or more fill-ins grow in place over free slots
  //    or move to the end of the file; their new slots are held reserved.
  for (int j : g_prow) {
    int wj = xwork[j];
    if (wj < 2) continue;
    int st = xcstrt[j], cnt = xnentc[j];
    int e = st + cnt;  // the freed slot behind the column (its marked first slot when empty)
    bool inplace = true;
    for (int u = e + 1; inplace && u <= e + wj - 1; ++u) inplace = col_slot_free(u);
    if (inplace) {
      for (int u = e; u <= e + wj - 1; ++u) xrowi[u] = kReserved;
      if (e + wj - 1 > xnewco) xnewco = e + wj - 1;
    } else {
      int ns = xnewco + 1;
      for (int u = 0; u < cnt; ++u) {
        xrowi[ns + u] = xrowi[st + u];
        xrowi[st + u] = 0;
      }
      if (cnt == 0) xrowi[st] = 0;
      for (int u = ns + cnt; u < ns + cnt + wj; ++u) xrowi[u] = kReserved;
      xcstrt[j] = ns;
      xncemv += cnt;
      ++xncmov;
      xnewco = ns + cnt + wj - 1;
    }
  }
  return true;
}

// Room the columns of the pivot row need at the end of the column file:
// every column with more fill-ins than spare slots takes xfraco + count +
// fill-ins there. `spare` is the number of spare slots to assume behind every
// column (-1: those it has now).
std::int64_t column_growth(int spare) {
  std::int64_t need = 0;
  for (int j : g_prow) {
    const int have = spare < 0 ? xfspac[j] : spare;
    if (xwork[j] > have) need += static_cast<std::int64_t>(xfraco) + xnentc[j] + xwork[j];
  }
  return need;
}

// Column file of the second variant after the row updates: the pivot row
// out of the lists of its columns (each gaining a spare slot), then the
// columns with more fill-ins than spare slots grown or moved. All the room
// is made first, by at most one compression per halving of xfraco: a
// compression while the columns grow would pack away the slots made for the
// fill-in of the columns grown before it. A compression leaves every column
// just xfraco spare slots, dropping those that cancellations and the pivot
// row freed, so the room it must make counts every column whose fill-in
// exceeds xfraco, not only those short of slots before it. False with a
// message number.
bool spare_columns(int lowp) {
  // 4. The pivot row leaves the lists of its columns.
  for (int j : g_prow) {
    if (!leave_column(j, xpvrwr, true)) {
      xertyp = 1209;
      return false;
    }
  }
  // 5. Room at the end of the column file for every column that must grow.
  for (;;) {
    const std::int64_t need = column_growth(-1);
    if (need == 0 || xnewco + need < lowp) break;
    const int fraco = xfraco;
    if (!lu::cols_below(lowp, std::max(need, column_growth(xfraco)))) return false;
    if (xfraco == fraco && xnewco + column_growth(-1) >= lowp) {
      xrtcod = 1;
      xertyp = 5;
      return false;
    }
  }
  // 6. The columns grow in place or move to the end of the file.
  for (int j : g_prow) {
    if (xwork[j] > xfspac[j]) {
      xccomp2(j, 0);
      if (xertyp != 0) return false;
    }
  }
  return true;
}

// Eliminates the pivot column of the step from the rows of its eta: row
// updates with fill-in and cancellations, pending column insertions below the
// eta, then the column file brought up to date.
void eliminate(bool spare) {
  lu::Links R = lu::rows(), C = lu::cols();
  const int r = xpvrwr, c = xpvclc;
  const double p = xpivot;
  const int t = xetptr[xnleta];
  const int b = xlenlu - xnentl;  // eta positions b + 1 .. t
  const int m1 = xm + 1;

  // 1. Scatter the pivot row (its pivot is first).
  g_prow.clear();
  {
    const int s = xrstrt[r], nr = xnentr[r];
    for (int q = s + 1; q < s + nr; ++q) {
      int j = xcoli[q];
      g_prow.push_back(j);
      xlink[j] = m1;
      xy2[j] = xluval[q];
    }
  }
  const int nr1 = static_cast<int>(g_prow.size());

  // 2. Update every row of the eta; the pending insertions go downward from b.
  int lowp = b + 1;  // lowest pending column insertion (b + 1: none yet)
  if (spare) xpndlo = lowp;
  for (int q = b + 1; q <= t; ++q) {
    int r2 = xcoli[q];
    // a. Multiplier; the entry of the pivot column leaves the row.
    int qa = lu::find_in_row(r2, c);
    if (qa == 0) {
      xertyp = 1207;
      return;
    }
    double l = xluval[qa] / (-p);
    xluval[q] = l;
    lu::row_remove_at(r2, qa);
    if (spare) ++xfspar[r2];
    int rs = xrstrt[r2], len = xnentr[r2];
    // b. Entries in columns of the pivot row. The scan also finds the row's
    //    largest entry (the first in storage order, by offset from the row
    //    start), which the row takes to its front once it is updated.
    //    The loop has no branch on the match: xy2 is 0 outside the pivot
    //    row, so adding its product leaves every other entry as it is.
    //    The arrays are read through local copies of their addresses, which
    //    the stores of the loop cannot change.
    int matched = 0, canc = 0;
    RowMax mx;
    const double drop = xdropf;
    std::int32_t* const coli = xcoli;
    std::int32_t* const link = xlink;
    double* const val = xluval;
    const double* const prow = xy2;
    for (int e = rs; e < rs + len; ++e) {
      const int j = coli[e];
      const int in_prow = link[j] != 0;
      const double v = val[e] + prow[j] * l;
      val[e] = v;
      link[j] = in_prow ? r2 : 0;
      matched += in_prow;
      canc += in_prow & (absv(v) <= drop);
      mx.see(v, e - rs);
    }
    // c. Cancellations leave the row and their columns; the freed row slots
    //    are marked free (classic) or become spare slots.
    if (canc > 0) {
      int w = rs, nc = 0;
      mx = RowMax{};
      for (int e = rs; e < rs + len; ++e) {
        int j = xcoli[e];
        double v = xluval[e];
        if (xlink[j] == 0 || absv(v) > xdropf) {
          xcoli[w] = j;
          xluval[w] = v;
          mx.see(v, w - rs);
          ++w;
        } else {
          xchgst[++nc] = j;
        }
      }
      if (!spare)
        for (int e = w; e < rs + len; ++e) xcoli[e] = 0;
      len = w - rs;
      xnentr[r2] = len;
      if (spare) xfspar[r2] += nc;
      xncanc += nc;
      xnentu -= nc;
      for (int d = 1; d <= nc; ++d) {
        if (!leave_column(xchgst[d], r2, spare)) {
          xertyp = 1208;
          return;
        }
      }
    }
    // d. Fill-in count (an upper bound: small products are not stored).
    int f = nr1 - matched;
    if (f == 0) {
      mx.to_front(rs, len);
      continue;
    }
    // e. Room in the row and below the pending insertions.
    if (!(spare ? room_for_fill(r2, f, lowp) : room_in_packed_row(r2, f, canc, lowp))) return;
    rs = xrstrt[r2];
    // f. Fill-in: appended to the row, its column insertion kept pending.
    int pos = rs + len, nf = 0;
    for (int j : g_prow) {
      if (xlink[j] == r2) continue;
      double v = xy2[j] * l;
      if (absv(v) > xdropf) {
        xcoli[pos] = j;
        xluval[pos] = v;
        mx.see(v, pos - rs);
        ++pos;
        ++nf;
        --lowp;
        xcoli[lowp] = j;
        xrowi[lowp] = r2;
        ++xwork[j];
      }
    }
    if (spare) xpndlo = lowp;
    // g. Sizes; a classic row may now end behind the file end.
    if (spare) xfspar[r2] -= nf;
    xnentu += nf;
    len += nf;
    xnentr[r2] = len;
    if (!spare && rs + len - 1 > xnewro) xnewro = rs + len - 1;
    mx.to_front(rs, len);
  }

  // 3. The pivot column's entries left U.
  xnentu -= t - b;

  // 4.-6. The pivot row out of its columns' lists, room for the columns' fill-in.
  if (!(spare ? spare_columns(lowp) : packed_columns(lowp))) return;

  // 7. Clear the scratch of the pivot row's columns.
  for (int j : g_prow) {
    xy2[j] = 0.0;
    xwork[j] = 0;
    xlink[j] = 0;
  }

  // 8. Pending insertions, lowest position first (into spare slots with `spare`).
  for (int u = lowp; u <= b; ++u) {
    int j = xcoli[u];
    xrowi[xcstrt[j] + xnentc[j]] = xrowi[u];
    ++xnentc[j];
    if (spare) --xfspac[j];
    xcoli[u] = 0;
    xrowi[u] = 0;
  }
  if (spare) xpndlo = 0;

  // 9. Updated rows back into the row lists (their largest entry is first).
  for (int q = b + 1; q <= t; ++q) {
    int r2 = xcoli[q];
    if (xnentr[r2] > 0) lu::list_push(R, xpivro, r2, xnentr[r2]);
  }

  // 10. Columns of the pivot row back into the column lists; a rejected
  //     column only at count 1, where it loses its mark.
  for (int j : g_prow) {
    int cnt = xnentc[j];
    if (cnt > 0 && (!C.rejected(j) || cnt == 1)) lu::list_push(C, xpivco, j, cnt);
  }
}

// Factorizes the nucleus one pivot at a time: singletons first, then a
// Markowitz pivot, its eta and the elimination.
void nucleus(bool spare) {
  for (int j = 1; j <= xm; ++j) {
    xy2[j] = 0.0;
    xlink[j] = 0;
    xwork[j] = 0;
  }
  xncanc = 0;
  if (spare) xpndlo = 0;
  for (int step = 0; step < xm; ++step) {
    // 1. Consistency test: classic near the end, the second variant in every
    //    step once a pivot exists.
    if (xdebug >= 3 && xpivsq >= (spare ? 1 : xm - 2)) {
      spare ? xtstlu2() : xtstlu();
      if (xertyp != 0) return;
    }
    // 2.-3. Singletons.
    if (xpivco[1] != 0) {
      spare ? xcosin2() : xcosin();
      if (xertyp != 0 || xpivsq >= xm) return;
    }
    if (xpivro[1] != 0) {
      spare ? xrosin2() : xrosin();
      if (xertyp != 0 || xpivsq >= xm) return;
    }
    // 4.-6. Pivot search, pivot step, elimination.
    spare ? xfpivt2() : xfpivt();
    if (xertyp != 0) return;
    spare ? xpvstp2() : xpvstp();
    if (xertyp != 0) return;
    eliminate(spare);
    if (xertyp != 0) return;
  }
}

// Chooses the pivot of the step by Markowitz count (k - 1) x partner count
// with threshold pivoting against the row maximum kept first in every row;
// an entry is acceptable when its magnitude reaches the threshold (`strict`:
// lies strictly above it). Columns of count k are searched before rows of
// count k; a later candidate replaces an earlier one only with a strictly
// smaller value.
void pivot_search(bool strict) {
  lu::Links R = lu::rows(), C = lu::cols();
  const auto acceptable = [strict](double a, double thr) { return strict ? a > thr : a >= thr; };
  xpvrwr = xpvclc = 0;
  if (xm < 2) {
    xertyp = 1;
    return;
  }
  std::int64_t best = std::numeric_limits<std::int64_t>::max();
  bool have = false;
  int partner = 0, searched = 0;
  for (int k = 2; k <= xm; ++k) {
    // 1. Columns of count k.
    int c = xpivco[k];
    while (c != 0) {
      int nextc = C.next(c);
      int cs = xcstrt[c];
      for (int q = cs; q < cs + k; ++q) {
        int r = xrowi[q];
        std::int64_t mk = static_cast<std::int64_t>(k - 1) * xnentr[r];
        if (mk >= best) continue;
        double thr = xpivlu * absv(xluval[xrstrt[r]]);
        int qe = lu::find_in_row(r, c);
        if (qe == 0) {
          xertyp = 1210;
          return;
        }
        if (acceptable(absv(xluval[qe]), thr)) {
          have = true;
          best = mk;
          xpvrwr = r;
          xpvclc = c;
          partner = xnentr[r];
          if (xnentr[r] <= k) return;
        }
      }
      ++searched;
      if (searched >= xtrial && have) return;
      if (!have) {
        // No entry of the column passes the threshold: rejected until a
        // singleton rule brings it back.
        ++xnrjcl;
        lu::list_unlink(C, xpivco, c, k);
        C.prev(c) = xm + 1;
      }
      c = nextc;
    }
    // 2. Rows of count k.
    int r = xpivro[k];
    while (r != 0) {
      int rs = xrstrt[r];
      double thr = xpivlu * absv(xluval[rs]);
      for (int q = rs; q < rs + k; ++q) {
        if (!acceptable(absv(xluval[q]), thr)) continue;
        int j = xcoli[q];
        std::int64_t mk = static_cast<std::int64_t>(k - 1) * xnentc[j];
        if (mk < best) {
          have = true;
          best = mk;
          xpvrwr = r;
          xpvclc = j;
          partner = xnentc[j];
          if (xnentc[j] <= k + 1) return;
        }
      }
      ++searched;
      if (searched >= xtrial && have) return;
      r = R.next(r);
    }
    // 3. Longer lists cannot beat the candidate once k reaches its partner count.
    if (have && k >= partner) return;
  }
  if (!have) xertyp = 1;
}

// Pivot step (xpvrwr, xpvclc): the pivot row's columns leave their lists,
// the pivot goes first in its row and its L eta is opened. The classic
// variant then reserves worst-case room for the elimination; the second
// variant reserves none and takes the pivot column out of the storage order.
void pivot_step(bool spare) {
  lu::Links R = lu::rows(), C = lu::cols();
  const int r = xpvrwr, c = xpvclc;
  if (spare) xpndlo = 0;
  // 1. Columns of the pivot row out of their lists (rejected ones are in none).
  const int s = xrstrt[r], nr = xnentr[r];
  for (int q = s; q < s + nr; ++q) {
    int c2 = xcoli[q];
    if (!C.rejected(c2)) lu::list_unlink(C, xpivco, c2, xnentc[c2]);
  }
  // 2. Pivot first.
  int qc = lu::find_in_row(r, c);
  if (qc == 0) {
    xertyp = spare ? 1222 : 1210;
    return;
  }
  lu::swap_row_entries(s, qc);
  xpivot = xluval[s];
  // 3. Open the eta: n - 1 positions t down to b + 1, below both file ends.
  ++xnleta;
  xpvrow[xnleta] = r;
  const int t = xlenlu - xnentl;
  xetptr[xnleta] = t;
  const int n = xnentc[c];
  const int b = t - (n - 1);
  if (b <= xnentu) {
    xertyp = 5;
    return;
  }
  if (spare) {
    if (!lu::cols_below(b + 1) || !lu::rows_below(b + 1)) return;
  } else {
    if (b <= xnewco) xccomp();
    if (b <= xnewro) xrcomp();
  }
  // 4. The rows of the pivot column leave their lists and become the eta's targets.
  const int cs = xcstrt[c];
  int w = t;
  std::int64_t rowsum = 0;
  for (int q = cs; q < cs + n; ++q) {
    int r2 = xrowi[q];
    xrowi[q] = 0;
    lu::list_unlink(R, xpivro, r2, xnentr[r2]);
    if (r2 == r) continue;
    xluval[w] = 0.0;
    xcoli[w] = r2;
    xrowi[w] = r;
    --w;
    rowsum += xnentr[r2] - 1;
  }
  if (w != b) {  // the pivot row is missing from its column's list
    xertyp = 1210;
    return;
  }
  xnentl += n - 1;
  xnentc[c] = 0;
  lu::pivot(r, c);
  if (spare) {
    lu::leave_order(lu::col_order(), xfspac, c, n);
    return;
  }
  // 5. Worst-case room for the fill-in of this step.
  std::int64_t room = b - 2 * static_cast<std::int64_t>(nr - 1) * (n - 1) - rowsum;
  if (room <= xnentu) {
    xertyp = 5;
    return;
  }
  if (room <= xnewco) xccomp();
  if (room <= xnewro) xrcomp();
}

}  // namespace

void xnucls() { nucleus(false); }
void xnucls2() { nucleus(true); }

void xfpivt() { pivot_search(false); }
void xfpivt2() { pivot_search(true); }

void xpvstp() { pivot_step(false); }
void xpvstp2() { pivot_step(true); }

}  // namespace orbe
