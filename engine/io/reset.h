// engine/io/reset.h — the start values of model files and reports: the model
// reader's counting switch and the settings the statistics pages show.
#pragma once

namespace orbe {

// Gives every word of this subsystem that the engine start resets its start
// value (the initialiser of its declaration) again.
void xrsio();

}  // namespace orbe
