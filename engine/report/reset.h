// engine/report/reset.h — the start values of the reports: the basis reader's
// count and the settings the statistics pages show.
#pragma once

namespace orbe {

// Gives every word of this subsystem that the engine start resets its start
// value (the initialiser of its declaration) again.
void xrsrep();

}  // namespace orbe
