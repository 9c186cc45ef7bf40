// engine/mip/dvsch.h — the dive scheduler: once per node step it may leave
// the normal node order for a local search phase (engine/mip/lsearch.h), a
// rounding sub-search, a mixed LIFO dive or a step of local search type 5.
//
// A dive or phase runs as a separate part of the node table on top of the
// waiting nodes (slots from xnodlo on, records above xdvnsb). The caller
// keeps its save area (DiveSave, engine/mip/dive.h) across node steps: the
// tree bound and xnnode, xndfnn, nodac, xnints, xcmpfl, xprobl, xparnd as
// they were when the running dive or phase started, and the new-solution
// flag, set to 1 when a sub-search found an integral solution. The
// scheduler itself, xdvsch, is declared with the save area.
#pragma once

#include "engine/mip/dive.h"

namespace orbe {

// The mixed LIFO rule xlifo (0, 1, 2) while the selection is depth-first:
// starts a dive at a promising node and ends it (rule 0 after xnlstr nodes,
// rule 1 at a leaf, rule 2 outside the window xdvwin; any rule when no node
// of the dive is left or on codes 1-6), restoring the table's state.
void xdvlfo(DiveSave& save);

// The end of a dive or phase: xndfnn, nodac, xcmpfl, xprobl back, the whole
// table in use again (xnodlo 1), no dive running.
void xdvrst(const DiveSave& save);
// Compresses the node table after a dive or phase: capacity reports (1-4
// without a message) leave xrtcod 0 for the next fetch or store; 9 and
// failures with a message stay.
void xdvcmp();

// The rounding sub-search: every free integer column rounded (to the
// nearest integer, down at one half, when an incumbent exists and xnodse
// is not 1; else the other way), the rows tested, and unless one is
// violated or (model class 1 or 4) the point's objective lies above xzubnd,
// the LP over the other columns (xlsub). xrtcod 0, 7, 8, 9 or a failure.
// Bounds, xkey fixed and free bits, xjstat, xlpobj and the undo depth come
// back; the saves use xsavlb, xsavub and the second undo list (xhstck,
// xpmark). xhnfxd := the rounded columns in the heuristic phase.
void xlsrnd(double* a);
// Solves the LP of the current bounds (output level one lower) and clears
// xwork(1 .. xm). xrtcod 7 infeasible or xlpobj >= xzubnd; 0 not integral or
// the simplex failed; 8 integral, recorded as an incumbent (postsolve
// failures 1-6 stay); 9 the compression after it left no node and the node
// file none to read back. Failures of the compression or the read-back with
// a message stay.
void xlsub(double* a);
// Integrality of the basic free integer columns (unscaled, within xtolin +
// 1e-12; a semicontinuous or semi-integer one also not between 0 and its
// threshold, xsemig): xrtcod 8, else 0.
void xtsint();
// Activity test of row i over the current bounds (valid entries of the
// row-wise copy): code 1 when its minimum activity exceeds xmrhs(i) -
// xlb(xn + i) by more than xtolx (types 2, 4), 2 when its maximum activity
// falls short of xmrhs(i) - xub(xn + i) by more than xtolx (types 3, 4), else
// 0; amount := the violation; flag := 1 when a column of the row has a
// positive xhstck entry.
void xrwvio(int& i, int& code, int& flag, double& amount);

// ---- local search type 5 (no setting selects it) ----
// Runs the rounding rules that are due (xlsnxt; rule 4 only with an
// incumbent) on the second undo list from the nonbasic fixing, counting
// successes in xrndcn.
void xlsdst(double* a);
// Fixes the integral free columns, propagates (xlotst > 0), then fixes the
// lock-free fractional columns and re-solves while the code stays 0; the
// root bounds come back afterwards.
void xlslck(double* a);
// The lock-ordered rounding dive with row repair; the root bounds come back
// afterwards.
void xlsdiv(double* a);
// Fixes every free integer column whose LP value (xlpsnp in the heuristic
// phase) is integral within xtolin at that value (xjstat 3 at its upper
// bound, else 4); returns the fixings.
int xlsfxi();

}  // namespace orbe
