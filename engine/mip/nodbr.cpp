// Node bound reduction: row activities over the node's bounds, infeasible
// and forcing rows, and the bounds the slack of a row implies.
#include "engine/mip/nodbr.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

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
constexpr double kRoundRange = 1e9;   // below this magnitude the tolerant floor and ceiling lie within 1 of
                                      // their argument

bool is_fixed(int j) { return (xkey[j] & kKeyFixed) != 0; }
bool is_integer(int j) { return (xkey[j] & kKeyInteger) != 0; }
bool infinite(double b) { return std::fabs(b) >= xinf; }
int side_bit(int s) { return s == 0 ? 1 : 2; }
// A structural column whose active entries the column file holds (a column
// the preprocessing removed keeps no valid range).
bool in_lp(int j) { return j >= 1 && j <= xn && xstat[j] >= -1; }

// ---- what the fetch's runs know of rows that change nothing ----

// Bits of a row found to change nothing: side 1, side 2 with tightening;
// side 1, side 2 tested only.
constexpr std::uint8_t kQuietFull[2] = {1, 2};
constexpr std::uint8_t kQuietTest[2] = {4, 8};

bool same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct Memo {
  bool valid = false;   // the arrays describe the current model
  bool active = false;  // a fetch run is in progress: its changes renew the column snapshot
  int m = -1, n = -1;
  const void* shape[8] = {};
  // Per row: the bits, and the limits and range it had then.
  std::vector<std::uint8_t> quiet;
  std::vector<double> rhs, lo, hi;
  std::vector<std::int32_t> start, len;
  // Per column: bounds and bits as the quiet rows saw them.
  std::vector<double> lb, ub;
  std::vector<std::int32_t> key;
  // The undo list above xnfix at the end of the last run.
  std::vector<std::int32_t> listed;
  nodbr::PassCounts counts;
};

Memo& memo() {
  static Memo x;
  return x;
}

constexpr std::int32_t kKeyRead = kKeyFixed | kKeyInteger;

void take_column(Memo& x, int j) {
  x.lb[j] = xlb[j];
  x.ub[j] = xub[j];
  x.key[j] = xkey[j] & kKeyRead;
}

// The model the arrays were laid out for.
bool same_model(const Memo& x) {
  const void* now[8] = {xirp, xrentr, xja, xar, xjcp, xnenta, xia, xlb};
  if (x.m != xm || x.n != xn) return false;
  for (int k = 0; k < 8; ++k) {
    if (x.shape[k] != now[k]) return false;
  }
  return true;
}

// Column j's bounds or bits changed in a fetch run: its rows are no longer
// known quiet. (A change by any other run is found by the next fetch run
// among the listed columns, or it was undone.)
void column_changed(int j) {
  Memo& x = memo();
  if (!x.active || !in_lp(j)) return;
  for (int p = xjcp[j]; p < xjcp[j] + xnenta[j]; ++p) x.quiet[xia[p]] = 0;
  take_column(x, j);
}

// The sides of row i that xnbact looks at: those queued with a limit.
int asked_sides(int i) {
  int st = std::abs(xwork[i]);
  if (xlb[xn + i] <= -xinf) st &= ~1;
  if (xub[xn + i] >= xinf) st &= ~2;
  return st;
}

// Whether row i, popped in a fetch run, would change nothing.
bool passes(const Memo& x, int i) {
  const int sides = asked_sides(i);
  if (sides == 0) return true;
  const std::uint8_t q = x.quiet[i];
  if (q == 0) return false;
  if (!same(x.rhs[i], xmrhs[i]) || !same(x.lo[i], xlb[xn + i]) || !same(x.hi[i], xub[xn + i]) ||
      x.start[i] != xirp[i] || x.len[i] != xrentr[i]) {
    return false;
  }
  const bool tests = xwork[i] < 0;
  for (int s = 0; s < 2; ++s) {
    if (!(sides & (s == 0 ? 1 : 2))) continue;
    if (!(q & kQuietFull[s]) && !(tests && (q & kQuietTest[s]))) return false;
  }
  return true;
}

