/*
 * Runs the benchmark script through the shell, catches its two output streams in files and turns
 * the printed text into tables of strings. Both table readers look for a line by its first
 * characters and then collect rows until a line starting with "==" or "--". Cells stay text until
 * field_number converts them, so a caller can check a word or a number in the same column.
 */
#include "tests/apps/bench_script_kit.h"

#include <sys/wait.h>

#include <cstdlib>
#include <limits>
#include <sstream>

#include "tests/support/test_support.h"

namespace orbe_test {

namespace {

std::vector<std::string> fields(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> v;
  for (std::string f; in >> f;) v.push_back(f);
  return v;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) v.push_back(line);
  return v;
}

bool starts(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

std::string trim(const std::string& s) {
  const std::size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return std::string();
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

std::string cut(const std::string& s, std::size_t from, std::size_t len) {
  return from < s.size() ? trim(s.substr(from, len)) : std::string();
}

}  // namespace

// The two capture files have fixed names, so runs that share a work_dir must not overlap, and each
// run overwrites the last one's output.
ScriptRun run_bench_script(const std::string& args, const std::string& env, int wall_seconds) {
  ScriptRun r;
  const std::filesystem::path out = work_dir() / "bench_script.stdout";
  const std::filesystem::path err = work_dir() / "bench_script.stderr";
  const std::string cmd = "cd '" + work_dir().string() + "' && " + (env.empty() ? "" : "env " + env + " ") +
                          "timeout -k 10 " + std::to_string(wall_seconds) + " bash '" +
                          (source_dir() / "bench" / "netlib_bench.sh").string() + "' -b '" + binary_dir().string() +
                          "' " + args + " >'" + out.string() + "' 2>'" + err.string() + "' </dev/null";
  const int rc = std::system(cmd.c_str());
  // A run stopped by timeout still counts as a normal exit, with timeout's own code such as 124.
  // The -1 stays only when system() failed or the shell died on a signal.
  if (rc != -1 && WIFEXITED(rc)) r.exit_status = WEXITSTATUS(rc);
  r.out = read_file(out);
  r.err = read_file(err);
  return r;
}

int ScriptTable::column(const std::string& name, int nth) const {
  for (std::size_t k = 0; k < header.size(); ++k) {
    // The countdown runs only on a name match: for the header "a b a", column("a", 1) passes field
    // 0 and returns 2.
    if (header[k] == name && nth-- == 0) return static_cast<int>(k);
  }
  return -1;
}

const std::vector<std::string>* ScriptTable::row(const std::string& first) const {
  for (const std::vector<std::string>& r : rows) {
    if (!r.empty() && r[0] == first) return &r;
  }
  return nullptr;
}

ScriptTable instance_table(const std::string& out, const std::string& title) {
  ScriptTable t;
  const std::vector<std::string> lines = lines_of(out);
  std::size_t k = 0;
  while (k < lines.size() && !starts(lines[k], title)) ++k;
  // A title on the last line has no header below it and counts as not found.
  if (k + 1 >= lines.size()) return t;
  t.found = true;
  t.header = fields(lines[k + 1]);
  for (k += 2; k < lines.size() && !starts(lines[k], "==") && !starts(lines[k], "--"); ++k) {
    t.rows.push_back(fields(lines[k]));
  }
  for (; k < lines.size() && starts(lines[k], "--"); ++k) t.closing.push_back(lines[k]);
  return t;
}

std::vector<RootRow> root_table(const std::string& out) {
  std::vector<RootRow> v;
  const std::vector<std::string> lines = lines_of(out);
  std::size_t k = 0;
  while (k < lines.size() && !starts(lines[k], "id   row")) ++k;
  for (++k; k < lines.size() && !starts(lines[k], "--") && !starts(lines[k], "=="); ++k) {
    const std::string& l = lines[k];
    RootRow r;
    // Names such as "bound reduction" contain blanks, so these columns are cut by position; only
    // the figures after them can be split at blanks.
    r.id = cut(l, 0, 4);
    r.name = cut(l, 5, 22);
    r.sw = cut(l, 28, 11);
    // The figures: added, models, g alone, g lost, s alone, s w/o; the
    // settings' rows leave models, g lost and s w/o blank.
    const std::vector<std::string> f = fields(l.size() > 39 ? l.substr(39) : std::string());
    if (f.size() == 6) {
      r.added = f[0], r.models = f[1], r.g_alone = f[2], r.g_lost = f[3], r.s_alone = f[4], r.s_without = f[5];
    } else if (f.size() == 3) {
      r.added = f[0], r.g_alone = f[1], r.s_alone = f[2];
    }
    v.push_back(r);
  }
  return v;
}

double field_number(const std::string& field) {
  char* end = nullptr;
  const double v = std::strtod(field.c_str(), &end);
  // For an empty field *end is '\0' as well, so it needs its own test. Text left after the number,
  // as in "1!", also gives NaN.
  if (field.empty() || *end != '\0') return std::numeric_limits<double>::quiet_NaN();
  return v;
}

}  // namespace orbe_test
