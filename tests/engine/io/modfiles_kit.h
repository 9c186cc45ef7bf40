// tests/engine/io/modfiles_kit.h — what the model-export tests share: the
// model as the LP driver's export step sees it, a copy of it in the model's
// own terms, and the comparison of two such copies.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace modkit {

// The engine's model at the export step: xbdimr, xrstlp, xchklp; xrtcod.
int prepare();

// A copy of the model: columns with their (row, value) entries in row order,
// costs and bounds (+-1e20 when open), row activity bounds (the logical of
// row i has the bounds [-upper, -lower]), integer and 0-1 columns by their
// marks and bounds.
struct Model {
  int m = 0, n = 0, nz = 0, mxj = 0;
  std::vector<std::vector<std::pair<int, double>>> entries;  // 1..n
  std::vector<double> cost, lb, ub;                         // 1..n
  std::vector<double> row_lo, row_up;                       // 1..m
  std::vector<char> integer, binary;                        // 1..n
  double objcn = 0.0;
};
Model take();

// What differs between the model `want` and the model `got`, at most 12
// lines: counts, entries, costs, bounds, integer columns and (with `objcn`)
// the objective constant. Values must agree bit for bit; a row bound that a
// range moved (both row bounds finite and apart) to 1e-12 relative.
std::vector<std::string> differences(const Model& want, const Model& got, bool objcn);
// The lines joined for a failure message.
std::string text(const std::vector<std::string>& lines);

// Lines of a text file, trailing blanks removed; with `widths` the length of
// each line with its trailing blanks.
std::vector<std::string> trimmed_lines(const std::string& path, std::vector<int>* widths = nullptr);

}  // namespace modkit