// Row i was evaluated on `sides` (tested only when `tests`): what it showed.
void note(Memo& x, int i, int sides, bool tests, bool quiet) {
  if (!quiet) {
    x.quiet[i] = 0;
    return;
  }
  if (x.quiet[i] != 0 && (!same(x.rhs[i], xmrhs[i]) || !same(x.lo[i], xlb[xn + i]) ||
                          !same(x.hi[i], xub[xn + i]) || x.start[i] != xirp[i] || x.len[i] != xrentr[i])) {
    x.quiet[i] = 0;
  }
  std::uint8_t q = x.quiet[i];
  for (int s = 0; s < 2; ++s) {
    if (sides & (s == 0 ? 1 : 2)) q |= tests ? kQuietTest[s] : kQuietFull[s];
  }
  x.quiet[i] = q;
  x.rhs[i] = xmrhs[i];
  x.lo[i] = xlb[xn + i];
  x.hi[i] = xub[xn + i];
  x.start[i] = xirp[i];
  x.len[i] = xrentr[i];
}

// Brings the memo level with the bounds before a fetch run: every column
// whose bounds differ from what the quiet rows saw is among those listed now
// or at the end of the last run.
void level(Memo& x) {
  if (!x.valid || !same_model(x)) {
    const void* now[8] = {xirp, xrentr, xja, xar, xjcp, xnenta, xia, xlb};
    x.m = xm;
    x.n = xn;
    for (int k = 0; k < 8; ++k) x.shape[k] = now[k];
    const std::size_t rows = static_cast<std::size_t>(xm) + 1, cols = static_cast<std::size_t>(xn) + 1;
    x.quiet.assign(rows, 0);
    x.rhs.assign(rows, 0.0);
    x.lo.assign(rows, 0.0);
    x.hi.assign(rows, 0.0);
    x.start.assign(rows, 0);
    x.len.assign(rows, 0);
    x.lb.assign(cols, 0.0);
    x.ub.assign(cols, 0.0);
    x.key.assign(cols, 0);
    for (int j = 1; j <= xn; ++j) take_column(x, j);
    x.listed.clear();
    x.valid = true;
    ++x.counts.resets;
    return;
  }
  const auto check = [&x](int j) {
    if (j < 1 || j > xn) return;
    if (same(x.lb[j], xlb[j]) && same(x.ub[j], xub[j]) && x.key[j] == (xkey[j] & kKeyRead)) return;
    if (in_lp(j)) {
      for (int p = xjcp[j]; p < xjcp[j] + xnenta[j]; ++p) x.quiet[xia[p]] = 0;
    }
    take_column(x, j);
  };
  for (const std::int32_t j : x.listed) check(std::abs(j));
  for (int k = xnfix + 1; k <= xnjstk; ++k) check(std::abs(xjstck[k]));
}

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
      // A bound a whole unit beyond the current one cannot round past it.
      if (xscflg <= 1 && std::fabs(b) < kRoundRange && (upper ? b >= old + 1.0 : b <= old - 1.0)) continue;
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
  column_changed(col);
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
    column_changed(j);
    xnbqcl(j);
  }
  xrtcod = 1;
}

namespace {

// Node bound reduction over the rows the start selects and every row a
// change reaches; with `known` the rows the memo knows quiet are passed over.
void reduce(int col, bool known) {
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
  Memo& x = memo();
  int code = 0, in_hand = 0;
  while (xnbchg > 0) {
    const int i = xrowst[xnbchg--];
    in_hand = i;
    if (known && passes(x, i)) {
      xwork[i] = 0;
      in_hand = 0;
      ++x.counts.passed;
      continue;
    }
    const int sides = known ? asked_sides(i) : 0;
    const bool tests = xwork[i] < 0;
    const int made = run.fix + run.tight;
    NbRow r;
    code = xnbact(i, r, run);
    if (code == 0) code = tighten_row(r, run);
    if (known) {
      ++x.counts.evaluated;
      note(x, i, sides, tests, code != 7 && run.fix + run.tight == made && xbdinc == 0);
    }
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

}  // namespace

void xnodbr(int& col) { reduce(col, false); }

namespace nodbr {

namespace {
PassWatch watcher = nullptr;
}  // namespace

void watch(PassWatch f) { watcher = f; }

void fetch_pass() {
  if (xextbd == 1) return reduce(0, false);
  Memo& x = memo();
  level(x);
  if (watcher != nullptr) watcher(0);
  x.active = true;
  reduce(0, true);
  x.active = false;
  if (watcher != nullptr) watcher(1);
  x.listed.clear();
  if (xnjstk > xnfix) x.listed.assign(xjstck + xnfix + 1, xjstck + xnjstk + 1);
}

void forget() { memo().valid = false; }

const PassCounts& pass_counts() { return memo().counts; }

}  // namespace nodbr

}  // namespace orbe
