/*
 * Builds engine settings as lists of text lines, solves an instance with them and judges the run
 * by its answer and by the statistics text it writes. Settings start from the families-off list,
 * and a step or cut family appends its own lines. Step checks go through run_host and read the LP
 * values of the first root page. Family checks go through run_checked twice on one road, off and
 * then on, and compare the two sets of figures. Folder names, page labels and setting lines are
 * plain strings that must agree between these functions.
 */
#include "tests/apps/miplib_root_kit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "tests/apps/run_kit.h"
#include "tests/support/roads_kit.h"
#include "tests/support/test_support.h"

namespace rootrun {

namespace {

// Takes the first list by value, so the caller's base stays unchanged for the next step; the
// second list's lines come last.
std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

Step families_off_step() { return {"families_off", miplib::families_off(), ""}; }

std::vector<Step> steps() {
  // Each entry of steps() keeps these zeros and adds its own line after them: ximpli1 holds
  // "ximpli = 0" and later "ximpli = 1". The step is therefore at work only if the later line for
  // a name wins, so the order given to joined matters.
  const std::vector<std::string> base =
      joined(miplib::families_off(), {"xbndrd = 0", "ximpli = 0", "xcored = 0", "xeucrd = 0", "xprlev = 0"});
  auto on = [&](const std::string& name, const std::vector<std::string>& lines, const std::string& label) {
    return Step{name, joined(base, lines), label};
  };
  // Two entries may share a label, as ximpli2 and ximpli2_nopool do, but names must differ: they
  // end up in test names and in run folders.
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
    // Instances form the outer loop, so an instance's cases stay together; six instances with the
    // eight steps give 48 cases.
    for (const Step& s : steps()) v.push_back({in, s});
  }
  return v;
}

// GoogleTest accepts only letters, digits and underscores here and wants each name unique within a
// suite, which also binds the names chosen in steps().
std::string case_name(const StepCase& c) { return miplib::case_name(c.in) + "_" + c.step.name; }

std::vector<std::string> ci_subset() {
  return {"egout", "enigma", "flugpl", "lseu", "misc03", "mod008", "p0033", "p0201", "p0282", "rgn", "stein27"};
}

std::vector<std::string> step_subset() { return {"p0033", "p0201", "lseu", "mod008", "rgn", "flugpl"}; }

Outcome run_host(const netlib::Instance& in, const Step& step) {
  // The folder name carries both instance and step, so runs of different steps don't share a
  // run.sta. run_checked rebuilds this same path to read the file, so change both together.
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
      // The share of the distance to the optimum that root processing covered: with optimum 100,
      // before 80 and after 95 it is 15 / 20 = 0.75. A distance of nearly zero would make the
      // division meaningless, so it counts as 1. If the page or either value is missing,
      // gap_closed keeps its 0.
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
  // Asserted before front(), which is undefined on an empty vector; the next assertion likewise
  // keeps at() from throwing.
  ASSERT_FALSE(o.pages.empty()) << "no root page";
  const auto& p = o.pages.front();
  ASSERT_TRUE(p.count("LP value before MIP-preprocessing") && p.count("LP value after MIP-preprocessing"));
  const double before = p.at("LP value before MIP-preprocessing"), after = p.at("LP value after MIP-preprocessing");
  const double tol = miplib::kTol * miplib::scale(in.optimum);
  // These bounds assume minimisation: root processing may raise the LP value but not push it past
  // the optimum. The tolerance grows with the optimum's scale.
  EXPECT_GE(after, before - tol);
  EXPECT_LE(after, in.optimum + tol);
  const double count = step.label.empty() ? 0.0 : miplib::root_count(o.pages, step.label);
  std::printf("%-10s %-13s count %8.0f  gap closed %6.3f  nodes %7ld  root pages %zu  %7.2f s\n", in.name.c_str(),
              step.name.c_str(), count, o.gap_closed, o.run.xnodes, o.pages.size(), o.run.seconds);
}

// ---- one cut family back on ------------------------------------------------

std::map<std::string, double> pool_added(const std::string& statistics) {
  // Keeps the largest value per label, not the sum: pages showing 12 and then 7 for one family
  // give 12.
  std::map<std::string, double> most;
  std::istringstream in(statistics);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line.find_first_not_of(' ') != std::string::npos &&
        line.substr(line.find_first_not_of(' ')) == "cut pool") {
      inside = true;
      continue;
    }
    // The page's pairs: a label from column 2, its value in columns 24-35,
    // the second label ("%" on a family's line) from column 42.
    if (!inside || line.size() < 43 || line[0] != ' ' || line.compare(41, 1, "%") != 0) {
      if (inside && line.find(" calls ") == 0) inside = false;
      continue;
    }
    std::string label = line.substr(1, 22);
    while (!label.empty() && label.back() == ' ') label.pop_back();
    const std::string field = line.substr(23, 12);
    char* end = nullptr;
    const double v = std::strtod(field.c_str(), &end);
    // strtod leaves end at the start when the field holds no number; such a line adds no entry,
    // rather than a zero.
    if (end == field.c_str()) continue;
    const auto it = most.find(label);
    if (it == most.end() || v > it->second) most[label] = v;
  }
  return most;
}

