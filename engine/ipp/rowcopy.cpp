// The row-wise copy of the matrix, the column-wise matrix rebuilt from it,
// the sign partition of a column and the removal of a row.
#include "engine/ipp/rowcopy.h"

#include <cstdint>
#include <utility>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/sorts.h"
#include "engine/ipp/ippstate.h"
#include "engine/lu/lufile.h"
#include "engine/mip/mipblocks.h"
#include "engine/presolve/lpprep.h"

namespace orbe {

namespace {

// Two-ended exchange over positions first .. last of the pair (idx, val):
// the entries for which keep(position) holds come first. The first kept-out
// entry from the front swaps with the last kept entry from the back. Returns
// the first position of the entries kept out (last + 1 when there is none).
template <class Keep>
int split(int first, int last, std::int32_t* idx, double* val, Keep keep) {
  int i = first, k = last;
  for (;;) {
    while (i <= k && keep(i)) ++i;
    while (k > i && !keep(k)) --k;
    if (i >= k) break;
    std::swap(idx[i], idx[k]);
    std::swap(val[i], val[k]);
    ++i;
    --k;
  }
  return i;
}

// The transpose of a sparse matrix of `nf` lines (starts fs, line f at
// fs(f) .. fs(f + 1) - 1, other indices fi, values fv) into `nt` lines (ts,
// ti, tv) placed from position `base`: counts, then ts(t) one past the end
// of line t, then each entry at the current end of its line, moving towards
// its start, lines f in increasing order. ts(nt + 1) is one past the last.
void transpose(int nf, const std::int32_t* fs, const std::int32_t* fi, const double* fv, int nt,
               std::int32_t* ts, std::int32_t* ti, double* tv, int base) {
  for (int t = 1; t <= nt; ++t) ts[t] = 0;
  for (int k = fs[1]; k < fs[nf + 1]; ++k) ++ts[fi[k]];
  int s = base;
  for (int t = 1; t <= nt; ++t) {
    s += ts[t];
    ts[t] = s;
  }
  ts[nt + 1] = s;
  for (int f = 1; f <= nf; ++f) {
    for (int k = fs[f]; k < fs[f + 1]; ++k) {
      const int q = --ts[fi[k]];
      ti[q] = f;
      tv[q] = fv[k];
    }
  }
}

}  // namespace

void xrwcmp(int first, int last, int& count) {
  const int end = split(first, last, xja, xar, [](int k) { return xstat[xja[k]] >= -1; });
  count = end - first;
}

void xsgnpt(int first, int last, int& boundary) {
  boundary = last < first ? first : split(first, last, xia, xa, [](int k) { return xa[k] > 0.0; });
}

// Builds the row-wise copy of the column-wise matrix.
void xrwise() {
  const int m = xm;
  // 1.-3. Every entry of every column range (on a compacted LP the ranges
  //       begin behind the removed-entry file) into its row, from position 1;
  //       each row lists its columns in decreasing order.
  transpose(xn, xjcp, xia, xa, m, xirp, xja, xar, 1);
  // 4.-5. Active rows: excluded columns to the end, the valid entries by
  //       decreasing magnitude. Inactive rows list no valid entry.
  for (int i = 1; i <= m; ++i) {
    if (xinact[i] > 1) {
      int count = 0;
      xrwcmp(xirp[i], xirp[i + 1] - 1, count);
      xrentr[i] = count;
      xsrtab(xar, xja, xirp[i], xirp[i] + count - 1);
    } else {
      xrentr[i] = 0;
    }
  }
  // 6. Trace.
  if (xoutlv >= 3) xlogln(" - xrwise executed");
}

// Rebuilds the column-wise matrix from the row segments.
void xcrimr() {
  const int n = xn;
  // 1.-2. Every entry of every segment into its column, from xaoff + 1;
  //       within a column the rows run in decreasing order.
  transpose(xm, xirp, xja, xar, n, xjcp, xia, xa, xaoff + 1);
  // 3. Columns in the LP: entries of inactive rows behind the active ones,
  //    the active ones split by sign.
  for (int j = 1; j <= n; ++j) {
    if (xstat[j] < -1) continue;
    const int p0 = xjcp[j];
    const int end = split(p0, xjcp[j + 1] - 1, xia, xa, [](int k) { return xinact[xia[k]] >= 2; });
    xnenta[j] = end - p0;
    if (xnenta[j] > 0) {
      xsgnpt(p0, end - 1, xjcm[j]);
    } else {
      xjcm[j] = p0;
    }
  }
  // 4. A fresh factorization is due; trace.
  xlufdm = 1;
  if (xoutlv >= 3) xlogln(" - xcrimr executed");
}

// Takes row i out of the column-wise matrix and makes it inactive.
void xrmrow(int i) {
  // 1. In each column of the row: the entry swapped with the last active
  //    one, the active part shortened and split by sign again.
  const int first = xirp[i];
  for (int k = first; k < first + xrentr[i]; ++k) {
    const int j = xja[k];
    if (xnenta[j] <= 0) continue;
    const int p0 = xjcp[j];
    const int last = p0 + xnenta[j] - 1;
    int q = p0;
    while (q <= last && xia[q] != i) ++q;
    if (q > last) {
      xertyp = 1115;
      xrtcod = 6;
      return;
    }
    std::swap(xia[q], xia[last]);
    std::swap(xa[q], xa[last]);
    --xnenta[j];
    if (xnenta[j] > 0) {
      xsgnpt(p0, last - 1, xjcm[j]);
    } else {
      xjcm[j] = p0;
    }
  }
  // 2. The logical free (and no longer fixed), the state negated, counted.
  const int s = xn + i;
  xkey[s] = (xkey[s] | kKeyFree) & ~kKeyFixed;
  xlb[s] = -xinf;
  xub[s] = xinf;
  if (xinact[i] >= 1) xinact[i] = -xinact[i];
  ++xnirow;
}

}  // namespace orbe
