// engine/mip/ipopt.h — the integer phase of a solve: its order of steps and
// the lifetime of the phase's structures (memory manager, cut pool
// (engine/mip/cutpool.h), node table).
#pragma once

#include "engine/pools/manager.h"

namespace orbe {

// ---- structures of one integer phase (0 / null: none) ----
inline SizeClassManager* xipmgr = nullptr;  // the phase's memory manager (10 chunks per block, compaction 5);
                                            // created by xipopt, destroyed by the search's start or xipopt's end

// ---- words of the phase ----
inline double xiptm0 = 0.0;  // clock reading (seconds) at the start of the integer phase
inline int xipflg = 0;       // kept at 0: nothing reads or sets it
inline int xnpibd = 0;       // integer columns that their bounds do not keep within xpibnd (no bound, or one
                             // beyond it): their values beyond xpibnd count as integral

// The integer phase on an LP relaxation solved to optimality; `base` is
// element 1 of the work-memory block. On return xrtcod follows the return
// convention (normal ends of the search give 0), ipsta is 0 when the search
// completed, xnints counts the integer solutions and xipfun holds the best.
void xipopt(double* base);
// The start of the integer phase, xipopt's steps up to root processing: the
// phase's memory manager xipmgr, then xipcfg, the integer set-up and root
// LP (xipini) and, when root processing is to run with a cut pool (xipsw1
// and xusepl positive), the pool in xcutpl with its scratch cut in xcpcut
// (xusepl 0 when none could be had). False when a step failed (xrtcod and
// xertyp say why); the phase's end is then the caller's.
bool xipbeg(double* base);
// The part of that start between the manager and the set-up: the model's
// class, the integer blocks, the strategy defaults and the block addresses
// (ipsta 1), the heading and the count of integer columns beyond xpibnd,
// and no simplex type 4. False when a step failed.
bool xipcfg(double* base);

// Releases the node table area when one is held (xntsiz -1 through xacbab),
// keeping xrtcod and xertyp as they were; nothing when none is held.
void xntrel();

}  // namespace orbe
