// tests/engine/mip/brrel_kit.h — the reliability rule's trial solve with a
// log: the sub-search LP solve (xlsub) as the rule runs it, every call
// logged with the trial column's direction as the bounds show it and what
// the solve left.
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
// The trial solve (for xrltry): xlsub, logged.
void solve(double* work);
// The trials since arm().
const std::vector<Seen>& seen();

}  // namespace brrelkit
