// The LP solve of the integer phase, the fractional and the set test of its
// solution, and the node progress line.
#include "engine/mip/nodelp.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/blocks.h"
#include "engine/core/clock.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/numeric.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/ipp/ippstate.h"
#include "engine/ipp/rowcopy.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/mip/dive.h"
#include "engine/mip/gaps.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodbr.h"
#include "engine/mip/nodecomp.h"
#include "engine/mip/nodefile.h"
#include "engine/mip/pseudocost.h"
#include "engine/mip/result.h"
#include "engine/presolve/lpprep.h"
#include "engine/simplex/dual.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/simplex.h"
#include "platform/runtime/fmt.h"

namespace orbe {

namespace {

// Tolerance of the integrality tests: a value nearer than this to an integer
// is integral.
inline double integrality_tol() { return xtolin + 1e-12; }
// Distance to the nearest integer, halves rounded away from zero.
inline double distance(double v) { return std::fabs(std::round(v) - v); }
// The unscaled value of column j at LP value x.
inline double unscaled(int j, double x) { return xscflg > 1 ? x / xdscal[j] : x; }

// The matrix values changed: the next LP starts from fresh factors and the
// dual from a new row copy; the integer side's row-wise copy, which row
// tests and node bound reduction read against the bounds in the LP's units,
// is built again from the columns as they now stand.
inline void matrix_changed() {
  xlufdm = 1;
  xdrwm = 0;
  if (xirp != nullptr && xrentr != nullptr && xja != nullptr && xar != nullptr) xrwise();
}

// How the solve ends: through exit Z (the shared scratch cleared) or
// straight to exit T.
enum class Exit { kClear, kKeep };

// A capacity report of the node table compression (table full, save area
// full, table nearly full) after a new incumbent is no failure: the node is
// closed, and the next store or selection moves nodes to disk by its rules.
inline bool capacity_report() { return xrtcod >= 2 && xrtcod <= 4 && xertyp == 0; }

// Step 17: the node table after a new incumbent in a search that keeps one.
Exit compress_after_incumbent() {
  int mode = 1;
  xcmnod(mode);
  if (xrtcod == 0 || xrtcod == 8 || xrtcod == 9) {
    if (xrtcod == 0) xrtcod = 8;
    return Exit::kKeep;
  }
  if (xrtcod != 1) {
    if (capacity_report()) xrtcod = 8;
    return Exit::kClear;
  }
  // No waiting node in the table: the node file's best ones come back.
  if (xndfnn <= 0) {
    xrtcod = 9;
    return Exit::kKeep;
  }
  int k = xmaxno / 3;
  xreano(k);
  if (xrtcod == 0) {
    mode = 0;
    xcmnod(mode);
    if (capacity_report()) xrtcod = 8;
  }
  if (xrtcod == 0) {
    xrtcod = 8;
  } else if (xrtcod == 1) {
    // Nothing left anywhere: the search is over, which is no failure.
    xrtcod = 9;
    xertyp = 0;
  }
  return Exit::kKeep;
}

// Steps 8 to 17 of xslvlp: the outcome of the simplex run for the search.
Exit classify(double* a, int level) {
  // 8. A failure of the simplex driver with its message ends the call as it
  //    stands; a message the driver left without a failure tells nothing
  //    of this solve's outcome, which is judged below.
  if (xertyp != 0) {
    if (xrtcod != 0) return Exit::kKeep;
    xertyp = 0;
  }
  // 9. Failures of the driver.
  xnfrac = 0;
  if (xrtcod == 3 || xrtcod == 6) return Exit::kClear;
  if (xrtcod != 0) {
    xrtcod = 4;
    return Exit::kClear;
  }
  // 10. Infeasible, unbounded or unsolved.
  if (lpsta == 1) {
    xrtcod = 7;
    return Exit::kClear;
  }
  if (lpsta >= 2) {
    xrtcod = 1;
    xertyp = 2026;
    return Exit::kClear;
  }
  // 11. Node trace.
  if (level >= 3) {
    xlogfm("(A,I10,A,I3,3X,A,T45,F32.5)", {" - Node", xnodes, " LP-status ", lpsta, " xfunct ", xlpobj});
  }
  // 12. Above the cut-off.
  if (xlpobj > xzubnd) {
    xrtcod = 7;
    return Exit::kClear;
  }
  // 13. The fractional test on the full primal vector.
  xscatb();
  xteslp();
  // 14. A failed set test closes the node; an integral solution of a phase
  //     on an earlier solve's state is not recorded.
  if (xrtcod == 7) return Exit::kClear;
  if (xrtcod != 8 || xsloc == 4) {
    // 15. Fractional: the rounded-up value against the cut-off.
    xrtcod = 0;
    const double z = xintob == 1 ? xceitl(xlpobj) : xlpobj;
    if (z > xzubnd) {
      xrtcod = 7;
    } else if (xiplpt == 0) {
      xnif = 0;
      xcmpdj();
    }
    return Exit::kClear;
  }
  // 16. Integral: recorded as the new integer solution (8, or 9 when the gap
  //     is then reached).
  xrtcod = 0;
  if (xiplpt == 0) {
    xnif = 0;
    xcmpdj();
  }
  xpstsl(a);
  if (xrtcod >= 1 && xrtcod <= 7) return Exit::kClear;
  // 17. Progress line; the node table, when the search keeps one.
  xbndln();
  if (xnodse <= 0 || xnodes < 2) return Exit::kClear;
  return compress_after_incumbent();
}

}  // namespace

// Solves the LP of the current subproblem.
void xslvlp(double* a) {
  // 1. Entry: what the solve overrides, kept for every exit.
  const double t0 = xclock();
  const double told1 = xtold1, told2 = xtold2, tolx2 = xtolx2, tolx1 = xtolx1, tolx = xtolx;
  const int level = xoutlv;
  if (level > 0) xoutlv = level - 1;
  xnrjct = 1;
  xrtcod = 0;
  xertyp = 0;  // only this solve's outcome counts
  const int i0 = xiter;
  const int lptyp = xlptyp, djscl = xdjscl, dptyp = xdptyp;
  // 2. Primal feasibility to the integer feasibility tolerance.
  xtolx = xtolx1 = xtolx2 = xtolin;
  // 3. Scaling of an unscaled model.
  if (xscflg <= 0 && xscale > 1) {
    xscalm();
    matrix_changed();
  }
  // 4. No cost perturbation in branch-and-cut; elsewhere fresh factors.
  if (xbbphs == 1) {
    xdptyp = 0;
  } else {
    xlufdm = 1;
  }
  // 5. The simplex of the search.
  if (xiplpt <= 1) {
    xlptyp = 0;
  } else if (xiplpt == 2) {
    xlptyp = 2;
    xdjscl = 3;
  }
  xsiplx();
  xlptyp = lptyp;
  xdjscl = djscl;
  xdptyp = dptyp;
  // 6. A phase that descales after each LP.
  if (xbbphs == 3 && xscflg > 1) {
    xdscl1();
    matrix_changed();
  }
  xoutlv = level;
  // 7. Iterations of the node LPs.
  if (xbbphs == 1 && xrtcod == 0) {
    const int n = xiter - i0;
    xndits += n;
    xmxnit = std::max(xmxnit, n);
  }
  // 8.-17. The outcome; 18. exit Z clears the scratch the simplex used.
  if (classify(a, level) == Exit::kClear) std::fill(xwork + 1, xwork + 1 + std::max(xm, 0), 0);
  // 19. Exit T.
  xlptot += xclock() - t0;
  xtolx1 = tolx1;
  xtolx2 = tolx2;
  xtold1 = told1;
  xtold2 = told2;
  xtolx = tolx;
  if (xoutlv >= 3) xlogfm("(A,T30,3I8,E16.5)", {" - xslvlp: rc lpsta ert", xrtcod, lpsta, xertyp, xlpobj});
}

// Fractional test of the current LP solution.
void xteslp() {
  // 1. Start.
  xnfrbn = xnfrgn = xnpcun = xnsvio = 0;
  xnfrac = 0;
  xrtcod = 0;
  const double tol = integrality_tol();
  // 2. Sets first.
  if (xnsose > 0) {
    xsosts();
    if (xrtcod != 0) return;
  }
  // 3. The basic candidate columns strictly inside their bounds.
  double sum = 0.0;
  bool binary = false, member = false;
  // Lists column j at the unscaled value v, its measure d and fraction f.
  const auto list = [&sum](int j, double v, double d, double f) {
    xxint[j] = v;
    ++xnfrac;
    sum += d;
    xlink[xnfrac] = j;
    xfrac[xnfrac] = f;
    if (xpcinl[j] == 0 || xpcinu[j] == 0) xmipwo[++xnpcun] = j;
  };
  for (int i = 1; i <= xm; ++i) {
    const int j = xh[i];
    if (j < 1 || j > xn) continue;
    if (xjstat[j] != 0 && xjstat[j] > -2) continue;
    const double x = xbxx[i];
    if (xlb[j] >= x || x >= xub[j] || xlb[j] >= xub[j]) continue;
    const double v = unscaled(j, x);
    xxint[j] = v;
    double d = distance(v);
    double f = v - xflrtl(v);
    if (xkey[j] & (kKeySemiCont | kKeySemiInt)) {
      // Between 0 and the threshold the split x = 0 / x >= threshold is due;
      // elsewhere a semicontinuous column may take any value.
      const double gap = xsemig(j, v);
      if (gap > 0.0) {
        d = gap;
        f = v / xsowsc[j];
      } else if (!(xkey[j] & kKeyInteger)) {
        continue;
      }
    }
    if (std::fabs(v) > xpibnd || d <= tol) continue;
    binary = binary || (xkey[j] & kKeyBinary) != 0;
    member = member || (xkey[j] & kKeySos) != 0;
    list(j, v, d, f);
  }
  // 3b. A semi column the loop does not test (at a bound, fixed by a
  //     heuristic or the search) may lie between 0 and its threshold too:
  //     with bounds that keep it there the point is none of the model's and
  //     the node has none (7); a free one is listed for its split.
  if (xntyp3 + xntyp4 > 0) {
    for (int j = 1; j <= xn; ++j) {
      if (!(xkey[j] & (kKeySemiCont | kKeySemiInt))) continue;
      const double v = unscaled(j, xx[j]);
      const double gap = xsemig(j, v);
      if (gap <= 0.0) continue;
      if (xsemig(j, unscaled(j, xlb[j])) > 0.0 && xsemig(j, unscaled(j, xub[j])) > 0.0) {
        xnfrac = 0;
        xrtcod = 7;
        return;
      }
      if ((xjstat[j] != 0 && xjstat[j] > -2) || xnfrac >= xm) continue;
      bool listed = false;
      for (int k = 1; k <= xnfrac && !listed; ++k) listed = xlink[k] == j;
      if (!listed) list(j, v, gap, v / xsowsc[j]);
    }
  }
  // 4. Kinds and sum.
  if (xbrheu == 7 && member) {
    xnfrbn = -xnfrac;
  } else if (binary) {
    xnfrbn = xnfrac;
  } else {
    xnfrgn = xnfrac;
  }
  xfrsum = std::max(sum, 0.01);
  // 5. Outcome; 6. trace.
  xrtcod = (xnfrac >= 1 || xnsvio > 0) ? 0 : 8;
  if (xoutlv >= 3) xlogfm("(A,T30,3I8)", {" - xteslp: rc ert fractional", xrtcod, xertyp, xnfrac});
}

bool xsemiv() {
  if (xntyp3 + xntyp4 <= 0) return false;
  for (int j = 1; j <= xn; ++j) {
    if ((xkey[j] & (kKeySemiCont | kKeySemiInt)) && xsemig(j, unscaled(j, xx[j])) > 0.0) return true;
  }
  return false;
}

double xsemig(int j, double v) {
  const double tol = integrality_tol();
  const double t = xsowsc[j];
  return v > tol && v < t - tol ? std::min(v, t - v) : 0.0;
}

// Set test of the special ordered sets.
void xsosts() {
  const double tol = integrality_tol();
  // Violated sets are listed behind the rows in xlink as far as it reaches;
  // one listed set is enough for the search to branch on.
  const int room = 2 * xblktb[61].len - xm;
  // 1. Every member's unscaled value.
  for (int k = xsoptr[1]; k < xsoptr[xnsose + 1]; ++k) {
    const int j = xsovar[k];
    xxint[j] = unscaled(j, xx[j]);
  }
  for (int s = 1; s <= xnsose; ++s) {
    const std::int32_t type = xrkey[xmmax + s];
    const bool pairs = (type & 4) != 0;
    // 2. Positive members in list order; those fixed by branching: a second
    //    only as the list neighbour of the first in a set of pairs.
    int count = 0, fixed = 0, first_fixed = 0, last_positive = 0;
    bool neighbours = false;
    for (int k = xsoptr[s]; k < xsoptr[s + 1]; ++k) {
      const int j = xsovar[k];
      if (xxint[j] <= tol) continue;
      ++count;
      if (last_positive == k - 1 && last_positive > 0) neighbours = true;
      last_positive = k;
      if (!(xkey[j] & kKeyFixed)) continue;
      ++fixed;
      if (fixed == 1) {
        first_fixed = k;
      } else if (fixed > 2 || !pairs || k != first_fixed + 1) {
        xrtcod = 7;
        return;
      }
    }
    // 3. Violation by the set's type.
    bool violated = false;
    if (pairs) {
      violated = count >= 2 && (!neighbours || count > 2);
    } else if (type & (0x40 | 8)) {
      violated = count > 1;
    }
    if (violated && xnsvio < room) {
      ++xnsvio;
      xlink[xm + xnsvio] = s;
    }
  }
}

// Writes the node progress line.
void xbndln() {
  // 1. Bounds in the user's sense.
  const bool max = xmaxfl == 1;
  const double lo = max ? -xzubnd : xzlbnd;
  const double hi = max ? -xzlbnd : xzubnd;
  const double up = std::max(lo, hi);
  // 2. Only in the search proper, outside dives.
  if (xoutlv < 2 || xdvact == 1 || xbbphs == 2) return;
  // 3. Without a cut-off.
  if (std::fabs(xzubnd) >= xinf) {
    xlogfm("(A,I7,A,E14.7,1X,A,E14.7)", {" - node", xnodes, " lower tree bound", lo, "upper tree bound", up});
    return;
  }
  // 4. With the gap.
  const double g = 100.0 * xrelgp();
  xlogfm(g < 99.999 ? "(A,I7,A,E13.6,1X,A,E13.6,1X,A,F9.4)" : "(A,I7,A,E13.6,1X,A,E13.6,1X,A,E9.2)",
         {" - node", xnodes, " lo. bound", lo, "up. bound", up, "gap % ", g});
}

}  // namespace orbe
