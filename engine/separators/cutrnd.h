// engine/separators/cutrnd.h — the cut-row rounding: a base row, a valid
// inequality sum a_j x_j <= b over the LP variables (a tableau row, a
// combination of tableau rows or of model rows), turned into a mixed-integer
// rounding cut over the structural columns.
//
// The row is ordered (non-integer columns first), every column is measured
// from a simple or a variable bound (cutrow_mirrnd), the complemented row is
// rounded with each divisor candidate, the logicals are replaced by their
// model rows, the result is cleaned, and the cut farthest from the LP point
// is kept when its distance exceeds the work area's minimum. Every separator
// that makes one cut of one base row goes through xrndcu: the tableau
// families and the zero-half separator, each with a ColumnWorkArea
// (engine/sepobjects/colwk.h) that holds the scratch row, the per-column
// work arrays and the settings. A call allocates nothing and costs time in
// proportion to the entries of the rows it touches.
#pragma once

#include "engine/cuts/cutrow.h"
#include "engine/cuts/sepcut.h"
#include "engine/sepobjects/colwk.h"

namespace orbe {

// The best rounding cut of `base` into `cut`: its distance, its sides (lower
// side -1e20) and exactly its coefficients; the separator id is left alone.
// Without a candidate whose distance exceeds wk->mineff the cut is emptied
// (sepcut_init). The base row is consumed: on return it holds the ordered,
// complemented row, or it is cleared (cutrow_clear) when a column of it has
// neither bound, and then the cut is left as it was passed in. wk->bndside,
// wk->bndcol and wk->firstint describe the base row until the next call.
void xrndcu(ColumnWorkArea* wk, CutRow* base, SeparatedCut* cut);

// The rounding of the complemented base row (after xrndcu's substitution)
// for the divisor d into `row`: integer columns (positions wk->firstint on)
// by the MIR function of f0 = frac(d b), continuous columns with a negative
// complemented coefficient by t / (1 - f0), every column put back from its
// bound (a variable bound's column corrected after its own rounded entry);
// rhs floor(d b) plus the bound terms, lower side -1e20. `row` is cleared
// first.
void xrndmi(const ColumnWorkArea* wk, const CutRow* base, CutRow* row, double d);

// The divisor candidates c (divisor 1/c) of the complemented base row into
// wk->divisors, their count into n: 1 alone unless wk->manydiv; with it the
// four values 1, 1/2, 1/4, 1/8 when wk->pow2, else 1 followed, while fewer
// than wk->divlim are listed, by every |a_j| > 1e-9 of an integer structural
// column that differs by more than 1e-9 from each one listed.
void xrnddv(ColumnWorkArea* wk, const CutRow* base, int& n);

}  // namespace orbe
