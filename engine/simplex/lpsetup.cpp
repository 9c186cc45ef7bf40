#include "engine/simplex/lpsetup.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/blocks.h"
#include "engine/core/files.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/messages.h"
#include "engine/core/model.h"
#include "engine/core/namehash.h"
#include "engine/core/names.h"
#include "engine/core/numeric.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/io/mpsread.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lusolve.h"
#include "engine/lu/reinv.h"
#include "engine/presolve/lpprep.h"
#include "engine/simplex/crossover.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/primal.h"
#include "platform/runtime/units.h"

namespace orbe {

namespace {

bool log_open() { return xlogop == 1; }

bool lower_infinite(double lb) { return lb <= -xinf; }
bool upper_infinite(double ub) { return ub >= xinf; }

void fail(int message, int j) {
  xrtcod = 2;
  xertyp = message;
  xerin1 = j;
}

// The column or row of variable j in a message about its bounds, with the
// record of the model file that gave them.
void bounds_cross(int j) {
  if (j <= xn) {
    xbdcrs(false, j, xbdrec(j));
  } else {
    xbdcrs(true, j - xn, 0);
  }
}

// Closes a unit when it is connected.
void close_if_open(int unit) {
  if (rt::is_connected(unit)) rt::close(unit);
}

// Fixes an empty structural column at the bound its cost prefers. A cost that
// improves without a finite bound in its direction leaves the column free to
// move, so that the simplex reports the LP unbounded. True when fixed.
bool fix_empty_column(int j) {
  double& lb = xlb[j];
  double& ub = xub[j];
  double& c = xcost[j];
  if (std::fabs(c) <= xtolzr) c = 0.0;
  if (c > 0.0) {
    if (lower_infinite(lb)) return false;
    ub = lb;
  } else if (c < 0.0) {
    if (upper_infinite(ub)) return false;
    lb = ub;
  } else if (!lower_infinite(lb)) {
    ub = lb;
  } else if (!upper_infinite(ub)) {
    lb = ub;
  } else {
    lb = ub = 0.0;
  }
  xkey[j] = (xkey[j] | kKeyFixed) & ~kKeyFree;
  return true;
}

// Order, free and fixed marks of variable j from its bounds: 0421 when they
// cross; bit 16 when both are infinite; bit 17 (bit 16 cleared) when they lie
// within xtolfx, the variable then taking its lower bound as its value, or
// with `fixed_to_upper` (the bound check) its upper bound, and 0420 at an
// infinite value. Returns 1 free, 2 fixed, 0 neither, -1 after a failure.
int mark_bounds(int j, bool fixed_to_upper) {
  double& lb = xlb[j];
  double& ub = xub[j];
  std::int32_t& key = xkey[j];
  if (lb > ub) {
    bounds_cross(j);
    return -1;
  }
  if (lower_infinite(lb) && upper_infinite(ub)) {
    key |= kKeyFree;
    return 1;
  }
  if (std::fabs(lb - ub) > xtolfx) return 0;
  key = (key | kKeyFixed) & ~kKeyFree;
  if (fixed_to_upper) {
    lb = ub;
  } else {
    ub = lb;
  }
  if (std::fabs(lb) >= xinf) {
    fail(420, j);
    xerre1 = lb;
    return -1;
  }
  return 2;
}

// Types row i from the bounds of its logical: 1 free, 4 equality, 2
// upper-bounded (the logical's upper bound infinite), 3 lower-bounded, or 2
// and bit 28 (counted in xcntw) when ranged. False after a failure.
bool type_row(int i, bool fixed_to_upper) {
  const int j = xn + i;
  const int kind = mark_bounds(j, fixed_to_upper);
  if (kind < 0) return false;
  if (kind == 1) {
    xinact[i] = 1;
  } else if (kind == 2) {
    xinact[i] = 4;
  } else if (upper_infinite(xub[j])) {
    xinact[i] = 2;
  } else if (lower_infinite(xlb[j])) {
    xinact[i] = 3;
  } else {
    xinact[i] = 2;
    xkey[j] |= kKeyRanged;
    ++xcntw;
  }
  return true;
}

}  // namespace

// Resets the model arrays and counts for a new model.
void xnewlp() {
  // 1. Report and basis files closed, their open flags cleared.
  xrtcod = 0;
  close_if_open(xstaun);
  xopsta = 0;
  close_if_open(xlpsun);
  xoplps = 0;
  close_if_open(xunsol);
  xopips = 0;
  close_if_open(xndfun);
  xndfst = 0;
  close_if_open(xsavun);
  close_if_open(xbaiun);
  close_if_open(xbaoun);
  xopnfl[1] = xopnfl[2] = xopnfl[3] = 0;
  // 2. Name tables and their statistics.
  if (xstorn >= 1) {
    xclhsh();
    xrssum = xcssum = xrsnum = xcsnum = xrchct = 0;
    xrsmax = xcsmax = 1;
    xmdflg = 1;
  } else {
    xmdflg = 0;
  }
  // 3. Counts.
  ximrst = 0;
  xscflg = 0;
  xobjcn = 0.0;
  xertyp = 0;
  xm = xn = xj = 0;
  xmxj = xnbinv = xnzero = 0;
  xrcfre = xnewco = xnints = 0;
  // 4. Arrays, as far as the work memory holds them.
  if (xmbase == nullptr) {
    xpbndh = -1;
    return;
  }
  if (xjcp) xjcp[1] = 1;
  if (xia) std::fill(xia + 1, xia + 1 + std::max(xnzmax, 0), 0);
  if (xmrhs) std::fill(xmrhs + 1, xmrhs + 1 + std::max(xmmax, 0), 0.0);
  for (int j = 1; j <= xjmax; ++j) {
    if (xcost) xcost[j] = 0.0;
    if (xlb) xlb[j] = 0.0;
    if (xx) xx[j] = 0.0;
    if (xlpsol) xlpsol[j] = 0.0;
    if (xub) xub[j] = xinf;
    if (xkey) xkey[j] = 0;
    if (xstat) xstat[j] = 0;
  }
  // 5. Model input starts afresh.
  xpbndh = -1;
  if (xrcptr) xrcptr[1] = 1;
  if (xrnptr) xrnptr[1] = 1;
  // 6. Trace of a failure.
  if (xoutlv >= 2 && log_open() && xrtcod != 0) {
    xlogfm("(1X,A,2I6)", {"- xnewlp rc ert ", xrtcod, xertyp});
  }
}

// Resets the counters of an LP run.
void xrstlp() {
  xnrjcu = xiter = xnpitr = xnditr = xnpivs = xndgpv = 0;
  xlptot = xlutim = xctime = xbitim = xipmtm = 0.0;
  xitluf = xnrcmp = xnccmp = xlutot = xneta = xnfact = 0;
  xnlost = xnsgbs = xnrvsp = xnrvac = 0;
  xmxj = xnbinv = xbasnz = 0;
  xtolfc = 1.0;
  xitfea = -1;
  xcycsw = xcycsw > 0 ? xj : 0;
  xmaxfl = xminmx == "MAX" ? 1 : 0;
  xsense = 1.0;
}

namespace {

// Integer columns whose bounds hold no integer value once rounded: the first
// of them and how many. Such a column makes the model infeasible.
struct NoIntegerValue {
  int first = 0;
  int count = 0;
  void add(int j) {
    if (first == 0) first = j;
    ++count;
    if (count <= 10 && xoutlv >= 2) {
      const std::string_view name = xvname(false, j);
      xlogln(" - no integer value between the bounds of integer column " +
             (name.empty() ? std::to_string(j) : std::string(name)));
    }
  }
  // The model is infeasible: LP status 1, said in the log and in a notice
  // (0227) that names the first such column.
  void report() const {
    if (count == 0) return;
    lpsta = 1;
    if (xoutlv >= 2 && count > 10) xlogln(" - and " + std::to_string(count - 10) + " more integer columns");
    const int rc = xrtcod, ert = xertyp, in1 = xerin1, in2 = xerin2, in3 = xerin3;
    const ftext<64> nam = xernam;
    xbdcrs(false, first, xbdrec(first));
    xertyp = 227;
    xwrnot();
    xrtcod = rc;
    xertyp = ert;
    xerin1 = in1;
    xerin2 = in2;
    xerin3 = in3;
    xernam = nam;
  }
};

}  // namespace

// Set-up check and normalisation of the model before an LP.
void xchklp() {
  // 1. Counts.
  xcntw = 0;
  xsbflg = 0;
  xj = xm + xn;
  // 2. A maximisation runs on negated costs.
  if (xmaxfl == 1) {
    xobjcn = -xobjcn;
    for (int j = 1; j <= xn; ++j) xcost[j] = -xcost[j];
  }
  // 3. The end of the last column.
  xjcp[xn + 1] = xnzero + 1;
  // 4. Structurals.
  xmxj = 0;
  xnbinv = 0;
  xnsosv = 0;
  NoIntegerValue empty;
  for (int j = 1; j <= xn; ++j) {
    double& lb = xlb[j];
    double& ub = xub[j];
    std::int32_t& key = xkey[j];
    // a. Preprocessing status and value.
    xstat[j] = 0;
    xx[j] = 0.0;
    // b. Integer bounds: 0-1 columns, then tolerant rounding of both bounds.
    //    Bounds in order that hold no integer value (0.2 and 0.8) make the
    //    model infeasible; bounds that cross as given are an input error.
    bool no_integer = false;
    if (key & kKeyInteger) {
      key &= ~kKeyBinary;
      ++xmxj;
      if (std::fabs(lb) <= xtolin) {
        lb = 0.0;
        if (std::fabs(ub - 1.0) <= xtolin) {
          ub = 1.0;
          key |= kKeyBinary;
          ++xnbinv;
        }
      }
      if (key & kKeySos) ++xnsosv;
      const bool ordered = lb <= ub;
      ub = xflrtl(ub);
      lb = xceitl(lb);
      no_integer = ordered && lb > ub;
      if (no_integer) empty.add(j);
    }
    // c.-e. Order of the bounds (after rounding), free, or fixed (never at
    //       an infinite value).
    if (!no_integer && mark_bounds(j, false) < 0) return;
    // f. Column length from the starts.
    xnenta[j] = xjcp[j + 1] - xjcp[j];
    if (xnenta[j] < 0) {
      fail(405, j);
      xerin2 = xjcp[j];
      xerin3 = xjcp[j + 1];
      return;
    }
    // g. An empty column is fixed where its cost allows.
    if (xnenta[j] == 0 && !(key & kKeyFixed) && !no_integer) fix_empty_column(j);
  }
  // 5. Logicals: no cost, value or shift; row types.
  for (int i = 1; i <= xm; ++i) {
    const int j = xn + i;
    xstat[j] = 0;
    xx[j] = 0.0;
    xcost[j] = 0.0;
    xkey[j] &= ~kKeyRanged;
    xmrhs[i] = 0.0;
    xbxx[i] = 0.0;
    if (!type_row(i, false)) return;
  }
  // 6. Done; an integer column without an integer value decides the LP.
  xrtcod = 0;
  empty.report();
}

// Bound check of a model with preprocessing status.
void xchbnd() {
  xmxj = xnbinv = xnsosv = 0;
  xmxjac = xnbin = xbinar = 0;
  xcntw = 0;
  // 1. Structurals.
  for (int j = 1; j <= xn; ++j) {
    double& lb = xlb[j];
    double& ub = xub[j];
    std::int32_t& key = xkey[j];
    const bool active = xstat[j] > -2;
    key &= ~(kKeyFree | kKeyFixed);
    // a. Integer and 0-1 columns, counted without rounding; a 0-1 test on
    //    the unscaled upper bound.
    if (key & kKeyInteger) {
      key &= ~kKeyBinary;
      ++xmxj;
      if (active) ++xmxjac;
      const double u = xscflg > 1 ? ub / xdscal[j] : ub;
      if (std::fabs(lb) <= xtolin && std::fabs(u - 1.0) <= xtolin) {
        key |= kKeyBinary;
        ++xnbinv;
        if (active) ++xnbin;
      }
      if (key & kKeySos) ++xnsosv;
    }
    // b. A removed column is out of the LP.
    if (!active) {
      key |= kKeyOutOfLp | kKeyNoPrice;
      xnenta[j] = 0;
      xx[j] = 0.0;
      ++xbinar;
      continue;
    }
    // c. Order, free, fixed (at the upper bound).
    if (mark_bounds(j, true) < 0) return;
    // d. The stored length.
    if (xnenta[j] < 0) {
      fail(405, j);
      xerin2 = xnenta[j];
      xerin3 = 0;
      return;
    }
    // e. An empty column is fixed where its cost allows and then leaves the
    //    LP with its value: no simplex step sets a column outside the LP.
    if (xnenta[j] == 0) {
      if ((key & kKeyFixed) || fix_empty_column(j)) {
        key |= kKeyFixed | kKeyOutOfLp;
        xx[j] = lb;
      }
    }
  }
  // 2. Logicals: active rows typed, inactive rows out of the LP.
  for (int i = 1; i <= xm; ++i) {
    const int j = xn + i;
    xkey[j] &= ~(kKeyFree | kKeyFixed | kKeyRanged);
    if (xstat[j] <= -2) {
      xinact[i] = -std::abs(xinact[i]);
      xkey[j] |= kKeyOutOfLp | kKeyFree | kKeyRowInactive | kKeyNoPrice;
      continue;
    }
    if (!type_row(i, true)) return;
  }
  xrtcod = 0;
}

// Status bits and nonbasic values from the bounds and the basic bits.
void xsetxx() {
  // 1. Counters.
  xnrjcu = 0;
  xrtcod = 0;
  int count = 0;
  // 2. Every variable.
  for (int j = 1; j <= xj; ++j) {
    std::int32_t& key = xkey[j];
    const double lb = xlb[j];
    double& ub = xub[j];
    // a. Bits renewed below.
    key &= ~(kKeyRejected | kKeyFree | kKeyFixed | kKeyNoPrice);
    // b. Free or fixed.
    if (lower_infinite(lb) && upper_infinite(ub)) {
      key |= kKeyFree;
    } else if (std::fabs(lb - ub) <= xtolfx) {
      key |= kKeyFixed | kKeyNoPrice;
      ub = lb;
    }
    if (key & kKeyBasic) {
      // c. Basic: its value lives in xbxx.
      key = (key | kKeyNoPrice) & ~kKeyAtUpper;
      xx[j] = 0.0;
      ++count;
    } else if (key & kKeyOutOfLp) {
      // d. Out of the LP: its value stays.
      key = (key | kKeyNoPrice) & ~kKeyAtUpper;
    } else if (key & kKeyAtUpper) {
      // e. At its upper bound, or at the finite one of the two.
      if (!upper_infinite(ub)) {
        xx[j] = ub;
      } else if (!lower_infinite(lb)) {
        xx[j] = lb;
        key &= ~kKeyAtUpper;
      } else {
        xx[j] = 0.0;
      }
    } else {
      // f. At its lower bound, or at the finite one of the two.
      if (!lower_infinite(lb)) {
        xx[j] = lb;
      } else if (!upper_infinite(ub)) {
        xx[j] = ub;
        key |= kKeyAtUpper;
      } else {
        xx[j] = 0.0;
      }
    }
  }
  // 3. Exactly xm basic variables.
  if (count != xm) {
    xrtcod = 6;
    xertyp = 1020;
    xerin1 = count;
    xerin2 = xm;
    if (xoutlv >= 2 && log_open()) xlogfm("(1X,A,2I10)", {"- xsetxx: basic variables, rows", count, xm});
  }
}

// Slack start basis.
void xslbas() {
  // 1. Every logical basic in the position of its row.
  for (int i = 1; i <= xm; ++i) {
    xh[i] = xn + i;
    xkey[xn + i] = (xkey[xn + i] | kKeyBasic) & ~kKeyAtUpper;
  }
  // 2. Structurals at the bound their cost prefers.
  for (int j = 1; j <= xn; ++j) {
    std::int32_t& key = xkey[j];
    key &= ~(kKeyBasic | kKeyAtUpper);
    if (!upper_infinite(xub[j]) && (lower_infinite(xlb[j]) || xsense * xcost[j] < 0.0)) key |= kKeyAtUpper;
  }
}

// Right-hand side of every row from its type, its logical's bounds and its shift.
void xrwrhs(double* rhs, const std::int32_t* type, const double* ub, const double* lb, const double* shift) {
  for (int i = 1; i <= xm; ++i) {
    const int t = std::abs(type[i]);
    if (t == 2) {
      rhs[i] = shift[i] - lb[xn + i];
    } else if (t >= 3) {
      rhs[i] = shift[i] - ub[xn + i];
    } else {
      rhs[i] = 0.0;
    }
  }
}

}  // namespace orbe
