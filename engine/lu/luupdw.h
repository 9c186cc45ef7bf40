// engine/lu/luupdw.h — what the steps of the LU update share: the exchange
// in progress, the room outcomes, entry removal with the cross maps and the
// rejection of an inaccurate pivot.
//
// Names used by every step: r (the leaving position, also the row whose
// column is replaced), p = its step before the update (its old step),
// t = xetfre (the last step of the spike), d = t - p, and L = xlenlu - xnentl
// + 1, the lowest position of the eta area, which no file end may reach.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lukern.h"
#include "engine/lu/luorder.h"
#include "engine/lu/lusolve.h"
#include "engine/lu/luupd.h"

namespace orbe::lu {

// The exchange in progress, set by the driver.
inline Exchange upd;
// The row at the spike's last step t when that lies behind step p (else 0),
// and its slot in the pivot order, as the exchange found them.
inline int upd_last = 0;
inline int upd_last_slot = 0;

// Takes exchange x as the one in progress.
inline void set_exchange(const Exchange& x) {
  upd = x;
  upd_last = x.t > x.p ? row_at(x.t) : 0;
  upd_last_slot = slot(upd_last);
}

// Steps d = t - p the row moves down; never taken below 0 in the room sums.
inline int room_steps() { return upd.t > upd.p ? upd.t - upd.p : 0; }

// Lowest position of the eta area.
inline int eta_low() { return xlenlu - xnentl + 1; }

// True when a + b (64-bit) reaches the limit.
inline bool reaches(std::int64_t a, std::int64_t b, std::int64_t limit) { return a + b >= limit; }

// Outcome of a room test that failed: a refactorization (request 5) when the
// live entries would fit, else return code 1 with message 5.
inline void no_room(bool fits) {
  if (fits) {
    xlufdm = 5;
  } else {
    xrtcod = 1;
    xertyp = 5;
  }
}

// True once a step has set a return code or a request.
inline bool stopped() { return xrtcod != 0 || xlufdm != 0; }

// A spike of more than 0.3 xm rows was copied into xy2 whole, so rows off
// its list may hold values too small to be listed: they are cleared with it.
inline void clear_unlisted_spike(int spike_rows) {
  if (spike_rows > 0.3 * xm)
    for (int i = 1; i <= xm; ++i) upd.spike.v[i] = 0.0;
}

// Removes the row-file entry at q from row i: the row's last entry (with its
// cross map) moves into the slot; a classic file marks the vacated slot free.
inline void row_entry_out(int i, int q, bool classic) {
  const int last = xrstrt[i] + xnentr[i] - 1;
  if (q != last) {
    xluval[q] = xluval[last];
    xcoli[q] = xcoli[last];
    xoffco[q] = xoffco[last];
    xoffro[xoffco[q]] = q;
  }
  if (classic) xcoli[last] = 0;
  --xnentr[i];
}

// Removes the column-copy entry at c from column j in the same way.
inline void col_entry_out(int j, int c, bool classic) {
  const int last = xcstrt[j] + xnentc[j] - 1;
  if (c != last) {
    xrowi[c] = xrowi[last];
    xlucol[c] = xlucol[last];
    xoffro[c] = xoffro[last];
    xoffco[xoffro[c]] = c;
  }
  if (classic) xrowi[last] = 0;
  --xnentc[j];
}

// Links the row-file entry at q with the column-copy entry at c.
inline void cross(int q, int c) {
  xoffco[q] = c;
  xoffro[c] = q;
}

// Accuracy test of the new diagonal of row r: its ratio to the old diagonal
// is the pivot element of the exchange. On a disagreement the exchange is
// rejected: its leaving variable is marked (bit 9) when `mark_leaving`, else
// its entering one (bits 26 and 9); xnrjcu counts the mark and request 3 is
// set. Returns true when the pivot is accepted.
inline bool pivot_accepted(double new_diagonal, bool mark_leaving) {
  const double u = new_diagonal / xluodg;
  if (std::fabs(upd.pivot - u) <= std::fabs(upd.pivot) * xtolel) return true;
  xluacc = std::fabs(upd.pivot - u) / std::fabs(upd.pivot);
  if (mark_leaving) {
    xkey[upd.leaving] |= kKeyRejected;
  } else {
    xkey[upd.entering] |= kKeyNoPrice | kKeyRejected;
  }
  ++xnrjcu;
  xlufdm = 3;
  xrtcod = 0;
  return false;
}

}  // namespace orbe::lu
