// tests/engine/mip/brrel_kit.h — a trial LP solve for the reliability rule
// that the tests can run while the sub-search solve is not there: the
// simplex driver on the current bounds with the sub-search's codes, an
// integral point reported (8) but not recorded. Every call is logged with
// the trial column's direction as the bounds show it.
#pragma once

#include <vector>

namespace brrelkit {

// One trial as the solve saw it: the column whose bounds differ from the
// node's, its direction (-1 down, +1 up; 0 for the node's own bounds), the
// code, lpsta and the LP value it left.
struct Seen {
  int column = 0, dir = 0, code = 0, status = 0;
  double obj = 0.0;
  int limit = 0;  // xsblim during the run
};

// The node's column bounds that tell a trial's change (none without a
// model: the trials are then seen without their column), and an empty log.
void arm();
// The trial solve (for xrltry): xsiplx with the output level lowered by
// one, the row states it used cleared; 7 when infeasible (lpsta 1) or at or
// above xzubnd, 0 when the run failed or a basic free integer column is
// fractional, else 8.
void solve(double* work);
// The trials since arm().
const std::vector<Seen>& seen();

}  // namespace brrelkit
