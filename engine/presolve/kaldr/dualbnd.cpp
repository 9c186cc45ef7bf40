// The reductions that reason about reduced costs and bounds: the cheap dual
// check, the dual check over bounds on the row duals, and the bound check
// over implied primal bounds. The objective is minimised; y_i is the dual of
// row i and the reduced cost of column j is c_j - sum of a_ij y_i.
#include <algorithm>
#include <cmath>

#include "engine/presolve/kaldr/passes.h"

namespace orbe {

namespace {

// Fixes column j at the finite `value`: its share leaves the activity
// bounds and moves into the row constants and the objective constant, its
// rows are listed with mark `pass`, and it keeps the value in xlb with the
// opposite bound in xub.
void fix_at(PassStep& st, std::int32_t j, double value, bool at_upper, std::int32_t code, std::int32_t pass) {
  PresolveArrays& a = st.a;
  st.col_activity(j, a.ub[j], a.lb[j], -1);
  st.remove(j, code);
  remline(st, j, value, true);
  *a.objcn += a.cost[j] * value;
  for (std::int32_t e = a.beg[j]; e <= a.end[j]; ++e) st.list_row(a.rowind[e], pass);
  if (at_upper) a.ub[j] = a.lb[j];
  a.lb[j] = value;
}

}  // namespace

// Columns whose every row and whose cost push the same way go to that bound;
// one pushed to an infinite bound without cost makes its rows redundant.
void CHEPDU(PassStep& st) {
  constexpr std::int32_t kPass = 4;
  PresolveArrays& a = st.a;
  const std::int32_t n = st.n;
  std::int32_t columns = 0, rows = 0;
  while (st.ncand > 0) {
    const std::int32_t j = st.take_cand(st.colcand);
    if (!st.active(j)) continue;
    const double cj = a.cost[j];
    // 1. The direction d that helps every row (+1: raising x_j), allowed
    //    only when the cost does not oppose it; a row with both bounds
    //    finite leaves the column alone.
    std::int32_t d = 0;
    bool pushed = true;
    for (std::int32_t e = a.beg[j]; e <= a.end[j] && pushed; ++e) {
      const double v = a.colval[e];
      if (std::fabs(v) <= kCoefTol) continue;
      const std::int32_t i = a.rowind[e];
      const bool lo_inf = st.infinite(a.lb[n + i]), up_inf = st.infinite(a.ub[n + i]);
      if (!lo_inf && !up_inf) {
        pushed = false;
        break;
      }
      const std::int32_t s = (v > 0.0 ? 1 : -1) * (up_inf ? 1 : -1);
      if (d == 0) {
        d = s;
        pushed = d * cj <= 0.0;
      } else {
        pushed = s == d;
      }
    }
    if (!pushed) continue;
    // 2. The value; without rows the cost alone decides.
    bool at_upper = d > 0;
    if (d == 0) at_upper = cj < 0.0 || (cj == 0.0 && st.infinite(a.ub[j]));
    const double value = at_upper ? a.ub[j] : a.lb[j];
    ++columns;
    if (!st.infinite(value)) {
      // 5. A finite value.
      fix_at(st, j, value, at_upper, -6, kPass);
      continue;
    }
    // 3.-4. An infinite value: with a cost the LP is unbounded; without, the
    //       column's rows can always be met and leave, and their columns are
    //       examined again.
    st.col_activity(j, a.ub[j], a.lb[j], -1);
    st.remove(j, -6);
    remline(st, j, 0.0, true);
    if (std::fabs(cj) > kCoefTol) {
      st.stop(j, 3);
      return;
    }
    for (std::int32_t e = a.beg[j]; e <= a.end[j]; ++e) {
      const std::int32_t i = a.rowind[e];
      if (std::fabs(a.colval[e]) <= kCoefTol || !st.active(n + i)) continue;
      st.remove(n + i, -6);
      remline(st, n + i, 0.0, false);
      ++rows;
      for (std::int32_t f = st.rowbeg[i]; f <= st.rowend[i]; ++f) {
        st.list_col(a.colind[f], kPass);
        st.cand_col(a.colind[f], kPass);
      }
    }
  }
  count_line(st, "CHEPDU:", columns, rows);
}

namespace {

// The dual check's working data: row dual bounds and, per column, the
// finite parts of the largest and smallest sum of a_ij y_i over them with
// their counts of infinite contributions. Each count starts at 1 when the
// column's bound on that side (lower for the maximum, upper for the minimum)
// is finite, plus 1 for an integer column: a count equal to that start means
// every contribution is finite, and a count equal to 0 that the column's
// reduced cost must take the sign its infinite bound leaves open.
//
// The bounds are drawn from conditions a dual solution must meet: the sign
// of a row's dual that its one-sided bound asks, and the sign of a column's
// reduced cost that its infinite bound asks. They bound every dual solution
// there is, which says nothing when there is none (an unbounded LP): the
// propagation then often runs off towards DUALBND without the bounds ever
// crossing. Fixing a column drops its own condition from the reduced LP, so
// a fixing is sound only when the bounds it uses came from conditions that
// the reduced LP keeps, or that follow from those: then every dual solution
// of the reduced LP keeps within them and meets the conditions of the fixed
// columns too, so an optimum of the reduced LP is one of the whole, and an
// unbounded reduced LP means an unbounded LP. A column whose own condition
// gave a bound (a source) is therefore not fixed from those bounds: fixed,
// it could cut off every ray of an unbounded LP and leave an optimum. Where
// the bounds would fix a source, they are drawn again, after the other
// fixings and without the conditions of such sources (`redraw`), and only
// the new bounds fix them. A fixing at an infinite bound, or crossed bounds,
// prove the dual infeasible either way.
enum : std::int32_t { kNoSource = 0, kSource = 1, kLeftOut = 2 };

struct Duals {
  explicit Duals(PassStep& s)
      : st(s),
        yl(s.a.work7),
        yu(s.a.work8),
        maxagg(s.a.x),
        minagg(s.a.djsc),
        maxcnt(CountView::in_reals(s.a.work2)),
        mincnt(CountView::in_reals(s.a.work1)),
        source(s.a.work11) {}
  PassStep& st;
  double* yl;  // lower dual bound of row i
  double* yu;  // upper dual bound of row i
  double* maxagg;
  double* minagg;
  CountView maxcnt;
  CountView mincnt;
  // [n] kSource when the column's condition gave a stored bound, kLeftOut
  // when the bounds are drawn without its condition.
  std::int32_t* source;
  std::int32_t fixed = 0;

