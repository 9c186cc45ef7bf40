// engine/simplex/dualstp.cpp — the dual pivot step: accuracy check, pricing
// weights, dual step with bound flips, basic values, LU update and basis
// exchange; the objective from the current values; the saved costs.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lusolve.h"
#include "engine/lu/luupd.h"
#include "engine/simplex/dual.h"
#include "engine/simplex/dualwork.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpstate.h"

namespace orbe {

namespace {

// Moves the basic values along the direction y by -step * y: over the listed
// rows lst(1..count), or over every row with |y_i| > xtolzr when dense. The
// objective change falls by the cost of each move. Position ir carries the
// bounds xlbpv, xubpv meanwhile; the list of primal infeasibilities follows.
void move_basics(const double* y, const std::int32_t* lst, int count, bool dense, double step,
                 double& objchg) {
  const double slb = xblb[ir], sub = xbub[ir];
  xblb[ir] = xlbpv;
  xbub[ir] = xubpv;
  auto one = [&](int i) {
    const double t = step * y[i];
    xbxx[i] -= t;
    objchg -= xbcost[i] * t;
    xdinfp(i);
  };
  if (!dense) {
    for (int k = 1; k <= count; ++k) one(lst[k]);
  } else {
    for (int i = 1; i <= xm; ++i)
      if (std::fabs(y[i]) > xtolzr) one(i);
  }
  xblb[ir] = slb;
  xbub[ir] = sub;
}

// The dual's rejection of the leaving variable, counted among its own.
void reject_leaving() {
  simplex::reject_leaving();
  ++xrejpv;
}

using simplex::raise_tolpv;

// Dual steepest-edge update of the weights, saving the old ones.
void dse_update() {
  const double yr = xy[ir];
  double rr = 0.0;
  for (int k = 1; k <= xnrho; ++k) rr += xpi2[k] * xpi2[k];
  const double gamma = rr / (yr * yr);
  // tau = B^-1 rho, in place in xpi3.
  xbtrhr();
  xnbeto = 0;
  auto one = [&](int i) {
    const double yi = xy[i];
    ++xnbeto;
    xbeto[xnbeto] = xbeta[i];
    xbetoi[xnbeto] = i;
    xbeta[i] = std::max(xbeta[i] + yi * (yi * gamma - 2.0 * xpi3[i] / yr), 1e-4);
  };
  if (xnfrac > 0) {
    for (int k = 1; k <= xnfrac; ++k) one(xystck[k]);
  } else {
    for (int i = 1; i <= xm; ++i) one(i);
  }
  xbeta[ir] = std::max(gamma, 1e-4);
}

// Puts back the weights saved by the last steepest-edge update.
void dse_restore() {
  for (int k = xnbeto; k >= 1; --k) xbeta[xbetoi[k]] = xbeto[k];
  xnbeto = 0;
}

// Devex update after a pivot (y_r is -1 by then).
void devex_update() {
  if (xnfrac > 0) {
    for (int k = 1; k <= xnfrac; ++k) {
      const int i = xystck[k];
      xbeta[i] = std::max(xbeta[i], std::fabs(xy[i]) * xdvxrf);
    }
  } else {
    for (int i = 1; i <= xm; ++i) xbeta[i] = std::max(xbeta[i], std::fabs(xy[i]) * xdvxrf);
  }
  xbeta[ir] = xdvxrf;
}

// The end of every step: y, the spike list of the update (and in the Pan
// phase 1 the row vector) are left clear.
void step_cleanup(bool pan) {
  dual::clear_column();
  if (pan) xclpi3();
}

}  // namespace

void simplex::reject_leaving() {
  if (!(xkey[xout] & kKeyRejected)) {
    xkey[xout] |= kKeyRejected;
    ++xnrjcu;
  }
  ++xnrjct;
}

void simplex::raise_tolpv() { xtolpv = std::min(10.0 * xtolpv, 1e-5); }

void dual::clear_column() {
  if (xnfrac > 0) {
    for (int k = 1; k <= xnfrac; ++k) xy[xystck[k]] = 0.0;
  } else {
    for (int i = 1; i <= xm; ++i) xy[i] = 0.0;
  }
  xnfrac = 0;
  for (int k = 1; k <= xnywrk; ++k) {
    const int i = xwork[k];
    xlink[i] = 0;
    xy2[i] = 0.0;
  }
  xnywrk = 0;
}

// One iteration of the dual simplex on the leaving position ir, the entering
// variable xin with its row element xpivot, and its column y in xy.
void xdupdt() {
  // 1. Start.
  xlufdm = 0;
  xrtcod = 0;
  xpvscl = 1.0;
  ++xditcn;
  const bool pan = xdstat == 1 && xlptyp == 2;
  double objchg = 0.0;
  xnbeto = 0;

  // 2. Accuracy: the row element against the column's entry at ir.
  const double v = xy[ir];
  const double e = std::fabs(xpivot - v), s = std::fabs(v) + 1.0;
  if (e > 1e-9 * s && xpvflg == 1) {
    ++xnpvrj;
    xlufdm = 3;
    xrtcod = 3;
    xclpi3();
    step_cleanup(pan);
    return;
  }
  if (e > 1e-8 * s) {
    // On a fresh factorization: the leaving variable is rejected, the pivot
    // tolerance raised, and the row chosen again.
    reject_leaving();
    raise_tolpv();
    xrtcod = 3;
    xclpi3();
    step_cleanup(pan);
    return;
  }
  if (std::fabs(v) <= xtolpv) {
    reject_leaving();
    ++xnpvsm;
    xlufdm = 3;
    xrtcod = 3;
    xclpi3();
    step_cleanup(pan);
    return;
  }

  // 3. Dual steepest-edge weights.
  if (xdjscl == 3) dse_update();
  xclpi3();

  // 4. Dual step.
  xlbpv = xlb[xout];
  xubpv = xub[xout];
  if (!pan) {
    xdupdj(objchg);
  } else {
    xdupd1();
    if (xrtcod != 0) {
      dse_restore();
      step_cleanup(pan);
      return;
    }
  }

  // 5. The flips move the basic values; the leaving variable's distance to
  // its bound is taken afterwards.
  double thp = xtheta;
  if (!pan && xnpi3 > 0) {
    xbtrhr();
    move_basics(xpi3, xistck, xnpi3, false, 1.0, objchg);
    xclpi3();
    thp = xdirot == 1 ? xbxx[ir] - xblb[ir] : xbxx[ir] - xbub[ir];
  }

  // 6. Primal and dual step lengths.
  xtheta = thp / xpivot;
  const double tdd = xdjinc / xpivot;
  xlbpv = xlb[xin];
  xubpv = xub[xin];
  xbxx[ir] = xx[xin];
  ++xnpivs;

  // 7. LU update.
  if (xhypth == 0.0) {
    xluupd();
  } else {
    xluup2();
  }
  if (xrtcod != 0) {
    if (xlufdm == 3) raise_tolpv();
    dse_restore();
    step_cleanup(pan);
    return;
  }
  if (xlufdm > 0) {
    if (xlufdm == 5 && xditcn - xditrf < 2) {
      xrtcod = 1;
      xertyp = 5;
    } else {
      xrtcod = 0;
    }
    dse_restore();
    if (xlufdm == 3) raise_tolpv();
    step_cleanup(pan);
    return;
  }

  // 8. Basis exchange.
  if (!pan) {
    double moved = 0.0;  // the objective follows from the step lengths below
    xy[ir] = -1.0;
    move_basics(xy, xystck, xnfrac, xnfrac == 0, xtheta, moved);
  }
  xpvflg = 1;
  std::int32_t ko = xkey[xout];
  ko &= ~kKeyBasic;
  if (!((ko & kKeyFixed) || ((ko & kKeyBit30) && xdstat == 1))) ko &= ~kKeyNoPrice;
  if (xout > xn && xnlgbs > 0) --xnlgbs;
  if (xdirot == -1) {
    ko |= kKeyAtUpper;
    xx[xout] = xub[xout];
  } else {
    ko &= ~kKeyAtUpper;
    xx[xout] = xlb[xout];
  }
  xkey[xout] = ko;
  xx[xin] = 0.0;
  xkey[xin] = (xkey[xin] | kKeyBasic | kKeyNoPrice) & ~kKeyAtUpper;
  xh[ir] = xin;
  xbcost[ir] = xcost[xin];
  xblb[ir] = xlb[xin];
  xbub[ir] = xub[xin];

  // 9. Devex weights, the flips, the objective.
  if (xdjscl == 2) devex_update();
  if (!pan) xdflps();
  xlpobj += objchg + tdd * thp;

  // 10. Clean up.
  step_cleanup(pan);
}

// Moves the basic values along xy (list xystck with count entries; 0: dense).
void xdupbx(int count, double step, double& objchg) {
  move_basics(xy, xystck, count, count == 0, step, objchg);
}

// Objective of the current values.
void xdobjf() {
  double z = xobjcn;
  for (int i = 1; i <= xm; ++i) z += xbcost[i] * xbxx[i];
  for (int j = 1; j <= xn; ++j) z += xcost[j] * xx[j];
  xlpobj = z;
}

// Saves the costs of every variable.
void xdsvcs() {
  for (int j = 1; j <= xj; ++j) xorcst[j] = xcost[j];
}

// Puts back the saved costs; xrtcod 1 when a cost changed.
void xdrcst() {
  int first = 0;
  for (int j = 1; j <= xj; ++j) {
    if (xcost[j] != xorcst[j]) {
      first = j;
      break;
    }
  }
  if (first == 0) {
    // Nothing differs, so nothing is shifted any more.
    xcshft = 0;
    xrtcod = 0;
    return;
  }
  for (int j = first; j <= xj; ++j) xcost[j] = xorcst[j];
  for (int i = 1; i <= xm; ++i) xbcost[i] = xcost[xh[i]];
  xcrest = 1;
  xcshft = 0;
  xrtcod = 1;
}

}  // namespace orbe
