// engine/ipp/rowred.h — the row reductions of root processing's reduction
// loop (redundant and forced rows, duality fixing, simple coefficient
// reduction, the row-test fixing pass) and LP-guided probing. They read the activity bounds
// (engine/ipp/activity.h) and the row-wise copy (engine/ipp/rowcopy.h) and
// fix columns through xassgt (engine/ipp/fixprop.h), so every fixing is on
// the bound-change stack.
//
// For row i with logical s = xn + i the upper limit is U = -xlb(s), the
// lower limit L = -xub(s); a limit at or beyond +-xinf is open. A ranged row
// has state 2 and bit 28 (kKeyRanged) on its logical.
#pragma once

namespace orbe {

// Every active row in turn: 7 when its activity range misses a limit by more
// than xtolx1; a row that can no longer reach its only limit (by more than
// xtolx1) is removed (xrmrow), a ranged row left alone; a row whose extreme
// activity equals a limit within xtolzr is removed and each column of its
// valid entries that is not fixed and has xjstat < 1 (continuous ones too)
// is fixed at the bound giving that extreme. Tests read the limits at the
// row's start. A failed fixing gives 7, a failed removal its own code; on
// failure no counter moves. Else xninac and xnchg += removed rows, line "
// constraints inactivated" at xoutlv >= 2; trace " - xtesro: rc ipsta ert
// inact" at xoutlv >= 3.
void xtesro();
// Duality fixing: a free 0-1 column whose cost exceeds xtold2 is fixed at
// its lower bound when each positive entry lies in a <= row and each
// negative one in a >= row, none ranged (an equality forbids); below
// -xtold2 mirrored, at the upper bound. A failed fixing ends the scan with
// its code. xnfix and xnchg += fixings; line "  variables fixed in duality
// tests" at xoutlv >= 2 on success; trace " - xfixcj: rc ipsta ert fixed"
// at xoutlv >= 3.
void xfixcj();
// Simple coefficient reduction over the free 0-1 columns of the <= and >=
// rows that are not ranged and whose first or last valid entry is not +-1:
// where one value of the column leaves the row unable to bind while the row
// still binds, its coefficient (and for two of the four cases the row's
// limit, through the logical) is tightened so that the other value cuts off
// as much as before (3x + y <= 2 becomes 2x + y <= 1), the activity bounds
// kept current. Changed rows are re-sorted by |a| and the column-wise matrix
// rebuilt (xcrimr). xncfrd and xnchg += changes; line "  coefficients
// reduced" at xoutlv >= 2; trace " - xrdcof: rc ipsta ertyp reduced" at
// xoutlv >= 3. xrtcod is left as it was.
void xrdcof();
// Row-test fixing: for a pure 0-1 model first the objective test against
// the cut-off xzubnd; then each active row, with its slack to the upper
// limit and room to the lower one taken once at the row's start: 7 when
// either is below minus its tolerance (|limit| * xtolfx + 0.001); a free
// 0-1 column whose |a| exceeds slack + tolerance is fixed at the bound that
// keeps the row feasible (an equality with both counts 0 in one walk, the
// upper test first). A pass that ends normally leaves xrtcod 0 and counts
// nothing; one stopped by a failing fixing adds the stack's growth to
// xnchg, line "  variables fixed in xfixal" at xoutlv >= 2, trace " -
// xfixal: rc ert xjpntr" at xoutlv >= 3.
void xfixal();

// LP-guided probing (with a finite cut-off xzubnd, after an LP solve): each
// free 0-1 column probed at one and at zero (xprmod 1, no bound reduction
// inside the probe, each probe undone); a side that is infeasible, or whose
// estimate exceeds the gap xzubnd - xlpobj, fixes the column at the other
// value. The estimate sums |xdjsc| times the distance moved over the columns
// the probe took from the bound they are nonbasic at (key bit 0x800000 for
// the upper one) to the other. The column whose side fixed the most others,
// above max(xnbinv / 5, 1), is proposed in xjbrvar unless fixed later in the
// pass. xnprob += 1; during root processing the fixings count in xnchg,
// line "  variables fixed in xprolp" at xoutlv >= 2. xrtcod 0, or the code
// of a failing permanent fixing (then nothing counted, no proposal); xprmod
// 0 at the end. Trace " - xprolp: rc ert" at xoutlv >= 3.
void xprolp();
// The same sweep only to choose a branching column: no reduced-cost test
// (an infeasible side still fixes the column). Nothing calls it.
void xprbbr();

}  // namespace orbe
