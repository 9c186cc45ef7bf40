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
inline double xlbdel = 0.0;    // starting window of local search type 3
inline double xhrdlb = -1.0;   // fixing fraction of the heuristic driver (-1: unset)
inline double xhrdub = -1.0;   // setting of the heuristic driver (-1: unset)
inline double xhnbpt = 0.7;    // setting of the heuristic driver
inline double xhchbd = 0.05;   // setting of the heuristic driver
inline double xhtlim = -1.0;   // time limit of the heuristic driver (-1: unset)
inline double xhgap = -1.0;    // gap of the heuristic driver (-1: unset)
inline double xdvgap = 0.999;  // dive window factor on the gap
inline double xdvpos = 0.75;   // dive position setting
inline int xipflg = 0;         // state word of the integer phase
inline int xbbheu = 3;         // branching rule while the heuristic driver runs
inline int xipin1 = 0;         // IP initialisation setting 1
inline int xipin2 = 0;         // IP initialisation setting 2
inline int xipin3 = 0;         // IP initialisation setting 3
inline int xprobl = 0;         // branch-and-bound setting, saved around dives
inline int xlbpar = 20;        // limit on integer solutions for local search
inline int xhfxmd = 1;         // fixing mode of the heuristic driver
inline int xhfxal = 0;         // fix-all switch of the heuristic driver
inline int xhmxit = 1;         // setting of the heuristic driver
inline int xhnods = 3;         // node selection while the heuristic driver runs
inline int xvrins = 1;         // rounding switch of the heuristic driver
inline int xmsos = 0;          // rows plus special ordered sets (memory sizing of the integer side)

// ---- model class and the strategy settings derived from it (xipcls, xbbdef) ----
inline int xmodcl = 0;         // model class: 0 no active integer variables, 1 pure 0-1, 2 mixed 0-1,
                               // 3 mixed with general integers, 4 pure integer with general integers
inline int xlbrow = 0;         // row of the local-branching row (0: none)
inline int xfxchg = 0;         // 1: the integer set-up rounds the slack bounds of all-integer rows

// ---- address variables of the integer-phase blocks (set by xsetip; index 1 first entry) ----

// ---- dives ----
inline int xdvact = 0;         // dive state: -1 local search off, 0 no dive running, 1 a dive or local search runs
inline int xdvnsb = 0;         // last word of the save area held below a running dive or local search (set at its start)


// ---- words of the initial heuristic shared by its driver and its fixing steps ----
inline int xhnfxd = 0;         // integer columns that the last fixing step of the heuristic left fixed
inline int xhnnbf = 0;         // integer columns fixed by the nonbasic fixing before the heuristic's cycles
inline int xhadst = 0;         // adaptation state of the fixing fractions (rss: 1 narrowed, -1 widened; rins: retreats)
inline int xhlkfr = 0;         // 1 when some unfixed integer column has no lock in one direction (xhlock)

// ---- counters and times of an integer phase (reset by the integer set-up) ----
inline int xbbitn = 0;         // node steps since the last reset by the integer set-up or the heuristic driver
inline int xnnunc = 0;         // coefficients of the columns in the search whose magnitude differs from 1
inline int xrndcn[6] = {0, 0, 0, 0, 0, 0};  // successes of rounding rules 1..5 (index 0 unused)
inline int xnislg = 0;         // integer solutions logged since the integer set-up (1 after the first)
inline double xiptm0 = 0.0;    // clock reading (seconds) at the start of the integer phase
inline int xnbrpr = 0;         // shown as "branch. prob." (nothing counts it)
inline int xnifpr = 0;         // shown as "infeas. probings" (nothing counts it)
inline int xnfrb = 0;          // fractional integer columns before root processing
inline int xnfra = 0;          // fractional integer columns after root processing

}  // namespace orbe
