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

// Further xkey bits read by the reports.
inline constexpr std::int32_t kKeySemiCont = 0x100;        // bit 8: semicontinuous column
inline constexpr std::int32_t kKeySemiInt = 0x2000;        // bit 13: semi-integer column
inline constexpr std::int32_t kKeyFree = 0x10000;          // bit 16: free variable (a logical: free row)
inline constexpr std::int32_t kKeyFixed = 0x20000;         // bit 17: fixed variable (a logical: equation)
inline constexpr std::int32_t kKeyBasic = 0x400000;        // bit 22: basic
inline constexpr std::int32_t kKeyAtUpper = 0x800000;      // bit 23: nonbasic at its upper bound
inline constexpr std::int32_t kKeySuperbasic = 0x8000000;  // bit 27: superbasic
inline constexpr std::int32_t kKeyRanged = 0x10000000;     // bit 28: ranged row (on a logical)
inline constexpr std::int32_t kKeyRowGcd = INT32_MIN;      // bit 31: row scaled by the Euclidean reduction (logical)

inline int xmaxfl = 0;       // 1 when the objective is maximised (xminmx "MAX"); costs are held negated
inline int xnirow = 0;       // rows marked inactive

// Run counters of an LP run (reset with the LP counters), shown on the LP pages.
inline int xnpitr = 0;       // primal simplex iterations
inline int xnditr = 0;       // dual simplex iterations
inline int xnpivs = 0;       // pivots
inline int xndgpv = 0;       // degenerate pivots
inline int xitfea = -1;      // iteration at which the LP became feasible (-1 before)
inline int xnrvac = 0;       // reinversions for accuracy
inline int xnrvsp = 0;       // reinversions for space
inline int xnlost = 0;       // losses of feasibility
inline double xmxder = 0.0;  // largest dual error
inline double xmxper = 0.0;  // largest primal error
inline double xlptot = 0.0;  // accumulated LP time in seconds
inline int xdph1m = 0;       // dual phase-1 method in use
inline int xfour = 0;        // 1 when the dual simplex uses the Fourer phase 1
}  // namespace orbe
