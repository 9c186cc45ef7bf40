// engine/simplex/dualprc.cpp — dual pricing: duals and reduced costs, the
// count of dual infeasibilities, the list of primal infeasibilities, the
// choice of the leaving row, the pricing weights and the strategy switch.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/blocks.h"
#include "engine/core/files.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lusolve.h"
#include "engine/simplex/basrenew.h"
#include "engine/simplex/crossover.h"
#include "engine/simplex/dual.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/primal.h"
#include "platform/runtime/fmt.h"
#include "platform/runtime/random.h"
#include "platform/runtime/units.h"

namespace orbe {

namespace {

// Violation delta (value minus violated bound) of basis position i, 0 when
// feasible. In the Fourer phase 1 only bounds equal to 0 count.
double violation(int i) {
  const double v = xbxx[i], lo = xblb[i], up = xbub[i];
  if (xlptyp == 3 && xdstat == 1) {
    if (lo == 0.0 && v < -xtolx2) return v;
    if (up == 0.0 && v > xtolx2) return v;
    return 0.0;
  }
  if (lo > -xinf && v < lo - xtolx2) return v - lo;
  if (up < xinf && v > up + xtolx2) return v - up;
  return 0.0;
}

// Pricing measure of a violation: its square under dual steepest edge, else
// its magnitude.
double measure(double delta) { return xdjscl == 3 ? delta * delta : std::fabs(delta); }

constexpr double kStale = 1e-50;  // measure of a listed position that became feasible
constexpr double kFloor = 1e-20;  // pricing ignores measures at or below this

}  // namespace

// Duals pi from the costs of the basic variables, then every reduced cost.
void xddual() {
  // 1. pi solves B^T pi = c_B, with xy2 as right-hand side and work.
  for (int i = 1; i <= xm; ++i) xy2[i] = xbcost[i];
  xbtrp2();
  xtolfc = 1.0;
  // 2. d_j = c_j - pi.a_j for the structurals, c - pi_i for the logicals.
  for (int j = 1; j <= xn; ++j) {
    double d = xcost[j];
    const int p0 = xjcp[j], p1 = xjcp[j] + xnenta[j];
    for (int p = p0; p < p1; ++p) d -= xpi[xia[p]] * xa[p];
    xdjsc[j] = d;
  }
  for (int i = 1; i <= xm; ++i) xdjsc[xn + i] = xcost[xn + i] - xpi[i];
  // 3. The right-hand side is left clear.
  for (int i = 1; i <= xm; ++i) xy2[i] = 0.0;
}

// Counts the priced nonbasic variables whose reduced cost has the wrong sign
// by more than xtold2; the count is returned in xrtcod.
void xdcdin() {
  int count = 0;
  for (int j = 1; j <= xj; ++j) {
    const std::int32_t k = xkey[j];
    if (k & (kKeyNoPrice | kKeyFixed | kKeyBasic)) continue;
    const double d = xdjsc[j];
    if (std::fabs(d) <= xtold2) continue;
    if (k & kKeyFree) {
      ++count;
    } else if (k & kKeyAtUpper) {
      if (d > 0.0) ++count;
    } else if (d < 0.0) {
      ++count;
    }
  }
  if (xoutlv >= 3) xlogfm("(1X,A,I12)", {"- dual infeasibilities", count});
  xrtcod = count;
}

// After a factorization that replaced singular columns: every priced nonbasic
// variable that is not free and lies off the bound its status names goes back
// on it; the basic values follow.
void xdrmsb() {
  int moved = 0;
  for (int j = 1; j <= xj; ++j) {
    const std::int32_t k = xkey[j];
    if (k & (kKeyNoPrice | kKeyBasic | kKeyFree)) continue;
    double target = (k & kKeyAtUpper) ? xub[j] : xlb[j];
    if (std::fabs(target) >= xinf) {  // the named side is open: take the other bound
      target = (k & kKeyAtUpper) ? xlb[j] : xub[j];
      if (std::fabs(target) >= xinf) continue;
    }
    if (std::fabs(xx[j] - target) > xtolzr) {
      xx[j] = target;
      ++moved;
    }
  }
  xrcbas();
  if (xoutlv >= 3) xlogfm("(1X,A,I10)", {"- removed superbasics in dual ", moved});
}

// Rebuilds the list of primal infeasibilities from the basic values.
void xdpinf() {
  xnpinf = 0;
  for (int i = 1; i <= xm; ++i) {
    xpifs[i] = 0.0;
    const double delta = violation(i);
    if (delta != 0.0) {
      xpifsi[++xnpinf] = i;
      xpifs[i] = measure(delta);
    }
  }
  xnif = xnpinf;
}

// Keeps the list up to date after the basic value of position i changed.
void xdinfp(int i) {
  const double delta = violation(i);
  if (delta != 0.0) {
    if (xpifs[i] == 0.0) xpifsi[++xnpinf] = i;
    xpifs[i] = measure(delta);
  } else if (xpifs[i] != 0.0) {
    xpifs[i] = kStale;
  }
}

// Chooses the leaving basis position among the listed infeasible ones.
void xdchzr() {
  const int np = xnpinf;
  const int irold = ir;
  for (;;) {
    int cand = 0;
    bool anyinf = false;
    if (xdjscl < 2) {
      // 1. Full scan: the largest measure of a variable not rejected.
      double best = kFloor;
      for (int k = 1; k <= np; ++k) {
        const int p = xpifsi[k];
        const double m = xpifs[p];
        if (m <= kFloor) continue;
        anyinf = true;
        if (m > best && !(xkey[xh[p]] & kKeyRejected)) {
          best = m;
          cand = p;
        }
      }
    } else {
      // 2. Partial scan with weights: a budget of entries, from a random start.
      const double r = xm > 0 ? (static_cast<double>(xlutot) - xm) / xm : 0.0;
      long long budget;
      if (r < 1.0) {
        budget = std::max<long long>(np / 20 + 1, 1000);
      } else {
        budget = std::max<long long>(np / 8 + 1, 1000);
        if (r > 10.0) {
          const double t = r / 80.0 * np;
          budget = t > np ? np + 1 : std::max<long long>(static_cast<long long>(std::floor(t)) + 1, 1000);
        }
      }
      const double u = rt::uniform_seeded(xdseed);
      const int s = np > 1 ? static_cast<int>(std::floor(u * (np - 1))) : 0;
      double best = 0.0;
      // 3. Entries s+1..np, then 1..s.
      for (int step = 0; step < np && budget > 0; ++step) {
        int k = s + 1 + step;
        if (k > np) k -= np;
        const int p = xpifsi[k];
        const double m = xpifs[p];
        if (m <= kFloor) continue;
        anyinf = true;
        const double w = xbeta[p];
        if (m > best * w) {
          if (xkey[xh[p]] & kKeyRejected) {
            ++budget;
            continue;
          }
          if (p == irold) {
            // The row of the previous iteration competes with a tiny share.
            const double m2 = m * 1e-10;
            if (!(m2 > best * w)) continue;
            best = m2 / w;
          } else {
            best = m / w;
          }
          cand = p;
        }
        --budget;
      }
    }
    // 4. No candidate.
    if (cand == 0) {
      ir = 0;
      xtheta = 0.0;
      xrtcod = 0;
      if (!anyinf) lpsta = 0;
      return;
    }
    // 5. The side the leaving variable leaves at, and its violation.
    const double v = xbxx[cand];
    if (v < xblb[cand] - xtolx2) {
      xdirot = 1;
      xtheta = v - xblb[cand];
    } else if (v > xbub[cand] + xtolx2) {
      xdirot = -1;
      xtheta = v - xbub[cand];
    } else {
      // A stale measure: the position is feasible. Mark it and choose again.
      if (xdebug >= 1) {
        rt::write_formatted(xdebun, "(1X,A,I10,4E15.6)",
                            {"Fehler", cand, xpifs[cand], v, xblb[cand], xbub[cand]});
      }
      xpifs[cand] = kStale;
      continue;
    }
    xrtcod = 1;
    xout = xh[cand];
    ir = cand;
    return;
  }
}

// Releases the rejected variables and applies the strategy switches.
void xchpdu() {
  // 1. Rejected variables are released.
  if (xnrjcu >= 1) {
    for (int j = 1; j <= xj; ++j) {
      std::int32_t k = xkey[j];
      if (!(k & kKeyRejected)) continue;
      k &= ~kKeyRejected;
      const bool keep = (k & (kKeyFixed | kKeyBasic | kKeyOutOfLp)) || ((k & kKeyBit30) && xdstat == 1);
      if (!keep) k &= ~kKeyNoPrice;
      xkey[j] = k;
    }
    xnrjcu = 0;
  }
  // 2. The switches, unless the composite row choice is on, a confirming or
  // first factorization is pending, or the crossover runs.
  if (!(xcmprc == 1 || xlufdm == 1 || xlufdm == 9 || xxovph != 0)) {
    if (xdstat == 1 && xlptyp == 2) {
      if (xditcn >= xchpit) {
        if (xnif > xnifck + 0.05 * xm) xlptyp = 3;
        xnifck = xnif;
      }
    } else if (xdstat == 2) {
      // A rise of less than 20 % of the last objective's magnitude (the form
      // also holds when that objective is 0).
      if (xobjck < xinf && xdjscl < 3 && (xlpobj - xobjck) < 0.2 * std::fabs(xobjck)) {
        xdjscl = 3;
        if (xoutlv >= 2) xlogfm("(1X,A)", {"- switch to dse"});
      }
      xobjck = xlpobj;
    }
    if (xoutlv >= 3) {
      xlogfm("(A,T30,3I8,F23.5)", {" - xchpro: pivots degpiv xnif xfunct", xnpivs, xndgpv, xnif, xlpobj});
    }
  }
  // 3. The next check.
  xchpnx = xditcn + xchpit;
}

// Every dual pricing weight back to 1.
void xdwt1() {
  for (int i = 1; i <= xm; ++i) xbeta[i] = 1.0;
}

}  // namespace orbe
