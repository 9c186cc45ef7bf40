// engine/io/solstat.h — solution status codes of the reported LP and integer
// solutions (lptyp: tens digit LP, units digit integer; 1 basic, 2 at lower,
// 3 at upper, 4 fixed, 5 superbasic, 6 below its lower bound, 7 above its
// upper bound; the units digit 0 also marks an integer column within its
// bounds) and the unscaled solution vectors xlpsol/xlpdj, xintso/xdjint.
#pragma once

namespace orbe {

// Fills the LP digits, xlpsol and xlpdj after an LP run outside the integer
// phase, then writes the solution report that xoutsl selects.
void xsolst();
// Fills the integer digits, xintso and xdjint for a new integer solution.
void xsolsi();

}  // namespace orbe
