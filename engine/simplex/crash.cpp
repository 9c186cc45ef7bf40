// engine/simplex/crash.cpp — the crash start basis: a temporary bound
// propagation over the rows, a ranking of the structural columns, a basis of
// logicals, and the placement of structurals into the positions of equality
// and ranged rows. The propagation serves the bound reduction for the dual
// simplex too.
#include "engine/simplex/crash.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/blocks.h"
#include "engine/core/clock.h"
#include "engine/core/logwr.h"
#include "engine/core/memview.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/sorts.h"
#include "engine/io/stats.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lumem.h"
#include "engine/simplex/lpsetup.h"
#include "engine/simplex/simplex.h"

namespace orbe {

namespace {

constexpr int kSweeps = 20;          // sweeps of the propagation at most
constexpr double kBoundCap = 1e10;   // implied bounds beyond this are ignored
constexpr double kRelPivot = 1e-12;  // entries at most this times |slack| imply nothing
constexpr double kRankCap = 1e15;    // an upper bound above this counts as this in the ranking

bool lower_open(double v) { return v <= -xinf; }
bool upper_open(double v) { return v >= xinf; }

// Matrix entries read by the sweeps of the current propagation.
std::int64_t g_visited = 0;

// ---------------------------------------------------------------------------
// Activities over the row-wise copy (xcoli, xluval, xrstrt, xnentr).

// Finite part of the maximum activity of row i (a.ub for a > 0, a.lb for
// a < 0) or, without `max_side`, of its minimum activity (a.lb for a > 0,
// a.ub for a < 0), over the finite bounds.
double row_part(int i, bool max_side) {
  g_visited += xnentr[i];
  double s = 0.0;
  const int end = xrstrt[i] + xnentr[i];
  for (int k = xrstrt[i]; k < end; ++k) {
    const double a = xluval[k];
    const int j = xcoli[k];
    if (!(a > 0.0 || a < 0.0)) continue;  // a zero entry adds nothing
    if ((a > 0.0) == max_side) {
      if (!upper_open(xub[j])) s += a * xub[j];
    } else {
      if (!lower_open(xlb[j])) s += a * xlb[j];
    }
  }
  return s;
}

// State of one propagation run.
struct Prop {
  RowPropRules rules;
  RowPropCounts counts;
  std::int32_t* qa = nullptr;  // queue A (rows whose maximum part serves), 1-based
  std::int32_t* qb = nullptr;  // queue B (rows whose minimum part serves)
  int na = 0, nb = 0;          // queue lengths
  int nchg = 0;                // rows listed in xcstrt in this sweep
};

// Marks row r changed in the current sweep (listed once).
void touch(Prop& p, int r) {
  if (xnentc[r] != 0) return;
  xnentc[r] = 1;
  xcstrt[++p.nchg] = r;
}

// Puts row r onto the queues whose activity part serves.
void enqueue(Prop& p, int r) {
  if (xpivro[r] <= p.rules.limit) p.qa[++p.na] = r;
  if (xpivco[r] <= p.rules.limit) p.qb[++p.nb] = r;
}

// Initial infinite counts and activity parts of every row.
void xcract(Prop& p) {
  const int lim = p.rules.limit;
  for (int i = 1; i <= xm; ++i) {
    xpivro[i] = 0;
    xpivco[i] = 0;
    xy1[i] = 0.0;
    xy2[i] = 0.0;
    xnentc[i] = 0;
  }
  // 1. Infinite contributions of the columns that are neither removed nor fixed.
  for (int j = 1; j <= xn; ++j) {
    if (xstat[j] < -1 || (xkey[j] & kKeyFixed)) continue;
    const bool uo = upper_open(xub[j]);
    const bool lo = lower_open(xlb[j]);
    if (!uo && !lo) continue;
    const int end = xjcp[j] + xnenta[j];
    for (int k = xjcp[j]; k < end; ++k) {
      const double a = xa[k];
      const int r = xia[k];
      if (a > 0.0) {
        if (uo) ++xpivro[r];
        if (lo) ++xpivco[r];
      } else if (a < 0.0) {
        if (uo) ++xpivco[r];
        if (lo) ++xpivro[r];
      }
    }
  }
  // 2. Activity parts of the rows that bound something.
  for (int i = 1; i <= xm; ++i) {
    if (xinact[i] <= 1) continue;
    if (xpivro[i] <= lim) xy1[i] = row_part(i, true);
    if (xpivco[i] <= lim) xy2[i] = row_part(i, false);
  }
}

// The activity parts of the rows of column j after one of its bounds moved
// from `old` by d = old - new (upper: its upper bound). An entry with a > 0
// holds the upper bound in the maximum part and the lower bound in the
// minimum part, an entry with a < 0 the other way round. A finite bound
// shifts the parts that hold it; an infinite one that became finite takes
// one infinite contribution away (xcrubf, xcrlbf), and a part whose count
// comes within the limit is recomputed.
void shift_column(Prop& p, int j, double old, double d, bool upper) {
  const int lim = p.rules.limit;
  const bool was_open = upper ? upper_open(old) : lower_open(old);
  const int end = xjcp[j] + xnenta[j];
  g_visited += xnenta[j];
  for (int k = xjcp[j]; k < end; ++k) {
    const double a = xa[k];
    const int r = xia[k];
    if (a == 0.0) {
      if (!was_open) touch(p, r);
      continue;
    }
    const bool max_side = (a > 0.0) == upper;
    std::int32_t* count = max_side ? xpivro : xpivco;
    double* part = max_side ? xy1 : xy2;
    if (!was_open) {
      touch(p, r);
      if (count[r] <= lim) part[r] -= a * d;
    } else if (--count[r] <= lim) {
      part[r] = row_part(r, max_side);
      touch(p, r);
    }
  }
}

// Lower bound l for column j (the crash's xcrlbt).
void xcrlbt(Prop& p, int j, double l) {
  const double ub = xub[j];
  if (l > ub + xtolzr) return;
  if (std::fabs(l - ub) <= xtolfx) l = ub;
  const double old = xlb[j];
  // The earlier bound, the first time only.
  if (!(xkey[j] & kKeyRowInactive)) {
    xkey[j] |= kKeyRowInactive;
    if (p.rules.save) {
      const int k = ++p.counts.saved;
      xwork[k] = j;
      xx[xn + k] = old;
    }
  }
  xlb[j] = l;
  shift_column(p, j, old, old - l, false);
}

// Upper bound u for column j.
void xcrubt(Prop& p, int j, double u) {
  const double lb = xlb[j];
  if (u < lb - xtolzr) return;
  if (std::fabs(u - lb) <= xtolfx) u = lb;
  const double old = xub[j];
  if (!(xkey[j] & p.rules.ub_mark)) {
    xkey[j] |= p.rules.ub_mark;
    if (p.rules.save) xx[j] = old;
  }
  xub[j] = u;
  shift_column(p, j, old, old - u, true);
}

// A lower-bound candidate: accepted when it gains, stays below the cap and
// the budget of xm lower-bound tightenings is not spent.
bool try_lower(Prop& p, int j, double l) {
  if (!(l - xlb[j] > p.rules.min_gain && l < kBoundCap && p.counts.nl < xm)) return false;
  ++p.counts.nl;
  xcrlbt(p, j, l);
  return true;
}

bool try_upper(Prop& p, int j, double u) {
  if (!(u - xub[j] < -p.rules.min_gain && u > -kBoundCap)) return false;
  ++p.counts.nu;
  xcrubt(p, j, u);
  return true;
}

// Row i through one activity part: the maximum part of a row with a.x >= b
// (type 3 or 4), the minimum part of one with a.x <= b (type 2 or 4). The
// slack s = b - part is what the other columns leave. A column whose bound
// enters the part (the upper bound of a > 0 in the maximum part, ...) gets
// the bound on its other side: from its own bound and s while the part has
// no infinite contribution, from s alone when it makes the only one.
void serve(Prop& p, int i, bool max_side) {
  g_visited += xnentr[i];
  const double* part = max_side ? xy1 : xy2;
  const std::int32_t* count = max_side ? xpivro : xpivco;
  double s = xbxx[i] - part[i];
  const int end = xrstrt[i] + xnentr[i];
  for (int k = xrstrt[i]; k < end; ++k) {
    const double a = xluval[k];
    if (std::fabs(a) <= kRelPivot * std::fabs(s)) continue;
    const int j = xcoli[k];
    const int cnt = count[i];
    const bool free_col = (xkey[j] & kKeyFree) != 0;
    bool moved = false;
    if ((a > 0.0) == max_side) {
      // The upper bound enters the part: a lower bound follows.
      if (cnt == 0 && !upper_open(xub[j])) {
        moved = try_lower(p, j, xub[j] + s / a);
      } else if (cnt == 1 && upper_open(xub[j]) && !free_col) {
        moved = try_lower(p, j, s / a);
      }
    } else if (cnt == 0 && !lower_open(xlb[j])) {
      // The lower bound enters the part: an upper bound follows.
      moved = try_upper(p, j, xlb[j] + s / a);
    } else if (cnt == 1 && lower_open(xlb[j]) && !free_col) {
      moved = try_upper(p, j, s / a);
    }
    if (moved) s = xbxx[i] - part[i];
  }
}

// ---------------------------------------------------------------------------
// Ranking and placement.

// Priority of the default ranking (larger first): half the (capped) range
// less ten times the cost, per entry of the column.
void rank_default() {
  for (int j = 1; j <= xn; ++j) {
    const int len = xnenta[j];
    if (len <= 0) {
      xdjsc[j] = 0.0;
      continue;
    }
    const double u = std::min(xub[j], kRankCap);
    xdjsc[j] = (0.5 * (u - std::max(xlb[j], -u)) - 10.0 * xsense * xcost[j]) / len;
  }
}

// Priority of the xcratp >= 1 ranking (smaller first): the scaled cost plus
// the negated range (or the one finite bound).
void rank_type1() {
  double cmax = 0.0;
  for (int j = 1; j <= xn; ++j) cmax = std::max(cmax, std::fabs(xcost[j]));
  const double s = cmax <= xtolzr ? 1.0 : 1000.0 * cmax;
  for (int j = 1; j <= xn; ++j) {
    const bool lo = !lower_open(xlb[j]);
    const bool up = !upper_open(xub[j]);
    double d = 0.0;
    if (lo && up) {
      d = xlb[j] - xub[j];
    } else if (up) {
      d = -xub[j];
    } else if (lo) {
      d = xlb[j];
    }
    xdjsc[j] = xsense * xcost[j] / s + d;
  }
}

// Column j goes into position r; the empty positions of its other rows
// become blocked.
void place(int j, int r) {
  xh[r] = j;
  xkey[j] = (xkey[j] | kKeyBasic) & ~kKeyAtUpper;
  const int end = xjcp[j] + xnenta[j];
  for (int k = xjcp[j]; k < end; ++k) {
    if (xh[xia[k]] == 0) xh[xia[k]] = -1;
  }
}

// True when column j cannot be placed: out of the LP, basic already, or fixed.
bool not_placeable(int j) { return (xkey[j] & (kKeyOutOfLp | kKeyBasic | kKeyFixed)) != 0; }

// One column of the default placement. Only entries in equality rows are
// looked at unless all_rows. The shortest candidate row wins, an empty one
// before a blocked one; a column that meets an occupied row and has no empty
// candidate stays out.
void place_default(int j, bool all_rows, const std::int32_t* rcount) {
  const int end = xjcp[j] + xnenta[j];
  double amax = 0.0;
  for (int k = xjcp[j]; k < end; ++k) amax = std::max(amax, std::fabs(xa[k]));
  const double threshold = xpivlu * amax;
  int best_empty = 0, best_blocked = 0;
  int shortest = xm + 1;
  bool hit = false;
  for (int k = xjcp[j]; k < end; ++k) {
    const int r = xia[k];
    if (!all_rows && xinact[r] != 4) continue;
    if (xh[r] > 0) {
      hit = true;
      continue;
    }
    if (std::fabs(xa[k]) < threshold || rcount[r] >= shortest) continue;
    shortest = rcount[r];
    if (xh[r] == 0) {
      best_empty = r;
    } else {
      best_blocked = r;
    }
  }
  int r = best_empty;
  if (r == 0 && !hit) r = best_blocked;
  if (r > 0) place(j, r);
}

// One column of the xcratp >= 1 placement: its largest entry among the empty
// rows (else, when it meets no occupied row, among the blocked rows), if that
// entry is at least a hundredth of its largest entry in empty or blocked rows.
void place_type1(int j) {
  const int end = xjcp[j] + xnenta[j];
  double amax = xtolx;
  double ae = 0.0, ab = 0.0;
  int re = 0, rb = 0;
  bool hit = false;
  for (int k = xjcp[j]; k < end; ++k) {
    const int r = xia[k];
    const double a = std::fabs(xa[k]);
    if (xh[r] > 0) {
      hit = true;
      continue;
    }
    amax = std::max(amax, a);
    if (xh[r] == 0) {
      if (a > ae) {
        ae = a;
        re = r;
      }
    } else if (a > ab) {
      ab = a;
      rb = r;
    }
  }
  if (re > 0 && ae >= 0.01 * amax) {
    place(j, re);
  } else if (!hit && rb > 0 && ab >= 0.01 * amax) {
    place(j, rb);
  }
}

// The lines of the statistics file after a successful crash.
void crash_lines(int logicals, int artificials, double seconds) {
  using namespace stgrid;
  if (!xstopn(true)) return;
  if (!title("Crash - put into basis", 28, "")) return;
  if (!pair_i("logicals", logicals, "structurals", xm - logicals)) return;
  if (!pair_if("artificials", artificials, "time (secs)", seconds)) return;
  flush();
}

}  // namespace

// ---------------------------------------------------------------------------

void xrwcpy(const std::int32_t* jcp, const std::int32_t* ia, std::int32_t* col, std::int32_t* rstart,
            std::int32_t* rlen, const double* a, double* aout, const std::int32_t* stat,
            const std::int32_t* nenta) {
  // 1. Row lengths over the columns that are not removed.
  for (int i = 1; i <= xm; ++i) rlen[i] = 0;
  for (int j = 1; j <= xn; ++j) {
    if (stat[j] < -1) continue;
    const int end = jcp[j] + nenta[j];
    for (int k = jcp[j]; k < end; ++k) ++rlen[ia[k]];
  }
  // 2. Row ends (one past each row), cumulative from 1.
  int next = 1;
  for (int i = 1; i <= xm; ++i) {
    next += rlen[i];
    rstart[i] = next;
  }
  rstart[xm + 1] = next;
  // 3. Entries dropped from the end of each row in column order, so that the
  //    cursors end on the row starts and rows list columns in decreasing order.
  for (int j = 1; j <= xn; ++j) {
    if (stat[j] < -1) continue;
    const int end = jcp[j] + nenta[j];
    for (int k = jcp[j]; k < end; ++k) {
      const int q = --rstart[ia[k]];
      col[q] = j;
      aout[q] = a[k];
    }
  }
}

bool xrwfit() {
  // 1. The LU arrays, when they live outside the work memory and are not
  //    placed yet (the first factorization would place them the same way).
  if ((xluinb == 0 && xnallu == 0) || xluval == nullptr) {
    xacluf();
    if (xrtcod != 0) return false;
  }
  // 2. Room for every entry of the matrix.
  if (xluval == nullptr || xcoli == nullptr || xlenlu < xnzero) {
    xrtcod = 1;
    xertyp = 5;
    xerin1 = xnzero;
    xerin2 = xlenlu;
    return false;
  }
  return true;
}

RowPropCounts xcrprp(const RowPropRules& rules) {
  Prop p;
  p.rules = rules;
  std::int32_t* lists = as_ints(xdjsc);
  p.qa = lists;
  p.qb = lists + xm;
  // 1. Counts and activity parts; every bounding row onto its queues.
  xcract(p);
  for (int i = 1; i <= xm; ++i) {
    if (xinact[i] > 1) enqueue(p, i);
  }
  // 2. Sweeps: queue A, then queue B, each from its last entry.
  g_visited = 0;
  for (int sweep = 1; sweep <= kSweeps; ++sweep) {
    p.nchg = 0;
    p.counts.sweeps = sweep;
    while (p.na > 0) {
      const int i = p.qa[p.na--];
      if (xinact[i] == 3 || xinact[i] == 4) serve(p, i, true);
    }
    while (p.nb > 0) {
      const int i = p.qb[p.nb--];
      if (xinact[i] == 2 || xinact[i] == 4) serve(p, i, false);
    }
    // 3. The changed rows, in the order they changed, feed the next sweep.
    if (sweep == 1) g_visited = 0;
    if (p.nchg == 0) break;
    p.counts.changed += p.nchg;
    for (int t = 1; t <= p.nchg; ++t) {
      const int r = xcstrt[t];
      xnentc[r] = 0;
      if (xinact[r] > 1) enqueue(p, r);
    }
  }
  p.counts.visited = g_visited;
  xcrpct = p.counts;
  return p.counts;
}

// Stage 1 of the crash.
int xcrbnd() {
  // 1. Marks of saved bounds cleared.
  for (int j = 1; j <= xn; ++j) xkey[j] &= ~(kKeyRowInactive | kKeyAtUpper);
  // 2. The row copy must fit into the LU file.
  if (!xrwfit()) return -1;
  // 3.-4. Row copy and row limits.
  xrwcpy(xjcp, xia, xcoli, xrstrt, xnentr, xa, xluval, xstat, xnenta);
  xrwrhs(xbxx, xinact, xub, xlb, xmrhs);
  // 5.-7. The propagation, keeping every earlier bound.
  return xcrprp(RowPropRules{0, xtolzr, kKeyAtUpper, true}).saved;
}

void xcrstr(const std::int32_t* xlist, const std::int32_t* rcount) {
  if (xcratp >= 1) {
    for (int t = 1; t <= xn; ++t) {
      const int j = xlist[t];
      if (!not_placeable(j)) place_type1(j);
    }
    return;
  }
  // Pass 1: free columns over all their rows; pass 2: the others over their
  // equality rows.
  for (int pass = 1; pass <= 2; ++pass) {
    for (int t = 1; t <= xn; ++t) {
      const int j = xlist[t];
      if (not_placeable(j)) continue;
      const bool free_col = (xkey[j] & kKeyFree) != 0;
      if (free_col != (pass == 1)) continue;
      place_default(j, pass == 1, rcount);
    }
  }
}

// Builds the crash start basis.
void xcrash() {
  const double t0 = xclock();
  if (xoutlv >= 2) xlogfm("(1X,A)", {"- Crash-Version 2.2"});
  // 1. Bound propagation.
  const int saved = xcrbnd();
  if (saved < 0) return;
  // 2. Ranking on the tightened bounds; then every bound back as it was.
  if (xcratp >= 1) {
    rank_type1();
  } else {
    rank_default();
  }
  for (int j = 1; j <= xn; ++j) {
    if (xkey[j] & kKeyAtUpper) xub[j] = xx[j];
  }
  for (int k = 1; k <= saved; ++k) xlb[xwork[k]] = xx[xn + k];
  std::int32_t* list = as_ints(xx);
  for (int j = 1; j <= xn; ++j) list[j] = j;
  if (xcratp >= 1) {
    xsrtax(xdjsc, list, 1, xn);
  } else {
    xsrtdx(xdjsc, list, 1, xn);
  }
  // 3. Logicals: every row's position empty; nonbasic structurals at the
  //    bound their cost prefers; the logicals of one-sided and free rows basic.
  for (int i = 1; i <= xm; ++i) {
    xcost[xn + i] = 0.0;
    xh[i] = 0;
    xwork[i] = xnentr[i];
  }
  for (int j = 1; j <= xj; ++j) {
    std::int32_t& key = xkey[j];
    key &= ~(kKeyBasic | kKeyAtUpper);
    if (xstat[j] >= -1 && !upper_open(xub[j]) && (lower_open(xlb[j]) || xsense * xcost[j] < 0.0)) {
      key |= kKeyAtUpper;
    }
  }
  xnlgbs = 0;
  for (int i = 1; i <= xm; ++i) {
    std::int32_t& key = xkey[xn + i];
    if (key & (kKeyFixed | kKeyRanged)) continue;
    xh[i] = xn + i;
    key = (key | kKeyBasic) & ~kKeyAtUpper;
    ++xnlgbs;
  }
  // 4. Structurals into the positions of equality and ranged rows.
  xcrstr(list, xwork);
  // 5. Every position still empty or blocked gets its own logical; the
  //    logical of an equality row counts as an artificial.
  int artificials = 0;
  for (int i = 1; i <= xm; ++i) {
    const int v = xh[i];
    if (v <= 0) {
      std::int32_t& key = xkey[xn + i];
      xh[i] = xn + i;
      key = (key | kKeyBasic) & ~kKeyAtUpper;
      ++xnlgbs;
      if (key & kKeyFixed) ++artificials;
    } else if (!(xkey[v] & kKeyBasic)) {
      xrtcod = 6;
      xertyp = 1100;
      return;
    }
  }
  // 6. Statistics lines.
  xrtcod = 0;
  if (xoutlv >= 1) crash_lines(xnlgbs, artificials, xclock() - t0);
}

}  // namespace orbe
