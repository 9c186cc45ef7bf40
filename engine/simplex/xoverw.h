// engine/simplex/xoverw.h — small pieces the crossover's routines share:
// the listed rows of the last forward solve, the clearing of the solve's
// work vectors, and the bound a nonbasic variable's side names.
#pragma once

#include <cstdint>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/basis.h"
#include "engine/lu/lusolve.h"
#include "engine/simplex/lplog.h"

namespace orbe::xover {

// Calls f(i) for every row listed by the last forward solve into xy
// (xystck(1..xnfrac)), or for every row when the result is dense (xnfrac 0).
template <class F>
inline void for_listed(F&& f) {
  if (xnfrac > 0) {
    for (int u = 1; u <= xnfrac; ++u) f(static_cast<int>(xystck[u]));
  } else {
    for (int i = 1; i <= xm; ++i) f(i);
  }
}

// The column in xy back to zero through its list (the hypersparse solves of
// engine type 2 expect the caller to keep xy clear).
inline void clear_column() {
  for_listed([](int i) { xy[i] = 0.0; });
}

// The spike the forward solve left for the LU update, cleared when no
// update takes it: values and markers through its list.
inline void clear_spike() {
  for (int u = 1; u <= xnywrk; ++u) {
    xlink[xwork[u]] = 0;
    xy2[xwork[u]] = 0.0;
  }
  xnywrk = 0;
}

// One refactorization line of the iteration log showing `count` as the
// iteration. The word xiter itself counts the crossover's steps (one per
// candidate tried), since the solves predict their densities from the steps
// made since the last factorization.
inline void log_line(int count) {
  const int steps = xiter;
  xiter = count;
  xlglin();
  xiter = steps;
}

// After a refactorization the solves predict their densities afresh.
inline void reset_solve_statistics() {
  for (double& d : xdnacc) d = 0.0;
  xhscnt[11] = 0;
}

// Outcome of a candidate scan that counted `basic` basic variables: 1020
// with return code 6 (the count and xm as its values) unless it is xm.
inline void check_basic_count(int basic) {
  if (basic != xm) {
    xrtcod = 6;
    xertyp = 1020;
    xerin1 = basic;
    xerin2 = xm;
  } else {
    xrtcod = 0;
    xertyp = 0;
  }
}

// Takes back the marks a refused LU update left: the rejected bit on every
// variable, and the no-pricing bit on nonbasic variables that are neither
// fixed nor out of the LP; xnrjcu := 0.
inline void clear_rejections() {
  if (xnrjcu <= 0) return;
  for (int k = 1; k <= xj; ++k) {
    std::int32_t& key = xkey[k];
    key &= ~kKeyRejected;
    if (!(key & (kKeyFixed | kKeyBasic | kKeyOutOfLp))) key &= ~kKeyNoPrice;
  }
  xnrjcu = 0;
}

// The bound a nonbasic variable's side names (the upper bound under bit 23),
// or the finite one of the two when that side is open; its value when both
// are open.
inline double side_bound(int k) {
  const bool upper = (xkey[k] & kKeyAtUpper) != 0;
  const double first = upper ? xub[k] : xlb[k];
  const double second = upper ? xlb[k] : xub[k];
  if (first > -xinf && first < xinf) return first;
  if (second > -xinf && second < xinf) return second;
  return xx[k];
}

}  // namespace orbe::xover
