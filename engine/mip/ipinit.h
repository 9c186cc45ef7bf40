// engine/mip/ipinit.h — the start of an integer phase: its resets, the set-up
// of every column for branch-and-bound, the row-wise copy with the empty rows
// taken out, the special ordered sets and the root LP.
//
// After the column set-up, per structural column j:
//   xjstat(j)  0 free 0-1 column, -2 other integer (or semicontinuous) column,
//              -1 continuous, 1 0-1 column fixed at 0, 2 fixed column (a 0-1
//              column at 1, or a fixed continuous one), 7 excluded (xstat <= -2);
//   xkey(j)    bits 16 free, 17 fixed, 18 0-1 column, 19 integer;
//   xjcm(j)    first negative coefficient of its active entries, which are
//              ordered with the positive ones first (its start when empty);
//   xjstck     the fixed 0-1 columns (count xnjstk, the permanent root
//              fixings), then the free 0-1 columns (not counted), each part
//              in column order.
#pragma once

namespace orbe {

// ---- the set-up's setting and counts (the counts shown on the MIP statistics page) ----
inline int xfxchg = 0;         // 1: the integer set-up rounds the slack bounds of all-integer rows (xintrd;
                               // set by the strategy defaults)
inline int xnfrb = 0;          // fractional integer columns before root processing
inline int xnfra = 0;          // fractional integer columns after root processing
inline int xnbrpr = 0;         // shown as "branch. prob."; the set-up clears it and nothing counts it
inline int xnifpr = 0;         // shown as "infeas. probings"; the set-up clears it and nothing counts it
inline int xipin1 = 0;         // cleared by the integer set-up; nothing else reads or sets it
inline int xipin2 = 0;         // the same
inline int xipin3 = 0;         // the same

// Prepares an integer phase once the integer blocks are laid out and their
// addresses set: resets, column set-up, row-wise copy, empty rows, special
// ordered sets and the root LP (`work` is element 1 of the work memory,
// handed to the LP solve). A failed column set-up returns at once with its
// code (2 or 6) and message; otherwise xrtcod and xertyp are the root LP's
// (xslvlp), ending with xbbphs 1. Trace at xoutlv >= 3.
void xipini(double* work);

// Column set-up of the new branch-and-bound (xnewbb not 0). Besides the
// states above: marks xmarkj, xpmark := 1, change marks := 0, xintso := 0;
// counts xmxj, xnbinv, xnnunc; xintob 1 when every integer solution has an
// integral objective value. Failures, all with xerin1 = j: 2001 (fixed bit
// on unequal bounds, xerre1/xerre2 the bounds) and 750 (fixed integer column
// at a value that is not integral, xerre1 the value) with xrtcod 2; with
// xdebug > 0, 2000 (an inactive row among the active entries) and 2002 (an
// active row behind them) with xrtcod 6. A failure ends the set-up.
void xnbbst();
// Column set-up of the old branch-and-bound (xnewbb 0): xnbbst's work, with
// the pseudo costs and their observation counts cleared as well and xfxchg 0;
// an excluded member of a special ordered set with a positive value fixes the
// other members of its first set at their lower bounds (its neighbours stay
// free in a set whose type has bit 4), a 0-1 member as a permanent fixing.
void xobbst();
// Prepares the special ordered sets. A set whose first weight is 0 or below
// -xm stays as it is. A first weight -r (r a row) with the second and the
// last weight 0 names a reference row: each member's weight becomes its
// coefficient in row r of the row-wise copy (0 when absent). The members of
// every other set are then ordered by non-increasing magnitude of their
// weights (xsossr).
void xsoswt();
// Orders the members xsovar and the weights xsogew of set s together by
// non-increasing magnitude of the weights.
void xsossr(int s);

// Steps 7 to 10 of the integer set-up as one routine: the row-wise copy
// (xnjsro := xnjstk), xwork(1 .. xm) := 0, active rows without an entry in
// the copy made inactive (negated type, xstat of the logical -2), the
// fixed-charge count (traced), xnfrb := xnfra := xnfrac, and with xfxchg 1
// the integer slack rounding.
void xdetfc();
// Rows of type 2 or 3 that look like a fixed-charge structure (a 0-1 column
// switching the others), counted over the row-wise copy; the columns fixed
// by bit 17 left out.
int xfccnt();
// Integer slack rounding: every logical gets xjstat -1 and its bounds saved
// in xlbsav/xubsav; a row in the LP whose logical is not fixed and whose
// entries are all integral coefficients of integer columns gets the finite
// bounds of its logical rounded inward.
void xintrd();
// True when x lies farther than xtolin from its nearest integer (halves
// rounded away from zero).
bool xisfrc(double x);

}  // namespace orbe
