// engine/solve/engstart.h — the engine start's reset of every subsystem.
#pragma once

namespace orbe {

// Gives the words of every subsystem their start values, in a fixed order:
// the foundation first, then the LU, the LP solvers, LP preprocessing, model
// files, reports, the integer phase, IP preprocessing and the separators.
// The parameters are the parameter table's (xinipa registers them after this).
void xrsall();

}  // namespace orbe
