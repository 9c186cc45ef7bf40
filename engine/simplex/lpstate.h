// engine/simplex/lpstate.h — state words of the LP solvers that every engine
// start resets (xinipa).
#pragma once

namespace orbe {
inline double xsense = 1.0;  // objective sense factor: 1.0 minimise, -1.0 maximise
inline int lpsta = 5;        // LP status: 0 optimal, 1 infeasible, 2 unbounded, 3/4 half feasible, 5 not solved
inline int xbbphs = 0;       // solve phase: 0 initial LP, 2 root LP of the integer set-up, 1 branch-and-cut, 3 root processing
inline int xsloc = 0;        // outcome of the solve entry (0 optimal or completed with a solution)
inline int xnpprt = 0;       // primal perturbations in the current LP run
inline int xndprt = 0;       // dual perturbations in the current LP run

// ---- pivot state and run counters, set by the LP code ----
inline double xpivot = 0.0;  // value of the pivot element (of the exchange, or the last pivot of a factorization)
inline int xnrvsp = 0;       // reinversions for lack of LU space in the current LP run
}  // namespace orbe
