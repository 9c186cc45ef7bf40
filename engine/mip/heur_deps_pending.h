// engine/mip/heur_deps_pending.h — what the initial heuristic calls of the
// pieces that are still being built: the fixing steps, lock counts and
// repair dive, the local-branching row and the branch-and-cut loop. Each
// routine stands in loudly (engine/core/placeholder.h) and goes, with its
// line here, when its owner lands; the words shared with the fixing steps
// move to their owner's header then.
#pragma once

#include <cstdint>

#include "engine/core/memview.h"
#include "engine/mip/mipstate.h"

namespace orbe {

// ---- words shared by the driver and its fixing steps ----
inline int xhnfxd = 0;  // integer columns that the last fixing step left fixed (local branching: entries changed)
inline int xhnnbf = 0;  // integer columns fixed by the nonbasic fixing before the cycles
inline int xhadst = 0;  // adaptation state of the fixing fractions (set to 0 at the start of the heuristic)
inline int xhlkfr = 0;  // 1 when some unfixed integer column has no lock in one direction (xhlock)

// Lock counts, one 32-bit count per column over the blocks xsavub (up-locks:
// rows that raising the column can violate) and xsavlb (down-locks).
inline std::int32_t* xuplck() { return as_ints(xsavub); }
inline std::int32_t* xdnlck() { return as_ints(xsavlb); }

// ---- the fixing steps, locks and repair dive ----
void xhtrnd(double* work);      // total rounding; its fixings undone to xnfix
void xhrins(int& p, double* work);  // rins fixing; p the previous-look count
void xhrss(double* work);       // rss fixing
void xhfxnb(int& n7, int& nroot);   // nonbasic fixing: status-7 and root-fixed counts
void xhrcfx();                  // the nonbasic fixing made permanent, with its record
void xhfrac();                  // the fractional list rebuilt from the reference solution xlpsnp
void xhunfx();                  // undoes the nonbasic fixing from its record
void xhlock();                  // lock counts and xhlkfr
void xhrepr(int& nfrac, int& row);  // fix-and-repair dive

// ---- the local-branching row ----
void locBra(int& flag);   // rebuild around the reference, the dual's row copy kept in step
void locBra2(int& flag);  // the same without the dual's copy
void xlbrlx();            // relaxes the row
void xlbrem();            // removes the row from the matrix

// ---- the branch-and-cut loop, here as the heuristic's sub-search ----
void xbcloop(double* work);

}  // namespace orbe
