// tests/engine/mip/phase_kit.h — an integer phase up to its set-up: the LP
// relaxation of a small MIP solved by the LP driver as the solve entry runs
// it, and the integer blocks laid out and addressed as the integer driver
// does before it calls the integer set-up; plus cold LP solves of related
// models and a look at the dual simplex's row copy.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "tests/engine/simplex/lp_kit.h"

namespace phasekit {

// A fresh engine (xlppre -1, xoutlv 0), then `configure` (parameter
// settings), `lp` loaded as a MIP and ready() run. Returns 0, the first
// failing xrtcod, or -1 when the relaxation is not optimal.
int prepare(const lpkit::DenseLp& lp, const std::function<void()>& configure = {});
// From a loaded MIP on: the direction, the internal model, the LP driver on
// the relaxation (xsloc 3 as for a following integer phase), then the model
// class, the integer layout, the strategy defaults and the block addresses
// (ipsta 1). Same results as prepare().
int ready(bool maximise);
// A fresh engine with the MPS model of the set tests read (xlpmip 1, xnwcon
// 1): columns a .. g (1 .. 7) in one row "cap" (a + b + c + d + 3e + 2f <=
// 3; g has no entry), an S1 set {a, b, c} and an S2 set {d, e, f, g}, the
// weights non-increasing. Returns xrtcod of the reader; ready() follows.
int read_sets_model();
// Simplex iterations the LP driver took for the relaxation in the last ready().
int relaxation_iterations();

// The optimum (user's sense) of `lp` with every column continuous, from a
// fresh engine through the solve entry; the status goes to *status when given.
double cold_optimum(const lpkit::DenseLp& lp, int* status = nullptr);

// Per row i (1-based), the (column, value) pairs of a row copy, sorted.
using RowPairs = std::vector<std::vector<std::pair<int, double>>>;
// The dual simplex's row copy (xdirp, xdentr, xdja, xdar) as it stands.
RowPairs dual_row_copy();
// The transpose of the active entries of the columns in the LP.
RowPairs transposed_columns();

}  // namespace phasekit
