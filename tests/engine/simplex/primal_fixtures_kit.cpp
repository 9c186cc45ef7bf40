#include "tests/engine/simplex/primal_fixtures_kit.h"

#include <cmath>
#include <random>

namespace primalfix {

using lpkit::DenseLp;
using lpkit::kInf;

DenseLp phase_one_lp() {
  DenseLp lp(2, 2);
  lp.row(1, 2.0, kInf, {1, 1});
  lp.row(2, -kInf, 1.0, {1, -1});
  lp.c = {0, 1, 1};
  return lp;
}

double planted_lp(DenseLp& lp, unsigned seed) {
  std::mt19937 g(seed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  const int m = lp.m, n = lp.n;
  const double density = 0.1 + 0.4 * u(g);
  for (int i = 1; i <= m; ++i)
    for (int j = 1; j <= n; ++j)
      if (u(g) < density) lp.at(i, j) = std::round((u(g) * 10.0 - 4.0) * 4.0) / 4.0;
  for (int j = 1; j <= n; ++j) lp.at(1 + (j - 1) % m, j) = 1.0 + (j % 3);
  std::vector<double> x(n + 1), d(n + 1), y(m + 1);
  for (int j = 1; j <= n; ++j) {
    const double kind = u(g);
    const double lo = std::floor(u(g) * 4) - 2, hi = lo + 1 + std::floor(u(g) * 5);
    if (kind < 0.1) {  // free, inside
      lp.lb[j] = -kInf;
      lp.ub[j] = kInf;
      x[j] = u(g) * 4 - 2;
      d[j] = 0.0;
      continue;
    }
    if (kind < 0.15) {  // fixed: any reduced cost
      lp.lb[j] = lp.ub[j] = lo;
      x[j] = lo;
      d[j] = u(g) * 2 - 1;
      continue;
    }
    lp.lb[j] = kind < 0.25 ? -kInf : lo;
    lp.ub[j] = (kind >= 0.25 && kind < 0.5) ? kInf : hi;
    const double at = u(g);
    if (at < 0.35 && lp.lb[j] > -kInf) {
      x[j] = lp.lb[j];
      d[j] = 0.2 + u(g);
    } else if (at < 0.6 && lp.ub[j] < kInf) {
      x[j] = lp.ub[j];
      d[j] = -(0.2 + u(g));
    } else {
      const double a = lp.lb[j] > -kInf ? lp.lb[j] : hi - 3, b = lp.ub[j] < kInf ? lp.ub[j] : a + 3;
      x[j] = a + (b - a) * (0.2 + 0.6 * u(g));
      d[j] = 0.0;
    }
  }
  for (int i = 1; i <= m; ++i) {
    double act = 0.0;
    for (int j = 1; j <= n; ++j) act += lp.at(i, j) * x[j];
    const double kind = u(g);
    if (kind < 0.25) {  // a_i.x <= act, tight: y <= 0
      lp.row(i, -kInf, act, {});
      y[i] = -(0.1 + u(g));
    } else if (kind < 0.45) {  // >= act, tight: y >= 0
      lp.row(i, act, kInf, {});
      y[i] = 0.1 + u(g);
    } else if (kind < 0.6) {  // equation: any sign
      lp.row(i, act, act, {});
      y[i] = u(g) * 2 - 1;
    } else if (kind < 0.7) {  // ranged, tight at its lower bound
      lp.row(i, act, act + 1 + u(g), {});
      y[i] = 0.1 + u(g);
    } else {  // slack rows
      const double r = u(g);
      lp.row(i, r < 0.7 ? act - 1 - u(g) : -kInf, r > 0.3 ? act + 1 + u(g) : kInf, {});
      y[i] = 0.0;
    }
  }
  double z = 0.0;
  for (int j = 1; j <= n; ++j) {
    double c = d[j];
    for (int i = 1; i <= m; ++i) c += lp.at(i, j) * y[i];
    lp.c[j] = c;
    z += c * x[j];
  }
  return z;
}

DenseLp degenerate_vertex_lp() {
  DenseLp lp(4, 2);
  lp.row(1, -kInf, 1, {1, 0});
  lp.row(2, -kInf, 1, {0, 1});
  lp.row(3, -kInf, 2, {1, 1});
  lp.row(4, -kInf, 0, {1, -1});
  lp.c = {0, -1, -1};
  return lp;
}

std::vector<Fixture> hand_made() {
  std::vector<Fixture> cases;
  cases.push_back({"rows violated at the start", phase_one_lp(), 2.0});
  {
    // max x1 + x2 s.t. x1 + 2 x2 <= 10, x1 in [0, 3]: x1 flips to 3, x2 = 3.5.
    DenseLp lp(1, 2);
    lp.row(1, -kInf, 10, {1, 2});
    lp.ub[1] = 3.0;
    lp.c = {0, 1, 1};
    lp.maximise = true;
    cases.push_back({"a boxed variable flips", lp, 6.5});
  }
  {
    // min -x1 (x1 free) s.t. x1 + x2 <= 4, x1 - x2 <= 2: x = (3, 1).
    DenseLp lp(2, 2);
    lp.row(1, -kInf, 4, {1, 1});
    lp.row(2, -kInf, 2, {1, -1});
    lp.lb[1] = -kInf;
    lp.c = {0, -1, 0};
    cases.push_back({"a free column", lp, -3.0});
  }
  {
    // min 2 x1 + 3 x2 s.t. x1 + x2 = 5, x1 <= 3: x = (3, 2).
    DenseLp lp(2, 2);
    lp.row(1, 5, 5, {1, 1});
    lp.row(2, -kInf, 3, {1, 0});
    lp.c = {0, 2, 3};
    cases.push_back({"an equality row", lp, 12.0});
  }
  cases.push_back({"a degenerate vertex", degenerate_vertex_lp(), -2.0});
  {
    // max 3 x1 + 2 x2 + 4 x3 s.t. x1 + x2 + 2 x3 <= 4, 2 x1 + x3 <= 5.
    DenseLp lp(2, 3);
    lp.row(1, -kInf, 4, {1, 1, 2});
    lp.row(2, -kInf, 5, {2, 0, 1});
    lp.c = {0, 3, 2, 4};
    lp.maximise = true;
    cases.push_back({"a maximisation", lp, 10.5});
  }
  {
    // Ranged rows, a fixed column, a column with only an upper bound.
    DenseLp lp(3, 4);
    lp.row(1, 1, 6, {1, 1, 1, 0});
    lp.row(2, -2, 2, {1, -1, 0, 1});
    lp.row(3, 0, kInf, {0, 1, -1, 1});
    lp.lb[3] = lp.ub[3] = 1.5;
    lp.lb[4] = -kInf;
    lp.ub[4] = 1.0;
    lp.c = {0, -1, -2, 0, -1};
    // x4 = 1, x1 + x2 = 4.5 and x1 - x2 + x4 = -2 (row 2 at its lower
    // bound) give x1 = 0.75, x2 = 3.75: -0.75 - 7.5 - 1.
    cases.push_back({"ranged rows, fixed and upper-bounded columns", lp, -9.25});
  }
  {
    DenseLp lp(30, 45);
    const double z = planted_lp(lp, 7);
    cases.push_back({"a random LP with a planted optimum", lp, z});
  }
  return cases;
}

}  // namespace primalfix
