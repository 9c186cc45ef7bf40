// tests/support/mpsref_kit.h — a small MPS reader of the tests' own, so that
// the answers of the public-set roads are checked against a model that no
// code under test has read.
//
// It reads what the public sets use: fixed fields (by column, as the format
// lays them out) and free fields (blank-separated tokens; a line is read by
// its tokens when anything stands outside the fixed fields or a field holds
// a blank), the sections
// NAME, OBJSENSE, ROWS, COLUMNS with integer MARKER lines, RHS, RANGES,
// BOUNDS and ENDATA, CR-LF or LF line ends and comment lines starting with
// '*'. Only the first vector of RHS, RANGES and BOUNDS is read.
//
// The model in its own terms:
// - rows in the order of ROWS, the first N row being the objective (not a
//   row); further N rows are free rows;
// - row bounds: L (-inf, b], G [b, inf), E [b, b], N (-inf, inf); a range R
//   makes L [b - |R|, b], G [b, b + |R|], E [b + R, b] for R < 0 and
//   [b, b + R] otherwise; a right-hand side of the objective row c gives the
//   objective constant -c;
// - columns in the order of COLUMNS, entries in file order (explicit zeros
//   left out); bounds [0, inf), for columns of an integer section [0, 1];
//   LO, UP, FX, FR, MI (lower bound -inf, the upper bound kept), PL, BV
//   ([0, 1], integer), UI (upper bound, integer), LI (lower bound, integer).
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace mpsref {

inline constexpr double kInf = 1e30;  // open bounds are +-kInf

struct Model {
  std::string name;
  bool maximize = false;                 // OBJSENSE MAX (the costs stay as written)
  int m = 0, n = 0;                      // rows (without the objective) and columns
  std::vector<std::string> row_name;     // 1..m
  std::vector<char> row_type;            // 1..m: 'N' free, 'L', 'G', 'E'
  std::vector<double> rhs, range;        // 1..m as given (0 when absent)
  std::vector<bool> ranged;              // 1..m: a RANGES entry was given
  std::vector<double> row_lo, row_up;    // 1..m: the row's bounds on its activity
  std::vector<std::string> col_name;     // 1..n
  std::vector<std::vector<std::pair<int, double>>> col;  // 1..n: (row, value) in file order
  std::vector<double> cost, lb, ub;      // 1..n
  std::vector<bool> integer;             // 1..n
  double objcn = 0.0;                    // objective constant
  int nonzeros() const;
};

// Reads `file` into `md`. Returns "" on success, else the first problem
// found (with its line number).
std::string read(const std::filesystem::path& file, Model& md);

}  // namespace mpsref
