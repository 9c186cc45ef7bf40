// engine/io/intlog.h — the integer-solution log of the integer search.
#pragma once

#include <cstdint>

namespace orbe {

// Records the LP solution in hand as a new integer solution: counts it, makes
// it the incumbent (zbest, xipfun, the cut-off update), sets its status codes
// and vectors (xsolsi), then writes its line of the "Integer solution(s)"
// table (xoutlv >= 1, with the title at the phase's first solution) and of the
// log (xoutlv >= 2), the solution report that xoutsl selects, and runs the
// global gap test. xrtcod 8 (recorded), 9 (gap reached) or 3 (a file failed;
// the solution is recorded all the same).
void xintlg();
// Debug listing of a solution on xdebun: per structural and per logical of
// the model rows its status text, bounds, value, reduced cost and integer
// item (a logical's item is that of the variable `rowvar` names for its row).
// Arrays are 1-based over the xn + xmorig variables.
void xlsols(const std::int32_t* key, const double* x, const double* dj, const double* scale, const double* lb,
            const double* ub, const std::int32_t* item, const std::int32_t* rowvar);

}  // namespace orbe
