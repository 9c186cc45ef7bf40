#include "tests/apps/run_kit.h"

#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "tests/support/test_support.h"

namespace orbe_test {

namespace fs = std::filesystem;

namespace {

std::string quoted(const fs::path& p) {
  std::string s = "'";
  for (char ch : p.string()) {
    if (ch == '\'') {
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
  std::error_code ec;
  return fs::is_regular_file(dir / name, ec);
}

fs::path fresh_folder(const std::string& name) {
  fs::path dir = work_dir() / name;
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  return dir;
}

ProgramRun run_orbe(const fs::path& dir, const std::string& args, int wall_seconds) {
  ProgramRun run;
  run.dir = dir;
  const fs::path out = work_dir() / (dir.filename().string() + ".stdout");
  const fs::path err = work_dir() / (dir.filename().string() + ".stderr");
  const std::string limit = wall_seconds > 0 ? "timeout -k 10 " + std::to_string(wall_seconds) + " " : "";
  const std::string cmd = "cd " + quoted(dir) + " && " + limit + quoted(binary_dir() / "bin" / "orbe") +
                          (args.empty() ? "" : " " + args) + " >" + quoted(out) + " 2>" + quoted(err) +
                          " </dev/null";
  const int rc = std::system(cmd.c_str());
  if (rc != -1 && WIFEXITED(rc)) run.exit_status = WEXITSTATUS(rc);
  run.out = read_file(out);
  run.err = read_file(err);
  return run;
}

double printed_optimum(const std::string& out) {
  const std::string label = "- LP solved - optimal value";
  double value = std::numeric_limits<double>::quiet_NaN();
  for (std::size_t at = out.find(label); at != std::string::npos; at = out.find(label, at + 1)) {
    const char* begin = out.c_str() + at + label.size();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    if (end != begin) value = v;
  }
  return value;
}

}  // namespace orbe_test
