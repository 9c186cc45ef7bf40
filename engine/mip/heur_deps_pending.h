// engine/mip/heur_deps_pending.h — what the initial heuristic calls of the
// pieces that are still being built: the local-branching row and the
// branch-and-cut loop. Each routine stands in loudly
// (engine/core/placeholder.h) and goes, with its line here, when its owner
// lands.
#pragma once

namespace orbe {

// ---- the local-branching row ----
void locBra(int& flag);   // rebuild around the reference, the dual's row copy kept in step
void locBra2(int& flag);  // the same without the dual's copy
void xlbrlx();            // relaxes the row
void xlbrem();            // removes the row from the matrix

// ---- the branch-and-cut loop, here as the heuristic's sub-search ----
void xbcloop(double* work);

}  // namespace orbe