// Returns a value, so GoogleTest's ASSERT macros, which need a void function, can't be used here.
// Checks are EXPECTs followed by explicit returns, and an early return leaves the remaining
// figures at their defaults.
RootFigures run_checked(Road road, const netlib::Instance& in, const Step& step, bool must_close) {
  RootFigures f;
  std::string statistics;
  if (road == Road::host) {
    const mpsref::Model md = miplib::model(in);
    const Outcome o = run_host(in, step);
    miplib::expect_host_answer(in, md, o.run, must_close);
    // run_host leaves its statistics file in its folder.
    statistics = orbe_test::read_file(orbe_test::work_dir() / ("root_" + in.name + "_" + step.name) / "run.sta");
    f.nodes = o.run.xnodes;
    f.seconds = o.run.seconds;
  } else {
    const miplib::ProgramAnswer a = miplib::run_program(in, "family_" + in.name + "_" + step.name, step.lines);
    miplib::expect_program_answer(in, a, must_close);
    statistics = a.run.file("run.sta");
    f.log = a.run.out;
    f.nodes = a.page.nodes;
    f.seconds = a.seconds;
  }
  const std::vector<std::map<std::string, double>> pages = miplib::root_pages(statistics);
  f.pool = pool_added(statistics);
  if (!step.label.empty()) f.count = miplib::root_count(pages, step.label);
  // A fatal failure inside the answer checks only leaves that helper, so it has to be looked for
  // here before the root page is judged.
  if (testing::Test::HasFatalFailure()) return f;
  EXPECT_FALSE(pages.empty()) << "no root page";
  if (pages.empty()) return f;
  const auto& p = pages.front();
  const auto b = p.find("LP value before MIP-preprocessing"), a = p.find("LP value after MIP-preprocessing");
  EXPECT_TRUE(b != p.end() && a != p.end()) << "the root page lacks its LP values";
  if (b == p.end() || a == p.end()) return f;
  f.before = b->second;
  f.after = a->second;
  const double tol = miplib::kTol * miplib::scale(in.optimum);
  EXPECT_GE(f.after, f.before - tol);
  EXPECT_LE(f.after, in.optimum + tol);
  const double room = in.optimum - f.before;
  f.gap_closed = std::fabs(room) <= 1e-9 * miplib::scale(in.optimum) ? 1.0 : (f.after - f.before) / room;
  return f;
}

