// engine/mip/pseudocost.h — the pseudo costs of the integer columns: per
// column the objective rise per unit of moving its value down (xpcl) or up
// (xpcu), single precision, with their observation counts (xpcinl, xpcinu).
// A column with fractional part f has the down estimate D = xpcl * f and the
// up estimate U = xpcu * (1 - f); a node's estimate adds min(D, U) over its
// fractional columns to its LP value.
#pragma once

#include <algorithm>
#include <cstdint>

namespace orbe {

// ---- the pseudo costs (blocks 134, 135 and 185; set s at index xn + s) ----
inline float* xpcl = nullptr;           // 134 per column: down pseudo cost
inline float* xpcu = nullptr;           // 135 per column: up pseudo cost
inline std::int32_t* xpcinl = nullptr;  // 185 first half: down observation count per column
inline std::int32_t* xpcinu = nullptr;  // 185 second half (element length/2 + 1 on): up observation count per column
inline int xsbits = 0;         // simplex iterations of the strong-branching trial LPs of the phase

// Starts the pseudo costs of an integer phase: both counts of every column
// 0; with xpcini 1 both costs |xcost(j)| as the LP holds it, rounded to
// single precision, otherwise 0; the costs of set s at xn + s 0.
void xpcset();

// Mean pseudo cost over the integer columns (xkey bit 19) with an
// observation: mode 1 xpcl over those with a down count, otherwise xpcu over
// those with an up count, summed in single precision; 1.0 when none has one.
void xpcavg(int& mode, float& out);

// The smaller of the two estimates of column j at fractional part f, in
// single precision, as the pseudo-cost sections of node records sum them.
inline float xpcmin(int j, float f) { return std::min(xpcl[j] * f, xpcu[j] * (1.0f - f)); }

// Recomputes the estimates of the slots xnnode down to 2 from the
// pseudo-cost sections of their records (xpcsec 1): xnodif(s) := xnodfc(s)
// + the single-precision sum of xpcmin over the section's pairs. A slot
// whose record cannot hold the section its count word claims is left as it
// is. Line " - xgetpc: recompute node pseudo costs at node" with xnodes at
// xoutlv >= 2.
void xgetpc();

// Strong-branching initialisation of the pseudo costs at the node in hand
// (after a fractional node LP; `a` is element 1 of the work memory): for
// every free column of the fractional list whose down count is not 1, the
// down count becomes 1 and both children of its branching are solved by the
// dual simplex without cost perturbation, limited to a tenth of the average
// iterations of a node LP outside strong branching (xsblim, 0: no limit),
// each from the basis the trial before ended with. The gain over the node's
// LP value (at least 0) divided by the distance moved gives the pseudo cost
// of the direction, by the true direction for binaries and general columns
// alike (a trial stopped at its limit counts with the value reached). A
// child found infeasible puts the opposite change on the node (on its undo
// list) and runs node bound reduction; the column's other child is not
// tried. A stop requested during a trial ends the trials without an
// observation from it. xrtcod 0, or 7 when the node is empty (its forced
// changes on its undo list, the LP state left to the next node's restore).
// On 0 the node's status words (with the fixed bit of forced fixings),
// basis head (fresh factors requested), primal values, reduced costs, the
// dual's weights, lpsta, the fractional list, xnfrac and xlpobj are as
// before the call. xsbits grows by the trials' iterations; xsblim is 0 on
// return. Trace " - xpcsbi: rc tried iterations" at xoutlv >= 3.
void xpcsbi(double* a);

}  // namespace orbe
