// The reductions that look at one row at a time: singleton rows, row
// activity, duplicate rows and doubleton rows. Row i reads
// L_i + r_i <= activity <= U_i + r_i with L_i = xlb[n + i], U_i = xub[n + i]
// and the row constant r_i = xmrhs[i].
#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/presolve/kaldr/passes.h"

namespace orbe {

namespace {

// Shifted row bound: b + r when b is finite, else b itself.
double shifted(const PassStep& st, double bound, double r) { return st.infinite(bound) ? bound : bound + r; }

// An infinite value with the sign of `sign`.
double signed_inf(const PassStep& st, double sign) { return sign < 0.0 ? -st.ctx.INF : st.ctx.INF; }

}  // namespace

// Singleton rows become bounds of their column; a column whose bounds meet
// leaves at that value.
void ROWSNG(PassStep& st) {
  PresolveContext& c = st.ctx;
  PresolveArrays& a = st.a;
  const std::int32_t n = st.n;
  std::int32_t fixed = 0, removed = 0;
  while (st.ncand > 0) {
    const std::int32_t i = st.take_cand(st.rowcand);
    if (!st.active(n + i) || st.rowlen(i) != 1) continue;
    const std::int32_t j = a.colind[st.rowbeg[i]];
    const double v = st.rowval[st.rowbeg[i]];
    // 1. The row leaves.
    remline(st, n + i, 0.0, false);
    st.remove(n + i, -13 - j);
    ++removed;
    // 2. Bounds of x_j implied by the shifted row bounds; for v < 0 the
    //    roles of L' and U' swap. An implied bound that stays infinite
    //    changes nothing.
    const double up_row = shifted(st, a.ub[n + i], a.mrhs[i]);
    const double lo_row = shifted(st, a.lb[n + i], a.mrhs[i]);
    const double from_up = v > 0.0 ? up_row : lo_row;  // gives the implied upper bound
    const double from_lo = v > 0.0 ? lo_row : up_row;  // gives the implied lower bound
    const bool up_finite = !st.infinite(from_up);
    const bool lo_finite = !st.infinite(from_lo);
    double implied_up = up_finite ? from_up / v : c.INF;
    double implied_lo = lo_finite ? from_lo / v : -c.INF;
    // 3. Integer columns take integral bounds.
    if (st.integral(j)) {
      if (up_finite) implied_up = integral_upper(c, implied_up);
      if (lo_finite) implied_lo = integral_lower(c, implied_lo);
    }
    // 4. The column's share with its old bounds leaves the activity bounds.
    st.col_activity(j, a.ub[j], a.lb[j], -1);
    // 5. New bounds; the row records the entry for each bound it gave.
    double l = a.lb[j], u = a.ub[j];
    a.lb[n + i] = 0.0;
    a.ub[n + i] = 0.0;
    if (lo_finite && implied_lo > l) {
      l = implied_lo;
      a.lb[n + i] = v;
    }
    if (up_finite && implied_up < u) {
      u = implied_up;
      a.ub[n + i] = v;
    }
    // 6. Crossed bounds.
    if (l - u > (std::fabs(l) + 1.0) * c.PRESFEAS) {
      st.stop(n + i, 4);
      return;
    }
    // 7. Bounds that meet fix the column; rows it leaves singletons are
    //    examined in this pass too.
    if (u - l < (std::fabs(l) + 1.0) * kCoefTol) {
      st.remove(j, -3);
      remline(st, j, l, true);
      *a.objcn += a.cost[j] * l;
      ++fixed;
      for (std::int32_t e = a.beg[j]; e <= a.end[j]; ++e)
        if (st.rowlen(a.rowind[e]) == 1) st.cand_row(a.rowind[e], 1);
    } else {
      st.col_activity(j, u, l, +1);
    }
    // 8.-9. The bounds, and the lines touched.
    a.lb[j] = l;
    a.ub[j] = u;
    for (std::int32_t e = a.beg[j]; e <= a.end[j]; ++e) st.list_row(a.rowind[e], 1);
    if (st.active(j)) st.list_col(j, 1);
  }
  count_line(st, "ROWSNG:", fixed, removed);
}

// Rows whose activity bounds make them redundant leave; rows forced to one
// end of their activity fix all their columns there.
void ROWACT(PassStep& st) {
  PresolveContext& c = st.ctx;
  PresolveArrays& a = st.a;
  const std::int32_t n = st.n;
  std::int32_t fixed = 0, removed = 0;
  // The history count at the last recomputation: one below the current one,
  // so that the first row that looks infeasible recomputes.
  std::int32_t recounted = *a.nhist - 1;
  while (st.ncand > 0) {
    const std::int32_t i = st.take_cand(st.rowcand);
    if (!st.active(n + i)) continue;
    const double r = a.mrhs[i], lo = a.lb[n + i], up = a.ub[n + i];
    const double t = (std::fabs(r) + 1.0) * c.PRESFEAS;
    double max_act = 0.0, min_act = 0.0;
    for (;;) {
      // 1. Activity in the row's own frame.
      max_act = st.maxcnt[i] == 0 ? st.maxsum[i] - r : c.BIG;
      min_act = st.mincnt[i] == 0 ? st.minsum[i] - r : -c.BIG;
      // 2. Infeasible only when it stays so after a recomputation since
      //    the history last grew.
      if (!(min_act - up > t || lo - max_act > t)) break;
      if (*a.nhist == recounted) {
        count_line(st, "ROWACT:", fixed, removed);
        st.stop(n + i, 4);
        return;
      }
      recount(st);
      recounted = *a.nhist;
      if (c.ITERLOG > 3) presolve_logf(c, "Rowcounts recomputed.");
    }
    // 3. Forcing its minimum (-1), its maximum (+1), or redundant.
    std::int32_t dir = 0;
    if (up - min_act < t)
      dir = -1;
    else if (max_act - lo < t)
      dir = +1;
    else if (!(lo - min_act < t && max_act - up < t))
      continue;
    // 4. The row leaves.
    st.remove(n + i, -5);
    remline(st, n + i, 0.0, false);
    ++removed;
    if (dir == 0) {
      // 6. Its columns are listed again.
      for (std::int32_t e = st.rowbeg[i]; e <= st.rowend[i]; ++e) st.list_col(a.colind[e], 3);
      continue;
    }
    // 5. Each column goes to the bound that gives the forced activity.
    for (std::int32_t e = st.rowbeg[i]; e <= st.rowend[i]; ++e) {
      const std::int32_t k = a.colind[e];
      const double value = st.rowval[e] * dir > 0.0 ? a.ub[k] : a.lb[k];
      st.col_activity(k, a.ub[k], a.lb[k], -1);
      *a.objcn += a.cost[k] * value;
      a.lb[k] = value;
      a.ub[k] = dir;
      st.remove(k, -5);
      remline(st, k, value, true);
      ++fixed;
      for (std::int32_t f = a.beg[k]; f <= a.end[k]; ++f) {
        st.list_row(a.rowind[f], 3);
        st.cand_row(a.rowind[f], 3);
      }
    }
  }
  count_line(st, "ROWACT:", fixed, removed);
}

// Rows that are a multiple of a later row leave, their bounds moved onto it.
// The candidate arrays serve as scratch: stamps per column (cand[1..n]),
// chain links per row (cand[n + 1..]) and chain heads per bucket
// (candmark); the stamped entries sit in the column part of work 3.
void ROWDUP(PassStep& st) {
  PresolveContext& c = st.ctx;
  PresolveArrays& a = st.a;
  const std::int32_t n = st.n, m = st.m, nm = n + m;
  std::int32_t* stamp = st.cand;
  std::int32_t* link = st.cand + n;
  std::int32_t* head = a.candmark;
  double* value = a.work3;
  st.ncand = st.nrowcand = 0;
  // 1. No column listed, nothing stamped.
  for (std::int32_t j = 1; j <= n; ++j) {
    st.colmark[j] = -1;
    stamp[j] = 0;
  }
  st.ncols = 0;
  // 2. Chains by the sum of the column indices, each in ascending row order.
  const LineFile rows = row_file(st);
  chain_lines(st, rows, m, n, head, link);
  const std::int32_t first_removal = *a.nhist + 1;
  std::int32_t removed = 0;
  // 3. A later row of the same chain with the same columns and the same
  //    ratio in every entry is the duplicate: row i = ratio * row d.
  for (std::int32_t i = 1; i <= m; ++i) {
    if (!st.active(n + i) || st.rowlen(i) < 1) continue;
    stamp_line(st, rows, i, stamp, value);
    const std::int32_t b = line_bucket(a.colind, st.rowbeg[i], st.rowend[i], nm);
    head[b] = link[head[b]];
    std::int32_t d = 0;
    double ratio = 0.0;
    for (std::int32_t other = head[b]; other != 0 && d == 0; other = link[other]) {
      if (other <= i || !st.active(n + other) || st.rowlen(other) != st.rowlen(i)) continue;
      if (same_multiple(st, rows, i, other, stamp, value, ratio)) d = other;
    }
    if (d == 0) continue;
    // 4. Row i's range in row d's terms, onto row d; the record: the ratio
    //    and 1 when the lower bound of d was tightened, plus 2 for its upper.
    const double rd = a.mrhs[d], ri = a.mrhs[i];
    double lo_d = shifted(st, a.lb[n + d], rd), up_d = shifted(st, a.ub[n + d], rd);
    double lo = st.infinite(a.lb[n + i]) ? signed_inf(st, -ratio) : (a.lb[n + i] + ri) / ratio;
    double hi = st.infinite(a.ub[n + i]) ? signed_inf(st, ratio) : (a.ub[n + i] + ri) / ratio;
    if (ratio < 0.0) std::swap(lo, hi);
    a.ub[n + i] = ratio;
    a.lb[n + i] = 0.0;
    if (!st.infinite(lo) && lo > lo_d) {
      a.lb[n + i] = 1.0;
      lo_d = lo;
      a.lb[n + d] = lo - rd;
    }
    if (!st.infinite(hi) && hi < up_d) {
      a.lb[n + i] += 2.0;
      up_d = hi;
      a.ub[n + d] = hi - rd;
    }
    // 5. Crossed bounds on row d.
    if (!st.infinite(lo_d) && lo_d - up_d > (std::fabs(lo_d) + 1.0) * c.PRESFEAS) {
      a.stat[n + d] = 3;
      st.stop(n + i, 4);
      return;
    }
    // 6. Row i leaves.
    st.remove(n + i, -19 - (n + d));
    ++removed;
  }
  // 7. The columns of the removed rows drop those rows from their active
  //    parts, each column once (its stamp then -1); a column left a
  //    singleton is listed for the column singleton pass.
  drop_removed(st, first_removal, rows, column_file(st), n, n, stamp);
  for (std::int32_t h = first_removal; h <= *a.nhist; ++h) {
    const std::int32_t i = a.prehis[h] - n;
    for (std::int32_t e = st.rowbeg[i]; e <= st.rowend[i]; ++e)
      if (st.collen(a.colind[e]) == 1) st.list_col(a.colind[e], 1);
  }
  count_line(st, "ROWDUP:", 0, removed);
}

// Two-entry equality rows: one column's bounds move onto the other through
// the row, and the first becomes free (for the aggregator to eliminate).
void DBLROW(PassStep& st) {
  PresolveContext& c = st.ctx;
  PresolveArrays& a = st.a;
  const std::int32_t n = st.n;
  std::int32_t freed = 0;
  auto is_free = [&](std::int32_t j) { return st.infinite(a.lb[j]) && st.infinite(a.ub[j]); };
  for (std::int32_t i = 1; i <= st.m; ++i) {
    if (!st.active(n + i) || st.rowlen(i) != 2) continue;
    const double lo = a.lb[n + i], width = a.ub[n + i] - lo;
    if (!(width < c.BIG && width <= (std::fabs(lo) + 1.0) * c.TPLUS)) continue;
    // 1. The column to free: the first in the row file unless it has more
    //    entries than the second.
    std::int32_t pf = st.rowbeg[i], po = pf + 1;
    if (st.collen(a.colind[pf]) > st.collen(a.colind[po])) std::swap(pf, po);
    const std::int32_t f = a.colind[pf], o = a.colind[po];
    const double af = st.rowval[pf], ao = st.rowval[po];
    // 2. Nothing to do for a free column or a negligible entry.
    if (is_free(f) || is_free(o) || std::fabs(af) <= c.TZER || std::fabs(ao) <= c.TZER) continue;
    // 3. x_f = q - ratio * x_o: f's bounds become bounds of o.
    const double q = (lo + a.mrhs[i]) / af, ratio = ao / af;
    double lo_o = a.lb[o], up_o = a.ub[o];
    auto tighten = [&](double t, bool lower) {
      if (lower && t > lo_o) lo_o = t;
      if (!lower && t < up_o) up_o = t;
    };
    if (!st.infinite(a.ub[f])) tighten((q - a.ub[f]) / ratio, ratio > 0.0);
    if (!st.infinite(a.lb[f])) tighten((q - a.lb[f]) / ratio, ratio <= 0.0);
    // An integer o takes its new bounds rounded inward.
    if (st.integral(o)) {
      if (lo_o != a.lb[o]) lo_o = std::max(a.lb[o], integral_lower(c, lo_o));
      if (up_o != a.ub[o]) up_o = std::min(a.ub[o], integral_upper(c, up_o));
    }
    // o's new bounds hold for the model only through row i: each gets a
    // record of the row and o's entry in it, or the row is left as it is.
    const bool new_lo = lo_o != a.lb[o], new_up = up_o != a.ub[o];
    const std::int32_t needed = (new_lo ? 1 : 0) + (new_up ? 1 : 0);
    if (needed > 0 && (c.side.count == nullptr || side_count(c.side) + needed > c.side.cap)) continue;
    const std::int32_t h = *a.nhist;
    if (new_lo) add_side_record(c.side, h, kSideLower, o, i, ao, a.lb[o], lo_o);
    if (new_up) add_side_record(c.side, h, kSideUpper, o, i, ao, a.ub[o], up_o);
    st.col_bound(o, a.ub[o], up_o, +1);
    st.col_bound(o, a.lb[o], lo_o, -1);
    a.lb[o] = lo_o;
    a.ub[o] = up_o;
    // 4. Crossed bounds.
    if (lo_o - up_o > (std::fabs(lo_o) + 1.0) * c.PRESFEAS) {
      st.stop(n + i, 4);
      return;
    }
    // 5. Column f is free.
    st.col_bound(f, a.ub[f], c.INF, +1);
    st.col_bound(f, a.lb[f], -c.INF, -1);
    a.lb[f] = -c.INF;
    a.ub[f] = c.INF;
    ++freed;
  }
  if (freed > 0) presolve_logf(c, "DBLROW:%5ld free var. created", static_cast<long>(freed));
}

}  // namespace orbe
