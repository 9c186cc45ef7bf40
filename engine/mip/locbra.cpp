// The local-branching row: its append, its rebuild around a reference point
// in all three matrix copies, relaxing and removing it.
#include "engine/mip/locbra.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/numeric.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/core/sorts.h"
#include "engine/ipp/ippstate.h"
#include "engine/ipp/rowcopy.h"
#include "engine/lu/lufile.h"
#include "engine/mip/heurfix.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodbr.h"
#include "engine/mip/noderec.h"
#include "engine/mip/result.h"
#include "engine/presolve/lpprep.h"
#include "engine/simplex/dual.h"
#include "engine/simplex/lpstate.h"

namespace orbe {

namespace {

using noderec::unit;

// Exchanges two entries of the column-wise matrix.
void swap_entries(int p, int q) {
  if (p == q) return;
  std::swap(xia[p], xia[q]);
  std::swap(xa[p], xa[q]);
}

// Position of row r among every stored entry of column j (0: none).
int column_position(int j, int r) {
  for (int q = xjcp[j]; q < xjcp[j + 1]; ++q)
    if (xia[q] == r) return q;
  return 0;
}

// The dual simplex's row copy describes the matrix and holds row r's whole
// reserved span (it was built while every entry of the row was active).
bool dual_holds_span(int r, int span) {
  return xdirp != nullptr && xdrwm == xm && xdrwn == xn && xdrwm > 0 && xdirp[r + 1] - xdirp[r] == span;
}

void disagree(const char* what) {
  if (xoutlv >= 3) xlogln(what);
  xrtcod = 6;
}

// The rebuild shared by both variants: `dual` keeps the dual's row copy in
// step, `enlarge` is the xhnfxd value that asks only for a wider bound,
// `heuristic_f` the neighbourhood fraction of the heuristic phase.
void rebuild(int flag, bool dual, int enlarge, double heuristic_f) {
  xrtcod = 0;
  if (!xlbhas()) {
    xhnfxd = 0;
    return;
  }
  const int r = xlbrow, s = xn + xlbrow;
  const double ds = unit(s);
  // 1. Enlarging: Δ may grow by half the last size, rounded up.
  if (xhnfxd == enlarge) {
    xlbk = xceitl(0.5 * xlbk);
    xlb[s] -= xlbk * ds;
    return;
  }
  // 2. Every entry of the span found in the copies before anything changes,
  //    so that a disagreement leaves the three copies as they were.
  const int first = xirp[r], last = xirp[r + 1] - 1, span = last - first + 1;
  const bool keep_dual = dual && dual_holds_span(r, span);
  std::vector<int> in_dual;
  if (keep_dual) {
    in_dual.assign(static_cast<std::size_t>(xn) + 1, 0);
    for (int q = xdirp[r]; q < xdirp[r + 1]; ++q) {
      const int j = std::abs(xdja[q]);
      if (j >= 1 && j <= xn) in_dual[j] = q;
    }
  }
  std::vector<int> col_at(static_cast<std::size_t>(span > 0 ? span : 0));
  for (int p = first; p <= last; ++p) {
    const int j = std::abs(xja[p]);
    if (keep_dual && (j < 1 || j > xn || in_dual[j] == 0)) {
      disagree(" -  error in locBra: col index not found in row");
      return;
    }
    const int q = j >= 1 && j <= xn ? column_position(j, r) : 0;
    if (q == 0) {
      disagree(" -  error in locBra: row index not found in col");
      return;
    }
    xja[p] = j;  // a mark left by an earlier rebuild is gone
    col_at[p - first] = q;
  }
  // 3.-4. Each entry dropped or given its coefficient around the reference.
  double c = 0.0;
  int n = 0, m = 0;
  for (int p = first; p <= last; ++p) {
    const int j = xja[p];
    const int q = col_at[p - first];
    const int pd = keep_dual ? in_dual[j] : 0;
    const bool was_active = q < xjcp[j] + xnenta[j];
    const double dj = unit(j);
    const double ref = flag == 1 ? xintso[j] : xx[j] / dj;
    const double l = xlb[j] / dj, u = xub[j] / dj, d = u - l;
    const bool at_upper = std::fabs(u - ref) < xtolin;
    const bool at_lower = std::fabs(l - ref) <= xtolin;
    // A column whose range is empty or open has no distance term.
    const bool no_range = !(d > xtolfx) || l <= -xinf || u >= xinf;
    if (xjstat[j] > 0 || (!at_upper && !at_lower) || no_range) {
      xja[p] = -j;
      if (keep_dual) xdja[pd] = -j;
      if (was_active) {
        xlbmov(j, q, false);
        ++m;
      }
      continue;
    }
    ++n;
    double coef;
    if (at_upper) {
      coef = -1.0 / d;
      c += u / d;
    } else {
      coef = 1.0 / d;
      c -= l / d;
    }
    const double v = coef * ds / dj;
    const double old = xa[q];
    xa[q] = v;
    xar[p] = v;
    if (keep_dual) xdar[pd] = v;
    if (std::fabs(v - old) >= xtolfx || !was_active) ++m;
    if (!was_active || (old > 0.0) != (v > 0.0)) xlbmov(j, q, true);
  }
  // 5. The neighbourhood size and the row's bound.
  const double f = xbbphs == 2 ? heuristic_f : 0.1;
  xlbk = xceitl(n * f);
  xlbcon = c;
  xlb[s] = (c - xlbk) * ds;
  // 6. Active entries first in both row copies, the row-wise copy by
  //    decreasing magnitude.
  int active = 0;
  xlbcmp(first, last, xja, xar, active);
  xrentr[r] = active;
  xsrtab(xar, xja, first, first + active - 1);
  if (keep_dual) {
    int dual_active = 0;
    xlbcmp(xdirp[r], xdirp[r + 1] - 1, xdja, xdar, dual_active);
    xdentr[r] = dual_active;
  } else if (dual && xdrwm != 0) {
    // The copy no longer holds the row's span: the dual builds it afresh.
    xdrwm = 0;
  }
  // The basis matrix may have changed: the next LP starts from fresh factors.
  if (m > 0) xlufdm = 1;
  // 7. What the step produced.
  xhnfxd = n > 1 ? m : 0;
}

}  // namespace

bool xlbhas() { return xlbrow > 0 && xlbrow <= xm && xinact != nullptr && xinact[xlbrow] > 0; }

// Appends the local-branching row.
void xaplbr() {
  xrtcod = 0;
  if (xlbhas()) return;  // one row at most
  // 1. One staged row over the free integer columns with a finite range.
  int count = 0;
  for (int j = 1; j <= xn; ++j) {
    if (xjstat[j] != 0 && xjstat[j] > -2) continue;
    const double d = xub[j] - xlb[j];
    if (!(d > xtolfx) || xlb[j] <= -xinf || xub[j] >= xinf) continue;
    ++count;
    xluval[count] = 1.0 / d;
    xcoli[count] = j;
    xrowi[count] = 1;
  }
  // Without such columns a zero entry opens an empty row.
  if (count == 0) {
    xluval[1] = 0.0;
    xcoli[1] = 1;
    xrowi[1] = 1;
  }
  xnzstg = count > 0 ? count : 1;
  xy1[1] = -xinf;
  xy2[1] = 2.0 * count;
  // 2. Append, rebuild the columns, remember the row.
  const int m0 = xm;
  xaprow();
  if (xrtcod != 0 || xm == m0) return;
  xcrimr();
  nodbr::forget();
  if (xrtcod != 0) return;
  xlbrow = xm;
}

void locBra(int& flag) { rebuild(flag, true, 1, xhrdlb); }
void locBra2(int& flag) { rebuild(flag, false, 2, 0.05); }
void locBrv(int flag) { locBra(flag); }
void locBr2v(int flag) { locBra2(flag); }

void xlbrlx() {
  if (xlbhas()) xlb[xn + xlbrow] = -xinf;
}

void xlbrem() {
  if (!xlbhas()) return;
  nodbr::forget();
  xrmrow(xlbrow);
  if (xrtcod != 0) return;
  ++xninac;
  // The matrix lost the row's entries: fresh factors and a new dual row copy.
  xlufdm = 1;
  xdrwm = 0;
}

int xlbcmp(int first, int last, int* idx, double* val, int& active) {
  int i = first, k = last;
  for (;;) {
    while (i <= k && idx[i] > 0) ++i;
    while (k >= i && idx[k] < 0) {
      idx[k] = -idx[k];
      --k;
    }
    if (i > k) break;
    // A dropped entry at i, an active one at k.
    std::swap(idx[i], idx[k]);
    std::swap(val[i], val[k]);
    idx[k] = -idx[k];
    ++i;
    --k;
  }
  active = i - first;
  return first;
}

int xlbmov(int j, int q, bool active) {
  const int p0 = xjcp[j];
  int end = p0 + xnenta[j];  // one past the active part
  // Out of the active part: the entry goes to its end (from the positive
  // part through the sign boundary, which moves down by one).
  if (q < end) {
    if (q < xjcm[j]) {
      swap_entries(q, xjcm[j] - 1);
      swap_entries(xjcm[j] - 1, end - 1);
      --xjcm[j];
    } else {
      swap_entries(q, end - 1);
    }
    --xnenta[j];
    q = --end;
  }
  if (!active) return q;
  // Into the active part: appended, then a positive one across the boundary.
  swap_entries(q, end);
  ++xnenta[j];
  if (xa[end] > 0.0) {
    swap_entries(end, xjcm[j]);
    return xjcm[j]++;
  }
  return end;
}

}  // namespace orbe
