// Reduced-cost fixing, the settling of its root results and the small
// routines beside it.
#include "engine/mip/rcfix.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/numeric.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/ipp/fixprop.h"
#include "engine/ipp/ippstate.h"
#include "engine/mip/bcloop.h"
#include "engine/mip/branch.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodbr.h"
#include "engine/mip/nodelp.h"
#include "engine/mip/nodes.h"
#include "engine/mip/nodesel.h"
#include "engine/mip/pseudocost.h"
#include "engine/mip/result.h"
#include "engine/mip/strategy.h"
#include "engine/simplex/lpstate.h"
#include "platform/runtime/fmt.h"

namespace orbe {

namespace {

// Scale factor between column j's stored values and its own units.
double unit(int j) { return xscflg > 1 ? xdscal[j] : 1.0; }

// Changes counted by one pass of the rule.
struct RcCount {
  int integer = 0;
  int continuous = 0;
};

// Proposes the bound at distance t from the bound column j sits on (the
// opposite bound, in its own units l and u) when it improves by more than
// xtolx, and stores it; false when it crossed (xrtcod 7).
bool draw_in(int j, double l, double u, double t, bool at_upper, int& count) {
  if (!at_upper) {
    double nu = l + t;
    if (std::fabs(l) >= xinf || !(nu < u - xtolx)) return true;
    xrcfub(j, nu, l);
    if (xrtcod != 0) return false;
    xub[j] = nu * unit(j);
  } else {
    double nl = u - t;
    if (std::fabs(u) >= xinf || !(nl > l + xtolx)) return true;
    xrcflb(j, nl, u);
    if (xrtcod != 0) return false;
    xlb[j] = nl * unit(j);
  }
  ++count;
  return true;
}

// The rule on one column; false when a bound crossed (xrtcod 7).
bool apply_rule(int j, double gap, RcCount& c) {
  if ((xkey[j] & kKeyBasic) || std::fabs(xdjsc[j]) <= xtolx) return true;
  const double f = unit(j);
  double l = xlb[j] / f, u = xub[j] / f;
  const double d = std::fabs(xdjsc[j] * f);
  const bool at_upper = (xkey[j] & kKeyAtUpper) != 0;
  const bool integer = (xkey[j] & kKeyInteger) != 0;
  switch (xjstat[j]) {
    case 0: {
      // A free 0-1 column whose reduced cost alone passes the gap is fixed
      // at the bound it sits on.
      if (!(d > std::fabs(gap))) return true;
      if (!at_upper) {
        double nu = 0.0;
        xrcfub(j, nu, l);
        if (xrtcod != 0) return false;
        xub[j] = nu * f;
      } else {
        double nl = 1.0;
        xrcflb(j, nl, u);
        if (xrtcod != 0) return false;
        xlb[j] = nl * f;
      }
      ++c.integer;
      return true;
    }
    case -2: {
      // A semicontinuous column carries this status too: only an integer
      // column takes a rounded distance.
      const double t = integer ? xflrtl(gap / d) : gap / d;
      return draw_in(j, l, u, t, at_upper, c.integer);
    }
    case -1:
      return xbndrd < 4 || draw_in(j, l, u, gap / d, at_upper, c.continuous);
    default:
      return true;
  }
}

}  // namespace

namespace {

// A proposed upper (`upper`) or lower bound b of column j, given its other
// bound, as xrcfub and xrcflb apply it.
void propose(int j, double& b, double other, bool upper) {
  // 1.-2. Rounding and crossing.
  if (xkey[j] & kKeyInteger) b = upper ? xflrtl(b) : xceitl(b);
  if (upper ? b < other - xtolx : b > other + xtolx) {
    xrtcod = 7;
    return;
  }
  // 3.-6. Undo list, fixing, free bit, change mark.
  record_bound(j, b, other, upper);
  xrtcod = 0;
}

}  // namespace

void xrcfub(int& j, double& u, double& l) { propose(j, u, l, true); }

void xrcflb(int& j, double& l, double& u) { propose(j, l, u, false); }

// Reduced-cost fixing at the node in hand.
void xbdcos() {
  // 1. Gap and counters.
  xrtcod = 0;
  xrcact = 1;
  const double gap = xzubnd - xlpobj;
  RcCount pass, total;
  bool crossed = false;
  // 2. First pass over every structural column.
  for (int j = 1; j <= xn && !crossed; ++j) crossed = !apply_rule(j, gap, pass);
  const int first = pass.integer;
  total.continuous = pass.continuous;
  // 3.-4. Node bound reduction from the changes, and for models with general
  //       integers the rule again over the undo list while it changes bounds.
  while (!crossed && pass.integer > 0 && xbndrd >= 3) {
    total.integer += pass.integer;
    int start = 0;
    xnodbr(start);
    if (xrtcod != 0 || xbrchg < 1 || xmodcl < 3) break;
    pass = RcCount{};
    const int top = xnjstk;
    for (int k = xnfix + 1; k <= top && !crossed; ++k) crossed = !apply_rule(std::abs(xjstck[k]), gap, pass);
    total.continuous += pass.continuous;
  }
  // 5. Trace lines.
  xrcact = 0;
  if (xoutlv >= 3) {
    if (xbndrd < 3 && first > 0) xlogln(rt::list_directed({"xbdcos nodes rc red", xnodes, xrtcod, first}));
    if (xbndrd >= 3 && total.integer > 0)
      xlogln(rt::list_directed({"xbdcos nodes rc nred", xnodes, xrtcod, total.integer}));
    if (total.continuous > 0)
      xlogln(rt::list_directed({"xbdcos nodes rc redc", xnodes, xrtcod, total.continuous}));
  }
}

// The root results made lasting: the undo list above xnfix compacted.
void xrcsum() {
  int kept = xnfix, reduced = 0;
  for (int k = xnfix + 1; k <= xnjstk; ++k) {
    const int j = std::abs(xjstck[k]);
    if (!(xkey[j] & kKeyInteger)) {
      // A continuous column gets its root state back.
      xlb[j] = xlbsav[j];
      xub[j] = xubsav[j];
      xkey[j] &= ~(kKeyFree | kKeyFixed);
      if (xlb[j] <= -xinf && xub[j] >= xinf) xkey[j] |= kKeyFree;
      xjstat[j] = xmarkj[j];
    } else if (!(xkey[j] & kKeyFixed)) {
      // A tightened integer column keeps its bounds for the whole search: they
      // become its root bounds, which every later undo returns to.
      xlbsav[j] = xlb[j];
      xubsav[j] = xub[j];
      nodbr::forget();
      ++reduced;
    } else {
      xjstck[++kept] = xjstck[k];
    }
    xmarkj[j] = 1;
  }
  xnjstk = kept;
  if (xoutlv >= 3) {
    xlogln(rt::list_directed({"red. cost fix.: int. var. fix., bounds red: ", xnjstk, reduced}));
  }
}

void xfixdj() {
  xrtcod = 0;
  const double g = std::fabs(xzubnd - xlpobj);
  int fixed = 0;
  for (int j = 1; j <= xn; ++j) {
    if (xjstat[j] != 0 || !(std::fabs(xdjsc[j] * unit(j)) > g)) continue;
    ++fixed;
    int col = j;
    int kind = (xkey[j] & kKeyAtUpper) ? 2 : 1;
    xassgt(col, kind);
    if (xrtcod > 0) {
      // A contradiction empties the node; a system failure is reported as such.
      if (xrtcod != 6) xrtcod = 7;
      break;
    }
  }
  if (xrtcod == 0 && xmodcl == 1 && xobjmn - xzubnd >= 0.0) xrtcod = 7;
  if (xoutlv >= 3) xlogfm("(A,T30,3I8)", {" - xfixdj: rc ert fixed", xrtcod, xertyp, fixed});
}

double xdstin(double& x) { return std::fabs(std::round(x) - x); }

void xifwup() {
  if (xbbitn != 0) return;
  if (std::fabs(xfrsum) <= xtolx) xfrsum = 0.01;
  if (xnints == 0) {
    xifwgt = std::fabs(xzubnd) < xinf ? std::fabs((xzubnd - xzlbnd) / xfrsum) : std::fabs(xzlbnd / xfrsum) * 0.1;
  } else {
    xifwgt = std::fabs((zbest - xzlbnd) / xfrsum);
  }
}

void xpcinf() {
  if (xnodse <= 0) xnchg = xjbrvar;
  const int c = xnchg;
  if (c == 0 || std::abs(c) > xn) return;
  const float most = std::numeric_limits<float>::max();
  if (c > 0) {
    xpcu[c] = most;
  } else {
    xpcl[-c] = most;
  }
}

}  // namespace orbe
