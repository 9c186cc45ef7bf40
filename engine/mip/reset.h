// engine/mip/reset.h — the start values of the integer phase: status,
// incumbent, node file, search and heuristic settings.
#pragma once

namespace orbe {

// Gives every word of this subsystem that the engine start resets its start
// value (the initialiser of its declaration) again.
void xrsmip();

}  // namespace orbe
