// engine/core/placeholder.h — stand-in for a routine that is not built yet.
#pragma once

#include "engine/core/ftext.h"

namespace orbe {

constexpr int kNotBuiltMessage = 500;  // the catalogue message of a routine that is not built

inline ftext<16> xplnam;  // name of the first routine not built that a stand-in ran for in this run (blank: none)

// Fails loudly on behalf of the routine `name`: xrtcod 6 and xertyp 500 (so
// the host records the failure) with the routine's name in xplnam (the
// first one of the run stays), which the message names, and one line naming
// the routine on the log when it is open, else on standard error. Never
// pretends success.
void xplace(const char* name);

// A stand-in that ran fails the run, whatever the code after it left (a
// caller that sets the return code anew, a simplex or factorization that
// clears the message): when xplnam names a routine, xrtcod := 6 and
// xertyp := 500 and the result is true; otherwise nothing changes. The ends
// of the LP driver, of the integer phase and of the solve entry call it.
bool xplchk();

}  // namespace orbe
