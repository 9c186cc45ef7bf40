// engine/core/placeholder.h — stand-in for a routine that is not built yet.
#pragma once

namespace orbe {

// Fails loudly on behalf of the routine `name`: xrtcod 6 and xertyp 500 (so
// the host records the failure), and one line naming the routine on the log
// when it is open, else on standard error. Never pretends success.
void xplace(const char* name);

}  // namespace orbe
