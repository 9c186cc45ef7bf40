// engine/mip/ipcert.h — the check of every integer solution the integer
// phase records against the model as given.
//
// The search finds its integer solutions on the LP the preprocessing left
// (presolved, scaled, with the bounds the search moved), and the postsolve
// maps each one back to the model before it is recorded. Before a solution
// becomes the incumbent it is measured in the model's own terms, on a copy
// of the model that the LP driver takes before it changes anything (the
// presolve rewrites the matrix in place):
//
//   - every integer column (the semi-integer ones among them) within xtolin
//     of an integer;
//   - every column within its bounds, every row activity a_i.x (summed from
//     the copy's entries) within the row's limits, to the larger of xtolx and
//     xtolin relative to 1 + |limit| (plus the rounding of the row's sum); a
//     semicontinuous or semi-integer column sits at 0 or from its threshold
//     (xsowsc) to its upper bound.
//
// The membership of special ordered sets is not measured. A solution that
// fails is no solution: the record stops with return code 4 and message 765
// (what failed, where, by how much, and the tolerance), and the search ends
// with that failure instead of a result.
#pragma once

#include <cstdint>
#include <vector>

namespace orbe {

// The model as given: its columns, their bounds and kinds, its rows' limits.
struct IpGiven {
  int n = 0, m = 0;
  std::vector<std::int32_t> start;  // column j's entries start[j] .. start[j + 1] - 1 (1-based, n + 2 entries)
  std::vector<std::int32_t> row;    // row index of each entry
  std::vector<double> value;        // value of each entry
  std::vector<double> lb, ub;       // column bounds (n + 1 entries)
  std::vector<double> lo, up;       // row limits (m + 1 entries)
  std::vector<std::int8_t> kind;    // per column: 0 continuous, 1 integer, 2 semicontinuous, 3 semi-integer
  bool taken = false;               // the copy describes the model of the solve
};

inline IpGiven xipgiv;  // the model as the LP driver was given it, for the check of the integer solutions

// Takes the copy of the model in memory (unscaled, as loaded) when it has
// integer structure; otherwise, or when the model is scaled already, leaves
// no copy (and the check then measures nothing).
void xipgvn();
// Measures the solution in hand (xx, unscaled by xdscal when xscflg > 1)
// against the copy. True when it holds, or when there is no copy; false with
// xrtcod 4, xertyp 765, xerin1 the kind of violation (1 a column's bound, 2
// a row's limit, 3 an integer column's integrality), xerin2 the column or
// row, xerre1 the violation and xerre2 its tolerance.
bool xipcrt();

}  // namespace orbe
