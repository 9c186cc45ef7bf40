// The pivoting cut families on the program road, the subset that runs in
// CI: p0033, lseu and gt2 with root processing at the families-off setting
// and one of lift & project, lift & project v2, pivot & reduce, pivot &
// reduce v2 turned on, or the IP preprocessing presets 2 (lift & project,
// pivot & reduce, reduce & split) and 3 (the first two and both v2): each
// search closes at the optimum, the root page's LP value after
// MIP-preprocessing lies between the one before and f*, and the cut pool
// page shows cuts of the families turned on. A line per case gives the
// share of the root gap closed.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tests/apps/miplib_kit.h"
#include "tests/support/test_support.h"

namespace {

struct Setting {
  std::string name;
  std::vector<std::string> lines;
  std::vector<std::string> families;  // the cut pool page's family names
};

const std::vector<Setting>& settings() {
  static const std::vector<Setting> s = {
      {"lap", {"xlapct = 1"}, {"lift & project"}},
      {"lap2", {"xlp2ct = 1"}, {"lift & project v2"}},
      {"par", {"xparct = 1"}, {"pivot & reduce"}},
      {"par2", {"xpr2ct = 1"}, {"pivot & reduce v2"}},
      {"ippre2", {"xippre = 2"}, {"lift & project", "pivot & reduce", "reduce & split"}},
      {"ippre3", {"xippre = 3"}, {"lift & project", "pivot & reduce", "lift & project v2", "pivot & reduce v2"}},
  };
  return s;
}

struct Case {
  netlib::Instance in;
  Setting setting;
};

std::vector<Case> cases() {
  std::vector<Case> v;
  for (const netlib::Instance& in : miplib::table({"p0033", "lseu", "gt2"}))
    for (const Setting& s : settings()) v.push_back({in, s});
  return v;
}

// The number after the label "<family> cuts" of the cut pool page (cuts of
// the family added to the LP), -1 when the page has no such line.
double pool_cuts(const std::string& sta, const std::string& family) {
  const std::string label = family + " cuts";
  const std::size_t title = sta.find("cut pool");
  if (title == std::string::npos) return -1.0;
  std::size_t at = sta.find(label, title);
  if (at == std::string::npos) return -1.0;
  at += label.size();
  while (at < sta.size() && !std::isdigit(static_cast<unsigned char>(sta[at])) && sta[at] != '\n') ++at;
  if (at >= sta.size() || sta[at] == '\n') return -1.0;
  return std::stod(sta.substr(at));
}

class MiplibPivoting : public testing::TestWithParam<Case> {};

TEST_P(MiplibPivoting, ClosesWithTheFamilysCuts) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  const Case& c = GetParam();
  std::vector<std::string> extra = miplib::families_off();
  extra.insert(extra.end(), c.setting.lines.begin(), c.setting.lines.end());
  const miplib::ProgramAnswer a = miplib::run_program(c.in, "pivoting_" + c.in.name + "_" + c.setting.name, extra);
  miplib::expect_program_answer(c.in, a, true);
  miplib::expect_root_page(c.in, a);
  const std::string sta = a.run.file("run.sta");
  double cuts = 0.0;
  std::string shown;
  for (const std::string& f : c.setting.families) {
    const double n = pool_cuts(sta, f);
    EXPECT_GE(n, 0.0) << "no line for " << f << " on the cut pool page";
    if (n > 0.0) cuts += n;
    shown += " " + f + " " + std::to_string(static_cast<long>(n));
  }
  EXPECT_GT(cuts, 0.0) << "no cuts of the families on the cut pool page";
  const auto pages = miplib::root_pages(sta);
  double closed = 0.0;
  if (!pages.empty() && pages.front().count("LP value before MIP-preprocessing") &&
      pages.front().count("LP value after MIP-preprocessing")) {
    const double before = pages.front().at("LP value before MIP-preprocessing");
    const double after = pages.front().at("LP value after MIP-preprocessing");
    const double room = c.in.optimum - before;
    closed = room > 1e-9 * miplib::scale(c.in.optimum) ? (after - before) / room : 1.0;
  }
  std::printf("%-8s %-7s root gap closed %6.3f  nodes %7ld  %6.2f s |%s\n", c.in.name.c_str(), c.setting.name.c_str(),
              closed, a.page.nodes, a.seconds, shown.c_str());
}

INSTANTIATE_TEST_SUITE_P(Miplib, MiplibPivoting, testing::ValuesIn(cases()), [](const auto& info) {
  return miplib::case_name(info.param.in) + "_" + info.param.setting.name;
});

}  // namespace