  // The count of the side when every contribution is finite, from the
  // column's bound alone (integer columns never reach it).
  std::int32_t finite_count(double bound) const { return st.infinite(bound) ? 0 : 1; }

  // Candidates: columns of two or more entries with an infinite bound, in
  // column order (mark 1); those with both bounds finite get mark -2.
  void candidates() {
    st.ncand = 0;
    for (std::int32_t j = 1; j <= st.n; ++j) {
      if (!st.active(j) || st.collen(j) < 2) continue;
      if (st.infinite(st.a.lb[j]) || st.infinite(st.a.ub[j])) {
        st.cand[++st.ncand] = j;
        st.colcand[j] = 1;
      } else {
        st.colcand[j] = -2;
      }
    }
  }

  // 1.-3. The bounds from the rows' senses and the singleton columns (not
  //       from columns left out), and the column aggregates over them.
  void start() {
    PresolveContext& c = st.ctx;
    PresolveArrays& a = st.a;
    const std::int32_t n = st.n;
    // 1. By its sense: a >= row has y >= 0, a <= row y <= 0.
    for (std::int32_t i = 1; i <= st.m; ++i) {
      if (!st.active(n + i)) continue;
      yl[i] = st.infinite(a.ub[n + i]) ? 0.0 : -c.INF;
      yu[i] = st.infinite(a.lb[n + i]) ? 0.0 : c.INF;
    }
    // 2. A continuous singleton column with an infinite bound bounds its
    //    row's dual by c_j / a (a bound beyond DUALBND is not kept).
    for (std::int32_t j = 1; j <= n; ++j) {
      if (!st.active(j) || st.integer(j) || st.collen(j) != 1 || source[j] == kLeftOut) continue;
      const bool lo_inf = st.infinite(a.lb[j]), up_inf = st.infinite(a.ub[j]);
      const std::int32_t r = a.rowind[a.beg[j]];
      const double v = a.colval[a.beg[j]];
      if (!(lo_inf || up_inf) || a.mdact[n + r] != 0 || std::fabs(v) <= kCoefTol) continue;
      const double y = a.cost[j] / v;
      if (!(std::fabs(y) < c.DUALBND)) continue;
      // d_j = c_j - v y_r must be >= 0 below an infinite upper bound and <= 0
      // above an infinite lower bound.
      auto cap = [&](bool upper) {
        double& bound = upper ? yu[r] : yl[r];
        if (upper ? !(y < bound) : !(y > bound)) return;
        bound = y;
        source[j] = kSource;
      };
      if (up_inf) cap(v > 0.0);
      if (lo_inf) cap(v < 0.0);
    }
    // 3. The column aggregates over the rows' dual bounds.
    for (std::int32_t j = 1; j <= n; ++j) {
      const std::int32_t extra = st.integer(j) ? 1 : 0;
      maxagg[j] = minagg[j] = 0.0;
      a.work1[j] = a.work2[j] = 0.0;
      maxcnt[j] = finite_count(a.lb[j]) + extra;
      mincnt[j] = finite_count(a.ub[j]) + extra;
    }
    for (std::int32_t i = 1; i <= st.m; ++i)
      if (st.active(n + i))
        actadd(c, st.rowbeg[i], st.rowend[i], yu[i], yl[i], a.colind, st.rowval, maxcnt, maxagg, mincnt, minagg,
               +1);
  }

