// Matrix scaling: the driver xscalm and its three methods.
#include "engine/presolve/scaling.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/presolve/lpprep.h"

namespace orbe {

namespace {

inline bool fixed_column(int j) { return (xkey[j] & kKeyFixed) != 0; }
inline bool free_row(int i) { return (xkey[xn + i] & kKeyFree) != 0; }

// Every factor 1.0.
void unit_factors() { std::fill(xdscal + 1, xdscal + 1 + xj, 1.0); }

// The geometric mean of the smallest and the largest magnitude, the smallest
// taken at least 1e-4 times the largest: a value between hi / 100 and hi.
inline double geometric(double lo, double hi) { return std::sqrt(std::max(lo, 1e-4 * hi)) * std::sqrt(hi); }

// Multiplies the finite bounds and the value of variables lo..hi by their factors.
void scale_variables(int lo, int hi) {
  for (int j = lo; j <= hi; ++j) {
    const double d = xdscal[j];
    if (xlb[j] > -xinf) xlb[j] *= d;
    if (xub[j] < xinf) xub[j] *= d;
    xx[j] *= d;
  }
}

// Methods 2 (prepro: the LP after preprocessing) and 3 (without it). During
// the passes the factors are divisors, the matrix read as a_ij / (r_i * c_j);
// the equilibration turns the row divisors into multipliers.
void geometric_scaling(bool prepro) {
  const int n = xn;
  const int m = xm;
  double* c = xdscal;      // c[j], column factors (divisors throughout)
  double* r = xdscal + n;  // r[i], row factors
  const double big = 0.1 * xinf;
  // Columns taken into account: not fixed and, after preprocessing, not removed.
  const auto considered = [&](int j) { return !fixed_column(j) && (!prepro || xstat[j] >= -1); };
  // Rows read by the column sweeps and the row maxima.
  const auto measured = [&](int i) { return prepro ? xinact[i] > 1 : !free_row(i); };
  // Rows that get a factor (row sweeps and equilibration).
  const auto swept = [&](int i) { return !prepro || xinact[i] > 1; };

  // 1. Every factor 1.0.
  unit_factors();
  // 2. Passes: a column sweep, the stop test, a row sweep.
  double previous = 0.0;
  for (int p = 1; p <= 5; ++p) {
    // 2.1 Column sweep; pass 1 only measures the spread R.
    double spread = 1.0;
    for (int j = 1; j <= n; ++j) {
      if (!considered(j)) continue;
      double lo = big, hi = 0.0;
      for (int k = xjcp[j]; k < xjcp[j + 1]; ++k) {
        const int i = xia[k];
        if (!measured(i)) continue;
        const double v = std::fabs(xa[k]) / r[i];
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
      if (p >= 2) c[j] = hi == 0.0 ? 1.0 : geometric(lo, hi);
      if (hi > 0.0 && lo > 0.0) spread = std::max(spread, hi / lo);
    }
    // 2.2 Stop after the column sweep of pass 4 when the spread improved by
    //     less than a factor of 2, and after that of pass 5 in any case.
    if ((p >= 4 && spread >= 0.5 * previous) || p == 5) break;
    previous = spread;
    // 2.3 Row sweep over the entries of the considered columns.
    for (int i = 1; i <= m; ++i) {
      if (!swept(i)) continue;
      xy1[i] = big;
      xy2[i] = 0.0;
    }
    for (int j = 1; j <= n; ++j) {
      if (!considered(j)) continue;
      const double cj = c[j];
      for (int k = xjcp[j]; k < xjcp[j + 1]; ++k) {
        const int i = xia[k];
        if (!swept(i)) continue;
        const double v = std::fabs(xa[k]) / cj;
        xy1[i] = std::min(xy1[i], v);
        xy2[i] = std::max(xy2[i], v);
      }
    }
    // A row without an entry in a considered column gets 0 here (step 3.1
    // replaces it); no column sweep divides by it, as it has no such entry.
    for (int i = 1; i <= m; ++i) {
      if (swept(i)) r[i] = geometric(xy1[i], xy2[i]);
    }
  }
  // 3. Equilibration.
  // 3.1 Tiny row factors become 1.0.
  for (int i = 1; i <= m; ++i) {
    if (std::fabs(r[i]) <= xtolzr) r[i] = 1.0;
  }
  // 3.2 Row maxima of the scaled matrix.
  for (int i = 1; i <= m; ++i) xy1[i] = 0.0;
  for (int j = 1; j <= n; ++j) {
    if (!considered(j)) continue;
    const double cj = c[j];
    for (int k = xjcp[j]; k < xjcp[j + 1]; ++k) {
      const int i = xia[k];
      if (!measured(i)) continue;
      xy1[i] = std::max(xy1[i], std::fabs(xa[k]) / r[i] / cj);
    }
  }
  // 3.3 From here on r_i multiplies its row: largest entry 1 in every row.
  for (int i = 1; i <= m; ++i) {
    if (!swept(i)) continue;
    const double mi = xy1[i] <= xtolzr ? 1.0 : xy1[i];
    r[i] = 1.0 / (mi * r[i]);
  }
  // 3.4 Column maxima over every entry of the column: largest entry 1.
  for (int j = 1; j <= n; ++j) {
    if (!considered(j)) continue;
    const double cj = c[j];
    double mj = 0.0;
    for (int k = xjcp[j]; k < xjcp[j + 1]; ++k) mj = std::max(mj, std::fabs(xa[k]) * r[xia[k]] / cj);
    if (mj <= xtolzr) mj = 1.0;
    c[j] = mj * cj;
  }
  // 4. Apply the factors.
  // 4.1 Costs and entries of every column (removed and fixed ones have c_j 1.0).
  for (int j = 1; j <= n; ++j) {
    const double cj = c[j];
    xcost[j] /= cj;
    for (int k = xjcp[j]; k < xjcp[j + 1]; ++k) xa[k] = xa[k] * r[xia[k]] / cj;
  }
  // 4.2 The entries the compaction set aside: column factors only.
  if (prepro && xlpcpd > 0) {
    for (int j = 1; j <= n; ++j) {
      for (int k = xjcpin[j]; k < xjcpin[j + 1]; ++k) xa[k] /= c[j];
    }
  }
  // 4.3 Bounds and values of every variable.
  scale_variables(1, xj);
  // 4.4 Row constants.
  for (int i = 1; i <= m; ++i) xmrhs[i] *= r[i];
  // 4.5 State.
  xscflg = 2;
}

}  // namespace

// Scales the LP by the method that xscale and xlppre select.
void xscalm() {
  switch (xscale) {
    case 1: xscal1(); break;
    case 2:
      if (xlppre >= 0) {
        xscal2();
      } else {
        xscal3();
      }
      break;
    default:
      // No scaling: every factor 1.0, the LP and xscflg as they are.
      unit_factors();
      break;
  }
}

// Method 1: every row divided by its largest entry.
void xscal1() {
  if (xoutlv >= 2) xlogln(" - Scale matrix - 1");
  const int n = xn;
  const int m = xm;
  double* r = xdscal + n;
  // 1. Factors 1.0, row maxima 0.
  unit_factors();
  for (int i = 1; i <= m; ++i) xy1[i] = 0.0;
  // 2. Row maxima over the columns that are not fixed and the rows that are not free.
  for (int j = 1; j <= n; ++j) {
    if (fixed_column(j)) continue;
    for (int k = xjcp[j]; k < xjcp[j + 1]; ++k) {
      const int i = xia[k];
      if (!free_row(i)) xy1[i] = std::max(xy1[i], std::fabs(xa[k]));
    }
  }
  // 3. Row factors; a maximum at most xdropm gives 1.0.
  for (int i = 1; i <= m; ++i) r[i] = 1.0 / (xy1[i] <= xdropm ? 1.0 : xy1[i]);
  // 4. Every entry, fixed columns included, times its row factor.
  for (int j = 1; j <= n; ++j) {
    for (int k = xjcp[j]; k < xjcp[j + 1]; ++k) xa[k] *= r[xia[k]];
  }
  // 5. The logicals' bounds and values, and the row constants.
  scale_variables(n + 1, n + m);
  for (int i = 1; i <= m; ++i) xmrhs[i] *= r[i];
  // 6. State.
  xscflg = 1;
}

void xscal2() {
  if (xoutlv >= 2) xlogln(" - Scale matrix - 2");
  geometric_scaling(true);
}

void xscal3() {
  if (xoutlv >= 2) xlogln(" - Scale matrix - 3");
  geometric_scaling(false);
}

}  // namespace orbe
