// engine/simplex/solve.h — the engine's solve entry.
#pragma once

namespace orbe {

// Solves the loaded model: a negative sense maximises, any other value
// minimises. Runs the LP relaxation and, when it is optimal and the model has
// integer variables, the integer phase. Leaves the status (phase 0: the LP
// status; phase 1: 0 completed with an integer solution, 1 completed without
// one, 3 stopped with one, 4 stopped without one), the phase reached and the
// objective value; a failure leaves xrtcod and xertyp set.
void xsolmp(int& sense, int& status, int& phase, double& fval);

}  // namespace orbe
