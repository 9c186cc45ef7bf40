// engine/lu/luupd2.cpp — column and row replacement of the LU update on the
// files of the second variant: file ends are first free positions, spare
// slots follow every row and column, and a row or column that cannot grow in
// place moves to the end of its file and of its storage order.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/blocks.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/settings.h"
#include "engine/lu/lufac2.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lusolve.h"
#include "engine/lu/luupd.h"
#include "engine/lu/luupdw.h"
#include "engine/simplex/lpstate.h"

namespace orbe {

namespace {

using lu::upd;

// Copies row i to start at xnewro (its old slots stay with the predecessor).
void copy_row_to_end(int i) {
  const int s = xrstrt[i], n = xnentr[i], ns = xnewro;
  for (int u = 0; u < n; ++u) {
    xluval[ns + u] = xluval[s + u];
    xcoli[ns + u] = xcoli[s + u];
    xoffco[ns + u] = xoffco[s + u];
    xoffro[xoffco[ns + u]] = ns + u;
  }
  xrstrt[i] = ns;
}

// Copies column j to start at xnewco.
void copy_col_to_end(int j) {
  const int s = xcstrt[j], n = xnentc[j], ns = xnewco;
  for (int u = 0; u < n; ++u) {
    xrowi[ns + u] = xrowi[s + u];
    xlucol[ns + u] = xlucol[s + u];
    xoffro[ns + u] = xoffro[s + u];
    xoffco[xoffro[ns + u]] = ns + u;
  }
  xcstrt[j] = ns;
}

// Moves column j of the column copy to the end of the copy and of the
// column storage order, with room for one more entry and xfraco spare slots
// behind it; its old slots go to its predecessor.
void move_col_to_end(int j) {
  const lu::Order co = lu::col_order();
  const int n = xnentc[j];
  lu::leave_order(co, xfspac, j, n);
  co.append(j);
  copy_col_to_end(j);
  ++xncmov;
  xncemv += n;
  xnewco += xfraco + n + 1;
}

// Makes a slot free behind row i for one more entry: a row without spare
// slots moves to the end of the row file (or, when it is last, extends its
// spare area), leaving xfraro spare slots behind the new entry. False with
// request 5 when the file would reach the etas.
bool room_behind_row(int i, int L) {
  if (xfspar[i] > 0) return true;
  const lu::Order ro = lu::row_order();
  const int n = xnentr[i];
  if (ro.next(i) != 0) {
    if (lu::reaches(static_cast<std::int64_t>(xnewro) + xfraro, n + 1, L)) {
      xlufdm = 5;
      return false;
    }
    lu::leave_order(ro, xfspar, i, n);
    ro.append(i);
    copy_row_to_end(i);
    xnremv += n;
    ++xnrmov;
    xnewro += xfraro + n + 1;
  } else {
    if (lu::reaches(xnewro, xfraro + 1, L)) {
      xlufdm = 5;
      return false;
    }
    xnewro += xfraro + 1;
  }
  xfspar[i] = xfraro + 1;
  return true;
}

// Makes a slot free behind column j of the column copy, as for a row. False
// when the copy would reach the etas (the caller settles the outcome).
bool room_behind_col(int j, int L) {
  if (xfspac[j] > 0) return true;
  const lu::Order co = lu::col_order();
  const int n = xnentc[j];
  if (co.next(j) != 0) {
    if (lu::reaches(static_cast<std::int64_t>(xnewco) + xfraco, n + 1, L)) return false;
    move_col_to_end(j);
  } else {
    if (lu::reaches(xnewco, xfraco - xfspac[j] + 1, L)) return false;
    xnewco += xfraco - xfspac[j] + 1;
  }
  xfspac[j] = xfraco + 1;
  return true;
}

}  // namespace

// Replaces column r of the second variant's files by the spike.
void xlucrp2() {
  // 1. Outcome so far, the exchange.
  xrtcod = 0;
  xlufdm = 0;
  lu::start_exchange();
  const int r = upd.r;
  const int L = lu::eta_low();
  // 2. Room for the column with its spare slots and the shifts that follow.
  const std::int64_t s = static_cast<std::int64_t>(lu::room_steps()) + xfraco + xnywrk + 1;
  if (lu::reaches(xnewco, s, L) || lu::reaches(xnewro, s, L)) {
    lu::no_room(static_cast<std::int64_t>(xnentu) + xnentl + xnywrk < xlenlu);
    return;
  }
  // 3. The old column leaves both copies: each removed row entry becomes a
  //    spare slot of its row, the column's slots go to its predecessor in
  //    storage order, and the column becomes the last one stored.
  const int cs = xcstrt[r], nc = xnentc[r];
  xluodg = xlucol[cs];
  for (int c = cs + 1; c < cs + nc; ++c) {
    const int i = xrowi[c];
    lu::row_entry_out(i, xoffro[c], false);
    ++xfspar[i];
  }
  xnentu -= nc;
  const lu::Order co = lu::col_order();
  lu::leave_order(co, xfspac, r, nc);
  co.append(r);
  // 4. The new column from xnewco with its diagonal.
  const int spike_rows = xnywrk;
  const double sg = lu::spike_sign();
  const int c0 = xnewco;
  const int d0 = xrstrt[r];
  xcstrt[r] = c0;
  xrowi[c0] = r;
  xlucol[c0] = xluval[d0] = sg * xy2[r];
  lu::cross(d0, c0);
  xy2[r] = 0.0;
  int n = 1;
  // 5. The other spike rows, each entry into a spare slot of its row.
  for (int k = 1; k <= xnywrk; ++k) {
    const int i = xwork[k];
    xlink[i] = 0;
    const double v = xy2[i];
    xy2[i] = 0.0;
    if (std::fabs(v) <= xdropf) continue;
    if (!room_behind_row(i, L)) return;
    const int q = xrstrt[i] + xnentr[i];
    xluval[q] = sg * v;
    xcoli[q] = r;
    ++xnentr[i];
    --xfspar[i];
    const int c = c0 + n++;
    xrowi[c] = i;
    xlucol[c] = sg * v;
    lu::cross(q, c);
  }
  lu::clear_unlisted_spike(spike_rows);
  // 6. Sizes; the column keeps xfraco spare slots.
  xnentc[r] = n;
  xnentu += n;
  xnewco = c0 + n + xfraco;
  xfspac[r] = xfraco;
  xnywrk = 0;
  xlutot = xnentl + xnentu;
}

// Rewrites row r of the second variant's files at the end of the row file
// and gives it step t.
void xlurrp2() {
  const int r = upd.r;
  const int L = lu::eta_low();
  // 1. Room for the row with its spare slots.
  if (lu::reaches(static_cast<std::int64_t>(xnywrk) + xfraro + xnentr[r], xnewro, L)) {
    lu::no_room(static_cast<std::int64_t>(xnentu) + 1 < L);
    return;
  }
  // 2. Accuracy of the new pivot.
  if (!lu::pivot_accepted(xy2[r], xftmod != 0)) return;
  // 3. Row r leaves its place in the storage order and is written from
  //    xnewro, diagonal first.
  const int os = xrstrt[r], on = xnentr[r];
  const lu::Order ro = lu::row_order();
  lu::leave_order(ro, xfspar, r, on);
  ro.append(r);
  const int ns = xnewro;
  int w = ns;
  const int cd = xoffco[os];
  xluval[w] = xlucol[cd] = xy2[r];
  xcoli[w] = r;
  lu::cross(w, cd);
  ++w;
  xy2[r] = 0.0;
  xlink[r] = 0;
  // 4. The old entries; one that fell to the drop tolerance leaves its column
  //    a spare slot.
  for (int q = os + 1; q < os + on; ++q) {
    const int j = xcoli[q];
    const double v = xy2[j];
    xy2[j] = 0.0;
    xlink[j] = 0;
    const int c = xoffco[q];
    if (std::fabs(v) > xdropf) {
      xluval[w] = xlucol[c] = v;
      xcoli[w] = j;
      lu::cross(w, c);
      ++w;
    } else {
      lu::col_entry_out(j, c, false);
      ++xfspac[j];
      --xnentu;
    }
  }
  // 5. The new entries of the fill list, each into a spare slot of its column.
  int full = 0;
  for (int k = 1; k <= xnywrk; ++k) {
    const int j = xwork[k];
    xlink[j] = 0;
    const double v = xy2[j];
    xy2[j] = 0.0;
    if (std::fabs(v) <= xdropf) continue;
    if (!room_behind_col(j, L)) {
      full = j;
      break;
    }
    const int c = xcstrt[j] + xnentc[j];
    xrowi[c] = r;
    xlucol[c] = v;
    ++xnentc[j];
    --xfspac[j];
    xluval[w] = v;
    xcoli[w] = j;
    lu::cross(w, c);
    ++w;
    ++xnentu;
  }
  // 6. Row r in its new place and step, with xfraro spare slots.
  xrstrt[r] = ns;
  xnentr[r] = w - ns;
  xnywrk = 0;
  xpivro[upd.t] = r;
  xpivco[r] = upd.t;
  xnewro = w + xfraro;
  xfspar[r] = xfraro;
  // 7. The room ran out on the way.
  if (full != 0) lu::no_room(static_cast<std::int64_t>(xnentu) + xnentc[full] + 1 < L);
}

}  // namespace orbe
