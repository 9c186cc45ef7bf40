// engine/report/intlog.h — the integer-solution log of the integer search.
#pragma once

#include <cstdint>

namespace orbe {

// Writes the new integer solution that the incumbent update (xincup) has
// recorded: its line of the "Integer solution(s)" table (xoutlv >= 1, with
// the title at the phase's first solution) and of the log (xoutlv >= 2), both
// showing `minutes`, and the solution report that xoutsl selects. False when
// a line could not be written or the report failed (xrtcod 3).
bool xintlg(double minutes);
// Debug listing of a solution on xdebun: per structural and per logical of
// the model rows its status text, bounds, value, reduced cost and integer
// item (a logical's item is that of the variable `rowvar` names for its row).
// Arrays are 1-based over the xn + xmorig variables.
void xlsols(const std::int32_t* key, const double* x, const double* dj, const double* scale, const double* lb,
            const double* ub, const std::int32_t* item, const std::int32_t* rowvar);

}  // namespace orbe
