/*
 * Crosses instances with the cut families, runs the program once per case and judges the run from
 * its statistics file. A family's table entry drives both ends of a case: its parameter names
 * become the option lines, and its name plus " cuts" is the label looked up afterwards. The cut
 * pool page is cut up by fixed columns into a map from label to value, so lookups match whole
 * labels. The checks are non-fatal, so a failing case still prints its line of figures.
 */
#include "tests/apps/miplib_mrfam_kit.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace mrroad {

namespace {

std::string trim(const std::string& s) {
  // Only blanks are stripped, not tabs; a string of blanks alone gives "".
  const std::size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// The columns [from, from + width) of a line (1-based), "" beyond its end.
std::string columns(const std::string& line, std::size_t from, std::size_t width) {
  // substr clips a width that runs past the end but throws for a start beyond it, hence the test
  // on the start.
  return from - 1 < line.size() ? line.substr(from - 1, width) : std::string();
}

}  // namespace

const std::vector<Family>& families() {
  // The names must match the page's labels to the character, since they are used as lookup keys.
  static const std::vector<Family> ten = {
      {"mr (HC)", 16, "xmtrgo", "xmclgo", "xmcugo"},        {"mr (T1)", 17, "xmtrt1", "xmclt1", "xmcut1"},
      {"mr (T2)", 18, "xmtrt2", "xmclt2", "xmcut2"},        {"mr (T3)", 19, "xmtrt3", "xmclt3", "xmcut3"},
      {"mr (SP)", 20, "xmtrsp", "xmclsp", "xmcusp"},        {"lifted mr (HC)", 21, "xmtlgo", "xmllgo", "xmlugo"},
      {"lifted mr (T1)", 22, "xmtlt1", "xmllt1", "xmlut1"}, {"lifted mr (T2)", 23, "xmtlt2", "xmllt2", "xmlut2"},
      {"lifted mr (T3)", 24, "xmtlt3", "xmllt3", "xmlut3"}, {"lifted mr (SP)", 25, "xmtlsp", "xmllsp", "xmlusp"},
  };
  return ten;
}

std::vector<std::string> lines_of(const Family& f) {
  // This return must come first: the family "none" has null parameter names, and building a
  // std::string from null is undefined.
  if (f.id == 0) return {};
  return {std::string(f.on) + " = 1", std::string(f.lo) + " = 2", std::string(f.hi) + " = 2"};
}

std::string case_name(const Case& c) {
  std::string s = miplib::case_name(c.in) + "_";
  // Test names allow no blanks or parentheses, so "lifted mr (HC)" on p0033 ends in "liftedmrHC";
  // the result also names the run's folder.
  for (const char* p = c.family.name; *p != '\0'; ++p) {
    if (std::isalnum(static_cast<unsigned char>(*p))) s += *p;
  }
  return s;
}

std::vector<std::string> models() { return {"p0033", "lseu", "gt2"}; }

std::vector<Case> cases(const std::vector<netlib::Instance>& instances) {
  std::vector<Case> v;
  for (const netlib::Instance& in : instances) {
    // The baseline comes first, so each instance gives eleven cases and three instances give
    // thirty-three.
    v.push_back({in, Family{"none", 0, nullptr, nullptr, nullptr}});
    for (const Family& f : families()) v.push_back({in, f});
  }
  return v;
}

std::map<std::string, double> cut_pool_page(const std::string& statistics) {
  // Title "cut pool" from column 25, a blank record, then pairs: label 1
  // from column 2, value 1 in columns 24-35, label 2 from column 42, value 2
  // in columns 63-74; the page ends at an empty line.
  std::map<std::string, double> page;
  std::istringstream in(statistics);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    // Without this, a line ending in CR LF would never count as empty and the page would not end.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!inside) {
      inside = trim(line) == "cut pool" && line.rfind(std::string(24, ' '), 0) == 0;
      continue;
    }
    if (line.empty()) {
      // The empty record under the title comes before any value is stored, so it is skipped; the
      // first empty line after a value ends the page.
      if (!page.empty()) break;
      continue;
    }
    const auto take = [&page](const std::string& label, const std::string& value) {
      const std::string v = trim(value);
      // Half-filled lines and bare percent columns give no entry; a label that occurs twice keeps
      // its last value.
      if (label.empty() || label == "%" || v.empty()) return;
      char* end = nullptr;
      const double d = std::strtod(v.c_str(), &end);
      // strtod leaves end at the start when it reads no number, so text in a value column is
      // dropped instead of stored as 0.
      if (end != v.c_str()) page[label] = d;
    };
    take(trim(columns(line, 2, 22)), columns(line, 24, 12));
    take(trim(columns(line, 42, 21)), columns(line, 63, 12));
  }
  return page;
}

Figures expect_case(const Case& c) {
  Figures out;
  std::vector<std::string> extra = miplib::families_off();
  for (const std::string& line : lines_of(c.family)) extra.push_back(line);
  const miplib::ProgramAnswer a = miplib::run_program(c.in, "mrroad_" + case_name(c), extra);
  out.seconds = a.seconds;
  out.nodes = a.page.nodes;
  miplib::expect_program_answer(c.in, a, true);
  miplib::expect_root_page(c.in, a);
  const std::string sta = a.run.file("run.sta");
  const std::vector<std::map<std::string, double>> pages = miplib::root_pages(sta);
  if (!pages.empty() && pages.front().count("LP value before MIP-preprocessing") &&
      pages.front().count("LP value after MIP-preprocessing")) {
    out.before = pages.front().at("LP value before MIP-preprocessing");
    out.after = pages.front().at("LP value after MIP-preprocessing");
    // With before 100, after 105 and an optimum of 120, the gap is 20 and the share closed 5 / 20
    // = 0.25. A gap within the tolerance counts as fully closed, which avoids dividing by nearly
    // zero.
    const double gap = c.in.optimum - out.before;
    out.gap_closed = gap > miplib::kTol * miplib::scale(c.in.optimum) ? (out.after - out.before) / gap : 1.0;
  }
  const std::map<std::string, double> pool = cut_pool_page(sta);
  EXPECT_TRUE(pool.count("total cuts added")) << "no cut pool page";
  if (c.family.id != 0) {
    const auto mine = pool.find(std::string(c.family.name) + " cuts");
    EXPECT_NE(mine, pool.end()) << "no line of " << c.family.name << " on the cut pool page";
    if (mine != pool.end()) out.added = mine->second;
  }
  // The other multi-row families are off: none of them adds a cut.
  for (const Family& f : families()) {
    // Id 0 matches no listed family, so the baseline run checks all ten; a family without a line
    // on the page passes as having added nothing.
    if (f.id == c.family.id) continue;
    const auto it = pool.find(std::string(f.name) + " cuts");
    if (it != pool.end()) {
      EXPECT_EQ(it->second, 0.0) << f.name;
    }
  }
  // A negative count means no line was read for the family, as in the baseline run, and prints as
  // a dash.
  const std::string added = out.added < 0 ? "  -" : std::to_string(static_cast<long>(out.added));
  std::printf("  %-7s %-15s root %.6g -> %.6g (f* %.6g), gap closed %5.1f %%, %3s cuts added, %ld nodes, %.2f s\n",
              c.in.name.c_str(), c.family.name, out.before, out.after, c.in.optimum, 100.0 * out.gap_closed,
              added.c_str(), out.nodes, out.seconds);
  return out;
}

}  // namespace mrroad
