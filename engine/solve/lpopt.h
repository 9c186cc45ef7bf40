// engine/solve/lpopt.h — the solve entry of the engine and the LP optimize
// driver, with the entries that run only the LP or only the integer phase.
//
// Every entry keeps the return convention: xrtcod/xertyp and the message
// arguments on failure. The LP driver restores on every exit the tolerances
// and settings the simplex codes may change (xtolx, xtolx1, xtolx2, xtold1,
// xtold2, xtolr1, xtolr2, xpivlu, xdropf, xcycsw, xchztp, xdjscl, xlptyp).
// For the rest of the solve it leaves xlptyp 3 as 2, for the dual simplex
// (xlptyp 2) the start types 1, 4 and 5 as 0 and xdjscl as 3, the start
// types 4 and 5 as 0 and 1 with big-M mode 2 and 1, and xusebm 0 before an
// integer phase.
#pragma once

namespace orbe {

// Solves the loaded model: the LP relaxation, then the integer phase when the
// relaxation is optimal and the model has integer structure. `direction` < 0
// maximises. status: lpsta after the LP alone (phase 0); after the integer
// phase (phase 1) 0 completed with a solution, 1 completed without one, 3
// stopped with one, 4 stopped without. objective: xlpfun or xipfun.
void xsolmp(int& direction, int& status, int& phase, double& objective);
// Runs one LP end to end on the work-memory block whose element 1 is `base`:
// the copy of the model as given for the check of integer solutions
// (xipgvn, engine/mip/ipcert.h), checks, export, preprocessing, scaling,
// compaction, start basis by xstart, simplex, postsolve, descaling, basis
// save, statistics pages. Sets lpsta, xlprst and, for a run without
// failure, the message line xline1.
void xlpopt(double* base);
// The message line of an LP run without failure, by lpsta: "- LP solved -
// optimal value " with xlpfun (F31.10 from column 33), "- problem is
// infeasible", "- problem is unbounded" or "- problem is not solved". Status
// 2 reads "- problem is infeasible or unbounded" when the preprocessing found
// it (xpsdif); for a model with integer structure "- LP relaxation is
// unbounded" (or "... is infeasible or unbounded").
void xlpmsg();
// The same LP driver, entered by the benchmark runs.
void xlpope(double* base);
// Runs only the integer phase on an LP already solved to optimality
// (xrtcod -1 when it is not, -2 when the model has no integer structure).
void xsolip();
// Runs only the LP (building the model first when xstart >= 0), with the
// model check on, and points the address variables of the model-input phase
// again afterwards.
void xsollp();

}  // namespace orbe
