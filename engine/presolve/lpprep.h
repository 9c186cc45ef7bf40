// engine/presolve/lpprep.h — LP preprocessing, scaling, compaction and
// postsolve as the LP driver and the integer side call them, and the state
// words of the compacted LP.
#pragma once

namespace orbe {

// ---- compacted LP ----
inline int xlpcpd = 0;  // 1 while the LP is compacted (kept rows first, removed entries in front)
inline int xaoff = 0;   // entries of the removed-entry file in front of the compacted LP's entries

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

}  // namespace orbe
