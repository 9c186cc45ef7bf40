// engine/ipp/fixprop.h — fix-and-propagate on 0-1 columns, IP bound
// reduction and probing.
//
// Fix-and-propagate. xassgn fixes one column at a bound and works out what
// follows: the partners in the clique table, the stored implications of the
// side it took, the bound reduction over its rows (inside probing), the
// objective cut-off of a pure 0-1 model and the tests of the rows whose
// activity bounds moved. Every column these force is queued and fixed in
// turn. Branching status xjstat: -2 general integer, -1 continuous, 0 free
// 0-1, 1 fixed at its lower bound, 2 at its upper bound, 3 / 4 tentatively at
// one / zero by a probe, 7 removed by LP preprocessing.
//
// xjstck holds two stacks growing towards each other: 1 .. xnjstk the
// bound-change stack (one entry per column a fixing changed, popped by
// xclear down to a mark, which restores the saved root bounds xlbsav /
// xubsav, so xgen01 must have saved them), and xjptop .. xn the pending
// fixings of the running xassgn (newest at xjptop, taken first).
//
// Row queue: xrowst(1 .. xnbchg) lists the rows whose activity bounds moved,
// xwork(i) their flags (1 minimum moved, 2 maximum, 3 both; 0 not queued).
// Between calls the queue is empty and every flag 0; it is node bound
// reduction's too (engine/mip/nodbr.h).
//
// Activity bounds follow every bound change by the rule of
// engine/ipp/activity.h, reading the markers the bound reduction keeps in
// the counts while a row waits in its stacks (-1 finite side, -2 one infinite
// contribution with the side holding its finite part; a -2 whose contributor
// becomes finite turns -1 and the side is recomputed). xtozro / xtoone (and
// xclear on the fixing bound) keep them only when xlotst is not 0; the
// changes of replayed implications, of the bound reduction and their undoing
// always keep them. xobjmn follows every change of bounds or status so that
// it stays what xcamap computes from them.
//
// The conditional-bound list (the bound tightenings of a probe that fix no
// column) lies in the first half of xmipwo behind the search's change list
// (xbdinc entries, left alone): xcblst(1 .. xncbls), +c for a lowered upper
// bound, -c for a raised lower bound, each column once (bit kCbListed of its
// xmipmk while listed). It is filled only in probing mode xprmod 2.
#pragma once

#include <cstdint>

#include "engine/ipp/ippstate.h"
#include "engine/mip/nodbr.h"

