// tests/apps/bench_script_kit.h — bench/netlib_bench.sh of the source tree
// run against the build tree's program, and the tables of its MIP mode read
// back from what it prints.
#pragma once

#include <string>
#include <vector>

namespace orbe_test {

struct ScriptRun {
  int exit_status = -1;  // -1: it did not exit normally
  std::string out, err;
};
// Runs the script with `args` (quoted as needed) and the program of the build
// tree, after the environment assignments `env` ("NAME=value ...", quoted
// as needed); killed after `wall_seconds`.
ScriptRun run_bench_script(const std::string& args, const std::string& env = "", int wall_seconds = 600);

// A per-instance table of the MIP mode: the line after the title that
// starts with `title` is the header, the lines below it up to the next "--"
// or "==" line are the rows; every line split into its blank-separated
// fields.
struct ScriptTable {
  bool found = false;
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> closing;  // the "--" lines that follow the rows
  // The position of the `nth` (from 0) header field `name`; -1 when absent.
  int column(const std::string& name, int nth = 0) const;
  // The row whose first field is `first`; null when there is none.
  const std::vector<std::string>* row(const std::string& first) const;
};
ScriptTable instance_table(const std::string& out, const std::string& title);

// A row of the root table (-f), by its columns: the family id ("-" for a
// root step, "" for the three settings' rows), the row's name and switch,
// and its figures as printed.
struct RootRow {
  std::string id, name, sw, added, models, g_alone, g_lost, s_alone, s_without;
};
std::vector<RootRow> root_table(const std::string& out);

// The number a field holds; NaN when it is not one.
double field_number(const std::string& field);

}  // namespace orbe_test
