// tests/engine/mip/heuri_kit.h — the integer phase brought to the point
// where the initial heuristic or a rounding dive takes over, small MIPs with
// optima known by enumeration, lock counts worked out from the dense model,
// and the column state for exact before-and-after comparisons.
//
// Typical use:
//
//   const lpkit::DenseLp lp = heurkit::knapsacks();
//   const double best = heurkit::optimum(lp);       // before the engine starts
//   ASSERT_TRUE(heurkit::start(lp, 0, 1));          // search mode, root LP solved
//   const heurkit::State before = heurkit::State::now();
//   ... a dive ...
//   EXPECT_TRUE(heurkit::State::now() == before);
//   EXPECT_TRUE(heurkit::incumbent_sound(lp, best));
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "tests/engine/simplex/lp_kit.h"

namespace heurkit {

// max 5x1 + 4x2 + 3x3 + 2x4 + x5, x1 .. x3 0-1, x4 integer in 0 .. 7, x5
// continuous in 0 .. 6:
//   2x1 + 3x2 +  x3 + 2x4       <= 7
//   4x1 +  x2 + 2x3       +  x5 <= 9
//   3x1 + 4x2 + 5x3 +  x4 +  x5 <= 12
//    x1 +  x2       +  x4       >= 1
lpkit::DenseLp knapsacks();
// A pure 0-1 model: max 8x1 + 11x2 + 6x3 + 4x4 + 7x5 + 5x6 over two
// knapsack rows (5x1 + 7x2 + 4x3 + 3x4 + 6x5 + 4x6 <= 14 and 3x1 + 2x2 + 5x3
// + 4x4 + 2x5 + 3x6 <= 9) and x1 + x4 <= 1.
lpkit::DenseLp binaries();
// General integer columns in 0 .. 9: min -3x1 - 2x2 - 4x3 with 2x1 + 3x2 +
// 4x3 <= 17.5, 3x1 + x2 + 2x3 <= 13.5, x1 - x3 >= -2.5.
lpkit::DenseLp generals();
// Three of four rows equalities, an odd cycle whose relaxation sits at one
// half: min -x1 - x2 - x3 + 0.1 (y1 + y2 + y3) + 0.3 z over 0-1 columns x, y
// and z integer in 0 .. 3 with x1 + x2 + y1 = 1, x2 + x3 + y2 = 1, x1 + x3 +
// y3 = 1, y1 + y2 + y3 + 2z >= 1 (not all coefficients +-1, so the
// integer set-up keeps the heuristic).
lpkit::DenseLp equalities();
// A model whose relaxation is integral: min x1 + x2 + x3 with 2x1 + x2 >= 1,
// x2 + x3 >= 1 (0-1 columns; the relaxation's vertex x2 = 1 is integral).
lpkit::DenseLp integral_root();

// The best objective (the model's own sense) by the enumeration
// (tests/support/mipcheck_kit.h); the model must have integer points.
double optimum(const lpkit::DenseLp& lp);
// Every incumbent the engine holds (xintso when xnints > 0) is feasible for
// lp and not better than `best`.
testing::AssertionResult incumbent_sound(const lpkit::DenseLp& lp, double best);

// `lp` prepared with scaling `scale` and `configure` applied (before the
// strategy defaults run),
// the integer set-up, the 0-1 recognition, an empty node table, then with
// the phase flag `phase` the root LP solved again, the reduced costs, its
// snapshot (xstlpn) and the lock counts worked out here. The undo list holds
// the permanent fixings only (xnfix).
testing::AssertionResult start(const lpkit::DenseLp& lp, int scale, int phase,
                               const std::function<void()>& configure = {});
// Lock counts of every column with xjstat below 1 and not -1 worked out
// from the dense model: up-locks from the rows a raise can violate (finite
// upper limit with a positive coefficient, finite lower limit with a
// negative one), down-locks the other way round; xhlkfr from them.
void set_locks(const lpkit::DenseLp& lp);
// Releases the node table when one is held.
void release();

// The state of the structural columns and the undo list.
struct State {
  std::vector<double> lb, ub, lbsav, ubsav;
  std::vector<std::int32_t> jstat, bits, markj, stack;
  static State now();
  bool operator==(const State& o) const;
};
// The basic variables, sorted (a restored basis may hold them in another
// order of positions).
std::vector<std::int32_t> basic_set();
// One rounding dive by `rule` on the second undo list (depth 0), switched to
// and back as the callers of a dive do; returns its code and tells in
// `clean` whether the second list was empty afterwards.
int dive(int rule, bool& clean);
// Copies the fractional list into xaminf / xam as a caller in the search
// saves it before a dive (count in xaminf(1)); the list as pairs.
std::vector<std::pair<int, double>> save_list();
// The fractional list now, as pairs (column, value), in list order.
std::vector<std::pair<int, double>> list_now();

}  // namespace heurkit
