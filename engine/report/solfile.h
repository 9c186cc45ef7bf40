// engine/report/solfile.h — the LP and IP solution files: a full report (one
// fixed-column line per row and column with status text, activity, slack or
// cost, limits and dual) or a compact one (names and values), chosen by xoutsl.
#pragma once

#include <cstddef>

#include "engine/core/ftext.h"

namespace orbe {

// Units and open flags of the two files (xlpsun, xunsol, xoplps, xopips) are
// settings of the engine (engine/core/settings.h).
inline int xsolun = 0;       // unit of the file of the current report
inline ftext<256> xfnsol;    // name of the file of the current report (blank: the unit's default file)

// Full report: header, section 1 (rows, xoutsl 2) and section 2 (columns).
// Closes the LP file afterwards and either file after a failure. The header's
// "functional value" of an LP that is not optimal is the objective of the
// point the report shows; an empty column shows its own bounds.
void xwrsol();
void xwsrow();  // header and section 1
void xwscol();  // section 2
// Compact report: names and values only; leaves the file open.
void xwrips();

// Field test of the reports: xrtcod 0 when v prints in F15.5, 1 when it needs
// the exponent form; returns the same.
int xfitfl(double v);
// Left-adjusts the blank-padded text t(1..n) in place.
void xladj(char* t, std::size_t n);
// Recomputes the logicals of rows of type word below 2 as minus the row
// activity, when some rows are inactive (xnirow >= 1). Arrays are 1-based:
// column starts, row type words, row indices, values, x (xn + xm entries),
// work (xm entries).
void xrwact(const int* jcp, const int* inact, const int* ia, const double* a, double* x, double* w);

}  // namespace orbe
