// engine/ipp/reset.h — the start values of IP preprocessing settings and states.
#pragma once

namespace orbe {

// Gives every word of this subsystem that the engine start resets its start
// value (the initialiser of its declaration) again.
void xrsipp();

}  // namespace orbe
