// engine/simplex/rangecv.cpp — the range converter: every ranged row
// L <= a.x <= U becomes a.x <= U in place and a new last row a.x >= L.
//
// The logical of row i has the bounds -U_i .. -L_i, so the old row keeps the
// lower bound of its logical (upper bound xinf) and the new row's logical
// gets -xinf .. -L_i. The coefficients of the new rows are appended behind
// the matrix and the whole matrix is then put back into column order in
// place. Nothing of the model changes unless every new entry found room.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/simplex/simplex.h"

namespace orbe {

namespace {

// The two log lines of a conversion skipped for lack of room.
void no_room(const char* what, const char* reserve_line, int reserve, std::int64_t should) {
  if (xoutlv < 2) return;
  xlogfm("(A)", {what});
  xlogfm("(A,2I15)", {reserve_line, reserve, should});
}

// Puts the entries 1..nz, whose columns col(k) are given, into column order
// in place: column starts into xjcp, each entry carried along its cycle to
// the next free place of its column (xnenta serves as the cursors).
void sort_by_columns(int nz, std::vector<std::int32_t>& col) {
  // 1. Counts per column, then starts.
  for (int j = 1; j <= xn; ++j) xnenta[j] = 0;
  for (int k = 1; k <= nz; ++k) ++xnenta[col[k]];
  int start = 1;
  for (int j = 1; j <= xn; ++j) {
    const int c = xnenta[j];
    xjcp[j] = start;
    xnenta[j] = start;
    start += c;
  }
  xjcp[xn + 1] = nz + 1;
  // 2. Cycles: the places before a column's cursor hold its own entries.
  for (int j = 1; j <= xn; ++j) {
    const int end = xjcp[j + 1];
    while (xnenta[j] < end) {
      const int k = xnenta[j];
      if (col[k] == j) {
        ++xnenta[j];
        continue;
      }
      double v = xa[k];
      std::int32_t r = xia[k];
      std::int32_t c = col[k];
      while (c != j) {
        const int d = xnenta[c]++;
        std::swap(v, xa[d]);
        std::swap(r, xia[d]);
        std::swap(c, col[d]);
      }
      xa[k] = v;
      xia[k] = r;
      col[k] = j;
      ++xnenta[j];
    }
  }
}

}  // namespace

// Splits every ranged row into two one-sided rows.
void xrngcv() {
  xrtcod = 0;
  // 1. Ranged rows: both logical bounds finite and apart.
  int ranged = 0;
  for (int i = 1; i <= xm; ++i) {
    const int j = xn + i;
    if (xlb[j] > -xinf && xub[j] < xinf && xub[j] - xlb[j] > xtolfx) {
      xkey[j] |= kKeyRanged;
      ++ranged;
    } else {
      xkey[j] &= ~kKeyRanged;
    }
  }
  // 2. Room for the new rows.
  if (xmmax <= xm + ranged) {
    no_room(" - row limit too small for range conversion; increase xadrow", " - xadrow is and should be", xadrow,
            static_cast<std::int64_t>(xadrow) + ranged + (xmmax - xm));
    return;
  }
  // 3. Room for the estimated new entries.
  const auto estimate =
      static_cast<std::int64_t>(static_cast<double>(ranged) / (xm + 1.0) * 1.2 * static_cast<double>(xnzero));
  if (xnzero + estimate + 1 >= xnzmax) {
    no_room(" - nz limit too small for range conversion; increase xadnon", " - xadnon is and should be", xadnon,
            estimate + 1);
    return;
  }
  xjcp[xn + 1] = xnzero + 1;
  // 4. Numbers of the new rows (xinact holds them for the old rows; the
  //    set-up check types every row again).
  int m = xm;
  for (int i = 1; i <= xm; ++i) xinact[i] = (xkey[xn + i] & kKeyRanged) ? ++m : 0;
  // 5. The coefficients of the split rows behind the matrix; every entry
  //    notes its column.
  std::vector<std::int32_t> col(static_cast<std::size_t>(xnzmax) + 1);
  int nz = xnzero;
  for (int j = 1; j <= xn; ++j) {
    for (int k = xjcp[j]; k < xjcp[j + 1]; ++k) {
      col[k] = j;
      const int r = xinact[xia[k]];
      if (r == 0) continue;
      // 6. Out of room: the model stays as it was.
      if (nz + 1 >= xnzmax) {
        no_room(" - nz limit too small for range conversion; increase xadnon", "     - xadnon is and should be",
                xadnon, nz + 1);
        return;
      }
      ++nz;
      xa[nz] = xa[k];
      xia[nz] = r;
      col[nz] = j;
    }
  }
  // 7. Trace.
  if (xoutlv >= 2) xlogfm("(A,2I15)", {" - range converter created additinal m nz", m - xm, nz - xnzero});
  // 8. Now the bounds: the old row keeps its upper limit, the new one gets the
  //    lower limit; the new logical takes the old one's other words.
  for (int i = 1; i <= xm; ++i) {
    const int r = xinact[i];
    if (r == 0) continue;
    const int old_lg = xn + i;
    const int new_lg = xn + r;
    xlb[new_lg] = -xinf;
    xub[new_lg] = xub[old_lg];
    xub[old_lg] = xinf;
    xcost[new_lg] = 0.0;
    xkey[new_lg] = xkey[old_lg] & ~kKeyRanged;
    if (xdscal != nullptr) xdscal[new_lg] = xdscal[old_lg];
    if (xrkey != nullptr) xrkey[r] = xrkey[i];
    if (xrnptr != nullptr && xrnlen != nullptr) {
      xrnptr[r] = xrnptr[i];
      xrnlen[r] = xrnlen[i];
    }
  }
  const int added = nz - xnzero;
  xm = m;
  xnzero = nz;
  xj = xm + xn;
  // 9. Column order again.
  if (added > 0) sort_by_columns(nz, col);
}

}  // namespace orbe
