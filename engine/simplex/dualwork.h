// engine/simplex/dualwork.h — helpers the files of the dual simplex share:
// the refactorization of a pass and the clearing of an entering column that
// is done with.
#pragma once

namespace orbe::dual {

// The refactorization of a pass: weights travel with their variables, the
// basis is factorized under the request in xlufdm, variables pushed off their
// bounds by replaced singular columns go back on them, the basic values' work
// vectors and the density statistics start afresh and the time limit is
// checked. With `boxed` (inside a phase 1) the boxed variables (bit 30) get
// bit 26 back after the repair, which the status renewal cleared. False with
// xrtcod set on failure.
bool refactorize(bool boxed);

// Zeroes the entering column y (over its list xystck, or every row when it has
// none) and the update's work list xlink, xy2 over xwork(1..xnywrk).
void clear_column();

}  // namespace orbe::dual
