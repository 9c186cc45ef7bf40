// tests/engine/mip/bound_kit.h — the state of a node for the tests of bound
// propagation and reduced-cost fixing: a small model loaded with the integer
// layout and its row-wise copy, the undo list empty at the root, the changes
// a node makes before the routines run, the checks of the lists they leave,
// and the integer points of a model counted by enumeration.
//
// Typical use:
//
//   lpkit::DenseLp lp(1, 2);
//   lp.row(1, -lpkit::kInf, 1, {1, 1});
//   ...
//   ASSERT_EQ(boundkit::node(lp), 0);          // root state, root snapshot taken
//   boundkit::fix(1, 1.0);                     // what branching did at the node
//   int col = 1;
//   orbe::xnodbr(col);
//   EXPECT_TRUE(boundkit::lists_clean());      // lists, marks and states after the run
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "tests/engine/simplex/lp_kit.h"

namespace boundkit {

// Loads `lp` (the ipp kit: LP and integer blocks, slack basis, branching
// status 0 / -2 / -1), builds the row-wise copy, and gives the node the state
// of the root of a search: every column with equal bounds fixed (bit 0x20000,
// xjstat 1 for an integer column, 2 for a continuous one), the free bit only
// on columns with two infinite bounds, the undo list empty (xnjstk, xnfix 0,
// xmarkj 1), change list and marks, row states and stack cleared, xrcact 0,
// xbrchg 0. The root state is kept for lists_clean. With `dual` the dual's
// blocks are laid out too (for solve_lp). Returns xrtcod.
int node(const lpkit::DenseLp& lp, bool dual = false);
// Takes the current state as the root state again (after a test changed the
// root, say its scaling).
void take_root();
// Solves the node's LP by the dual from the slack basis (after node(lp,
// true)), scatters the basic values, recomputes the reduced costs xdjsc with
// the true costs, clears the row states the simplex used as scratch and takes
// the root state again. Returns lpsta (-1 when xrtcod is not 0).
int solve_lp();

// The state of the columns, 1-based.
struct Columns {
  std::vector<double> lb, ub;
  std::vector<std::int32_t> jstat, key;
};
Columns columns();
// The root state node() (or take_root) kept.
const Columns& root();

// Changes a node makes before the routines run, recorded as branching
// records them (undo list first): the upper or lower bound of column j set to
// v (a bound moved onto the other fixes the column: bit 0x20000, xjstat 3
// when the lower bound moved, else 4); fix() sets both to v and fixes the
// column (xjstat 3 at its upper bound, else 4).
void set_upper(int j, double v);
void set_lower(int j, double v);
void fix(int j, double v);

// After a run: every row state 0, the stack empty, the change list empty with
// every mark 0; the undo list above xnfix holds, once each, exactly the
// columns whose bounds or status differ from the root, each with the status
// it had at the root in xmarkj, every other column has xmarkj 1 (entries
// 1 .. xnfix are permanent and exempt); a column
// with equal bounds that the run changed carries the fixed bit, and no
// changed column carries the free bit.
testing::AssertionResult lists_clean();

// The columns on the undo list above xnfix, in order.
std::vector<int> undo_list();

// Every point with integer values in all columns inside the engine's current
// column bounds (clamped to [-reach, reach]) that satisfies the rows of `lp`
// exactly (coefficients and limits integral).
std::vector<std::vector<int>> points(const lpkit::DenseLp& lp, int reach);
// The first of `pts` outside the engine's current bounds (beyond tol), or -1.
int first_outside(const std::vector<std::vector<int>>& pts, double tol = 1e-9);
// Objective c.x of a point (the model's own sense).
double objective(const lpkit::DenseLp& lp, const std::vector<int>& x);

// The small MIP of the mip kit with two rows changed: max 5x1 + 4x2 + 3x3 +
// 2x4 + x5 over x1 .. x3 binary, x4 integer on [0, 7], x5 continuous on
// [0, inf):
//   2x1 + 2x2 + 2x3 + 2x4 <= 3,  4x1 + x2 + 2x3 + x5 <= 11,
//   3x1 + x2 + 5x3 + x4 + x5 <= 9;
// its relaxation has x1 = 1, x2 = 0.5, x5 = 5.5.
lpkit::DenseLp fractional_mip();

// A small random MIP: m rows of integral coefficients in [-3, 3] (every
// column in some row), limits of every kind, n columns of which about half
// integer, bounds in [-3, 4] with some open ends (`open`: an infinite bound on
// about one column in four).
lpkit::DenseLp random_mip(std::mt19937& gen, int m, int n, bool open);

// Column j of lp continuous (integer when `integer`) on [lo, hi].
void column(lpkit::DenseLp& lp, int j, double lo, double hi, bool integer = false);
// m rows over n 0-1 columns (rows still free).
lpkit::DenseLp binaries(int m, int n);

}  // namespace boundkit
