// Redundant and forced rows, duality fixing and row-test fixing.
#include "engine/ipp/rowred.h"

#include <cmath>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/sorts.h"
#include "engine/core/state.h"
#include "engine/ipp/fixprop.h"
#include "engine/ipp/ippstate.h"
#include "engine/ipp/rowcopy.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/result.h"
#include "engine/mip/strategy.h"
#include "platform/runtime/fmt.h"

namespace orbe {

namespace {

// Fixes column j by direction dir (1 lower bound, 2 upper); true on success.
bool fix(int j, int dir) {
  int c = j, d = dir;
  xassgt(c, d);
  return xrtcod <= 0;
}

// Removes row i and fixes each unfixed column of its valid entries (with
// xjstat < 1) at the bound of the extreme activity the row is held at:
// `at_max` the maximum (a > 0 at the upper bound), else the minimum. False
// when the removal or a fixing fails (xrtcod set).
bool force_row(int i, bool at_max) {
  const int first = xirp[i];
  const int count = xrentr[i];
  xrmrow(i);
  if (xrtcod > 0) return false;
  for (int k = first; k < first + count; ++k) {
    const int j = xja[k];
    if ((xkey[j] & kKeyFixed) != 0 || xjstat[j] >= 1) continue;
    const bool upper = (xar[k] > 0.0) == at_max;
    if (!fix(j, upper ? 2 : 1)) {
      xrtcod = 7;
      return false;
    }
  }
  return true;
}

bool ranged(int i) { return (xkey[xn + i] & kKeyRanged) != 0; }

}  // namespace

void xtesro() {
  const double t = xtolx1, z = xtolzr;
  int count = 0;
  xrtcod = 0;
  for (int i = 1; i <= xm; ++i) {
    if (xinact[i] < 2) continue;
    const int s = xn + i;
    const double up = -xlb[s], lo = -xub[s];
    const bool up_fin = up < xinf, lo_fin = lo > -xinf;
    if (xam[i] > up + t || lo - t > xap[i]) {
      xrtcod = 7;
      break;
    }
    // Can no longer reach its upper limit.
    if (xinact[i] == 2 && up_fin && up - t > xap[i]) {
      if (lo_fin) continue;
      xrmrow(i);
      if (xrtcod > 0) break;
      ++count;
    }
    if (lo_fin) {
      if (xinact[i] == 3 && xam[i] > lo + t) {
        if (up_fin) continue;
        xrmrow(i);
        if (xrtcod > 0) break;
        ++count;
      }
      if ((xinact[i] == 3 || xinact[i] == 4) && xap[i] >= lo - z && xap[i] <= lo + z) {
        if (!force_row(i, true)) break;
        ++count;
      }
    }
    if (up_fin && (xinact[i] == 2 || xinact[i] == 4) && xam[i] >= up - z && xam[i] <= up + z) {
      if (!force_row(i, false)) break;
      ++count;
    }
  }
  if (xrtcod == 0) {
    xninac += count;
    xnchg += count;
    if (count >= 1 && xoutlv >= 2) xlogfm("(1X,A,T46,I31)", {"  constraints inactivated", count});
  }
  if (xoutlv >= 3) xlogfm("(A,T30,4I8)", {" - xtesro: rc ipsta ert inact", xrtcod, ipsta, xertyp, count});
}

void xfixcj() {
  const double d = xtold2;
  int count = 0;
  xrtcod = 0;
  for (int j = 1; j <= xn; ++j) {
    if (xjstat[j] != 0 || (xkey[j] & kKeyFixed) != 0) continue;
    const double c = xcost[j];
    if (std::fabs(c) <= d) continue;
    // Lowering the column (c > 0) is safe when its positive entries lie in
    // <= rows and its negative ones in >= rows; raising it the mirror.
    const int pos_state = c > d ? 2 : 3, neg_state = c > d ? 3 : 2;
    bool safe = true;
    const int end = xjcp[j] + xnenta[j];
    for (int k = xjcp[j]; k < end && safe; ++k) {
      const int i = xia[k];
      safe = xinact[i] == (k < xjcm[j] ? pos_state : neg_state) && !ranged(i);
    }
    if (!safe) continue;
    if (!fix(j, c > d ? 1 : 2)) break;
    ++count;
  }
  xnfix += count;
  xnchg += count;
  if (xrtcod <= 0) {
    xrtcod = 0;
    if (count >= 1 && xoutlv >= 2) xlogfm("(1X,A,T46,I31)", {"  variables fixed in duality tests", count});
  }
  if (xoutlv >= 3) xlogfm("(A,T30,4I8)", {" - xfixcj: rc ipsta ert fixed", xrtcod, ipsta, xertyp, count});
}

namespace {

// Tightens the entries of the free 0-1 columns of row i (state 2 or 3);
// returns the number of coefficients changed.
int reduce_row(int i) {
  const int s = xn + i;
  const double t = xtolx;
  const int first = xirp[i], end = first + xrentr[i];
  int changes = 0;
  for (int k = first; k < end; ++k) {
    if (xjstat[xja[k]] != 0) continue;
    const double a = xar[k];
    double na = a;
    if (xinact[i] == 3) {
      const double lo = -xub[s];
      if (a >= 0.0) {
        if (xam[i] + a > lo + t && xam[i] + 0.001 < lo) {
          na = lo - xam[i];
          if (xapinf[i] == 0) xap[i] += na - a;
        }
      } else if (xam[i] - a > lo + t && xam[i] < lo - 0.001) {
        na = xam[i] - lo;
        xub[s] = a - xam[i];
        xam[i] += na - a;
      }
    } else {
      const double up = -xlb[s];
      if (a >= 0.0) {
        if (xap[i] - a < up - t && up + 0.001 < xap[i]) {
          na = xap[i] - up;
          xlb[s] = a - xap[i];
          xap[i] += na - a;
        }
      } else if (xap[i] + a < up - t && up < xap[i] - 0.001) {
        na = up - xap[i];
        if (xaminf[i] == 0) xam[i] += na - a;
      }
    }
    if (na != a) {
      xar[k] = na;
      ++changes;
    }
  }
  return changes;
}

}  // namespace

void xrdcof() {
  int count = 0;
  for (int i = 1; i <= xm; ++i) {
    if ((xinact[i] != 2 && xinact[i] != 3) || ranged(i) || xrentr[i] < 1) continue;
    const int first = xirp[i], last = first + xrentr[i] - 1;
    if (std::fabs(std::fabs(xar[first]) - 1.0) <= xtolzr && std::fabs(std::fabs(xar[last]) - 1.0) <= xtolzr)
      continue;
    const int n = reduce_row(i);
    if (n > 0) {
      count += n;
      xwork[i] = 1;
    }
  }
  xncfrd += count;
  if (count > 0) {
    for (int i = 1; i <= xm; ++i) {
      if (xwork[i] == 0) continue;
      xwork[i] = 0;
      xsrtab(xar, xja, xirp[i], xirp[i] + xrentr[i] - 1);
    }
    xcrimr();
    if (xoutlv >= 2) xlogfm("(1X,A,T46,I31)", {"  coefficients reduced", count});
  }
  xnchg += count;
  if (xoutlv >= 3) xlogfm("(A,T30,4I8)", {" - xrdcof: rc ipsta ertyp reduced", xrtcod, ipsta, xertyp, count});
}

void xfixal() {
  const int mark = xnjstk;
  xrtcod = 0;
  bool stop = false;
  if (xmodcl == 1) {
    for (int j = 1; j <= xn && !stop; ++j) {
      if (xjstat[j] != 0) continue;
      const double c = xcost[j];
      if (c > xtolx1 && c * xub[j] + xobjmn >= xzubnd) {
        stop = !fix(j, 1);
      } else if (c < -xtolx1 && xobjmn - c * xub[j] >= xzubnd) {
        stop = !fix(j, 2);
      }
    }
  }
  for (int i = 1; i <= xm && !stop; ++i) {
    if (xinact[i] < 2) continue;
    const int s = xn + i;
    const double slack = -xam[i] - xlb[s], tol_up = std::fabs(xlb[s]) * xtolfx + 0.001;
    const double room = xap[i] + xub[s], tol_lo = std::fabs(xub[s]) * xtolfx + 0.001;
    if (slack < -tol_up || room < -tol_lo) {
      xrtcod = 7;
      stop = true;
      break;
    }
    const int st = xinact[i];
    const bool up_test = xaminf[i] == 0 && (st == 2 || st == 4);
    const bool lo_test = xapinf[i] == 0 && (st == 3 || st == 4);
    if (!up_test && !lo_test) continue;
    // One walk serves both tests: the upper one first, the lower one for a
    // column the upper one leaves free.
    const int first = xirp[i], end = first + xrentr[i];
    for (int k = first; k < end && !stop; ++k) {
      const int c = xja[k];
      const double a = xar[k];
      if (xjstat[c] != 0) continue;
      if (up_test && std::fabs(a) > slack + tol_up) {
        stop = !fix(c, a > 0.0 ? 1 : 2);
      } else if (lo_test && std::fabs(a) > room + tol_lo) {
        stop = !fix(c, a > 0.0 ? 2 : 1);
      }
    }
  }
  if (!stop) {
    xrtcod = 0;
    return;
  }
  const int n = xnjstk - mark;
  xnchg += n;
  if (xoutlv >= 2 && n > 0) xlogfm("(1X,A,T46,I31)", {"  variables fixed in xfixal", n});
  if (xoutlv >= 3) xlogfm("(A,T30,3I8)", {" - xfixal: rc ert xjpntr", xrtcod, xertyp, xnjstk});
}

}  // namespace orbe
