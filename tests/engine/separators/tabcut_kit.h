// tests/engine/separators/tabcut_kit.h — what the tests of the tableau cut
// driver share: a generated MIP whose root LP has every integer row
// fractional beside many continuous nonbasic variables, the tableau family
// levels all off, and the row lists a context must hold, worked out from
// the LP state it saved.
#pragma once

#include <string>
#include <vector>

#include "engine/sepobjects/cpctx.h"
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

// Whether the context's fractional and integral row lists are those of the
// LP it saved (head savhead, values savx): the basic integer structural
// columns in the LP within 1e-6 of an integer in the integral list in
// position order, those with a fractional part in (0.05, 0.95) in the
// fractional list by decreasing fraction, each with its fraction; "" when
// they are, else what differs.
std::string lists_differ(const orbe::CutPassContext* ctx);

}  // namespace tabkit
