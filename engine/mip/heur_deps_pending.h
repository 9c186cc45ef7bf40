// engine/mip/heur_deps_pending.h — what the initial heuristic calls of the
// local-branching row, which is still being built: each routine stands in
// loudly (engine/core/placeholder.h) and goes, with its line here, when its
// owner lands. The row's removal stands in with the loop's other pending
// routines (engine/mip/bcloop_pending.h).
#pragma once

namespace orbe {

void locBra(int& flag);   // rebuild around the reference, the dual's row copy kept in step
void locBra2(int& flag);  // the same without the dual's copy
void xlbrlx();            // relaxes the row

}  // namespace orbe
