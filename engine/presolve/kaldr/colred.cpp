// The reductions that look at one column at a time: continuous singleton
// columns leave with their row, and columns that are a multiple of another
// merge into it. Row r reads L_r + r_r <= activity <= U_r + r_r with
// L_r = xlb[n + r], U_r = xub[n + r] and r_r = xmrhs[r].
#include <cmath>
#include <utility>

#include "engine/presolve/kaldr/passes.h"

namespace orbe {

namespace {

// An infinite value with the sign of `sign`.
double signed_inf(const PassStep& st, double sign) { return sign < 0.0 ? -st.ctx.INF : st.ctx.INF; }

// Whether the bounds of x' (column j read as a' x' with a' > 0, bounds l',
// u') are implied by row r without column j: a finite l' when the row's
// other columns cannot push x' below it, likewise u'; an infinite bound
// always is.
bool implied_free(const PassStep& st, std::int32_t r, double ap, double lp, double up) {
  const PresolveContext& c = st.ctx;
  const PresolveArrays& a = st.a;
  const bool lp_inf = st.infinite(lp), up_inf = st.infinite(up);
  const double lo_row = a.lb[st.n + r], up_row = a.ub[st.n + r], rr = a.mrhs[r];
  // The others' minimum and maximum: the row's, less column j's share
  // a' l' (a' u'), or less its one infinite contribution.
  const std::int32_t min_count = st.mincnt[r] - (lp_inf ? 1 : 0);
  const std::int32_t max_count = st.maxcnt[r] - (up_inf ? 1 : 0);
  const double min_others = st.minsum[r] - (lp_inf ? 0.0 : ap * lp);
  const double max_others = st.maxsum[r] - (up_inf ? 0.0 : ap * up);
  bool lo_implied = lp_inf, up_implied = up_inf;
  if (!lp_inf && max_count == 0 && !st.infinite(lo_row)) {
    const double implied = (rr - (max_others - lo_row)) / ap;
    lo_implied = lp - implied <= (std::fabs(lp) + 1.0) * c.PRESFEAS;
  }
  if (!up_inf && min_count == 0 && !st.infinite(up_row)) {
    const double implied = (rr - (min_others - up_row)) / ap;
    up_implied = implied - up <= (std::fabs(up) + 1.0) * c.PRESFEAS;
  }
  return lo_implied && up_implied;
}

}  // namespace

// Continuous singleton columns whose bounds the row implies (or moves onto
// the other column of a two-entry equality) leave with their row: the row is
// fixed at the bound its dual value selects and the column's cost moves onto
// the row's other columns.
void COLSNG(PassStep& st) {
  constexpr std::int32_t kPass = 2;
  PresolveContext& c = st.ctx;
  PresolveArrays& a = st.a;
  const std::int32_t n = st.n;
  std::int32_t columns = 0, rows = 0;
  while (st.ncand > 0) {
    const std::int32_t j = st.take_cand(st.colcand);
    if (!st.active(j) || st.collen(j) != 1 || st.integer(j)) continue;
    const std::int32_t r = a.rowind[a.beg[j]];
    const double v = a.colval[a.beg[j]];
    // 1. Read a negative entry as x' = -x_j.
    const double ap = std::fabs(v);
    const double lp = v > 0.0 ? a.lb[j] : -a.ub[j], up = v > 0.0 ? a.ub[j] : -a.lb[j];
    // 2.-3. A free or implied free column goes.
    std::int32_t record = 0;
    if (!implied_free(st, r, ap, lp, up)) {
      // 4. Else through a two-entry equality: x_j = q - ratio * x_k, so
      //    j's bounds become bounds of k (code 1 its lower, 2 its upper),
      //    rounded inward for an integer k.
      const double width = a.ub[n + r] - a.lb[n + r];
      if (!(width < c.BIG && width <= (std::fabs(a.lb[n + r]) + 1.0) * c.PRESFEAS && st.rowlen(r) == 2)) continue;
      const std::int32_t pk = a.colind[st.rowbeg[r]] == j ? st.rowbeg[r] + 1 : st.rowbeg[r];
      const std::int32_t k = a.colind[pk];
      const double ak = st.rowval[pk];
      if (std::fabs(v) <= kCoefTol || std::fabs(ak) <= kCoefTol) continue;
      const double q = (a.mrhs[r] + a.lb[n + r]) / v, ratio = ak / v;
      st.col_activity(k, a.ub[k], a.lb[k], -1);
      std::int32_t code = 0;
      auto tighten = [&](double t, bool lower) {
        if (st.integral(k)) t = lower ? integral_lower(c, t) : integral_upper(c, t);
        if (lower && t > a.lb[k]) {
          a.lb[k] = t;
          code |= 1;
        } else if (!lower && t < a.ub[k]) {
          a.ub[k] = t;
          code |= 2;
        }
      };
      if (!st.infinite(a.ub[j])) tighten((q - a.ub[j]) / ratio, ratio > 0.0);
      if (!st.infinite(a.lb[j])) tighten((q - a.lb[j]) / ratio, ratio <= 0.0);
      if (a.lb[k] - a.ub[k] > (std::fabs(a.lb[k]) + 1.0) * c.PRESFEAS) {
        st.stop(n + r, 4);
        return;
      }
      record = code > 0 ? code + 4 * k : 0;
      st.col_activity(k, a.ub[k], a.lb[k], +1);
    }
    // 6. The row's dual value y = c_j / a selects the bound the row sits at;
    //    that bound moves into the row constant.
    const double y = a.cost[j] / v;
    double& lo = a.lb[n + r];
    double& hi = a.ub[n + r];
    if (y > kCoefTol) {
      if (st.infinite(lo)) {
        st.stop(j, 3);
        return;
      }
      hi = lo;
    } else if (y < -kCoefTol) {
      if (st.infinite(hi)) {
        st.stop(j, 3);
        return;
      }
      lo = hi;
    } else if (!st.infinite(hi)) {
      lo = hi;
    } else if (!st.infinite(lo)) {
      hi = lo;
    } else {
      lo = hi = 0.0;
    }
    a.mrhs[r] += lo;
    // 7.-8. The column, then the row, whose other columns take the cost.
    a.pretyp[j] = record;
    st.remove(j, -4);
    remline(st, j, 0.0, false);
    *a.objcn += a.mrhs[r] * y;
    st.remove(n + r, -4);
    remline(st, n + r, y, true);
    ++columns;
    ++rows;
    // 9. The row's columns are listed again; new singletons are candidates.
    for (std::int32_t e = st.rowbeg[r]; e <= st.rowend[r]; ++e) {
      const std::int32_t k = a.colind[e];
      st.list_col(k, kPass);
      if (st.collen(k) == 1) st.cand_col(k, kPass);
    }
  }
  count_line(st, "COLSNG:", columns, rows);
}

// Columns that are a multiple of another with a matching cost merge into
// it: x_j = ratio * x_k' folds into k, whose bounds widen by the range of
// ratio * x_j. The candidate arrays serve as scratch: chain links per column
// (cand[1..n]), stamps per row (cand[n + 1..]) and chain heads per bucket
// (candmark); the stamped entries sit in the row part of work 3.
void COLDBL(PassStep& st) {
  PresolveContext& c = st.ctx;
  PresolveArrays& a = st.a;
  const std::int32_t n = st.n, m = st.m, nm = n + m;
  std::int32_t* link = st.cand;
  std::int32_t* stamp = st.cand + n;
  std::int32_t* head = a.candmark;
  double* value = a.work3 + n;
  st.ncand = st.nrowcand = 0;
  // 1. Chains by the sum of the row indices, each in ascending column order.
  for (std::int32_t i = 1; i <= m; ++i) stamp[i] = 0;
  const LineFile cols = column_file(st);
  chain_lines(st, cols, n, 0, head, link);
  std::int32_t integers = 0;
  for (std::int32_t j = 1; j <= n; ++j) integers += st.active(j) && st.collen(j) >= 1 && st.integer(j) ? 1 : 0;
  const std::int32_t first_merge = *a.nhist + 1;
  std::int32_t merged = 0;
  // 2. Another column of the chain with the same rows, the same ratio in
  //    every entry and the cost in that ratio: column j = ratio * column k.
  //    Without integer columns every match lies later in the chain, so the
  //    chain drops each column as it comes; an integer column may also
  //    merge into an earlier continuous one.
  for (std::int32_t j = 1; j <= n; ++j) {
    if (!st.active(j) || st.collen(j) < 1) continue;
    stamp_line(st, cols, j, stamp, value);
    const std::int32_t b = line_bucket(a.rowind, a.beg[j], a.end[j], nm);
    if (integers == 0) head[b] = link[head[b]];
    for (std::int32_t k = head[b]; k != 0; k = link[k]) {
      if (!st.active(k) || st.collen(k) != st.collen(j)) continue;
      const bool allowed = st.integer(j) ? (!st.integer(k) || k > j) : (!st.integer(k) && k > j);
      double ratio = 0.0;
      if (!allowed || !same_multiple(st, cols, j, k, stamp, value, ratio)) continue;
      if (std::fabs(a.cost[j] - a.cost[k] * ratio) > (std::fabs(a.cost[j]) + 1.0) * c.PRESFEAS) continue;
      // 3. Both in unscaled terms: column j takes factor 1 (its stamped
      //    entries follow, for the next match), k's bounds are read unscaled.
      if (a.dscal[j] > 0.0) {
        const double s = a.dscal[j];
        a.cost[j] *= s;
        if (!st.infinite(a.lb[j])) a.lb[j] /= s;
        if (!st.infinite(a.ub[j])) a.ub[j] /= s;
        for (std::int32_t e = a.colstart[j]; e < a.colstart[j + 1]; ++e) a.colval[e] *= s;
        // Its stamped entries and its entries in the row file follow.
        for (std::int32_t e = a.beg[j]; e <= a.end[j]; ++e) {
          const std::int32_t i = a.rowind[e];
          value[i] *= s;
          for (std::int32_t p = st.rowbeg[i]; p <= st.rowend[i]; ++p)
            if (a.colind[p] == j) st.rowval[p] *= s;
        }
        ratio *= s;
      }
      a.dscal[j] = 1.0;
      const double sk = a.dscal[k] > 0.0 ? a.dscal[k] : 1.0;
      const double lk = st.infinite(a.lb[k]) ? a.lb[k] : a.lb[k] / sk;
      const double uk = st.infinite(a.ub[k]) ? a.ub[k] : a.ub[k] / sk;
      ratio /= sk;
      // 4. The range of ratio * x_j.
      double lo = st.infinite(a.lb[j]) ? signed_inf(st, -ratio) : ratio * a.lb[j];
      double hi = st.infinite(a.ub[j]) ? signed_inf(st, ratio) : ratio * a.ub[j];
      if (ratio < 0.0) std::swap(lo, hi);
      // 5. An integer column merges into a continuous one only when k's
      //    range absorbs it, into an integer one only at ratio +-1.
      if (st.integer(j)) {
        if (!st.integer(k) &&
            !((st.infinite(lk) || std::fabs(lo) <= c.TZER) && (st.infinite(uk) || std::fabs(hi) <= c.TZER)))
          continue;
        if (st.integer(k) && std::fabs(std::fabs(ratio) - 1.0) > 1e-8) continue;
      }
      // 6. The merge: j's record (ratio in its cost, the range, or k's own
      //    bound where the range is infinite: pretyp 4 and 8), k's widened
      //    bounds, scaled again.
      st.col_activity(j, a.ub[j], a.lb[j], -1);
      a.cost[j] = ratio;
      a.pretyp[j] = 0;
      if (st.infinite(lo)) a.pretyp[j] += 4;
      if (st.infinite(hi)) a.pretyp[j] += 8;
      a.lb[j] = st.infinite(lo) ? lk : lo;
      a.ub[j] = st.infinite(hi) ? uk : hi;
      double new_lo = !st.infinite(lo) && !st.infinite(lk) ? (lo + lk) * sk : -c.INF;
      double new_hi = !st.infinite(hi) && !st.infinite(uk) ? (hi + uk) * sk : c.INF;
      st.col_bound(k, a.ub[k], new_hi, +1);
      st.col_bound(k, a.lb[k], new_lo, -1);
      a.lb[k] = new_lo;
      a.ub[k] = new_hi;
      st.remove(j, -19 - k);
      ++merged;
      break;
    }
  }
  // 7. The rows of the merged columns drop them from their active parts,
  //    each row once (its stamp then -1).
  drop_removed(st, first_merge, cols, row_file(st), 0, 0, stamp);
  if (merged > 0) presolve_logf(c, "COLDBL:%5ld columns removed", static_cast<long>(merged));
}

}  // namespace orbe
