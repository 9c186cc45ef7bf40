// engine/lu/lesolves.cpp — the solves of the linear-equation-system solver,
// its refinement step and its residual norms.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/lesolve.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lusolve.h"
#include "platform/runtime/fmt.h"
#include "platform/runtime/units.h"

namespace orbe {

namespace {

// Whether the stored matrix of order n can be used; refuses a call without
// lgs memory (rc 6, 500) or of another order (rc 2, 0400 with n).
bool matrix_ready(int n) {
  if (xaldsc == nullptr) {
    xrtcod = 6;
    xertyp = 500;
    return false;
  }
  if (n != xm) {
    xrtcod = 2;
    xertyp = 400;
    xerin1 = n;
    return false;
  }
  return true;
}

// Whether a solve may run: not after a failure (outputs left alone), and only
// over a completed factorization of the stored matrix (rc 6, 500).
bool solve_ready(int n) {
  if (xrtcod != 0 || !matrix_ready(n)) return false;
  if (xpivsq != xm) {
    xrtcod = 6;
    xertyp = 500;
    return false;
  }
  return true;
}

inline double row_factor(int i) { return xdscal[xn + i]; }
inline double col_factor(int j) { return xdscal[j]; }

// xy2 := the scaled residual r_i b_i - (stored A x)_i for the scaled x by
// basis position. Only zero entries of x are passed over: leaving out those
// below an absolute tolerance would take a small solution for none and
// double it in the refinement.
void residual(const double* x, const double* b) {
  for (int i = 1; i <= xm; ++i) xy2[i] = b[i] * row_factor(i);
  for (int k = 1; k <= xm; ++k) {
    const double v = x[k];
    if (v == 0.0) continue;
    const int j = xh[k];
    for (int q = xjcp[j]; q < xjcp[j + 1]; ++q) xy2[xia[q]] -= xa[q] * v;
  }
}

double largest(const double* v, int n) {
  double r = 0.0;
  for (int i = 1; i <= n; ++i) r = std::max(r, std::fabs(v[i]));
  return r;
}

// xbxx := the scaled transposed residual c_j / s_j - (stored A' xx)_j, by
// basis position.
void transposed_residual(const double* c) {
  for (int k = 1; k <= xm; ++k) {
    const int j = xh[k];
    double w = 0.0;
    for (int q = xjcp[j]; q < xjcp[j + 1]; ++q) w += xa[q] * xx[xia[q]];
    xbxx[k] = c[j] / col_factor(j) - w;
  }
}

// Forward solve of xy2 into xbxx. The solve drops values at or below xtolzr
// in absolute terms, which would wipe out a right-hand side that is small as
// a whole (a residual above all): it runs on xy2 brought to a largest entry
// near 1 by a power of 2, and the result is scaled back, both exactly.
void forward_solve() {
  int e = 0;
  const double big = largest(xy2, xm);
  if (big > 0.0 && std::isfinite(big)) std::frexp(big, &e);
  for (int i = 1; i <= xm; ++i) xy2[i] = std::ldexp(xy2[i], -e);
  xftbas();
  for (int k = 1; k <= xm; ++k) xbxx[k] = std::ldexp(xbxx[k], e);
}

}  // namespace

// Solves A x = b with one refinement step.
void xlgsol(int& n, const double* b, double* x, double& rnorm) {
  // 1. Not after a failure.
  if (!solve_ready(n)) return;
  rnorm = 0.0;
  // 2. Forward solve of the scaled right-hand side.
  for (int i = 1; i <= xm; ++i) xy2[i] = b[i] * row_factor(i);
  forward_solve();
  for (int k = 1; k <= xm; ++k) x[k] = xbxx[k];
  // 3.-5. Refinement.
  xlgref(x, b);
  for (int k = 1; k <= xm; ++k) x[k] += xbxx[k];
  // 6. Residual norm of the scaled system.
  if (xchksw >= 2) {
    int nz = xnzero;
    xlgres(rnorm, n, nz, x, b);
  }
  // 7. Unscaled solution.
  for (int k = 1; k <= xm; ++k) x[k] /= col_factor(xh[k]);
}

// One refinement step: the correction of x in xbxx.
void xlgref(double* x, const double* b) {
  if (!solve_ready(xm)) return;
  rt::write_list(rt::kStdoutUnit, {"- iterative refinement"});
  residual(x, b);
  forward_solve();
}

// Residual norm of A x = b for a scaled x.
void xlgres(double& rnorm, int& n, int& /*nz*/, const double* x, const double* b) {
  rnorm = 0.0;
  if (n < 1 || !matrix_ready(n)) return;
  residual(x, b);
  rnorm = largest(xy2, xm);
}

// Solves A' y = c, with one refinement step as for A x = b.
void xlgsolt(int& n, const double* c, double* y, double& rnorm) {
  // 1. Not after a failure.
  if (!solve_ready(n)) return;
  rnorm = 0.0;
  // 2. Transposed solve of the scaled right-hand side into xx.
  for (int k = 1; k <= xm; ++k) xbxx[k] = c[xh[k]] / col_factor(xh[k]);
  xbtrlg();
  //    The factorization drops fill below the absolute xdropf, which costs
  //    a matrix that is not scaled digits here as in the forward solve: the
  //    residual of the scaled system is solved once more and its solution
  //    added (the first solution kept in xy1).
  for (int i = 1; i <= xm; ++i) xy1[i] = xx[i];
  transposed_residual(c);
  xbtrlg();
  for (int i = 1; i <= xm; ++i) xx[i] += xy1[i];
  for (int i = 1; i <= xm; ++i) y[i] = xx[i] * row_factor(i);
  // 3. Residual norm of the scaled system.
  if (xchksw >= 2) {
    int nz = xnzero;
    xlgrest(rnorm, n, nz, c);
  }
}

// Residual norm of A' y = c for the scaled solution in xx.
void xlgrest(double& rnorm, int& n, int& /*nz*/, const double* c) {
  rnorm = 0.0;
  if (n < 1 || !matrix_ready(n)) return;
  transposed_residual(c);
  rnorm = largest(xbxx, xm);
}

}  // namespace orbe
