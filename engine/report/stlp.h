// engine/report/stlp.h — the pages of the statistics file that report the LP
// side of a solve and the settings it ran with. Each opens the file on first
// use (engine/io/stats.h); a page that fails ends with xrtcod 3, one that
// succeeds leaves xrtcod as it was.
#pragma once

namespace orbe {

// ---- settings the pages show ----
inline int xallty = 0;  // allocation type, shown on the general parameter page (nothing else reads it)
inline int xprmfl = 1;  // kept at 1: nothing reads it

// The LP status text of lpsta, as the LP page and the restart basis file
// show it: "optimal", "infeasible", "unbounded" ("infeasible or unbounded"
// when the preprocessing found the LP dual infeasible), "primal feasible but
// not dual feasible", "dual feasible but not primal feasible", else "neither
// primal nor dual feasible".
const char* xlpstt();

// ---- pages ----
void xstlpo();              // "LP optimization"; takes xbitim off xlptot
void xstpar();              // "General parameters for orbe"
void xstipm(int status);    // "Interior Point Method"; sets xrtcod, xertyp or lpsta by status
void xstlpp();              // "Parameters for LP-optimization"

}  // namespace orbe
