// engine/lu/lutrian2.cpp — the file compressions of the second LU variant,
// the room tests built on them and its older row move and column packing.
#include <algorithm>
#include <cstdint>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/lufac2.h"
#include "engine/lu/lufile.h"
#include "engine/lu/luwork.h"

namespace orbe {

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
