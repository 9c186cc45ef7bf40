// tests/engine/simplex/primal_fixtures_kit.h — the hand-made LPs of the
// primal simplex with their hand-computed optima, shared by the tests that
// solve them from different starts (slack, crash, big-M).
#pragma once

#include <string>
#include <vector>

#include "tests/engine/simplex/lp_kit.h"

namespace primalfix {

// min x1 + x2 s.t. x1 + x2 >= 2, x1 - x2 <= 1: the slack start violates row 1.
lpkit::DenseLp phase_one_lp();
// min -x1 - x2 s.t. x1 <= 1, x2 <= 1, x1 + x2 <= 2, x1 - x2 <= 0: the
// optimum (1, 1), value -2, lies on four rows.
lpkit::DenseLp degenerate_vertex_lp();
// A random LP with a planted optimum: columns free, fixed, upper-bounded,
// lower-bounded or boxed, rows of every kind (<=, >=, =, ranged), each column
// with an entry; x* and the duals y* are chosen first, the row bounds from
// the activities (tight rows carry a dual of the sign their bound asks, the
// others none) and the costs c = d + A'y* with reduced costs d of the signs
// x* asks. Returns the optimum c.x*.
double planted_lp(lpkit::DenseLp& lp, unsigned seed);

// One LP with its optimum (the user's sense).
struct Fixture {
  const char* what;
  lpkit::DenseLp lp;
  double optimum;
};
// The hand-made LPs (rows violated at the start, a flipping boxed column, a
// free column, an equality, a degenerate vertex, a maximisation, ranged rows
// with fixed and upper-bounded columns) and a planted 30 x 45 LP.
std::vector<Fixture> hand_made();

}  // namespace primalfix
