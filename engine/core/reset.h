// engine/core/reset.h — the start values of the engine foundation: layout
// limits, model-wide values, the units and open flags of the engine's files,
// the solve phase.
#pragma once

namespace orbe {

// Gives every word of this subsystem that the engine start resets its start
// value (the initialiser of its declaration) again.
void xrscor();

}  // namespace orbe