namespace orbe {

// ---- fix-and-propagate ----

// Fixes column j by code jst and propagates: 1 and 4 xtozro, 2 and 3 xtoone,
// 5 and 6 xcomzr, any other code no change (the propagation still runs for
// j). Then, for a 0-1 column, xgetim; inside probing (xprmod >= 2, xnodis >=
// 1) the bound reduction over j's rows (xmipbr(j)); for a pure 0-1 model the
// objective test; then the queued rows, last queued first (or, at xnored 99,
// each queued row listed once in xrstrt(1 .. count), count in xrstrt(xmmax +
// 1), marked in xcstrt(i) := 1, untested); then the pending columns, newest
// first, each by its status. xrtcod 0, or 7 when a test proves the bounds
// infeasible (the changes made stay on the stack). On every exit no row flag
// is set, xnbchg is 0 and every column left pending has its free status back.
// Trace " - xassgn: rc ert j jst" at xoutlv >= 4.
void xassgn(int& j, int& jst);
// The name the callers outside probing use: the same routine.
inline void (&xassgt)(int&, int&) = xassgn;

// Pushes c on the bound-change stack with status code, marks it fixed (not
// free) and lowers its upper bound onto its lower bound; the rows whose
// sides moved are queued (flag 2 for positive entries, 1 for negative).
// Trace " - xtozro: rc ert j, jst" at xoutlv >= 4.
void xtozro(int c, int code);
// The mirror: the lower bound raised onto the upper bound; positive entries
// move the minimum (flag 1), negative ones the maximum (flag 2).
void xtoone(int c, int code);
// The consequences of fixing 0-1 column j by jst (to zero: 1, 4, 6; to one:
// 2, 3, 5): its free clique partners fixed at once (xtozro for a +c member,
// xtoone for -c), ximbeg set when still 0, then, while xnimcl > 0, the
// stored implications of the side replayed on columns with xjstat <= 0. An
// implied fixing whose value lies outside [xlb - 0.001, xub + 0.001], or a
// conditional bound crossing the other bound by more than 0.001, gives 7; a
// replay never loosens a bound, a conditional bound not tighter by xtolfx is
// skipped. Trace " - xgetim: rc j jst" at xoutlv >= 4.
void xgetim(int j, int jst);
// Pops the bound-change stack down to mark: each column gets its free status
// back (-1, 0 or -2), its saved bounds, key bits and the activity bounds and
// xobjmn that go with them; while xnodis is not 0 the conditional bounds of
// the side the column took are undone too (xclrbd). Trace " - xclear: rc
// ert xjpntr jptemp" at xoutlv >= 4.
void xclear(int mark);
// Undoes the conditional bounds of column j's side (mode 1 the one-side, 0
// the zero-side) on columns with xjstat < 0: a bound beyond its saved value
// goes back to it, activity bounds following; no row is queued. Trace "
// - xclrbd: rc j mode" at xoutlv >= 4.
void xclrbd(int j, int mode);
// Code 5: column j, fixed at its lower bound, moves to its saved upper bound
// (status 2); code 6: fixed at its upper bound, to its saved lower bound
// (status 1). It stays where it is on the stack; the conditional bounds of
// the side it leaves are undone.
void xcomzr(int j, int code);
// The backtracking step over the stack: pops down to the newest probed
// column above mark (status 3 or 4), flips it to its other side with code 5
// or 6 and propagates. xrtcod 0, 7 when the other side is infeasible too, 1
// when no probed column lies above mark (the stack then stands at mark).
// Nothing calls it.
void xbktrk(int mark);

// The row tests on queued row i: the upper-limit test (minimum activity
// against -xlb(xn + i)), the lower-limit test (maximum against -xub(xn +
// i)), and both. A slack above the tolerance |limit| * xtolfx + 0.001 pushes
// the free 0-1 columns of the row that no longer fit (walked by decreasing
// |a| up to the first that fits) on the pending stack at the bound of the
// extreme activity; a slack below minus the tolerance gives 7; a slack
// within xtolzr pushes every column of the row with status below 1,
// continuous ones too. Traces " - xtesam: rc ert i", " - xtesap: rc ert i",
// " - xtamap: rc ert i" at xoutlv >= 4.
void xtesam(int i);
void xtesap(int i);
void xtamap(int i);
// Pure 0-1 model: 7 when xobjmn >= xzubnd, else every free 0-1 column whose
// move off its cheap bound reaches the cut-off is pushed at that bound.
// Trace " - xtesob: rc ert" at xoutlv >= 4.
void xtesob();

// ---- IP bound reduction ----

// Tightens column bounds from the activity bounds of the rows: mode 0 over
// every active row (the statistics xnbdrd and xnchg, lines "  bounds
// reduced" and "  bounds reduced with ext. reduction" at xoutlv >= 2), mode
// j > 0 over the rows of column j. Rows wait in two stacks (xamzro for the
// minimum side, xapzro for the maximum) and are requeued when a side of
// theirs becomes usable; with xbndrd >= 2 a side with one infinite
// contribution bounds that column. Integer bounds are rounded in unscaled
// units; a candidate beyond 1e-5 * xinf is not applied; every 1000 changes
// the activity bounds are recomputed (xcamap). In probing mode 2 a
// tightening that fixes nothing is listed in the conditional-bound list and
// the rows of every change are queued for xassgn's tests. xrtcod 0, 7 when a
// bound crosses the other by more than xtolx, or xcamap's code; on every exit
// the counts hold counts again. Trace " - xmipbr: rc ertyp mode reduc." at
// xoutlv >= 4.
void xmipbr(int mode);
// One tightening of column j to upper bound u (lower bound l), with the
// lengths of the two stacks: used only by xmipbr.
void xbrdub(int j, double u, int& nam, int& nap);
void xbrdlb(int j, double l, int& nam, int& nap);
// The finite part of row i's minimum (maximum) activity: its entries whose
// bound in the needed direction is infinite skipped.
void xamfin(int i);
void xapfin(int i);

// ---- probing ----

// One probing sweep over the free 0-1 columns (with xprlev <= 0 only those
// fractional in xx): each probed at one and at zero through xassgn, its
// implied fixings above ximbeg stored as implications (as many as fit
// before xmximp), its conditional bounds stored or undone (xsetbd), the
// probe undone (xclear); an infeasible side fixes the column for good at the
// other value. A conditional-bound list that does not fit writes "-
// implication table too small - skip conditional bound handling" (xoutlv >=
// 2) and restarts the sweep with xnodis 0, keeping the fixings. Then xgen01
// after new fixings, xprmod 0, and xcamap, whose verdict is xrtcod; xnimcl
// the sides with an implication, xnimpe the entries. During root processing
// the fixings count in xnchg ("  variables fixed in xprobi" at xoutlv >= 2).
// Trace " - xprobi: rc no. fixed col." at xoutlv >= 3.
void xprobi();
// Stores (xnodis 2, a feasible probe) or undoes the conditional bounds of the
// probe that just ran from position fill + 1 on: each side of a listed
// column that differs from its saved bound, the column not fixed. When they
// do not fit before xmximp: xrtcod -1 and they are undone. The list is
// emptied. Trace " - xsetbd: rc n" at xoutlv >= 4.
void xsetbd(int& fill);

// ---- the conditional-bound list ----
inline constexpr std::int32_t kCbListed = 0x10;  // xmipmk bit: the column is in the conditional-bound list
// Entry k of the list.
inline std::int32_t& xcblst(int k) { return xmipwo[xbdinc + k]; }

}  // namespace orbe