  // The bound of column j that its reduced cost selects: at its upper bound
  // when the largest reduced cost is below `up_tol`, else at its lower bound
  // when the smallest is at least `lo_tol`. False when it has no such sign.
  bool selected(std::int32_t j, double up_tol, double lo_tol, bool finite_only, bool& at_upper) const {
    const PresolveArrays& a = st.a;
    const double cj = a.cost[j];
    if (mincnt[j] == finite_count(a.ub[j]) && cj - minagg[j] < up_tol && !(finite_only && st.infinite(a.ub[j])))
      at_upper = true;
    else if (maxcnt[j] == finite_count(a.lb[j]) && cj - maxagg[j] >= lo_tol && !(finite_only && st.infinite(a.lb[j])))
      at_upper = false;
    else
      return false;
    return true;
  }

  // Fixes column j at the bound its reduced cost selects, unless it is a
  // source; at an infinite bound with a cost the step stops. False when the
  // step stops.
  bool try_fix(std::int32_t j, double up_tol, double lo_tol, bool finite_only) {
    PresolveArrays& a = st.a;
    bool at_upper = false;
    if (!selected(j, up_tol, lo_tol, finite_only, at_upper)) return true;
    const double value = at_upper ? a.ub[j] : a.lb[j];
    if (st.infinite(value)) {
      if (std::fabs(a.cost[j]) <= kCoefTol) return true;
      st.stop(j, 3);
      return false;
    }
    if (source[j] == kSource) return true;
    fix_at(st, j, value, at_upper, -7, 5);
    ++fixed;
    return true;
  }

  // A candidate bound on y_r from column j's entry v in row r: upper (else
  // lower) through the side of the aggregate that bounds it, when every
  // other contribution is finite and the column's bounds allow the sign.
  void bound_row(std::int32_t j, std::int32_t r, double v, bool upper, std::int32_t& tail, std::int32_t& queued) {
    PresolveContext& c = st.ctx;
    const bool use_min = (v > 0.0) == upper;
    const double agg = use_min ? minagg[j] : maxagg[j];
    const std::int32_t cnt = use_min ? mincnt[j] : maxcnt[j];
    const double own = upper ? yl[r] : yu[r];  // row r's share in that side
    const bool own_inf = st.infinite(own);
    if (cnt != (own_inf ? 1 : 0)) return;
    const double bound = (st.a.cost[j] - agg) / v + (own_inf ? 0.0 : own);
    const double tol = (std::fabs(bound) + 1.0) * c.PRESFEAS;
    if (!(std::fabs(bound) < c.DUALBND)) return;
    if (upper ? !(yu[r] - bound > tol) : !(bound - yl[r] > tol)) return;
    double& y = upper ? yu[r] : yl[r];
    actbnd(c, st.rowbeg[r], st.rowend[r], y, bound, st.a.colind, st.rowval, maxcnt, maxagg, mincnt, minagg,
           upper ? +1 : -1);
    y = bound;
    source[j] = kSource;
    // The row's columns with an infinite bound are examined again.
    for (std::int32_t e = st.rowbeg[r]; e <= st.rowend[r]; ++e) {
      const std::int32_t k = st.a.colind[e];
      if (st.colcand[k] != -1 || !(st.infinite(st.a.lb[k]) || st.infinite(st.a.ub[k]))) continue;
      tail = tail % st.n + 1;
      st.cand[tail] = k;
      st.colcand[k] = 1;
      ++queued;
    }
  }

