// The primal pass of the crossover: each candidate moves in the direction
// its reduced cost allows, to a bound of its own or until a basic variable
// blocks it, which then leaves the basis.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/core/blocks.h"
#include "engine/core/files.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lusolve.h"
#include "engine/lu/luupd.h"
#include "engine/lu/reinv.h"
#include "engine/simplex/crossover.h"
#include "engine/simplex/dual.h"
#include "engine/simplex/lplog.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/xoverw.h"
#include "platform/runtime/fmt.h"
#include "platform/runtime/units.h"

namespace orbe {

namespace {

// Step 3 of the pass: a fresh factorization under the pending request.
bool refactorize() {
  xreinv();
  if (xrtcod != 0) return false;
  xover::reset_solve_statistics();
  xxinfc();
  if (xoutlv >= 2) xover::log_line(xpxitr);
  xlufdm = 0;
  return true;
}

// The negated column for the decrease: xy through its list and the spike.
void negate_column() {
  xover::for_listed([](int i) { xy[i] = -xy[i]; });
  for (int u = 1; u <= xnywrk; ++u) xy2[xwork[u]] = -xy2[xwork[u]];
}

// What one direction's ratio test found.
struct Direction {
  bool tried = false;
  int row = -1;
  int dirot = 0;
  int out = 0;
  double step = 0.0;
  double largest = 0.0;
  double lbpv = 0.0, ubpv = 0.0;
};

Direction test_direction(int dir, double lbpv, double ubpv, int status) {
  Direction d;
  d.tried = true;
  xdirin = dir;
  xlbpv = lbpv;
  xubpv = ubpv;
  d.lbpv = lbpv;
  d.ubpv = ubpv;
  d.step = ubpv - lbpv;
  xpxrej(d.step, d.largest);
  d.row = ir;
  d.dirot = xdirot;
  d.out = xout;
  lpsta = status;  // the chosen direction decides
  return d;
}

void take(const Direction& d, int dir) {
  xdirin = dir;
  xlbpv = d.lbpv;
  xubpv = d.ubpv;
  ir = d.row;
  xdirot = d.dirot;
  xout = d.out;
  xtheta = d.step;
}

}  // namespace

// One pass over the candidate list, a ring of xj slots in xmdact. A
// candidate whose pivot is refused even after a fresh factorization is
// queued again once (as its negated number), then left where it is, so the
// pass ends after at most twice the candidates it started with; the pending
// entries never outnumber the slots.
void xpxovr() {
  // 1. Nothing to do without candidates.
  xnif = 0;
  if (xxncan <= 0) {
    xrtcod = 0;
    return;
  }
  const int slots = xj > 0 ? xj : 1;
  const auto slot = [slots](int pos) { return (pos - 1) % slots + 1; };
  for (int pos = 1; pos <= xxncan; ++pos) {
    const int entry = xmdact[slot(pos)];
    const bool requeued = entry < 0;
    const int k = std::abs(entry);
    // 2.-3. A pending or due refactorization.
    if (xlufdm > 0 || xxrfdc()) {
      if (!refactorize()) return;
    }
    bool retried = false, refused = false;
    for (;;) {
      // 4. A candidate that became basic or fixed meanwhile is done.
      if (xkey[k] & kKeyNoPrice) break;
      xin = k;
      xdirin = 1;
      ++xiter;
      xftcol();
      xpxpiv();
      xover::clear_column();
      // 5. Outcome of the step.
      if (xrtcod != 0) return;
      if (ir == 0) break;  // a bound flip, or an unbounded direction (lpsta 2)
      if (lpsta == 2) return;
      if (xlufdm == 0) break;  // the exchange is made
      // Refused: once more on fresh factors, then queued again, once.
      if (!retried) {
        retried = true;
        xkey[k] &= ~(kKeyRejected | kKeyNoPrice);
        if (!refactorize()) return;
        continue;
      }
      if (!requeued) xmdact[slot(++xxncan)] = -k;
      refused = true;
      break;
    }
    // 6. A candidate refused twice leaves its request standing: a refused
    //    update may have left the factors out of step with the basis.
    if (!refused) xlufdm = 0;
  }
  xover::clear_rejections();
  xrtcod = 0;
}

// One step of the entering variable xin.
void xpxpiv() {
  const int j = xin;
  const int status = lpsta;
  // 1. Reduced cost from the basic costs.
  double dj = j <= xn ? xcost[j] : 0.0;
  xover::for_listed([&dj](int i) { dj -= xbcost[i] * xy[i]; });
  ir = -1;
  const bool free = xlb[j] <= -xinf && xub[j] >= xinf;
  const double big = 0.9 * xinf;
  // 2. The increase.
  Direction inc, dec;
  if (dj < xtold1) inc = test_direction(1, xx[j], (free && xx[j] <= 0.0) ? 0.0 : xub[j], status);
  // 3. The decrease: alone, or against a blocked or unbounded increase.
  bool decrease = false;
  if (!(inc.tried && dj <= -xtold1) && (!inc.tried || inc.row != 0 || inc.step >= big)) {
    negate_column();
    dec = test_direction(-1, (free && xx[j] > 0.0) ? 0.0 : xlb[j], xx[j], status);
    const bool back =
        inc.tried && ((dec.row < 1 && dec.step > big) ||
                      (dec.row > 0 && inc.row > 0 && std::fabs(xy[inc.row]) > std::fabs(xy[dec.row])));
    if (back) {
      negate_column();
    } else {
      decrease = true;
    }
  }
  const Direction& d = decrease ? dec : inc;
  take(d, decrease ? -1 : 1);
  // 4. Unbounded.
  if (ir < 1 && std::fabs(xtheta) > big) {
    lpsta = 2;
    ir = 0;
    xover::clear_spike();
    return;
  }
  // 5. Step and reduced cost.
  xdjinc = dj;
  // 6. A blocking row: the pivot must not be small against the column.
  if (ir > 0) {
    if (std::fabs(xy[ir]) >= d.largest * xtolpv) {
      xlufdm = 0;
      xpvscl = 1.0;
      xout = xh[ir];
      xpxchg();
    } else {
      xlufdm = 3;
      xover::clear_spike();
    }
    return;
  }
  // 7. A bound flip.
  xxflip();
  // 8. Objective of a feasible basic solution.
  if (xnif == 0) xlpobj -= std::fabs(dj) * xtheta;
}

// Ratio test of the current direction.
void xpxrej(double& step, double& largest) {
  const double big = 0.9 * xinf;
  if (step < 0.0) step = 0.0;
  largest = 0.0;
  // The ratio of row i with its bounds relaxed by delta; false when that
  // side of the basic variable is open.
  const auto ratio = [](int i, double a, double delta, double& r) {
    if (a > 0.0) {
      if (xblb[i] <= -xinf) return false;
      r = (xbxx[i] + delta - xblb[i]) / a;
    } else {
      if (xbub[i] >= xinf) return false;
      r = (xbxx[i] - delta - xbub[i]) / a;
    }
    return true;
  };
  // 1. First pass, bounds relaxed: the bound theta1 and the largest entry.
  const double delta = 1.1 * xtolx1;
  xover::for_listed([&](int i) {
    const double a = xy[i];
    if (std::fabs(a) <= xtolpv) return;
    largest = std::max(largest, std::fabs(a));
    double r;
    if (ratio(i, a, delta, r) && r <= step) step = r;
  });
  const double theta1 = step;
  // 3. Second pass: the largest entry among the rows within theta1.
  int row = 0;
  double best = 0.0, row_step = 0.0;
  xover::for_listed([&](int i) {
    const double a = xy[i];
    if (std::fabs(a) <= xtolpv) return;
    double r;
    if (!ratio(i, a, xtolzr, r) || r > theta1) return;
    if (row == 0 || std::fabs(a) > best) {
      row = i;
      best = std::fabs(a);
      row_step = r;
    }
  });
  // 2./4. Nothing blocks an infinite room: unbounded.
  if (row == 0 && step >= big) {
    lpsta = 2;
    ir = 0;
    xtheta = step;
    return;
  }
  // 5. Nothing blocks: a bound flip over the room.
  if (row == 0) {
    xdirot = 0;
    xout = 0;
    ir = 0;
    xtheta = step;
    return;
  }
  // 6. The blocking row.
  step = row_step > 0.0 ? row_step : 0.0;
  ir = row;
  xdirot = xy[row] < 0.0 ? -1 : 1;
  xout = xh[row];
  xtheta = step;
  // 7. A pivot tiny against the column (refused by the caller).
  if (largest > 0.0 && best / largest <= 1e-16 && xdebug >= 1) {
    rt::write_formatted(xdebun, "(1X,A,2I9,2D12.4)",
                        {"- pivot rejected - iter inc ratio norm", xpxitr, xin, best / largest, largest});
  }
}

// The basis exchange at row ir.
void xpxchg() {
  // 1. Pivot element; the leaving variable's value; the entering one's.
  const double a = xy[ir];
  xpivot = xdirin == -1 ? -a : a;
  const double b = xbxx[ir];
  xbxx[ir] = xx[xin];
  // 2. LU update. A refused update changes nothing: the leaving variable
  //    keeps its value in position ir.
  xluup2();
  if (xrtcod != 0 || xlufdm != 0) {
    xbxx[ir] = b;
    return;
  }
  // 3. Counters; the basic values along the column.
  ++xpxitr;
  ++xxnpiv;
  xpvflg = 1;
  if (std::fabs(xtheta) > 1e-20) {
    xy[ir] = xdirin == -1 ? 1.0 : -1.0;
    xxbupd();
  }
  // 4. The leaving variable at the bound it reached, or where the step left
  //    it when that lies farther than xtolx2 from the bound.
  const int j = xout;
  xkey[j] &= ~kKeyBasic;
  if (!(xkey[j] & kKeyFixed)) xkey[j] &= ~kKeyNoPrice;
  if (j > xn && xnlgbs > 0) --xnlgbs;
  double bound;
  if (xdirot == -1) {
    xkey[j] |= kKeyAtUpper;
    bound = xub[j];
  } else {
    xkey[j] &= ~kKeyAtUpper;
    bound = xlb[j];
  }
  const double computed = b - xtheta * a;
  xx[j] = std::fabs(computed - bound) > xtolx2 ? computed : bound;
  // 5. The entering variable is basic in position ir.
  xx[xin] = 0.0;
  xkey[xin] = (xkey[xin] & ~kKeyAtUpper) | kKeyBasic | kKeyNoPrice;
  xh[ir] = xin;
  xbcost[ir] = xcost[xin];
  xblb[ir] = xlb[xin];
  xbub[ir] = xub[xin];
}

}  // namespace orbe
