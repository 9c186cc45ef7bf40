// engine/mip/pseudocost.h — the pseudo costs of the integer columns: per
// column the objective rise per unit of moving its value down (xpcl) or up
// (xpcu), single precision, with their observation counts (xpcinl, xpcinu).
#pragma once

namespace orbe {

// Starts the pseudo costs of an integer phase: both counts of every column
// 0; with xpcini 1 both costs |xcost(j)| as the LP holds it, rounded to
// single precision, otherwise 0.
void xpcset();
// Recomputes the node estimates from the pseudo-cost sections of the records.
void xgetpc();

}  // namespace orbe
