// engine/separators/reset.h — the start values of the cut separators' settings and statistics.
#pragma once

namespace orbe {

// Gives every word of this subsystem that the engine start resets its start
// value (the initialiser of its declaration) again.
void xrssep();

}  // namespace orbe
