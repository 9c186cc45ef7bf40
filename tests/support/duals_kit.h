// tests/support/duals_kit.h — the tests' one check of an LP answer's duals,
// independent of the engine: from the model and the answer alone it
// recomputes the reduced costs c - A'y, checks their signs against each
// variable's status, that a variable reported at a bound lies on it, that no
// multiplier rests on an open side, and that the dual value (the bounds and
// limits times their multipliers) equals the answer's objective.
//
// Both the host's answers (its arrays "x", "lambda", "status", or the LP
// solution file read back) and the engine's own report (the netlib kit's
// check) are put in the host's terms below.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace duals {

// min c.x subject to rl <= A x <= ru and lb <= x <= ub, 0-based; a bound
// at or beyond +-1e20 (or infinite) is open.
struct Lp {
  int m = 0, n = 0;
  std::vector<std::vector<std::pair<int, double>>> cols;  // (row, value) of each column's entries
  std::vector<double> c, lb, ub, rl, ru;
};

// The host's status codes. A row at its lower limit has code 2 as a column
// at its lower bound has; 0 marks a variable outside the LP (not checked).
enum Code { kOutside = 0, kBasic = 1, kLower = 2, kUpper = 3, kFixed = 4, kSuperbasic = 5 };

// An answer: for the n columns and then the m rows, the value (a row's is
// its activity) and the status code; the row multipliers y; the columns'
// reduced costs as reported (empty when the answer reports none); the
// objective c.x it reports (NaN: no dual-value check).
struct Answer {
  std::vector<double> x;
  std::vector<int> status;
  std::vector<double> y;
  std::vector<double> d;
  double objective;
};

// What the check found, by check: "c - A'y" (a reported reduced cost off the
// recomputed one), "sign" (a multiplier of the wrong sign for its status),
// "bound" (a variable its status puts on a bound and that is not on it),
// "open side" (a multiplier on an open bound), "gap" (dual value against the
// objective). Variables are numbered 0 .. n + m - 1, columns first.
struct Fault {
  std::string check;
  int index;  // the variable (-1 for the gap)
  std::string text;
};
struct Faults {
  std::vector<Fault> list;
  std::map<std::string, int> count;  // by check
  double max_dual = 0.0;             // largest relative sign violation of a multiplier
  void add(const std::string& check, int index, const std::string& text);
  bool empty() const { return list.empty(); }
  bool has(const std::string& check, int index) const;
  std::string counts() const;  // "sign 2, gap 1"
  std::string text() const;    // the first three faults of each check, one a line
};

// How far a value of the answer may lie from the solver's own: 0 for values
// handed over in binary, half the last printed place for a file's. Each check
// widens its tolerance by what the rounding of the values it reads can move.
using Resolution = double (*)(double);
double exact(double);

// Checks the answer with `tol` relative to max(1, |c_j|, max_i |y_i a_ij|)
// for a column's reduced cost, max(1, |y_i|) for a row's multiplier,
// max(1, |bound|) for a value on a bound and max(1, |objective|) for the
// dual value.
Faults check(const Lp& lp, const Answer& a, double tol, Resolution resolution = exact);

// Each fault a test failure, and one that counts them by check.
void expect_none(const Faults& f);

}  // namespace duals
