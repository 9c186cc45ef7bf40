#include "engine/solve/lpopt.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/blocks.h"
#include "engine/core/checks.h"
#include "engine/core/clock.h"
#include "engine/core/files.h"
#include "engine/core/imr.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/memview.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/placeholder.h"
#include "engine/core/progress.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/io/modfiles.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lumem.h"
#include "engine/mip/ipcert.h"
#include "engine/mip/ipopt.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/result.h"
#include "engine/presolve/compact.h"
#include "engine/presolve/lpprep.h"
#include "engine/report/basfile.h"
#include "engine/report/stlp.h"
#include "engine/report/stmodel.h"
#include "engine/simplex/crossover.h"
#include "engine/simplex/dual.h"
#include "engine/simplex/lpcert.h"
#include "engine/simplex/lpsetup.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/primal.h"
#include "engine/simplex/simplex.h"
#include "engine/solve/pscert.h"
#include "engine/solve/readback.h"
#include "platform/runtime/fmt.h"
#include "platform/runtime/units.h"

namespace orbe {

namespace {

bool log_open() { return xlogop == 1; }

// Points the address variable `var` at block k of the work memory whose
// element 1 is `base`; null when the block is not laid out.
template <class T>
void point(T*& var, double* base, int k) {
  const WorkBlock& b = xblktb[k];
  var = (base != nullptr && b.start >= 1 && b.len > 0) ? base1<T>(base + (b.start - 1)) : nullptr;
}

// The settings the simplex codes may change, kept for the end of the LP.
struct Saved {
  double tolx, tolx1, tolx2, told1, told2, tolr1, tolr2, pivlu, dropf;
  int cycsw, chztp, djscl, lptyp;
};

Saved save_settings() {
  return Saved{xtolx, xtolx1, xtolx2, xtold1, xtold2, xtolr1, xtolr2, xpivlu, xdropf,
               xcycsw, xchztp, xdjscl, xlptyp};
}

void restore_settings(const Saved& s) {
  xtolx = s.tolx;
  xtold1 = s.told1;
  xtold2 = s.told2;
  xtolx1 = s.tolx1;
  xtolx2 = s.tolx2;
  xtolr1 = s.tolr1;
  xtolr2 = s.tolr2;
  xpivlu = s.pivlu;
  xdropf = s.dropf;
  xcycsw = s.cycsw;
  xchztp = s.chztp;
  xdjscl = s.djscl;
  xlptyp = s.lptyp;
}

// Step 1: the LP model blocks 1..28, 48 and 49.
void point_model_blocks(double* base) {
  point(prehis, base, 1);
  point(pretyp, base, 2);
  point(xlb, base, 3);
  point(xub, base, 4);
  point(xcost, base, 5);
  point(xjcp, base, 6);
  point(xrcnam, base, 7);
  point(xrcptr, base, 8);
  point(xrclen, base, 9);
  point(xnenta, base, 10);
  point(xdscal, base, 11);
  point(xx, base, 12);
  point(xlpsol, base, 13);
  point(xpi, base, 14);
  point(xdjsc, base, 15);
  point(xkey, base, 16);
  point(xstat, base, 17);
  point(xmdact, base, 18);
  point(xmrhs, base, 19);
  point(xinact, base, 20);
  point(xbxx, base, 21);
  point(xjcpin, base, 22);
  point(xrperm, base, 23);
  point(xstaol, base, 24);
  point(xlbold, base, 25);
  point(xubold, base, 26);
  point(xscold, base, 27);
  point(xmrold, base, 28);
  point(xa, base, 48);
  point(xia, base, 49);
}

// Step 17: the work vectors of the scaling. Their blocks when the solver
// layout exists; otherwise the free space behind the used part of the work
// memory (xy2 xmmax elements behind xy1). False when that space is missing.
bool point_scaling_vectors(double* base) {
  if (xblktb[56].len > 0 && xblktb[57].len > 0) {
    point(xy1, base, 56);
    point(xy2, base, 57);
  } else {
    const std::int64_t first = std::max(xbsize, 1);
    const std::int64_t end = first + 2 * static_cast<std::int64_t>(xmmax);
    if (base == nullptr || end > xmelem) {
      xmemmb = static_cast<int>(std::min<std::int64_t>(
          static_cast<std::int64_t>(static_cast<double>(end) * 8.0 / 1048576.0) + 5, 2147483647));
      xrtcod = 1;
      xertyp = 19;
      return false;
    }
    xy1 = base1<double>(base + (first - 1));
    xy2 = base1<double>(base + (first - 1 + xmmax));
  }
  std::fill(xy1 + 1, xy1 + 1 + std::max(xm, 1), 0.0);
  std::fill(xy2 + 1, xy2 + 1 + std::max(xm, 1), 0.0);
  return true;
}

}  // namespace

// The message line of a run without failure, by the LP status. Status 2
// from the preprocessing's proof of dual infeasibility leaves the LP
// infeasible or unbounded; of a model with integer structure only the LP
// relaxation is known unbounded (its integer points may be none).
void xlpmsg() {
  const bool ip = xhasip() == 1;
  switch (lpsta) {
    case 0:
      xline1 = rt::format("(A,T33,F31.10)", {"- LP solved - optimal value ", xlpfun});
      break;
    case 1: xline1 = "- problem is infeasible"; break;
    case 2:
      if (xpsdif == 1)
        xline1 = ip ? "- LP relaxation is infeasible or unbounded" : "- problem is infeasible or unbounded";
      else
        xline1 = ip ? "- LP relaxation is unbounded" : "- problem is unbounded";
      break;
    default: xline1 = "- problem is not solved"; break;
  }
}

namespace {

// The end of every run of the LP driver.
void close_lp(const Saved& saved) {
  // 1. Time of the run.
  xlptim = xclock() - xtmbeg;
  // 2. LP statistics page.
  if (xoutlv > 0) xstlpo();
  // 3. The message file.
  if (xmsgop == 1) {
    rt::close(xmsgun);
    xmsgop = 0;
  }
  // 4. The settings of the caller.
  restore_settings(saved);
  // 5. An integer phase follows: its node LPs run without big-M and keep the LU arrays.
  if (lpsta == 0 && xhasip() == 1) {
    xusebm = 0;
    return;
  }
  // 6. Otherwise the LU arrays are released.
  if (xnallu >= 1) {
    xmemlu = -1;
    xacllp();
  }
}

// Flushes the pending progress events and releases the list.
void release_progress() {
  xevflu(xprgev);
  xevfre(xprgev);
}

}  // namespace

// Solve entry: the LP relaxation, then the integer phase.
void xsolmp(int& direction, int& status, int& phase, double& objective) {
  // 1. A fresh progress list.
  xertyp = 0;
  phase = 0;
  xevnew(xprgev);
  // 2. Direction.
  if (direction < 0) {
    xsense = -1.0;
    xminmx = "MAX";
  } else {
    xsense = 1.0;
    xminmx = "MIN";
  }
  // 3. The internal model.
  xmdflg = 0;
  xbdimr();
  if (xrtcod != 0) {
    xplchk();
    release_progress();
    return;
  }
  // 4.-5. The LP.
  if (xoutlv >= 2 && log_open()) xlogln(" - solve initial LP");
  xlpopt(xmbase);
  // 6. Outcome; the preprocessing may have moved the row indices.
  if (lpsta == 1) {
    xsloc = 1;
  } else if (lpsta == 2) {
    xsloc = 2;
  } else if (lpsta > 2) {
    xsloc = 4;
  }
  point(xia, xmbase, 49);
  // 7. Trace.
  if (xoutlv >= 2 && log_open()) {
    xlogfm("(A,3I3,F30.6)", {" - LP: rc ert xlpsta xlpfun", xrtcod, xertyp, lpsta, xlpfun});
  }
  // 8. The LP result.
  objective = xlpfun;
  status = lpsta;
  // 9. The integer phase starts only from an optimal relaxation.
  if (lpsta == 0 && xrtcod == 0) {
    if (xdspmi() & 1) {
      xevrlp(xprgev, 0.0, xiter, xlpobj);
      xevflu(xprgev);
      xdlrlp(xprgev);
    }
    xsloc = 0;
    if (xhasip() == 1) {
      xsloc = 3;
      status = 4;
      phase = 1;
      if (xoutlv >= 2 && log_open()) xlogln(" - solve IP");
      xipopt(xmbase);
      objective = xipfun;
      const bool complete = ipsta == 0;
      const bool found = xnints > 0;
      status = complete ? (found ? 0 : 1) : (found ? 3 : 4);
      xsloc = status;
      // The integer result vectors keep the failure of the integer phase.
      const int rc = xrtcod, ert = xertyp;
      xiprpt(xmbase);
      if (rc != 0) {
        xrtcod = rc;
        xertyp = ert;
      }
    }
  }
  // 10. A stand-in that ran fails the solve; pending events shown, list
  //     released.
  xplchk();
  release_progress();
}

namespace {

// How a stage of the LP driver ends: the run goes on, or it ends with the
// closing sequence (`stop`: the LP status handed over first; `report`: the
// same with the message line of a run without failure).
enum class Next { on, stop, report };

// Set-up of a run: the model blocks, the phase words, the settings of the
// engine type, the message lines and the counters. Returns the settings of
// the caller, which the closing sequence restores.
Saved start_run(double* base) {
  // 1. Model blocks.
  point_model_blocks(base);
  // 2. Trace.
  if (xoutlv >= 2) xlogln(" - LP-optimize");
  // 3. Phase words; engine type 3 runs as the dual simplex.
  xbbphs = 0;
  xrtcod = 0;
  xxovph = 0;
  xfour = 0;
  if (xlptyp == 3) xlptyp = 2;
  // 4. Crossover type of a model with integer structure.
  if (xipxov <= 1 && xhasip() == 1) xipxov = 2;
  // 5. The dual simplex starts from a slack basis unless a basis file is asked for.
  if (xlptyp == 2) {
    xdrwws = 1;
    if (xstart == 1 || xstart == 4 || xstart == 5) xstart = 0;
    xdjscl = 3;
  }
  // 6. Trace.
  if (xoutlv >= 2) xlogfm("(A,4I2)", {" - xlpopt start lptyp scale xlppre", xstart, xlptyp, xscale, xlppre});
  // 7. Message lines, objective, the settings for the closing sequence.
  xline1.blank();
  xline2.blank();
  xlpobj = xlpfun = xinf * xsense;
  const Saved saved = save_settings();
  // 8. Counters and state words of the run.
  xnpprt = 0;
  xndprt = 0;
  xbbphs = 0;
  xtmbeg = xclock();
  lpsta = 5;
  xlprst = 5;
  xcmprc = 0;
  xlpcpd = 0;
  xaoff = 0;
  xdstat = 0;
  xcrtrs = 0;
  xcrtcu = 0;
  xcrtci = 0;
  return saved;
}

// The model checked, range-converted, counted, paged and exported.
Next check_model() {
  // 9. Model check.
  if (xchksw > 0) {
    xchimr();
    if (xrtcod != 0) return Next::stop;
  }
  // 10. Range conversion of an integer model.
  if (xranha > 0 && xhasip() == 1) {
    xrngcv();
    if (xrtcod != 0) return Next::stop;
  }
  // 11.-12. Counters and the set-up check, which decides the LP when an
  //         integer column has no integer value between its bounds.
  xrstlp();
  xchklp();
  if (xrtcod != 0 || lpsta == 1) return Next::report;
  // 13. Model statistics page.
  if (xoutlv > 0) {
    xstmod();
    if (xrtcod != 0) return Next::stop;
  }
  // 14. Model export.
  if (xwrmps == 1 || xwrmps == 2) {
    if (xwrmps == 1) {
      xcrmps();
    } else {
      xwrimr();
    }
    if (xrtcod != 0) return Next::stop;
  }
  return Next::on;
}

// LP preprocessing (or the pass over inactive rows), scaling, compaction
// and the LP parameter page.
Next preprocess_and_scale(double* base, LpGiven& given, LpModel& model) {
  // 15. LP preprocessing, or only the pass over inactive rows. An LP
  //     without integer structure keeps the model as given for the check
  //     of its answer after the postsolve.
  if (xlppre >= 0) {
    if (xhasip() != 1 && xscflg == 0) xcrtsv(model);
    xprepr();
    point(xia, base, 49);
  } else {
    xinrow();
  }
  // 16. A failure, or an LP the preprocessing has decided.
  if (xrtcod != 0 || lpsta == 1 || lpsta == 2) return Next::report;
  // 17. Without preprocessing the model as given is kept for the check of
  //     the answer. Scaling of a model not yet scaled.
  if (xlppre < 0) xcrtgv(given);
  if (xscflg == 0) {
    if (!point_scaling_vectors(base)) return Next::stop;
    xscalm();
    if (xrtcod != 0) return Next::stop;
  }
  // 18. Compaction after preprocessing. Lack of memory leaves the LP whole
  //     and the run goes on; any other failure ends it.
  if (xlpcmp >= 1 && xlppre >= 0) {
    xcmplp();
    if (xrtcod == 1 && xertyp == 19) {
      xrtcod = 0;
      xertyp = 0;
    } else if (xrtcod != 0) {
      return Next::stop;
    }
  }
  // 19. LP parameter page.
  if (xoutlv >= 2) {
    xstlpp();
    if (xrtcod != 0) return Next::stop;
  }
  return Next::on;
}

// The solve: solver blocks, start basis, bound reduction, the simplex, then
// postsolve and descaling. The engine type of the caller comes back after
// the simplex.
Next solve(double* base, const Saved& saved, const LpGiven& given, const LpModel& model) {
  // 20. Solver blocks and the address variables of the LP phase.
  xacsol();
  if (xrtcod != 0) return Next::stop;
  xsetpt(base);
  // 21. Start basis.
  xdstat = 1;
  switch (xstart) {
    case 0: xslbas(); break;
    case 1: xcrash(); break;
    case 2: xinbas(); break;
    case 3: xrsbas(); break;
    case 4:
      xslbas();
      xusebm = 2;
      xstart = 0;
      break;
    case 5:
      xcrash();
      xusebm = 1;
      xstart = 1;
      break;
    default: break;
  }
  if (xrtcod > 0) return Next::stop;
  // 22. General parameter page.
  if (xoutlv >= 3) {
    xstpar();
    if (xrtcod != 0) return Next::stop;
  }
  // 23. A factorization is due at the first iteration.
  xlufdm = 1;
  // 24. Basis check.
  if (xchksw > 0) {
    xchbas();
    if (xrtcod != 0) return Next::stop;
  }
  // 25. Bound reduction for the dual simplex. Lack of LU room skips it.
  if (xlptyp == 2 && xnbinv < xn && xbndha >= 2) {
    xbdrdu();
    if (xrtcod == 1 && xertyp == 5) {
      xrtcod = 0;
      xertyp = 0;
    } else if (xrtcod != 0) {
      return Next::stop;
    }
  }
  // 26. The simplex; its outcome is held aside.
  xsiplx();
  int simplex_rc = xrtcod;
  int simplex_ert = xertyp;
  xlptyp = saved.lptyp;
  // An optimal answer holds for the model as given, to the tolerances the
  // user set, or the simplex cleans it up; else it is no optimum.
  if (simplex_rc == 0 && lpsta == 0 && given.taken) {
    xcrtfy(given, saved.tolx, saved.told1);
    simplex_rc = xrtcod;
    simplex_ert = xertyp;
  }
  // 27. Postsolve, then descaling (the model goes back to its own form even
  //     after a failed simplex). An optimum after preprocessing holds for the
  //     model as given, or the simplex cleans it up on that model.
  xrtcod = 0;
  if (simplex_rc == 0 && lpsta == 0 && model.taken) {
    xcrtps(model, base, saved.tolx, saved.told1);
    simplex_rc = xrtcod;
    simplex_ert = xertyp;
  } else {
    xpstsl(base);
    if (xrtcod == 0 && xstart >= 0 && xscflg > 0) {
      xdscl1();
      if (given.taken) xcrtsn(given);
    }
  }
  // 28. A simplex failure outranks a failure of postsolve or descaling.
  if (simplex_rc != 0) {
    xrtcod = simplex_rc;
    xertyp = simplex_ert;
  }
  return xrtcod != 0 ? Next::stop : Next::on;
}

// The end of a run: after a solve the restart basis and the message lines,
// then the closing sequence with the LP status handed over.
void report(Next how, const Saved& saved) {
  // A stand-in that ran fails the LP whatever followed it.
  if (xplchk()) how = Next::stop;
  // 29. Restart basis, message lines.
  if (how == Next::on && xfrbas >= 0 && xbatyp != 2) {
    xsvbas();
    how = Next::report;
  }
  xlprst = lpsta;
  if (how == Next::on || (how == Next::report && xrtcod == 0)) xlpmsg();
  close_lp(saved);
}

}  // namespace

// The LP optimize driver: set-up, model checks, preprocessing and scaling,
// solve, report; a stage that ends the run goes straight to the report.
void xlpopt(double* base) {
  const Saved saved = start_run(base);
  // The model as given, for the check of the integer phase's solutions.
  xipgvn();
  LpGiven given;
  LpModel model;
  Next next = check_model();
  if (next == Next::on) next = preprocess_and_scale(base, given, model);
  if (next == Next::on) next = solve(base, saved, given, model);
  report(next, saved);
}

void xlpope(double* base) { xlpopt(base); }

// The integer phase alone, on an LP already solved.
void xsolip() {
  if (lpsta != 0) {
    if (xrtcod == 0) xrtcod = -1;
    return;
  }
  if (xhasip() != 1) {
    xrtcod = -2;
    return;
  }
  xipopt(xmbase);
  const int rc = xrtcod, ert = xertyp;
  xiprpt(xmbase);
  if (rc != 0) {
    xrtcod = rc;
    xertyp = ert;
  }
  xcntw = 0;
  xpbndh = 0;
  xmdflg = 0;
}

// The LP alone.
void xsollp() {
  // 1. No detailed log for the interior-point type.
  const int frlog = xfrlog;
  if (xlptyp == 4) xfrlog = 0;
  // 2. The internal model.
  if (xstart >= 0) {
    xmdflg = 0;
    xbdimr();
    if (xrtcod != 0) {
      xfrlog = frlog;
      return;
    }
  }
  // 3. The LP with the model check.
  xchksw = 1;
  xlpopt(xmbase);
  // 4. Later solves start from the crash; the input phase's addresses again.
  xstart = 1;
  xfrlog = frlog;
  point(xbcost, xmbase, 52);
  point(xluval, xmbase, 65);
  point(xlucol, xmbase, 66);
  point(xcoli, xmbase, 67);
  point(xrowi, xmbase, 68);
  point(xrstrt, xmbase, 70);
  point(xrcnam, xmbase, 7);
  point(xrcptr, xmbase, 8);
  point(xrclen, xmbase, 9);
  point(xrnptr, xmbase, 30);
  point(xrnlen, xmbase, 31);
  point(xjcpin, xmbase, 22);
  point(xam, xmbase, xipblk + 12);
  point(xap, xmbase, xipblk + 13);
  point(xrowst, xmbase, xipblk + 30);
  point(xa, xmbase, 48);
  point(xia, xmbase, 49);
  xpbndh = 0;
  xcntw = 0;
  xmdflg = 0;
}

}  // namespace orbe
