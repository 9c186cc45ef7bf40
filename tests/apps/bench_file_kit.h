// tests/apps/bench_file_kit.h — the result files of the benchmark runs
// ("lpbench.res", "ipbench.res") read back by their columns, and a folder
// set up for one run of the program.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orbe_test {

// One model line of a result file: solved, or "convert failed".
struct BenchLine {
  std::string text;   // the line as written
  std::string label;  // trailing blanks removed
  bool failed = false;
  int rc = 0, ert = 0;  // of a failed line
  // LP line: value, sx-its, IPM-its, secs, s, r, l, %dev.
  // IP line: xfunbf, xfunaf, xzbest ("xinf": NaN, xinf set), r, s, nodes, iter, mins.
  double value = 0, before = 0, after = 0, best = 0, seconds = 0, deviation = 0;
  long iterations = 0, ipm = 0, nodes = 0;
  int s = 0, r = 0, l = 0;
  bool xinf = false;
};

struct BenchFile {
  std::vector<std::string> lines;  // every line of the file
  bool well_formed = false;        // title, header and rule in place
  std::string header;
  std::vector<BenchLine> models;   // the lines between the two rules
  bool has_total = false;          // the second rule and the total line close the file
  long total_iterations = 0, total_ipm = 0, total_nodes = 0;
  double total_time = 0;
};

// Reads a result file's text; `ip` for "ipbench.res".
BenchFile parse_bench(const std::string& text, bool ip);

// A fresh folder `name` holding the profile (a benchmark run of kind
// xinfor over the list "list.txt", without LP preprocessing, plus the extra
// lines), the list and copies of the hand-made models of tests/data/bench.
std::filesystem::path bench_folder(const std::string& name, int xinfor, const std::string& list,
                                   const std::string& extra_profile = "");

}  // namespace orbe_test
