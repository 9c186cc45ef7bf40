// engine/io/reset.h — the start values of model files and reports: units and
// open flags of their files, settings of the statistics pages.
#pragma once

namespace orbe {

// Gives every word of this subsystem that the engine start resets its start
// value (the initialiser of its declaration) again.
void xrsio();

}  // namespace orbe
