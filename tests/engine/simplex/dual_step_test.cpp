// The dual pivot step on a real factorization: the pricing weights of both
// schemes against a dense computation, the move of the basic values, and a
// refused LU update that leaves the basis as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/clock.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lusolve.h"
#include "engine/lu/luupd.h"
#include "engine/lu/reinv.h"
#include "engine/simplex/dual.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/simplex/lp_kit.h"

namespace {

using namespace orbe;
using lpkit::DenseLp;
using lpkit::kInf;
using Vec = std::vector<double>;  // 1-based
using Mat = std::vector<Vec>;     // 1-based rows

// Solves B x = b (or B^T x = b) by Gaussian elimination with partial pivoting.
Vec solve(Mat b, Vec rhs, bool transpose) {
  const int m = static_cast<int>(rhs.size()) - 1;
  if (transpose) {
    Mat t(m + 1, Vec(m + 1, 0.0));
    for (int i = 1; i <= m; ++i)
      for (int k = 1; k <= m; ++k) t[i][k] = b[k][i];
    b = t;
  }
  for (int c = 1; c <= m; ++c) {
    int p = c;
    for (int r = c + 1; r <= m; ++r)
      if (std::fabs(b[r][c]) > std::fabs(b[p][c])) p = r;
    std::swap(b[p], b[c]);
    std::swap(rhs[p], rhs[c]);
    for (int r = c + 1; r <= m; ++r) {
      const double f = b[r][c] / b[c][c];
      for (int k = c; k <= m; ++k) b[r][k] -= f * b[c][k];
      rhs[r] -= f * rhs[c];
    }
  }
  Vec x(m + 1, 0.0);
  for (int r = m; r >= 1; --r) {
    double s = rhs[r];
    for (int k = r + 1; k <= m; ++k) s -= b[r][k] * x[k];
    x[r] = s / b[r][r];
  }
  return x;
}

// Column of variable j of the LP (a logical is its unit column).
Vec column(const DenseLp& lp, int j) {
  Vec a(lp.m + 1, 0.0);
  for (int i = 1; i <= lp.m; ++i) a[i] = j <= lp.n ? lp.at(i, j) : (i == j - lp.n ? 1.0 : 0.0);
  return a;
}

// The basis matrix of the current head.
Mat basis(const DenseLp& lp) {
  Mat b(lp.m + 1, Vec(lp.m + 1, 0.0));
  for (int k = 1; k <= lp.m; ++k) {
    const Vec a = column(lp, xh[k]);
    for (int i = 1; i <= lp.m; ++i) b[i][k] = a[i];
  }
  return b;
}

// min x1 + 2x2 + 3x3 over three >= rows: several pivots, a basis of
// structurals and logicals.
DenseLp three_rows() {
  DenseLp lp(3, 3);
  lp.row(1, 2, kInf, {1, 1, 1});
  lp.row(2, 1, kInf, {2, 1, 0});
  lp.row(3, 1, kInf, {0, 1, 3});
  lp.c = {0, 1, 2, 3};
  return lp;
}

// Runs the dual for `pivots` iterations, then prepares the next one on a
// fresh factorization: leaving row, pivot row, ratio test and the entering
// column. False when the run ended before.
bool next_iteration(const DenseLp& lp, int pivots, int djscl) {
  lpkit::start();
  if (lpkit::prepare(lp) != 0) return false;
  xdptyp = 0;
  xbbphs = 0;
  xdstat = 1;
  xlufdm = 1;
  xtmbeg = xclock();
  xmiter = pivots;
  xdjscl = djscl;
  xdual();
  if (xrtcod != 1 || xertyp != 1) return false;
  // A fresh factorization of the basis the run left, and one iteration's
  // choices.
  xrtcod = 0;
  xertyp = 0;
  xlufdm = 1;
  xiter = 0;
  xreinv();
  if (xrtcod != 0) return false;
  xpvflg = 0;
  xdstat = 2;
  xlptyp = 2;
  xdjscl = djscl;
  xditcn = 0;
  xditrf = 0;
  for (int k = 0; k < 7; ++k) xdnacc[k] = 0.0;
  xhscnt[11] = 0;
  xddual();
  xdclwk();
  for (int i = 1; i <= xm; ++i) xbeta[i] = 1.0 + 0.5 * i;
  xdpinf();
  xdchzr();
  if (xrtcod != 1) return false;
  xdprow();
  xdchzc();
  if (xrtcod != 0) return false;
  xdirin = 1;
  xftcol();
  return true;
}

// Steepest edge: the pivot row's weight is |rho|^2 / y_r^2 (at least 1e-4)
// and every other weight follows the update formula; the basic values move
// by the step along y, the entering variable's position ending at its old
// value plus the step.
TEST(DualStep, SteepestEdgeWeightsAndValues) {
  const DenseLp lp = three_rows();
  ASSERT_TRUE(next_iteration(lp, 1, 3));
  const int r = ir, q = xin;
  const Mat b = basis(lp);
  Vec e(lp.m + 1, 0.0);
  e[r] = 1.0;
  const Vec rho = solve(b, e, true);
  const Vec y = solve(b, column(lp, q), false);
  const Vec tau = solve(b, rho, false);
  double rr = 0.0;
  for (int i = 1; i <= lp.m; ++i) rr += rho[i] * rho[i];
  const double gamma = rr / (y[r] * y[r]);
  Vec want(lp.m + 1), before(lp.m + 1);
  for (int i = 1; i <= lp.m; ++i) {
    want[i] = std::max(xbeta[i] + y[i] * (y[i] * gamma - 2.0 * tau[i] / y[r]), 1e-4);
    before[i] = xbxx[i];
  }
  want[r] = std::max(gamma, 1e-4);
  const double xq = xx[q], piv = xpivot, delta = xtheta;
  const int out = xout;
  xdupdt();
  ASSERT_EQ(xrtcod, 0);
  ASSERT_EQ(xlufdm, 0);
  EXPECT_EQ(xh[r], q);
  EXPECT_TRUE(xkey[q] & kKeyBasic);
  EXPECT_FALSE(xkey[out] & kKeyBasic);
  for (int i = 1; i <= lp.m; ++i) EXPECT_NEAR(xbeta[i], want[i], 1e-12) << "position " << i;
  // No flips in this row: the values move by -t * y, t = delta / pivot.
  ASSERT_EQ(xnrho + xnalph, 0);
  const double t = delta / piv;
  for (int i = 1; i <= lp.m; ++i) {
    if (i == r) {
      EXPECT_NEAR(xbxx[i], xq + t, 1e-12);
    } else {
      EXPECT_NEAR(xbxx[i], before[i] - t * y[i], 1e-12) << "position " << i;
    }
  }
  // The objective follows the step.
  const double obj = xlpobj;
  xdobjf();
  EXPECT_NEAR(obj, xlpobj, 1e-12);
}

// Devex: the pivot row's weight becomes the reference weight 1, the others
// grow to |y_i| at least.
TEST(DualStep, DevexWeights) {
  const DenseLp lp = three_rows();
  ASSERT_TRUE(next_iteration(lp, 1, 2));
  const int r = ir, q = xin;
  const Vec y = solve(basis(lp), column(lp, q), false);
  Vec want(lp.m + 1);
  for (int i = 1; i <= lp.m; ++i) want[i] = std::max(xbeta[i], std::fabs(y[i]));
  want[r] = 1.0;
  xdupdt();
  ASSERT_EQ(xrtcod, 0);
  for (int i = 1; i <= lp.m; ++i) EXPECT_NEAR(xbeta[i], want[i], 1e-12) << "position " << i;
}

// An LU update that refuses the exchange (its own accuracy test, made strict
// here) leaves the head, the status words, the values and the weights as
// they were, and asks for a refactorization.
TEST(DualStep, RefusedUpdateLeavesTheBasis) {
  const DenseLp lp = three_rows();
  ASSERT_TRUE(next_iteration(lp, 1, 3));
  std::vector<std::int32_t> head(xm + 1), keys(xj + 1);
  std::vector<double> weights(xm + 1), values(xj + 1);
  for (int i = 1; i <= xm; ++i) {
    head[i] = xh[i];
    weights[i] = xbeta[i];
  }
  for (int j = 1; j <= xj; ++j) {
    keys[j] = xkey[j];
    values[j] = xx[j];
  }
  xtolel = 1e-20;
  xpivot *= 1.0 + 1e-10;  // within the step's own check, outside the update's
  const double tolpv = xtolpv;
  xdupdt();
  xtolel = 1e-6;
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xlufdm, 3);
  EXPECT_DOUBLE_EQ(xtolpv, std::min(10.0 * tolpv, 1e-5));
  for (int i = 1; i <= xm; ++i) {
    EXPECT_EQ(xh[i], head[i]);
    EXPECT_EQ(xbeta[i], weights[i]);
  }
  const int q = xin;
  for (int j = 1; j <= xj; ++j) {
    // The update marks a variable of the exchange rejected (the entering one
    // also unpriced); the basis bits and values do not move.
    const std::int32_t mark = j == q ? kKeyRejected | kKeyNoPrice : kKeyRejected;
    EXPECT_EQ(xkey[j] & ~mark, keys[j] & ~mark) << j;
    EXPECT_EQ(xx[j], values[j]) << j;
  }
  EXPECT_EQ(xnfrac, 0);
  EXPECT_EQ(xnywrk, 0);
}

