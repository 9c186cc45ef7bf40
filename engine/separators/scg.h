// engine/separators/scg.h — the steps of the strong Chvatal-Gomory
// separator xscg (engine/separators/tabsep.h).
//
// xscg takes a cleaned tableau row a.x <= b (a <=-row), orders it with the
// non-integer columns first, moves every column to a bound (xscgbs:
// continuous columns to the side that makes their term nonnegative, through
// a variable bound of a continuous structural column when that is tighter
// at the LP point; integer columns by the bound weight), drops the
// continuous part and applies the strong CG rounding to the integer part
// for each divisor (xscgdv; the divisor 1.0 alone with the object's
// template): with beta = b / delta and f its fractional part, k = ceil(1/f)
// - 1, a complemented coefficient v becomes floor(v) plus, when its
// fractional part exceeds f, ceil((frac(v) - f) k / (1 - f)) / (k + 1)
// (xscgcu). Logicals are replaced by their model rows, the cut cleaned, and
// the farthest one kept when it lies farther than the object's minimum
// distance from the LP point. A call costs time in proportion to the row's
// entries and the slack substitution.
#pragma once

#include "engine/cuts/cutrow.h"
#include "engine/cuts/rowset.h"
#include "engine/sepobjects/parobj.h"

namespace orbe {

// The bound move of the row: lhs -1e20, then for every list position, those
// it appends included, the side (obj->bndside: +1 lower, -1 upper) and the
// variable-bound column (obj->bndcol, -1 for a simple bound) of the column,
// the rhs less its bound term, a variable bound's integer column raised by
// the coefficient times its factor (appended when absent). The coefficients
// themselves stay. False when a column lacks the bound it needs: a
// continuous one with a > 0 and no lower bound or a < 0 and no upper bound,
// an integer one with neither.
bool xscgbs(ScgObj* obj, CutPair* row);
// The divisors of the moved row into obj->divisors, their count into n: 1.0,
// then with the divisor option the distinct |a| > 1e-9 of integer
// structural columns while fewer than the divisor limit are listed.
void xscgdv(ScgObj* obj, const CutRow* row, int& n);
// The strong CG cut of the moved row for the divisor delta into obj->work
// (cleared first), integer positions first..last; before the slack
// substitution. False when delta or the fractional part of the scaled rhs
// leaves no cut (then the work row is empty).
bool xscgcu(ScgObj* obj, const CutRow* row, double delta, int first);

}  // namespace orbe
