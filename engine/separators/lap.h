// engine/separators/lap.h — the steps of the lift-and-project separator xlap
// (declared with the other separators in engine/separators/tabsep.h).
//
// The separator works on the split pi x <= floor(pi x*) or >= floor + 1 of
// its disjunction pi, x* the LP point when it starts, in the tableau of the
// LP itself: the source row S (pi times the tableau rows of its basic
// variables, less its nonbasic part, complemented at upper bounds) gives a
// cut whose normalised violation at x* is
//   sigma = c0 (-(1 - f*) f0 + sum over s_j > 0 of s_j xbar_j) / (1 + sum w_j |s_j|)
// over the nonbasic candidates j, f0 the fractional part of S's rhs, f* that
// of pi x*, xbar x* in the current basis's terms (a nonbasic variable's
// distance from its bound, 0 for every one in the starting basis; a
// logical's values and bounds in the frame of xbsdst, xgetrg, xubinf) and w
// the weights (1.0, c0 1.0 unless a normalisation mode is set). Each step
// prices every row at once (one solve with the basis, xbtrhr) for the four
// reduced costs of a leaving row (xlprow), walks the breakpoints of
// S + d t R for the entering variable of least sigma (xlpent), and makes the
// exchange with the basis pivot step (engine/separators/pivstep.h). It ends
// when no pivot lowers sigma by more than 1e-7 (after one refactorization
// and a second try), after 10 pivots (the 11th iteration refactorizes) or
// after xmiter iterations (0: the starting row); the result is the
// tableau-row combination of the disjunction in the final basis, as xtbrow
// gives it, with the basic variables of the disjunction and their
// multipliers in the pair's second row.
//
// The run silences its traces (xoutlv lowered by 10 and raised again),
// leaves lpsta 5 and xd1flg 1 and the basis changed: the family driver
// restores the one it saved. Zero source-row coefficients draw from the
// runtime's generator (rt::uniform). The entering walk stops at a
// breakpoint whose denominator Q1 d t + Q0 (positive in exact arithmetic) is
// not above the object's small tolerance (1e-12).
//
// Counts kept in the object's count array: (1) the candidates N, (2) the
// excluded rows, (3) the rows holding reduced costs, (4) the perturbed
// entries.
#pragma once

#include "engine/cuts/rowset.h"
#include "engine/sepobjects/lapobj.h"

namespace orbe {

// Resets the object for the disjunction: split into A and B, rejection
// marks cleared, xbar from the basic values, the candidates (structurals
// strictly inside their bounds when restricted), N, the weights.
void xlpini(LapObj* obj, const SparseRow* disj);
// The normalisation weights of the logicals and c0 by the object's modes
// (called by xlpini only when the normalisation mode is positive).
void xlpnrm(LapObj* obj);
// The pivoting loop and the result into s; r is the object's leaving row.
void xlpitr(LapObj* obj, CutPair* s, CutPair* r);
// The source row of the position row p less the nonbasic part b, its rhs
// the disjunction's value in the current basis, complemented at upper bounds.
void xlpsrc(CutPair* s, const SparseRow* p, const SparseRow* b);
// The candidates of N into the positive and negative lists by the sign of
// their source-row coefficient (a zero one by a uniform draw; with perturb
// it is entered as +-1e-5 and recorded).
void xlpspl(LapObj* obj, CutPair* s, bool perturb);
// The leaving row of least reduced cost below -5e-4 (chosen, side,
// direction; -1 none); R holds its tableau row, complemented.
void xlprow(LapObj* obj, CutPair* s, CutPair* r);
// The entering variable for the chosen row: the breakpoint of least sigma
// along S + d t R (its place in N, -1 none) and the not-improving flag; R
// is unchanged on return. The breakpoints stay in the object by increasing
// parameter, their list ended with -1 when shorter than xn.
void xlpent(LapObj* obj, CutPair* s, CutPair* r);
// The next-best leaving row from the stored reduced costs; R loaded as by
// xlprow.
void xlpnxt(LapObj* obj, CutPair* s, CutPair* r);

}  // namespace orbe
