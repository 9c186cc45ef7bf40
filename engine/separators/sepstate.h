// engine/separators/sepstate.h — settings of the cut separators.
#pragma once

namespace orbe {

// ---- settings of the separators ----
inline int xmirp3 = 30;        // most candidate rows examined by one MIR row selection

}  // namespace orbe
