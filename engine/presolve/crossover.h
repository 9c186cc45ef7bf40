// engine/presolve/crossover.h — words of the basis identification (crossover)
// and the interior-point run that the LP pages show.
#pragma once

namespace orbe {
inline double xbitim = 0.0;  // processor seconds of the basis identification (reset with the LP counters)
inline double xipmtm = 0.0;  // processor seconds of the interior-point method (reset with the LP counters)
}  // namespace orbe
