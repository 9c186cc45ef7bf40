// engine/presolve/reset.h — the start values of LP preprocessing: its counts,
// the compaction switch and the presolve's side records.
#pragma once

namespace orbe {

// Gives every word of this subsystem that the engine start resets its start
// value (the initialiser of its declaration) again.
void xrspre();

}  // namespace orbe
