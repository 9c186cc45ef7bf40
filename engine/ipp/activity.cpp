// Row activity bounds: the full computation, the per-row recomputations and
// the rule that keeps them current when a column bound changes.
#include "engine/ipp/activity.h"

#include <cstdint>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/ipp/ippstate.h"
#include "engine/ipp/rowcopy.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/result.h"
#include "engine/mip/strategy.h"
#include "platform/runtime/fmt.h"

namespace orbe {

namespace {

inline bool upper_infinite(double u) { return u >= xinf; }
inline bool lower_infinite(double l) { return l <= -xinf; }

// One entry a of row i into one side: a times the bound that feeds the side,
// or one more infinite contribution.
inline void add_term(double* side, std::int32_t* count, int i, double a, double bound, bool finite) {
  if (finite) {
    side[i] += a * bound;
  } else {
    ++count[i];
  }
}

// A side whose count is positive holds the infinite value.
void close_row(int i) {
  if (xapinf[i] > 0) xap[i] = xinf;
  if (xaminf[i] > 0) xam[i] = -xinf;
}

// -xmrhs(i) plus the valid entries of row i at the bounds that make the
// activity largest (max) or smallest; no bound is tested for infinity.
double bound_sum(int i, bool max) {
  double v = -xmrhs[i];
  for (int k = xirp[i]; k < xirp[i] + xrentr[i]; ++k) {
    const double a = xar[k];
    const int j = xja[k];
    v += a * ((a > 0.0) == max ? xub[j] : xlb[j]);
  }
  return v;
}

// The row misses its limits by more than xtolx.
bool infeasible_row(int i) {
  const double t = xtolx;
  const int s = xn + i;
  return xam[i] > t - xlb[s] || -xub[s] - t > xap[i];
}

// One side of row i after a bound of a column with coefficient a moved from
// `before` to `after`; `upper` says whether the bound is an upper bound, `max`
// whether it feeds the maximum.
void move_side(int i, bool max, bool upper, double a, double before, double after) {
  const bool was_inf = upper ? upper_infinite(before) : lower_infinite(before);
  const bool now_inf = upper ? upper_infinite(after) : lower_infinite(after);
  std::int32_t& count = max ? xapinf[i] : xaminf[i];
  double& value = max ? xap[i] : xam[i];
  if (!was_inf && !now_inf) {
    if (count == 0) value += a * (after - before);
  } else if (was_inf && !now_inf) {
    --count;
    if (count == 0) {
      if (max) {
        xaprec(i);
      } else {
        xamrec(i);
      }
    }
  } else if (!was_inf && now_inf) {
    ++count;
    value = max ? xinf : -xinf;
  }
}

}  // namespace

// Activity bounds of every row and the objective bound from the column bounds.
void xcamap() {
  const int m = xm, n = xn;
  // 1. Every row from its constant.
  for (int i = 1; i <= m; ++i) {
    xaminf[i] = 0;
    xapinf[i] = 0;
    xam[i] = -xmrhs[i];
    xap[i] = -xmrhs[i];
  }
  // 2. The objective constant.
  double objmn = xobjcn;
  // 3. The columns not removed by LP preprocessing.
  for (int j = 1; j <= n; ++j) {
    if (xjstat[j] == 7) continue;
    const double l = xlb[j], u = xub[j];
    // 3.1 Objective term of a free 0-1 column or of a fixed column.
    const double c = xcost[j];
    if (xjstat[j] == 0) {
      if (c < -xtolx1) {
        objmn += c * u;
      } else if (c > xtolx1) {
        objmn += c * l;
      }
    } else if (xkey[j] & kKeyFixed) {
      objmn += c * u;
    }
    // 3.2 Activity terms: positive entries first, negative ones from xjcm.
    const bool lfin = !lower_infinite(l), ufin = !upper_infinite(u);
    const int p0 = xjcp[j], pm = xjcm[j], pe = xjcp[j] + xnenta[j];
    for (int k = p0; k < pm; ++k) {
      add_term(xap, xapinf, xia[k], xa[k], u, ufin);
      add_term(xam, xaminf, xia[k], xa[k], l, lfin);
    }
    for (int k = pm; k < pe; ++k) {
      add_term(xap, xapinf, xia[k], xa[k], l, lfin);
      add_term(xam, xaminf, xia[k], xa[k], u, ufin);
    }
  }
  xobjmn = objmn;
  // 4. Infinite sides; the first active row out of reach is infeasible. Every
  //    row gets its infinite sides, also behind that row.
  bool infeasible = false;
  for (int i = 1; i <= m; ++i) {
    close_row(i);
    if (!infeasible && xinact[i] > 1 && infeasible_row(i)) infeasible = true;
  }
  // 5.-6. A pure 0-1 model whose objective bound reaches the cut-off.
  if (!infeasible && xmodcl == 1 && xobjmn - xzubnd >= 0.0) infeasible = true;
  xrtcod = infeasible ? 7 : 0;
  // 7. Trace.
  if (xoutlv >= 3) xlogfm("(A,T30,3I8)", {" - xcamap: rc ipsta ert", xrtcod, ipsta, xertyp});
}

void xcamapw() {
  xcamap();
  const int rc = xrtcod;
  xrwise();
  for (int i = 1; i <= xm; ++i) xwork[i] = 0;
  xrtcod = rc;
}

void xaprec(int i) { xap[i] = bound_sum(i, true); }

void xamrec(int i) { xam[i] = bound_sum(i, false); }

void xacrow(int i) {
  xaminf[i] = 0;
  xapinf[i] = 0;
  xam[i] = -xmrhs[i];
  xap[i] = -xmrhs[i];
  for (int k = xirp[i]; k < xirp[i] + xrentr[i]; ++k) {
    const int j = xja[k];
    const double a = xar[k];
    const double l = xlb[j], u = xub[j];
    // The bound that feeds each side.
    const double to_max = a > 0.0 ? u : l, to_min = a > 0.0 ? l : u;
    const bool max_inf = a > 0.0 ? upper_infinite(u) : lower_infinite(l);
    const bool min_inf = a > 0.0 ? lower_infinite(l) : upper_infinite(u);
    add_term(xap, xapinf, i, a, to_max, !max_inf);
    add_term(xam, xaminf, i, a, to_min, !min_inf);
  }
  close_row(i);
}

// Column j gets the bounds lo, up; the activity bounds of its active rows follow.
void xactch(int j, double lo, double up) {
  const double l0 = xlb[j], u0 = xub[j];
  // The new bounds first: a side recomputed from the row reads them.
  xlb[j] = lo;
  xub[j] = up;
  const bool up_moved = up != u0, lo_moved = lo != l0;
  // A column removed by LP preprocessing counts in no row (on a compacted LP
  // its xnenta no longer describes its range).
  if ((!up_moved && !lo_moved) || xjstat[j] == 7) return;
  const int p0 = xjcp[j], pm = xjcm[j], pe = xjcp[j] + xnenta[j];
  // Positive entries: the upper bound feeds the maximum, the lower one the minimum.
  for (int k = p0; k < pm; ++k) {
    if (up_moved) move_side(xia[k], true, true, xa[k], u0, up);
    if (lo_moved) move_side(xia[k], false, false, xa[k], l0, lo);
  }
  // Negative entries: the other way round.
  for (int k = pm; k < pe; ++k) {
    if (up_moved) move_side(xia[k], false, true, xa[k], u0, up);
    if (lo_moved) move_side(xia[k], true, false, xa[k], l0, lo);
  }
}

}  // namespace orbe
