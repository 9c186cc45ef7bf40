// engine/simplex/lpsetup.h — putting the LP state into a defined form: the
// reset for a new model, the reset of the run counters, the set-up check that
// normalises bounds, costs and row types before every LP, the bound check of
// a preprocessed model, the status words from a basis, the slack basis and
// the row right-hand sides.
//
// Checks stop at the first bad variable (earlier ones are already
// normalised) with xrtcod 2 and one of the messages 0405 (xerin1 column,
// xerin2/xerin3 the starts, or xerin2 the stored length), 0420 (xerin1
// variable, xerre1 the bound) and 0421 (xerin1 variable).
#pragma once

#include <cstdint>

namespace orbe {

// Resets the model arrays and counts for a new model and closes the report
// and basis files.
void xnewlp();
// Zeroes the LP run counters, takes the direction from xminmx into xmaxfl and
// sets xsense to 1 (a maximisation runs on negated costs from here on).
void xrstlp();
// Set-up check of the model before an LP: costs negated for a maximisation,
// integer bounds rounded (0-1 columns marked), free and fixed columns marked,
// empty columns fixed where the cost allows, column lengths from the starts,
// row types into xinact, logical costs, values and shifts zeroed.
void xchklp();
// The bound check of a model that LP preprocessing has worked on: removed
// columns and rows are taken out of the LP, integer counts are renewed.
void xchbnd();
// Status bits 9, 12, 16, 17, 23 and 26 and the nonbasic values xx from the
// bounds and the basic bits; 1020 (xrtcod 6) when not exactly xm are basic.
void xsetxx();
// Slack basis: every logical basic in its own row's position; structurals at
// the finite bound their cost prefers.
void xslbas();
// rhs(i) := the finite bound of row i plus its shift: for |type| 2 the upper
// row bound, for |type| 3 and 4 the lower one, 0 for a free row. Arrays are
// 1-based; lb and ub are per variable, the others per row.
void xrwrhs(double* rhs, const std::int32_t* type, const double* ub, const double* lb, const double* shift);

}  // namespace orbe
