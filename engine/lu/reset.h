// engine/lu/reset.h — the start values of the factorization, its solves and
// update: settings and allocation counts.
#pragma once

namespace orbe {

// Gives every word of this subsystem that the engine start resets its start
// value (the initialiser of its declaration) again.
void xrslu();

}  // namespace orbe
