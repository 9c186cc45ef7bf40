// engine/simplex/bigm.h — the big-M start of the primal simplex.
//
// Instead of a phase 1 the primal can start from a basis whose infeasible
// basic logicals carry a penalty cost +-M with the violated bound relaxed: a
// logical above its upper bound gets cost +M and the basic bounds
// [former upper, xinf], one below its lower bound cost -M and
// [-xinf, former lower]. Its true bounds stay in xlb, xub. While a basic
// logical carries such a cost it is a big-M logical (xbmact counts them; a
// logical has a cost only then). The routines are declared with the primal
// simplex (engine/simplex/primal.h): xbmini, xbmlvg, xbmcln, xbminc.
#pragma once

namespace orbe {

inline double xbigm = 0.0;  // current penalty M of the big-M logicals

// ---- big-M state and settings ----
inline int xbmact = 0;         // big-M state of the primal simplex
inline double xpsfac = 10.0;   // factor of a new big-M value
inline double xsbinc = 0.0;    // big-M cost removed from the logical leaving in the current pivot

}  // namespace orbe
