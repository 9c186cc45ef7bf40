// engine/cuts/reset.h — the start values of the cut rows' state.
#pragma once

namespace orbe {

// Gives every word of this subsystem that the engine start resets its start
// value (the initialiser of its declaration) again.
void xrscut();

}  // namespace orbe