  // 6.-7. Propagation of the dual bounds over a circular queue of the
  //       candidates, at most DULOOP sweeps; columns left out give none.
  void propagate() {
    PresolveArrays& a = st.a;
    const std::int32_t n = st.n;
    candidates();
    std::int32_t head = 0, tail = st.ncand, queued = st.ncand, sweeps = 1;
    while (queued > 0) {
      // Each wrap of the head to position 1 starts another sweep.
      const std::int32_t next = head % n + 1;
      if (next == 1 && head != 0 && ++sweeps > st.ctx.DULOOP) break;
      head = next;
      const std::int32_t j = st.cand[head];
      --queued;
      st.colcand[j] = -1;
      if (!st.active(j) || source[j] == kLeftOut) continue;
      for (std::int32_t e = a.beg[j]; e <= a.end[j]; ++e) {
        const double v = a.colval[e];
        if (std::fabs(v) <= kCoefTol) continue;
        bound_row(j, a.rowind[e], v, true, tail, queued);
        bound_row(j, a.rowind[e], v, false, tail, queued);
      }
    }
    for (; queued > 0; --queued) {
      head = head % n + 1;
      st.colcand[st.cand[head]] = -1;
    }
    st.ncand = 0;
  }

  // 8. Crossed dual bounds: the dual has no solution. False when the step
  //    stops.
  bool uncrossed() {
    for (std::int32_t i = 1; i <= st.m; ++i) {
      if (st.active(st.n + i) && yl[i] - yu[i] > (std::fabs(yl[i]) + 1.0) * st.ctx.PRESFEAS) {
        st.stop(st.n + i, 3);
        return false;
      }
    }
    return true;
  }

  double strict_tol(std::int32_t j) const { return (std::fabs(st.a.cost[j]) + 1.0) * st.ctx.PRESFEAS; }

  // 9. Strict fixing over every active column. False when the step stops.
  bool strict() {
    for (std::int32_t j = 1; j <= st.n; ++j) {
      if (!st.active(j)) continue;
      const double t = strict_tol(j);
      if (!try_fix(j, -t, t, false)) return false;
    }
    return true;
  }

