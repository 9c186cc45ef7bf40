// engine/ipp/rowclass.h — row classes, the variable-bound tables of the
// continuous columns, the scaling of the implication values and the rescale
// after the LP phase.
//
// Row classes xrwtyp: -1 inactive; 1 one integer and one continuous column
// bounding the continuous one above; 2 the same bounding it below; 3 such an
// equality; 4 other rows with integer and continuous columns; 5 no integer
// column; 6 only integer columns, inequality; 7 only integer columns,
// equality. A variable upper bound of continuous column y reads
// y <= xvubs(y) * x(xvubj(y)) + xvubc(y) with an integer column xvubj(y)
// (0: none); xvlbj, xvlbs, xvlbc the same for y >= s * x + c.
#pragma once

namespace orbe {

// Classifies every row from the valid entries of the row-wise copy with
// |a| > xdropm; xrwtm := xm.
void xsetrt();
// Fills the variable-bound tables from the rows of classes 1 to 3; among
// several bounds of one column the tightest at the LP point xx wins, the
// earlier row on a tie.
void xsetvb();
// With implications in use (xnoict > 0): every implication value times the
// scale factor of its column.
void ximscl();
// The same divided; a factor of magnitude at most xtolzr becomes 1.0 first.
void ximdsc();
// Rescales an unscaled model after the LP phase: with xscale > 0 xscalm (then
// a fresh factorization and a new row copy of the dual are due), with
// xscale > 1 also xgen01 and ximscl; then xcamapw in every case (its xrtcod).
void ximrsc();
// Resets the run-time random generator to its fixed start state.
void xsuprnd();

}  // namespace orbe
