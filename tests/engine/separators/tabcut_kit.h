// tests/engine/separators/tabcut_kit.h — what the tests of the tableau cut
// driver share: a generated MIP whose root LP has every integer row
// fractional beside many continuous nonbasic variables, the tableau family
// levels all off, and the row lists a context must hold, worked out from
// the LP state it saved; a dense reference of the tableau rows B^-1 [A I].
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/cuts/cpool.h"
#include "engine/pools/handles.h"
#include "engine/sepobjects/cpctx.h"
#include "tests/engine/separators/rootpass_kit.h"
#include "tests/engine/simplex/lp_kit.h"

namespace tabkit {

// m equations x_i + sum_k c_ik y_k = b_i with x_i integer on [0, 10] at no
// cost and b_i = i mod 7 + 0.5 + 0.1 (i mod 3), and ny continuous y_k on
// [0, 1] with positive costs, each in three rows: the root LP has every x_i
// basic at b_i and every y_k and every (fixed) logical nonbasic: m
// fractional rows and ny + m continuous nonbasic variables. With `values`
// (inside (0, 10)), b_i := values[i - 1] for the rows it covers.
lpkit::DenseLp equations(int m, int ny, unsigned seed, const std::vector<double>& values = {});
// The value b_r of row r of equations() without values.
inline double equation_value(int r) { return r % 7 + 0.5 + 0.1 * (r % 3); }

// Every tableau and multi-row family level 0.
void families_off();

// `tabcu` (the tableau cut driver or a wrapper of it) on the context over a
// pool of its own with room for `cuts` cuts (100000 positions); `after`
// sees the pool before it goes.
void with_small_pool(orbe::CutPassContext* ctx, int cuts, void (*tabcu)(orbe::CutPassContext*, orbe::Handle*),
                     const std::function<void(const orbe::CutPool*)>& after);

// What is wrong with a cut of a pass: "" when it lies farther than 1e-7 (by
// its distance) beyond the pass's LP point `lp` and holds at every point of
// `points` within 1e-6 max(1, |rhs|) (points and lp 1-based).
std::string cut_fault(const rootkit::Cut& c, const std::vector<double>& lp,
                      const std::vector<std::vector<double>>& points);

// Whether the context's fractional and integral row lists are those of the
// LP it saved (head savhead, values savx): the basic integer structural
// columns in the LP within 1e-6 of an integer in the integral list in
// position order, those with a fractional part in (0.05, 0.95) in the
// fractional list by decreasing fraction, each with its fraction; "" when
// they are, else what differs.
std::string lists_differ(const orbe::CutPassContext* ctx);

// The engine's LP as the reference sees it: A from the active entries of the
// column file (columns in the LP), B the columns of the basis head xh, and
// row r of B^-1 [A I] over the xj variables.
struct Reference {
  int m = 0, n = 0;
  lpkit::Dense a;     // a[i][j], rows 1..m, columns 1..n
  lpkit::Dense binv;  // B^-1
  double at(int r, int j) const {
    if (j > n) return binv[r][j - n];
    double s = 0.0;
    for (int i = 1; i <= m; ++i) s += binv[r][i] * a[i][j];
    return s;
  }
  double maxabs(int r) const {
    double big = 0.0;
    for (int j = 1; j <= n + m; ++j) big = std::max(big, std::fabs(at(r, j)));
    return big;
  }
};

// The engine's A (rows 1..xm, columns 1..xn) and the basis of a head.
lpkit::Dense engine_matrix();
lpkit::Dense basis_of(const lpkit::Dense& a, const std::vector<int>& head);
// The largest deviation of B B^-1 from the identity.
double residual(const lpkit::Dense& b, const lpkit::Dense& binv);
// The reference of the LP as it stands (basis head xh).
Reference reference();

}  // namespace tabkit
