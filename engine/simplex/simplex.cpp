// engine/simplex/simplex.cpp — the simplex driver: runs the dual or the
// primal simplex and switches between them, at most three runs per call.
#include <algorithm>
#include <limits>

#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/lu/basis.h"
#include "engine/lu/reinv.h"
#include "engine/simplex/dual.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/simplex.h"

namespace orbe {

int xsiplm(int lptyp) {
  if (xsblim > 0 && lptyp == 2) return xsblim;
  return std::max(xj / 2 + xm, xmitip);
}

// Solves the current LP from the current basis.
void xsiplx() {
  // 1. What the runs may change comes back at the end; runs count from 0.
  const int s_lptyp = xlptyp, s_iter = xiter, s_djscl = xdjscl, s_miter = xmiter;
  const double s_told1 = xtold1, s_told2 = xtold2, s_tolx2 = xtolx2, s_tolx1 = xtolx1, s_tolx = xtolx;
  xrtcod = 0;
  xiter = 0;
  // 2. Iteration limit of an LP of the integer phase.
  if (xbbphs > 0) xmiter = xsiplm(s_lptyp);
  // 3. The runs.
  for (int run = 1;; ++run) {
    xnrvac = 0;
    xnrvsp = 0;
    if (run == 4) {
      if (xoutlv >= 2) xlogfm("(A)", {" more then 3 primal-dual cycles - exit"});
      xrtcod = 6;
      xertyp = 41;
      break;
    }
    const bool dual = xlptyp > 1;
    if (dual) {
      xlptyp = 2;
      xdjscl = 3;
      xsimth.dual();
    } else {
      xsimth.primal();
    }
    if (xrtcod > 1 && xoutlv >= 2) {
      xlogfm("(1X,A,3I8)", {"- engine failure: lpt rc ert", xlptyp, xrtcod, xertyp});
    }
    if (lpsta == 1 || lpsta == 2) break;
    if (!dual) {
      if (xnpprt > 0) {
        // The primal removed its bound perturbation: the dual finishes.
        xsimth.undo();
        if (xrtcod != 0) break;
        xlptyp = 2;
        continue;
      }
      break;
    }
    if (xcalps > 0) {
      xlptyp = xipxov == 3 ? 1 : 0;
      xdjscl = 1;
      continue;
    }
    if (lpsta > 2) {
      xlptyp = 1;
      xdjscl = 1;
      continue;
    }
    break;
  }
  // 4. Bounds a primal run perturbed never outlive the call, whatever ended
  //    it. Then the iterations of all runs and the caller's settings.
  if (xnpprt > 0) xsimth.undo();
  xiter = s_iter + xiter;
  xtolx = s_tolx;
  xtolx1 = s_tolx1;
  xtolx2 = s_tolx2;
  xtold1 = s_told1;
  xtold2 = s_told2;
  xlptyp = s_lptyp;
  xdjscl = s_djscl;
  xmiter = s_miter;
  // 5. A limit in the integer phase is the node LP limit. The LU file
  //    factors the heading the runs left.
  if (xbbphs > 0 && xertyp == 1) xertyp = 4;
  lu::run_ended();
  // 6. Trace.
  if (xoutlv >= 3) {
    xlogfm("(A,T30,3I8,E16.5)", {" - xsiplx: rc lpsta ert", xrtcod, lpsta, xertyp, xlpfun});
  }
}

// The words every dual and primal run starts from.
void simplex::start_words() {
  ir = xout = xin = 0;
  xnfrac = 0;
  lpsta = 5;
  xmxper = xmxder = 0.0;
  if (xmiter < 0) xmiter = xmiter == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -xmiter;
}

}  // namespace orbe
