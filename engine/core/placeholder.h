// engine/core/placeholder.h — stand-in for a routine that is not built yet.
#pragma once

#include "engine/core/ftext.h"

namespace orbe {

inline ftext<16> xplnam;  // name of the routine that is not built and failed the run (blank: none)

// Fails loudly on behalf of the routine `name`: xrtcod 6 and xertyp 500 (so
// the host records the failure) with the routine's name in xplnam, which the
// message names, and one line naming the routine on the log when it is open,
// else on standard error. Never pretends success.
void xplace(const char* name);

}  // namespace orbe
