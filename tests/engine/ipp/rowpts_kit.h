// tests/engine/ipp/rowpts_kit.h — the integer points of the model as the
// engine holds it now (the active rows of the row-wise copy and the column
// bounds), for the tests of the reductions that rewrite rows, and the check
// of a point against those rows.
#pragma once

#include <map>
#include <random>
#include <string>
#include <vector>

#include "tests/engine/simplex/lp_kit.h"

namespace rowpts {

using Point = std::vector<int>;  // 1-based, index 0 unused

// Every integer point inside `lo` .. `hi` (1-based) that satisfies each
// active row (state >= 2) of the row-wise copy within tol.
std::vector<Point> points(const std::vector<int>& lo, const std::vector<int>& hi, double tol = 1e-7);
// The same inside the engine's current column bounds, clamped to
// [-reach, reach].
std::vector<Point> points(int reach, double tol = 1e-7);
// Whether x lies in the engine's current column bounds (within tol).
bool inside_bounds(const std::vector<double>& x, double tol = 1e-9);
// The active rows of the row-wise copy that x violates by more than tol
// relative to max(1, |limit|), and the columns whose bounds it leaves by
// more than tol; "" when none.
std::string faults(const std::vector<double>& x, double tol = 1e-6);
std::vector<double> real(const Point& p);

// Row i as the row-wise copy holds it now: its valid entries (coefficient by
// column) and its limits on a.x (+-lpkit::kInf when open).
struct RowNow {
  std::map<int, double> a;
  double lo = 0.0, hi = 0.0;
};
RowNow row(int i);
// Every row 1 .. xm (index 0 empty).
std::vector<RowNow> rows();

// boundkit::random_mip(gen, m, n) with every column integer, about three in
// four of them 0-1.
lpkit::DenseLp binary_mip(std::mt19937& gen, int m, int n);

}  // namespace rowpts
