// engine/simplex/primwork.h — small helpers the files of the primal simplex
// share: reduced costs and violations, the walk over the entering column's
// list, the pivot row of the basis inverse in xpi2, and trace lines whose
// failed write is an output error.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/lu/basis.h"
#include "engine/lu/lusolve.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/primal.h"
#include "platform/runtime/fmt.h"
#include "platform/runtime/units.h"

namespace orbe::primal {

inline bool has_lb(double v) { return v > -xinf; }
inline bool has_ub(double v) { return v < xinf; }

// a_j . v for a structural j (column entries of the LP), v(i) for the logical
// of row i.
inline double col_dot(int j, const double* v) {
  if (j > xn) return v[j - xn];
  double s = 0.0;
  const int b = xjcp[j], e = b + xnenta[j];
  for (int p = b; p < e; ++p) s += xa[p] * v[xia[p]];
  return s;
}

// Sum of |v(i) a_ij| over the column of j (|v(i)| for the logical of row i).
inline double col_absdot(int j, const double* v) {
  if (j > xn) return std::fabs(v[j - xn]);
  double s = 0.0;
  const int b = xjcp[j], e = b + xnenta[j];
  for (int p = b; p < e; ++p) s += std::fabs(xa[p] * v[xia[p]]);
  return s;
}

// Reduced cost of j against the duals in xpi: c_j - a_j.pi in phase 2, with
// the cost counted as 0 in phase 1.
inline double reduced_cost(int j, bool phase1) {
  xprun.touched += j > xn ? 1 : xnenta[j];
  const double c = phase1 ? 0.0 : xcost[j];
  return c - col_dot(j, xpi);
}

// Violation of a candidate with reduced cost d: -d at its lower bound, d at
// its upper bound, |d| when free.
inline double violation(int j, double d) {
  const std::int32_t key = xkey[j];
  if (key & kKeyFree) return std::fabs(d);
  return (key & kKeyAtUpper) ? d : -d;
}

// Dual feasibility tolerance of the pricing in the current phase.
inline double price_tol(bool phase1) { return (phase1 ? xtold1 : xtold2) * xtolfc; }

// The chosen entering variable.
inline void choose(int j, double d) {
  xin = j;
  xpdjin = d;
  xdirin = d > 0.0 ? -1 : 1;
  xrtcod = 0;
}
inline void none_found() {
  xin = 0;
  xrtcod = 1;
}

// Takes the rejection mark off every rejected variable (a nonbasic, unfixed
// one may be priced again) and clears the count.
inline void clear_rejections() {
  for (int j = 1; j <= xj; ++j) {
    std::int32_t& key = xkey[j];
    if (!(key & kKeyRejected)) continue;
    key &= ~kKeyRejected;
    if (!(key & (kKeyFixed | kKeyBasic))) key &= ~kKeyNoPrice;
  }
  xnrjcu = 0;
}

// Calls f(i) for every position of the entering column's list (every
// position when the list is empty).
template <class F>
inline void for_listed(F&& f) {
  xprun.touched += xnfrac > 0 ? xnfrac : xm;
  if (xnfrac > 0) {
    for (int u = 1; u <= xnfrac; ++u) f(static_cast<int>(xystck[u]));
  } else {
    for (int i = 1; i <= xm; ++i) f(i);
  }
}

// Clears the spike the forward solve left for the LU update (markers and
// values through its list).
inline void clear_spike() {
  for (int k = 1; k <= xnywrk; ++k) {
    xlink[xwork[k]] = 0;
    xy2[xwork[k]] = 0.0;
  }
  xnywrk = 0;
}

// One trace line on the log; a failed write is an output error (message 32).
inline bool trace(std::string_view format, std::initializer_list<rt::Item> items) {
  if (xlogfm(format, items) == rt::kOk) return true;
  xrtcod = 3;
  xertyp = 32;
  xerunt = xoutun;
  xerfil = xfnlog.view();
  return false;
}

// Zeroes xpi2, through the list of its last sparse fill when it has one.
inline void clear_pi2() {
  if (xprun.pi2_dense) {
    for (int i = 1; i <= xm; ++i) xpi2[i] = 0.0;
    xprun.pi2_dense = false;
  } else {
    for (int i : xprun.rho_list) xpi2[i] = 0.0;
  }
  xprun.rho_list.clear();
}

// Row ir of the basis inverse into xpi2: dense by xbtrrw in dense mode; in
// hypersparse mode by the listed row solve on xpi2 (lent the list of xpi3),
// keeping its rows in rho_list.
inline void pivot_row() {
  clear_pi2();
  ++xprun.row_solves;
  if (xlptyp == 0) {
    xpi2[ir] = 1.0;
    xbtrrw();
    xprun.pi2_dense = true;
    xprun.touched += xm;
    return;
  }
  double* const pi3 = xpi3;
  xpi3 = xpi2;
  xpi3[ir] = 1.0;
  xistck[1] = ir;
  xiwork[ir] = 1;
  xnpi3 = 1;
  xbtrhs();
  xpi3 = pi3;
  xprun.rho_list.assign(xistck + 1, xistck + 1 + xnpi3);
  xprun.touched += xnpi3;
  for (int u = 1; u <= xnpi3; ++u) xiwork[xistck[u]] = 0;
  xnpi3 = 0;
}

// Calls f(i) for the rows of the last fill of xpi2 (every row when dense).
template <class F>
inline void for_pi2(F&& f) {
  if (xprun.pi2_dense) {
    for (int i = 1; i <= xm; ++i) f(i);
  } else {
    for (int i : xprun.rho_list) f(i);
  }
}

// Reference framework of the steepest edge: every priced variable joins it
// with weight 1 (logical) or its column count + 1 (structural), the others
// leave it with weight 0; the next reset is due xm iterations on.
inline void reference_framework() {
  for (int j = 1; j <= xj; ++j) {
    std::int32_t& key = xkey[j];
    key &= ~kKeyBit30;
    if (key & kKeyNoPrice) {
      key &= ~kKeyDevexRef;
      xgamma[j] = 0.0;
    } else {
      key |= kKeyDevexRef;
      xgamma[j] = j > xn ? 1.0 : static_cast<double>(xnenta[j]) + 1.0;
    }
  }
  xprun.next_reset = xpiter + xm;
}

}  // namespace orbe::primal
