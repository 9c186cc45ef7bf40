// engine/separators/tabstat.h — statistics the tableau cut driver keeps per
// separator family (ids 1..30, index 0 unused). The tableau statistics page
// and the separator running-time page print them (engine/report/stmip.h).
#pragma once

namespace orbe {

inline double xcqnrm[31] = {};  // per family: sum of the squared cut norms over the non-integer columns
inline double xiqnrm[31] = {};  // per family: sum of the squared cut norms over the integer columns
inline double xsptim[31] = {};  // per family: running time of the separator in seconds

}  // namespace orbe
