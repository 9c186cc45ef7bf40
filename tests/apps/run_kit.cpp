/*
 * Runs the program orbe either to its end through a shell or in the background through fork and
 * exec, and gathers what it left into a ProgramRun. Both roads name the two stream files after the
 * last part of the run's folder, so runs from folders with the same last name write the same
 * files. A background run goes from start_orbe through wait_for_output and signal_orbe to
 * finish_orbe, and its BackgroundRun carries the state between them. Whichever call first sees the
 * child gone keeps its wait status there. The other functions prepare folders and pick values out
 * of text.
 */
#include "tests/apps/run_kit.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <sstream>
#include <thread>

#include "tests/support/test_support.h"

namespace orbe_test {

namespace fs = std::filesystem;

namespace {

std::string quoted(const fs::path& p) {
  std::string s = "'";
  for (char ch : p.string()) {
    if (ch == '\'') {
      // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one added
      // and a new quote opened: it's becomes 'it'\''s'.
      s += "'\\''";
    } else {
      s += ch;
    }
  }
  return s + "'";
}

}  // namespace

std::string ProgramRun::file(const std::string& name) const {
  return has(name) ? read_file(dir / name) : std::string();
}

bool ProgramRun::has(const std::string& name) const {
  // With the error code a missing folder or file gives false instead of an exception.
  std::error_code ec;
  return fs::is_regular_file(dir / name, ec);
}

std::vector<std::string> folder_files(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // The iterator's order is unspecified; sorting lets a test compare with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

fs::path fresh_folder(const std::string& name) {
  fs::path dir = work_dir() / name;
  std::error_code ec;
  // Errors of the removal are dropped, but create_directories throws when the folder cannot be
  // made.
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  return dir;
}

ProgramRun run_orbe(const fs::path& dir, const std::string& args, int wall_seconds) {
  ProgramRun run;
  run.dir = dir;
  const fs::path out = work_dir() / (dir.filename().string() + ".stdout");
  const fs::path err = work_dir() / (dir.filename().string() + ".stderr");
  // timeout sends TERM after wall_seconds, and KILL 10 seconds later if the program is still
  // there.
  const std::string limit = wall_seconds > 0 ? "timeout -k 10 " + std::to_string(wall_seconds) + " " : "";
  const std::string cmd = "cd " + quoted(dir) + " && " + limit + quoted(binary_dir() / "bin" / "orbe") +
                          (args.empty() ? "" : " " + args) + " >" + quoted(out) + " 2>" + quoted(err) +
                          " </dev/null";
  const int rc = std::system(cmd.c_str());
  // rc is the wait status of the shell, not of the program itself; a failed cd also shows up here
  // as an exit status.
  if (rc != -1 && WIFEXITED(rc)) run.exit_status = WEXITSTATUS(rc);
  run.out = read_file(out);
  run.err = read_file(err);
  return run;
}

std::string BackgroundRun::output() const { return read_file(out); }

BackgroundRun start_orbe(const fs::path& dir, const fs::path& tmpdir) {
  BackgroundRun run;
  run.dir = dir;
  run.out = work_dir() / (dir.filename().string() + ".stdout");
  run.err = work_dir() / (dir.filename().string() + ".stderr");
  const std::string program = (binary_dir() / "bin" / "orbe").string();
  const pid_t pid = ::fork();
  // Failures in the child leave with 127, as a shell does for a command it cannot find. _exit,
  // unlike exit, neither flushes stdio buffers nor runs exit handlers copied from the parent.
  if (pid == 0) {
    // The child: its folder, TMPDIR, its three streams, then the program.
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    if (!tmpdir.empty()) ::setenv("TMPDIR", tmpdir.c_str(), 1);
    const int in = ::open("/dev/null", O_RDONLY);
    const int o = ::open(run.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = ::open(run.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || o < 0 || e < 0) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(o, 1);
    ::dup2(e, 2);
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  run.pid = pid;
  return run;
}

namespace {

// True once the run has ended (its status kept).
bool reaped(BackgroundRun& run) {
  // A child can be waited for only once, so later calls answer from `ended`. For a pid of 0 or
  // less waitpid would match other children.
  if (run.ended || run.pid <= 0) return true;
  if (::waitpid(run.pid, &run.status, WNOHANG) != run.pid) return false;
  run.ended = true;
  return true;
}

}  // namespace

bool wait_for_output(BackgroundRun& run, const std::string& text, int count, int seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    const std::string out = run.output();
    int found = 0;
    // Counts over the whole output since the start, not just what is new. Stepping by one counts
    // overlapping matches too: "aa" is found twice in "aaa".
    for (std::size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) ++found;
    if (found >= count) return true;
    // Looked at after the count, so a run that has already ended with enough matches still gives
    // true.
    if (reaped(run)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

void signal_orbe(const BackgroundRun& run, int signal) {
  // kill with 0 or -1 would reach a whole group of processes.
  if (run.pid > 0) ::kill(run.pid, signal);
}

ProgramRun finish_orbe(BackgroundRun& run, int seconds, int* signal) {
  ProgramRun r;
  r.dir = run.dir;
  if (signal != nullptr) *signal = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!reaped(run) && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!run.ended) {
    // Past its time: killed, and reported as no normal end.
    ::kill(run.pid, SIGKILL);
    ::waitpid(run.pid, &run.status, 0);
  } else if (run.pid > 0) {
    // A run that exited leaves *signal at 0; one ended by a signal leaves exit_status at -1.
    if (WIFEXITED(run.status)) r.exit_status = WEXITSTATUS(run.status);
    if (WIFSIGNALED(run.status) && signal != nullptr) *signal = WTERMSIG(run.status);
  }
  run.pid = -1;
  r.out = read_file(run.out);
  r.err = read_file(run.err);
  return r;
}

double printed_optimum(const std::string& out) {
  const std::string label = "- LP solved - optimal value";
  double value = std::numeric_limits<double>::quiet_NaN();
  for (std::size_t at = out.find(label); at != std::string::npos; at = out.find(label, at + 1)) {
    const char* begin = out.c_str() + at + label.size();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    // A label with no number after it keeps the earlier value; after lines with -8 and -9.5 the
    // result is -9.5.
    if (end != begin) value = v;
  }
  return value;
}

double solution_column(const std::string& file, const std::string& name) {
  std::istringstream lines(file);
  std::string line;
  bool columns = false;
  while (std::getline(lines, line)) {
    // Lines before this heading are skipped, so a row with the same name cannot match.
    if (line.find("section 2 - columns") != std::string::npos) columns = true;
    if (!columns) continue;
    std::istringstream fields(line);
    std::string number, column, status, activity;
    // The activity is the fourth field: "7 x2 BS 4.5" gives 4.5 for x2. Lines with fewer fields
    // are passed over.
    if (fields >> number >> column >> status >> activity && column == name) return std::stod(activity);
  }
  return std::nan("");
}

std::string file_case_name(const std::string& file) {
  // stem drops the folder and the last extension only: "dir/a-1.mps.gz" becomes "a_1_mps".
  std::string s = std::filesystem::path(file).stem().string();
  for (char& ch : s)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return s;
}

}  // namespace orbe_test
