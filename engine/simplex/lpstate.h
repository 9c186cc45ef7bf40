// engine/simplex/lpstate.h — state words of the LP solvers that every engine
// start resets (xinipa).
#pragma once

#include <cstdint>

namespace orbe {
inline double xsense = 1.0;  // objective sense factor: 1.0 minimise, -1.0 maximise
inline int lpsta = 5;        // LP status: 0 optimal, 1 infeasible, 2 unbounded, 3/4 half feasible, 5 not solved
inline int xbbphs = 0;       // solve phase: 0 initial LP, 2 root LP of the integer set-up, 1 branch-and-cut, 3 root processing
inline int xsloc = 0;        // outcome of the solve entry (0 optimal or completed with a solution)
inline int xnpprt = 0;       // primal perturbations in the current LP run
inline int xndprt = 0;       // dual perturbations in the current LP run

// Status word of every variable (1-based, xj entries): the address variable of
// its block in the work memory, set by the layout.
inline std::int32_t* xkey = nullptr;
inline constexpr std::int32_t kKeyInteger = 0x80000;  // xkey bit 19: integer variable

// True (-1) when variable j is an integer variable (bit 19 of xkey(j)).
inline int xkyint(int j) { return (xkey[j] & kKeyInteger) ? -1 : 0; }

inline double xpivot = 0.0;  // pivot element of the last basis exchange
inline int xnrvsp = 0;       // reinversions for lack of LU space in the current LP run
}  // namespace orbe
