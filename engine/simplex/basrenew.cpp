// engine/simplex/basrenew.cpp — what the simplex renews around a
// refactorization of its basis: bounds and costs by position, basic values,
// objective and big-M state, the status renewal of a pure LP, and the
// right-hand side of the basic system.
#include "engine/simplex/basrenew.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lusolve.h"
#include "engine/lu/reinv.h"
#include "engine/simplex/bigm.h"
#include "engine/simplex/crossover.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpsetup.h"
#include "engine/simplex/lpstate.h"

namespace orbe {

namespace {

// An empty column of the LP that the bound check fixed and took out of the
// LP: it meets no row, so its value (its bound) only enters the objective.
// Columns the preprocessing removed are out of the LP as well, with value
// zero: their share is in the objective constant.
bool empty_fixed_column(int j) {
  const std::int32_t key = xkey[j];
  return j <= xn && (key & kKeyOutOfLp) && (key & kKeyFixed) && xnenta[j] == 0 && xstat[j] > -2;
}

// The big-M logicals of the basis give up their cost: true bounds back by
// position, cost 0 in xcost and xbcost, xbmact 0. A logical carries a cost
// only while it is a big-M logical. Returns the part of the basic cost sum
// that the cleared costs made up.
double release_bigm() {
  double removed = 0.0;
  for (int i = 1; i <= xm; ++i) {
    const int v = xh[i];
    if (v <= xn || xcost[v] == 0.0) continue;
    removed += xbxx[i] * xbcost[i];
    xbub[i] = xub[v];
    xblb[i] = xlb[v];
    xx[v] = 0.0;
    xbcost[i] = 0.0;
    xcost[v] = 0.0;
  }
  xbmact = 0;
  return removed;
}

// Bounds and costs of the basic variables by position. In the big-M mode a
// logical with a cost keeps the bound it violated relaxed: a positive cost
// (above its upper bound) gives [ub, inf], a negative one [-inf, lb].
void basic_bounds_and_costs() {
  const bool bigm = xusebm >= 1;
  for (int i = 1; i <= xm; ++i) {
    const int v = xh[i];
    xblb[i] = xlb[v];
    xbub[i] = xub[v];
    xbcost[i] = xcost[v];
    if (bigm && v > xn && xcost[v] != 0.0) {
      if (xcost[v] > 0.0) {
        xblb[i] = xub[v];
        xbub[i] = xinf;
      } else {
        xblb[i] = -xinf;
        xbub[i] = xlb[v];
      }
    }
  }
}

// Basic values with the current factors and the objective of the basic
// solution: the nonbasic sum of the right-hand side plus the basic costs.
void basic_values() {
  const double sum = xrhsbs();
  xftbas();
  double obj = sum;
  for (int i = 1; i <= xm; ++i) obj += xbxx[i] * xbcost[i];
  xlpobj = obj;
}

// True when the big-M treatment is to end at this reinversion: many
// iterations, a dense matrix, or many big-M logicals (all taken in floating
// point, so no product overflows).
bool bigm_ends() {
  const double density = static_cast<double>(xnzero) / (static_cast<double>(xn) * static_cast<double>(xm)) + xtolx;
  const double share = static_cast<double>(xbmact) / (static_cast<double>(xm) + 1.0);
  return xiter >= 70000 || density >= 0.05 || share >= 0.4 || xbmact >= 100000;
}

// Big-M bookkeeping of the primal simplex after the basic values are known.
void bigm_state() {
  if (xbmact < 1) {
    // The last big-M logical has left: the LP has just become feasible.
    if (xusebm > 0 && xiter > 0 && xitfea < 1) {
      xitfea = xiter;
      xdstat = 2;
      xnif = 0;
      if (xoutlv >= 2) xlogfm("(3X,A,I12)", {" primal feasible at iteration ", xiter});
    }
    return;
  }
  if (xusebm <= 0 || !bigm_ends()) return;
  if (xoutlv >= 2) xlogfm("(3X,A,I12)", {"use composite row choice at iteration", xiter});
  xusebm = -1;
  xnif = 1;
  xdstat = 1;
  xitfea = -1;
  xdjscl = 1;
  // The cleared costs leave the objective of the basic solution.
  xlpobj -= release_bigm();
}

}  // namespace

// Before the factorization: a restart from a basis file marks the run as
// having rejected pivots, and in the primal part of the crossover the basic
// values go to xx first.
void xrnpre() {
  if (xstart >= 4) xnrjct = 1;
  if (xxovph == 1) xscatb();
}

// After the factorization (or, for request 7, after lowering the pivot
// tolerance): the status renewal after request 9 with the composite row
// choice, then bounds, costs, basic values, objective and the big-M state.
void xrnpst() {
  // 1. Status renewal after request 9 with the composite row choice.
  if (xlufdm == 9 && xcmprc == 1) {
    if (xlpmip > 0 && xmxj > 0) {
      xsetxx();
    } else {
      xrnsta();
    }
    if (xrtcod != 0) return;
  }
  // 2. Bounds and costs of the basic variables.
  basic_bounds_and_costs();
  // 3. Basic values and objective.
  basic_values();
  // 4. Values of the basic variables: 0 in xx while basic; in the primal part
  //    of the crossover the values kept before the factorization replace the
  //    computed ones.
  if (xxovph == 0) {
    for (int i = 1; i <= xm; ++i) xx[xh[i]] = 0.0;
  } else if (xxovph == 1) {
    for (int i = 1; i <= xm; ++i) {
      xbxx[i] = xx[xh[i]];
      xx[xh[i]] = 0.0;
    }
  }
  for (int i = 1; i <= xm; ++i) {
    xy2[i] = 0.0;
    xy[i] = 0.0;
  }
  // 5. Big-M state of the primal simplex.
  bigm_state();
}

// Basic values and objective with the current factors.
void xrcbas() {
  basic_values();
  // The forward solve leaves its work in xy2; the next spike expects it zero.
  for (int i = 1; i <= xm; ++i) xy2[i] = 0.0;
}

// Right-hand side of the basic system and the nonbasic part of the objective.
double xrhsbs() {
  const bool crossover = xxovph >= 1;
  // 1. Rows: the row value less the logical's value; a row out of the LP
  //    counts 0. In the crossover a basic logical's value is not yet known.
  for (int i = 1; i <= xm; ++i) {
    const std::int32_t key = xkey[xn + i];
    if (key & kKeyOutOfLp) {
      xy2[i] = 0.0;
    } else if (crossover && (key & kKeyBasic)) {
      xy2[i] = xmrhs[i];
    } else {
      xy2[i] = xmrhs[i] - xx[xn + i];
    }
  }
  // 2. Structurals at their values.
  double sum = xobjcn;
  for (int j = 1; j <= xn; ++j) {
    const double v = xx[j];
    const std::int32_t key = xkey[j];
    if (std::fabs(v) <= xtolzr) continue;
    if (key & kKeyOutOfLp) {
      if (empty_fixed_column(j)) sum += xcost[j] * v;
      continue;
    }
    if (crossover && (key & kKeyBasic)) continue;
    sum += xcost[j] * v;
    const int s = xjcp[j], e = s + xnenta[j];
    for (int p = s; p < e; ++p) xy2[xia[p]] -= xa[p] * v;
  }
  return sum;
}

// Status words and values of a pure LP from the bounds and the basic bits.
void xrnsta() {
  xrtcod = 0;
  const double tol = std::min(xtolx2, xtolin);
  int count = 0, listed = 0;
  for (int j = 1; j <= xj; ++j) {
    std::int32_t key = xkey[j] | kKeyNoPrice;
    if (key & kKeyBasic) {
      xx[j] = 0.0;
      ++count;
    } else if (key & kKeyOutOfLp) {
      xx[j] = empty_fixed_column(j) ? xlb[j] : 0.0;
    } else if (std::fabs(xub[j] - xlb[j]) <= xtolfx) {
      key = (key | kKeyFixed | kKeyNoPrice) & ~kKeyFree;
      xub[j] = xlb[j];
      if (std::fabs(xx[j] - xlb[j]) > tol) xx[j] = xlb[j];
    } else {
      key &= ~kKeyNoPrice;
      if (!(key & kKeyFree)) {
        const double bound = (key & kKeyAtUpper) ? xub[j] : xlb[j];
        if (std::fabs(xx[j] - bound) > tol) xmdact[++listed] = j;
      }
    }
    xkey[j] = key;
  }
  xnsbas = listed;
  if (count != xm) {
    xrtcod = 6;
    xertyp = 1020;
    xerin1 = count;
    xerin2 = xm;
  }
}

// Ends the big-M treatment on its own.
void xbmrst() {
  release_bigm();
  xrtcod = 0;
}

}  // namespace orbe
