// tests/engine/io/io_kit.h — a small LP state for the report tests: 4 columns
// and 3 rows held in owned vectors, the engine's address variables pointed at
// them, names in the name store.
//
// Unscaled state (logical xn + i carries minus the row activity):
//   j  name              lb     ub       x              dj     key
//   1  x1                -inf   +inf     0              0      -
//   2  fixed3            3      3+1e-9   3              1.5    at upper, superbasic
//   3  long_column_name  1      10       0.9998         0      basic
//   4  y                 0      5        2.5            0      integer, basic
//   5  r1 (row >= 2)     -inf   -2       -2             -0.5   at upper
//   6  r2 (row <= 6)     -6     +inf     -6             0.25   -
//   7  free_row_name     -inf   +inf     -999999.99999  0      basic
// Costs 1234567.5, 5e-6, -99999.99999, 2.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace iokit {

constexpr int kN = 4;
constexpr int kM = 3;
constexpr int kJ = kN + kM;

struct LpFixture {
  std::vector<double> lb, ub, x, dj, scal, cost, lpsol, lpdj, intso, djint, lbsav, ubsav, sowsc;
  std::vector<std::int32_t> key, inact, rcptr, rclen, rnptr, rnlen;
  std::vector<std::int8_t> typ;
  std::string names;  // name store, 1-based through xrcnam

  LpFixture();
  // Resets the engine words the reports read and points the address
  // variables at this fixture; runtime units are closed.
  void install();
  // Stores the state scaled: columns by cf (when `cols`), rows by rf; finite
  // bounds and values times the factor, reduced costs divided by it.
  void scale(const std::vector<double>& cf, const std::vector<double>& rf, bool cols);
};

// The lines of a text file (without line ends).
std::vector<std::string> file_lines(const std::string& path);
void write_lines(const std::string& path, const std::vector<std::string>& lines);
// Text padded with blanks to n characters.
std::string pad(std::string s, std::size_t n);

}  // namespace iokit
