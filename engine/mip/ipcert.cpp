// The check of the integer solutions against the model as given.
#include "engine/mip/ipcert.h"

#include <algorithm>
#include <cmath>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"

namespace orbe {

namespace {

// A bound of this magnitude or beyond is infinite (the model's own bounds
// at xinf, or beyond what the presolve counts as finite).
bool finite(double b) { return std::fabs(b) <= 0.9 * xinf; }

// The rounding of a sum of terms of this total magnitude.
constexpr double kSumRounding = 1e-12;

// The worst violation so far, measured against its tolerance.
struct Worst {
  int kind = 0, at = 0;
  double violation = 0.0, tol = 0.0;
  void note(int k, int where, double v, double t) {
    if (!(v > t)) return;
    if (kind != 0 && v / t <= violation / tol) return;
    kind = k;
    at = where;
    violation = v;
    tol = t;
  }
};

}  // namespace

void xipgvn() {
  IpGiven& g = xipgiv;
  g = IpGiven{};
  if (xhasip() != 1 || xscflg != 0 || xjcp == nullptr || xia == nullptr || xa == nullptr || xlb == nullptr ||
      xub == nullptr || xkey == nullptr)
    return;
  const int n = xn, m = xm;
  g.n = n;
  g.m = m;
  g.start.assign(static_cast<std::size_t>(n) + 2, 0);
  g.lb.assign(static_cast<std::size_t>(n) + 1, 0.0);
  g.ub.assign(static_cast<std::size_t>(n) + 1, 0.0);
  g.kind.assign(static_cast<std::size_t>(n) + 1, 0);
  const std::int32_t entries = xjcp[n + 1] - xjcp[1];
  g.row.reserve(static_cast<std::size_t>(std::max(entries, 0)) + 1);
  g.value.reserve(g.row.capacity());
  g.row.push_back(0);
  g.value.push_back(0.0);
  for (int j = 1; j <= n; ++j) {
    g.start[j] = static_cast<std::int32_t>(g.row.size());
    for (std::int32_t k = xjcp[j]; k < xjcp[j + 1]; ++k) {
      if (xia[k] < 1 || xia[k] > m) continue;
      g.row.push_back(xia[k]);
      g.value.push_back(xa[k]);
    }
    g.lb[j] = xlb[j];
    g.ub[j] = xub[j];
    const std::int32_t key = xkey[j];
    const bool integer = (key & kKeyInteger) != 0;
    g.kind[j] = (key & (kKeySemiCont | kKeySemiInt)) ? (integer ? 3 : 2) : (integer ? 1 : 0);
    // Off 0 a semi column lies from its threshold on (its lower bound is 0).
    if (g.kind[j] >= 2 && xsowsc != nullptr) g.lb[j] = std::max(g.lb[j], xsowsc[j]);
  }
  g.start[n + 1] = static_cast<std::int32_t>(g.row.size());
  // Row i's logical has the bounds -U_i .. -L_i (a free row's are infinite).
  g.lo.assign(static_cast<std::size_t>(m) + 1, -xinf);
  g.up.assign(static_cast<std::size_t>(m) + 1, xinf);
  for (int i = 1; i <= m; ++i) {
    g.lo[i] = -xub[n + i];
    g.up[i] = -xlb[n + i];
  }
  g.taken = true;
}

bool xipcrt() {
  const IpGiven& g = xipgiv;
  if (!g.taken || g.n != xn || xx == nullptr) return true;
  const int n = g.n, m = g.m;
  const double tolx = std::max(xtolx, xtolin);
  const bool scaled = xscflg > 1 && xdscal != nullptr;
  Worst w;
  std::vector<double> act(static_cast<std::size_t>(m) + 1, 0.0), size(static_cast<std::size_t>(m) + 1, 0.0);
  for (int j = 1; j <= n; ++j) {
    const double x = scaled ? xx[j] / xdscal[j] : xx[j];
    const int kind = g.kind[j];
    // Beyond the integer range xpibnd a value counts as integral, as the
    // search itself counts it.
    if ((kind == 1 || kind == 3) && std::fabs(x) <= xpibnd)
      w.note(3, j, std::fabs(x - std::nearbyint(x)), xtolin + kSumRounding * std::fabs(x));
    const bool at_zero = (kind == 2 || kind == 3) && std::fabs(x) <= tolx;
    if (!at_zero) {
      if (finite(g.lb[j])) w.note(1, j, g.lb[j] - x, tolx * (1.0 + std::fabs(g.lb[j])));
      if (finite(g.ub[j])) w.note(1, j, x - g.ub[j], tolx * (1.0 + std::fabs(g.ub[j])));
    }
    if (x == 0.0) continue;
    for (std::int32_t k = g.start[j]; k < g.start[j + 1]; ++k) {
      const double t = g.value[k] * x;
      act[g.row[k]] += t;
      size[g.row[k]] += std::fabs(t);
    }
  }
  for (int i = 1; i <= m; ++i) {
    if (finite(g.lo[i])) w.note(2, i, g.lo[i] - act[i], tolx * (1.0 + std::fabs(g.lo[i])) + kSumRounding * size[i]);
    if (finite(g.up[i])) w.note(2, i, act[i] - g.up[i], tolx * (1.0 + std::fabs(g.up[i])) + kSumRounding * size[i]);
  }
  if (w.kind == 0) return true;
  xrtcod = 4;
  xertyp = 765;
  xerin1 = w.kind;
  xerin2 = w.at;
  xerre1 = w.violation;
  xerre2 = w.tol;
  return false;
}

}  // namespace orbe
