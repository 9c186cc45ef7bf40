// engine/presolve/lpprep.h — LP preprocessing, scaling, compaction and
// postsolve as the LP driver and the integer side call them, and the state
// words of the compacted LP.
#pragma once

namespace orbe {

// ---- compacted LP ----
// While xlpcpd is 1 the LP has xm = xmact rows (row i of the LP is the model
// row whose xrperm value is i); column j's LP entries are xjcp(j) ..
// xjcp(j) + xnenta(j) - 1, and positions 1 .. xaoff of xa/xia hold the
// removed-entry file, column j at xjcpin(j) .. xjcpin(j + 1) - 1.
inline int xlpcpd = 0;  // 1 while the LP is compacted (kept rows first, removed entries in front)
inline int xaoff = 0;   // entries of the removed-entry file in front of the compacted LP's entries
inline int xmact = 0;   // rows kept in the LP by the compaction; xm when the compaction does not run

// ---- record of the preprocessing ----
inline int xnhist = 0;  // entries of the presolve history prehis (0 without preprocessing)
inline int xnzstg = 0;  // matrix entries before the preprocessing (xnzero then)

// ---- dimension words of the presolve and the postsolve ----
inline int xpsn = 0;    // structural columns (xn)
inline int xpsm = 0;    // rows (xm for the presolve; the row count before compaction, xmorig, for the postsolve)
inline int xpsnm = 0;   // xpsn + xpsm
inline int xpsnz = 0;   // matrix entries (xnzero before the presolve; xnzmax for the postsolve core)
inline int xpscap = 0;  // capacity of the presolve's column file: xnzero + xpsfil
inline int xpsfil = 0;  // capacity of the presolve's row file and room for fill-in

// LP preprocessing (xlppre >= 0): presolve of the model in place, with the
// record the postsolve needs; lpsta 1 or 2 when it proves the LP infeasible
// or unbounded.
void xprepr();
// The pass over inactive rows that runs instead of the preprocessing.
void xinrow();
// Scales the matrix by the scaling type xscale (state in xscflg).
void xscalm();
// Descales the matrix, bounds, costs and solution back to model units.
void xdscl1();
// Compacts the LP after preprocessing (xlppre >= 0 and xlpcmp >= 1).
void xcmplp();
// Maps the solution of the reduced LP back to the model and reports it;
// `base` is element 1 of the work-memory block.
void xpstsl(double* base);
// Accuracy of the solution in hand: xmxper := Euclidean norm of the row
// residuals xmrhs(i) - xx(xn + i) - a_i.x over the LP's active entries,
// xmxder := largest |xdjsc(j) * xdscal(j)| over the basic structurals that are
// not fixed (0 when there is none). The residuals are left in xy2.
void xpsfin();

// ---- counts and scratch files of LP preprocessing ----
inline int xmxjac = 0;         // integer columns among the active ones (LP preprocessing count)
inline int xnbin = 0;          // 0-1 columns among the active ones (LP preprocessing count)
inline int xbinar = 0;         // columns removed by LP preprocessing
inline int xnirow = 0;       // rows marked inactive

}  // namespace orbe
