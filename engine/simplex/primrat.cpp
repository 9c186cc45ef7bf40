// engine/simplex/primrat.cpp — ratio tests of the primal simplex: the entry
// that moves a superbasic entering variable's range to its value, solves its
// column and performs a bound flip itself; the choice of the test; the
// two-pass Harris and the standard test of phase 2; the standard and the
// long-step test of phase 1.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lusolve.h"
#include "engine/lu/reinv.h"
#include "engine/simplex/bigm.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/primal.h"
#include "engine/simplex/primwork.h"

namespace orbe {

namespace {

using primal::for_listed;
using primal::has_lb;
using primal::has_ub;

constexpr double kDegenerate = 1e-10;  // gap of a basic variable that counts as lying on its bound
constexpr double kStale = 1e-53;       // candidate-list value of a listed variable no longer worth pricing

// Range of the entering variable between its working bounds (xinf when one
// is infinite).
double entering_range() { return (has_lb(xlbpv) && has_ub(xubpv)) ? xubpv - xlbpv : xinf; }

bool basic_fixed(int i) { return (xkey[xh[i]] & kKeyFixed) != 0; }

// Number of positions of the entering column's list and the k-th of them.
int listed_count() { return xnfrac > 0 ? xnfrac : xm; }
int listed_at(int u) { return xnfrac > 0 ? static_cast<int>(xystck[u]) : u; }

// Results of a test that chose position `best` (0: none) with step theta;
// a position leaves at its upper bound when `upper`.
void set_result(int best, double theta, bool upper) {
  if (theta < xinf) {
    if (best == 0) {
      xdirot = 0;
      xout = 0;
    } else {
      xdirot = upper ? -1 : 1;
      xout = xh[best];
      if (theta <= xtolzr) theta = 0.0;
    }
  } else {
    lpsta = 2;
  }
  ir = best;
  xpthet = theta;
}

// The entering variable is rejected: it is not priced again until
// un-rejected.
void reject_entering() {
  xkey[xin] |= kKeyNoPrice | kKeyRejected;
  ++xnrjcu;
  ir = 0;
  primal::clear_spike();
  if (xlptyp == 1 && xspar1[xin] > 0.0) xspar1[xin] = kStale;
}

// True when the sum of the infeasibilities falls along the ray of the
// entering variable by more than the pricing tolerance per unit of its
// step, by the basic values themselves. The pricing judged the ray by the
// phase-1 duals; on a badly scaled basis their products with a column can
// carry an error larger than the tolerance, and a variable whose ray only
// the error makes improving would be stepped back and forth: after the step
// its leaving partner prices as improving the same way, and phase 1
// alternates the pair until the iteration limit.
bool phase1_descends() {
  double slope = 0.0;
  for_listed([&slope](int i) {
    const double y = xy[i];
    if (std::fabs(y) <= xtolpv) return;
    const double x = xbxx[i];
    if (has_ub(xbub[i]) && x - xbub[i] > xtolx1) {
      slope -= y;
    } else if (has_lb(xblb[i]) && x - xblb[i] < -xtolx1) {
      slope += y;
    }
  });
  return slope < -primal::price_tol(true);
}

}  // namespace

// Ratio-test entry of one iteration.
void xpratt() {
  // 1. Working bounds; the iteration counts. The pricing of this iteration
  //    followed the final refactorization when the request is still 9.
  const bool fresh = xlufdm == 9;
  xrtcod = 0;
  xlufdm = 0;
  xlbpv = xlb[xin];
  xubpv = xub[xin];
  ++xpiter;
  // 2. A superbasic entering variable measures its range from its value.
  if (!(xkey[xin] & kKeyFree)) {
    const double x = xx[xin];
    if (xdirin == -1) {
      if (std::fabs(x - xubpv) > xtolx) {
        if (xoutlv >= 3 &&
            !primal::trace("(1X,A,I9,3D12.4)", {"- inc superbasic at ub - inc lb ub xx", xin, xlbpv, xubpv, x}))
          return;
        xubpv = std::min(xubpv, x);
      }
    } else if (std::fabs(x - xlbpv) > xtolx) {
      if (xoutlv >= 3 &&
          !primal::trace("(1X,A,I9,3D12.4)", {"- inc superbasic at lb - inc lb ub xx", xin, xlbpv, xubpv, x}))
        return;
      xlbpv = std::max(xlbpv, x);
    }
  }
  // 3. The entering column in basis coordinates.
  xftcol();
  // 4. Harris mode after many reinversions for accuracy.
  if (xnrvac >= 10) ++xphset;
  // 5. The test.
  const int status = lpsta;
  xpchuz();
  if (xrtcod != 0) {
    primal::clear_spike();
    return;
  }
  // 6. Rejected: the variable is not priced again until un-rejected.
  if (ir < 0) {
    reject_entering();
    return;
  }
  // 7. Unbounded, when the ray is confirmed: a reduced cost that its own
  //    column and the basic costs no longer find improving was noise of the
  //    duals (large duals under big-M cancel to it), and the variable is
  //    rejected; a confirmed ray counts only on the final refactorization,
  //    so without one the next pass refactorizes and prices again.
  if (lpsta == 2) {
    double dj = 0.0;
    if (!(xpdjck(dj) & 1)) {
      lpsta = status;
      reject_entering();
      return;
    }
    primal::clear_spike();
    if (!fresh) {
      lpsta = status;
      ir = 0;
      xlufdm = 9;
    }
    return;
  }
  if (ir != 0) {
    // 8. Exchange.
    if (xusebm > 0) {
      xbmlvg();
      if (xrtcod != 0) return;
    } else {
      xsbinc = 0.0;
    }
    xpivst();
  } else {
    // 9. Bound flip of the entering variable.
    if (xdirin != -1) {
      xkey[xin] |= kKeyAtUpper;
      xx[xin] = xubpv;
    } else {
      xkey[xin] &= ~kKeyAtUpper;
      xx[xin] = xlbpv;
    }
    if (xlptyp == 1 && xspar1[xin] > 0.0) xspar1[xin] = kStale;
    const double t = xpthet;
    for_listed([t](int i) { xbxx[i] -= t * xy[i]; });
    primal::clear_spike();
  }
  // 10. Objective of phase 2.
  if (xrtcod == 0 && xlufdm == 0 && xpnif == 0 && std::fabs(xpthet) > xtolzr) xpobj -= std::fabs(xpdjin) * xpthet;
}

// Chooses and runs the ratio test.
void xpchuz() {
  // 1. Harris mode announced once it starts.
  if (xphset > 0 && xprun.phset_seen == 0 && xoutlv >= 2) xlogln("- use PH chuzr");
  if (xpnif < 1) {
    // 2. Phase 2: Harris on dense factors or in Harris mode.
    const double m = static_cast<double>(xm);
    const double density = (static_cast<double>(xnentu) + static_cast<double>(xnentl)) / (m * m + 1.0);
    if (density > 0.1) {
      xpchzh();
    } else if (xphset < 1 || xpdzfl != 0) {
      xpchz2();
    } else {
      xpchzh();
    }
  } else if (!phase1_descends()) {
    // 3. Phase 1 along a ray that does not reduce the infeasibilities: the
    //    entering variable is rejected.
    ir = -1;
  } else if (xprtty < 1) {
    // Phase 1: standard, or long step with the standard test behind it.
    xpchz1();
  } else {
    if (xpdgrt <= 0) xpchzl();
    if (xpdgrt > 0 || ir < 0) {
      xpchz1();
      xrtcod = 0;
    }
  }
  // 4. A tiny pivot in Harris mode is rejected.
  if (xphset > 0 && ir > 0 && std::fabs(xy[ir]) <= 1e-16) {
    if (xoutlv >= 3 &&
        !primal::trace("(1X,A,2I9,D12.4)", {"- pivot rejected - iter inc pivot", xpiter, xin, std::fabs(xy[ir])}))
      return;
    ir = -1;
  }
  // 5. Unbounded.
  if (lpsta == 2 && xoutlv >= 2) {
    if (!primal::trace("(1X,A,2I10)", {"- incoming unbounded vector - iteration", xin, xpiter})) return;
  }
  // 6. Remembered for the next call.
  xprun.phset_seen = xphset;
}

// Two-pass Harris test of phase 2 with the relaxation 1.1 * xtolx1.
void xpchzh() {
  const double delta = 1.1 * xtolx1;
  // 1. Largest step with every bound relaxed.
  double tmax = entering_range();
  for_listed([&](int i) {
    const double y = xy[i];
    if (std::fabs(y) <= xtolpv) return;
    if (y <= 0.0) {
      if (has_ub(xbub[i])) tmax = std::min(tmax, (xbxx[i] - delta - xbub[i]) / y);
    } else if (has_lb(xblb[i])) {
      tmax = std::min(tmax, (xbxx[i] + delta - xblb[i]) / y);
    }
  });
  // 2. Among the exact ratios up to it, the largest |y|.
  int best = 0;
  double theta = tmax, by = 0.0;
  for_listed([&](int i) {
    const double y = xy[i];
    if (std::fabs(y) <= xtolpv) return;
    double r;
    if (y <= 0.0) {
      if (!has_ub(xbub[i])) return;
      r = (xbxx[i] - xbub[i]) / y;
    } else {
      if (!has_lb(xblb[i])) return;
      r = (xbxx[i] - xblb[i]) / y;
    }
    if (r <= tmax && std::fabs(y) > by) {
      best = i;
      by = std::fabs(y);
      theta = r;
    }
  });
  // 3. Results.
  set_result(best, theta, best != 0 && xy[best] < 0.0);
}

// Standard test of phase 2.
void xpchz2() {
  double theta = entering_range();
  int best = 0;
  const int count = listed_count();
  for (int u = 1; u <= count; ++u) {
    const int i = listed_at(u);
    const double y = xy[i];
    if (std::fabs(y) <= xtolpv) continue;
    // 1. Gap to the bound the variable moves towards.
    double g;
    if (y <= 0.0) {
      if (!has_ub(xbub[i])) continue;
      g = xbxx[i] - xtolzr - xbub[i];
    } else {
      if (!has_lb(xblb[i])) continue;
      g = xbxx[i] + xtolzr - xblb[i];
    }
    // 2. On its bound: the largest |y| among it and the later degenerate
    //    positions leaves with step 0.
    if (std::fabs(g) <= kDegenerate) {
      best = i;
      double by = std::fabs(y);
      for (int v = u + 1; v <= count; ++v) {
        const int k = listed_at(v);
        const double yk = xy[k];
        if (std::fabs(yk) <= xtolpv) continue;
        double gap;
        if (yk <= 0.0) {
          if (!has_ub(xbub[k])) continue;
          gap = xbxx[k] - xbub[k];
        } else {
          if (!has_lb(xblb[k])) continue;
          gap = xbxx[k] - xblb[k];
        }
        if (std::fabs(gap) <= kDegenerate && std::fabs(yk) > by) {
          best = k;
          by = std::fabs(yk);
        }
      }
      theta = 0.0;
      break;
    }
    // 3. Smallest ratio; on a tie the larger |y|.
    const double r = g / y;
    if (r < theta) {
      theta = r;
      best = i;
    } else if (r == theta && best != 0 && std::fabs(y) > std::fabs(xy[best])) {
      best = i;
    }
  }
  // A slightly infeasible variable never gives a negative step.
  if (theta < 0.0) theta = 0.0;
  set_result(best, theta, best != 0 && xy[best] < 0.0);
}

// Standard test of phase 1.
void xpchz1() {
  // One kept position per kind.
  struct Pick {
    int pos = 0;
    double ay = 0.0;     // |y|
    double ratio = 0.0;
  };
  Pick degfix, degbnd, becfeas, minrat;
  const auto largest_y = [](Pick& p, int i, double ay) {
    if (p.pos == 0 || ay > p.ay) p = Pick{i, ay, 0.0};
  };
  const auto feasible_at = [](Pick& p, int i, double ay, double r) {
    if (p.pos == 0 || r > p.ratio || (r == p.ratio && ay > p.ay)) p = Pick{i, ay, r};
  };
  const auto min_ratio = [](Pick& p, int i, double ay, double r) {
    if (p.pos == 0 || r < p.ratio) {
      p = Pick{i, ay, r};
    } else if (r == p.ratio) {
      const bool fnew = basic_fixed(i), fold = basic_fixed(p.pos);
      if ((fnew && !fold) || (fnew && fold && ay > p.ay)) p = Pick{i, ay, r};
    }
  };
  for_listed([&](int i) {
    const double y = xy[i];
    const double ay = std::fabs(y);
    if (ay <= xtolpv) return;
    const double l = xblb[i], u = xbub[i], x = xbxx[i];
    const int state = xchgst[i];
    if (y >= 0.0) {
      // 1. Moving down.
      if (state == 2) return;
      if (l == u) {
        if (x <= l + kDegenerate) {
          largest_y(degfix, i, ay);
        } else {
          min_ratio(minrat, i, ay, (x - l) / y);
        }
      } else if (has_lb(l)) {
        const double gap = x - l;
        if (gap > kDegenerate) {
          min_ratio(minrat, i, ay, gap / ay);
        } else {
          largest_y(degbnd, i, ay);
        }
      } else if (has_ub(u) && x - u > xtolx1) {
        feasible_at(becfeas, i, ay, (x - u) / y);
      }
    } else {
      // 2. Moving up.
      if (state == 3) return;
      if (l == u) {
        if (x >= u - kDegenerate) {
          largest_y(degfix, i, ay);
        } else {
          min_ratio(minrat, i, ay, (x - u) / y);
        }
      } else if (!has_ub(u)) {
        if (has_lb(l) && x - l < -xtolx1) feasible_at(becfeas, i, ay, (x - l) / y);
      } else {
        const double gap = u - x;
        if (gap > kDegenerate) {
          min_ratio(minrat, i, ay, gap / ay);
        } else {
          largest_y(degbnd, i, ay);
        }
      }
    }
  });
  // The choice, in this order.
  int chosen = 0;
  bool upper = false;
  double theta = xinf;
  if (degfix.pos != 0) {
    chosen = degfix.pos;
    theta = 0.0;
  } else if (degbnd.pos != 0) {
    chosen = degbnd.pos;
    theta = 0.0;
    upper = xy[chosen] < 0.0;
  } else if (minrat.pos != 0) {
    chosen = minrat.pos;
    theta = minrat.ratio;
    upper = xy[chosen] < 0.0;
  } else if (becfeas.pos != 0) {
    chosen = becfeas.pos;
    theta = becfeas.ratio;
    upper = xy[chosen] > 0.0;
  }
  // The entering variable's range.
  const double range = entering_range();
  if (range < xinf && range <= theta) {
    theta = range;
    chosen = 0;
  }
  set_result(chosen, theta, upper);
}

// Long-step test of phase 1: follows the piecewise-linear sum of
// infeasibilities along the ray while it falls.
void xpchzl() {
  // Every breakpoint of every listed position is stored (at most two per
  // position; the store keeps its capacity from call to call). A step chosen
  // from part of them could carry a basic variable past a bound the scan
  // never recorded: an infeasible fixed variable then swings from one side
  // of its value to the other, the sum of infeasibilities never falls, and
  // phase 1 repeats the same pivots until the iteration limit.
  std::vector<PrimalBreak>& bp = xprun.breaks;
  bp.clear();
  double s = 0.0;
  const auto add = [&](int pos, double r) { bp.push_back(PrimalBreak{pos, r, static_cast<int>(bp.size())}); };
  // 1.-2. Breakpoints and the initial slope.
  const int count = listed_count();
  for (int u = 1; u <= count; ++u) {
    const int i = listed_at(u);
    const double y = xy[i];
    if (std::fabs(y) <= xtolpv) continue;
    const double l = xblb[i], ub = xbub[i], x = xbxx[i];
    if (y >= 0.0) {
      if (has_ub(ub) && x - ub > xtolx1) {
        add(-i, (x - ub) / y);
        s -= y;
      }
      if (has_lb(l)) {
        if (x - l < -xtolx1) {
          s += y;
        } else {
          add(i, (x - l) / y);
        }
      }
    } else {
      if (has_lb(l) && x - l < -xtolx1) {
        add(i, (x - l) / y);
        s += y;
      }
      if (has_ub(ub)) {
        if (x - ub > xtolx1) {
          s -= y;
        } else {
          add(-i, (x - ub) / y);
        }
      }
    }
  }
  // 3. No breakpoint: the caller falls back to the standard test.
  if (bp.empty()) {
    ir = -1;
    return;
  }
  // 4. Breakpoints in ascending ratio (ties in the order they were found),
  //    taken while the slope stays negative.
  const auto later = [](const PrimalBreak& a, const PrimalBreak& b) {
    return a.ratio > b.ratio || (a.ratio == b.ratio && a.seq > b.seq);
  };
  std::make_heap(bp.begin(), bp.end(), later);
  std::size_t end = bp.size();
  while (end > 0) {
    std::pop_heap(bp.begin(), bp.begin() + static_cast<std::ptrdiff_t>(end), later);
    --end;
    s += std::fabs(xy[std::abs(bp[end].pos)]);
    if (s >= 0.0) break;
  }
  // The breakpoints taken lie at bp[end ..], the smallest at the back and
  // the one reached at bp[end].
  const std::size_t last = end;
  double theta = std::max(0.0, bp[last].ratio);
  // 5. The entering variable's range ends the step first.
  const double range = entering_range();
  if (range < xinf && range <= theta) {
    ir = 0;
    xout = 0;
    xdirot = 0;
    xpthet = range;
    return;
  }
  // 6. Tie window behind the breakpoint reached: a fixed basic variable
  //    wins, else the structural with the largest |y|, else the breakpoint.
  int current = bp[last].pos;
  int fixed_choice = 0;
  double fixed_y = 0.0, struct_y = 0.0;
  if (basic_fixed(std::abs(current))) {
    fixed_choice = current;
    fixed_y = std::fabs(xy[std::abs(current)]);
  }
  for (std::size_t t = last; t < bp.size(); ++t) {
    if (std::fabs(bp[t].ratio - theta) > xtolx1) break;
    const int pos = bp[t].pos;
    const int i = std::abs(pos);
    const double ay = std::fabs(xy[i]);
    if (basic_fixed(i)) {
      if (fixed_choice == 0 || ay > fixed_y) {
        fixed_choice = pos;
        fixed_y = ay;
      }
    } else if (xh[i] <= xn && ay > struct_y) {
      current = pos;
      struct_y = ay;
    }
  }
  const int choice = fixed_choice != 0 ? fixed_choice : current;
  ir = std::abs(choice);
  xdirot = choice < 0 ? -1 : 1;
  xout = xh[ir];
  xpthet = theta;
}

}  // namespace orbe
