/*
 * Brute-force reference for tests of row-rewriting steps: it walks the integer points of a box and
 * keeps those satisfying the active rows the engine's arrays hold at that moment. Nothing is
 * cached, so equal calls before and after a step compare its two states.
 */
#include "tests/engine/ipp/rowpts_kit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/blocks.h"
#include "engine/core/params.h"
#include "engine/core/state.h"
#include "engine/ipp/ippstate.h"
#include "tests/engine/mip/bound_kit.h"

namespace rowpts {

using namespace orbe;

namespace {

// Row i's activity a.x - xmrhs(i) over its valid entries.
double activity(int i, const std::vector<double>& x) {
  double act = -xmrhs[i];
  for (int k = xirp[i]; k < xirp[i] + xrentr[i]; ++k) act += xar[k] * x[xja[k]];
  return act;
}

bool row_holds(int i, const std::vector<double>& x, double tol) {
  const int s = xn + i;
  // The logical column xn + i carries rhs - a.x, hence the swapped signs: bounds [0, 5] there mean
  // an activity within [-5, 0]. An infinite bound leaves its side untested.
  const double act = activity(i, x), up = -xlb[s], lo = -xub[s];
  return !(up < xinf && act > up + tol * std::max(1.0, std::fabs(up))) &&
         !(lo > -xinf && act < lo - tol * std::max(1.0, std::fabs(lo)));
}

}  // namespace

std::vector<double> real(const Point& p) { return std::vector<double>(p.begin(), p.end()); }

std::vector<Point> points(const std::vector<int>& lo, const std::vector<int>& hi, double tol) {
  std::vector<Point> out;
  for (int j = 1; j <= xn; ++j)
    if (lo[j] > hi[j]) return out;
  Point x(lo);
  std::vector<double> v(real(x));
  // Counts like an odometer, column 1 fastest: on 0 .. 1 twice the order is (0,0), (1,0), (0,1),
  // (1,1). A column with lo > hi would step past hi, hence the early return above.
  for (;;) {
    for (int j = 1; j <= xn; ++j) v[j] = x[j];
    bool ok = true;
    for (int i = 1; i <= xm && ok; ++i) ok = xinact[i] < 2 || row_holds(i, v, tol);
    if (ok) out.push_back(x);
    int j = 1;
    while (j <= xn && x[j] == hi[j]) x[j] = lo[j], ++j;
    if (j > xn) break;
    ++x[j];
  }
  return out;
}

std::vector<Point> points(int reach, double tol) {
  std::vector<int> lo(xn + 1, 0), hi(xn + 1, 0);
  for (int j = 1; j <= xn; ++j) {
    // Clamped while still double, so an infinite bound never reaches the int cast. Bounds [0.2,
    // 3.7] with reach 2 give 1 .. 2.
    lo[j] = static_cast<int>(std::max<double>(-reach, std::ceil(xlb[j] - 1e-9)));
    hi[j] = static_cast<int>(std::min<double>(reach, std::floor(xub[j] + 1e-9)));
  }
  return points(lo, hi, tol);
}

bool inside_bounds(const std::vector<double>& x, double tol) {
  for (int j = 1; j <= xn; ++j)
    if (x[j] < xlb[j] - tol || x[j] > xub[j] + tol) return false;
  return true;
}

std::string faults(const std::vector<double>& x, double tol) {
  std::string out;
  for (int j = 1; j <= xn; ++j)
    if (x[j] < xlb[j] - tol || x[j] > xub[j] + tol) out += " col " + std::to_string(j);
  for (int i = 1; i <= xm; ++i)
    if (xinact[i] >= 2 && !row_holds(i, x, tol)) out += " row " + std::to_string(i);
  return out;
}

RowNow row(int i) {
  RowNow r;
  for (int k = xirp[i]; k < xirp[i] + xrentr[i]; ++k) r.a[xja[k]] = xar[k];
  const int s = xn + i;
  // From a.x - rhs <= -xlb: rhs 4 and a logical on [0, 5] give -1 <= a.x <= 4.
  r.hi = xlb[s] <= -xinf ? lpkit::kInf : xmrhs[i] - xlb[s];
  r.lo = xub[s] >= xinf ? -lpkit::kInf : xmrhs[i] - xub[s];
  return r;
}

std::vector<RowNow> rows() {
  std::vector<RowNow> out(1);
  for (int i = 1; i <= xm; ++i) out.push_back(row(i));
  return out;
}

lpkit::DenseLp binary_mip(std::mt19937& gen, int m, int n) {
  lpkit::DenseLp lp = boundkit::random_mip(gen, m, n, false);
  for (int j = 1; j <= lp.n; ++j) {
    lp.type[j] = 1;
    if (gen() % 4 != 0) lp.lb[j] = 0, lp.ub[j] = 1;
  }
  return lp;
}

}  // namespace rowpts
