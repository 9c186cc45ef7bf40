// engine/separators/rndalt.h — four roundings of a base row into a cut
// beside xrndcu (cutrnd.h), with its calling form: a work object of their
// own (engine/sepobjects/parobj.h), the base row, and the cut that receives
// the candidate cut lying farthest from the LP point.
//
//   xrndca  lifted rounding with two divisors d and delta
//   xrndcb  two-step mixed-integer rounding over divisors d and steps alpha
//   xrndcc  Gomory mixed-integer rounding of a tableau equation, the row
//           complemented by the LP status, over multipliers m
//   xrndcd  lifted rounding over divisors d
//
// Nothing in the system calls them and no parameter reaches their work
// objects: a caller builds the object and sets the limits it needs (with
// the limits at 0 only the candidate 1 is tried, and the two modules with a
// second parameter list none and give no cut). All four share xrndcu's
// outer loop (rndloop.h) and its failures: a column without a bound on
// either side clears the base row and leaves the cut as passed in; no
// candidate far enough from the LP point empties the cut. Nothing is
// reported.
//
// xrndca, xrndcb and xrndcd order the row (non-integer columns first) and
// measure each column from a simple or variable bound (cutrow_mirrnd), then
// read the complemented row in the >= form that multiplying by -d gives:
// t_j = -d s_j a_j >= beta' = -d b (s_j the complement direction). A
// coefficient g of that form enters the cut as -s_j g with its bound term.
// Continuous columns are the same in all three: t_j > 0 gives -s_j t_j, the
// others nothing. Each call costs time in proportion to the row's entries
// (the lifted roundings add a sort of their integer classes).
#pragma once

#include "engine/cuts/cutrow.h"
#include "engine/cuts/sepcut.h"
#include "engine/sepobjects/parobj.h"

namespace orbe {

// ---- lifted rounding with a second divisor ----
void xrndca(RndaObj* wk, CutRow* base, SeparatedCut* cut);
// The second divisors delta of the divisor d into wk->second(1..n): with M
// the largest t_j < min(0, beta') of an integer column (-1e20 without one),
// every |t_j| > 1e-9 of the row with xflr9(beta'/delta) delta >= M that
// differs by more than 1e-9 from each one listed, while fewer than
// wk->seclim are listed.
void xdltca(RndaObj* wk, const CutRow* base, double d, int& n);
// The rounding of the prepared row for (d, delta) into `row` (cleared first).
void xrndma(RndaObj* wk, const CutRow* base, CutRow* row, double d, double delta);
// The mixed-integer rounding function of c for the right-hand side a and
// the step delta: with r = a - delta floor(a/delta) and r_c likewise of c
// (each 0 within 1e-9 of 0), floor(c/delta) r + min(r, r_c).
double xmirfd(double delta, double a, double c);
// Interval width of variable j measured in the direction s (1: from its
// lower bound, -1: from its upper one): ub - lb, or 1e20 when the far bound
// is missing; -1e20 for any other s.
double xbdwid(int j, int s);

// ---- two-step rounding ----
void xrndcb(RndbObj* wk, CutRow* base, SeparatedCut* cut);
// The steps alpha of the divisor d into wk->second(1..n): for each integer
// column with |t_j| > 1e-9 whose fractional part f_j lies in [phi/100, phi)
// (phi that of beta'), f_j or the first valid one of f_j/2, f_j/6, f_j/24,
// ... (given up once phi/alpha > 100), each new by more than 1e-9, while
// fewer than wk->seclim are listed.
void xalfcb(RndbObj* wk, const CutRow* base, double d, int& n);
// Whether alpha is a valid step for the fractional part phi: phi > alpha >
// 1e-9, beta = phi - alpha floor(phi/alpha) > 1e-9 and ceil(phi/alpha) <=
// 1/alpha.
bool xalfok(double alpha, double phi);
// The two-step rounding of the prepared row for (d, alpha) into `row`
// (cleared first; left empty with both sides 0 for an invalid alpha).
void xrndmb(RndbObj* wk, const CutRow* base, CutRow* row, double d, double alpha);

// ---- Gomory mixed-integer rounding ----
// The base row must be a tableau equation of an integer basic column:
// basic columns get no coefficient. A nonbasic column of the row that sits
// at a missing bound (a free nonbasic column) leaves it unrounded, as a
// column without bounds does in the other modules.
void xrndcc(RndcObj* wk, CutRow* base, SeparatedCut* cut);
// The Gomory rounding of the complemented row for the multiplier m into
// `row` (cleared first), still complemented: rhs -f0, f0 = frac(m b).
void xrndmc(const CutRow* base, CutRow* row, double m);

// ---- lifted rounding ----
void xrndcd(RnddObj* wk, CutRow* base, SeparatedCut* cut);
// The rounding of the prepared row for d into `row` (cleared first; empty
// when d b < 0).
void xrndmd(RnddObj* wk, const CutRow* base, CutRow* row, double d);

}  // namespace orbe
