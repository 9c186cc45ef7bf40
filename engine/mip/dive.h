// engine/mip/dive.h — the dive scheduler: the words the start of a search
// resets and the scheduler's entry with the loop's save area.
#pragma once

namespace orbe {

// ---- scheduler state, reset at the start of every search (xbcloop) ----
inline int xlsnxt[6] = {0, 0, 0, 0, 0, 0};  // node counts at which rounding rules 1..5 of local search type 5
                                            // run next (index 0 unused; 10 * xnlbab at the start)
inline int xdvlst = 0;          // xnodes at the last start or end of a dive or phase, or at the last sub-search
inline int xdvcnt = 0;          // dives and local search phases ended
inline int xlsdvn = 0;          // xnodes at the last lock-ordered dive of local search type 5
inline double xdvwin = -1e20;   // dive window |xzubnd - xzlbnd| * xdvgap of xlifo 2 (-xinf at the start)

// ---- the dive or phase running ----
inline int xdvact = 0;         // dive state: -1 local search off, 0 no dive running, 1 a dive or local search runs
inline int xdvnsb = 0;         // last word of the save area held below a running dive or local search (set at its start)

// ---- settings ----
inline double xdvgap = 0.999;  // share of the gap |xzubnd - xzlbnd| that makes the dive window of xlifo 2
inline double xdvpos = 0.75;   // a dive of xlifo 0 or 1, or a local search phase, starts only at a node whose
                               // value lies within this share of the gap from the tree bound to the incumbent
inline int xprobl = 0;         // shown on the branch-and-cut page; dives and local search run with it 0 and put
                               // it back (nothing else reads it)

// What the branch-and-cut loop keeps for the scheduler across node steps:
// the tree bound and the node table's counts and settings as they were when
// the running dive or phase started, and the new-solution flag of the step.
struct DiveSave {
  double bound = 0.0;  // tree bound to put back when the dive ends (local search keeps xzlbnd here)
  int nnode = 0;       // xnnode
  int ndfnn = 0;       // xndfnn
  int nodac = 0;       // nodac
  int nints = 0;       // xnints
  int cmpfl = 0;       // xcmpfl
  int probl = 0;       // xprobl
  int parnd = 0;       // xparnd
  int newsol = 0;      // 1 when the node step (or a sub-search of the scheduler) found an integral solution
};

// The scheduler, run after the node step with the step's code in xrtcod:
// -1 a local search phase has put the next subproblem in place (solved
// without a fetch), 1 or 6 from a sub-search, 0 after the codes it
// consumed, other codes passed through. `work` is element 1 of the work
// memory.
void xdvsch(DiveSave& save, double* work);

}  // namespace orbe
