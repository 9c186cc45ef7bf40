// engine/separators/par.h — the steps of the pivot-and-reduce separator xpar
// (declared with the other separators in engine/separators/tabsep.h).
//
// A cut from a tableau row is the stronger the less the row weighs on
// continuous variables. xpar works on the source row S of its disjunction
// (the multipliers of its basic part at their basis positions, times the
// tableau, less its nonbasic part) and pivots the LP basis: each step
// chooses a basic integer variable whose tableau row R has a large inner
// product tau with the continuous part of S, and a continuous nonbasic
// variable q whose entry S + gamma R brings to zero; the basis pivot step
// (engine/separators/pivstep.h) exchanges the two, after which the source
// row of the new basis is that combination. Candidates are scored by 0.9
// times the relative reduction of the squared continuous norm plus 0.1 times
// the relative change of the Gomory violation at the starting point x*. When
// nothing qualifies (no row with |tau| > 5e-4, no reduction above 0.01, a
// norm at most 1e-5) or 20 pivots are made, the result is the tableau-row
// combination of the disjunction in the final basis, in the form xtbrow
// gives it, with the disjunction's basic variables and their multipliers in
// the pair's second row. Each step tries at most 21 leaving rows.
//
// The run silences its traces (xoutlv lowered by 10 and raised again on
// every end), leaves lpsta 5 and xd1flg 1, and leaves the basis changed: the
// family driver restores the one it saved. A starting violation of 0 (the
// relative change cannot be formed) scores a candidate by its norm
// reduction alone, 0.9 red.
#pragma once

#include "engine/cuts/rowset.h"
#include "engine/sepobjects/parobj.h"

namespace orbe {

// Resets the object's lists and counters for the disjunction, splits it
// into A and B, clears every rejection mark and takes x* of the basic
// variables into xbar.
void xprini(ParObj* obj, const SparseRow* disj);
// Prices every row against the continuous nonbasic part of S with one solve
// with the basis and returns the first admissible position by decreasing
// |tau| (-1 none) with its tau; R holds its tableau row.
int xprrow(ParObj* obj, CutPair* s, CutPair* r, double& tau);
// The next admissible position of the last pricing (the rows tried are
// excluded by then), loaded as xprrow loads one; -1 none.
int xprnxt(ParObj* obj, CutPair* s, CutPair* r, double& tau);
// The entering variable for the row in R (squared continuous norms normS of
// S and normR of R, and the row's tau): the best-scoring continuous
// nonbasic q whose combination factor -S(q)/R(q) has the sign that reduces
// the norm; -1 none.
int xprent(ParObj* obj, CutPair* s, CutPair* r, double norms, double normr, double tau);

}  // namespace orbe
