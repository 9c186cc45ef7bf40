// engine/mip/mipstate.h — state words of the branch-and-bound search.
#pragma once

#include <cstdint>

namespace orbe {

// The integer phase on an LP relaxation solved to optimality; `base` is
// element 1 of the work-memory block. On return xrtcod follows the return
// convention (normal ends of the search give 0), ipsta is 0 when the search
// completed, xnints counts the integer solutions and xipfun holds the best.
void xipopt(double* base);

// ---- the integer phase: node file, search and heuristic settings ----
inline int xipflg = 0;         // state word of the integer phase
inline int xipin1 = 0;         // IP initialisation setting 1
inline int xipin2 = 0;         // IP initialisation setting 2
inline int xipin3 = 0;         // IP initialisation setting 3
inline int xmsos = 0;          // rows plus special ordered sets (memory sizing of the integer side)

// ---- model class and the strategy settings derived from it (xipcls, xbbdef) ----
inline int xmodcl = 0;         // model class: 0 no active integer variables, 1 pure 0-1, 2 mixed 0-1,
                               // 3 mixed with general integers, 4 pure integer with general integers
inline int xfxchg = 0;         // 1: the integer set-up rounds the slack bounds of all-integer rows

// ---- counters and times of an integer phase (reset by the integer set-up) ----
inline int xbbitn = 0;         // node steps since the last reset by the integer set-up or the heuristic driver
inline int xnnunc = 0;         // coefficients of the columns in the search whose magnitude differs from 1
inline double xiptm0 = 0.0;    // clock reading (seconds) at the start of the integer phase
inline int xnbrpr = 0;         // shown as "branch. prob." (nothing counts it)
inline int xnifpr = 0;         // shown as "infeas. probings" (nothing counts it)
inline int xnfrb = 0;          // fractional integer columns before root processing
inline int xnfra = 0;          // fractional integer columns after root processing

}  // namespace orbe
