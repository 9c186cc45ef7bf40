// tests/support/mipcheck_kit.h — the tests' independent checks of a small
// MIP's answer: its optimum by enumerating the integer points (the continuous
// columns, at most two and bounded, by the vertices of what is left), and
// whether a point is feasible.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/engine/simplex/lp_kit.h"

namespace mipcheck {

// What the enumeration found: the best value in the user's sense (when
// `found`), a point that reaches it (1-based) and the integer points tried.
struct Enumerated {
  bool found = false;
  double value = 0.0;
  std::vector<double> x;
  long points = 0;
};
// Every integer column must have finite bounds, every continuous one too,
// and at most two columns may be continuous.
Enumerated enumerate(const lpkit::DenseLp& lp);
// Every point of the mixed set under the same conditions: each integer
// point of the box whose continuous slice is not empty, once per vertex of
// that slice (once, as it is, without continuous columns), to `visit`
// (1-based). The number of points visited.
long each_mixed_point(const lpkit::DenseLp& lp, const std::function<void(const std::vector<double>&)>& visit);

// "" when x (1-based) lies within the bounds and rows of `lp` to `tol`
// (relative to 1 + |bound|) with every integer column within `tolint` of an
// integer; else the first violation.
std::string check_point(const lpkit::DenseLp& lp, const std::vector<double>& x, double tolint, double tol);
// c.x in the user's sense.
double objective(const lpkit::DenseLp& lp, const std::vector<double>& x);

}  // namespace mipcheck
