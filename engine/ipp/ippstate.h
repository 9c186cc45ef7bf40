// engine/ipp/ippstate.h — settings and state words of IP preprocessing.
#pragma once

namespace orbe {

// ---- settings and states of IP preprocessing ----
inline int xrowfl = 0;         // 1 when rows or nonzeros ran out while appending rows
inline int xmxecr = 10;        // limit of the extended coefficient reduction runs and reduction sweeps
inline double xdeps = 0.01;    // internal tolerance of IP preprocessing

}  // namespace orbe
