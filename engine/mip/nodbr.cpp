// Node bound reduction: row activities over the node's bounds, infeasible
// and forcing rows, and the bounds the slack of a row implies.
#include "engine/mip/nodbr.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/ipp/ippstate.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodes.h"
#include "engine/mip/rcfix.h"

namespace orbe {

namespace {

constexpr double kTinyCoef = 1e-8;    // coefficients at or below this (absolute, or relative to the slack) are skipped
constexpr double kIntStep = 1e-4;     // least improvement of an integer bound
constexpr double kBigBound = 1e-5;    // times xinf: derived bounds of this magnitude are not applied

bool is_fixed(int j) { return (xkey[j] & kKeyFixed) != 0; }
bool is_integer(int j) { return (xkey[j] & kKeyInteger) != 0; }
bool infinite(double b) { return std::fabs(b) >= xinf; }
int side_bit(int s) { return s == 0 ? 1 : 2; }
// A structural column whose active entries the column file holds (a column
// the preprocessing removed keeps no valid range).
bool in_lp(int j) { return j >= 1 && j <= xn && xstat[j] >= -1; }

// The sides of row i among `want` that have a limit; a row of type 4 always
// has both queued.
int live_sides(int i, int want) {
  if (xinact[i] == 4) return 3;
  int sides = 0;
  if ((want & 1) && xlb[xn + i] > -xinf) sides |= 1;
  if ((want & 2) && xub[xn + i] < xinf) sides |= 2;
  return sides;
}

// A row can tighten when a column of it is not fixed; with xlotst 2 also
// column j (the change that queues it) must be integer or the row must hold
// a free integer column.
bool can_tighten(int i, int j) {
  const bool need_int = xlotst == 2 && !is_integer(j);
  bool free_col = false;
  for (int k = xirp[i]; k < xirp[i] + xrentr[i]; ++k) {
    const int c = xja[k];
    if (is_fixed(c)) continue;
    free_col = true;
    if (!need_int || is_integer(c)) return true;
  }
  return free_col && !need_int;
}

// Queues the sides `want` of row i on behalf of column j. The row is pushed
// when its state leaves 0; whether it may tighten is decided then.
void queue_row(int i, int j, int want) {
  if (xinact[i] < 2) return;
  const int st = xwork[i];
  const int old = std::abs(st);
  if (old == 3) return;
  const int now = old | live_sides(i, want);
  if (now == old) return;
  bool tests_only = st < 0;
  if (old == 0) {
    xrowst[++xnbchg] = i;
    tests_only = !can_tighten(i, j);
  }
  xwork[i] = tests_only ? -now : now;
}

// The infeasibility and forcing test of side s of row r: 7 when the side
// cannot hold, 1 when its extreme activity meets its limit (every free
// column of the row is then fixed there), else 0.
int test_side(NbRow& r, int s, NbRun& run) {
  const double v = r.act[s] - r.lim[s];
  if ((s == 0 ? v : -v) > xtolx) return 7;
  if (std::fabs(v) <= xtolzr) {
    xnbfrw(r.first, r.last, s == 0 ? 1 : -1, run.fix);
    xrtcod = 0;
    return 1;
  }
  return 0;
}

// Derives from the slack of side s of row r the bounds of its columns and
// applies those that improve enough; `changed` is set by every applied
// change. 0, or 1 / 7 from a fixing (xnbfix) or 7 from a crossing bound.
int tighten_side(NbRow& r, int s, NbRun& run, bool& changed) {
  const int o = 1 - s;
  const double slack = r.lim[s] - r.act[s];
  const bool single = r.inf[s] != 0;
  const int first = single ? r.inf[s] : r.first, last = single ? r.inf[s] : r.last;
  const double step = xlotst == 3 ? 0.01 : kIntStep;  // least improvement of a continuous bound
  const double big = xinf * kBigBound;
  for (int k = first; k <= last; ++k) {
    const int j = xja[k];
    const double a = xar[k];
    if (is_fixed(j) || std::fabs(a) <= kTinyCoef || std::fabs(a) <= std::fabs(slack) * kTinyCoef) continue;
    // Side 1 bounds a column of positive coefficient from above, side 2 one
    // of negative coefficient; the single infinite contributor adds no bound.
    const bool upper = (s == 0) == (a > 0.0);
    double b = slack / a + (single ? 0.0 : upper ? xlb[j] : xub[j]);
    if (std::fabs(b) >= big) continue;
    const double old = upper ? xub[j] : xlb[j];
    if (is_integer(j)) {
      b = upper ? floor_bound(j, b) : ceil_bound(j, b);
      if (upper ? !(b < old - kIntStep) : !(b > old + kIntStep)) continue;
    } else if (upper ? !(b < old - step) : !(b > old + step)) {
      continue;
    }
    double change = 0.0;
    ++run.tight;
    if (upper) {
      xnbtub(j, run.tight, b, change);
    } else {
      xnbtlb(j, run.tight, b, change);
    }
    if (xrtcod == 7) return 7;
    const double now = upper ? xub[j] : xlb[j];
    if (now == old) continue;
    changed = true;
    if (single) ++run.ext;
    // The other side reads the bound just changed.
    const int st = xwork[r.i];
    if (st & side_bit(o)) {
      if (r.inf[o] == k) {
        r.inf[o] = 0;
        r.act[o] += a * now;
      } else if (infinite(old)) {
        xwork[r.i] = st & ~side_bit(o);  // an infinite term the side did not record: it tests nothing more
      } else {
        r.act[o] += a * (now - old);
      }
    }
    const int q = xwork[r.i];
    const bool open = ((q & 1) && r.inf[0] != 0) || ((q & 2) && r.inf[1] != 0);
    if (is_fixed(j) && !open) {
      const int code = xnbfix(r, k, s, run);
      if (code != 0) return code;
    }
  }
  return 0;
}

// Steps 3 and 4 on the row in hand until they change nothing.
int tighten_row(NbRow& r, NbRun& run) {
  for (;;) {
    bool changed = false;
    for (int s = 0; s < 2; ++s) {
      if (!(xwork[r.i] & side_bit(s))) continue;
      const int code = tighten_side(r, s, run, changed);
      if (code != 0) return code;
    }
    if (!changed) return 0;
  }
}

// The marks of the listed columns back to 0, the list emptied.
void clear_change_list() {
  for (int k = 1; k <= xbdinc; ++k) {
    const int j = xmipwo[k];
    if (j >= 1 && j <= xn) xmipmk[j] = 0;
  }
  xbdinc = 0;
}

}  // namespace

void xnbqcl(int col) {
  if (!in_lp(col)) return;
  for (int p = xjcp[col]; p < xjcp[col] + xnenta[col]; ++p) queue_row(xia[p], col, 3);
}

void xnbqch(int i) {
  for (int k = 1; k <= xbdinc; ++k) {
    const int j = xmipwo[k];
    if (!in_lp(j)) continue;
    const int mark = xmipmk[j] == 0 ? 3 : xmipmk[j];
    for (int p = xjcp[j]; p < xjcp[j] + xnenta[j]; ++p) {
      if (xia[p] == i) continue;
      // A raised lower bound moves the minimum activity of a row with a
      // positive coefficient (side 1) and the maximum of one with a negative
      // coefficient (side 2); a lowered upper bound the other way round.
      int want = mark;
      if (mark != 3 && xa[p] < 0.0) want = 3 - mark;
      queue_row(xia[p], j, want);
    }
  }
  clear_change_list();
}

// Activities of one row and its infeasibility and forcing tests.
int xnbact(int i, NbRow& r, NbRun& run) {
  int st = xwork[i];
  const bool tests_only = st < 0;
  st = std::abs(st);
  r = NbRow{};
  r.i = i;
  r.first = xirp[i];
  r.last = xirp[i] + xrentr[i] - 1;
  // A side without a limit tests and tightens nothing.
  if (xlb[xn + i] <= -xinf) st &= ~1;
  if (xub[xn + i] >= xinf) st &= ~2;
  // 1. and 3. The fixed part and both extreme activities; one infinite term
  //    per side is allowed with xextbd 1 while the allowance lasts, else the
  //    side is dropped.
  const bool allow = xextbd == 1 && run.ext < 2 * xn;
  bool drop[2] = {false, false};
  for (int k = r.first; k <= r.last; ++k) {
    const int j = xja[k];
    const double a = xar[k];
    if (a == 0.0) continue;
    if (is_fixed(j)) {
      r.fixed += a * xub[j];
      continue;
    }
    for (int s = 0; s < 2; ++s) {
      if (!(st & side_bit(s)) || drop[s]) continue;
      const double b = (s == 0) == (a > 0.0) ? xlb[j] : xub[j];
      if (!infinite(b)) {
        r.act[s] += a * b;
      } else if (allow && r.inf[s] == 0) {
        r.inf[s] = k;
      } else {
        drop[s] = true;
      }
    }
  }
  for (int s = 0; s < 2; ++s) {
    if (!drop[s]) continue;
    st &= ~side_bit(s);
    r.inf[s] = 0;
  }
  xwork[i] = st;
  if (st == 0) return 1;
  // 2. and 3. Limits less the fixed part; the tests of each side without an
  //    infinite term.
  r.lim[0] = xmrhs[i] - r.fixed - xlb[xn + i];
  r.lim[1] = xmrhs[i] - r.fixed - xub[xn + i];
  for (int s = 0; s < 2; ++s) {
    if (!(st & side_bit(s)) || r.inf[s] != 0) continue;
    const int code = test_side(r, s, run);
    if (code != 0) {
      xwork[i] = 0;
      return code;
    }
  }
  // 4. A row queued for the tests only is done.
  if (tests_only) {
    xwork[i] = 0;
    return 1;
  }
  return 0;
}

namespace {

// A tightened upper (`upper`) or lower bound b of column col, as xnbtub and
// xnbtlb apply it.
void apply_bound(int col, int& count, double b, double& change, bool upper) {
  // 1.-3. Rounding, crossing and the zero change.
  double& bound = upper ? xub[col] : xlb[col];
  const double other = upper ? xlb[col] : xub[col];
  if (is_integer(col)) b = upper ? floor_bound(col, b) : ceil_bound(col, b);
  if (upper ? other - xtolx > b : b > other + xtolx) {
    xrtcod = 7;
    return;
  }
  change = bound - b;
  if (std::fabs(change) <= xtolzr) {
    --count;
    xrtcod = 0;
    return;
  }
  // 4.-6. Undo list, fixing, the bound and its change mark.
  record_bound(col, b, other, upper);
  change = bound - b;
  bound = b;
  xrtcod = 0;
}

}  // namespace

void record_bound(int j, double& b, double other, bool upper) {
  undo_push(j);
  if (upper ? b <= other + xtolfx : b >= other - xtolfx) {
    b = other;
    xjstat[j] = upper ? 1 : 2;
    xkey[j] |= kKeyFixed;
  }
  xkey[j] &= ~kKeyFree;
  mark_change(j, upper ? 2 : 1);
}

void xnbtub(int col, int& count, double u, double& change) { apply_bound(col, count, u, change, true); }

void xnbtlb(int col, int& count, double l, double& change) { apply_bound(col, count, l, change, false); }

// Row update after one of its columns became fixed.
int xnbfix(NbRow& r, int k, int s, NbRun& run) {
  const double t = xar[k] * xub[xja[k]];
  const int st = xwork[r.i];
  // The term leaves the activity of every queued side for the fixed part:
  // activity and limit both move, the slack stays.
  r.fixed += t;
  for (int q = 0; q < 2; ++q) {
    if (!(st & side_bit(q))) continue;
    r.act[q] -= t;
    r.lim[q] -= t;
  }
  ++run.fix;
  // The side in hand first, then the other.
  for (int q : {s, 1 - s}) {
    if (!(st & side_bit(q))) continue;
    const int code = test_side(r, q, run);
    if (code != 0) return code;
  }
  return 0;
}

void xnbfrw(int first, int last, int s, int& count) {
  for (int k = first; k <= last; ++k) {
    const int j = xja[k];
    const double a = xar[k];
    if (xjstat[j] > 0 || is_fixed(j) || a == 0.0) continue;
    undo_push(j);
    ++count;
    if (a * s > 0.0) {
      xub[j] = xlb[j];
      xjstat[j] = 1;
    } else {
      xlb[j] = xub[j];
      xjstat[j] = 2;
    }
    xkey[j] = (xkey[j] | kKeyFixed) & ~kKeyFree;
    xnbqcl(j);
  }
  xrtcod = 1;
}

// Node bound reduction over the rows the start selects and every row a
// change reaches.
void xnodbr(int& col) {
  // 1. The start rows; a change list left by the caller joins them.
  xrtcod = 0;
  xnbchg = 0;
  NbRun run;
  if (col > 0) {
    xnbqcl(col);
  } else if (xrcact != 1) {
    for (int k = xnfix + 1; k <= xnjstk; ++k) {
      const int j = std::abs(xjstck[k]);
      if (j >= 1 && j <= xn && is_integer(j)) xnbqcl(j);
    }
  }
  if (xbdinc > 0) xnbqch(0);
  xbrchg = 0;
  // 2.-4. Rows from the top of the stack: activities and tests, then the
  //       tightenings until the row gives no more; its changes queue the
  //       rows they reach.
  int code = 0, in_hand = 0;
  while (xnbchg > 0) {
    const int i = xrowst[xnbchg--];
    in_hand = i;
    NbRow r;
    code = xnbact(i, r, run);
    if (code == 0) code = tighten_row(r, run);
    if (code == 7) break;
    code = 0;
    xwork[i] = 0;
    in_hand = 0;
    if (xbdinc > 0) xnbqch(i);
  }
  // 5. Counts; every row state back to 0 and the change list cleared.
  xbrchg = run.fix + run.tight;
  if (code != 0) {
    for (int k = 1; k <= xnbchg; ++k) xwork[xrowst[k]] = 0;
    xnbchg = 0;
    if (in_hand > 0) xwork[in_hand] = 0;
  }
  clear_change_list();
  xrtcod = code == 7 ? 7 : 0;
  // 6. Statistics line.
  if (xbrchg > 0 && xoutlv >= (xrcact == 1 ? 4 : 3)) {
    xlogfm("(A,T30,4I8)", {xrcact == 1 ? " redcost" : " bndred", xnodes, xrtcod, run.tight, run.fix});
  }
}

}  // namespace orbe
