// tests/engine/presolve/kaldr/kaldr_kit.cpp — the presolve package's test kit.
#include "tests/engine/presolve/kaldr/kaldr_kit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/core/model.h"
#include "engine/core/params.h"

namespace kaldrkit {

namespace {

// Lays a small dense LP out as the argument arrays of the presolve, runs it, and checks what it
// leaves behind. An LP goes through lay_out into an Args, run changes that Args in place, and
// read_reduced turns the surviving columns and rows back into a dense LP, which same_optimum
// solves with an independent tableau simplex and compares with the original. Other helpers wrap a
// stage of the presolve in a callback, so that a test can look at the working arrays in mid-run,
// or build and search expected log lines. Arrays count from 1, row i shares the column arrays at n
// + i, and a status of -2 or less marks an item as removed.
bool finite_bound(double b) { return std::fabs(b) < 0.9 * lpkit::kInf; }

// The extra element is slot 0, which pads the array so that indices 1 to extent are valid; an
// extent of 0 still gives a non-null data pointer.
template <class T>
std::vector<T> one_based(long extent, T value = T{}) {
  return std::vector<T>(static_cast<std::size_t>(extent) + 1, value);
}

}  // namespace

// ---- the 51 arguments ----

lpkit::DenseLp make_lp(const std::vector<double>& cost, const std::vector<RowSpec>& rows,
                       const std::vector<double>& lb, const std::vector<double>& ub) {
  // The cost vector alone sets the number of columns, so lb and ub must be at least as long. The
  // inputs count from 0 and the LP from 1, hence the shifts by one below.
  const int n = static_cast<int>(cost.size());
  lpkit::DenseLp lp(static_cast<int>(rows.size()), n);
  for (int j = 1; j <= n; ++j) {
    lp.c[j] = cost[j - 1];
    lp.lb[j] = lb[j - 1];
    lp.ub[j] = ub[j - 1];
  }
  for (int i = 1; i <= lp.m; ++i) lp.row(i, rows[i - 1].lo, rows[i - 1].hi, rows[i - 1].coef);
  return lp;
}

// Takes the LP by value and returns the changed copy, so one base LP can serve several cases. The
// column numbers count from 1.
lpkit::DenseLp with_integers(lpkit::DenseLp lp, const std::vector<int>& columns) {
  for (int j : columns) lp.type[j] = 1;
  return lp;
}

// Builds the input of a run in an Args that owns its storage. Each array gets its full extent here
// because run hands out bare pointers and nothing grows afterwards.
Args lay_out(const lpkit::DenseLp& lp, const Options& o) {
  Args a;
  a.m = lp.m;
  a.n = lp.n;
  const int n = lp.n, m = lp.m, nm = n + m;
  // Column file: the nonzeros column by column, rows ascending.
  a.colstart = one_based<std::int32_t>(n + 1);
  std::vector<std::int32_t> rows;
  std::vector<double> values;
  for (int j = 1; j <= n; ++j) {
    // The start is noted before the column's entries are added, so an empty column has the same
    // start as the next one. Columns with 2 and 1 nonzeros give starts 1, 3 and, from the closing
    // entry at n + 1, 4.
    a.colstart[j] = static_cast<std::int32_t>(rows.size()) + 1;
    for (int i = 1; i <= m; ++i) {
      if (lp.at(i, j) == 0.0) continue;
      rows.push_back(i);
      values.push_back(lp.at(i, j));
    }
  }
  a.nzero = static_cast<int>(rows.size());
  a.colstart[n + 1] = a.nzero + 1;
  // A negative room selects the default of twice the nonzeros plus 16, while 0 is taken literally.
  // With 3 nonzeros rowcap becomes 22 and colcap 25, which leaves slots behind the packed columns
  // for the row file and for fill.
  a.rowcap = o.room >= 0 ? o.room : 2 * a.nzero + 16;
  a.colcap = a.nzero + a.rowcap;
  a.rowind = one_based<std::int32_t>(a.colcap);
  a.colval = one_based<double>(a.colcap);
  std::copy(rows.begin(), rows.end(), a.rowind.begin() + 1);
  std::copy(values.begin(), values.end(), a.colval.begin() + 1);
  a.colind = one_based<std::int32_t>(a.rowcap);
  // Costs of the internal minimisation, bounds of columns and row activities.
  a.cost = one_based<double>(n);
  // The presolve sees a minimisation only, so a maximisation enters with negated costs;
  // same_optimum negates the original optimum to match.
  for (int j = 1; j <= n; ++j) a.cost[j] = lp.maximise ? -lp.c[j] : lp.c[j];
  a.lb = one_based<double>(nm);
  a.ub = one_based<double>(nm);
  for (int j = 1; j <= n; ++j) {
    a.lb[j] = lp.lb[j];
    a.ub[j] = lp.ub[j];
  }
  for (int i = 1; i <= m; ++i) {
    // The two sides of row i go behind the n column bounds. An equality row has equal entries
    // here, and a one-sided row keeps its infinite side.
    a.lb[n + i] = lp.rl[i];
    a.ub[n + i] = lp.ru[i];
  }
  a.mrhs = one_based<double>(m);
  a.mdact = one_based<std::int32_t>(nm);
  // Integer columns enter with flag 2. Flag 1 is never set here; a test that wants a special
  // column overwrites mdact between lay_out and run.
  for (int j = 1; j <= n; ++j) a.mdact[j] = lp.type[j] != 0 ? 2 : 0;
  // Work arrays with the extents of the argument list.
  for (auto* v : {&a.djsc, &a.x, &a.work1, &a.work2, &a.work3, &a.work4, &a.arg16, &a.work5, &a.work6, &a.work10,
                  &a.dscal})
    *v = one_based<double>(nm);
  // These three are indexed by the row alone, so m elements do, unlike the work arrays above that
  // cover columns and rows together.
  for (auto* v : {&a.work7, &a.work8, &a.work9}) *v = one_based<double>(m);
  for (auto* v : {&a.pretyp, &a.beg, &a.end, &a.stat, &a.cand, &a.candmark, &a.lists, &a.listmark, &a.work11,
                  &a.prehis})
    *v = one_based<std::int32_t>(nm);
  a.nenta = one_based<std::int32_t>(n);
  // A side option of -1 asks for the default room of one record per item and nonzero, any other
  // negative value for no side records at all, and 0 or more is the capacity itself.
  a.sidecap = o.side == -1 ? nm + a.nzero : (o.side < 0 ? -1 : o.side);
  if (a.sidecap >= 0) {
    // A side record takes four integers and three reals, so the two arrays grow at different
    // rates. Two records fill sideint[1..8] and sideval[1..6].
    a.sideint = one_based<std::int32_t>(4 * a.sidecap);
    a.sideval = one_based<double>(3 * a.sidecap);
  }
  a.mask = o.mask;
  a.bndmode = o.bndmode;
  a.scale = o.scale;
  return a;
}

// The returned view borrows the vectors and points at nside, so the count of records written
// through it ends up in this Args. A negative capacity gives an empty view.
orbe::SideRecords Args::side() {
  if (sidecap < 0) return {};
  return orbe::SideRecords{sideint.data(), sideval.data(), sidecap, &nside};
}

// Gathers the same storage that the long argument list passes, as pointers for presolve_run. The
// pointers stay good only while this Args lives and its vectors are not resized.
orbe::PresolveArrays Args::arrays() {
  orbe::PresolveArrays p;
  p.side = side();
  p.colcap = colcap;
  p.rowcap = rowcap;
  p.cost = cost.data();
  p.mrhs = mrhs.data();
  p.lb = lb.data();
  p.ub = ub.data();
  p.djsc = djsc.data();
  p.x = x.data();
  p.work1 = work1.data();
  p.work2 = work2.data();
  p.work3 = work3.data();
  p.work4 = work4.data();
  p.work5 = work5.data();
  p.work6 = work6.data();
  p.work7 = work7.data();
  p.work8 = work8.data();
  p.work9 = work9.data();
  p.work10 = work10.data();
  p.dscal = dscal.data();
  p.colval = colval.data();
  p.pretyp = pretyp.data();
  // The row types are the tail of the same vector: pretyprow[i] is pretyp[n + i], so a write
  // through either name shows in the other.
  p.pretyprow = pretyp.data() + n;
  p.colstart = colstart.data();
  p.beg = beg.data();
  p.end = end.data();
  p.stat = stat.data();
  p.cand = cand.data();
  p.candmark = candmark.data();
  p.lists = lists.data();
  p.listmark = listmark.data();
  p.work11 = work11.data();
  p.prehis = prehis.data();
  p.mdact = mdact.data();
  p.nenta = nenta.data();
  p.rowind = rowind.data();
  p.colind = colind.data();
  p.nhist = &nhist;
  p.result = &result;
  p.objcn = &objcn;
  p.nirow = &nirow;
  return p;
}

void Args::run() {
  // The call takes a pointer to the view, so the view needs a local that lives until the call
  // returns. Without side records a null pointer is passed in its place.
  orbe::SideRecords storage = side();
  orbe::presolve(m, n, nzero, colcap, rowcap, cost.data(), mrhs.data(), lb.data(), ub.data(), djsc.data(), x.data(),
                 work1.data(), work2.data(), work3.data(), work4.data(), arg16.data(), work5.data(), work6.data(),
                 work7.data(), work8.data(), work9.data(), work10.data(), dscal.data(), arg24, colval.data(),
                 pretyp.data(), pretyp.data() + n, colstart.data(), beg.data(), end.data(), stat.data(), cand.data(),
                 candmark.data(), lists.data(), listmark.data(), work11.data(), prehis.data(), mdact.data(), arg39,
                 nenta.data(), rowind.data(), colind.data(), nhist, result, objcn, inf, arg47, nirow, mask, bndmode,
                 scale, sidecap >= 0 ? &storage : nullptr);
}

// Enters below the long argument list so that a test can supply its own services, such as those
// built by aggregator_services, step_services or loop_services.
void Args::run(const orbe::PresolveServices& services) {
  orbe::PresolveArrays p = arrays();
  orbe::presolve_run(m, n, nzero, p, inf, mask, bndmode, scale, services);
}

// ---- the reduced LP ----

Reduced read_reduced(const Args& a) {
  // Active items are renumbered from 1 in ascending order, and 0 in a map means removed. If
  // columns 1 and 3 of three survive, colmap is 1, 0, 2 and r.col lists 1 and 3, which leads back
  // to the original numbers.
  const int n = a.n, m = a.m;
  Reduced r;
  std::vector<int> colmap(n + 1, 0), rowmap(m + 1, 0);
  for (int j = 1; j <= n; ++j)
    if (a.stat[j] > -2) {
      r.col.push_back(j);
      colmap[j] = static_cast<int>(r.col.size());
    }
  for (int i = 1; i <= m; ++i)
    if (a.stat[n + i] > -2) {
      r.row.push_back(i);
      rowmap[i] = static_cast<int>(r.row.size());
    }
  r.lp = lpkit::DenseLp(static_cast<int>(r.row.size()), static_cast<int>(r.col.size()));
  r.objcn = a.objcn;
  // A factor that is not positive counts as no scaling, so the divisions by s below are always
  // defined.
  auto column_factor = [&](int j) { return a.dscal[j] > 0.0 ? a.dscal[j] : 1.0; };
  for (int k = 1; k <= r.lp.n; ++k) {
    const int j = r.col[k - 1];
    const double s = column_factor(j);
    // Scaling replaces x by s times a new variable, so costs and coefficients are multiplied by s
    // and bounds divided by it. With s = 2, cost 3 and upper bound 10 become 6 and 5, and the cost
    // at the bound stays 30.
    r.lp.c[k] = a.cost[j] * s;
    r.lp.lb[k] = finite_bound(a.lb[j]) ? a.lb[j] / s : -lpkit::kInf;
    r.lp.ub[k] = finite_bound(a.ub[j]) ? a.ub[j] / s : lpkit::kInf;
    // Integer and special columns both come out as type 1 here, so the two flags cannot be told
    // apart in the reduced LP.
    r.lp.type[k] = a.mdact[j] >= 1 ? 1 : 0;
    for (int e = a.beg[j]; e <= a.end[j]; ++e) {
      const int i = a.rowind[e];
      // An entry left in a removed row has no place in the reduced matrix. It is counted in stray,
      // not dropped silently, so that a test can insist on none.
      if (rowmap[i] == 0) {
        ++r.stray;
        continue;
      }
      // Adding instead of assigning sums entries that name the same row twice in one column.
      r.lp.at(rowmap[i], k) += a.colval[e] * s * a.dscal[n + i];
    }
  }
  for (int k = 1; k <= r.lp.m; ++k) {
    const int i = r.row[k - 1];
    const double f = a.dscal[n + i];
    // The bounds of a surviving row are kept relative to mrhs, so the shift is added before the
    // row factor is applied. An infinite side skips both and stays infinite.
    r.lp.rl[k] = finite_bound(a.lb[n + i]) ? (a.lb[n + i] + a.mrhs[i]) * f : -lpkit::kInf;
    r.lp.ru[k] = finite_bound(a.ub[n + i]) ? (a.ub[n + i] + a.mrhs[i]) * f : lpkit::kInf;
  }
  return r;
}

// ---- the reference optimum ----

namespace {

using Real = long double;

// min c.y subject to rows (sense -1 <=, 0 =, +1 >=) and y >= 0, by a dense
// tableau: phase 1 over one artificial per row, phase 2 on the costs; Bland's
// rule (lowest index enters, ties of the ratio test to the lowest basic
// index), so no cycling.
struct Tableau {
  int rows = 0, cols = 0;            // constraint rows; structural + slack + artificial columns
  int structurals = 0, slacks = 0;
  std::vector<std::vector<Real>> t;  // rows x (cols + 1), the last column the right-hand side
  // Holding minus the objective in the last place lets a pivot update it by the same row operation
  // as the reduced costs.
  std::vector<Real> obj;             // reduced costs (cols) and minus the objective (at cols)
  std::vector<int> basis;

