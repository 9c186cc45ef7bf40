// engine/report/solstat.h — solution status codes of the reported LP and integer
// solutions (lptyp: tens digit LP, units digit integer; 1 basic, 2 at lower,
// 3 at upper, 4 fixed, 5 superbasic, 6 below its lower bound, 7 above its
// upper bound; the units digit 0 also marks an integer column within its
// bounds) and the unscaled solution vectors xlpsol/xlpdj, xintso/xdjint.
#pragma once

namespace orbe {

// Fills the LP digits, xlpsol and xlpdj after an LP run outside the integer
// phase, then writes the solution report that xoutsl selects. A row out of
// the LP (a free row) reports its activity, computed from the columns
// (xrwact); an empty column reports its own bounds and its cost as reduced
// cost, and a status digit by where its value lies within them.
void xsolst();
// Fills the integer digits, xintso and xdjint for a new integer solution,
// free rows and empty columns as xsolst does.
void xsolsi();
// Unscaled limits of the row of logical j (xn < j <= xn + xmorig) as the
// integer solution is judged against them: a row the Euclidean reduction
// scaled has its activity and limits reported for the row as given.
void xsirow(int j, double& lower, double& upper);

}  // namespace orbe
