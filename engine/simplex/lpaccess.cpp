#include "engine/simplex/lpaccess.h"

#include <algorithm>
#include <cmath>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/ipp/ippstate.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lusolve.h"
#include "engine/lu/reinv.h"
#include "engine/simplex/basrenew.h"

namespace orbe {

namespace {

constexpr double kZero = 1e-9;       // unscaled values this close to 0 are 0
constexpr double kInfinite = 1e20;   // unscaled bounds at or beyond this are infinite

double zeroed(double v) { return std::fabs(v) <= kZero ? 0.0 : v; }

// A value of variable j in unscaled terms.
double unscaled(int j, double v) {
  if (j > xn) v -= xmrhs[j - xn];
  if (xscflg > 0) v /= xdscal[j];
  return zeroed(v);
}

// A bound of variable j in unscaled terms; an infinite bound stays as it is.
double unscaled_bound(int j, double v) {
  if (v <= -kInfinite || v >= kInfinite) return v;
  return unscaled(j, v);
}

}  // namespace

double xgetlb(int j) { return unscaled_bound(j, xlb[j]); }
double xgetub(int j) { return unscaled_bound(j, xub[j]); }
double xgetx(int j) { return unscaled(j, xx[j]); }
double xgetxb(int i) { return unscaled(xh[i], xbxx[i]); }

double xgetrg(int j) {
  const double lb = xgetlb(j);
  const double ub = xgetub(j);
  if (lb <= -kInfinite) return -kInfinite;
  if (ub >= kInfinite) return 0.0;
  return zeroed(lb - ub);
}

double xubinf(int j) { return xgetub(j) >= kInfinite ? kInfinite : 0.0; }

double xbsdst(int i) {
  const int j = xh[i];
  const double v = xgetxb(i);
  const double ub = xgetub(j);
  if (ub < kInfinite) return v - ub;
  return v - xgetlb(j);
}

double xgetc(int j) { return xcost[j]; }

int xgetbh(int i) { return xh[i]; }

int xfndbh(int j, int hint) {
  if (hint >= 1 && hint <= xm && xh[hint] == j) return hint;
  for (int i = 1; i <= xm; ++i) {
    if (xh[i] == j) return i;
  }
  return -1;
}

// Copies the basic values into the primal vector.
void xscatb() {
  for (int i = 1; i <= xm; ++i) xx[xh[i]] = xbxx[i];
}

// Reduced costs of all variables from the duals xpi.
void xcmpdj() {
  // 1. Structurals over their active entries; costs count as 0 while the LP
  //    is primal infeasible.
  const bool phase1 = xnif != 0;
  for (int j = 1; j <= xn; ++j) {
    double d = phase1 ? 0.0 : xcost[j];
    const int s = xjcp[j];
    const int e = s + xnenta[j];
    for (int p = s; p < e; ++p) d -= xa[p] * xpi[xia[p]];
    xdjsc[j] = d;
  }
  // 2. The logical of row i.
  for (int i = 1; i <= xm; ++i) xdjsc[xn + i] = -xpi[i];
}

void xclpi3() {
  for (int k = 1; k <= xnpi3; ++k) {
    const int i = xistck[k];
    xpi3[i] = 0.0;
    xiwork[i] = 0;
  }
  xnpi3 = 0;
}

// Solves a given sparse row with the basis inverse in xpi3.
void xbtrsp(int n, const std::int32_t* idx, const double* val) {
  // 1. Clear the work vector and load the row.
  xclpi3();
  for (int k = 1; k <= n; ++k) simplex::add_pi3(idx[k], val[k]);
  // 2.-3. The solve and the drop of tiny entries.
  simplex::solve_loaded_row();
}

void simplex::solve_loaded_row() {
  // 2. The solve with the row-wise factor.
  xrtcod = 0;
  xlursv();
  if (xrtcod != 0) return;
  // 3. Drop tiny entries, relative to the largest one with a floor of 1e-9.
  double big = 0.0;
  for (int k = 1; k <= xnpi3; ++k) big = std::max(big, std::fabs(xpi3[xistck[k]]));
  const double drop = std::max(kZero, kZero * big);
  for (int k = 1; k <= xnpi3; ++k) {
    const int i = xistck[k];
    if (std::fabs(xpi3[i]) <= drop) {
      xpi3[i] = 0.0;
      xiwork[i] = 0;
    }
  }
  xrtcod = 0;
}

double simplex::row_density() {
  if (8.0 * xn <= 1000000.0) return 0.3;
  if (xn > 10.0 * xm) return 0.1;
  if (xn > 4.0 * xm) return 0.15;
  if (xn > 2.0 * xm) return 0.2;
  return 0.3;
}

// Integral rows: their logicals become integer variables.
void xslint() {
  const auto integral = [](double v) { return std::fabs(v - std::round(v)) <= kZero; };
  for (int i = 1; i <= xm; ++i) {
    const int s = xn + i;
    if (xkey[s] & kKeyInteger) continue;
    // 1. The bounds: at least one finite, every finite one integral.
    const double lb = xgetlb(s);
    const double ub = xgetub(s);
    const bool lfin = lb > -kInfinite;
    const bool ufin = ub < kInfinite;
    if (!lfin && !ufin) continue;
    if ((lfin && !integral(lb)) || (ufin && !integral(ub))) continue;
    // 2. The row: integral coefficients on integer columns only.
    const int p0 = xirp[i];
    const int p1 = p0 + xrentr[i];
    bool all = true;
    for (int p = p0; p < p1 && all; ++p) all = integral(xar[p]) && (xkey[xja[p]] & kKeyInteger) != 0;
    if (all) xkey[s] |= kKeyInteger;
  }
}

// Refactorization with the removal of superbasic variables.
int xrmsup() {
  // 1. Is a refactorization due?
  xrtcod = 0;
  xlutrg();
  if (xrtcod != 0) return 0;
  if (xlufdm < 1) return -1;
  // 2. Refactorize.
  xreinv();
  if (xrtcod != 0) return 0;
  xpvflg = 0;
  xlufdm = 0;
  // 3. Columns replaced by logicals leave nonbasic variables between their
  //    bounds: move them back and recompute the basic values.
  if (xnsgcl > 0) {
    int moved = 0;
    for (int j = 1; j <= xj; ++j) {
      const std::int32_t key = xkey[j];
      if (key & (kKeyNoPrice | kKeyFree)) continue;
      const double bound = (key & kKeyAtUpper) ? xub[j] : xlb[j];
      if (std::fabs(xx[j] - bound) > xtolzr) {
        xx[j] = bound;
        ++moved;
      }
    }
    xrcbas();
    if (xrtcod != 0) return 0;
    if (xoutlv >= 3 && xlogop == 1) xlogfm("(1X,A,I10)", {"- removed superbasics in dual p1: ", moved});
  }
  // 4. Row-to-eta map of the hypersparse solves.
  for (int i = 1; i <= xm; ++i) xrowpv[i] = 0;
  for (int k = 1; k <= xnleta; ++k) xrowpv[xpvrow[k]] = k;
  // 5. Solve statistics start again.
  std::fill(xdnacc + 1, xdnacc + 7, 0.0);
  xhscnt[11] = 0;
  // 6. Done.
  return xrtcod == 0 ? -1 : 0;
}

}  // namespace orbe
