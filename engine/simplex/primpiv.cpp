// engine/simplex/primpiv.cpp — the pivot step of the primal simplex: LU
// update, pricing weights, basic values, status words and basic arrays, the
// ring of recent pivot positions, and the guard against an LU file that is
// full right after a refactorization.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/blocks.h"
#include "engine/core/memview.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lusolve.h"
#include "engine/lu/luupd.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/primal.h"
#include "engine/simplex/primwork.h"

namespace orbe {

namespace {

bool in_framework(int j) { return (xkey[j] & kKeyDevexRef) != 0; }

// Framework norms of the entering column before the exchange: the
// steepest-edge gamma 1 + sum y_k^2 over the positions whose basic variable
// is in the framework, and the devex gamma, which counts the entering
// variable (1) when it is in the framework and the pivot position once.
void framework_norms(bool se, bool devex) {
  double sum = 0.0;
  primal::for_listed([&sum](int k) {
    if (in_framework(xh[k])) sum += xy[k] * xy[k];
  });
  if (se) xprun.gamma_in = 1.0 + sum;
  if (devex) xprun.devex_gamma = sum + (in_framework(xin) ? 1.0 : 0.0);
}

// w of the steepest-edge update: B'w = the framework part of the entering
// column (signed by its true direction), with the basis before the exchange.
void framework_solve() {
  for (int i = 1; i <= xm; ++i) xpi3[i] = 0.0;
  const double sign = xdirin == -1 ? -1.0 : 1.0;
  primal::for_listed([sign](int k) {
    if (in_framework(xh[k])) xpi3[k] = sign * xy[k];
  });
  double* const pi = xpi;
  xpi = xpi3;
  xbtrpi();
  xpi = pi;
}

void clear_pi3() {
  for (int i = 1; i <= xm; ++i) xpi3[i] = 0.0;
}

}  // namespace

// Basis exchange of the entering variable xin against xout = xh(ir).
void xpivst() {
  // 1. Pivot element; the leaving value; the entering value in position ir.
  const double yir = xy[ir];
  xpivot = xdirin == -1 ? -yir : yir;
  const double v_old = xbxx[ir];
  ++xprun.pivots;
  xbxx[ir] = xx[xin];
  const bool se = xpprty == 3;
  const bool devex = xpprty == 2 && xlptyp == 0;
  if (se || devex) framework_norms(se, devex);
  // 2. Steepest edge: the framework solve before the factors change.
  if (se) framework_solve();
  // 3. LU update; a requested refactorization abandons the exchange, a full
  //    file right after a refactorization ends the run.
  if (xlptyp == 0) {
    xluupd();
  } else {
    xluup2();
  }
  if (xrtcod != 0 || xlufdm != 0) {
    if (se) clear_pi3();
    if (xrtcod != 0) return;
    if (xpiter - xprun.last_refac < 2 && xlufdm == 5) {
      xrtcod = 1;
      xertyp = 5;
    } else {
      xrtcod = 0;
    }
    return;
  }
  // 4. Steepest-edge weights and reduced costs.
  if (se) {
    if (xlptyp == 0) {
      xpseup();
    } else {
      xpseuh();
    }
    clear_pi3();
  }
  // 5. Basic values; position ir receives the entering variable's new value.
  if (std::fabs(xpthet) <= xtolzr) {
    ++xprun.degenerate;
    ++xprun.degenerate_run;
  } else {
    xprun.degenerate_run = 0;
    xy[ir] = xdirin == -1 ? 1.0 : -1.0;
    const double t = xpthet;
    primal::for_listed([t](int k) { xbxx[k] -= t * xy[k]; });
  }
  // 6. The leaving variable goes to the bound it reached; a fixed one keeps
  //    the no-pricing bit.
  const int j = xout;
  if (xkey[j] & kKeyFixed) {
    xkey[j] &= ~kKeyBasic;
    ++xprun.fixed_left;
  } else {
    xkey[j] &= ~(kKeyBasic | kKeyNoPrice);
  }
  if (j > xn && xnlgbs > 0) --xnlgbs;
  double value;
  if (xdirot == -1) {
    xkey[j] |= kKeyAtUpper;
    value = xub[j];
  } else {
    xkey[j] &= ~kKeyAtUpper;
    value = xlb[j];
  }
  xx[j] = value;
  // 7. Accuracy of the leaving value.
  if (xbbphs == 0) {
    const double expected = v_old - xpthet * yir;
    if (xphset < 1) {
      if (std::fabs(value - expected) <= xtolfx && xpslow > 0) xx[j] = expected;
    } else {
      // After a Harris-type step the computed value stands, within the
      // tolerance outside its bound.
      if (std::fabs(value - expected) > xtolx && xoutlv >= 3 &&
          !primal::trace("(1X,A,I9,3D12.4)", {"- inaccuracy j lb ub b", j, xlb[j], xub[j], expected}))
        return;
      xx[j] = expected;
    }
  }
  // 8. The entering variable is basic.
  xx[xin] = 0.0;
  xkey[xin] = (xkey[xin] & ~kKeyAtUpper) | kKeyBasic;
  // 9. Devex multiplier and weights of the two variables.
  if (devex) {
    xpdvmu = std::max(1.0, std::sqrt(xprun.devex_gamma));
    if (xgamma[xin] > 0.0 && xpdvmu / xgamma[xin] <= 0.5) xprun.next_reset = xpiter;
    xgamma[xin] = 1.0;
    xgamma[xout] = std::max(1.0, xpdvmu / std::fabs(yir));
  }
  // 10. Basis head and basic arrays.
  xkey[xin] |= kKeyNoPrice;
  xh[ir] = xin;
  xbcost[ir] = xcost[xin];
  xblb[ir] = xlbpv;
  xbub[ir] = xubpv;
  xpvflg = 1;
  // 11. Ring of the latest pivot positions.
  xprun.ring_count = std::min(xprun.ring_count + 1, kPrimalRing);
  xprun.ring_cursor = xprun.ring_cursor % kPrimalRing + 1;
  as_ints(xtable)[xprun.ring_cursor] = ir;
}

}  // namespace orbe
