// engine/separators/tabrow.h — rows of the simplex tableau for the tableau
// separators, and the exact zero test that they and the sparse rows of the
// cut machinery (engine/cuts/sprow.h) use to drop entries.
#pragma once

namespace orbe {

// True (-1) exactly when |x| <= 0, that is for +0.0 and -0.0; false (0) for
// every other value, a NaN included.
inline int xiszro(double x) { return (x < 0.0 ? -x : x) <= 0.0 ? -1 : 0; }

}  // namespace orbe