Family family(const std::string& name) {
  // Unlike steps(), this adds to the plain families-off list without switching root processing's
  // own steps off. The label is for the root page and pool for the cut pool page; their spelling
  // can differ, as in "MIR cuts" and "mir cuts", and the pool lookup is exact.
  auto on = [&](const std::vector<std::string>& lines, const std::string& label, Road road, const std::string& pool,
                const std::string& log) {
    return Family{Step{name, joined(miplib::families_off(), lines), label}, road, pool, log};
  };
  if (name == "covers") return on({"xcovct = 2"}, "cover cuts", Road::host, "cover cuts", "");
  if (name == "cliques") return on({"xclict = 2"}, "(lifted) clique cuts", Road::host, "clique cuts", "");
  if (name == "mir") return on({"xmirct = 3"}, "MIR cuts", Road::host, "mir cuts", "");
  if (name == "zerohalf") return on({"xzhcut = 1"}, "", Road::host, "zero-half cuts", "");
  if (name == "gomory") return on({"xgomct = 2", "xoutlv = 2"}, "", Road::program, "Gomory cuts", "  - Gomory cuts");
  if (name == "rands") return on({"xrasct = 1"}, "", Road::program, "reduce & split cuts", "");
  if (name == "cgomory") return on({"xcgoct = 1"}, "", Road::program, "combined Gomory cuts", "");
  if (name == "strongcg") return on({"xscgct = 1"}, "", Road::program, "strong CG cuts", "");
  // An unknown name fails the test but still returns an empty Family, as the function must return
  // something.
  ADD_FAILURE() << "no family " << name;
  return {};
}

std::vector<FamilyCase> family_cases(const std::vector<FamilyRow>& rows, bool must_close) {
  std::vector<FamilyCase> v;
  for (const FamilyRow& r : rows) {
    const netlib::Instance in = miplib::table({r.instance}).front();
    // Drops any cases gathered so far and returns the placeholder alone, with raises and counts
    // false. One case per row would repeat its test name whenever a family has several rows.
    if (in.name == "absent") return {{family(r.family), in}};
    v.push_back({family(r.family), in, r.raises, r.counts, must_close});
  }
  return v;
}

void expect_family_gain(const FamilyCase& c) {
  const netlib::Instance& in = c.in;
  const Family& fam = c.fam;
  // Two searches run under this cap, hence twice the single-run limit.
  orbe_test::WallCap cap(in.name, 2 * miplib::kWallSeconds);
  // Both runs take the family's road, so that the setting is the only intended difference between
  // the compared figures.
  const RootFigures off = run_checked(fam.road, in, families_off_step(), c.must_close);
  if (testing::Test::HasFatalFailure()) return;
  const RootFigures on = run_checked(fam.road, in, fam.step, c.must_close);
  if (testing::Test::HasFatalFailure()) return;
  const double tol = miplib::kTol * miplib::scale(in.optimum);
  if (c.raises) {
    EXPECT_GT(on.after, off.after + tol) << fam.step.name << " leaves the root LP value where the families left it";
  }
  const auto it = on.pool.find(fam.pool_label);
  // Must be fatal, since the iterator is dereferenced below. A line with count 0 passes here; only
  // counts demands more.
  ASSERT_TRUE(it != on.pool.end()) << "no \"" << fam.pool_label << "\" line on the cut pool page";
  if (c.counts) {
    EXPECT_GT(it->second, 0.0) << fam.pool_label;
  }
  // Families off, the pool holds no cuts of the family.
  EXPECT_EQ(off.pool.count(fam.pool_label) ? off.pool.at(fam.pool_label) : 0.0, 0.0) << fam.pool_label;
  // The log is filled on the program road only, so a host family must leave log_line empty.
  if (!fam.log_line.empty()) {
    EXPECT_NE(on.log.find(fam.log_line), std::string::npos) << "no \"" << fam.log_line << "\" in the log";
  }
  std::printf("%-9s %-8s %-7s root off %.10g on %.10g  gap closed off %6.3f on %6.3f  nodes off %7ld on %7ld"
              "  root count %5.0f  %s %.0f  %6.2f s %6.2f s\n",
              in.name.c_str(), fam.step.name.c_str(), fam.road == Road::host ? "host" : "program", off.after,
              on.after, off.gap_closed, on.gap_closed, off.nodes, on.nodes, on.count, fam.pool_label.c_str(),
              it->second, off.seconds, on.seconds);
}

std::string case_name(const FamilyCase& c) { return c.fam.step.name + "_" + miplib::case_name(c.in); }

}  // namespace rootrun