  // After the strict fixing: whether the bounds are to be drawn again, for
  // some source that they leave a reduced cost of strict sign. Those
  // sources are left out of the new bounds, the others become plain
  // columns again.
  bool redraw() {
    bool any = false;
    for (std::int32_t j = 1; j <= st.n; ++j) {
      bool at_upper = false;
      const double t = strict_tol(j);
      const bool strict = st.active(j) && source[j] == kSource && selected(j, -t, t, false, at_upper);
      source[j] = strict ? kLeftOut : kNoSource;
      any = any || strict;
    }
    return any;
  }
};

}  // namespace

// Bounds on the row duals from the rows' senses and from singleton columns,
// propagated through the columns; columns whose reduced cost then has a
// known sign go to the bound it selects.
void DUCHEK(PassStep& st) {
  const std::int32_t n = st.n;
  Duals d(st);
  // The column candidates of pass 4 are no longer needed.
  for (std::int32_t k = 1; k <= st.ncand; ++k) (st.candrows ? st.rowcand : st.colcand)[st.cand[k]] = -1;
  st.ncand = 0;
  st.candrows = false;
  // 1.-3. The first bounds and the aggregates.
  for (std::int32_t j = 1; j <= n; ++j) d.source[j] = kNoSource;
  d.start();
  // 4.-5. Loose fixing at a finite bound, the candidates from the end, from
  //       the bounds of the singleton columns (fixed later only once bounds
  //       without their conditions still show their reduced costs' signs).
  d.candidates();
  while (st.ncand > 0) {
    const std::int32_t j = st.cand[st.ncand--];
    st.colcand[j] = -2;
    if (!st.active(j) || st.collen(j) < 2) continue;
    const double t = d.strict_tol(j);
    d.try_fix(j, t, -t, true);
  }
  // 6.-9. Propagation, crossed bounds, strict fixing.
  d.propagate();
  if (!d.uncrossed() || !d.strict()) return;
  // The sources that the bounds would fix: the bounds again over the model
  // left, without their conditions, and a strict fixing from them.
  if (d.redraw()) {
    d.start();
    d.propagate();
    if (!d.uncrossed() || !d.strict()) return;
  }
  count_line(st, "DUCHEK:", d.fixed, 0);
}

namespace {

// The bound check's working data: the saved column bounds, the tightening
// counts per column, and the row queue with its marks.
struct Bounds {
  explicit Bounds(PassStep& s)
      : st(s),
        saved_lb(s.a.work1),
        saved_ub(s.a.work2),
        lower_tight(CountView::in_reals(s.a.x)),
        upper_tight(CountView::in_reals(s.a.djsc)),
        queue(s.cand + s.n),
        qmark(s.rowcand),
        when(ints_in(s.a.work4)),
        by(ints_in(s.a.work5)),
        order(ints_in(s.a.work6)),
        lower_coef(s.a.work3),
        upper_coef(s.a.work10) {}
  PassStep& st;
  double* saved_lb;
  double* saved_ub;
  CountView lower_tight;
  CountView upper_tight;
  std::int32_t* queue;  // queue[1..m]
  std::int32_t* qmark;  // 1 queued, -1 taken, -2 removed row
  std::int32_t fixed = 0, counted = 0;
  // The last tightening of each bound, by item (j for column j's lower
  // bound, n + j for its upper): its time (0 never, -1 when its record could
  // not be written) and row, the row's coefficient by column; the items in
  // the order of their last tightening.
  std::int32_t* when;   // [2n], in work 4
  std::int32_t* by;     // [2n], in work 5
  std::int32_t* order;  // [2n], in work 6
  double* lower_coef;   // [n], work 3
  double* upper_coef;   // [n], work 10
  std::int32_t clock = 0;

  // Work array r of n + m reals holding 2(n + m) integers, 1-based.
  static std::int32_t* ints_in(double* r) { return reinterpret_cast<std::int32_t*>(r + 1) - 1; }

  // Residual form of the activity sums (sign -1: back to plain sums): the
  // minimum less the upper row bound, the maximum less the lower one, an
  // infinite row bound counting as one more infinite contribution.
  void residual(double sign) {
    PresolveArrays& a = st.a;
    for (std::int32_t i = 1; i <= st.m; ++i) {
      if (!st.active(st.n + i)) continue;
      const double lo = a.lb[st.n + i], up = a.ub[st.n + i];
      if (st.infinite(up))
        st.mincnt[i] += sign > 0.0 ? 1 : -1;
      else
        st.minsum[i] -= sign * up;
      if (st.infinite(lo))
        st.maxcnt[i] += sign > 0.0 ? 1 : -1;
      else
        st.maxsum[i] -= sign * lo;
    }
  }

  // The bound of the column of row-file entry e that row i implies, upper
  // (else lower), when every other contribution to the residual sum it
  // needs is finite.
  bool implied(std::int32_t i, std::int32_t e, bool upper, double& x) const {
    const std::int32_t j = st.a.colind[e];
    const double v = st.rowval[e];
    const bool use_min = (v > 0.0) == upper;
    const std::int32_t cnt = use_min ? st.mincnt[i] : st.maxcnt[i];
    const double sum = use_min ? st.minsum[i] : st.maxsum[i];
    const double own = upper ? st.a.lb[j] : st.a.ub[j];
    const bool own_inf = st.infinite(own);
    if (cnt != (own_inf ? 1 : 0)) return false;
    x = (st.a.mrhs[i] - sum) / v + (own_inf ? 0.0 : own);
    return true;
  }

