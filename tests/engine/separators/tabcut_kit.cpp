/*
 * Builds models and reference results against which the tableau cut code is compared. The
 * reference path reads the engine's column-wise matrix and basis heading, forms the dense basis
 * and inverts it, so it does not rest on the engine's own factorization. The checks return "" for
 * agreement and otherwise the first difference they meet. Whatever reads the engine's globals
 * describes the LP and basis at the moment of the call.
 */
#include "tests/engine/separators/tabcut_kit.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/pools/manager.h"
#include "engine/simplex/lpstate.h"

namespace tabkit {

using namespace orbe;

// Integer column i appears in row i alone, with coefficient 1; the ny continuous columns tie the
// rows together.
lpkit::DenseLp equations(int m, int ny, unsigned seed, const std::vector<double>& values) {
  std::mt19937 gen(seed);
  lpkit::DenseLp lp(m, m + ny);
  std::vector<std::vector<double>> a(m + 1, std::vector<double>(m + ny, 0.0));
  for (int k = 1; k <= ny; ++k) {
    // The three draws may hit the same row, where the later one overwrites, so a column has one to
    // three entries of 0.5, 1 or 1.5.
    for (int t = 0; t < 3; ++t) a[1 + gen() % m][m + k - 1] = 0.5 * (1 + gen() % 3);
    lp.c[m + k] = 1.0 + gen() % 5;
    lp.ub[m + k] = 1.0;
  }
  for (int i = 1; i <= m; ++i) {
    a[i][i - 1] = 1.0;
    lp.type[i] = 1;
    lp.ub[i] = 10.0;
    const double b = i <= static_cast<int>(values.size()) ? values[i - 1] : equation_value(i);
    lp.row(i, b, b, a[i]);
  }
  return lp;
}

// Must run before the family under test is switched on, or it clears that switch too.
void families_off() {
  for (int* p : {&xgomct, &xlapct, &xlp2ct, &xcgoct, &xrasct, &xparct, &xpr2ct, &xscgct, &xmtrgo, &xmtlgo, &xmtrsp,
                 &xmtlsp, &xmtrt1, &xmtlt1, &xmtrt2, &xmtlt2, &xmtrt3, &xmtlt3})
    *p = 0;
}

// The pool lives only until after returns, so the callback must copy what it wants to keep.
void with_small_pool(CutPassContext* ctx, int cuts, void (*tabcu)(CutPassContext*, Handle*),
                     const std::function<void(const CutPool*)>& after) {
  SizeClassManager* mgr = xmmnew(10, 5);
  Handle h = 0;
  std::int32_t nz = 100000, k = cuts;
  cpool_create(mgr, h, nz, k);
  ASSERT_NE(h, 0);
  xcpini(h);
  tabcu(ctx, &h);
  after(cpool_at(h));
  cpool_destroy(mgr, h);
  xmmdel(mgr);
}

std::string cut_fault(const rootkit::Cut& c, const std::vector<double>& lp,
                      const std::vector<std::vector<double>>& points) {
  double act = 0.0, sq = 0.0;
  for (const auto& [j, a] : c.a) {
    act += a * lp[j];
    sq += a * a;
  }
  const double dist = (act - c.rhs) / std::sqrt(sq);
  // The distance is Euclidean: x1 + x2 <= 1 at (0.75, 0.75) gives 0.5/sqrt(2) = 0.354. The negated
  // test also reports a NaN, which an empty cut with rhs 0 yields.
  if (!(dist > 1e-7)) return "the cut lies " + std::to_string(dist) + " beyond its LP point";
  for (const std::vector<double>& x : points) {
    double v = 0.0;
    for (const auto& [j, a] : c.a) v += a * x[j];
    if (v > c.rhs + 1e-6 * std::max(1.0, std::fabs(c.rhs)))
      return "the cut reaches " + std::to_string(v) + " over its rhs " + std::to_string(c.rhs);
  }
  return "";
}

std::string lists_differ(const CutPassContext* ctx) {
  std::vector<int> frac, integral;
  for (int i = 1; i <= xm; ++i) {
    const int j = ctx->savhead(i);
    if (j < 1 || j > xj) return "saved head " + std::to_string(i) + ": " + std::to_string(j);
    const std::int32_t key = ctx->savkey(j);
    if (j > xn || !(key & kKeyInteger) || (key & kKeyOutOfLp)) continue;
    const double v = ctx->savx(j);
    // The shift by 1e-6 takes 2.9999995 to floor 3, with f slightly negative, hence integral; 3.02
    // belongs to neither list and 2.5 is fractional.
    const double f = v - std::floor(v + 1e-6);
    if (f <= 1e-6 || 1.0 - f <= 1e-6) {
      integral.push_back(i);
    } else if (f > 0.05 && f < 0.95) {
      frac.push_back(i);
    }
  }
  if (ctx->nint != static_cast<int>(integral.size())) return "integral rows: " + std::to_string(ctx->nint);
  for (int t = 1; t <= ctx->nint; ++t)
    if (ctx->introws(t) != integral[t - 1]) return "integral row " + std::to_string(t);
  if (ctx->nfrac != static_cast<int>(frac.size())) return "fractional rows: " + std::to_string(ctx->nfrac);
  // Equal fractions may come in either order, so membership is compared as sets; a duplicate makes
  // got too small and shows as a difference.
  std::set<int> want(frac.begin(), frac.end()), got;
  for (int t = 1; t <= ctx->nfrac; ++t) {
    const int i = ctx->fracrows(t);
    got.insert(i);
    const double v = ctx->savx(ctx->savhead(i));
    if (std::fabs(ctx->rowfrac(i) - (v - std::floor(v + 1e-6))) > 1e-9) return "fraction of row " + std::to_string(i);
    if (t > 1 && ctx->rowfrac(ctx->fracrows(t - 1)) < ctx->rowfrac(i)) return "order at " + std::to_string(t);
  }
  if (got != want) return "fractional rows differ";
  return "";
}

lpkit::Dense engine_matrix() {
  lpkit::Dense a(xm + 1, std::vector<double>(xn + 1, 0.0));
  for (int j = 1; j <= xn; ++j) {
    // Skipped columns stay zero, so column numbers still match the engine's.
    if (xstat[j] < -1) continue;
    for (int q = xjcp[j]; q < xjcp[j] + xnenta[j]; ++q) a[xia[q]][j] += xa[q];
  }
  return a;
}

lpkit::Dense basis_of(const lpkit::Dense& a, const std::vector<int>& head) {
  const int m = static_cast<int>(head.size()) - 1;
  const int n = static_cast<int>(a[0].size()) - 1;
  lpkit::Dense b(m + 1, std::vector<double>(m + 1, 0.0));
  // A head above n is the unit column of row head - n: with n = 5, head 7 puts a 1 in row 2.
  for (int k = 1; k <= m; ++k)
    for (int i = 1; i <= m; ++i) b[i][k] = head[k] <= n ? a[i][head[k]] : (i == head[k] - n ? 1.0 : 0.0);
  return b;
}

// The largest entry of |b binv - I|, near zero when binv is the inverse of b; row and column 0 are
// unused.
double residual(const lpkit::Dense& b, const lpkit::Dense& binv) {
  const int m = static_cast<int>(b.size()) - 1;
  double worst = 0.0;
  for (int i = 1; i <= m; ++i)
    for (int k = 1; k <= m; ++k) {
      double s = 0.0;
      for (int l = 1; l <= m; ++l) s += b[i][l] * binv[l][k];
      worst = std::max(worst, std::fabs(s - (i == k ? 1.0 : 0.0)));
    }
  return worst;
}

Reference reference() {
  Reference ref;
  ref.m = xm;
  ref.n = xn;
  ref.a = engine_matrix();
  std::vector<int> head(xm + 1, 0);
  for (int k = 1; k <= xm; ++k) head[k] = xh[k];
  ref.binv = lpkit::inverse(basis_of(ref.a, head));
  return ref;
}

}  // namespace tabkit
