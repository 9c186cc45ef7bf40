// tests/apps/run_kit.h — runs the program orbe of the build tree in a folder
// of its own and collects what it left: exit status, standard output,
// standard error and the files of the folder.
#pragma once

#include <filesystem>
#include <string>

namespace orbe_test {

struct ProgramRun {
  int exit_status = -1;  // the program's exit status (-1: it did not exit normally)
  std::string out;       // standard output
  std::string err;       // standard error
  std::filesystem::path dir;
  std::string file(const std::string& name) const;  // contents of a file of the folder ("" when absent)
  bool has(const std::string& name) const;          // the folder holds that file
};

// A new, empty folder `name` under this process's working directory.
std::filesystem::path fresh_folder(const std::string& name);
// Runs build/bin/orbe in `dir` with `args` appended to its command line
// (already quoted as needed); standard output and error go to files of the
// test's working directory, never into `dir`. With `wall_seconds` > 0 the run
// is killed after that long (exit status 124 then).
ProgramRun run_orbe(const std::filesystem::path& dir, const std::string& args = "", int wall_seconds = 0);

// The last value printed on a "- LP solved - optimal value" line; NaN when
// there is none.
double printed_optimum(const std::string& out);

}  // namespace orbe_test
