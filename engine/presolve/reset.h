// engine/presolve/reset.h — the start values of LP preprocessing (its counts
// and the compaction switch) and of the crossover.
#pragma once

namespace orbe {

// Gives every word of this subsystem that the engine start resets its start
// value (the initialiser of its declaration) again.
void xrspre();

}  // namespace orbe
