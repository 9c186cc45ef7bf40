// tests/apps/run_kit.h — runs the program orbe of the build tree in a folder
// of its own and collects what it left: exit status, standard output,
// standard error and the files of the folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orbe_test {

struct ProgramRun {
  int exit_status = -1;  // the program's exit status (-1: it did not exit normally)
  std::string out;       // standard output
  std::string err;       // standard error
  std::filesystem::path dir;
  std::string file(const std::string& name) const;  // contents of a file of the folder ("" when absent)
  bool has(const std::string& name) const;          // the folder holds that file
};

// The names of the entries of a folder, sorted.
std::vector<std::string> folder_files(const std::filesystem::path& dir);

// A new, empty folder `name` under this process's working directory.
std::filesystem::path fresh_folder(const std::string& name);
// Runs build/bin/orbe in `dir` with `args` appended to its command line
// (already quoted as needed); standard output and error go to files of the
// test's working directory, never into `dir`. With `wall_seconds` > 0 the run
// is killed after that long (exit status 124 then).
ProgramRun run_orbe(const std::filesystem::path& dir, const std::string& args = "", int wall_seconds = 0);

// A run of build/bin/orbe in the background: started in `dir` (TMPDIR
// naming `tmpdir` when that is not empty), its standard output and error in
// files of the test's working directory, its standard input /dev/null.
struct BackgroundRun {
  int pid = -1;
  std::filesystem::path dir, out, err;
  bool ended = false;  // it has ended and its status is in `status`
  int status = 0;      // its wait status
  std::string output() const;  // its standard output so far
};
BackgroundRun start_orbe(const std::filesystem::path& dir, const std::filesystem::path& tmpdir = {});
// Waits until its standard output holds `text` at least `count` times, at
// most `seconds`; false when it did not (or the run ended first).
bool wait_for_output(BackgroundRun& run, const std::string& text, int count, int seconds);
// Sends the signal to it.
void signal_orbe(const BackgroundRun& run, int signal);
// Waits for its end (killed after `seconds`) and collects what it left as
// run_orbe does; `signal` receives the signal that ended it (0: it exited).
ProgramRun finish_orbe(BackgroundRun& run, int seconds, int* signal = nullptr);

// The last value printed on a "- LP solved - optimal value" line; NaN when
// there is none.
double printed_optimum(const std::string& out);

// The activity of column `name` in the columns section of the text of an IP
// or LP solution file (NaN when it has no such line).
double solution_column(const std::string& file, const std::string& name);

// A test-name suffix from a model file's name: its stem, every character
// but letters and digits as '_'.
std::string file_case_name(const std::string& file);

}  // namespace orbe_test
