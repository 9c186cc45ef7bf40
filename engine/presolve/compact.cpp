// LP compaction after preprocessing: the kept rows first, every row array in
// the new order, the matrix split into the removed-entry file and the LP
// matrix proper.
#include "engine/presolve/compact.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/memview.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/presolve/lpprep.h"

namespace orbe {

namespace {

inline bool removed(int j) { return xstat[j] < -1; }

// What stood at row i of the 1-based row array `a` goes to xrperm(i), through `work`.
template <class T>
void permute_rows(T* a, T* work, int m) {
  for (int i = 1; i <= m; ++i) work[xrperm[i]] = a[i];
  std::copy(work + 1, work + 1 + m, a + 1);
}

}  // namespace

// Compacts the LP to its kept rows.
void xcmplp() {
  // 1. Only after preprocessing with the compaction on (and its blocks laid
  //    out, which the model input does under the same condition).
  if (xlppre < 0 || xlpcmp < 1 || xrperm == nullptr || xjcpin == nullptr) {
    xmact = xm;
    return;
  }
  const int m = xm;
  // 2. Renumber.
  const int kept = xcmprn();
  // 3. Scratch behind the laid-out blocks: six row vectors, then the
  //    removed-entry file (nz values and nz row indices).
  const std::int64_t first = std::max(xbsize, 1);
  const std::int64_t nz = std::max(xnzero, 0);
  const std::int64_t rows_need = first + 6 * static_cast<std::int64_t>(m);
  const std::int64_t cols_need = first + nz + nz / 2 + 1;
  const std::int64_t failed = rows_need > xmelem ? rows_need : (cols_need > xmelem ? cols_need : 0);
  if (failed > 0 || xmbase == nullptr) {
    const std::int64_t e = failed > 0 ? failed : rows_need;
    xmemmb = static_cast<int>(std::min<std::int64_t>(8 * e / 1048576 + 1, 2147483647));
    xrtcod = 1;
    xertyp = 19;
    xfresp = 0;
    // The LP stays whole: every later routine must see all of its rows.
    xmact = xm;
    return;
  }
  double* scratch = base1<double>(xmbase + (first - 1));
  // 4. Row part.
  xrtcod = 0;
  xcmprw(kept, scratch, as_ints(scratch + m));
  // 5. Column part.
  xcmpcl(scratch, as_ints(scratch + nz));
  // 6. The LP of the kept rows.
  xm = kept;
  xj = xn + kept;
}

// Kept rows first in model order, removed rows from the last position down.
int xcmprn() {
  int kept = 0;
  int next = xm + 1;
  for (int i = 1; i <= xm; ++i) xrperm[i] = xstat[xn + i] >= -1 ? ++kept : --next;
  xmact = kept;
  return kept;
}

// Row part of the compaction.
void xcmprw(int kept, double* work, std::int32_t* iwork) {
  const int m = xm;
  const int n = xn;
  // 1. The model's row count.
  xmorig = m;
  // 2. Row indices of every entry (both files are still together).
  for (int j = 1; j <= n; ++j) {
    for (int k = xjcp[j]; k < xjcp[j + 1]; ++k) xia[k] = xrperm[xia[k]];
  }
  // 3. Row references of the presolve record: history entries above xn name
  //    logicals; a logical's status -(19 + xn + r) names row r.
  if (xlppre >= 0) {
    if (prehis != nullptr) {
      for (int h = 1; h <= xnhist; ++h) {
        if (prehis[h] > n) prehis[h] = n + xrperm[prehis[h] - n];
      }
    }
    for (int k = n + 1; k <= n + m; ++k) {
      const std::int64_t r = -19 - static_cast<std::int64_t>(xstat[k]) - n;
      if (r >= 1 && r <= m) xstat[k] = -19 - n - xrperm[r];
    }
  }
  // 4. Row arrays into the new order; the row factors through xbxx.
  permute_rows(xinact, iwork, m);
  permute_rows(xmrhs, work, m);
  permute_rows(xkey + n, iwork, m);
  permute_rows(xstat + n, iwork, m);
  permute_rows(xlb + n, work, m);
  permute_rows(xub + n, work, m);
  permute_rows(xdscal + n, xbxx, m);
  // 5. The removed rows' data, kept for the postsolve of integer solutions.
  if (xmxj >= 1 && xlpmip >= 1 && kept < m) {
    for (int t = 1; t <= m - kept; ++t) {
      const int i = kept + t;
      xstaol[t] = xstat[n + i];
      xlbold[t] = xlb[n + i];
      xubold[t] = xub[n + i];
      xscold[t] = xdscal[n + i];
      xmrold[t] = xmrhs[i];
    }
  }
}

// Column part of the compaction.
void xcmpcl(double* vals, std::int32_t* rows) {
  const int n = xn;
  // 1. The removed-entry file in scratch: all entries of a removed column,
  //    the entries behind the active ones of a kept column.
  int count = 0;
  for (int j = 1; j <= n; ++j) {
    xjcpin[j] = count + 1;
    const int from = removed(j) ? xjcp[j] : xjcp[j] + xnenta[j];
    for (int k = from; k < xjcp[j + 1]; ++k) {
      ++count;
      vals[count] = xa[k];
      rows[count] = xia[k];
    }
  }
  // 2. Its length.
  xaoff = count;
  // 3. The LP matrix packed against the old end, from the last column down,
  //    so that no entry is overwritten before it has moved.
  int q = xjcp[n + 1];
  for (int j = n; j >= 1; --j) {
    if (!removed(j)) {
      const int s = xjcp[j];
      const int len = xnenta[j];
      std::copy_backward(xa + s, xa + s + len, xa + q);
      std::copy_backward(xia + s, xia + s + len, xia + q);
      q -= len;
    }
    xjcp[j] = q;
  }
  // 4. The removed-entry file to the front.
  xjcpin[n + 1] = count + 1;
  std::copy(vals + 1, vals + 1 + count, xa + 1);
  std::copy(rows + 1, rows + 1 + count, xia + 1);
  // 5. State.
  xlpcpd = 1;
}

}  // namespace orbe
