// engine/lu/lusolve.cpp — forward and backward solves with the factored basis:
// one kernel per stage (U by rows, U by columns, L etas, update etas), each in
// a dense and, where it pays, a hypersparse form; the solve kernels of
// engine/lu/lukern.h built from them; the engine-named solves binding the
// engine's vectors to those kernels.
#include "engine/lu/lusolve.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/blocks.h"
#include "engine/core/params.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lukern.h"
#include "engine/lu/luorder.h"
#include "engine/lu/lusparse.h"

namespace orbe {

namespace {

using lu::Ftran;
using lu::SpVec;

constexpr double kSkipPi = 1e-20;  // skip tolerance of xbtrpi

// The loops below read the LU file through local copies of its addresses:
// the engine is built without type-based alias analysis, so a store through
// any vector would otherwise make every address be read again.

inline double absv(double v) { return std::fabs(v); }

// The dense passes walk the pivot order of engine/lu/luorder.h by step,
// through its array of rows by step; the hypersparse ones compare rows by
// their slots.

// Last step of the logical block (0 without logicals).
inline int logical_end() { return xnlgbs < 1 ? 0 : std::min(xnlgbs, xm); }

// Step of row i, 0 for i = 0.
inline int step_or_0(int i) { return i == 0 ? 0 : lu::step_of(i); }

// ---- U by rows (backward) ----

// One step on row i with value v above its tolerance: out(i) := v / diagonal,
// eliminated from `in` along the row.
inline double u_row_step(double* in, double* out, int i, double v) {
  const int s = xrstrt[i], e = s + xnentr[i];
  const double* const val = xluval;
  const std::int32_t* const col = xcoli;
  v /= val[s];
  out[i] = v;
  for (int q = s + 1; q < e; ++q) in[col[q]] -= val[q] * v;
  return v;
}

// Dense pass over the order from step `from` on; a row at or below tol keeps
// its value in `in` and gives nothing to `out`. Every divided row is listed
// when a list is given.
void u_rows_dense(double* in, double* out, int from, double tol, const SpVec* list) {
  const std::int32_t* const ord = lu::dense_order();
  const int m = xm;
  for (int k = std::max(from, 1); k <= m; ++k) {
    const int i = ord[k];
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
//      L etas from the last to the first, each transposed: an L eta adds the
//      sum of its terms (targets above tol_l) to its pivot row, which is
//      listed when a term was added; skipped when there are no etas ----
void etas_backward(double* y, double tol_update, double tol_l, const SpVec* list) {
  if (xnentl <= 0) return;
  const std::int32_t* const ptr = xetptr;
  const std::int32_t* const col = xcoli;
  const std::int32_t* const row = xrowi;
  const double* const val = xluval;
  for (int e = xneta; e > xnleta; --e) {
    const int lo = ptr[e + 1] + 1, hi = ptr[e];
    if (hi < lo) continue;
    const double v = y[col[hi]];
    if (absv(v) <= tol_update) continue;
    for (int q = lo; q <= hi; ++q) {
      const int s = row[q];
      y[s] += val[q] * v;
      if (list != nullptr) list->add(s);
    }
  }
  const std::int32_t* const pvrow = xpvrow;
  for (int e = xnleta; e >= 1; --e) {
    const int lo = ptr[e + 1] + 1, hi = ptr[e];
    double sum = 0.0;
    bool any = false;
    for (int q = lo; q <= hi; ++q) {
      const double v = y[col[q]];
      if (absv(v) <= tol_l) continue;
      sum += val[q] * v;
      any = true;
    }
    if (!any) continue;
    const int s = pvrow[e];
    y[s] += sum;
    if (list != nullptr) list->add(s);
  }
}

// ---- L etas, forward ----

// Dense: every eta in order whose pivot row holds a value above tol; every
// new target row is listed whatever its value.
void l_forward_dense(double* y, double tol, const SpVec* list) {
  const std::int32_t* const ptr = xetptr;
  const std::int32_t* const col = xcoli;
  const std::int32_t* const pvrow = xpvrow;
  const double* const val = xluval;
  const int neta = xnleta;
  for (int e = 1; e <= neta; ++e) {
    const double v = y[pvrow[e]];
    if (absv(v) <= tol) continue;
    const int hi = ptr[e];
    for (int q = ptr[e + 1] + 1; q <= hi; ++q) {
      const int t = col[q];
      y[t] += val[q] * v;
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
      if (e > 0) {
        const std::int32_t* const col = xcoli;
        const double* const val = xluval;
        double* const y = x.v;
        const int hi = xetptr[e];
        for (int q = xetptr[e + 1] + 1; q <= hi; ++q) y[col[q]] += val[q] * v;
      }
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
  const std::int32_t* const ptr = xetptr;
  const std::int32_t* const col = xcoli;
  const std::int32_t* const row = xrowi;
  const double* const val = xluval;
  for (int e = xnleta + 1; e <= xneta; ++e) {
    const int lo = ptr[e + 1] + 1, hi = ptr[e];
    if (hi < lo) continue;
    const int t = col[hi];
    double sum = y[t];
    for (int q = lo; q <= hi; ++q) sum += val[q] * y[row[q]];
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
  const std::int32_t* const ptr = xetptr;
  const std::int32_t* const col = xcoli;
  const std::int32_t* const row = xrowi;
  const double* const val = xluval;
  const double* const v = x.v;
  for (int e = xnleta + 1; e <= xneta; ++e) {
    const int lo = ptr[e + 1] + 1, hi = ptr[e];
    if (hi < lo) continue;
    double sum = 0.0;
    for (int q = lo; q <= hi; ++q) sum += val[q] * v[row[q]];
    if (absv(sum) > tol) {
      const int t = col[hi];
      x.v[t] += sum;
      x.add(t);
    }
  }
}

// ---- U by columns (forward) ----

// One step on column i: y(i) := y(i) / diagonal, eliminated along the column.
inline void u_col_step(double* y, int i) {
  const int s = xcstrt[i], e = s + xnentc[i];
  const double* const val = xlucol;
  const std::int32_t* const row = xrowi;
  const double v = y[i] / val[s];
  y[i] = v;
  for (int q = s + 1; q < e; ++q) y[row[q]] -= val[q] * v;
}

// Dense pass of the forward kernels over the order from step `from` down to
// the step after `stop` (the end of the logical block): a row above tol is
// solved (and listed in `res` when given), any other set to 0. Returns the
// number listed.
int u_cols_dense_steps(double* y, int from, int stop, double tol, std::int32_t* res) {
  int nf = 0;
  if (from <= stop) return nf;
  const std::int32_t* const ord = lu::dense_order();
  for (int k = std::min(from, xm); k > stop; --k) {
    const int i = ord[k];
    if (absv(y[i]) > tol) {
      u_col_step(y, i);
      if (res != nullptr) res[++nf] = i;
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

// The logical steps of the forward kernels from step `from` down: no
// arithmetic, a row above tol is listed in `res`, any other set to 0.
int logical_steps(double* y, int from, double tol, std::int32_t* res, int nf) {
  if (from < 1) return nf;
  const std::int32_t* const ord = lu::dense_order();
  for (int k = from; k >= 1; --k) {
    const int i = ord[k];
    if (absv(y[i]) > tol) {
      if (res != nullptr) res[++nf] = i;
    } else {
      y[i] = 0.0;
    }
  }
  return nf;
}

// Spike of the forward kernels: the list of y after the L etas and the
// update etas, copied into the spike vector (all rows when more than 0.3 xm
// are listed). Returns the row among them pivoted last (0 for none).
int copy_spike(const Ftran& f) {
  const SpVec& y = f.y;
  const int n = *y.cnt;
  const std::int32_t* const sl = xordsl.data();
  int top = 0, ts = 0;
  for (int u = 1; u <= n; ++u) {
    const int i = y.idx[u];
    if (sl[i] > ts) {
      ts = sl[i];
      top = i;
    }
  }
  if (n > 0.3 * xm) {
    for (int i = 1; i <= xm; ++i) f.spike[i] = y.v[i];
  } else {
    for (int u = 1; u <= n; ++u) f.spike[y.idx[u]] = y.v[y.idx[u]];
  }
  return top;
}

// The engine's vectors of the forward solves of the entering column.
Ftran entering_vectors() { return Ftran{lu::spike_vec(), xy2, xystck, &xnfrac}; }

// How the entering column's solves clear xy, by the engine type: all of it
// (type 0, or no list of the last result), through its list, or not at all
// (type 2: the caller keeps it zero).
lu::Clear clear_rule() {
  if (xlptyp == 2) return lu::Clear::none;
  return (xlptyp != 0 && xnfrac >= 1) ? lu::Clear::listed : lu::Clear::all;
}

// Loads the column of the entering variable into xy (negated unless xdirin = 1).
void load_entering() {
  lu::load_column(entering_vectors(), xin, xdirin == 1 ? 1.0 : -1.0, clear_rule());
}

}  // namespace

// ---- the kernels ----

namespace {

// B' y = in from step `from` of the order on (btran_dense).
void btran_dense_from(double* in, double* out, int from, double tol_u, double tol_update, double tol_l) {
  if (out != in)
    for (int i = 1; i <= xm; ++i) out[i] = 0.0;
  u_rows_dense(in, out, from, tol_u, nullptr);
  etas_backward(out, tol_update, tol_l, nullptr);
}

// B' y = x for a listed x from step `from` of the order on (btran_listed);
// `from` is asked for only by a dense pass.
template <class From>
void btran_listed_from(const SpVec& x, int n, From from, double calls) {
  if (n > 0) {
    if (lu::runs_dense(1, calls, n, xm)) {
      u_rows_dense(x.v, x.v, from(), xtolsv, &x);
    } else {
      u_rows_hyper(x, xtolzr);
    }
    lu::add_growth(1, *x.cnt, n);
  }
  etas_backward(x.v, xtolzr, xtolzr, &x);
}

// The longest row of a listed x and the slot of its row pivoted first
// (xordln + 1 for none).
void listed_slots(const SpVec& x, int& n, int& from) {
  const std::int32_t* const sl = xordsl.data();
  n = 0;
  from = xordln + 1;
  for (int u = 1; u <= *x.cnt; ++u) {
    const int i = x.idx[u];
    n = std::max(n, static_cast<int>(xnentr[i]));
    from = std::min(from, static_cast<int>(sl[i]));
  }
}

}  // namespace

void lu::btran_dense(double* in, double* out, int first, double tol_u, double tol_update, double tol_l) {
  btran_dense_from(in, out, first, tol_u, tol_update, tol_l);
}

void lu::btran_listed(const SpVec& x, int n, int first, double calls) {
  btran_listed_from(x, n, [first] { return first; }, calls);
}

void lu::listed_extent(const SpVec& x, int& n, int& first) {
  int from = 0;
  listed_slots(x, n, from);
  first = from > xordln ? xm + 1 : lu::step_of(lu::slot_row(from));
}

void lu::btran_lgs(double* rhs, double* out) {
  for (int i = 1; i <= xm; ++i) out[i] = 0.0;
  for (int k = 1; k <= xm; ++k) {
    const double v = rhs[xpivco[k]];
    if (v == 0.0) continue;
    const int i = xpivro[k];
    const int s = xrstrt[i], e = s + xnentr[i];
    const double w = v / xluval[s];
    out[i] = w;
    for (int q = s + 1; q < e; ++q) rhs[xcoli[q]] -= xluval[q] * w;
  }
  if (xnentl > 0) {
    for (int q = xetptr[xnleta + 1] + 1; q <= xlenlu; ++q) {
      const double v = out[xcoli[q]];
      if (v != 0.0) out[xrowi[q]] += xluval[q] * v;
    }
  }
}

void lu::load_column(const Ftran& f, int var, double sign, Clear how) {
  const SpVec& y = f.y;
  // 1. Clear y.
  if (how != Clear::none) {
    if (how == Clear::listed) {
      for (int u = 1; u <= *f.nres; ++u) y.v[f.res[u]] = 0.0;
    } else {
      for (int i = 1; i <= xm; ++i) y.v[i] = 0.0;
    }
    *f.nres = 0;
  }
  // 2. The column, every row marked and listed.
  *y.cnt = 0;
  if (var <= xn) {
    const int s = xjcp[var], e = s + xnenta[var];
    for (int p = s; p < e; ++p) {
      const int i = xia[p];
      y.v[i] = sign * xa[p];
      y.add(i);
    }
  } else {
    const int i = var - xn;
    y.v[i] = sign;
    y.add(i);
  }
}

int lu::ftran_hyper(const Ftran& f, double calls, bool dense_unlisted) {
  const SpVec& x = f.y;
  double* y = x.v;
  // 1.-2. L stage.
  l_stage(x, 4, calls);
  // 3. Update etas.
  update_forward_set(y, xtolzr, true, &x);
  // 4. The spike.
  const int top = copy_spike(f);
  // 5. U stage by columns.
  const int n = *x.cnt;
  int nf = 0;
  int ktop = -1;
  if (lu::runs_dense(2, calls, n, xm)) {
    const int lend = logical_end();
    ktop = step_or_0(top);
    nf = u_cols_dense_steps(y, ktop, lend, xtolzr, f.res);
    nf = logical_steps(y, lend, xtolzr, f.res, nf);
  } else {
    const int nl = search_cols(x.idx, n, y, xtolzr);
    for (int u = nl; u >= 1; --u) {
      const int i = xlist[u];
      xmark[i] = 0;
      if (absv(y[i]) > xtolzr) {
        u_col_step(y, i);
        f.res[++nf] = i;
      } else {
        y[i] = 0.0;
      }
    }
  }
  // 6. Growth; a dense result may carry no list.
  lu::add_growth(2, nf, n);
  *f.nres = (dense_unlisted && nf > 0.3 * xm) ? 0 : nf;
  return ktop >= 0 ? ktop : step_or_0(top);
}

int lu::ftran_dense(const Ftran& f) {
  const SpVec& x = f.y;
  if (xnleta > 0) l_forward_dense(x.v, xtolzr, &x);
  update_forward_set(x.v, xtolzr, false, &x);
  const int ktop = step_or_0(copy_spike(f));
  u_cols_dense_steps(x.v, ktop, logical_end(), xtolzr, nullptr);
  return ktop;
}

void lu::list_result(const Ftran& f) {
  int n = 0;
  for (int i = 1; i <= xm; ++i)
    if (absv(f.y.v[i]) > xtolzr) f.res[++n] = i;
  *f.nres = n;
}

void lu::ftran_listed(const SpVec& x, double calls) {
  // 1. L stage.
  l_stage(x, 5, calls);
  // 2. Update etas.
  update_forward_add(x, xtolzr);
  // 3. U stage by columns over all steps; rows at or below the tolerance
  //    lose their marker and keep their value.
  const int n = *x.cnt;
  for (int u = 1; u <= n; ++u) x.mark[x.idx[u]] = 0;
  if (lu::runs_dense(3, calls, n, xm)) {
    *x.cnt = 0;
    const std::int32_t* const ord = lu::dense_order();
    for (int k = xm; k >= 1; --k) {
      const int i = ord[k];
      if (absv(x.v[i]) > xtolzr) {
        u_col_step(x.v, i);
        x.add(i);
      }
    }
  } else {
    const int nl = search_cols(x.idx, n, x.v, xtolzr);
    *x.cnt = 0;
    for (int u = nl; u >= 1; --u) {
      const int i = xlist[u];
      xmark[i] = 0;
      if (absv(x.v[i]) > xtolzr) {
        u_col_step(x.v, i);
        x.add(i);
      }
    }
  }
  lu::add_growth(3, *x.cnt, n);
}

void lu::ftran_rows(double* rhs, double* out) {
  // 1. Etas, L and update in order: positions from the top down.
  for (int q = xlenlu; q > xlenlu - xnentl; --q) {
    const double v = rhs[xrowi[q]];
    if (v != 0.0) rhs[xcoli[q]] += xluval[q] * v;
  }
  // 2. Clear the result.
  for (int i = 1; i <= xm; ++i) out[i] = 0.0;
  // 3. U by rows.
  const std::int32_t* const ord = lu::dense_order();
  for (int k = xm; k >= 1; --k) {
    const int i = ord[k];
    const int d = xrstrt[i], e = d + xnentr[i];
    double v = rhs[i];
    for (int q = d + 1; q < e; ++q) v -= xluval[q] * out[xcoli[q]];
    if (absv(v) > xtolzr) out[xcoli[d]] = v / xluval[d];
  }
}

void lu::ftran_inplace(double* y) {
  l_forward_dense(y, xtolzr, nullptr);
  update_forward_set(y, xtolzr, true, nullptr);
  const int lend = logical_end();
  u_cols_dense_steps(y, xm, lend, xtolzr, nullptr);
  logical_steps(y, lend, xtolzr, nullptr, 0);
}

// ---- the engine's solves ----

// B' pi = xpi in place, dense.
void xbtrpi() { lu::btran_dense(xpi, xpi, 1, kSkipPi, kSkipPi, kSkipPi); }

// Row ir of the inverse in place on xpi2 (the caller placed the unit vector):
// U from the step of row ir on.
void xbtrrw() { btran_dense_from(xpi2, xpi2, lu::step_of(ir), xtolsv, xtolsv, xtolzr); }

// B' xpi = xy2: eliminates in xy2, results into the cleared xpi.
void xbtrp2() { lu::btran_dense(xy2, xpi, 1, xtolzr, xtolzr, xtolzr); }

// Row ir of the inverse in place on the listed unit vector in xpi3.
void xbtrhs() {
  btran_listed_from(lu::pi3_vec(), xnentr[ir], [] { return lu::step_of(ir); }, lu::iterations_since_factor());
}

void lu::unit_row() {
  xpi3[ir] = 1.0;
  xistck[1] = ir;
  xiwork[ir] = 1;
  xnpi3 = 1;
  xbtrhs();
}

// B' y = xpi3 in place for a listed sparse xpi3.
void xlursv() {
  const SpVec x = lu::pi3_vec();
  int n = 0, from = 0;
  listed_slots(x, n, from);
  btran_listed_from(x, n, [from] { return from > xordln ? xm + 1 : lu::step_of(lu::slot_row(from)); },
                    lu::iterations_since_factor());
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

// Hypersparse forward kernel on xy (spike list xwork/xlink, spike copy xy2,
// result list xystck); a dense result in the solve mode of the dual carries no list.
void xfthyp() { xetfre = lu::ftran_hyper(entering_vectors(), lu::iterations_since_factor(), xftmod != 0); }

// Dense forward kernel on xy; the caller rebuilds the list of xy.
void xftdns() { xetfre = lu::ftran_dense(entering_vectors()); }

// The list xystck of xy rebuilt by scanning every row.
void xyslst() { lu::list_result(entering_vectors()); }

// B y = xpi3 in place for a listed sparse xpi3, the calls since the
// factorization (xhscnt(11)) dividing the growth sums.
void xbtrhr() {
  ++xhscnt[11];
  lu::ftran_listed(lu::pi3_vec(), xhscnt[11]);
}

// B xbxx = xy2 (xy2 used as work).
void xftbas() { lu::ftran_rows(xy2, xbxx); }

// A' y = xbxx into xx(1..xm) after a factorization in lgs mode.
void xbtrlg() { lu::btran_lgs(xbxx, xx); }

// Copy: B x = xbxx in place, dense.
void xftbxi() { lu::ftran_inplace(xbxx); }

}  // namespace orbe
