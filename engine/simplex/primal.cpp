// engine/simplex/primal.cpp — the primal simplex main loop: set-up, the
// iterations with their limits, refactorizations and dual updates, the
// end-of-phase checks, the phase check, the progress event and the primal's
// iteration-log line.
#include "engine/simplex/primal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/blocks.h"
#include "engine/core/clock.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/memview.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/progress.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lusolve.h"
#include "engine/lu/reinv.h"
#include "engine/simplex/basrenew.h"
#include "engine/simplex/bigm.h"
#include "engine/simplex/dual.h"
#include "engine/simplex/lplog.h"
#include "engine/simplex/lpsetup.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/primwork.h"
#include "engine/simplex/simplex.h"
#include "platform/runtime/units.h"

namespace orbe {

namespace {

using primal::has_lb;
using primal::has_ub;

bool primal_header_written = false;  // the primal's log header is written once per process

// Builds the row-wise index isrp/jsa of the structural columns in the LP:
// every row segment lists its columns in descending order.
void build_row_index() {
  // 1. Counts per row into isrp(i + 1).
  for (int i = 1; i <= xm + 1; ++i) isrp[i] = 0;
  for (int j = 1; j <= xn; ++j) {
    if (xkey[j] & kKeyOutOfLp) continue;
    const int b = xjcp[j], e = b + xnenta[j];
    for (int p = b; p < e; ++p) ++isrp[xia[p]];
  }
  // 2. End pointers: isrp(i) := 1 + entries of rows 1..i.
  int total = 0;
  for (int i = 1; i <= xm; ++i) {
    total += isrp[i];
    isrp[i] = total + 1;
  }
  isrp[xm + 1] = total + 1;
  // 3. Columns dropped in ascending order at decrementing end pointers; the
  //    pointers end at the row starts.
  for (int j = 1; j <= xn; ++j) {
    if (xkey[j] & kKeyOutOfLp) continue;
    const int b = xjcp[j], e = b + xnenta[j];
    for (int p = b; p < e; ++p) jsa[--isrp[xia[p]]] = j;
  }
}

// True when isrp holds row starts for rows 1..xm inside the index (starts
// from 1, never falling, ending within the nonzero capacity).
bool row_index_fits() {
  if (isrp[1] != 1) return false;
  for (int i = 1; i <= xm; ++i)
    if (isrp[i + 1] < isrp[i]) return false;
  return isrp[xm + 1] - 1 <= xnzmax;
}

// After a factorization that replaced singular columns by logicals: every
// nonbasic variable in the LP that is not free and lies off its bound (a
// removed column keeps its basic value) goes onto the bound its status names
// (the finite one when that one is open), and the basic values follow.
void onto_bounds() {
  bool moved = false;
  for (int j = 1; j <= xj; ++j) {
    std::int32_t& key = xkey[j];
    if (key & (kKeyBasic | kKeyOutOfLp | kKeyFree)) continue;
    if ((key & kKeyAtUpper) ? !has_ub(xub[j]) : !has_lb(xlb[j])) key ^= kKeyAtUpper;
    const double b = (key & kKeyAtUpper) ? xub[j] : xlb[j];
    if (std::fabs(xx[j] - b) > xtolzr) {
      xx[j] = b;
      moved = true;
    }
  }
  if (moved) xrcbas();
}

// Stop on a limit or an interrupt: the message number is set by the caller.
void stop_exit() {
  xrtcod = 1;
  lpsta = xpnif == 0 ? 3 : 5;
}

// The run ends on a fresh factorization: optimal or infeasible.
void finish() {
  xrtcod = 0;
  xertyp = 0;
  if (xpnif > 0) {
    lpsta = 1;
    return;
  }
  lpsta = 0;
  if (xbbphs == 0) xlpfun = xmaxfl == 1 ? -xpobj : xpobj;
}

// Counters of the run folded into the LP counters, xfrinv restored, the
// final progress event.
void exit_bookkeeping() {
  // 1. An objective change since the last event forces the final event.
  if (xbbphs == 0 && xpitbs + xpiter < xmiter && xpiter == xprun.event_iter &&
      std::fabs(xlpobj - xprun.event_obj) > xtolzr) {
    ++xpiter;
  }
  // 2. The final event.
  xnfrac = 0;
  xpevnt(-1);
  // 3. Counters.
  xiter = xpitbs + xpiter;
  xnpitr += xpiter;
  xnpivs = xprun.saved_npivs + xprun.pivots;
  xndgpv = xprun.degenerate;
  xnlost = xprun.losses;
  xfrinv = xprun.saved_frinv;
}

// xpi2 := the solve of the sum of the unit vectors of the ring's positions.
void ring_solve() {
  primal::clear_pi2();
  const std::int32_t* ring = as_ints(xtable);
  for (int k = 1; k <= xprun.ring_count; ++k) xpi2[ring[k]] += 1.0;
  double* const pi = xpi;
  xpi = xpi2;
  xbtrpi();
  xpi = pi;
  xprun.pi2_dense = true;
}

// Un-rejects every rejected variable; Dantzig pricing is forced next.
void unreject() {
  primal::clear_rejections();
  if (xpnif > 0) {
    xtold1 = std::min(1e-6, xtold1);
  } else {
    xtold2 = std::min(1e-6, xtold2);
  }
  // Steepest edge in phase 2 keeps the reduced costs, not the duals: the
  // Dantzig pricing that follows needs them afresh.
  if (xpprty == 3 && xpnif == 0) {
    for (int i = 1; i <= xm; ++i) xpi[i] = xbcost[i];
    xbtrpi();
  }
  xpprty = 0;
  xpdzfl = 1;
}

// Outcome of the end-of-phase checks.
enum class Verdict { kFinish, kNextPass, kFailed };

// End-of-phase checks: the pricing found no candidate and nothing is rejected.
Verdict end_of_phase() {
  // 1. Without big-M: done when this pricing followed the final refactorization.
  if (xusebm < 1) {
    xrtcod = 0;
    if (xlufdm == 9) return Verdict::kFinish;
  } else {
    // 2. With big-M: the cleanup first.
    const int changed = xbmcln();
    if (xrtcod > 1) return Verdict::kFailed;
    xrtcod = 0;
    if ((changed & 1) || xbmact > 0) {
      xlufdm = 1;
    } else if (xlufdm == 9) {
      return Verdict::kFinish;
    }
  }
  // 3. Another check on a fresh factorization with request 9.
  ++xprun.checks;
  xpdzfl = 1;
  xcmprc = 1;
  if (xprun.checks > 6) return Verdict::kFinish;
  xpprty = 1;
  xlufdm = 9;
  return Verdict::kNextPass;
}

// One iteration-log line when the frequency asks for it.
bool log_due() { return xoutlv >= 3 && xfrlog > 0 && xpiter % xfrlog == 0; }

// The iteration loop of one run.
void run() {
  int k = 0;
  for (;;) {
    // 1. Iteration limit.
    ++k;
    if (xpitbs + xpiter >= xmiter) {
      xerin1 = xmiter;
      xertyp = 1;
      stop_exit();
      return;
    }
    // 2. Interrupt poll.
    if ((xpolit(k) & 1) && (xintrp() & 1)) {
      xertyp = 10;
      stop_exit();
      return;
    }
    // 3. Iteration log.
    if (xbbphs == 0 && k >= 2 && log_due()) {
      xplogl();
      if (xrtcod != 0) return;
    }
    // 4. Refactorization trigger.
    xiter = xpiter;
    xlutrg();
    // 5. Refactorization; the time limit and the pricing switch.
    if (xlufdm > 0) {
      ir = 0;
      xprun.hs_rebuild = true;
      xnif = xpnif;
      xsuinf = xpsinf;
      xreinv();
      xprun.last_refac = xpiter;
      xpobj = xlpobj;
      if (xrtcod != 0) {
        xprun.factors_ok = false;
        return;
      }
      xprun.factors_ok = true;
      if (xnsgcl > 0) {
        onto_bounds();
        xpobj = xlpobj;
      }
      xdnacc[1] = xdnacc[2] = xdnacc[4] = xdnacc[6] = 0.0;
      xprun.row_solves = 0;
      if ((xclock() - xtmbeg) / 60.0 > xmxtlp) {
        xerre1 = xmxtlp;
        xertyp = 2;
        stop_exit();
        return;
      }
      if (xautom == 1 && xchpit >= 1 && xpiter >= xprun.next_switch) xchpro();
    }
    // 6. Big-M start.
    if (xpiter == 0 && xusebm >= 1) {
      xbmini();
      if (xrtcod != 0) return;
    }
    // 7. Duals and work rows.
    if (xpnif >= 1 || xlufdm > 0) {
      // a. Full solve after the phase check.
      xpfeas();
      xbtrpi();
      if (xpprty == 2 && xpslow >= 1 && ir >= 1) {
        primal::pivot_row();
      } else if (xpprty != 0 && xlufdm > 0) {
        ring_solve();
      }
      if (xpnif == 0 && xpprty >= 3) {
        // The phase check left the basic costs in xpi, so xpi holds the
        // phase-2 duals already.
        if (xoutlv >= 4) xlogfm("(1X,A,I10)", {"- recompute djs at iteration", xpiter});
        for (int j = 1; j <= xj; ++j) xdjsc[j] = primal::reduced_cost(j, false);
      }
      xpevnt(0);
    } else if (xpprty <= 2) {
      // b. Phase 2 without refactorization: pi += dj_in * row ir of the
      //    updated inverse (already divided by the pivot).
      if (ir >= 1) {
        primal::pivot_row();
        const double d = xpdjin;
        primal::for_pi2([d](int i) { xpi[i] += d * xpi2[i]; });
      }
    }
    // 8. A dual start prices phase 1 by modified devex.
    if (xrtcod != 0) return;
    if (xdstat > xpphas) xpprty = 1;
    xnif = xpnif;
    // 9.-10. Pricing, then the ratio test and the pivot.
    for (;;) {
      if (xlptyp == 0) {
        xpdprc();
      } else {
        xphprc();
      }
      if (xrtcod == 1) {
        if (xnrjcu >= 1 && xpprty != 0) {
          unreject();
          continue;
        }
        const Verdict v = end_of_phase();
        if (v == Verdict::kFailed) return;
        if (v == Verdict::kFinish) {
          finish();
          return;
        }
        break;
      }
      if (xrtcod != 0) return;
      xpratt();
      if (lpsta == 2 || xrtcod != 0) return;
      if (xlufdm > 0) break;
      if (log_due()) {
        xplogl();
        if (xrtcod != 0) return;
      }
      if (ir != 0 || xpnif != 0) break;
      // A bound flip in phase 2 leaves the duals as they are: price again.
    }
  }
}

}  // namespace

// One run of the primal simplex.
void xprim() {
  xpsetu();
  xprun.factors_ok = xlufdm == 0;
  if (xrtcod == 0) run();
  exit_bookkeeping();
}

// Set-up of a primal run.
void xpsetu() {
  // 1. Trace of the mode and the pricing.
  if (xoutlv >= 2) {
    xlogln(xlptyp != 0 ? "- hypersparse primal simplex" : "- primal simplex");
    static const char* const kPricing[4] = {"- use dantzig pricing", "- use modified devex pricing",
                                            "- use devex pricing", "- use steepest edge pricing"};
    if (xdjscl >= 0 && xdjscl <= 3) xlogln(kPricing[xdjscl]);
  }
  // 2. Types and saved values.
  xpprty = xdjscl;
  xprtty = xchztp;
  xprun.saved_npivs = xnpivs;
  xprun.saved_frinv = xfrinv;
  xpitbs = xiter;
  ++xnprlp;
  // 3. Return words, pivot state, limits.
  xrtcod = 0;
  xertyp = 0;
  simplex::start_words();
  xprun.cursor = 0;
  xpncan = 0;
  xnpprt = 0;
  xnrvac = 0;
  xnrvsp = 0;
  xftmod = 0;
  xcntw = 1;
  xtolfc = 1.0;
  if (xbbphs > 0) xusebm = 0;
  // 4. Run state.
  xpiter = 0;
  xprun.last_refac = 0;
  xprun.checks = 0;
  xprun.losses = 0;
  xphset = 0;
  xprun.phset_seen = 0;
  xpdzfl = 0;
  xpslow = 0;
  xprun.pivots = 0;
  xprun.degenerate = 0;
  xprun.degenerate_run = 0;
  xprun.next_switch = 0;
  xprun.fixed_left = 0;
  xprun.next_reset = 0;
  xprun.rtt_check = xprtty;
  xpdgrt = 0;
  xprun.row_solves = 0;
  xprun.minor_passes = 0;
  xprun.major_passes = 0;
  xprun.touched = 0;
  xpphas = 1;
  xprun.prev_phase = 1;
  xpnif = xm;
  xprun.nif_check = xm;
  xpsinf = 0.0;
  xprun.sinf_check = xinf;
  xprun.obj_check = 0.0;
  xpdvmu = 1.0;
  xprun.reset_every = 2000;
  xprun.ring_count = 0;
  xprun.ring_cursor = 0;
  xprun.scan_start = 1;
  xprun.event_iter = xiter < 1 ? -1 : 0;
  xprun.event_obj = xlpobj;
  xprun.hs_rebuild = true;
  xprun.hs_count = 0;
  xprun.rho_list.clear();
  xprun.pi2_dense = true;
  // 5. A dual run that stopped early may have left its cost shifts: the
  //    saved costs come back, and the basic costs and the objective with the
  //    next factorization. Status words from the bounds and the basis.
  if (xcshft == 1) {
    xdrcst();
    xlufdm = 1;
  }
  xsetxx();
  if (xrtcod != 0) return;
  // 6. Row-wise index (a node LP of branch-and-cut keeps the root's, unless
  //    it does not describe rows 1..xm: never built, or rows added since).
  if (xbbphs != 1 || !row_index_fits()) build_row_index();
  // 7. Refactorization frequency of the run.
  if (xfrinv == 0) {
    xfrinv = std::min(xm / 100 + 100, 800);
    if (xoutlv >= 2) xlogfm("(A,I10)", {"  xfrinv redefined to", xfrinv});
  }
  // 8. Work rows and weights. Without a refactorization due, the first
  //    phase check classifies nothing (all positions feasible, no step), so
  //    the first pricing asks for a confirming refactorization with a
  //    recount. A run that starts with steepest edge starts from its
  //    reference framework, so that no weight is left undefined.
  xpthet = 0.0;
  for (int i = 1; i <= xm; ++i) xchgst[i] = 1;
  for (int i = 1; i <= xm; ++i) {
    xpi2[i] = 0.0;
    xlink[i] = 0;
  }
  xnywrk = 0;
  if (xpprty == 2) {
    for (int j = 1; j <= xj; ++j) xgamma[j] = 1.0;
  } else if (xpprty == 3) {
    primal::reference_framework();
  }
  // 9. Hypersparse mode: the generator, the growth sums and clean lists.
  if (xlptyp == 1) {
    xprun.seed = 1;
    xrandm(xprun.seed);
    for (int s = 1; s <= 6; ++s) xdnacc[s] = 0.0;
    for (int i = 1; i <= xm; ++i) {
      xy[i] = 0.0;
      xwork[i] = 0;
      xiwork[i] = 0;
      xistck[i] = 0;
      xdfstk[i] = 0;
      xlist[i] = 0;
      xnext[i] = 0;
      xystck[i] = 0;
      xmark[i] = 0;
    }
    xnpi3 = 0;
    for (int j = 1; j <= xj; ++j) {
      xspar1[j] = 0.0;
      xind1[j] = 0;
    }
  }
}

// Phase check on the basis positions.
void xpfeas() {
  // 1. Tolerance.
  double t;
  if (xpnif > 0) {
    t = xtolx1;
  } else if (xpdzfl >= 1) {
    t = xtolx;
  } else {
    t = (xusebm < 1 && xprun.losses == 0) ? 1000.0 * xtolx2 : xtolx;
  }
  // 2. Previous phase.
  xprun.prev_phase = xpphas;
  // 3. Phase 2 between refactorizations: the basic costs.
  if (xlufdm == 0 && xpnif == 0) {
    for (int i = 1; i <= xm; ++i) xpi[i] = xbcost[i];
    return;
  }
  // Classification of position i with tolerance tol (positions of active,
  // bounded rows only).
  const auto classify = [](int i, double tol) {
    xchgst[i] = 1;
    if (xinact[i] <= 1) return 0.0;
    if (has_lb(xblb[i]) && xbxx[i] < xblb[i] - tol) {
      xchgst[i] = 2;
      return xblb[i] - tol - xbxx[i];
    }
    if (has_ub(xbub[i]) && xbxx[i] > xbub[i] + tol) {
      xchgst[i] = 3;
      return xbxx[i] - xbub[i] - tol;
    }
    return 0.0;
  };
  if (xlufdm > 0) {
    // 4. Full recount.
    xpnif = 0;
    xpsinf = 0.0;
    for (int i = 1; i <= xm; ++i) {
      xpi[i] = 0.0;
      const double v = classify(i, t);
      if (xchgst[i] != 1) {
        xpsinf += v;
        xpi[i] = xchgst[i] == 2 ? -1.0 : 1.0;
        ++xpnif;
      }
    }
    xnif = xpnif;
    xsuinf = xpsinf;
    if (xoutlv >= 2) xlglin();
  } else {
    // 5. Incremental: only the positions the last step moved; the count and
    //    the sum stay as the last recount left them.
    if (std::fabs(xpthet) > xtolzr) primal::for_listed([&classify](int i) { classify(i, xtolx1); });
    for (int i = 1; i <= xm; ++i) {
      const int s = xchgst[i];
      xpi[i] = s == 2 ? -1.0 : (s == 3 ? 1.0 : 0.0);
    }
  }
  // 6. Phase.
  if (xpnif < 1) {
    xpsinf = 0.0;
    xpphas = 2;
    lpsta = 3;
    xpdzfl = 0;
    for (int i = 1; i <= xm; ++i) xpi[i] = xbcost[i];
  } else {
    xpphas = 1;
  }
  // 7. Feasibility lost.
  if (xprun.prev_phase == 2 && xpphas == 1) {
    ++xphset;
    xpdzfl = 0;
    if (xlufdm != 9) ++xprun.losses;
    if (xoutlv >= 2) xlogfm("(A,I10)", {"primal feasibility lost at iteration ", xpiter});
    xpncan = 0;
    xprun.cursor = 0;
  }
  // 8. Feasible.
  if (xprun.prev_phase == 1 && xpphas == 2) {
    if (xitfea == -1) {
      xitfea = xpiter;
      if (xdjscl == 1 && xpswfl == 1) xpprty = 1;
    }
    if (xprtty != 0) {
      for (int i = 1; i <= xm; ++i) {
        xbcost[i] = xcost[xh[i]];
        xpi[i] = xbcost[i];
      }
    }
    if (xoutlv >= 2) xlogfm("(A,I10)", {"primal feasible at iteration ", xpiter});
    double obj = xobjcn;
    for (int i = 1; i <= xm; ++i) obj += xbcost[i] * xbxx[i];
    for (int j = 1; j <= xn; ++j) obj += xcost[j] * xx[j];
    xpobj = obj;
    xpncan = 0;
    xprun.cursor = 0;
  }
}

// LP-iteration progress event of the primal.
void xpevnt(int final) {
  // 0. Due?
  if (xbbphs != 0 || xprun.event_iter >= xpiter) return;
  if (!(xlufdm >= 1 || (final & 1))) return;
  if (!(xdsplp() & 1) || !xprun.factors_ok) return;
  // 1. Primal infeasibility, and the vector whose solve gives the duals.
  int pcount = 0;
  double psum = 0.0;
  for (int i = 1; i <= xm; ++i) xpi3[i] = 0.0;
  if (xpphas == 1) {
    for (int i = 1; i <= xm; ++i) {
      if (has_lb(xblb[i]) && xblb[i] - xtolx1 > xbxx[i]) {
        ++pcount;
        psum += (xblb[i] - xbxx[i]) * (xblb[i] - xbxx[i]);
        xpi3[i] = -1.0;
      } else if (has_ub(xbub[i]) && xbxx[i] > xbub[i] + xtolx1) {
        ++pcount;
        psum += (xbxx[i] - xbub[i]) * (xbxx[i] - xbub[i]);
        xpi3[i] = 1.0;
      }
    }
  } else {
    for (int i = 1; i <= xm; ++i) xpi3[i] = xbcost[i];
  }
  // 2. y from B'y = xpi3.
  double* const pi = xpi;
  xpi = xpi3;
  xbtrpi();
  xpi = pi;
  // 3. Dual infeasibility.
  const bool phase2 = xpphas != 1;
  const double tol = (phase2 ? xtold2 : xtold1) * xtolfc;
  int dcount = 0;
  double dsum = 0.0;
  for (int j = 1; j <= xj; ++j) {
    const std::int32_t key = xkey[j];
    if (key & kKeyNoPrice) continue;
    double r = primal::col_dot(j, xpi3);
    if (phase2) r -= xcost[j];
    const double v = (key & kKeyFree) ? std::fabs(r) : ((key & kKeyAtUpper) ? -r : r);
    if (v > tol) {
      ++dcount;
      dsum += v * v;
    }
  }
  for (int i = 1; i <= xm; ++i) xpi3[i] = 0.0;
  // 4. The event.
  xevitr(xprgev, xclock() - xtmbeg, xpitbs + xpiter, xlpobj, 1, xpphas, pcount, std::sqrt(psum), dcount,
         std::sqrt(dsum));
  xevflu(xprgev);
  xdlitr(xprgev);
  // 5. Remembered.
  xprun.event_iter = xpiter;
  xprun.event_obj = xlpobj;
}

// The primal's iteration-log line.
void xplogl() {
  if (!primal_header_written) {
    if (!primal::trace("(3X,A4,3X,A6,2X,A6,3X,A7,2X,A6,6X,A8,2X,A6,6X,A3)",
                       {"Iter", "Vector", "Vector", "Reduced", "Number", "Function", "Number", "Sum"}) ||
        !primal::trace("(2X,A6,3X,A3,6X,A2,6X,A4,4X,A6,7X,A5,4X,A6,4X,A6)",
                       {"Number", "Out", "In", "Cost", "Nonopt", "Value", "Infeas", "Infeas"})) {
      return;
    }
    primal_header_written = true;
  }
  const int out = xdirot == -1 ? -xout : xout;
  const int in = xdirin == -1 ? -xin : xin;
  primal::trace("(1X,I7,I7,1X,I7,D12.4,1X,I6,1X,D14.5,1X,I5,D12.4)",
                {xpiter, out, in, xpdjin, xnnopt, xpobj, xpnif, xpsinf});
}

// Reduced cost of the entering variable from its column in basis
// coordinates and the costs of the phase: the basic costs in phase 2; in
// phase 1 -1 and +1 on the positions below and above their bounds, 0 for the
// entering variable.
int xpdjck(double& dj) {
  const bool phase1 = xpnif > 0;
  const double sign = xdirin == -1 ? -1.0 : 1.0;
  double s = 0.0;
  if (phase1) {
    primal::for_listed([&s](int i) {
      if (xchgst[i] != 1) s += (xchgst[i] == 2 ? -1.0 : 1.0) * xy[i];
    });
    dj = -sign * s;
  } else {
    primal::for_listed([&s](int i) { s += xbcost[i] * xy[i]; });
    dj = xcost[xin] - sign * s;
  }
  // The ray improves when the variable moves against the sign of dj.
  return -static_cast<double>(xdirin) * dj > primal::price_tol(phase1) ? -1 : 0;
}

// Largest magnitude over xm entries.
double xpvmax(const double* v) {
  double m = 0.0;
  for (int i = 1; i <= xm; ++i) m = std::max(m, std::fabs(v[i]));
  return m;
}

}  // namespace orbe
