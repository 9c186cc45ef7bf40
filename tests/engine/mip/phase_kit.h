// tests/engine/mip/phase_kit.h — an integer phase up to its set-up: the LP
// relaxation of a small MIP solved by the LP driver as the solve entry runs
// it, and the integer blocks laid out and addressed as the integer driver
// does before it calls the integer set-up; plus cold LP solves of related
// models and a look at the dual simplex's row copy.
#pragma once

#include <functional>
#include <cstdint>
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
// The first half of ready(): the direction, the internal model and the LP
// driver on the relaxation (xsloc 3). 0, the first failing xrtcod, or -1.
int solve_relaxation(bool maximise);
// A fresh engine (xlppre -1) with the MPS model of the set tests read (xlpmip 1, xnwcon
// 1): columns a .. g (1 .. 7) in one row "cap" (a + b + c + d + 3e + 2f <=
// 3; g has no entry), an S1 set {a, b, c} and an S2 set {d, e, f, g}, the
// weights non-increasing. Returns xrtcod of the reader; ready() follows.
int read_sets_model();
// Simplex iterations the LP driver took for the relaxation in the last ready().
int relaxation_iterations();

// `lp` with the bounds of column j replaced (a child of a branching).
lpkit::DenseLp with_bounds(lpkit::DenseLp lp, int j, double lb, double ub);
// min -5x1 - 4x2 - 3x3 - 2y1 - 3y2 over binaries x1 .. x3 and integers
// y1, y2 on [0, 10]:
//   2x1 + 3x2 +  x3 +  y1 + 2y2 <= 7.5
//   4x1 +  x2 + 2x3 + 3y1 +  y2 <= 9.7
//    x1 + 4x2 + 5x3 + 2y1 + 3y2 <= 11.3
// whose relaxation has binary and general columns fractional.
lpkit::DenseLp mixed_mip();

// What a node's LP state is made of, for tests that a routine hands it back
// as it found it: status words, basis head, fractional list, primal, basic
// and reduced-cost values, the heuristics' reference values, column bounds,
// counts, the LP value, lpsta and the settings the trials change.
struct LpState {
  std::vector<std::int32_t> key, head, link;
  std::vector<double> frac, x, bx, dj, reference, lb, ub;
  int nfrac = 0, njstk = 0, outlv = 0, lptyp = 0, djscl = 0, status = 0;
  double obj = 0.0;
  static LpState take();
  bool operator==(const LpState& o) const;
};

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
