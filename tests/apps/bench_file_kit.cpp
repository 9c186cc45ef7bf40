/*
 * Sets up the input folder of a benchmark run and reads the run's result text back into fields by
 * fixed column positions. The parser takes the title, header and opening rule first, then one
 * model line after another up to the closing rule, then the total. It returns early with what it
 * has when a part does not fit, so callers check well_formed and has_total before relying on the
 * values. An unreadable number does not stop it: it comes back as NaN, or as -1 for a whole
 * number.
 */
#include "tests/apps/bench_file_kit.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "tests/apps/run_kit.h"
#include "tests/support/test_support.h"

namespace orbe_test {

namespace fs = std::filesystem;

namespace {

// substr throws when the start lies past the end, so the test lets a line that is too short give
// empty fields instead.
std::string cut(const std::string& s, std::size_t from, std::size_t len) {
  return from < s.size() ? s.substr(from, len) : std::string();
}

std::string trim(std::string s) {
  const std::size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return std::string();
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// A number in columns from+1 .. from+len; NaN when the field is not one.
double num(const std::string& s, std::size_t from, std::size_t len) {
  const std::string f = trim(cut(s, from, len));
  char* end = nullptr;
  const double v = std::strtod(f.c_str(), &end);
  // strtod must use up the field: "12a" stops at the a and gives NaN. An empty field also ends on
  // the terminator, so it needs its own test.
  if (f.empty() || *end != '\0') return std::numeric_limits<double>::quiet_NaN();
  return v;
}

long whole(const std::string& s, std::size_t from, std::size_t len) {
  const double v = num(s, from, len);
  return std::isnan(v) ? -1 : static_cast<long>(v);
}

BenchLine model_line(const std::string& t, bool ip) {
  BenchLine m;
  m.text = t;
  if (cut(t, 19, 15) == "convert failed ") {
    m.failed = true;
    m.label = trim(cut(t, 0, 19));
    m.rc = static_cast<int>(whole(t, 34, 8));
    m.ert = static_cast<int>(whole(t, 42, 8));
    return m;
  }
  // The fields adjoin, and the last one ends at the length of the rule line: 66 + 8 = 74 here, 61
  // + 10 = 71 in the LP layout.
  if (ip) {
    m.label = trim(cut(t, 0, 8));
    m.before = num(t, 8, 13);
    m.after = num(t, 21, 13);
    m.xinf = trim(cut(t, 34, 13)) == "xinf";
    m.best = num(t, 34, 13);
    m.r = static_cast<int>(whole(t, 47, 2));
    m.s = static_cast<int>(whole(t, 49, 2));
    m.nodes = whole(t, 51, 7);
    m.iterations = whole(t, 58, 8);
    m.seconds = num(t, 66, 8);
  } else {
    m.label = trim(cut(t, 0, 9));
    m.value = num(t, 9, 20);
    m.iterations = whole(t, 29, 10);
    m.ipm = whole(t, 39, 8);
    m.seconds = num(t, 47, 8);
    m.s = static_cast<int>(whole(t, 55, 2));
    m.r = static_cast<int>(whole(t, 57, 2));
    m.l = static_cast<int>(whole(t, 59, 2));
    m.deviation = num(t, 61, 10);
  }
  return m;
}

}  // namespace

BenchFile parse_bench(const std::string& text, bool ip) {
  BenchFile f;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) f.lines.push_back(line);
  const std::string rule(ip ? 74 : 71, '-');
  // Title, (an empty line,) header, rule.
  const std::size_t head = ip ? 2 : 1;
  if (f.lines.size() < head + 2) return f;
  if (ip && !f.lines[1].empty()) return f;
  f.header = f.lines[head];
  if (f.lines[head + 1] != rule) return f;
  f.well_formed = true;
  std::size_t k = head + 2;
  // Without a closing rule k ends at the line count, and the size test below then returns before
  // lines[k + 1] is read.
  for (; k < f.lines.size() && f.lines[k] != rule; ++k) f.models.push_back(model_line(f.lines[k], ip));
  // The closing rule and the total, and nothing after them.
  if (k + 2 != f.lines.size() || cut(f.lines[k + 1], 0, 11) != "Grand Total") return f;
  const std::string& t = f.lines[k + 1];
  f.has_total = true;
  if (ip) {
    f.total_nodes = whole(t, 50, 8);
    f.total_iterations = whole(t, 58, 8);
    f.total_time = num(t, 66, 8);
  } else {
    f.total_iterations = whole(t, 27, 12);
    f.total_ipm = whole(t, 39, 8);
    f.total_time = num(t, 47, 10);
  }
  return f;
}

fs::path bench_folder(const std::string& name, int xinfor, const std::string& list, const std::string& extra_profile) {
  const fs::path dir = fresh_folder(name);
  write_file(dir / "xorbe.pro", "xinfor = " + std::to_string(xinfor) + "\nxfnmps = 'list.txt'\nxlppre = -1\n" +
                                    extra_profile);
  write_file(dir / "list.txt", list);
  // copy_file throws when the target exists, so the model folder must hold no list.txt or
  // xorbe.pro.
  for (const auto& e : fs::directory_iterator(test_data_dir() / "bench")) fs::copy_file(e.path(), dir / e.path().filename());
  return dir;
}

}  // namespace orbe_test