  // Artificials occupy the last columns and may enter only in phase 1. With 2 structurals and 1
  // slack, columns 0 to 2 stay open in phase 2 and those from 3 on are barred.
  bool allowed(int k, bool phase2) const { return !phase2 || k < structurals + slacks; }

  void pivot(int r, int k) {
    // The pivot is copied first because dividing the row overwrites t[r][k] with 1 on the way; a
    // reference to it would spoil the remaining divisions. The factor f below is copied for the
    // same reason.
    const Real p = t[r][k];
    for (Real& v : t[r]) v /= p;
    for (int q = 0; q < rows; ++q) {
      if (q == r || t[q][k] == 0) continue;
      const Real f = t[q][k];
      for (int c = 0; c <= cols; ++c) t[q][c] -= f * t[r][c];
    }
    const Real f = obj[k];
    for (int c = 0; c <= cols; ++c) obj[c] -= f * t[r][c];
    basis[r] = k;
  }

  // Rebuilds the objective row for the current basis by subtracting each basic cost times its row,
  // which brings the reduced costs of basic columns to 0. It has to run before solve whenever the
  // costs change, since pivot only keeps an existing objective row up to date.
  void price(const std::vector<Real>& cost) {
    obj.assign(cols + 1, 0);
    for (int c = 0; c < cols; ++c) obj[c] = cost[c];
    for (int r = 0; r < rows; ++r) {
      const Real cb = cost[basis[r]];
      if (cb == 0) continue;
      for (int c = 0; c <= cols; ++c) obj[c] -= cb * t[r][c];
    }
  }

