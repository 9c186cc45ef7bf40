// engine/ipp/impcut.h — implication cuts: the implied fixings that probing
// stored (engine/ipp/ippstate.h) as inequalities in two columns.
//
// An implied fixing "x(j) = 0 (or 1) fixes column c at v" holds for both
// values of the 0-1 column j in these forms, with l and u the bounds of c:
//   x(j) = 0 => x(c) = v:   x(c) >= v + (l - v) x(j),   x(c) <= v + (u - v) x(j)
//   x(j) = 1 => x(c) = v:   x(c) >= l + (v - l) x(j),   x(c) <= u - (u - v) x(j)
// Each is staged as a <= row (lower side -xinf) when the LP point violates
// it by more than xtolin.
#pragma once

namespace orbe {

// Solves the LP (xslvlp with `work`); when it is optimal, scans the free 0-1
// columns j, the zero-side implications of each before its one-side ones,
// skipping conditional bounds and implied columns that are fixed, and
// stages every violated cut in the order of the forms above (the fourth
// with x(c) first when u - v < 1, else x(j) first). A form whose bound of c
// is infinite (l in the two >= forms, u in the two <= forms) is skipped. The
// scan stops at the first cut for which the model would lack a row (cuts +
// xm >= xmmax) or nonzeros (nonzeros + xjcp(xn + 1) + 1 >= xnzmax), or the
// staging area room. The cuts go to the pool as family 2 (xusepl 1, xcpadc)
// or are appended as rows (xaprow, xcrimr; line "  implication cuts added"
// with the staged count at xoutlv >= 2); xnimct += the cuts added, xlufdm 1
// and the LP is solved again. A failing append keeps its code and solves
// nothing. Trace " - xchimp: rc lpsta ertyp cuts" at xoutlv >= 3.
void xchimp(double* work);

}  // namespace orbe