  void line() {
    presolve_logf(st.ctx, "%s%5ld%s%5ld%s", "BNDCHK:", static_cast<long>(fixed), " columns,",
                  static_cast<long>(counted), st.ctx.BNDCHECK == 2 ? " bnds relaxed" : " bnds tightened");
  }

  // Moves a bound of column j to x, with the activity bounds.
  void move(std::int32_t j, bool upper, double x) {
    double& b = upper ? st.a.ub[j] : st.a.lb[j];
    st.col_bound(j, b, x, upper ? +1 : -1);
    b = x;
  }

  // Tightens one bound of the column of row i's entry e when the row implies
  // a tighter one; a conflict with the other bound is believed only after one
  // recomputation of the activity bounds. False when the step stops.
  bool tighten(std::int32_t i, std::int32_t e, bool upper) {
    PresolveContext& c = st.ctx;
    PresolveArrays& a = st.a;
    const std::int32_t j = a.colind[e];
    for (bool recounted = false;;) {
      double x = 0.0;
      if (!implied(i, e, upper, x)) return true;
      const double t = (std::fabs(x) + 1.0) * c.PRESFEAS;
      const double b = upper ? a.ub[j] : a.lb[j];
      if (std::fabs(x) >= c.PRIMALBND && st.infinite(b)) return true;
      if ((upper ? b - x : x - b) <= t) return true;
      if (st.integral(j)) x = upper ? std::floor(x + t) : std::ceil(x - t);
      CountView tight = upper ? upper_tight : lower_tight;
      ++tight[j];
      if (upper ? a.lb[j] - x > t : x - a.ub[j] > t) {
        if (recounted) {
          line();
          st.stop(j, 4);
          return false;
        }
        recount(st);
        residual(+1.0);
        recounted = true;
        continue;
      }
      move(j, upper, upper ? std::max(x, a.lb[j]) : std::min(x, a.ub[j]));
      const std::int32_t item = upper ? st.n + j : j;
      when[item] = ++clock;
      by[item] = i;
      (upper ? upper_coef : lower_coef)[j] = st.rowval[e];
      if (tight[j] < c.BNDLOOP) enqueue_rows(j);
      return true;
    }
  }

  std::int32_t tail = 0, queued = 0;
  void enqueue_rows(std::int32_t j) {
    for (std::int32_t e = st.a.beg[j]; e <= st.a.end[j]; ++e) {
      const std::int32_t i = st.a.rowind[e];
      if (qmark[i] != -1) continue;
      tail = tail % st.m + 1;
      queue[tail] = i;
      qmark[i] = 1;
      ++queued;
    }
  }

  // One side record per tightened bound (its bound before the check, its
  // bound now, the row and coefficient of its last tightening), written in
  // the order of the last tightenings: a bound derived from bounds that were
  // tightened before it is undone first in the backward pass. A bound whose
  // record cannot be written is marked (time -1).
  void record() {
    const std::int32_t n = st.n;
    std::int32_t count = 0;
    for (std::int32_t item = 1; item <= 2 * n; ++item)
      if (when[item] > 0) order[++count] = item;
    heapsrt(count, order, when);
    const std::int32_t h = *st.a.nhist;
    for (std::int32_t k = 1; k <= count; ++k) {
      const std::int32_t item = order[k];
      const bool upper = item > n;
      const std::int32_t j = upper ? item - n : item;
      const bool written =
          upper ? add_side_record(st.ctx.side, h, kSideUpper, j, by[item], upper_coef[j], saved_ub[j], st.a.ub[j])
                : add_side_record(st.ctx.side, h, kSideLower, j, by[item], lower_coef[j], saved_lb[j], st.a.lb[j]);
      if (!written) when[item] = -1;
    }
  }

