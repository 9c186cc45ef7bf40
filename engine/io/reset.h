// engine/io/reset.h — the start values of the model files: the model reader's
// counting switch and the triplet header's switch.
#pragma once

namespace orbe {

// Gives every word of this subsystem that the engine start resets its start
// value (the initialiser of its declaration) again.
void xrsio();

}  // namespace orbe
