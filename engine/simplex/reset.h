// engine/simplex/reset.h — the start values of the LP solvers: the LP status
// and outcome, perturbation and big-M state, pricing and crash settings, and
// the crossover's state.
#pragma once

namespace orbe {

// Gives every word of this subsystem that the engine start resets its start
// value (the initialiser of its declaration) again.
void xrssim();

}  // namespace orbe
