// The basis pivot step of the pivoting separators: the accuracy and size
// tests of the pivot element, the exchange with the LU update, and the
// clean-up of the work vectors on every path.
#include "engine/separators/pivstep.h"

#include <cmath>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lusolve.h"
#include "engine/lu/luupd.h"
#include "engine/simplex/dual.h"
#include "engine/simplex/dualwork.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpstate.h"

namespace orbe {

namespace {

// The rejection's two trace lines.
void trace_rejection(double v) {
  if (xoutlv < 3) return;
  xlogln(rt::list_directed({"- xout rejected", xout}));
  xlogln(rt::list_directed({" iter ir pivot", xiter, ir, v}));
}

// xpi3, the entering column xy with its count (the integer side's xnfrac),
// and the spike's values and markers listed in xwork, as the dual leaves
// them after a step.
void clean_vectors() {
  xclpi3();
  dual::clear_column();
}

// The exchange took: xin basic, xout not.
bool exchanged() { return (xkey[xin] & kKeyBasic) && !(xkey[xout] & kKeyBasic); }

}  // namespace

bool xpvstb() {
  // 1. Start.
  xpvscl = 1.0;
  xlufdm = 0;
  xrtcod = 0;
  ++xiter;
  // 2. The two computations of the pivot element.
  const double v = xdirin < 0 ? -xy[ir] : xy[ir];
  const double s = 1.0 + std::fabs(v);
  const double d = std::fabs(xpivot - v);
  bool ok = false;
  bool tested = true;
  // 3. Accuracy.
  if (d > 1e-9 * s) {
    if (xoutlv >= 3) xlogln(rt::list_directed({" iterd piv xy(ir)", xiter, xpivot, v}));
    if (xpvflg == 1) {
      xlufdm = 3;
      xrtcod = 3;
      tested = false;
    } else if (d > 1e-8 * s) {
      // 5. The leaving variable is rejected on a fresh factorization.
      trace_rejection(v);
      simplex::reject_leaving();
      simplex::raise_tolpv();
      tested = false;
    }
  }
  // 4. Size of the pivot, then the exchange.
  if (tested) {
    if (std::fabs(xy[ir]) <= xtolpv) {
      trace_rejection(v);
      simplex::reject_leaving();
      xlufdm = 3;
      xrtcod = 3;
    } else {
      xclpi3();
      xtheta /= xpivot;
      xlbpv = xlb[xin];
      xubpv = xub[xin];
      xpvupd();
      ok = xrtcod == 0 && xlufdm <= 0;
      if (!ok && xlufdm == 3) simplex::raise_tolpv();
    }
  }
  // 6. Clean-up on every path; 7. the result.
  clean_vectors();
  return ok && exchanged();
}

void xpvupd() {
  // 1.-2.
  xbxx[ir] = xx[xin];
  ++xnpivs;
  // 3. The LU factors.
  if (xhypth != 0.0) {
    xluup2();
  } else {
    xluupd();
  }
  // 4. Its outcome.
  if (xrtcod != 0) return;
  if (xlufdm != 0) {
    if (xlufdm == 5 && xiter - xitluf <= 1) {
      xrtcod = 1;
      xertyp = 5;
    } else {
      xrtcod = 0;
    }
    return;
  }
  // 5. The basic values along the entering column.
  xy[ir] = xdirin == -1 ? 1.0 : -1.0;
  if (xnfrac > 0) {
    for (int k = 1; k <= xnfrac; ++k) {
      const int i = xystck[k];
      xbxx[i] -= xtheta * xy[i];
    }
  } else {
    for (int i = 1; i <= xm; ++i)
      if (std::fabs(xy[i]) > xtolzr) xbxx[i] -= xtheta * xy[i];
  }
  // 6.-9. The exchange.
  xpvflg = 1;
  xkey[xout] &= ~kKeyBasic;
  if (xout > xn && xnlgbs > 0) --xnlgbs;
  if (xdirot == -1) {
    xkey[xout] |= kKeyAtUpper;
    xx[xout] = xub[xout];
  } else {
    xkey[xout] &= ~kKeyAtUpper;
    xx[xout] = xlb[xout];
  }
  xx[xin] = 0.0;
  xkey[xin] = (xkey[xin] | kKeyBasic | kKeyNoPrice) & ~kKeyAtUpper;
  xh[ir] = xin;
  xbcost[ir] = xcost[xin];
  xblb[ir] = xlbpv;
  xbub[ir] = xubpv;
}

}  // namespace orbe
