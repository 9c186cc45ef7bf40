// engine/mip/result.h — what an integer phase leaves for the solve entry,
// the reports, the read-back and the host: its status, the incumbent's value
// and the vectors of the best integer solution.
#pragma once

#include <cstdint>

namespace orbe {

inline int ipsta = 3;          // integer phase status: 3 before any phase, 1 while one runs (from its layout
                               // on), 0 once its search completed (or the model has no active integer variable)
inline double zbest = 1.7976931348623157e308;  // best integer objective so far, internal sense (largest
                                               // finite double at start, xinf from the integer set-up on)
inline std::int32_t xintob = 0;  // 1 when every integer solution has an integral objective value (found by the
                                 // column set-up): the cut-off and the node bounds are rounded with it

// The best integer solution as the solution report shows it (blocks xipblk + 3
// and + 4, set by the integer layout or by xiprpt; 1-based over the xn +
// xmorig reported variables).
inline double* xintso = nullptr;  // values, unscaled
inline double* xdjint = nullptr;  // reduced costs in the user's sense (a row: its dual)

}  // namespace orbe
