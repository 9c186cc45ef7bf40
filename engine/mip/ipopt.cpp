// The integer phase of a solve: classification, integer memory, set-up and
// root LP, root processing, node table, initial heuristic and the search,
// then the end that every path but a refused node table takes in full.
#include "engine/mip/ipopt.h"

#include <algorithm>
#include <cmath>

#include "engine/core/blocks.h"
#include "engine/core/clock.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/placeholder.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/cuts/cpool.h"
#include "engine/ipp/binrec.h"
#include "engine/ipp/rowclass.h"
#include "engine/ipp/suproc.h"
#include "engine/mip/bcloop.h"
#include "engine/mip/cutpool.h"
#include "engine/mip/heuri.h"
#include "engine/mip/ipinit.h"
#include "engine/mip/miplayout.h"
#include "engine/mip/nodefile.h"
#include "engine/mip/nodes.h"
#include "engine/mip/nodetable.h"
#include "engine/mip/result.h"
#include "engine/mip/strategy.h"
#include "engine/report/stmip.h"
#include "engine/simplex/lpstate.h"
#include "platform/runtime/fmt.h"

namespace orbe {

namespace {

// The five parameters the classification, the strategy defaults and the
// search change for the duration of one phase.
struct PhaseParams {
  int nodse = xnodse, prlev = xprlev, nodis = xnodis, ndfpa = xndfpa, lptyp = xlptyp;
  void restore() const {
    xnodse = nodse;
    xprlev = prlev;
    xnodis = nodis;
    xndfpa = ndfpa;
    xlptyp = lptyp;
  }
};

// What the end needs to know of how far the start came.
struct PhaseRun {
  PhaseParams params;
  bool roots_saved = false;  // the root bounds xlbsav/xubsav hold the columns' root bounds
};

// End steps 1 to 3: the times, the root state of every column on the undo
// list, the phase's memory.
void close_phase(const PhaseRun& run) {
  // 1. Times in minutes: since the start of the LP, and in this phase.
  const double now = xclock();
  xctime = (now - xtmbeg) / 60.0;
  xsipti += (now - xiptm0) / 60.0;
  // 2. The root bounds back; before they were saved the list holds only the
  //    set-up's fixings, at their root bounds already.
  if (run.roots_saved && xjstck != nullptr) {
    int depth = 0;
    xrstbd(depth);
  }
  xnjstk = 0;
  // 3. The manager, and with it every pooled object of the phase; the cut
  //    pool first, whose records are not the manager's.
  if (xipmgr != nullptr && xcutpl != 0) cpool_destroy(xipmgr, xcutpl);
  if (xipmgr != nullptr) xmmdel(xipmgr);
  xipmgr = nullptr;
  xcutpl = 0;
  xcpcut = 0;
}

// End steps 4 to 9.
void end_phase(const PhaseRun& run) {
  close_phase(run);
  // 4. The search's own ends are success; a stand-in that ran is not.
  xplchk();
  if (xrtcod >= 7 && xrtcod <= 10) xrtcod = 0;
  if (xrtcod == 0) {
    xline1 = "- B&B-search completed";
    ipsta = 0;
  } else if (xrtcod == 1) {
    xline1 = "- optimization stopped due to resource limitations";
  } else {
    xline1 = "- fatal error - look into message file";
  }
  // 5. The best value, or none.
  if (xnints > 0) {
    xline2 = rt::format("(A,T33,F31.5)", {"- Best integer solution", xipfun});
  } else {
    xline2 = "- No solution found";
  }
  // 6. The statistics page.
  if (xoutlv >= 1) xstmip();
  // 7. The parameters back.
  run.params.restore();
  // 8. Trace.
  if (xoutlv >= 3) {
    xlogfm("(A,3I3,I8,F31.5)", {" - xipopt: rc ipsta ert node zbest", xrtcod, ipsta, xertyp, xnodes, zbest});
  }
  // 9. The node table goes; the phase's outcome stays.
  xntrel();
}

// Start step 7: the cut pool for root processing, when asked and possible.
void make_cut_pool() {
  if (xipmgr == nullptr) {
    xusepl = 0;
    return;
  }
  std::int32_t maxcuts = 0, maxnz = 0;
  xcplim(maxcuts, maxnz);
  cpool_create(xipmgr, xcutpl, maxnz, maxcuts);
  if (xcutpl == 0) {
    xusepl = 0;
    return;
  }
  xcpini(xcutpl);
  xcpcut = xcpscr(xcutpl);
}

// Start step 9: the improvement and gap tolerances no looser than 1 / (|tree
// bound| + 1).
void adjust_tolerances() {
  if (xnogap >= 1) return;
  const double t = 1.0 / (std::fabs(xzlbnd) + 1.0);
  if (xrimpr > t) {
    xrimpr = t;
    if (xoutlv >= 2) xlogfm("(A,E20.6)", {" - tolerance xrimpr modified to", xrimpr});
  }
  if (xglgap > t) {
    xglgap = t;
    if (xoutlv >= 2) xlogfm("(A,E20.6)", {" - tolerance xglgap modified to", xglgap});
  }
}

// A step failed when it left a return code. A message number left with
// return code 0 reports no failure (a routine that went on after noting
// it), so it decides nothing here and is dropped.
bool failed() {
  if (xrtcod != 0) return true;
  xertyp = 0;
  return false;
}

}  // namespace

namespace {

// The integer columns of the LP that their bounds do not keep within xpibnd
// (xnpibd): integrality is not enforced beyond it, which the log says.
void count_beyond_range() {
  xnpibd = 0;
  for (int j = 1; j <= xn; ++j) {
    if ((xkey[j] & kKeyInteger) == 0 || xstat[j] <= -2) continue;
    const double f = xscflg > 1 ? xdscal[j] : 1.0;
    const double lb = xlb[j] <= -xinf ? xinf : std::fabs(xlb[j] / f);
    const double ub = xub[j] >= xinf ? xinf : std::fabs(xub[j] / f);
    if (std::max(lb, ub) > xpibnd) ++xnpibd;
  }
  if (xnpibd > 0 && xoutlv >= 2) {
    xlogfm("(A,I10)", {" - integer columns not bounded within xpibnd:", xnpibd});
    xlogfm("(A,E12.5)", {"   their integrality is not enforced beyond xpibnd =", xpibnd});
  }
}

}  // namespace

void xntrel() {
  if (xntcnt <= 0 && xnodei == nullptr) return;
  const int rc = xrtcod, ert = xertyp;
  xntsiz = -1;
  xacbab();
  xrtcod = rc;
  xertyp = ert;
}

bool xipcfg(double* work) {
  // 2. Classification and the integer blocks.
  xsipti = 0.0;
  xipcls();
  xacmip();
  if (xrtcod != 0) return false;
  // 3. Strategy, block addresses.
  xbbdef();
  xsetip(work);
  if (xrtcod != 0) return false;
  ipsta = 1;
  // 4. The heading; the integer columns beyond the integer range.
  if (xoutlv >= 2) xlogln(" - IP-optimize");
  count_beyond_range();
  // 5. The integer phase does not run the simplex type 4.
  if (xlptyp == 4) xlptyp = 0;
  return true;
}

bool xipbeg(double* work) {
  // 1. The phase's manager.
  xipmgr = nullptr;
  xcutpl = 0;
  xcpcut = 0;
  xipmgr = xmmnew(10, 5);
  xrtcod = 0;
  xertyp = 0;
  xiptm0 = xclock();
  // 2.-5.
  if (!xipcfg(work)) return false;
  // 6. Set-up and root LP.
  xipini(work);
  if (failed()) return false;
  // 7. The cut pool of root processing.
  if (xipsw1 > 0 && xusepl > 0) make_cut_pool();
  return true;
}

void xipopt(double* work) {
  // 1.-6. The five parameters and the bound reduction level kept; the start.
  PhaseRun run;
  const int lotst = xlotst;
  if (!xipbeg(work)) {
    xlotst = lotst;
    return end_phase(run);
  }
  // 7. Root processing, or without it the root bounds and the 0-1 columns.
  if (xipsw1 > 0) {
    xsupro(work);
    run.roots_saved = true;
    // A failure with its message ends the phase; a code without one is
    // judged at step 11, a message without a code is none.
    if (xertyp != 0 && xrtcod != 0) {
      xlotst = lotst;
      return end_phase(run);
    }
    if (xrtcod == 0) xertyp = 0;
  } else {
    xgen01b();
    run.roots_saved = true;
  }
  // 8.-10. The level back, the tolerances, the parameter page.
  xlotst = lotst;
  adjust_tolerances();
  if (xoutlv >= 2) xstipp();
  // 11. Decided at the root.
  if (xrtcod >= 7 && xrtcod <= 9) return end_phase(run);
  // 12. Scaling after the LP phase.
  if (xscflg <= 0 && xscale > 0) {
    ximrsc();
    if (xrtcod == 7) return end_phase(run);
  }
  // 13. Clique branching needs a clique of 10 members at least.
  if (xbrheu == 7) xclqck();
  // 14. The node table. A refusal keeps its code and message (19, 20) but
  //     still gives the columns their root bounds, the memory and the
  //     parameters back.
  xacbab();
  if (xrtcod != 0) {
    close_phase(run);
    run.params.restore();
    xntrel();
    return;
  }
  // 15. The search, after the initial heuristic when one is set.
  if (xheutp <= 0) {
    xstlpn();
    if (xrtcod != 0) return end_phase(run);
    xbcloop(work);
  } else {
    xheuri(work);
    if (failed()) return end_phase(run);
    xstart = 0;
    xbcloop(work);
  }
  end_phase(run);
}

}  // namespace orbe
