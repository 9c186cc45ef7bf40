// engine/lu/lunucl.cpp — nucleus factorization of the classic variant: the
// step loop, the Markowitz pivot search with threshold, the pivot step and
// the elimination of the pivot column with fill-in and cancellations.
#include <cstdint>
#include <limits>

#include "engine/core/blocks.h"
#include "engine/core/params.h"
#include "engine/core/settings.h"
#include "engine/lu/lufac.h"
#include "engine/lu/lufile.h"
#include "engine/lu/luwork.h"
#include "engine/simplex/lpstate.h"

namespace orbe {

using lu::absv;

namespace {

constexpr std::int32_t kReserved = -1;  // column-file slot held for a pending fill-in

// A column-file slot that another column may take: index 0, or beyond the file end.
inline bool col_slot_free(int q) { return q > xnewco || xrowi[q] == 0; }
// A row-file slot that a row may take: index 0, or beyond the file end.
inline bool row_slot_free(int q) { return q > xnewro || xcoli[q] == 0; }

// Eliminates the pivot column of the step from the rows of its eta: row
// updates with fill-in and cancellations, pending column insertions below the
// eta, then the column file brought up to date.
void eliminate() {
  lu::Links R = lu::rows(), C = lu::cols();
  const int r = xpvrwr, c = xpvclc;
  const double p = xpivot;
  const int s = xrstrt[r], nr = xnentr[r];
  const int t = xetptr[xnleta];
  const int b = xlenlu - xnentl;  // eta positions b + 1 .. t
  const int m1 = xm + 1;

  // 1. Scatter the pivot row.
  for (int q = s + 1; q < s + nr; ++q) {
    int j = xcoli[q];
    xlink[j] = m1;
    xy2[j] = xluval[q];
  }

  // 2. Update every row of the eta.
  int lowp = b + 1;  // lowest pending column insertion (b + 1: none yet)
  for (int q = b + 1; q <= t; ++q) {
    int r2 = xcoli[q];
    // a. Multiplier; the entry of the pivot column leaves the row.
    int rs = xrstrt[r2];
    int qa = lu::find_in_row(r2, c);
    if (qa == 0) {
      xertyp = 1207;
      return;
    }
    double l = xluval[qa] / (-p);
    xluval[q] = l;
    lu::row_remove_at(r2, qa);
    int len = xnentr[r2];
    // b. Entries in columns of the pivot row.
    int matched = 0, canc = 0;
    for (int e = rs; e < rs + len; ++e) {
      int j = xcoli[e];
      if (xlink[j] != 0) {
        xlink[j] = r2;
        double v = xluval[e] + xy2[j] * l;
        xluval[e] = v;
        ++matched;
        if (absv(v) <= xdropf) ++canc;
      }
    }
    // c. Cancellations leave the row and their columns.
    if (canc > 0) {
      int w = rs, nc = 0;
      for (int e = rs; e < rs + len; ++e) {
        int j = xcoli[e];
        double v = xluval[e];
        if (xlink[j] == 0 || absv(v) > xdropf) {
          xcoli[w] = j;
          xluval[w] = v;
          ++w;
        } else {
          xchgst[++nc] = j;
        }
      }
      for (int e = w; e < rs + len; ++e) xcoli[e] = 0;
      len = w - rs;
      xnentr[r2] = len;
      xncanc += nc;
      xnentu -= nc;
      for (int d = 1; d <= nc; ++d) {
        int j = xchgst[d];
        int cnt = xnentc[j];
        int qr = lu::find_in_col(j, r2, cnt);
        if (qr == 0) {
          xertyp = 1208;
          return;
        }
        lu::col_remove_at(j, qr, cnt);
        --xnentc[j];
      }
    }
    // d. Fill-in count.
    int f = (nr - 1) - matched;
    if (f == 0) continue;
    // e. Room: the slots freed behind the last entry take canc + 1 fill-ins;
    //    2 or 3 may also take free slots that follow; else the row moves to
    //    the end of the file (an empty row always does).
    if (f > canc + 1) {
      int e = rs + len - 1;
      bool inplace = len > 0 && f <= 3;
      for (int u = e + 1; inplace && u <= e + f; ++u) inplace = row_slot_free(u);
      if (!inplace) {
        int ns = xnewro + 1;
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
        return;
      }
    }
    // f. Fill-in: appended to the row, its column insertion kept pending.
    int pos = rs + len, nf = 0;
    for (int e = s + 1; e < s + nr; ++e) {
      int j = xcoli[e];
      if (xlink[j] == r2) continue;
      double v = xy2[j] * l;
      if (absv(v) > xdropf) {
        xcoli[pos] = j;
        xluval[pos] = v;
        ++pos;
        ++nf;
        --lowp;
        xcoli[lowp] = j;
        xrowi[lowp] = r2;
        ++xwork[j];
      }
    }
    // g. Sizes.
    xnentu += nf;
    len += nf;
    xnentr[r2] = len;
    if (rs + len - 1 > xnewro) xnewro = rs + len - 1;
  }

  // 3. The pivot column's entries left U.
  xnentu -= t - b;

  // 4. Room for the columns that receive two or more fill-ins.
  std::int64_t need = 0;
  for (int q = s + 1; q < s + nr; ++q) {
    int j = xcoli[q];
    if (xwork[j] >= 2) need += xnentc[j] + xwork[j] - 1;
  }
  if (xnewco + need >= lowp) {
    xccomp();
    if (xnewco + need >= lowp) {
      xertyp = 5;
      return;
    }
  }

  // 5. The pivot row leaves the lists of its columns; a column left empty
  //    that expects a fill-in keeps a mark in its first slot.
  for (int q = s + 1; q < s + nr; ++q) {
    int j = xcoli[q];
    int cnt = xnentc[j];
    int qr = lu::find_in_col(j, r, cnt);
    if (qr == 0) {
      xertyp = 1209;
      return;
    }
    int last = xcstrt[j] + cnt - 1;
    xrowi[qr] = xrowi[last];
    --xnentc[j];
    xrowi[last] = (xnentc[j] == 0 && xwork[j] > 0) ? kReserved : 0;
  }

  // 6. Columns receiving two or more fill-ins grow in place over free slots
  //    or move to the end of the file; their new slots are held reserved.
  for (int q = s + 1; q < s + nr; ++q) {
    int j = xcoli[q];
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

  // 7. Clear the scratch of the pivot row's columns.
  for (int q = s + 1; q < s + nr; ++q) {
    int j = xcoli[q];
    xy2[j] = 0.0;
    xwork[j] = 0;
    xlink[j] = 0;
  }

  // 8. Pending insertions, lowest position first.
  for (int u = lowp; u <= b; ++u) {
    int j = xcoli[u];
    xrowi[xcstrt[j] + xnentc[j]] = xrowi[u];
    ++xnentc[j];
    xcoli[u] = 0;
    xrowi[u] = 0;
  }

  // 9. Updated rows back into the row lists, largest entry first.
  for (int q = b + 1; q <= t; ++q) {
    int r2 = xcoli[q];
    if (xnentr[r2] > 0) {
      lu::list_push(R, xpivro, r2, xnentr[r2]);
      if (xnentr[r2] >= 2) lu::row_max_first(r2);
    }
  }

  // 10. Columns of the pivot row back into the column lists; a rejected
  //     column only at count 1, where it loses its mark.
  for (int q = s + 1; q < s + nr; ++q) {
    int j = xcoli[q];
    int cnt = xnentc[j];
    if (cnt > 0 && (!C.rejected(j) || cnt == 1)) lu::list_push(C, xpivco, j, cnt);
  }
}

}  // namespace

// Factorizes the nucleus one pivot at a time: singletons first, then a
// Markowitz pivot, its eta and the elimination.
void xnucls() {
  for (int j = 1; j <= xm; ++j) {
    xy2[j] = 0.0;
    xlink[j] = 0;
    xwork[j] = 0;
  }
  xncanc = 0;
  for (int step = 0; step < xm; ++step) {
    // 1. Consistency test near the end.
    if (xdebug >= 3 && xpivsq >= xm - 2) {
      xtstlu();
      if (xertyp != 0) return;
    }
    // 2.-3. Singletons.
    if (xpivco[1] != 0) {
      xcosin();
      if (xertyp != 0 || xpivsq >= xm) return;
    }
    if (xpivro[1] != 0) {
      xrosin();
      if (xertyp != 0 || xpivsq >= xm) return;
    }
    // 4.-6. Pivot search, pivot step, elimination.
    xfpivt();
    if (xertyp != 0) return;
    xpvstp();
    if (xertyp != 0) return;
    eliminate();
    if (xertyp != 0) return;
  }
}

// Chooses the pivot of the step by Markowitz count (k - 1) x partner count
// with threshold pivoting against the row maximum kept first in every row.
// Columns of count k are searched before rows of count k; a later candidate
// replaces an earlier one only with a strictly smaller value.
void xfpivt() {
  lu::Links R = lu::rows(), C = lu::cols();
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
        if (absv(xluval[qe]) >= thr) {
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
        if (absv(xluval[q]) < thr) continue;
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
// the pivot goes first in its row, its L eta is opened and room reserved.
void xpvstp() {
  lu::Links R = lu::rows(), C = lu::cols();
  const int r = xpvrwr, c = xpvclc;
  // 1. Columns of the pivot row out of their lists (rejected ones are in none).
  const int s = xrstrt[r], nr = xnentr[r];
  for (int q = s; q < s + nr; ++q) {
    int c2 = xcoli[q];
    if (!C.rejected(c2)) lu::list_unlink(C, xpivco, c2, xnentc[c2]);
  }
  // 2. Pivot first.
  int qc = lu::find_in_row(r, c);
  if (qc == 0) {
    xertyp = 1210;
    return;
  }
  lu::swap_row_entries(s, qc);
  xpivot = xluval[s];
  // 3. Open the eta: n - 1 positions t down to b + 1.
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
  if (b <= xnewco) xccomp();
  if (b <= xnewro) xrcomp();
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
  // 5. Worst-case room for the fill-in of this step.
  std::int64_t room = b - 2 * static_cast<std::int64_t>(nr - 1) * (n - 1) - rowsum;
  if (room <= xnentu) {
    xertyp = 5;
    return;
  }
  if (room <= xnewco) xccomp();
  if (room <= xnewro) xrcomp();
}

}  // namespace orbe