  // false when unbounded.
  bool solve(bool phase2) {
    for (int iter = 0; iter < 1000000; ++iter) {
      int k = -1;
      // The scan stops at the first column with a negative reduced cost, not the most negative
      // one, as Bland's rule demands. The small margin keeps rounding noise around 0 from counting
      // as an improvement.
      for (int c = 0; c < cols && k < 0; ++c)
        if (allowed(c, phase2) && obj[c] < -1e-11L) k = c;
      if (k < 0) return true;
      int r = -1;
      Real best = 0;
      for (int q = 0; q < rows; ++q) {
        // Only a positive entry limits how far the entering variable can grow. Rows with rhs 6 and
        // 4 and entries 2 and 1 give ratios 3 and 4, so the first leaves and both right-hand sides
        // stay nonnegative.
        if (t[q][k] <= 1e-12L) continue;
        const Real ratio = t[q][cols] / t[q][k];
        if (r < 0 || ratio < best - 1e-14L || (ratio <= best + 1e-14L && basis[q] < basis[r])) {
          r = q;
          best = ratio;
        }
      }
      // No row limits the entering variable, so the objective falls without end.
      if (r < 0) return false;
      pivot(r, k);
    }
    return true;
  }
};

}  // namespace

// Solves the LP from its dense form without touching the presolve, so its result can serve as a
// yardstick. Column types are not read: the optimum is that of the continuous relaxation.
Optimum reference(const lpkit::DenseLp& lp) {
  const double big = 1e19;
  auto fin = [&](double b) { return std::fabs(b) < big; };
  // x_j = base_j + sign_j * y (one y), or y+ - y- for a free column.
  struct Map {
    int y = -1, yneg = -1;
    double base = 0.0, sign = 1.0;
  };
  // A column with a finite lower bound is measured up from it, one with only an upper bound down
  // from that. Bounds [2, 5] give x = 2 + y with y <= 3, and [-inf, 5] gives x = 5 - y.
  std::vector<Map> map(lp.n + 1);
  int ny = 0;
  struct Row {
    std::vector<Real> a;
    Real b;
    int sense;
  };
  std::vector<Row> rows;
  // Widths are collected first and become rows only after the loop, because a row needs the final
  // number of y variables for its length.
  std::vector<std::pair<int, double>> boxes;  // y <= width
  for (int j = 1; j <= lp.n; ++j) {
    Map& mp = map[j];
    if (fin(lp.lb[j])) {
      mp.y = ny++;
      mp.base = lp.lb[j];
      if (fin(lp.ub[j])) boxes.push_back({mp.y, lp.ub[j] - lp.lb[j]});
    } else if (fin(lp.ub[j])) {
      mp.y = ny++;
      mp.base = lp.ub[j];
      mp.sign = -1.0;
    } else {
      mp.y = ny++;
      mp.yneg = ny++;
    }
  }
  for (const auto& [y, width] : boxes) {
    Row r{std::vector<Real>(ny, 0), width, -1};
    r.a[y] = 1;
    rows.push_back(r);
  }
  for (int i = 1; i <= lp.m; ++i) {
    std::vector<Real> a(ny, 0);
    Real shift = 0;
    for (int j = 1; j <= lp.n; ++j) {
      const double v = lp.at(i, j);
      if (v == 0.0) continue;
      // The constant parts of the substitution move to the right-hand side. For x1 + x2 <= 10 with
      // lower bounds 2 and 3 the shift is 5, which leaves y1 + y2 <= 5.
      shift += static_cast<Real>(v) * map[j].base;
      a[map[j].y] += static_cast<Real>(v) * map[j].sign;
      if (map[j].yneg >= 0) a[map[j].yneg] -= v;
    }
    const bool lo = fin(lp.rl[i]), hi = fin(lp.ru[i]);
    // An equality becomes a single row without a slack. A range with two different finite sides
    // yields two inequalities, and a row with no finite side yields none.
    if (lo && hi && lp.rl[i] == lp.ru[i]) {
      rows.push_back({a, lp.rl[i] - shift, 0});
      continue;
    }
    if (lo) rows.push_back({a, lp.rl[i] - shift, 1});
    if (hi) rows.push_back({a, lp.ru[i] - shift, -1});
  }
  // Tableau: y, one slack per inequality, one artificial per row.
  Tableau tb;
  tb.rows = static_cast<int>(rows.size());
  tb.structurals = ny;
  for (const Row& r : rows) tb.slacks += r.sense != 0;
  tb.cols = ny + tb.slacks + tb.rows;
  tb.t.assign(tb.rows, std::vector<Real>(tb.cols + 1, 0));
  tb.basis.assign(tb.rows, 0);
  int slack = ny;
  for (int r = 0; r < tb.rows; ++r) {
    Row row = rows[r];
    if (row.sense != 0) tb.t[r][slack++] = row.sense < 0 ? 1 : -1;
    for (int y = 0; y < ny; ++y) tb.t[r][y] = row.a[y];
    tb.t[r][tb.cols] = row.b;
    // Negating the whole row, slack included, makes its right-hand side nonnegative. This must
    // come before the artificial's 1 is entered, so that the starting basis is an identity with a
    // feasible value in each row.
    if (row.b < 0)
      for (Real& v : tb.t[r]) v = -v;
    tb.t[r][ny + tb.slacks + r] = 1;
    tb.basis[r] = ny + tb.slacks + r;
  }
  Optimum out;
  // Phase 1.
  std::vector<Real> cost(tb.cols, 0);
  for (int r = 0; r < tb.rows; ++r) cost[ny + tb.slacks + r] = 1;
  tb.price(cost);
  tb.solve(false);
  // What the basic artificials still hold is the amount by which the rows cannot be met. It is
  // compared relative to the largest right-hand side, with a floor of 1, and beyond the tolerance
  // out is returned as it was constructed.
  Real infeasibility = 0, scale = 1;
  for (int r = 0; r < tb.rows; ++r) {
    scale = std::max<Real>(scale, std::fabs(rows[r].b));
    if (tb.basis[r] >= ny + tb.slacks) infeasibility += tb.t[r][tb.cols];
  }
  if (infeasibility > 1e-9L * scale) return out;
  // Artificials still basic (at zero) leave where a structural or slack can
  // take their place, on the row's largest entry. A row where none can is a
  // combination of the others: it leaves the tableau, so that no entry left
  // in it by rounding can serve as a pivot or move its artificial off 0 in
  // phase 2.
  for (int r = 0; r < tb.rows; ++r) {
    if (tb.basis[r] < ny + tb.slacks) continue;
    int best = -1;
    for (int k = 0; k < ny + tb.slacks; ++k)
      if (std::fabs(tb.t[r][k]) > 1e-9L && (best < 0 || std::fabs(tb.t[r][k]) > std::fabs(tb.t[r][best]))) best = k;
    // The row's right-hand side is 0 up to the tolerance, so this pivot leaves the point in place
    // and the sign of the entry does not matter. It changes the objective row too, which price
    // rebuilds before phase 2.
    if (best >= 0) tb.pivot(r, best);
  }
  // Going from the last row down keeps the indices still to be visited valid after an erase. The
  // basis entry has to go with its row, since the two are matched by position.
  for (int r = tb.rows - 1; r >= 0; --r) {
    if (tb.basis[r] < ny + tb.slacks) continue;
    tb.t.erase(tb.t.begin() + r);
    tb.basis.erase(tb.basis.begin() + r);
    --tb.rows;
  }
  // Phase 2 on the costs of the minimisation.
  std::fill(cost.begin(), cost.end(), 0);
  const double sense = lp.maximise ? -1.0 : 1.0;
  for (int j = 1; j <= lp.n; ++j) {
    cost[map[j].y] += sense * lp.c[j] * map[j].sign;
    if (map[j].yneg >= 0) cost[map[j].yneg] -= sense * lp.c[j];
  }
  tb.price(cost);
  if (!tb.solve(true)) {
    out.status = Optimum::kUnbounded;
    return out;
  }
  std::vector<Real> y(tb.cols, 0);
  // Variables outside the basis are 0, so only the basic ones are read from the right-hand side.
  for (int r = 0; r < tb.rows; ++r) y[tb.basis[r]] = tb.t[r][tb.cols];
  out.status = Optimum::kOptimal;
  out.x.assign(lp.n + 1, 0.0);
  Real value = 0;
  for (int j = 1; j <= lp.n; ++j) {
    Real v = map[j].base + map[j].sign * y[map[j].y];
    if (map[j].yneg >= 0) v -= y[map[j].yneg];
    out.x[j] = static_cast<double>(v);
    // The value uses the LP's own costs without the sign of the minimisation, so a maximisation
    // reports its true maximum.
    value += static_cast<Real>(lp.c[j]) * v;
  }
  out.value = static_cast<double>(value);
  return out;
}

::testing::AssertionResult same_optimum(const lpkit::DenseLp& original, const Args& after, double tol) {
  const Optimum before = reference(original);
  if (before.status != Optimum::kOptimal)
    return ::testing::AssertionFailure() << "the original LP has no optimum (status " << before.status << ")";
  // The reduced LP carries minimisation costs, so a maximum of 7 is expected as -7 from the
  // constant and the reduced optimum together.
  const double expected = original.maximise ? -before.value : before.value;
  const Reduced r = read_reduced(after);
  double value = r.objcn;
  // When the presolve has removed everything, there is nothing to solve and the constant alone has
  // to equal the expected value.
  if (r.lp.n > 0 || r.lp.m > 0) {
    const Optimum reduced = reference(r.lp);
    if (reduced.status != Optimum::kOptimal)
      return ::testing::AssertionFailure() << "the reduced LP has no optimum (status " << reduced.status << ")";
    value += reduced.value;
  }
  if (std::fabs(value - expected) > tol * (1.0 + std::fabs(expected)))
    return ::testing::AssertionFailure() << "reduced optimum + xobjcn " << value << ", original " << expected;
  return ::testing::AssertionSuccess();
}

// ---- the aggregator ----

std::vector<std::pair<int, double>> column_slots(const Args& a, int j) {
  // Reads the slots between two column starts, not the active range beg to end, so entries that
  // the presolve has put out of use are listed too.
  std::vector<std::pair<int, double>> out;
  for (int s = a.colstart[j]; s < a.colstart[j + 1]; ++s) out.push_back({a.rowind[s], a.colval[s]});
  return out;
}

// Finds neighbouring history entries of a column followed by a row, both with status -10, and
// returns them as (column, row). With n = 2, the entries 2, 3 give {2, 1}. The extra step skips
// the row, so it cannot open another pair.
std::vector<std::pair<int, int>> eliminations(const Args& a) {
  std::vector<std::pair<int, int>> out;
  for (int h = 1; h + 1 <= a.nhist; ++h) {
    const int j = a.prehis[h], k = a.prehis[h + 1];
    if (j >= 1 && j <= a.n && k > a.n && k <= a.n + a.m && a.stat[j] == -10 && a.stat[k] == -10) {
      out.push_back({j, k - a.n});
      ++h;
    }
  }
  return out;
}

// The callback sees the arrays straight after the real aggregator has run, before control returns
// to the presolve. It is captured by value, so the services may outlive the caller's function
// object.
orbe::PresolveServices aggregator_services(std::function<void(const AggregatorView&)> after) {
  orbe::PresolveServices s;
  s.aggregate = [after](orbe::PresolveContext& ctx, std::int32_t* colstart, orbe::ArrayDesc& rowind,
                        orbe::ArrayDesc& colval, orbe::ArrayDesc& colind, std::int32_t* statcol, std::int32_t* statrow,
                        double* ub, double* lb, std::int32_t* colbeg, std::int32_t* colend, std::int32_t* rowbeg,
                        std::int32_t* rowend, std::int32_t* nenta, const std::int32_t* mdact, double* mrhs,
                        double* cost, std::int32_t* prehis, std::int32_t& nhist, std::int32_t* iwork,
                        std::int32_t* pretypcol, std::int32_t* pretyprow, std::int32_t* iwork2, std::int32_t* iwork3,
                        std::int32_t* iwork4, std::int32_t* iwork5, std::int32_t* iwork5row, double* rwork,
                        double& objcn, std::int32_t& mask, std::int32_t* iwork6, std::int32_t* iwork7,
                        double* rwork2, std::int32_t& rc) {
    orbe::aggregator(ctx, colstart, rowind, colval, colind, statcol, statrow, ub, lb, colbeg, colend, rowbeg, rowend,
                     nenta, mdact, mrhs, cost, prehis, nhist, iwork, pretypcol, pretyprow, iwork2, iwork3, iwork4,
                     iwork5, iwork5row, rwork, objcn, mask, iwork6, iwork7, rwork2, rc);
    after(AggregatorView{ctx, rowind, colval, colind, colstart, statcol, colbeg, colend, rc});
  };
  return s;
}

::testing::AssertionResult rows_match_columns(const AggregatorView& v) {
  const int n = v.ctx.n, m = v.ctx.m;
  // The descriptors point at the first element, so stepping back by one lets the slots in beg and
  // end, which count from 1, index them directly.
  const auto* ri = static_cast<const std::int32_t*>(v.rowind.data) - 1;
  const auto* ci = static_cast<const std::int32_t*>(v.colind.data) - 1;
  std::vector<std::vector<int>> rows(m + 1);
  for (int j = 1; j <= n; ++j) {
    if (v.stat[j] <= -2) continue;
    for (int s = v.beg[j]; s <= v.end[j]; ++s) {
      const int i = ri[s];
      if (i < 1 || i > m || v.stat[n + i] <= -2)
        return ::testing::AssertionFailure() << "column " << j << " keeps an entry of row " << i;
      rows[i].push_back(j);
    }
  }
  for (int i = 1; i <= m; ++i) {
    if (v.stat[n + i] <= -2) continue;
    std::vector<int> file;
    for (int s = v.beg[n + i]; s <= v.end[n + i]; ++s) file.push_back(ci[s]);
    // The order within a row is free, so the row file is sorted before the comparison; the lists
    // built from the columns are ascending already. A duplicated or lost entry still shows as a
    // difference.
    std::sort(file.begin(), file.end());
    if (file != rows[i]) return ::testing::AssertionFailure() << "row " << i << " of the row file is not the transpose";
  }
  return ::testing::AssertionSuccess();
}

// ---- one presolve step ----

orbe::PresolveServices step_services(std::function<void(orbe::PassStep&)> body) {
  orbe::PresolveServices s;
  s.loop = [body](orbe::PresolveContext& ctx, orbe::PresolveArrays& a, std::int32_t&) {
    orbe::PassStep st(ctx, a);
    orbe::presolve_setup(st);
    body(st);
  };
  return s;
}

// Runs the regular loop to its end and then lets the callback look at the arrays before
// presolve_run carries on.
orbe::PresolveServices loop_services(std::function<void(orbe::PresolveContext&, orbe::PresolveArrays&)> after) {
  orbe::PresolveServices s;
  s.loop = [after](orbe::PresolveContext& ctx, orbe::PresolveArrays& a, std::int32_t& mask) {
    orbe::presolve_loop(ctx, a, mask);
    after(ctx, a);
  };
  return s;
}

::testing::AssertionResult step_consistent(const orbe::PresolveContext& c, const orbe::PresolveArrays& a,
                                           double tol) {
  const int n = c.n, m = c.m;
  // The row file keeps its values in colval as well, behind those of the columns. The offset lets
  // one slot number e address both colind and rowval.
  const double* rowval = a.colval + c.nz + 1;
  auto active = [&](int k) { return a.stat[k] > -2; };
  // The active parts of the columns, row by row.
  std::vector<std::vector<std::pair<int, double>>> rows(m + 1);
  std::vector<double> minsum(m + 1, 0.0), maxsum(m + 1, 0.0), scale(m + 1, 1.0);
  std::vector<int> mincnt(m + 1, 0), maxcnt(m + 1, 0);
  auto inf = [&](double b) { return std::fabs(b) > c.BIG; };
  for (int j = 1; j <= n; ++j) {
    if (!active(j)) continue;
    for (int e = a.beg[j]; e <= a.end[j]; ++e) {
      const int i = a.rowind[e];
      const double v = a.colval[e];
      if (!active(n + i))
        return ::testing::AssertionFailure() << "column " << j << " keeps an entry of removed row " << i;
      rows[i].push_back({j, v});
      // The largest activity takes the upper bound where the coefficient is positive and the lower
      // bound where it is negative, the smallest the reverse. For 2 x - y with both in [0, 3] the
      // range is -3 to 6.
      const double hi = v > 0 ? a.ub[j] : a.lb[j], lo = v > 0 ? a.lb[j] : a.ub[j];
      if (inf(hi))
        ++maxcnt[i];
      else
        maxsum[i] += v * hi, scale[i] += std::fabs(v * hi);
      if (inf(lo))
        ++mincnt[i];
      else
        minsum[i] += v * lo, scale[i] += std::fabs(v * lo);
    }
  }
  // Infinite contributions are counted apart from the finite sums, so a sum stays usable when one
  // of its bounds is infinite. The counts lie in the real arrays djsc and x and are read through a
  // view.
  const orbe::CountView mins = orbe::CountView::in_reals(a.djsc), maxs = orbe::CountView::in_reals(a.x);
  for (int i = 1; i <= m; ++i) {
    if (!active(n + i)) continue;
    std::vector<std::pair<int, double>> file;
    for (int e = a.beg[n + i]; e <= a.end[n + i]; ++e) file.push_back({a.colind[e], rowval[e]});
    std::sort(file.begin(), file.end());
    std::sort(rows[i].begin(), rows[i].end());
    if (file != rows[i]) return ::testing::AssertionFailure() << "row " << i << " of the row file is not the transpose";
    if (mins[n + i] != mincnt[i] || maxs[n + i] != maxcnt[i])
      return ::testing::AssertionFailure() << "row " << i << " counts " << mins[n + i] << "/" << maxs[n + i]
                                           << ", recomputed " << mincnt[i] << "/" << maxcnt[i];
    // The tolerance grows with the absolute sizes of the summed terms, because large terms that
    // cancel leave a rounding error far above the size of the result.
    if (std::fabs(a.work1[n + i] - minsum[i]) > tol * scale[i] ||
        std::fabs(a.work2[n + i] - maxsum[i]) > tol * scale[i])
      return ::testing::AssertionFailure() << "row " << i << " sums " << a.work1[n + i] << "/" << a.work2[n + i]
                                           << ", recomputed " << minsum[i] << "/" << maxsum[i];
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult history_matches(const lpkit::DenseLp& lp, const Args& a) {
  const int n = a.n, m = a.m;
  std::vector<bool> at_entry(n + m + 1, false), seen(n + m + 1, false);
  for (int j = 1; j <= n; ++j)
    at_entry[j] = std::fabs(lp.ub[j] - lp.lb[j]) <= (std::fabs(lp.lb[j]) + 1.0) * 1e-10;
  for (int i = 1; i <= m; ++i) at_entry[n + i] = !finite_bound(lp.rl[i]) && !finite_bound(lp.ru[i]);
  for (int h = 1; h <= a.nhist; ++h) {
    const int k = a.prehis[h];
    if (k < 1 || k > n + m) return ::testing::AssertionFailure() << "prehis[" << h << "] = " << k;
    if (seen[k]) return ::testing::AssertionFailure() << "item " << k << " twice in the history";
    if (a.stat[k] > -2) return ::testing::AssertionFailure() << "item " << k << " in the history is active";
    seen[k] = true;
  }
  for (int k = 1; k <= n + m; ++k)
    if (a.stat[k] <= -2 && !at_entry[k] && !seen[k])
      return ::testing::AssertionFailure() << "item " << k << " removed (status " << a.stat[k]
                                           << ") but not in the history";
  return ::testing::AssertionSuccess();
}

// ---- log lines ----

void start() {
  lpkit::start();
  orbe::xoutlv = 2;
}

// Builds a line as the log holds it: a leading blank, at most 100 characters of text, and blanks
// up to a width of 101. Comparisons are exact, so expected text has to pass through here.
std::string logged(const std::string& text) {
  std::string line = " " + text.substr(0, 100);
  line.resize(101, ' ');
  return line;
}

// Each count is right-aligned in five places, so 3 columns and 12 rows print as "    3 columns,
// 12 rows removed" after the tag.
std::string count_line(const std::string& tag, long columns, long rows) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%s%5ld%s%5ld%s", tag.c_str(), columns, " columns,", rows, " rows removed");
  return logged(buf);
}

std::vector<std::string> statistics_lines(long rows, long columns, long free, long nonzeros, long largest) {
  const std::pair<const char*, long> items[] = {{"Number of rows       :", rows},
                                                {"Number of columns    :", columns},
                                                {"Free variables       :", free},
                                                {"No. of A nonzeros    :", nonzeros},
                                                {"Largest column count :", largest}};
  std::vector<std::string> out;
  for (const auto& [label, value] : items) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%22.22s%8ld", label, value);
    out.push_back(logged(buf));
  }
  return out;
}

// The expected lines must appear next to each other and in order. An empty expectation is found in
// any log that has at least one line.
bool contains_run(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
  return std::search(lines.begin(), lines.end(), expected.begin(), expected.end()) != lines.end();
}

std::vector<std::string> step_lines() { return block_lines("Process: presolv", "Presolv done..."); }

// Returns the text between the first opening line and the next closing line, with the leading
// blank and the padding removed. Without an opening line the result is empty; without a closing
// line it runs to the end of the log.
std::vector<std::string> block_lines(const std::string& open, const std::string& close) {
  std::vector<std::string> out;
  bool inside = false;
  for (const std::string& line : orbe_test::captured()) {
    if (line == logged(close) && inside) break;
    if (inside) {
      std::string text = line.substr(1);
      text.erase(text.find_last_not_of(' ') + 1);
      out.push_back(text);
    }
    // Set at the end of the turn, so the opening line itself is not collected.
    inside = inside || line == logged(open);
  }
  return out;
}

bool was_logged(const std::string& text) { return contains_run(orbe_test::captured(), {logged(text)}); }

}  // namespace kaldrkit
