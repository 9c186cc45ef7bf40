// Root processing: the pass loop, the reduction loop and the exit work.
#include "engine/ipp/suproc.h"

#include <cmath>

#include "engine/core/blocks.h"
#include "engine/core/clock.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/numeric.h"
#include "engine/core/params.h"
#include "engine/core/progress.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/ipp/activity.h"
#include "engine/ipp/binrec.h"
#include "engine/ipp/fixprop.h"
#include "engine/ipp/ippstate.h"
#include "engine/ipp/rowclass.h"
#include "engine/ipp/rowred.h"
#include "engine/ipp/sepstage.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/mip/cutpool.h"
#include "engine/mip/gaps.h"
#include "engine/mip/ipinit.h"
#include "engine/mip/locbra.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodelp.h"
#include "engine/mip/result.h"
#include "engine/mip/strategy.h"
#include "engine/presolve/lpprep.h"
#include "engine/report/stmip.h"
#include "engine/simplex/dual.h"
#include "engine/simplex/lpstate.h"

namespace orbe {

namespace {

inline bool failed() { return xrtcod != 0; }

// An objective value as the log shows it: the user's sense.
inline double shown(double v) { return xmaxfl == 1 ? -v : v; }

// The LP value the exit work reports: rounded up for an integral objective.
double exit_value() { return xintob == 1 ? xceitl(xlpobj) : xlpobj; }

void set_lower(double v) { xsetzl(v); }

// The trace of the reduction loop and of root processing.
void trace(const char* text, double value) {
  if (xoutlv >= 3) xlogfm("(A,T30,3I8,F23.5)", {text, xrtcod, ipsta, xertyp, value});
}

// One pass from its start value on; false when the pass loop must end (with
// xrtcod saying why, 0 when it simply stops).
bool run_pass(double* work, int p) {
  const SepCalls& c = xspcal;
  // 1. An interrupt ends root processing before the pass does anything.
  if (xintrp() != 0) {
    xrtcod = 1;
    xertyp = 10;
    return false;
  }
  // 2. Row classes and variable-bound tables.
  c.setrt();
  if (failed()) return false;
  c.setvb();
  if (failed()) return false;
  // 3. The start value; the tableau families.
  const double start = xlpobj;
  xnchg = 0;
  xsepta();
  if (failed()) return false;
  // 4.-6. The activity bounds and the reduction loop; xipxov back on every path.
  const int ipxov = xipxov;
  c.camap();
  if (!failed()) xsupre(work);
  trace(" - xsupre: rc ipsta ert xzlbnd", xzlbnd);
  xipxov = ipxov;
  if (failed()) return false;
  // 7. The reference stack count.
  xsupjr = xnjstk;
  // 8. The classic separators, the reductions of the stage, the pool's cuts.
  xsepcl(work);
  if (failed()) return false;
  // 9. The pass's gain.
  const double after = xlpobj;
  if (xoutlv >= 2) xlogfm("(1X,A,I5,T46,F31.5)", {"  LP-value after pass", p, shown(after)});
  // 10. No gain beyond xtolx and nothing changed by the stage: done.
  if (start + xtolx >= after && xnchg < 1) return false;
  return p < xmxpsu;
}

// Exit step 3: the empty columns fixed where their cost drives them. False
// when fix-and-propagate failed (its code stands); an empty column with an
// infinite favoured bound leaves 6 with 2006 once every column was seen.
bool fix_empty_columns() {
  bool unfixable = false;
  for (int j = 1; j <= xn; ++j) {
    if (xjstat[j] > 0) continue;
    if ((xkey[j] & kKeyFixed) != 0) {
      xjstat[j] = 1;
      continue;
    }
    if (xnenta[j] > 0) continue;
    const bool lo = std::fabs(xlb[j]) < xinf;
    const bool up = std::fabs(xub[j]) < xinf;
    const double cost = xcost[j];
    int dir = 0;
    if (cost > 0.0) {
      dir = lo ? 1 : 0;
    } else if (cost < 0.0) {
      dir = up ? 2 : 0;
    } else if (lo) {
      dir = 1;
    } else if (up) {
      dir = 2;
    } else {
      // A free empty column without cost: at zero.
      xlb[j] = 0.0;
      xub[j] = 0.0;
      xkey[j] = (xkey[j] | kKeyFixed) & ~kKeyFree;
      dir = 1;
    }
    if (dir == 0) {
      unfixable = true;
      continue;
    }
    int col = j;
    xassgt(col, dir);
    if (failed()) return false;
  }
  if (unfixable) {
    xrtcod = 6;
    xertyp = 2006;
  }
  return true;
}

// Exit step 9's scaling: the model goes back to the scaled form the search
// works on, with fresh factors and a new row copy for the dual.
void scale_back() {
  const int rc = xrtcod;
  const int ert = xertyp;
  const int level = xoutlv;
  xoutlv = level - 1;
  xscalm();
  ximscl();
  xgen01();
  xcamapw();
  xlufdm = 1;
  xdrwm = 0;
  xoutlv = level;
  if (rc != 0) {
    xrtcod = rc;
    xertyp = ert;
  }
}

// Exit steps 3 to 9, on a clean end of the passes. The code they leave
// decides steps 10 and 11.
void clean_exit(double* work) {
  // 3. Empty columns.
  if (!fix_empty_columns() || failed()) return;
  // 4. Fixings since the last record need the LP once more.
  if (xnjstk > xsupjr) {
    xspcal.slvlp(work);
    if (failed()) return;
  }
  // 5. The LP value as the root's bound.
  const double value = exit_value();
  xfunaf = value;
  set_lower(value);
  // 6. The fractional count; a first cut-off from the LP gap factor.
  xnfra = xnfrac;
  if (std::fabs(xzubnd) >= xinf && xlpgap < xinf) {
    const double a = std::fabs(value);
    xzubnd = value + (a <= xtolx ? xtolx : xlpgap * a);
  }
  // 7. The cut-off.
  if (std::fabs(xzubnd) < xinf && xoutlv >= 2) {
    if (xmaxfl == 1) {
      xlogfm("(1X,A,T46,F31.5)", {"- lower bound for ip-solution", -xzubnd});
    } else {
      xlogfm("(1X,A,T46,F31.5)", {"- upper bound for ip-solution", xzubnd});
    }
  }
  // 8. The local-branching row for the heuristics that use it.
  if (xlbrow == 0 && (xlocs == 2 || xheutp == 2)) {
    xaplbr();
    if (failed()) return;
  }
  // 9. The LP once more, on the model scaled back.
  xspcal.slvlp(work);
  if (xscflg <= 0 && xscale >= 2) scale_back();
}

}  // namespace

void xsupre(double* work) {
  int jprev = xnjstk;
  int r = 0;
  for (;;) {
    // 1. A new sweep.
    xnchg = 0;
    ++r;
    // 2. Redundant rows, duality fixing.
    xtesro();
    if (failed()) return;
    xfixcj();
    if (failed()) return;
    // 3. Bound reduction, with the LP after it.
    if (xbndrd > 0) {
      xmipbr(0);
      if (failed()) return;
      xspcal.slvlp(work);
      if (failed()) return;
      xgen01();
      if (failed()) return;
    }
    // 4. Row tests.
    xfixal();
    if (failed()) return;
    // 5. Coefficient reduction, after the rows made redundant by this sweep.
    if (xnored > 0) {
      if (xnjstk > jprev || xnchg >= 1) {
        xtesro();
        if (failed()) return;
      }
      if (xnnunc > 0) {
        xrdcof();
        if (failed()) return;
      }
    }
    // 6. The LP, and the root's bound with it.
    xspcal.slvlp(work);
    if (failed()) return;
    if (xlpobj > xzlbnd + xtolzr) set_lower(xlpobj);
    // 7. Another sweep while this one changed the model.
    const bool changed = xnjstk > jprev || xnchg >= 1;
    jprev = xnjstk;
    if (!changed || r > xmxecr) return;
  }
}

void xsupro(double* work) {
  xsupbg();
  if (!failed()) {
    for (int p = 1;; ++p) {
      xsuppn = p;
      if (!run_pass(work, p)) break;
    }
  }
  // 1. The separators' manager.
  if (xmmhdl != nullptr) xspcal.mmdel(xmmhdl);
  xmmhdl = nullptr;
  // 2.-9. A clean end fixes what is left and takes its bounds.
  if (!failed()) clean_exit(work);
  // 10. The value of the remaining steps.
  const double value = exit_value();
  // 11.-12. The final bounds, unless the end was a failure below 7.
  if (xrtcod == 0 || xrtcod >= 7) {
    xfunaf = value;
    set_lower(value);
    if (xnints > 0) {
      if (xrtcod >= 7) set_lower(zbest);
      xcutup();
      xtglgp();
    }
  }
  // 13. The cut-generation events to the display.
  const bool normal = xrtcod == 0 || (xrtcod >= 7 && xrtcod <= 9);
  if (normal && xprgev != nullptr && xdspmi() != 0) {
    xmgcut(xprgev);
    xevflu(xprgev);
    xdlcut(xprgev);
  }
  // 14. The root's bound.
  if (xoutlv >= 2) xlogfm("(1X,A,T46,F31.5)", {"- LP-value after supernode processing", shown(xzlbnd)});
  // 15. Counters; the fixings become the root's.
  xsupit = xiter - xsupit;
  xnfix = xnjstk;
  xsuptm = xclock() - xsuptm;
  // 16. The pages and the trace.
  if (xoutlv > 0) {
    xstsup();
    if (xusepl > 0) xstcpl(&xcutpl);
  }
  trace("- xsupro: rc ipsta ert xzlbnd", xzlbnd);
  // 17. The solution stage, the phase.
  if (xstage >= 0 && xstage <= 2) xstage += 3;
  xbbphs = xsupbp;
  if (xrtcod == 0) xertyp = 0;
}

}  // namespace orbe
