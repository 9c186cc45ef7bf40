// engine/mip/lsub_pending.h — the sub-search LP solve that the reliability
// rule runs its trials with, declared here until the dive scheduler's header
// declares it.
#pragma once

namespace orbe {

// Solves the LP of the current bounds (`work` is element 1 of the work
// memory): xrtcod 7 infeasible (lpsta 1) or not below the cut-off xzubnd, 0
// a fractional solution or a failed simplex run, 8 an integral solution
// recorded as a new integer solution, 9 no room left in the node table.
void xlsub(double* work);

}  // namespace orbe
