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

DenseLp degenerate_vertex_lp() {
  DenseLp lp(4, 2);
  lp.row(1, -kInf, 1, {1, 0});
  lp.row(2, -kInf, 1, {0, 1});
  lp.row(3, -kInf, 2, {1, 1});
  lp.row(4, -kInf, 0, {1, -1});
  lp.c = {0, -1, -1};
  return lp;
}

double planted_lp(DenseLp& lp, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u01(0.0, 1.0);
  const int m = lp.m, n = lp.n;
  for (int i = 1; i <= m; ++i)
    for (int j = 1; j <= n; ++j)
      if (u01(gen) < 0.3) lp.at(i, j) = std::round((u01(gen) * 10.0 - 3.0) * 4.0) / 4.0;
  std::vector<double> x(n + 1), y(m + 1), d(n + 1);
  for (int j = 1; j <= n; ++j) {
    const double r = u01(gen);
    lp.ub[j] = r < 0.2 ? kInf : 2.0 + std::floor(u01(gen) * 6.0);
    // A third at 0, a sixth at a finite upper bound, the rest inside.
    const double p = u01(gen);
    if (p < 0.33) {
      x[j] = 0.0;
      d[j] = 0.5 + u01(gen);
    } else if (p < 0.5 && lp.ub[j] < kInf) {
      x[j] = lp.ub[j];
      d[j] = -(0.5 + u01(gen));
    } else {
      x[j] = std::min(lp.ub[j], 1.0) * (0.25 + 0.5 * u01(gen));
      d[j] = 0.0;
    }
  }
  for (int i = 1; i <= m; ++i) {
    double act = 0.0;
    for (int j = 1; j <= n; ++j) act += lp.at(i, j) * x[j];
    // Tight rows carry a dual of the right sign (y <= 0 for a <= row of a
    // minimisation), slack ones none.
    if (u01(gen) < 0.5) {
      y[i] = -(0.25 + u01(gen));
      lp.row(i, -kInf, act, {});
    } else {
      y[i] = 0.0;
      lp.row(i, -kInf, act + 1.0 + u01(gen), {});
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
  for (unsigned seed : {7u, 11u}) {
    DenseLp lp(30, 45);
    const double z = planted_lp(lp, seed);
    cases.push_back({"a random LP with a planted optimum", lp, z});
  }
  return cases;
}

}  // namespace primalfix
