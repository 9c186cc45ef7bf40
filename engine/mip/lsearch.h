// engine/mip/lsearch.h — local search phases (xlocs 1 to 3): a restricted
// subproblem around a reference solution explored as a separate part of the
// tree on top of the waiting nodes.
//
// Type 1 fixes the integer columns whose LP value is integral and agrees
// with the reference; type 2 bounds the distance to it by the
// local-branching row (engine/mip/locbra.h); type 3 fixes the basic integer
// columns within a window of an integer, widening the window until
// something is fixed. Fixings go on the undo list with xjstat 4 (at the
// lower value) or 3 (at the upper or an interior value).
#pragma once

#include "engine/mip/dive.h"

namespace orbe {

inline double xlbdel = 0.0;  // starting window of local search type 3 (widened by 0.1 per pass)
inline int xlbpar = 20;      // local search stops for good once xnints reaches this many integer solutions

// Starts or ends a phase over the dive scheduler's save area (all but its
// new-solution flag). Called with xrtcod 0 to start
// one (at most every xnlbab nodes, with an incumbent, at a node in the
// better part xdvpos of the gap), or with the node step's code while one
// runs (9 and above: exhausted; 1-6: forced; after xnlstr nodes: ended).
// xrtcod -1 when a phase has put its subproblem in place; 0 after an end;
// the node step's code while a phase goes on. "Heuristic Gap reached"
// (relative gap within xhgap, or xlbpar solutions) turns local search off
// for the search (xdvact -1) and, for type 2, removes the row.
void xlsrch(DiveSave& save);
// The type 1 step against the reference `ref` (unscaled, 1-based): xhnfxd
// := the fixings (0 after a failure of node bound reduction, xrtcod 7).
void xlsfx1(const double* ref);
// The type 1 step against the incumbent.
void xlsfxs();
// The type 3 step: window xlbdel widened by 0.1 up to 0.5 until a pass
// fixes something; xlbdel back afterwards; xhnfxd := the fixings (0 after a
// failure).
void xlsfx3();
// The type 3 step as a routine of its own.
void xlsfxw();

}  // namespace orbe