  // A tightened bound of column j without its record goes back to the
  // saved one and no longer counts as tightened.
  void unrecorded(std::int32_t j) {
    if (when[j] < 0) {
      move(j, false, saved_lb[j]);
      lower_tight[j] = 0;
    }
    if (when[st.n + j] < 0) {
      move(j, true, saved_ub[j]);
      upper_tight[j] = 0;
    }
  }

  // Where column j is fixed when its bounds met and at most one of them was
  // tightened: at the other one, a bound the column had before the check.
  // The tightened bound comes from a propagation that may have stopped short
  // of its limit (it approaches a single feasible point only geometrically
  // and ends after BNDLOOP sweeps), so it can lie up to the tolerance inside
  // the true range while the untouched bound is exact; a value moved off it
  // by even that much can leave a model whose feasible set is one point
  // infeasible beyond the tolerance through the rows it enters. Bounds that
  // met before the check (neither tightened) meet at their midpoint.
  double meeting_point(std::int32_t j, bool lower_tightened, bool upper_tightened) const {
    if (lower_tightened) return st.a.ub[j];
    if (upper_tightened) return st.a.lb[j];
    return 0.5 * (st.a.lb[j] + st.a.ub[j]);
  }

  // Mode 2: the bounds of column j after the check, relaxed where they were
  // implied; a finite saved bound that ends infinite counts. An integer
  // column keeps the bounds the check left: they were rounded, so they hold
  // for its integral values only, and dropping them (or the others' bounds
  // derived from them) would loosen the relaxation.
  void relax(std::int32_t j) {
    PresolveContext& c = st.ctx;
    PresolveArrays& a = st.a;
    if (st.integer(j)) return;
    const double sl = saved_lb[j], su = saved_ub[j];
    const bool lt = lower_tight[j] > 0, ut = upper_tight[j] > 0;
    double lo = a.lb[j], up = a.ub[j];
    if (st.infinite(sl))
      lo = -c.INF;
    else if (lt)
      lo = ut || st.infinite(su) || up < c.PRIMALBND || std::fabs(sl) > std::fabs(su) ? -c.INF : sl;
    if (!st.infinite(sl) && st.infinite(lo)) ++counted;
    if (st.infinite(su))
      up = c.INF;
    else if (ut)
      up = st.infinite(lo) || lo <= -c.PRIMALBND || std::fabs(su) > std::fabs(lo) ? c.INF : su;
    if (!st.infinite(su) && st.infinite(up)) ++counted;
    move(j, false, lo);
    move(j, true, up);
  }
};

}  // namespace

// Implied primal bounds propagated through the rows: infeasibility, columns
// whose bounds meet, and then, by BNDCHECK, the tightened bounds kept (1),
// the saved ones restored (0) or implied ones relaxed (2).
void BNDCHK(PassStep& st) {
  PresolveContext& c = st.ctx;
  PresolveArrays& a = st.a;
  const std::int32_t n = st.n, m = st.m;
  Bounds b(st);
  st.ncand = st.nrowcand = 0;
  // 1. Each row's entries by the length of their columns, the rows by their
  //    own length, both ascending (keys in work 11, the row's values parked
  //    by column in work 3 while its columns are sorted).
  std::int32_t* key = a.work11;
  for (std::int32_t j = 1; j <= n; ++j) key[j] = st.active(j) ? st.collen(j) : 0;
  std::int32_t count = 0;
  for (std::int32_t i = 1; i <= m; ++i) {
    if (!st.active(n + i)) {
      b.qmark[i] = -2;
      continue;
    }
    for (std::int32_t e = st.rowbeg[i]; e <= st.rowend[i]; ++e) a.work3[a.colind[e]] = st.rowval[e];
    heapsrt(st.rowlen(i), a.colind + st.rowbeg[i] - 1, key);
    for (std::int32_t e = st.rowbeg[i]; e <= st.rowend[i]; ++e) st.rowval[e] = a.work3[a.colind[e]];
    key[n + i] = st.rowlen(i);
    b.queue[++count] = i;
    b.qmark[i] = 1;
  }
  heapsrt(count, b.queue, key + n);
  // 2. Saved bounds, no tightenings, residual sums.
  for (std::int32_t j = 1; j <= n; ++j) {
    b.saved_lb[j] = a.lb[j];
    b.saved_ub[j] = a.ub[j];
    a.x[j] = a.djsc[j] = 0.0;
    b.when[j] = b.when[n + j] = 0;
  }
  b.residual(+1.0);
  // 3. Mode 2: bounds that a row implies as they stand are dropped.
  if (c.BNDCHECK == 2) {
    for (std::int32_t p = 1; p <= count; ++p) {
      const std::int32_t i = b.queue[p];
      for (std::int32_t e = st.rowbeg[i]; e <= st.rowend[i]; ++e) {
        if (std::fabs(st.rowval[e]) <= kCoefTol) continue;
        const std::int32_t j = a.colind[e];
        for (bool upper : {true, false}) {
          double x = 0.0;
          const double bound = upper ? a.ub[j] : a.lb[j];
          if (!b.implied(i, e, upper, x)) continue;
          if (!(std::fabs(x) < c.PRIMALBND || !st.infinite(bound))) continue;
          if (std::fabs(bound - x) < (std::fabs(x) + 1.0) * c.PRESFEAS) b.move(j, upper, upper ? c.INF : -c.INF);
        }
      }
    }
  }
  // 4. Propagation over the circular row queue, at most BNDLOOP sweeps.
  std::int32_t head = 0, sweeps = 1;
  b.tail = count;
  b.queued = count;
  while (b.queued > 0) {
    // Each wrap of the head to position 1 starts another sweep.
    const std::int32_t next = head % m + 1;
    if (next == 1 && head != 0 && ++sweeps > c.BNDLOOP) break;
    head = next;
    const std::int32_t i = b.queue[head];
    --b.queued;
    b.qmark[i] = -1;
    for (std::int32_t e = st.rowbeg[i]; e <= st.rowend[i]; ++e) {
      if (std::fabs(st.rowval[e]) <= kCoefTol) continue;
      if (!b.tighten(i, e, true) || !b.tighten(i, e, false)) return;
    }
  }
  b.residual(-1.0);
  // 5. Rows the bounds cannot meet.
  for (std::int32_t i = 1; i <= m; ++i) {
    if (!st.active(n + i)) continue;
    const double r = a.mrhs[i], t = (std::fabs(r) + 1.0) * c.PRESFEAS;
    if ((st.maxcnt[i] == 0 && st.maxsum[i] < a.lb[n + i] + r - t) ||
        (st.mincnt[i] == 0 && st.minsum[i] > a.ub[n + i] + r + t)) {
      b.line();
      st.stop(n + i, 4);
      return;
    }
  }
  // 6. The records of the tightened bounds. Crossed bounds; bounds that met
  //    fix the column (unless both were tightened); the others by the mode.
  b.record();
  for (std::int32_t j = 1; j <= n; ++j) {
    if (!st.active(j)) continue;
    b.unrecorded(j);
    const double t = (std::fabs(a.lb[j]) + 1.0) * c.PRESFEAS;
    if (a.lb[j] - a.ub[j] > t) {
      b.line();
      st.stop(j, 4);
      return;
    }
    const bool lt = b.lower_tight[j] > 0, ut = b.upper_tight[j] > 0;
    if (a.ub[j] - a.lb[j] < t && !(lt && ut)) {
      const double value = b.meeting_point(j, lt, ut);
      st.col_activity(j, a.ub[j], a.lb[j], -1);
      st.remove(j, -8);
      remline(st, j, value, true);
      *a.objcn += a.cost[j] * value;
      if (lt) a.ub[j] = b.saved_lb[j];
      a.lb[j] = value;
      ++b.fixed;
      continue;
    }
    if (c.BNDCHECK == 1) {
      if (!st.infinite(a.lb[j]) && a.lb[j] > b.saved_lb[j]) ++b.counted;
      if (!st.infinite(a.ub[j]) && a.ub[j] < b.saved_ub[j]) ++b.counted;
    } else if (c.BNDCHECK == 2) {
      b.relax(j);
    } else {
      b.move(j, false, b.saved_lb[j]);
      b.move(j, true, b.saved_ub[j]);
    }
  }
  // 7. The line, on every call.
  b.line();
}

}  // namespace orbe
