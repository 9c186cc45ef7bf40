// engine/presolve/crossover.h — words of the basis identification (crossover)
// and the interior-point run that the LP pages show.
#pragma once

namespace orbe {
inline double xbitim = 0.0;  // processor seconds of the basis identification (reset with the LP counters)
inline int xxovph = 0;       // crossover phase: 0 none, 1 or 2 while the crossover runs (its passes)
inline double xipmtm = 0.0;  // processor seconds of the interior-point method (reset with the LP counters)
}  // namespace orbe
