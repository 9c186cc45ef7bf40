// engine/lu/basis.h — the pivot of the current basis exchange, as the simplex
// codes set it and the solves and the LU update read it.
#pragma once

namespace orbe {

// ---- pivot state of the current iteration ----
inline double xpivot = 0.0;  // pivot element of the last basis exchange; seconds of LP preprocessing until the simplex runs
inline int ir = 0;      // leaving basis position (pivot row) of the current pivot
inline int xin = 0;     // entering variable of the current pivot
inline int xout = 0;    // leaving variable of the current pivot
inline int xdirin = 0;  // direction of the entering variable: 1 increases, else decreases
inline int xftmod = 0;  // solve mode set by the dual simplex around some of its solves (0: none)
inline int xnfrac = 0;  // entries of the nonzero list xystck of the last forward solve (0: dense);
                        // the integer side uses the word for its count of fractional columns
inline int xnrjcu = 0;       // variables currently marked rejected (bit 9)

}  // namespace orbe
