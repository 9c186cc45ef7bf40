// engine/simplex/lpstate.h — state words of the LP solvers that every engine
// start resets (xinipa).
#pragma once

#include <cstdint>

namespace orbe {
inline double xsense = 1.0;  // objective sense factor: 1.0 minimise, -1.0 maximise
inline int lpsta = 5;        // LP status: 0 optimal, 1 infeasible, 2 unbounded, 3/4 half feasible, 5 not solved
inline int xlprst = 5;       // LP status handed to the host: a copy of lpsta made at the end of the LP driver
inline double xsuinf = 0.0;  // sum of the primal infeasibilities of the last LP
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

// Pivot state of the current iteration, read by the solves and the LU update.
inline int ir = 0;      // leaving basis position (pivot row) of the current pivot
inline int xin = 0;     // entering variable of the current pivot
inline int xout = 0;    // leaving variable of the current pivot
inline int xdirin = 0;  // direction of the entering variable: 1 increases, else decreases
inline int xftmod = 0;  // solve mode set by the dual simplex around some of its solves (0: none)
inline int xnfrac = 0;  // entries of the nonzero list xystck of the last forward solve (0: dense);
                        // the integer side uses the word for its count of fractional columns

// Further xkey bits read by the reports.
inline constexpr std::int32_t kKeySemiCont = 0x100;        // bit 8: semicontinuous column
inline constexpr std::int32_t kKeySemiInt = 0x2000;        // bit 13: semi-integer column
inline constexpr std::int32_t kKeyFree = 0x10000;          // bit 16: free variable (a logical: free row)
inline constexpr std::int32_t kKeyFixed = 0x20000;         // bit 17: fixed variable (a logical: equation)
inline constexpr std::int32_t kKeyBasic = 0x400000;        // bit 22: basic
inline constexpr std::int32_t kKeyAtUpper = 0x800000;      // bit 23: nonbasic at its upper bound
inline constexpr std::int32_t kKeyNoPrice = 0x4000000;     // bit 26: never a pricing candidate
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
inline int xnrvsp = 0;       // reinversions for lack of LU space in the current LP run
inline int xnlost = 0;       // losses of feasibility
inline double xmxder = 0.0;  // largest dual error
inline double xmxper = 0.0;  // largest primal error
inline double xlptot = 0.0;  // accumulated LP time in seconds
inline int xdph1m = 0;       // dual phase-1 method in use
inline int xfour = 0;        // 1 when the dual simplex uses the Fourer phase 1

// ---------------------------------------------------------------------------
// The LP solver state.
//
// The LP has xm rows and xn structural columns, xj = xm + xn variables:
// structural j is variable j, the logical of row i is variable xn + i. Row i
// reads a_i.x + s_i = xmrhs(i); the logical s_i of a row L_i <= a_i.x <= U_i
// has the bounds -U_i .. -L_i (+-xinf for a missing bound), so its value less
// xmrhs(i) is minus the row activity and its reduced cost is -pi_i. Costs are
// held negated for a maximisation (the LP always minimises). A basic variable
// holds 0 in xx while it is basic; its value lives in xbxx by basis position
// until xscatb copies it back.
//
// The per-variable, per-row and per-position arrays are blocks of the work
// memory (engine/core/blocks.h); the status word xkey is declared above.
//
// Invariants after xsetxx: exactly xm variables carry the basic bit and they
// are the entries of xh; a basic variable is never at its upper bound; no
// variable is marked rejected; the free and fixed bits agree with the bounds;
// the no-pricing bit is set exactly for basic, fixed and out-of-LP variables;
// xx of a basic variable is 0 and that of a nonbasic variable in the LP is the
// bound its upper-bound bit names (0 for a free one).
// ---------------------------------------------------------------------------

// ---- the remaining bits of xkey (bits 5, 6, 18 and 20: engine/core/model.h) ----
inline constexpr std::int32_t kKeyLbPerturbed = 0x8;        // bit 3: lower bound moved by the primal bound perturbation
inline constexpr std::int32_t kKeyUbPerturbed = 0x10;       // bit 4: upper bound moved by the primal bound perturbation
inline constexpr std::int32_t kKeyRejected = 0x200;         // bit 9: rejected as leaving variable (counted in xnrjcu)
inline constexpr std::int32_t kKeyOutOfLp = 0x1000;         // bit 12: out of the LP (removed, empty, inactive); never priced
inline constexpr std::int32_t kKeySpecialInt = 0x4000;      // bit 14: further special integer kind of the model files
inline constexpr std::int32_t kKeyClique = 0x8000;          // bit 15: column usable for clique detection
inline constexpr std::int32_t kKeyRowInactive = 0x200000;   // bit 21: a logical: its row is inactive; a structural:
                                                            //         lower bound raised by the bound reduction
inline constexpr std::int32_t kKeyDevexRef = 0x2000000;     // bit 25: in the reference framework of the primal devex
inline constexpr std::int32_t kKeyBit30 = 0x40000000;       // bit 30: upper bound lowered by the bound reduction; boxed
                                                            //         inside the dual; reduced cost to renew in the primal

// ---- further pivot state (valid during one iteration) ----
inline double xtheta = 0.0;  // step length of the pivot
inline double xdjinc = 0.0;  // reduced cost of the entering variable
inline int xdirot = 0;       // side the leaving variable leaves at: 1 lower, -1 upper, 0 bound flip instead
inline double xlbpv = 0.0;   // lower bound of the variable being moved
inline double xubpv = 0.0;   // upper bound of the variable being moved
inline int xnnopt = 0;       // non-optimal reduced costs found by the last full pricing pass
inline double xlpobj = 0.0;  // objective value of the current LP solution (internal minimisation sense)
inline int xpvflg = 0;       // 1 once a basis exchange was made since the last refactorization

// ---- LP status, outcome and phase words ----
inline int xdstat = 0;       // 0 at LP start, 1 once the LP driver has set a start basis, 2 inside the dual simplex
inline double xtmbeg = 0.0;  // clock reading (seconds) at the start of the LP driver
inline int xresfl = 0;       // result flag: 1 keeps the solution vectors out of the result fetch and, in the
                             // stand-alone run, switches the solution file off

// ---- words of the simplex codes read by the factorization ----
inline int xcmprc = 0;       // composite row choice of the primal (1 renews the status after request 9)
inline int xnrjct = 0;       // rejected pivots of the run

// ---- run counters (reset with the LP counters) ----
inline int xnrjcu = 0;       // variables currently marked rejected (bit 9)
inline double xtolfc = 1.0;  // factor on the dual feasibility tolerances
inline int xsbflg = 0;       // set-up flag, cleared by every set-up check
}  // namespace orbe
