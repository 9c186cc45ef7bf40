// engine/core/checks.h — consistency checks of the internal model and of a
// basis, run at check level xchksw > 0.
//
// Each reports the first fault found with return code 2, the message number
// in xertyp and its values in xerin1/xerin2, xerre1/xerre2 (xernvl: how many
// integer values the message shows), and changes neither model nor basis.
// They use work arrays as integer markers: xchimr one per row in xx,
// xchbas one per variable in xdjsc; the contents of those arrays are lost.
#pragma once

namespace orbe {

// Dimensions, column structure, row indices, duplicate entries, element
// magnitudes and bounds of the model, in that order (rc 0 or 2).
void xchimr();
// The basis head xh(1..xm) against the basic bits (bit 22) of xkey (rc 0 or 2).
void xchbas();

}  // namespace orbe
