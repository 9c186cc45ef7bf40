// engine/lu/lusolve.cpp — forward and backward solves with the factored basis:
// one kernel per stage (U by rows, U by columns, L etas, update etas), each in
// a dense and, where it pays, a hypersparse form.
#include "engine/lu/lusolve.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/blocks.h"
#include "engine/core/params.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lusparse.h"

namespace orbe {

namespace {

using lu::SpVec;

constexpr double kSkipPi = 1e-20;  // skip tolerance of xbtrpi

inline double absv(double v) { return std::fabs(v); }

// ---- U by rows (backward) ----

// One step on row i with value v above its tolerance: out(i) := v / diagonal,
// eliminated from `in` along the row.
inline double u_row_step(double* in, double* out, int i, double v) {
  const int s = xrstrt[i], e = s + xnentr[i];
  v /= xluval[s];
  out[i] = v;
  for (int q = s + 1; q < e; ++q) in[xcoli[q]] -= xluval[q] * v;
  return v;
}

// Dense pass over the steps first..xm; a row at or below tol keeps its value
// in `in` and gives nothing to `out`. Every divided row is listed when a list
// is given.
void u_rows_dense(double* in, double* out, int first, double tol, const SpVec* list) {
  for (int k = first; k <= xm; ++k) {
    const int i = xpivro[k];
    const double v = in[i];
    if (absv(v) > tol) {
      u_row_step(in, out, i, v);
      if (list != nullptr) list->add(i);
    }
  }
}

// Hypersparse pass over the row file on the listed vector x: the list is
// rebuilt from the rows processed above tol; every other row loses its
// marker and keeps its value.
void u_rows_hyper(const SpVec& x, double tol) {
  const int n = *x.cnt;
  int nl = 0;
  for (int u = 1; u <= n; ++u) {
    const int i = x.idx[u];
    x.mark[i] = 0;
    if (absv(x.v[i]) > tol && xmark[i] == 0) nl = lu::dfs(lu::RowFileGraph{}, i, nl, lu::AnyRow{});
  }
  *x.cnt = 0;
  for (int u = nl; u >= 1; --u) {
    const int i = xlist[u];
    xmark[i] = 0;
    const double v = x.v[i];
    if (absv(v) > tol) {
      u_row_step(x.v, x.v, i, v);
      x.add(i);
    }
  }
}

// ---- etas, backward: the update etas from the last to the first, then the
//      L etas position by position, each transposed; skipped when there are
//      no etas ----
void etas_backward(double* y, double tol_update, double tol_l, const SpVec* list) {
  if (xnentl <= 0) return;
  for (int e = xneta; e > xnleta; --e) {
    const int lo = xetptr[e + 1] + 1, hi = xetptr[e];
    if (hi < lo) continue;
    const double v = y[xcoli[hi]];
    if (absv(v) <= tol_update) continue;
    for (int q = lo; q <= hi; ++q) {
      const int s = xrowi[q];
      y[s] += xluval[q] * v;
      if (list != nullptr) list->add(s);
    }
  }
  for (int q = xetptr[xnleta + 1] + 1; q <= xlenlu; ++q) {
    const double v = y[xcoli[q]];
    if (absv(v) <= tol_l) continue;
    const int s = xrowi[q];
    y[s] += xluval[q] * v;
    if (list != nullptr) list->add(s);
  }
}

// ---- L etas, forward ----

// Dense: every eta in order whose pivot row holds a value above tol; every
// new target row is listed whatever its value.
void l_forward_dense(double* y, double tol, const SpVec* list) {
  for (int e = 1; e <= xnleta; ++e) {
    const double v = y[xpvrow[e]];
    if (absv(v) <= tol) continue;
    for (int q = xetptr[e + 1] + 1; q <= xetptr[e]; ++q) {
      const int t = xcoli[q];
      y[t] += xluval[q] * v;
      if (list != nullptr) list->add(t);
    }
  }
}

// Hypersparse: the listed rows with an eta leave the list and are searched
// from; in topological order a row above tol is listed again and propagates
// through its eta, a row at or below it is set to exactly 0 and unlisted.
void l_forward_hyper(const SpVec& x, double tol) {
  const int n = *x.cnt;
  int keep = 0, nl = 0;
  for (int u = 1; u <= n; ++u) {
    const int i = x.idx[u];
    if (xrowpv[i] == 0) {
      x.idx[++keep] = i;
      continue;
    }
    x.mark[i] = 0;
    if (xmark[i] == 0) nl = lu::dfs(lu::LEtaGraph{}, i, nl, lu::AnyRow{});
  }
  *x.cnt = keep;
  bool dropped = false;
  for (int u = nl; u >= 1; --u) {
    const int i = xlist[u];
    xmark[i] = 0;
    const double v = x.v[i];
    if (absv(v) > tol) {
      x.add(i);
      const int e = xrowpv[i];
      if (e > 0)
        for (int q = xetptr[e + 1] + 1; q <= xetptr[e]; ++q) x.v[xcoli[q]] += xluval[q] * v;
    } else {
      x.v[i] = 0.0;
      if (x.mark[i] != 0) {
        x.mark[i] = 0;
        dropped = true;
      }
    }
  }
  if (dropped) {
    int w = 0;
    for (int u = 1; u <= *x.cnt; ++u)
      if (x.mark[x.idx[u]] != 0) x.idx[++w] = x.idx[u];
    *x.cnt = w;
  }
}

// The L stage of the forward-type solves on x (growth sum k), when L etas
// exist: dense or hypersparse by prediction.
void l_stage(const SpVec& x, int k, double calls) {
  if (xnleta <= 0) return;
  const int n = *x.cnt;
  if (lu::runs_dense(k, calls, n, xnleta)) {
    l_forward_dense(x.v, xtolzr, &x);
  } else {
    l_forward_hyper(x, xtolzr);
  }
  lu::add_growth(k, *x.cnt, n);
}

// ---- update etas, forward: each adds the sum of its terms into its row ----

// Forward kernels: the row takes value + sum when that lies above tol (and
// is listed when a list is given), else 0 (zero_small) or the small sum.
void update_forward_set(double* y, double tol, bool zero_small, const SpVec* list) {
  for (int e = xnleta + 1; e <= xneta; ++e) {
    const int lo = xetptr[e + 1] + 1, hi = xetptr[e];
    if (hi < lo) continue;
    const int t = xcoli[hi];
    double sum = y[t];
    for (int q = lo; q <= hi; ++q) sum += xluval[q] * y[xrowi[q]];
    if (absv(sum) > tol) {
      y[t] = sum;
      if (list != nullptr) list->add(t);
    } else {
      y[t] = zero_small ? 0.0 : sum;
    }
  }
}

// xbtrhr: the sum of the terms is added to the row when it lies above tol.
void update_forward_add(const SpVec& x, double tol) {
  for (int e = xnleta + 1; e <= xneta; ++e) {
    const int lo = xetptr[e + 1] + 1, hi = xetptr[e];
    if (hi < lo) continue;
    double sum = 0.0;
    for (int q = lo; q <= hi; ++q) sum += xluval[q] * x.v[xrowi[q]];
    if (absv(sum) > tol) {
      const int t = xcoli[hi];
      x.v[t] += sum;
      x.add(t);
    }
  }
}

// ---- U by columns (forward) ----

// One step on column i: y(i) := y(i) / diagonal, eliminated along the column.
inline void u_col_step(double* y, int i) {
  const int s = xcstrt[i], e = s + xnentc[i];
  const double v = y[i] / xlucol[s];
  y[i] = v;
  for (int q = s + 1; q < e; ++q) y[xrowi[q]] -= xlucol[q] * v;
}

// Dense pass of the forward kernels over the steps s down to xnlgbs + 1: a
// row above tol is solved (and listed on xystck when `listed`), any other
// set to 0. Returns the number listed.
int u_cols_dense_steps(double* y, int s, double tol, bool listed) {
  int nf = 0;
  for (int k = s; k > xnlgbs; --k) {
    const int i = xpivro[k];
    if (absv(y[i]) > tol) {
      u_col_step(y, i);
      if (listed) xystck[++nf] = i;
    } else {
      y[i] = 0.0;
    }
  }
  return nf;
}

// Depth-first search over the column copy from the given roots (rows above
// tol, in list order); returns the length of xlist.
int search_cols(const std::int32_t* roots, int n, const double* y, double tol) {
  int nl = 0;
  for (int u = 1; u <= n; ++u) {
    const int i = roots[u];
    if (absv(y[i]) > tol && xmark[i] == 0) nl = lu::dfs(lu::ColCopyGraph{}, i, nl, lu::AnyRow{});
  }
  return nl;
}

// Spike of the forward kernels: the list of xy after the L etas and the
// update etas, copied into xy2 (all rows when more than 0.3 xm are listed);
// xetfre := the largest pivot step among its rows. Returns that step.
int copy_spike() {
  int s = 0;
  for (int u = 1; u <= xnywrk; ++u) s = std::max(s, static_cast<int>(xpivco[xwork[u]]));
  if (xnywrk > 0.3 * xm) {
    for (int i = 1; i <= xm; ++i) xy2[i] = xy[i];
  } else {
    for (int u = 1; u <= xnywrk; ++u) xy2[xwork[u]] = xy[xwork[u]];
  }
  xetfre = s;
  return s;
}

// Loads the column of the entering variable xin into xy (negated unless
// xdirin = 1) as the start of the spike list, after clearing xy by the rule
// of the LP engine type.
void load_entering() {
  // 1. Clear xy: all of it (engine type 0, or no list of the last result),
  //    through its list, or not at all (type 2: the caller keeps it zero).
  if (xlptyp != 2) {
    if (xlptyp != 0 && xnfrac >= 1) {
      for (int u = 1; u <= xnfrac; ++u) xy[xystck[u]] = 0.0;
    } else {
      for (int i = 1; i <= xm; ++i) xy[i] = 0.0;
    }
    xnfrac = 0;
  }
  // 2. The column, every row marked and listed.
  const SpVec x = lu::spike_vec();
  xnywrk = 0;
  const double sign = xdirin == 1 ? 1.0 : -1.0;
  if (xin <= xn) {
    const int s = xjcp[xin], e = s + xnenta[xin];
    for (int p = s; p < e; ++p) {
      const int i = xia[p];
      xy[i] = sign * xa[p];
      x.add(i);
    }
  } else {
    const int i = xin - xn;
    xy[i] = sign;
    x.add(i);
  }
}

// The listed sparse backward solve of xbtrhs and xlursv: U by rows from step
// `first` on (input size n for the prediction), then the etas with list upkeep.
void btran_sparse(int n, int first) {
  const SpVec x = lu::pi3_vec();
  if (n > 0) {
    if (lu::runs_dense(1, lu::iterations_since_factor(), n, xm)) {
      u_rows_dense(xpi3, xpi3, first, xtolsv, &x);
    } else {
      u_rows_hyper(x, xtolzr);
    }
    lu::add_growth(1, xnpi3, n);
  }
  etas_backward(xpi3, xtolzr, xtolzr, &x);
}

}  // namespace

// B' pi = xpi in place, dense.
void xbtrpi() {
  u_rows_dense(xpi, xpi, 1, kSkipPi, nullptr);
  etas_backward(xpi, kSkipPi, kSkipPi, nullptr);
}

// Row ir of the inverse in place on xpi2 (the caller placed the unit vector):
// U from the step of row ir on.
void xbtrrw() {
  u_rows_dense(xpi2, xpi2, xpivco[ir], xtolsv, nullptr);
  etas_backward(xpi2, xtolsv, xtolzr, nullptr);
}

// B' xpi = xy2: eliminates in xy2, results into the cleared xpi.
void xbtrp2() {
  for (int i = 1; i <= xm; ++i) xpi[i] = 0.0;
  u_rows_dense(xy2, xpi, 1, xtolzr, nullptr);
  etas_backward(xpi, xtolzr, xtolzr, nullptr);
}

// Row ir of the inverse in place on the listed unit vector in xpi3.
void xbtrhs() { btran_sparse(xnentr[ir], xpivco[ir]); }

void lu::unit_row() {
  xpi3[ir] = 1.0;
  xistck[1] = ir;
  xiwork[ir] = 1;
  xnpi3 = 1;
  xbtrhs();
}

// B' y = xpi3 in place for a listed sparse xpi3.
void xlursv() {
  int n = 0, first = xm + 1;
  for (int u = 1; u <= xnpi3; ++u) {
    const int i = xistck[u];
    n = std::max(n, static_cast<int>(xnentr[i]));
    first = std::min(first, static_cast<int>(xpivco[i]));
  }
  btran_sparse(n, first);
}

// Copy of xbtrhs that turns the hypersparse forms off for good first.
void xbtrh0() {
  xhypth = 0.0;
  xbtrhs();
}

// B xy = column of xin: dense kernel (engine type 0) with the list of xy
// rebuilt by a scan, else the hypersparse kernel.
void xftcol() {
  load_entering();
  if (xlptyp == 0) {
    xftdns();
    xyslst();
  } else {
    xfthyp();
  }
}

// B xy = column of xin by the hypersparse kernel.
void xftvec() {
  load_entering();
  xfthyp();
}

// Hypersparse forward kernel on the column loaded into xy with its list.
void xfthyp() {
  const SpVec x = lu::spike_vec();
  const double calls = lu::iterations_since_factor();
  // 1.-2. L stage.
  l_stage(x, 4, calls);
  // 3. Update etas.
  update_forward_set(xy, xtolzr, true, &x);
  // 4. The spike.
  const int s = copy_spike();
  // 5. U stage by columns.
  const int n = xnywrk;
  int nf = 0;
  if (lu::runs_dense(2, calls, n, xm)) {
    nf = u_cols_dense_steps(xy, s, xtolzr, true);
    for (int k = std::min(xnlgbs, xm); k >= 1; --k) {
      const int i = xpivro[k];
      if (absv(xy[i]) > xtolzr) {
        xystck[++nf] = i;
      } else {
        xy[i] = 0.0;
      }
    }
  } else {
    const int nl = search_cols(xwork, xnywrk, xy, xtolzr);
    for (int u = nl; u >= 1; --u) {
      const int i = xlist[u];
      xmark[i] = 0;
      if (absv(xy[i]) > xtolzr) {
        u_col_step(xy, i);
        xystck[++nf] = i;
      } else {
        xy[i] = 0.0;
      }
    }
  }
  // 6. Growth; a dense result in the solve mode of the dual carries no list.
  lu::add_growth(2, nf, n);
  xnfrac = (xftmod != 0 && nf > 0.3 * xm) ? 0 : nf;
}

// Dense forward kernel on the column loaded into xy with its list; the
// caller rebuilds the list of xy.
void xftdns() {
  const SpVec x = lu::spike_vec();
  if (xnleta > 0) l_forward_dense(xy, xtolzr, &x);
  update_forward_set(xy, xtolzr, false, &x);
  const int s = copy_spike();
  if (s >= xnlgbs + 1) u_cols_dense_steps(xy, s, xtolzr, false);
}

// The list xystck of xy rebuilt by scanning every row.
void xyslst() {
  xnfrac = 0;
  for (int i = 1; i <= xm; ++i)
    if (absv(xy[i]) > xtolzr) xystck[++xnfrac] = i;
}

// B y = xpi3 in place for a listed sparse xpi3: L etas, update etas, U by
// columns, each stage dense or hypersparse by prediction.
void xbtrhr() {
  const SpVec x = lu::pi3_vec();
  // 1. Calls since the factorization: the divisor of the growth sums.
  ++xhscnt[11];
  const double calls = xhscnt[11];
  // 2. L stage.
  l_stage(x, 5, calls);
  // 3. Update etas.
  update_forward_add(x, xtolzr);
  // 4. U stage by columns over all steps; rows at or below the tolerance
  //    lose their marker and keep their value.
  const int n = xnpi3;
  if (lu::runs_dense(3, calls, n, xm)) {
    for (int u = 1; u <= xnpi3; ++u) xiwork[xistck[u]] = 0;
    xnpi3 = 0;
    for (int k = xm; k >= 1; --k) {
      const int i = xpivro[k];
      if (absv(xpi3[i]) > xtolzr) {
        u_col_step(xpi3, i);
        x.add(i);
      }
    }
  } else {
    for (int u = 1; u <= xnpi3; ++u) xiwork[xistck[u]] = 0;
    const int nl = search_cols(xistck, xnpi3, xpi3, xtolzr);
    xnpi3 = 0;
    for (int u = nl; u >= 1; --u) {
      const int i = xlist[u];
      xmark[i] = 0;
      if (absv(xpi3[i]) > xtolzr) {
        u_col_step(xpi3, i);
        x.add(i);
      }
    }
  }
  lu::add_growth(3, xnpi3, n);
}

// B xbxx = xy2: every eta on xy2 (sources exactly 0 skipped), then U by rows
// from the last step back into the cleared xbxx.
void xftbas() {
  // 1. Etas, L and update in order: positions from the top down.
  for (int q = xlenlu; q > xlenlu - xnentl; --q) {
    const double v = xy2[xrowi[q]];
    if (v != 0.0) xy2[xcoli[q]] += xluval[q] * v;
  }
  // 2. Clear the result.
  for (int i = 1; i <= xm; ++i) xbxx[i] = 0.0;
  // 3. U by rows.
  for (int k = xm; k >= 1; --k) {
    const int i = xpivro[k];
    const int d = xrstrt[i], e = d + xnentr[i];
    double v = xy2[i];
    for (int q = d + 1; q < e; ++q) v -= xluval[q] * xbxx[xcoli[q]];
    if (absv(v) > xtolzr) xbxx[xcoli[d]] = v / xluval[d];
  }
}

// A' y = xbxx after a factorization in lgs mode, where xpivco(k) is the
// column pivoted at step k: U' by rows in pivot order into xx, then the L
// etas transposed; update etas do not exist there.
void xbtrlg() {
  for (int i = 1; i <= xm; ++i) xx[i] = 0.0;
  for (int k = 1; k <= xm; ++k) {
    const double v = xbxx[xpivco[k]];
    if (v == 0.0) continue;
    const int i = xpivro[k];
    const int s = xrstrt[i], e = s + xnentr[i];
    const double w = v / xluval[s];
    xx[i] = w;
    for (int q = s + 1; q < e; ++q) xbxx[xcoli[q]] -= xluval[q] * w;
  }
  if (xnentl > 0) {
    for (int q = xetptr[xnleta + 1] + 1; q <= xlenlu; ++q) {
      const double v = xx[xcoli[q]];
      if (v != 0.0) xx[xrowi[q]] += xluval[q] * v;
    }
  }
}

// Copy: B x = xbxx in place, dense (L etas, update etas, U by columns over
// every step).
void xftbxi() {
  l_forward_dense(xbxx, xtolzr, nullptr);
  update_forward_set(xbxx, xtolzr, true, nullptr);
  u_cols_dense_steps(xbxx, xm, xtolzr, false);
  for (int k = std::min(xnlgbs, xm); k >= 1; --k) {
    const int i = xpivro[k];
    if (absv(xbxx[i]) <= xtolzr) xbxx[i] = 0.0;
  }
}

}  // namespace orbe
