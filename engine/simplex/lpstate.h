// engine/simplex/lpstate.h — the LP's status, outcome and run counters, and
// the pivot state of the simplex codes. The status word xkey and its bits are
// the model's (engine/core/model.h); the pivot words the LU reads are the
// basis's (engine/lu/basis.h).
#pragma once

#include <cstdint>

namespace orbe {
inline int lpsta = 5;        // LP status: 0 optimal, 1 infeasible, 2 unbounded, 3/4 half feasible, 5 not solved
inline int xlprst = 5;       // LP status handed to the host: a copy of lpsta made at the end of the LP driver
inline double xsuinf = 0.0;  // sum of the primal infeasibilities of the last LP
inline int xsloc = 0;        // outcome of the solve entry (0 optimal or completed with a solution)
inline int xnpprt = 0;       // primal perturbations in the current LP run
inline int xndprt = 0;       // dual perturbations in the current LP run

// Run counters of an LP run (reset with the LP counters), shown on the LP pages.
inline int xnpitr = 0;       // primal simplex iterations
inline int xnditr = 0;       // dual simplex iterations
inline int xnpivs = 0;       // pivots
inline int xndgpv = 0;       // degenerate pivots
inline int xitfea = -1;      // iteration at which the LP became feasible (-1 before)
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
// memory (engine/core/blocks.h); the status word xkey is the model's.
//
// Invariants after xsetxx: exactly xm variables carry the basic bit and they
// are the entries of xh; a basic variable is never at its upper bound; no
// variable is marked rejected; the free and fixed bits agree with the bounds;
// the no-pricing bit is set exactly for basic, fixed and out-of-LP variables;
// xx of a basic variable is 0 and that of a nonbasic variable in the LP is the
// bound its upper-bound bit names (0 for a free one).
// ---------------------------------------------------------------------------

// ---- further pivot state (valid during one iteration) ----
inline double xtheta = 0.0;  // step length of the pivot
inline double xdjinc = 0.0;  // reduced cost of the entering variable
inline int xdirot = 0;       // side the leaving variable leaves at: 1 lower, -1 upper, 0 bound flip instead
inline double xlbpv = 0.0;   // lower bound of the variable being moved
inline double xubpv = 0.0;   // upper bound of the variable being moved
inline int xnnopt = 0;       // non-optimal reduced costs found by the last full pricing pass
inline double xlpobj = 0.0;  // objective value of the current LP solution (internal minimisation sense)
inline int xpvflg = 0;       // 1 once a basis exchange was made since the last refactorization
inline int xd1flg = 0;       // 1 once a separator has pivoted the basis outside the simplex (nothing reads it)

// ---- LP status, outcome and phase words ----
inline int xdstat = 0;       // 0 at LP start, 1 once the LP driver has set a start basis, 2 inside the dual simplex
inline double xtmbeg = 0.0;  // clock reading (seconds) at the start of the LP driver
inline int xresfl = 0;       // result flag: 1 keeps the solution vectors out of the result fetch and, in the
                             // stand-alone run, switches the solution file off

// ---- words of the simplex codes read by the factorization ----
inline int xcmprc = 0;       // composite row choice of the primal (1 renews the status after request 9)
inline int xnrjct = 0;       // rejected pivots of the run

// ---- run counters (reset with the LP counters) ----
inline double xtolfc = 1.0;  // factor on the dual feasibility tolerances
inline int xsbflg = 0;       // set-up flag, cleared by every set-up check
}  // namespace orbe
