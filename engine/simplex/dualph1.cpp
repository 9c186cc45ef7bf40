// engine/simplex/dualph1.cpp — the dual phase 1: the boxed marks, the bound
// choice by the sign of the reduced cost, Pan's method with its leaving-row
// rule and reduced-cost update, and the set-up and end of Fourer's auxiliary
// problem.
//
// Inside a phase 1 every boxed variable (both bounds finite) carries bits 26
// and 30, so that no pricing loop, pivot row or ratio test considers it; when
// the phase ends it is put on the bound its reduced cost asks for (xdflip).
// Pan's list of dual infeasibilities is xind2(1..xndinf) with the reduced
// costs in xspar2 (0 for an unlisted variable, 1e-50 for a listed one that
// has become feasible).
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/progress.h"
#include "engine/core/retcode.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lusolve.h"
#include "engine/lu/reinv.h"
#include "engine/simplex/dual.h"
#include "engine/simplex/dualwork.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lplog.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/primal.h"

namespace orbe {

namespace {

constexpr double kStale = 1e-50;    // list value of an entry that has become feasible
constexpr double kFloor = 1e-20;    // list values at or below this are not considered
constexpr double kFreeBox = 1e4;    // bounds of a free variable in the auxiliary problem

bool lower_finite(double lb) { return lb > -xinf; }
bool upper_finite(double ub) { return ub < xinf; }

// Zero tolerance of the phase-1 decisions: xtold1, or the count's xtold2 when
// that is smaller, so that every variable the count finds dual infeasible is
// listed or flipped (a phase 1 that ignores what the count sees would repeat
// without end).
double phase1_tol() { return std::min(xtold1, xtold2); }

// True when reduced cost d is dual feasible for a nonbasic variable with
// status word k (|d| at most the phase-1 tolerance counts as 0).
bool dual_feasible(std::int32_t k, double d) {
  if (std::fabs(d) <= phase1_tol()) return true;
  if (k & kKeyFree) return false;
  return (k & kKeyAtUpper) ? d < 0.0 : d > 0.0;
}

// Keeps Pan's list entry of variable j in step with its new reduced cost d:
// a feasible listed entry is marked stale, an infeasible one takes d and is
// appended when it was not listed.
void pan_track(int j, std::int32_t k, double d) {
  if (dual_feasible(k, d)) {
    if (xspar2[j] != 0.0) xspar2[j] = kStale;
  } else {
    if (xspar2[j] == 0.0) xind2[++xndinf] = j;
    xspar2[j] = d;
  }
}

// Builds Pan's list from the reduced costs in xdjsc: every priced variable
// whose reduced cost exceeds xtold1 on the wrong side. Returns its length.
int pan_list() {
  lpsta = 5;
  xndinf = 0;
  for (int j = 1; j <= xj; ++j) {
    xspar2[j] = 0.0;  // the ratio test also uses xspar2: every entry is renewed
    const std::int32_t k = xkey[j];
    if (k & kKeyNoPrice) continue;
    const double d = xdjsc[j];
    if (!dual_feasible(k, d)) {
      xind2[++xndinf] = j;
      xspar2[j] = d;
    }
  }
  return xndinf;
}

}  // namespace

// Marks every boxed variable of the LP with bits 26 and 30; clears bit 30 on
// the others.
void xdbxmk() {
  for (int j = 1; j <= xj; ++j) {
    std::int32_t& k = xkey[j];
    if (k & kKeyOutOfLp) continue;
    if (lower_finite(xlb[j]) && upper_finite(xub[j])) {
      k |= kKeyNoPrice | kKeyBit30;
    } else {
      k &= ~kKeyBit30;
    }
  }
}

// Removes the boxed marks: bit 30 goes, and bit 26 too unless the variable is
// basic, fixed or rejected.
void xdbxun() {
  for (int j = 1; j <= xj; ++j) {
    std::int32_t& k = xkey[j];
    if ((k & kKeyOutOfLp) || !(k & kKeyBit30)) continue;
    k &= ~kKeyBit30;
    if (!(k & (kKeyBasic | kKeyFixed | kKeyRejected))) k &= ~kKeyNoPrice;
  }
}

// Puts every priced boxed nonbasic variable on the bound the sign of its
// reduced cost asks for.
void xdflip() {
  for (int j = 1; j <= xj; ++j) {
    std::int32_t& k = xkey[j];
    if (k & (kKeyNoPrice | kKeyFixed | kKeyFree | kKeyBasic | kKeyOutOfLp)) continue;
    if (!lower_finite(xlb[j]) || !upper_finite(xub[j])) continue;
    const double d = xdjsc[j];
    if (std::fabs(d) <= phase1_tol()) continue;
    if ((k & kKeyAtUpper) && d > 0.0) {
      k &= ~kKeyAtUpper;
      xx[j] = xlb[j];
    } else if (!(k & kKeyAtUpper) && d < 0.0) {
      k |= kKeyAtUpper;
      xx[j] = xub[j];
    }
  }
}

// Pan's phase 1: dual infeasible variables enter, and the basic variable with
// the largest entry of the column in the direction of motion leaves; only the
// reduced costs are updated. lpsta 4 dual feasible, 5 a switch to Fourer's
// method (xlptyp 3), 2 no leaving row.
void xdpan() {
  // 1. The list; an empty one means dual feasible.
  xlufdm = 0;
  if (pan_list() == 0) {
    xnif = 0;
    xsuinf = 0.0;
    lpsta = 4;
    return;
  }
  // 2. First event; the update's markers start clear.
  xdevit(1);
  for (int i = 1; i <= xm; ++i) {
    xlink[i] = 0;
    xwork[i] = 0;
  }
  int passes = 0;
  for (;;) {
    // 3. Limits, interrupt, refactorization trigger.
    ++passes;
    if (static_cast<long long>(xdit0) + xditcn >= xmiter) {
      xerin1 = xmiter;
      xertyp = 1;
      xrtcod = 1;
      return;
    }
    if ((xpolit(passes) & 1) && (xintrp() & 1)) {
      xertyp = 10;
      xrtcod = 1;
      return;
    }
    xiter = xditcn;
    xlutrg();
    // 4. Refactorization, the strategy switch, fresh reduced costs and list.
    bool fresh = false;
    if (xlufdm > 0) {
      if (!dual::refactorize(true)) return;
      if (xautom == 1 && xchpit > 0 && xditcn >= xchpnx) {
        xchpdu();
        if (xlptyp == 3) return;  // lpsta 5: Fourer's method takes over
      }
      xddual();
      if (pan_list() == 0) {
        lpsta = 4;
        xrtcod = 0;
        xnif = 0;
        xsuinf = 0.0;
        return;
      }
      fresh = true;
    }
    // 5. Entering variable: the listed reduced cost of largest magnitude.
    xnif = 0;
    xsuinf = 0.0;
    int jneg = 0, jpos = 0;
    double dneg = 0.0, dpos = 0.0;
    for (int p = 1; p <= xndinf; ++p) {
      const int j = xind2[p];
      const double d = xspar2[j];
      if (std::fabs(d) <= kFloor || (xkey[j] & kKeyNoPrice)) continue;
      ++xnif;
      xsuinf += std::fabs(d);
      if (d < dneg) {
        dneg = d;
        jneg = j;
      } else if (d > dpos) {
        dpos = d;
        jpos = j;
      }
    }
    int jin = 0;
    double din = 0.0;
    if (jneg != 0 && (jpos == 0 || -dneg >= dpos)) {
      jin = jneg;
      din = dneg;
    } else if (jpos != 0) {
      jin = jpos;
      din = dpos;
    }
    if (fresh && xoutlv >= 2) {
      const int rc = xrtcod;
      xlglin();
      xrtcod = rc;
    }
    xdevit(0);
    // 6. None left: dual feasible, confirmed on fresh reduced costs.
    if (jin == 0) {
      lpsta = 4;
      if (xditcn > xditrf) {
        xlufdm = 6;
        continue;
      }
      return;
    }
    xin = jin;
    xdjinc = din;
    // 7. Entering column and the leaving row.
    xdirin = 1;
    xftcol();
    xdpanr();
    if (xrtcod != 0 || lpsta == 2) {
      dual::clear_column();  // computed but not pivoted on
      return;
    }
    // 8. Pivot row and pivot step (reduced costs only).
    xdprow();
    xdupdt();
    if (xrtcod == 3) {
      // Pivot refused (refactorization asked for, or the leaving variable
      // rejected): go on with the next pass.
      xrtcod = 0;
      continue;
    }
    if (xrtcod != 0 || lpsta == 2) return;
    if (xoutlv >= 3 && xfrlog > 0 && xlufdm == 0 && xditcn % xfrlog == 0) {
      xlghdr();
      if (xrtcod != 0) return;
    }
  }
}

// Pan's leaving row: among the basic variables that move towards a finite
// bound as the entering variable moves, the one with the largest |y_i|; no
// ratio is compared. lpsta 2 when there is none.
void xdpanr() {
  // The entering variable decreases when its reduced cost is positive; the
  // basic value of position i then moves by +t*y_i, else by -t*y_i.
  const double s = xdjinc > 0.0 ? -1.0 : 1.0;
  int best = 0;
  double big = 0.0;
  auto consider = [&](int i) {
    const double y = xy[i];
    if (std::fabs(y) <= xtolpv || std::fabs(y) <= big) return;
    if (xkey[xh[i]] & kKeyRejected) return;
    const bool down = s * y > 0.0;
    if (down ? !lower_finite(xblb[i]) : !upper_finite(xbub[i])) return;
    big = std::fabs(y);
    best = i;
  };
  if (xnfrac > 0) {
    for (int k = 1; k <= xnfrac; ++k) consider(xystck[k]);
  } else {
    for (int i = 1; i <= xm; ++i) consider(i);
  }
  xrtcod = 0;
  if (best == 0) {
    lpsta = 2;
    return;
  }
  const bool down = s * xy[best] > 0.0;
  ir = best;
  xout = xh[best];
  xpivot = xy[best];
  xdirot = down ? 1 : -1;
  xtheta = xbxx[best] - (down ? xblb[best] : xbub[best]);
}

// Pan's reduced-cost update over the pivot row; the list follows, no bound is
// flipped.
void xdupd1() {
  const double thd = xdjinc / xpivot;
  if (std::fabs(thd) <= xtold1) ++xndgpv;
  xspar2[xin] = kStale;
  // 1. Logicals of the pivot row (entry rho_i), then structurals (alpha_j).
  for (int p = 1; p <= xnrho; ++p) {
    const int j = xn + xzeig[p];
    const std::int32_t k = xkey[j];
    if (k & kKeyNoPrice) continue;
    xdjsc[j] -= thd * xpi2[p];
    pan_track(j, k, xdjsc[j]);
  }
  for (int p = 1; p <= xnalph; ++p) {
    const int j = xpoint[p];
    const std::int32_t k = xkey[j];
    if (k & kKeyNoPrice) continue;
    xdjsc[j] -= thd * xuppro[p];
    pan_track(j, k, xdjsc[j]);
  }
  // 2. The leaving variable, at the bound it leaves at; a fixed or boxed one
  // stays out of pricing and is not listed.
  xdjsc[xout] = -thd;
  const std::int32_t ko = xkey[xout];
  if (!(ko & (kKeyFixed | kKeyBit30))) {
    const std::int32_t at = xdirot == -1 ? (ko | kKeyAtUpper) : (ko & ~kKeyAtUpper);
    pan_track(xout, at & ~kKeyFree, -thd);
  }
  // 3. No flips.
  xclpi3();
  xnrho = 0;
  xnalph = 0;
}

// Sets up Fourer's auxiliary problem: finite bounds become 0, infinite ones
// -1 and +1, free variables the box [-10000, 10000]; no constant, zero
// right-hand sides. Its optimum is dual feasible for the true bounds.
void xdfour() {
  if (xoutlv >= 2) xlogfm("(1X,A)", {"- use Fourer phase 1"});
  xobjcn = 0.0;
  for (int i = 1; i <= xm; ++i) xmrhs[i] = 0.0;
  for (int j = 1; j <= xj; ++j) {
    std::int32_t& k = xkey[j];
    if (k & kKeyOutOfLp) continue;
    const bool basic = (k & kKeyBasic) != 0;
    const double lo = xlborg[j], up = xuborg[j];
    double nl = 0.0, nu = 0.0;
    xx[j] = 0.0;
    if (!lower_finite(lo) && !upper_finite(up)) {
      nl = -kFreeBox;
      nu = kFreeBox;
      k &= ~(kKeyAtUpper | kKeyFree);
      if (!basic) xx[j] = -kFreeBox;
    } else {
      if (!lower_finite(lo)) {
        nl = -1.0;
        if (!basic && !(k & kKeyAtUpper)) xx[j] = -1.0;
      }
      if (!upper_finite(up)) {
        nu = 1.0;
        if (!basic && (k & kKeyAtUpper)) xx[j] = 1.0;
      }
    }
    xlb[j] = nl;
    xub[j] = nu;
  }
}

// Ends Fourer's auxiliary problem: the true bounds and right-hand sides come
// back, every nonbasic variable goes on a bound, and the variables that can
// sit on no finite bound with their reduced cost are counted into xnif.
void xdrsbd() {
  // 1. Bounds and right-hand sides as saved at entry.
  for (int j = 1; j <= xj; ++j) {
    xlb[j] = xlborg[j];
    xub[j] = xuborg[j];
  }
  for (int i = 1; i <= xm; ++i) xmrhs[i] = xrhsrg[i];
  // 2. Status bits and values.
  int count = 0;
  for (int j = 1; j <= xj; ++j) {
    std::int32_t& k = xkey[j];
    if (k & kKeyOutOfLp) continue;
    const double lo = xlb[j], up = xub[j];
    const bool lfin = lower_finite(lo), ufin = upper_finite(up);
    if (!lfin && !ufin) k = (k | kKeyFree) & ~kKeyAtUpper;
    // A box shrunk to [0, 0] looked fixed to the status renewal.
    if ((k & kKeyFixed) && std::fabs(lo - up) > xtolfx) k &= ~kKeyFixed;
    if (k & kKeyBasic) {
      xx[j] = 0.0;
      continue;
    }
    const double d = xdjsc[j];
    if (!lfin && !ufin) {
      if (std::fabs(d) > xtold1) ++count;
      xx[j] = 0.0;
      continue;
    }
    const bool atup = (k & kKeyAtUpper) != 0;
    if (atup ? ufin : lfin) {
      xx[j] = atup ? up : lo;
      continue;
    }
    // At an infinite bound: the other bound, which a reduced cost beyond
    // xtold1 makes dual infeasible.
    if (std::fabs(d) > xtold1) ++count;
    k ^= kKeyAtUpper;
    xx[j] = atup ? lo : up;
  }
  xnif = count;
}

}  // namespace orbe
