// engine/lu/lescale.cpp — scaling of the matrix of the linear-equation-system
// solver: the row-maximum and the geometric method.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/lu/lesolve.h"
#include "platform/runtime/fmt.h"

namespace orbe {

namespace {

// Factors 1..xj set to 1.
void unit_factors(double* f) { std::fill(f + 1, f + 1 + xj, 1.0); }

// Smallest and largest magnitude of the entries of column j, each divided by
// div[row]; (big, 0) for an empty column.
void column_range(const std::int32_t* jcp, const std::int32_t* ia, const double* a, const double* div, int j,
                  double big, double& lo, double& hi) {
  lo = big;
  hi = 0.0;
  for (int q = jcp[j]; q < jcp[j + 1]; ++q) {
    const double v = std::fabs(a[q]) / div[ia[q]];
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
}

// The geometric mean of the extremes, the smallest taken at least 1e-4 times
// the largest (0 when the largest is 0).
inline double geometric(double lo, double hi) { return std::sqrt(hi) * std::sqrt(std::max(lo, 1e-4 * hi)); }

}  // namespace

// Geometric scaling. During the passes the factors are divisors: the matrix
// is read as a_ij / (r_i c_j); the final step turns the row factors into
// multipliers.
void xlgscl(const std::int32_t* jcp, const std::int32_t* ia, double* a, double* rmin, double* rmax, double* f) {
  const int n = xn, m = xm;
  double* c = f;      // c[j], column factors
  double* r = f + n;  // r[i], row factors
  const double big = 0.1 * xinf;
  unit_factors(f);
  // 1. Trace.
  if (xoutlv >= 2) xlogln(rt::list_directed({"- Scale matrix"}));
  // 2.-4. Passes 0..4: column step, stop test, row step.
  double previous = 0.0;
  for (int p = 0; p <= 4; ++p) {
    // 2. Column step; pass 0 only measures the ratio.
    double ratio = 1.0;
    for (int j = 1; j <= n; ++j) {
      double lo, hi;
      column_range(jcp, ia, a, r, j, big, lo, hi);
      if (p >= 1) c[j] = hi > 0.0 ? geometric(lo, hi) : 1.0;
      if (lo > 0.0) ratio = std::max(ratio, hi / lo);
    }
    // 3. Stop when the ratio fell by less than half from pass 3 on, and after
    //    the column step of pass 4 in any case.
    if ((p + 1 >= 4 && ratio >= 0.5 * previous) || p == 4) break;
    previous = ratio;
    // 4. Row step.
    for (int i = 1; i <= m; ++i) {
      rmin[i] = big;
      rmax[i] = 0.0;
    }
    for (int j = 1; j <= n; ++j) {
      for (int q = jcp[j]; q < jcp[j + 1]; ++q) {
        const int i = ia[q];
        const double v = std::fabs(a[q]) / c[j];
        rmin[i] = std::min(rmin[i], v);
        rmax[i] = std::max(rmax[i], v);
      }
    }
    // An empty row gets 0 here, which the final step replaces by 1; no column
    // step divides by it, as it has no entries.
    for (int i = 1; i <= m; ++i) r[i] = geometric(rmin[i], rmax[i]);
  }
  // 5. Final step: every row's largest entry 1, then every column's.
  for (int i = 1; i <= m; ++i) {
    if (std::fabs(r[i]) <= xtolzr) r[i] = 1.0;
    rmax[i] = 0.0;
  }
  for (int j = 1; j <= n; ++j) {
    for (int q = jcp[j]; q < jcp[j + 1]; ++q) {
      const int i = ia[q];
      rmax[i] = std::max(rmax[i], std::fabs(a[q]) / r[i] / c[j]);
    }
  }
  for (int i = 1; i <= m; ++i) r[i] = 1.0 / ((rmax[i] <= xtolzr ? 1.0 : rmax[i]) * r[i]);
  for (int j = 1; j <= n; ++j) {
    double mj = 0.0;
    for (int q = jcp[j]; q < jcp[j + 1]; ++q) mj = std::max(mj, std::fabs(a[q]) * r[ia[q]] / c[j]);
    c[j] *= mj <= xtolzr ? 1.0 : mj;
  }
  for (int j = 1; j <= n; ++j) {
    for (int q = jcp[j]; q < jcp[j + 1]; ++q) a[q] = a[q] * r[ia[q]] / c[j];
  }
  xscflg = 2;
}

// Row-maximum scaling.
void xlgsc1(const std::int32_t* jcp, const std::int32_t* ia, double* a, double* w, double* f) {
  const int n = xn, m = xm;
  double* r = f + n;
  unit_factors(f);
  // 1. Trace.
  if (xoutlv >= 2) xlogln(rt::list_directed({"- Scale matrix - 1"}));
  // 2. Row maxima; at most xdropm (an empty row) counts as 1.
  for (int i = 1; i <= m; ++i) w[i] = 0.0;
  for (int j = 1; j <= n; ++j) {
    for (int q = jcp[j]; q < jcp[j + 1]; ++q) w[ia[q]] = std::max(w[ia[q]], std::fabs(a[q]));
  }
  // 3. Row factors, applied to every entry; columns keep 1.
  for (int i = 1; i <= m; ++i) r[i] = 1.0 / (w[i] <= xdropm ? 1.0 : w[i]);
  for (int j = 1; j <= n; ++j) {
    for (int q = jcp[j]; q < jcp[j + 1]; ++q) a[q] *= r[ia[q]];
  }
  xscflg = 1;
}

// The scaling step of the matrix input, with xy1 and xy2 as work.
void xlgscs() {
  unit_factors(xdscal);
  if (xscale == 1) {
    xlgsc1(xjcp, xia, xa, xy1, xdscal);
  } else if (xscale >= 2) {
    xlgscl(xjcp, xia, xa, xy1, xy2, xdscal);
  }
}

}  // namespace orbe
