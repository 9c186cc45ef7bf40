#include "tests/apps/miplib_root_kit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "tests/apps/run_kit.h"
#include "tests/support/roads_kit.h"
#include "tests/support/test_support.h"

namespace rootrun {

namespace {

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

Step families_off_step() { return {"families_off", miplib::families_off(), ""}; }

std::vector<Step> steps() {
  const std::vector<std::string> base =
      joined(miplib::families_off(), {"xbndrd = 0", "ximpli = 0", "xcored = 0", "xeucrd = 0", "xprlev = 0"});
  auto on = [&](const std::string& name, const std::vector<std::string>& lines, const std::string& label) {
    return Step{name, joined(base, lines), label};
  };
  return {on("xbndrd2", {"xbndrd = 2"}, "bounds reduced"),
          on("ximpli1", {"ximpli = 1"}, "implications"),
          on("ximpli2", {"ximpli = 2"}, "implication cuts"),
          on("ximpli2_nopool", {"ximpli = 2", "xusepl = 0"}, "implication cuts"),
          on("xcored1", {"xcored = 1"}, "simple coeff. reduc."),
          // The extended reduction finds its entries in the rows that a
          // probe's propagation reaches beyond the probed column's own: it
          // needs the implications of probing.
          on("xcored2", {"xcored = 2", "ximpli = 1"}, "enhanced coeff. red."),
          on("xeucrd1", {"xeucrd = 1"}, "euclidean scaled rows"),
          // LP-guided probing needs a cut-off: it acts in the second root
          // processing, after the initial heuristic found an incumbent.
          on("xprlev1", {"xprlev = 1", "xheutp = 1"}, "variables fixed")};
}

std::vector<StepCase> step_cases(const std::vector<netlib::Instance>& instances) {
  std::vector<StepCase> v;
  for (const netlib::Instance& in : instances) {
    for (const Step& s : steps()) v.push_back({in, s});
  }
  return v;
}

std::string case_name(const StepCase& c) { return miplib::case_name(c.in) + "_" + c.step.name; }

std::vector<std::string> ci_subset() {
  return {"egout", "enigma", "flugpl", "lseu", "misc03", "mod008", "p0033", "p0201", "p0282", "rgn", "stein27"};
}

std::vector<std::string> step_subset() { return {"p0033", "p0201", "lseu", "mod008", "rgn", "flugpl"}; }

Outcome run_host(const netlib::Instance& in, const Step& step) {
  const std::filesystem::path dir = orbe_test::fresh_folder("root_" + in.name + "_" + step.name);
  const std::filesystem::path sta = dir / "run.sta";
  std::vector<std::string> lines = step.lines;
  lines.push_back("xfnsta = '" + sta.string() + "'");
  lines.push_back("xoutlv = 1");
  Outcome o;
  o.run = miplib::solve_on_host(miplib::model(in), lines);
  o.pages = miplib::root_pages(orbe_test::read_file(sta));
  if (!o.pages.empty()) {
    const auto& p = o.pages.front();
    const auto b = p.find("LP value before MIP-preprocessing"), a = p.find("LP value after MIP-preprocessing");
    if (b != p.end() && a != p.end()) {
      const double room = in.optimum - b->second;
      o.gap_closed = std::fabs(room) <= 1e-9 * std::max(1.0, std::fabs(in.optimum)) ? 1.0
                                                                                      : (a->second - b->second) / room;
    }
  }
  return o;
}

void expect_host_step(const netlib::Instance& in, const Step& step, bool must_close) {
  orbe_test::WallCap cap(in.name, miplib::kWallSeconds);
  const mpsref::Model md = miplib::model(in);
  const Outcome o = run_host(in, step);
  miplib::expect_host_answer(in, md, o.run, must_close);
  ASSERT_FALSE(o.pages.empty()) << "no root page";
  const auto& p = o.pages.front();
  ASSERT_TRUE(p.count("LP value before MIP-preprocessing") && p.count("LP value after MIP-preprocessing"));
  const double before = p.at("LP value before MIP-preprocessing"), after = p.at("LP value after MIP-preprocessing");
  const double tol = miplib::kTol * miplib::scale(in.optimum);
  EXPECT_GE(after, before - tol);
  EXPECT_LE(after, in.optimum + tol);
  const double count = step.label.empty() ? 0.0 : miplib::root_count(o.pages, step.label);
  std::printf("%-10s %-13s count %8.0f  gap closed %6.3f  nodes %7ld  root pages %zu  %7.2f s\n", in.name.c_str(),
              step.name.c_str(), count, o.gap_closed, o.run.xnodes, o.pages.size(), o.run.seconds);
}

}  // namespace rootrun