// Duals and reduced costs against the dense basis; the count of dual
// infeasibilities; nonbasic variables put back on their bounds.
TEST(DualStep, DualsCountsAndBoundRepair) {
  const DenseLp lp = three_rows();
  ASSERT_TRUE(next_iteration(lp, 1, 3));
  const Mat b = basis(lp);
  Vec cb(lp.m + 1, 0.0);
  for (int i = 1; i <= lp.m; ++i) cb[i] = xbcost[i];
  const Vec pi = solve(b, cb, true);
  xddual();
  for (int i = 1; i <= lp.m; ++i) {
    EXPECT_NEAR(xpi[i], pi[i], 1e-12) << "row " << i;
    EXPECT_NEAR(xdjsc[lp.n + i], -pi[i], 1e-12);
    EXPECT_EQ(xy2[i], 0.0);
  }
  for (int j = 1; j <= lp.n; ++j) {
    double d = lp.c[j];
    for (int i = 1; i <= lp.m; ++i) d -= pi[i] * lp.at(i, j);
    EXPECT_NEAR(xdjsc[j], d, 1e-12) << "column " << j;
  }
  // The count: wrong signs beyond xtold2 on priced nonbasic variables only.
  int nonbasic = 0;
  for (int j = 1; j <= xj; ++j) {
    if (xkey[j] & kKeyBasic) continue;
    nonbasic = j;
    xkey[j] &= ~(kKeyAtUpper | kKeyFree);
    xdjsc[j] = 1.0;  // at its lower bound: feasible
  }
  ASSERT_GT(nonbasic, 0);
  xdcdin();
  EXPECT_EQ(xrtcod, 0);
  xdjsc[nonbasic] = -0.5 * xtold2;  // within the tolerance
  xdcdin();
  EXPECT_EQ(xrtcod, 0);
  xdjsc[nonbasic] = -2.0 * xtold2;
  xdcdin();
  EXPECT_EQ(xrtcod, 1);
  xkey[nonbasic] |= kKeyAtUpper;  // at its upper bound the sign is right
  xdcdin();
  EXPECT_EQ(xrtcod, 0);
  xkey[nonbasic] |= kKeyFree;  // free: any magnitude beyond the tolerance
  xdcdin();
  EXPECT_EQ(xrtcod, 1);
  xkey[nonbasic] &= ~(kKeyFree | kKeyAtUpper);
  // A nonbasic variable off its bound goes back on it; the basic values follow.
  for (int j = 1; j <= lp.n; ++j) {
    if (xkey[j] & kKeyBasic) continue;
    xx[j] = xlb[j] + 0.25;
  }
  xdrmsb();
  Vec rhs(lp.m + 1, 0.0);
  for (int j = 1; j <= lp.n; ++j) {
    if (xkey[j] & kKeyBasic) continue;
    EXPECT_EQ(xx[j], xlb[j]) << j;
  }
  for (int i = 1; i <= lp.m; ++i) {
    double r = -xx[lp.n + i];  // a_i.x + s_i = 0
    for (int j = 1; j <= lp.n; ++j) r -= lp.at(i, j) * xx[j];
    rhs[i] = r;
  }
  const Vec xb = solve(b, rhs, false);
  for (int i = 1; i <= lp.m; ++i) EXPECT_NEAR(xbxx[i], xb[i], 1e-12) << "position " << i;
}

}  // namespace
