// engine/mip/incumbent.h — a new integer solution of the search: counted,
// made the incumbent with its cut-off and its reported vectors, logged, and
// then the global gap test.
#pragma once

namespace orbe {

inline int xnislg = 0;  // integer solutions recorded since the integer set-up (1 after the first)

// Records the LP solution in hand as a new integer solution, once it has
// passed the check against the model as given (engine/mip/ipcert.h; a
// failure leaves xrtcod 4 with message 765 and records nothing): counts it, makes
// it the incumbent (zbest, xipfun, the cut-off update), sets its status codes
// and vectors (xsolsi), has the integer-solution log write it (xintlg) and
// runs the global gap test. xrtcod 8 (recorded), 9 (gap reached) or 3 (a file
// failed; the solution is recorded all the same); 6 when the integer blocks
// are not laid out (nothing recorded).
void xincup();

}  // namespace orbe
