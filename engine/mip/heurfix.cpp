// The fixing steps of the initial heuristic: total rounding, the rins and rss
// fixings, and the nonbasic fixing with its record and its undo.
#include "engine/mip/heurfix.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/memview.h"
#include "engine/core/model.h"
#include "engine/core/numeric.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/sorts.h"
#include "engine/lu/basis.h"
#include "engine/mip/heuri.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodbr.h"
#include "engine/mip/nodelp.h"
#include "engine/mip/nodes.h"
#include "engine/mip/nodetable.h"
#include "engine/mip/result.h"

namespace orbe {

namespace {

constexpr int kUpper = 3;  // status of a column fixed at its upper side
constexpr int kLower = 4;  // at its lower side

// Factor between column j's stored values and its own units.
inline double unit(int j) { return xscflg > 1 ? xdscal[j] : 1.0; }

// Codes of an LP solve that end a step: neither a result (0, 7, 8) nor the
// gap reached (9).
inline bool failure(int rc) { return rc != 0 && rc != 7 && rc != 8 && rc != 9; }

// An unfixed integer column (0-1, or general integer when `general`).
inline bool unfixed(int j, bool general) { return xjstat[j] == 0 || (general && xjstat[j] == -2); }

// Fixes column j at the stored value v with `status`; false when node bound
// reduction then finds the node empty (xrtcod 7).
bool fix_to(int j, double v, int status) {
  undo_push(j);
  xlb[j] = xub[j] = v;
  xjstat[j] = status;
  xkey[j] = (xkey[j] | kKeyFixed) & ~kKeyFree;
  if (xlotst <= 0) return true;
  int col = j;
  xnodbr(col);
  return xrtcod == 0;
}

// Undoes the main list down to the permanent fixings.
inline void undo_to_root() {
  int depth = xnfix;
  xrstbd(depth);
}

// Runs f with the undo routines on the second list (depth n2); with
// `backups` the backups xsavlb, xsavub stand in for the root bounds. The main
// list and its depth are back afterwards.
template <class F>
void on_second(int& n2, bool backups, F f) {
  const int depth = xnjstk;
  std::swap(xjstck, xhstck);
  std::swap(xmarkj, xpmark);
  if (backups) {
    std::swap(xlbsav, xsavlb);
    std::swap(xubsav, xsavub);
  }
  xnjstk = n2;
  f();
  n2 = xnjstk;
  if (backups) {
    std::swap(xlbsav, xsavlb);
    std::swap(xubsav, xsavub);
  }
  std::swap(xjstck, xhstck);
  std::swap(xmarkj, xpmark);
  xnjstk = depth;
}

// Entries of the main list whose saved status marks an unfixed integer
// column (0 or -2).
int listed_unfixed() {
  int n = 0;
  for (int k = 1; k <= xnjstk; ++k) {
    const int j = std::abs(xjstck[k]);
    if (j >= 1 && j <= xn && (xmarkj[j] == 0 || xmarkj[j] == -2)) ++n;
  }
  return n;
}

// Entries of the main list that are integer columns, in positions first .. last;
// `pushed`: only those the search pushed (xmarkj not 1).
int listed_integer(int first, int last, bool pushed) {
  int n = 0;
  for (int k = first; k <= last; ++k) {
    const int j = std::abs(xjstck[k]);
    if (j < 1 || j > xn || (pushed && xmarkj[j] == 1)) continue;
    if (xkey[j] & kKeyInteger) ++n;
  }
  return n;
}

// The first element of the nonbasic fixing record and its last word for n
// entries.
std::int64_t record_first_element() {
  const std::int64_t w = static_cast<std::int64_t>(xsnend) + 1;
  return w / 2 + (w % 2 == 1 ? 2 : 1);
}
std::int64_t record_last_word(std::int64_t q, std::int64_t n) { return 2 * q + 6 * n - 2; }

// The code a total-rounding phase leaves: 9 and failures stand, the rest is 0.
inline int rounding_code(int rc) { return rc == 9 || failure(rc) ? rc : 0; }

}  // namespace

// ---- total rounding ----

void xhdfix(double* work, bool& done) {
  // 1. The threshold; the first pass visits every column, later ones the
  //    columns the pass before deferred (kept in xhstck).
  double t = xhrdlb;
  int visit = xn, fixed_since_lp = 0, rc = 0;
  bool first = true;
  for (;;) {
    // 2. Near values are fixed at their integer, the others deferred; a
    //    failed node bound reduction ends the pass (the columns not visited
    //    stay deferred).
    int deferred = 0, fixed = 0;
    bool failed = false;
    for (int k = 1; k <= visit; ++k) {
      const int j = first ? k : xhstck[k];
      if (!unfixed(j, true)) continue;
      const double v = xx[j] / unit(j);
      const double r = std::round(v);
      if (failed || std::fabs(v - r) > t) {
        xhstck[++deferred] = j;
        continue;
      }
      bool ok;
      if (xkey[j] & kKeyBinary) {
        ok = r == 1.0 ? fix_to(j, xub[j], kUpper) : fix_to(j, xlb[j], kLower);
      } else {
        ok = fix_to(j, r * unit(j), kUpper);
      }
      ++fixed;
      ++fixed_since_lp;
      if (!ok) {
        failed = true;
        xrtcod = 0;
      }
    }
    first = false;
    // 3. The LP after new fixings; a nonzero code ends the phase. Nothing
    //    fixed widens the threshold (at once to every value when the step
    //    would not move it).
    if (fixed_since_lp > 0) {
      xslvlp(work);
      rc = xrtcod;
      fixed_since_lp = 0;
      if (rc != 0) break;
    }
    if (fixed == 0) t = xhchbd > 0.0 ? t + xhchbd : std::max(t, 0.5);
    if (deferred == 0) break;
    visit = deferred;
  }
  // 4. Undone; the cycles are done after the gap, with rins once a solution
  //    exists, without window rounds and after a failure.
  undo_to_root();
  done = rc == 9 || (xheutp == 3 && xnints > 0) || xhmxit < 1 || failure(rc);
  xrtcod = rounding_code(rc);
}

void xhwrnd(double* work) {
  int rc = 0;
  for (int round = 1; round <= xhmxit; ++round) {
    // 1. Every unfixed integer column rounded from the reference solution.
    bool failed = false;
    for (int j = 1; j <= xn && !failed; ++j) {
      if (!unfixed(j, true)) continue;
      const double v = xlpsnp[j];
      const double below = xflrtl(v);
      const double f = std::fabs(v - below);
      double r;
      if (f <= xhrdlb) {
        r = below;
      } else if (f >= xhrdub) {
        r = xceitl(v);
      } else {
        r = xcost[j] < 0.0 ? below : xceitl(v);
      }
      const int status = std::fabs(r - xlb[j] / unit(j)) <= xtolin ? kLower : kUpper;
      failed = !fix_to(j, r * unit(j), status);
    }
    // 2. The LP, unless the fixing is already empty; undone.
    if (failed) {
      rc = 7;
      xrtcod = 0;
    } else {
      xslvlp(work);
      rc = xrtcod;
    }
    undo_to_root();
    // 3. Done at the gap, when the window is closed, or after the last round.
    if (failure(rc) || rc == 9 || xhrdub <= xhrdlb) break;
    xhrdlb += xhchbd;
    xhrdub -= xhchbd;
  }
  xrtcod = rounding_code(rc);
}

void xhtrnd(double* work) {
  bool done = false;
  xhdfix(work, done);
  if (!done) xhwrnd(work);
}

// ---- rins ----

void xhrins(int& p, double* work) {
  // 1. The count of the previous look.
  const int before = xhnfxd;
  xhnfxd = 0;
  // A retreat after an empty fixing: undone, fewer columns next time; true
  // when the fraction can go no further.
  const auto retreat = [] {
    undo_to_root();
    xhrdlb -= xhchbd;
    ++xhadst;
    return xhrdlb < 0.0 || xhchbd <= 0.0;
  };
  for (;;) {
    // 2. Columns whose incumbent value is integral and near the reference.
    bool failed = false;
    for (int j = 1; j <= xn && !failed; ++j) {
      if (!unfixed(j, xhfxmd != 0)) continue;
      const double v = xintso[j];
      const double r = std::round(v);
      const double s = xlpsnp[j];
      if (std::fabs(r - v) > xtolin || std::fabs(s - v) > xhrdlb) continue;
      const bool integral = std::fabs(s - std::round(s)) <= xtolin;
      const bool lower = integral ? std::fabs(xlb[j] / unit(j) - v) <= xtolin : std::fabs(s - v) < xhrdlb;
      failed = !fix_to(j, r * unit(j), lower ? kLower : kUpper);
    }
    if (failed) {
      xrtcod = 0;
      if (retreat()) {
        xrtcod = 7;
        return;
      }
      continue;
    }
    // 3. The LP; an infeasible one retreats and tries again.
    xslvlp(work);
    if (xrtcod != 7) break;
    if (retreat()) {
      xrtcod = 7;
      return;
    }
    xrtcod = 0;
  }
  // 4.-5. The fixed integer columns; none when nothing changed since the
  //       previous look.
  xhnfxd = listed_unfixed();
  if (xhnfxd == before && p == xnints) xhnfxd = xhnnbf = 0;
  p = xnints;
}

// ---- rss ----

void xhcmit(int& n2) {
  for (int k = 1; k <= n2; ++k) {
    const int j = std::abs(xhstck[k]);
    if (j < 1 || j > xn) continue;
    if (xmarkj[j] == 1) {
      xjstck[++xnjstk] = j;
      xmarkj[j] = xpmark[j];
    }
    xsavlb[j] = xlb[j];
    xsavub[j] = xub[j];
    xpmark[j] = 1;
  }
  n2 = 0;
}

void xhrbck(int& n2) {
  on_second(n2, true, [] {
    int depth = 0;
    xrstbd(depth);
  });
  n2 = 0;
}

void xhrss(double* work) {
  // 1. The second list, empty; the root bounds as backups.
  xhadst = 0;
  xhnfxd = 0;
  int n2 = 0;
  for (int j = 1; j <= xn; ++j) {
    xsavlb[j] = xlbsav[j];
    xsavub[j] = xubsav[j];
  }
  int pass = 1, fixed = 0, fixed_at_lp = 0, rc = 0;
  bool late_infeasible = false;
  for (;;) {
    // 2. The basic integer columns outside the window, rounded.
    bool failed = false;
    on_second(n2, false, [&] {
      for (int i = 1; i <= xm && !failed; ++i) {
        const int j = xh[i];
        if (j < 1 || j > xn || !unfixed(j, xhfxmd != 0)) continue;
        const double v = pass == 1 ? xlpsnp[j] : xx[j] / unit(j);
        const double below = xflrtl(v);
        const double f = std::fabs(v - below);
        int dir;  // -1 down, 1 up, 0 left alone
        if (xhfxmd == 2 && xjstat[j] == -2) {
          dir = f <= 0.5 ? -1 : 1;
        } else if (f <= xhrdlb) {
          dir = xhfxal == 0 ? -1 : 1;
        } else if (f < xhrdub) {
          dir = 0;
        } else {
          dir = xhfxal == 1 ? -1 : 1;
        }
        if (dir == 0) continue;
        double r;
        int status;
        if (f <= xtolin) {
          r = v;
          status = std::fabs(v - xlb[j] / unit(j)) <= xtolin ? kLower : kUpper;
        } else if (dir < 0) {
          r = below;
          status = kLower;
        } else {
          r = xceitl(v);
          status = kUpper;
        }
        ++fixed;
        failed = !fix_to(j, r * unit(j), status);
      }
    });
    // 3. What the pass gives: an empty fixing counts as an infeasible LP.
    if (failed) {
      xrtcod = 0;
      rc = 7;
    } else {
      if (fixed == 0 && xhadst != -1) {
        // Nothing qualifies: narrow the window until the fractions cross.
        xhrdlb += xhchbd;
        xhrdub -= xhchbd;
        xhadst = 1;
        if (xhrdlb > xhrdub || xhchbd <= 0.0) break;
        continue;
      }
      if (fixed == fixed_at_lp) break;
      xslvlp(work);
      rc = xrtcod;
      fixed_at_lp = fixed;
    }
    if (rc == 7) {
      xhrbck(n2);
      xrtcod = 0;
      if (pass > 1) {
        // A later pass keeps what the passes before committed.
        late_infeasible = true;
        rc = 0;
        break;
      }
      // Pass 1: widen the window so that fewer columns qualify.
      xhrdlb -= xhchbd;
      xhrdub += xhchbd;
      if ((xhrdlb < 0.0 && xhrdub > 1.0) || xhchbd <= 0.0) {
        xrtcod = 7;
        return;
      }
      xhadst = -1;
      rc = 0;
      fixed = fixed_at_lp = 0;
      continue;
    }
    if (failure(rc) || pass == xhmxit) break;
    xhcmit(n2);
    ++pass;
  }
  // 4. Committed; the fixed integer columns counted.
  xhcmit(n2);
  xhnfxd += late_infeasible ? listed_integer(1, xnjstk, false) : listed_unfixed();
  xrtcod = rc;
}

// ---- nonbasic fixing ----

void xhfxnb(int& n7, int& nroot) {
  xrtcod = 0;
  nroot = 0;
  // 1. Candidates in xhstck, by decreasing magnitude of their reduced cost.
  int counted = 0, count = 0;
  std::vector<double> key(1, 0.0);
  for (int j = 1; j <= xn; ++j) {
    if (xjstat[j] == 7) continue;
    ++counted;
    if (std::fabs(xdjsc[j]) <= xtolx || !unfixed(j, true) || (xkey[j] & (kKeyS1 | kKeyS2))) continue;
    xhstck[++count] = j;
    key.push_back(xdjsc[j] * unit(j));
  }
  n7 = xn - counted;
  if (count > 1) xsrtab(key.data(), xhstck, 1, count);
  // 2.-3. The first share fixed where the LP holds them; node bound
  //       reduction may ask for a smaller share.
  for (;;) {
    const int k = static_cast<int>(std::clamp(std::ceil(count * xhnbpt - xtolin), 0.0, static_cast<double>(count)));
    for (int q = 1; q <= k; ++q) {
      const int j = xhstck[q];
      undo_push(j);
      if (xkey[j] & kKeyAtUpper) {
        xlb[j] = xub[j];
        xjstat[j] = kUpper;
      } else {
        xub[j] = xlb[j];
        xjstat[j] = kLower;
      }
      xkey[j] = (xkey[j] | kKeyFixed) & ~kKeyFree;
      xmipwo[++xbdinc] = j;
    }
    if (xlotst <= 0 || k == 0) {
      // Nothing reads the change list here.
      xbdinc = 0;
      break;
    }
    int col = 0;
    xnodbr(col);
    if (xrtcod == 0) break;
    undo_to_root();
    xrtcod = 0;
    xhnbpt -= xhchbd;
    if (xhnbpt < 0.0 || xhchbd <= 0.0) return;
  }
  // 4. The counts.
  nroot = listed_integer(1, xnfix, false);
  xhnnbf += listed_integer(xnfix + 1, xnjstk, true);
  xrtcod = 0;
}

void xhrcfx() {
  xrtcod = 0;
  std::int64_t n = 0;
  for (int k = xnfix + 1; k <= xnjstk; ++k) {
    const int j = std::abs(xjstck[k]);
    if (j >= 1 && j <= xn && xmarkj[j] != 1) ++n;
  }
  if (n == 0) return;
  // A record that would reach into the reserve of the node records is not
  // made: the cycles run without the nonbasic fixing.
  const std::int64_t q = record_first_element();
  const std::int64_t last = record_last_word(q, n);
  if (xnodei == nullptr || last > static_cast<std::int64_t>(xmaxni) - xrecmx) {
    undo_to_root();
    xhnnbf = 0;
    return;
  }
  xnodei[xsnend + 1] = static_cast<std::int32_t>(n);
  double* element = as_reals(xnodei);
  std::int64_t e = q;
  int kept = xnfix;
  for (int k = xnfix + 1; k <= xnjstk; ++k) {
    const int j = std::abs(xjstck[k]);
    if (j < 1 || j > xn || xmarkj[j] == 1) {
      // Listed by the set-up, not by the fixing: it keeps its place.
      xjstck[++kept] = xjstck[k];
      continue;
    }
    xnodei[2 * e - 1] = j;
    xnodei[2 * e] = xmarkj[j];
    element[e + 1] = xlbsav[j];
    element[e + 2] = xubsav[j];
    e += 3;
    xmarkj[j] = 1;
    xlbsav[j] = xlb[j];
    xubsav[j] = xub[j];
    nodbr::forget();
  }
  xnjstk = kept;
  xnodpt = xnsabs = static_cast<int>(last);
}

void xhfrac() {
  // The list has the room of its block (two entries per element).
  const std::int64_t room = 2 * static_cast<std::int64_t>(xblktb[61].len);
  xnfrac = 0;
  for (int j = 1; j <= xn; ++j) {
    if (xjstat[j] >= 1) continue;
    xx[j] = xlpsnp[j] * unit(j);
    if (xjstat[j] == -1) continue;
    xxint[j] = xlpsnp[j];
    if (std::fabs(xlpsnp[j] - std::round(xlpsnp[j])) > xtolin && xnfrac < room) xlink[++xnfrac] = j;
  }
}

void xhunfx() {
  if (xnodei == nullptr || xnsabs <= xsnend) return;
  const std::int64_t n = xnodei[xsnend + 1];
  const std::int64_t q = record_first_element();
  const auto damaged = [] {
    xrtcod = 6;
    xertyp = 2018;
  };
  if (n < 0 || record_last_word(q, n) > xmaxni) return damaged();
  for (std::int64_t k = 0; k < n; ++k) {
    const std::int32_t j = xnodei[2 * (q + 3 * k) - 1];
    if (j < 1 || j > xn) return damaged();
  }
  const double* element = as_reals(xnodei);
  for (std::int64_t k = 0; k < n; ++k) {
    const std::int64_t e = q + 3 * k;
    const int j = xnodei[2 * e - 1];
    const double lb = element[e + 1], ub = element[e + 2];
    xjstat[j] = xnodei[2 * e];
    xlb[j] = xlbsav[j] = lb;
    xub[j] = xubsav[j] = ub;
    nodbr::forget();
    xkey[j] &= ~(kKeyFixed | kKeyFree);
    if (lb <= -xinf && ub >= xinf) xkey[j] |= kKeyFree;
  }
}

}  // namespace orbe
