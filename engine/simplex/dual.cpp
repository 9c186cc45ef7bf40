// engine/simplex/dual.cpp — the dual simplex driver: set-up, the phase
// decision after each refactorization, the iteration loop with its limits,
// the verdicts on a fresh factorization, the end of a run and its progress
// events.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "engine/core/blocks.h"
#include "engine/core/clock.h"
#include "engine/core/logwr.h"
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
#include "engine/simplex/dualwork.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lplog.h"
#include "engine/simplex/lpsetup.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/primal.h"
#include "engine/simplex/simplex.h"
#include "engine/simplex/dual.h"

namespace orbe {

namespace {

// How a step of the loop goes on.
enum class Next {
  kPass,   // start a new pass
  kGo,     // go on in this pass
  kEnd,    // normal end of the run (verdict or hand-over)
  kExit,   // abnormal end: a limit, an interrupt or an error (xrtcod set)
};

// Factorizations made to confirm a verdict that may find dual
// infeasibilities in one run before the primal simplex takes over.
constexpr int kVerdictsLostLimit = 20;

bool events_wanted() { return xprgev != nullptr && (xdsplp() & 1) != 0; }

void trace(const char* text, int level = 2) {
  if (xoutlv >= level) xlogfm("(1X,A)", {text});
}

// Zeroes every entry of xpi3 and its marker (also entries a solve dropped
// from the list).
void clear_pi3_all() {
  for (int i = 1; i <= xm; ++i) {
    xpi3[i] = 0.0;
    xiwork[i] = 0;
  }
  xnpi3 = 0;
}

// Duals, reduced costs and the count of dual infeasibilities (xndinf).
void recompute_duals() {
  xddual();
  xdcdin();
  xndinf = xrtcod;
  xrtcod = 0;
}

// Puts the saved costs back when they are shifted; true when a cost changed,
// in which case objective, duals and dual infeasibilities are recomputed.
bool restore_costs() {
  if (!xcshft) return false;
  xdrcst();
  const bool changed = xrtcod == 1;
  xrtcod = 0;
  if (changed) {
    xdobjf();
    recompute_duals();
  }
  return changed;
}

// The strategy switch; weights start from 1 when it moves to steepest edge,
// and the measures of the infeasibility list follow.
void switch_pricing() {
  const int before = xdjscl;
  xchpdu();
  if (before != 3 && xdjscl == 3) {
    xdwt1();
    xdpinf();
  }
}

// The LP is handed to the primal simplex.
void hand_over() {
  xlufdm = 1;
  xcalps = 1;
}

// In branch-and-cut in phase 2, the node is cut off when the objective of a
// dual feasible basis exceeds the cut-off value.
bool cut_off() {
  if (xbbphs >= 1 && xdstat == 2 && xndinf == 0 && xlpobj > xzubnd) {
    ++xnpdua;
    lpsta = 1;
    return true;
  }
  return false;
}

// A phase 1 after a refactorization found dual infeasibilities.
Next phase1() {
  xdstat = 1;
  xdbxmk();
  if (xrtcod != 0) return Next::kExit;
  if (xlptyp != 3) {
    // Pan's method.
    trace("- use Pan phase 1");
    const int sv = xdjscl;
    xdpan();
    xdjscl = sv;
    if (xrtcod != 0) return Next::kExit;
    xddual();
    xdbxun();
    if (xrtcod != 0) return Next::kExit;
    if (lpsta == 2) {  // no leaving row: the primal simplex takes over
      lpsta = 5;
      return Next::kEnd;
    }
    if (lpsta == 5) {  // the switch chose the Fourer phase 1
      if (xoutlv >= 2) xlogfm("(1X,2A)", {"- bad convergence in Pan,", " minimize sum of dual infeasibilities"});
      xlufdm = 2;
      xdstat = 2;  // no auxiliary problem yet: the next pass sets it up
      return Next::kPass;
    }
    // Dual feasible.
    xdflip();
    if (xrtcod != 0) return Next::kExit;
    xndinf = 0;
    xdstat = 2;
    if (xoutlv >= 2) xlogfm("(1X,A,I12)", {"- dual feasible at iteration ", xditcn});
    if (xitfea == -1) xitfea = xditcn;
    xrcbas();
    for (int i = 1; i <= xm; ++i) xy2[i] = 0.0;
    return Next::kGo;
  }
  // Fourer's auxiliary problem, solved by the ordinary iterations.
  xdrun.fourer_objcn = xobjcn;
  xdrun.fourer_djscl = xdjscl;
  xdfour();
  if (xrtcod != 0) return Next::kExit;
  xddual();
  xdflip();
  if (xrtcod != 0) return Next::kExit;
  xndinf = 0;
  xlufdm = 2;
  return Next::kPass;
}

// The end of the Fourer phase 1: pricing found no infeasible row.
Next fourer_end() {
  if (xdrun.fourer_check != xditcn) {  // accepted only on two findings in a row
    xdrun.fourer_check = xditcn;
    switch_pricing();
    xlufdm = 2;
    return Next::kPass;
  }
  xdrsbd();
  if (xrtcod != 0) return Next::kExit;
  xobjcn = xdrun.fourer_objcn;
  xdjscl = xdrun.fourer_djscl;
  xdbxun();
  if (xrtcod != 0) return Next::kExit;
  if (xnif > 0) {  // the dual cannot become feasible
    lpsta = 5;
    return Next::kEnd;
  }
  xddual();
  xdflip();
  if (xrtcod != 0) return Next::kExit;
  if (xoutlv >= 2) xlogfm("(1X,A,I12)", {"- dual feasible at iteration ", xditcn});
  if (xitfea == -1) xitfea = xditcn;
  xdstat = 2;
  xlufdm = 2;
  return Next::kPass;
}

// Pricing found no leaving row: the LP is primal feasible for the current
// basis (or every remaining infeasibility is rejected).
Next primal_feasible() {
  if (xlptyp == 3 && xdstat == 1) return fourer_end();
  trace("- primal feasible");
  switch_pricing();
  // 1. Optimality is accepted only on a fresh factorization.
  if (xlufdm != 9) {
    xcmprc = 1;
    xlufdm = 9;
    return Next::kPass;
  }
  // 2. Saved costs back; dual infeasibilities left go to the primal.
  if (restore_costs() && xndinf > 0) {
    trace("- primal feas. dual inf.", 3);
    if (xoutlv >= 3) xlogfm("(1X,2A)", {"- use psx", " to rem. pertub."});
    if (lpsta == 0) lpsta = 3;
    hand_over();
    return Next::kEnd;
  }
  trace("- dual feasible", 3);
  cut_off();
  return Next::kEnd;
}

// No entering variable for the chosen row.
Next no_entering() {
  xclpi3();
  ++xdrun.no_entering;
  if (xdrun.no_entering == 1) xcmprc = 1;
  if (xdrun.no_entering >= 3) {  // the row proves the LP primal infeasible
    lpsta = 1;
    return Next::kEnd;
  }
  bool changed = false;
  if (xcshft && !xcrest) changed = restore_costs();
  if (changed && xndinf == 0) {
    // Still dual feasible with the saved costs: the row's lack of an
    // entering variable does not depend on the costs, so the dual goes on
    // to its verdict (a node beyond the cut-off ends here).
    trace("- dual feasible", 3);
    if (cut_off()) return Next::kEnd;
  }
  if (!changed || xndinf == 0) {
    xlufdm = 9;
    return Next::kPass;
  }
  trace("- primal feas. dual inf.", 3);
  if (xoutlv >= 3) xlogfm("(1X,2A)", {"- use psx", " to rem. pertub."});
  hand_over();
  return Next::kEnd;
}

// After an iteration: the iteration log and the cut-off test.
Next after_iteration() {
  if (xrtcod != 0 || xertyp != 0) return Next::kExit;
  if (lpsta == 2) {
    lpsta = 5;
    return Next::kEnd;
  }
  if (xoutlv >= 3 && xfrlog > 0 && xbbphs == 0 && xdrun.passes > 1 && xditcn % xfrlog == 0) {
    xlghdr();
    if (xrtcod != 0) return Next::kExit;
  }
  if (xbbphs >= 1 && xdstat == 2 && xlpobj > xzubnd) {
    // Confirmed on the next fresh factorization.
    xlufdm = 9;
    xdrun.cutoff_pending = true;
  }
  return Next::kPass;
}

// The confirmation of a cut-off on a fresh factorization.
Next confirm_cut_off() {
  xdrun.cutoff_pending = false;
  if (restore_costs() && xndinf > 0) {
    if (xdebug >= 2 && xoutlv >= 2) xlogfm("(1X,2A)", {"- use dual phase 1", " to remove perturbation"});
    return Next::kGo;  // the phase 1 follows
  }
  if (cut_off()) return Next::kEnd;
  return Next::kGo;
}

// One iteration attempt after pricing: pivot row, ratio test, pivot step.
// kGo asks for another choice of the leaving row in this pass.
Next iterate(double objold) {
  xdprow();
  xdchzc();
  if (xrtcod == 1) {
    xrtcod = 0;
    return no_entering();
  }
  if (xrtcod == 3) {  // dual feasibility lost: refactorize
    xrtcod = 0;
    xclpi3();
    xlufdm = 3;
    return Next::kPass;
  }
  xdevit(0);
  xdirin = 1;
  xftcol();
  xcmprc = 0;
  xdupdt();
  if (xlptyp == 3) xsuinf = xlpobj;
  if (objold - xlpobj > xtold2) {
    if (xoutlv >= 3) {
      xlogfm("(3X,A,I5,2E15.7)", {" obj. decr.:  iter  xdjinc diff", xditcn, xdjinc, xlpobj - objold});
    }
    ++xnobdc;
  }
  xdrun.no_entering = 0;
  if (xrtcod != 0 && xrtcod != 3) return Next::kExit;
  if (xlufdm > 0) {
    xrtcod = 0;
    return Next::kPass;
  }
  if (xrtcod == 3) {  // leaving variable rejected: choose again
    xrtcod = 0;
    return Next::kGo;
  }
  return after_iteration();
}

// One pass of the main loop.
Next pass() {
  ++xdrun.passes;
  // 1. Iteration limit.
  if (static_cast<long long>(xdit0) + xditcn >= xmiter) {
    if (xbbphs > 0) {  // a node LP ends quietly and goes to the primal
      lpsta = 5;
      xditcn = 0;
      return Next::kEnd;
    }
    xertyp = 1;
    xerin1 = xmiter;
    xrtcod = 1;
    return Next::kExit;
  }
  // 2. Interrupt.
  if ((xpolit(xdrun.passes) & 1) && (xintrp() & 1)) {
    xertyp = 10;
    xrtcod = 1;
    return Next::kExit;
  }
  // 3. Refactorization trigger; a first pass without a request still
  // recomputes everything from the current factors.
  xiter = xditcn;
  xlutrg();
  bool fresh = false;
  const bool for_verdict = xlufdm == 9 && xdstat == 2 && !xdrun.cutoff_pending;
  if (xlufdm > 0) {
    // 4. Refactorization, duals, the phase decision.
    if (!dual::refactorize(false)) return Next::kExit;
    fresh = true;
  } else if (xdrun.passes == 1) {
    for (int i = 1; i <= xm; ++i) {
      const int v = xh[i];
      xblb[i] = xlb[v];
      xbub[i] = xub[v];
      xbcost[i] = xcost[v];
    }
    xrcbas();
    clear_pi3_all();
    fresh = true;
  }
  if (fresh) {
    recompute_duals();
    if (xdrun.cutoff_pending) {
      const Next r = confirm_cut_off();
      if (r != Next::kGo) return r;
    }
    if (xndinf > 0 && xlptyp == 3 && xdstat == 1) {
      // Inside the auxiliary problem every priced variable is boxed: its
      // dual infeasibilities go by bound flips.
      xdflip();
      if (xrtcod != 0) return Next::kExit;
      xrcbas();
      xndinf = 0;
    } else if (xndinf > 0) {
      // A basis that was primal feasible and whose fresh factors show dual
      // infeasibilities again and again: the phase 1 and the dual iterations
      // after it go round between the same bases without a verdict, so the
      // primal simplex takes the LP from here.
      if (for_verdict && ++xdrun.verdicts_lost >= kVerdictsLostLimit) {
        trace("- dual feasibility lost at every verdict", 3);
        lpsta = 5;
        return Next::kEnd;
      }
      const Next r = phase1();
      if (r != Next::kGo) return r;
    }
    // 5. Phase-2 set-up.
    xdpinf();
    if (xdjscl == 2 && xditcn >= xdvxnx) {
      xdwt1();
      xdvxnx = xditcn + xrectf;
    }
    if (xautom == 1 && xchpit > 0 && xditcn >= xchpnx) switch_pricing();
  }
  // 6. Iterations: choose the leaving row, then pivot.
  bool logged = !fresh;
  for (;;) {
    const double objold = xlpobj;
    xdchzr();
    if (!logged) {
      if (xoutlv >= 2) {
        const int rc = xrtcod;
        xlglin();
        xrtcod = rc;
      }
      logged = true;
    }
    if (xrtcod == 0) return primal_feasible();
    xrtcod = 0;
    const Next r = iterate(objold);
    if (r != Next::kGo) return r;
  }
}

// The normal end: costs restored, xlpfun, the hand-over decision.
void end_run() {
  // 1. Saved costs back (also after a restore earlier in the run, so that no
  // shift made since then outlives the run).
  xdrun.cost_changed = false;
  {
    xdrcst();
    xdrun.cost_changed = xrtcod == 1;
    xrtcod = 0;
  }
  bool hand = false;
  if (xdptyp < 2 && xbbphs == 1) {
    // 2. Branch-and-cut: the restored costs are not tested.
    xcshft = 0;
    hand = lpsta == 5;
  } else {
    // 3. Initial LP: the value; unfinished or changed runs go to the primal.
    if (xbbphs == 0 && lpsta == 0 && !xdrun.cost_changed) xlpfun = xmaxfl == 1 ? -xlpobj : xlpobj;
    hand = lpsta == 5 || xdrun.cost_changed;
  }
  if (hand || xcalps == 1) {
    // 4. Hand-over.
    trace("- dual incomplete - call primal", 3);
    hand_over();
  }
  xrtcod = 0;
  xertyp = 0;
}

// Every exit: the last event, the settings back, the iteration counts.
void exit_run() {
  xnfrac = 0;
  if (xbbphs == 0 && static_cast<long long>(xdit0) + xditcn < xmiter && xditev == xditcn &&
      std::fabs(xlpobj - xdobev) > xtolzr && events_wanted()) {
    ++xditcn;  // an event was shown at this count: the last one is a new one
  }
  xdevit(1);
  xfrinv = xdrun.frinv;
  xdjscl = xdrun.djscl;
  xtolx1 = xdrun.tolx1;
  xtolx2 = xdrun.tolx2;
  xdstat = xdrun.dstat;
  xlptyp = 2;
  xiter = xdit0 + xditcn;
  xnditr += xditcn;
}

}  // namespace

// One run of the dual simplex on the current basis.
void xdual() {
  // 1. Accuracy counters of the initial LP.
  if (xbbphs == 0) {
    xrejpv = xnpvrj = xnpvsm = 0;
    xnobdc = 0;
  }
  // 2. Run state.
  xdit0 = xiter;
  xditcn = 0;
  xditrf = 0;
  xditev = xiter == 0 ? -1 : 0;
  xdobev = xlpobj;
  xcshft = 0;
  xcrest = 0;
  xcalps = 0;
  xdph1m = 0;
  xlptyp = 2;
  xfour = 1;
  if (xbbphs > 0) xdjscl = 2;
  for (int k = 0; k < 7; ++k) xdnacc[k] = 0.0;
  for (int& h : xhscnt) h = 0;
  xnrwpr = xnclpr = 0;
  xitlst = 0;
  xnifck = xn;
  xdseed = 862318462;
  xrtcod = 0;
  xertyp = 0;
  xdrun = DualRun{};
  // 3. Trace.
  trace("- dual simplex");
  // 4. Settings restored on every exit.
  xdrun.djscl = xdjscl;
  xdrun.frinv = xfrinv;
  xdrun.dstat = xdstat;
  xdrun.tolx1 = xtolx1;
  xdrun.tolx2 = xtolx2;
  if (xfrinv == 0) xfrinv = xm / 200 + 100 < 2000 ? xm / 200 + 100 : 2000;
  xchpit = 2 * xfrinv;
  // 5. Status words, run words.
  xnrjct = 0;
  ++xndulp;
  xsetxx();
  if (xrtcod != 0) {
    exit_run();
    return;
  }
  simplex::start_words();
  xnif = xm;
  xndinf = 1;
  xcmprc = 0;
  xdstat = 2;
  xchpnx = 0;
  xobjck = xinf;
  xdvxrf = 1.0;
  xsuinf = 0.0;
  xdvxnx = 0;
  xtolr1 = xtolzr;
  // 6. Row-wise copy of the matrix (also when the matrix has changed shape
  // since the copy was made); weights.
  if (xdrwws > 0 && (xbbphs == 0 || xbbphs == 3 || xdrwm != xm || xdrwn != xn)) xdrwcp();
  if (xdjscl == 3) xdwt1();
  // 7. Bounds, right-hand sides and costs at entry.
  for (int j = 1; j <= xj; ++j) {
    xlborg[j] = xlb[j];
    xuborg[j] = xub[j];
  }
  for (int i = 1; i <= xm; ++i) xrhsrg[i] = xmrhs[i];
  xdsvcs();
  // 8. Cost perturbation.
  if (xstart < 2 && xdptyp > 0 && (xbbphs == 0 || xbbphs == 3)) {
    if (xdpact == 0) {
      xdptst();
      if (xrtcod == 0 && xdpmod == 1) xdpert();
    }
    if (xrtcod == 0 && xdpmod == 1) xdpapl();
    if (xrtcod != 0) {
      exit_run();
      return;
    }
  } else if (xdpmod == 1 && xdptyp == 2) {
    for (int j = 1; j <= xn; ++j) xcost[j] += xpcost[j];
    for (int i = 1; i <= xm; ++i) xbcost[i] = xcost[xh[i]];
    xcshft = 1;
  }
  // 9. Work vectors clear.
  xdclwk();
  for (int i = 1; i <= xm; ++i) {
    xmark[i] = 0;
    xy[i] = 0.0;
    xy2[i] = 0.0;
  }

  // The main loop.
  Next r;
  do {
    r = pass();
  } while (r == Next::kPass);
  if (r == Next::kEnd) end_run();
  exit_run();
}

namespace dual {

bool refactorize(bool boxed) {
  // 1. Weights by variable (variables without a carried weight get 1).
  if (xdjscl == 3) {
    for (int j = 1; j <= xj; ++j) xspar1[j] = 0.0;
    for (int i = 1; i <= xm; ++i) xspar1[xh[i]] = xbeta[i];
  }
  // 2. Factorize; the request in xlufdm stays set for the rest of the pass.
  xreinv();
  xditrf = xditcn;
  if (xrtcod != 0) return false;
  xpvflg = 0;
  // 3. Weights by position again, at least 1e-4.
  if (xdjscl == 3) {
    for (int i = 1; i <= xm; ++i) {
      const double w = xspar1[xh[i]];
      xbeta[i] = w > 0.0 ? std::fmax(w, 1e-4) : 1.0;
    }
  }
  // 4. Columns replaced by logicals leave their variables off their bounds:
  // back on them (before the boxed marks hide the boxed ones again).
  if (xnsgcl > 0) {
    xdrmsb();
    if (xrtcod != 0) return false;
  }
  if (boxed) {
    for (int j = 1; j <= xj; ++j)
      if (xkey[j] & kKeyBit30) xkey[j] |= kKeyNoPrice;
  }
  for (double& a : xdnacc) a = 0.0;  // the density statistics start afresh
  xhscnt[11] = 0;
  clear_pi3_all();
  // 5. Time limit, in minutes since the start of the LP.
  if ((xclock() - xtmbeg) / 60.0 > xmxtlp) {
    xerre1 = xmxtlp;
    xertyp = 2;
    xrtcod = 1;
    return false;
  }
  return true;
}

}  // namespace dual

// Clears the work vectors of the pivot row and the pricing list.
void xdclwk() {
  for (int j = 1; j <= xn; ++j) {
    xmrk[j] = 0;
    xtmp[j] = 0.0;
  }
  for (int i = 1; i <= xm; ++i) {
    xpi3[i] = 0.0;
    xpifs[i] = 0.0;
    xiwork[i] = 0;
  }
  xnpi3 = 0;
}

// The LP-iteration progress event of the dual, when one is due.
void xdevit(int force) {
  if (xbbphs != 0 || !events_wanted()) return;
  if (xditcn <= xditev) return;
  if (!(xlufdm >= 1 || force != 0)) return;
  // Primal infeasibilities of the basic variables.
  const double ptol = xdstat == 1 ? xtolx1 : xtolx;
  int np = 0;
  double sp = 0.0;
  for (int i = 1; i <= xm; ++i) {
    const double v = xbxx[i];
    double viol = 0.0;
    if (xblb[i] > -xinf && v < xblb[i] - ptol) {
      viol = xblb[i] - v;
    } else if (xbub[i] < xinf && v > xbub[i] + ptol) {
      viol = v - xbub[i];
    }
    if (viol > 0.0) {
      ++np;
      sp += viol * viol;
    }
  }
  // Dual infeasibilities, in phase 1 only.
  int nd = 0;
  double sd = 0.0;
  if (xdstat == 1) {
    const double dtol = xtold1 * xtolfc;
    for (int j = 1; j <= xj; ++j) {
      const std::int32_t k = xkey[j];
      if (k & kKeyNoPrice) continue;
      double d;
      if (k & kKeyFree) {
        d = std::fabs(xdjsc[j]);
      } else if (k & kKeyAtUpper) {
        d = xdjsc[j];
      } else {
        d = -xdjsc[j];
      }
      if (d > dtol) {
        ++nd;
        sd += d * d;
      }
    }
  }
  xevitr(xprgev, xclock() - xtmbeg, xdit0 + xditcn, xlpobj, 2, xdstat, np, std::sqrt(sp), nd, std::sqrt(sd));
  xevflu(xprgev);
  xdlitr(xprgev);
  xditev = xditcn;
  xdobev = xlpobj;
}

}  // namespace orbe
