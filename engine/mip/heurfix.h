// engine/mip/heurfix.h — the fixing steps of the initial heuristic: integer
// columns fixed at integral values before each of its cycles, so that the LP
// over the remaining columns, or a small search over them, looks for a
// solution; and the nonbasic fixing that lasts for all cycles.
//
// Fixing column j at a value v (in the column's own units) pushes it on the
// undo list (xjstck, xmarkj keeps its xjstat of then), sets xlb(j) = xub(j) =
// v (times xdscal(j) when xscflg > 1), its xjstat to 3 (upper side) or 4
// (lower side), the fixed bit and clears the free bit; with xlotst > 0 node
// bound reduction runs for j, and an empty node counts as an infeasible
// fixing. Every LP goes through xslvlp, which records an integral solution as
// a new incumbent. The fractions xhrdlb, xhrdub, xhnbpt that a step moves keep
// their new values.
//
// The second undo list (xhstck with the marks xpmark, 1 = not listed) holds
// the fixings of one rss pass, so that an infeasible pass can be taken back
// to the backups xsavlb, xsavub without touching the main list; the main
// depth xnjstk is back whenever a step returns.
//
// The nonbasic fixing record lies in the node save area right after the root
// LP snapshot (word xsnend): word xsnend + 1 holds the number n of entries;
// entry k = 0 .. n - 1 takes the 8-byte elements q + 3k (column, then its
// saved status), q + 3k + 1 (saved xlbsav) and q + 3k + 2 (saved xubsav),
// q = floor((xsnend + 1) / 2) + 2 for an odd xsnend + 1, + 1 for an even one;
// the record ends at word xnsabs = xnodpt = 2q + 6n - 2.
#pragma once

namespace orbe {

// ---- the fixing window and the fixing modes (the strategy defaults set what is unset, -1) ----
inline double xhrdlb = -1.0;   // lower edge of the window: a fractional part up to it rounds down (total
                               // rounding's first threshold; rins: the largest distance from the reference)
inline double xhrdub = -1.0;   // upper edge of the window: a fractional part from it on rounds up (rss leaves
                               // the columns inside the window free)
inline double xhchbd = 0.05;   // step by which the steps and the driver's adaptation move the window's edges
                               // and the nonbasic share
inline double xhnbpt = 0.7;    // share of the nonbasic candidates that the nonbasic fixing fixes
inline int xhfxmd = 1;         // 0: the steps fix 0-1 columns only; 1: general integer columns too; 2: rss also
                               // rounds a general integer column to its nearest integer whatever the window
inline int xhfxal = 0;         // 1: rss rounds the other way (up below the window, down above it)
inline int xhmxit = 1;         // rounds of the window phase and passes of rss (below 1 total rounding ends
                               // after its deferral phase)

// ---- counts the driver reads ----
inline int xhnfxd = 0;         // integer columns that the last fixing step of the heuristic left fixed
inline int xhnnbf = 0;         // integer columns fixed by the nonbasic fixing before the heuristic's cycles

// Total rounding: the deferral phase (xhdfix) and, unless it ends the
// heuristic's cycles early, the window phase (xhwrnd). Its fixings are undone
// to xnfix before it returns. xrtcod 0, 9 (gap reached), or the failure code
// of an LP solve (1, 2, 3, 4, 6).
void xhtrnd(double* work);
// Deferral phase: columns whose LP value lies within a growing threshold of
// an integer are fixed there pass by pass (the others deferred), the LP solved
// after each pass that fixed some, until an LP solve gives a nonzero code or
// nothing is deferred; undone to xnfix. done: true when the code was 9, or
// xheutp is 3 and a solution exists, or xhmxit < 1, or on a failure. xrtcod
// as for xhtrnd.
void xhdfix(double* work, bool& done);
// Window phase: up to xhmxit times every unfixed integer column rounded from
// the reference solution xlpsnp (near values to their integer, the others by
// the sign of their cost), the LP solved and the fixings undone; the window
// xhrdlb .. xhrdub narrows by xhchbd after each round. xrtcod as for xhtrnd.
void xhwrnd(double* work);

// Rins fixing: the integer columns (0-1 only with xhfxmd 0) whose incumbent
// value is integral and within xhrdlb of the reference solution are fixed
// there; an infeasible result lowers xhrdlb by xhchbd and tries again.
// xhnfxd := the fixed integer columns (0, with xhnnbf 0, when the fixing and
// the solution count equal those of the previous look, p); p := xnints.
// xrtcod 7 when xhrdlb went below 0, else the code of the last LP solve.
void xhrins(int& p, double* work);

// Rss fixing: the basic integer columns whose fractional part lies outside
// the window xhrdlb .. xhrdub are rounded (down or up by xhfxal; with xhfxmd
// 2 the general integer ones to the nearest integer), pass by pass on the
// second undo list, the LP solved after each pass; the window narrows while
// nothing qualifies and widens after an infeasible first pass. xhnfxd grows
// by the fixed integer columns. xrtcod 7 when even the widest window leaves
// the LP infeasible, else the code of the last LP solve (0 after an
// infeasible later pass).
void xhrss(double* work);
// Commit of an rss pass: the columns of the second list (count n2) go onto
// the main list unless they are there, their bounds become the backups, and
// the second list is emptied.
void xhcmit(int& n2);
// Takes an rss pass back: the columns of the second list (count n2) get the
// backup bounds xsavlb, xsavub and their status back; n2 := 0.
void xhrbck(int& n2);

// Nonbasic fixing: of the unfixed integer columns outside special ordered
// sets whose reduced cost exceeds xtolx, the share xhnbpt with the largest
// reduced costs is fixed at the bound where the LP holds them, each listed
// on the change list; with xlotst > 0 node bound reduction follows and, when
// it empties the node, the share drops by xhchbd and the fixing is tried
// again. n7: the columns with status 7; nroot: the integer columns among the
// permanent fixings (entries 1 .. xnfix). xhnnbf grows by the integer
// columns fixed. xrtcod 0.
void xhfxnb(int& n7, int& nroot);
// Makes the nonbasic fixing permanent: the columns the undo list holds above
// xnfix are written to the fixing record and their current bounds become
// their root bounds (xmarkj 1, off the list). A record that would reach past
// xmaxni - xrecmx is not written: the fixings are undone to xnfix and xhnnbf
// is 0. xrtcod 0.
void xhrcfx();
// Rebuilds the fractional list from the reference solution: every column
// with xjstat below 1 takes its value xlpsnp (scaled) into xx, the integer
// ones also into xxint, and those farther than xtolin from an integer form
// xlink(1 .. xnfrac), in column order.
void xhfrac();
// Undoes the nonbasic fixing from its record (none when xnsabs <= xsnend):
// every column's status, bounds and root bounds as they were, the fixed bit
// cleared and the free bit from its bounds. xrtcod 6 with 2018 for a damaged
// record (nothing changed).
void xhunfx();

}  // namespace orbe
