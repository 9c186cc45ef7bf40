// Every LP of the netlib set end to end, with the LP time limit at one
// minute, once without LP preprocessing and once at the default settings
// (preprocessing on), on the two roads a user takes:
// - the host entry: the model read from its file, handed over as host arrays
//   and solved by IntLPSolverDriver; the answer checked from those arrays;
// - the program: orbe in a folder of its own, set up by its profile.
// Each case also caps its wall time, since reading and set-up fall outside
// the engine's own limit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "driver/engine_calls.h"
#include "driver/host_array.h"
#include "engine/core/close.h"
#include "engine/core/files.h"
#include "engine/core/model.h"
#include "tests/apps/netlib_roads_kit.h"
#include "tests/apps/run_kit.h"
#include "tests/apps/shared_lib_kit.h"
#include "tests/driver/solve_kit.h"
#include "tests/engine/io/basis_kit.h"
#include "tests/engine/simplex/netlib_kit.h"
#include "tests/support/duals_kit.h"
#include "tests/support/mpsref_kit.h"
#include "tests/support/roads_kit.h"
#include "tests/support/test_support.h"

namespace orbe_test {
namespace {

constexpr int kWallSeconds = 150;  // per case: the engine's minute plus reading and set-up

// One case: an instance on a road, with preprocessing (the default) or not.
struct RoadCase {
  netlib::Instance in;
  bool preprocess = false;
};
void PrintTo(const RoadCase& c, std::ostream* os) { *os << c.in.name << (c.preprocess ? " (default)" : " (xlppre -1)"); }

// The instances of the table; one placeholder that skips when the set is
// absent, so that the suites always have a case.
std::vector<netlib::Instance> table() {
  std::vector<netlib::Instance> v = netlib::instances();
  if (v.empty()) {
    netlib::Instance none;
    none.name = "absent";
    v.push_back(none);
  }
  return v;
}
std::vector<RoadCase> road_table(bool preprocess) {
  std::vector<RoadCase> v;
  for (const netlib::Instance& in : table()) v.push_back({in, preprocess});
  return v;
}

// The instance name alone, last in the case name (the sanitizer step's
// filter selects cases by it).
std::string name_of(const std::string& name) {
  std::string s = name;
  for (char& ch : s) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return s;
}
std::string case_name(const testing::TestParamInfo<netlib::Instance>& info) { return name_of(info.param.name); }
std::string road_case_name(const testing::TestParamInfo<RoadCase>& info) { return name_of(info.param.in.name); }

// ---- the preprocessing page, its log lines and the console sentence ------

// The number in columns [first, first + width) of a line (1-based); NaN
// when there is none.
double field_at(const std::string& line, std::size_t first, std::size_t width) {
  if (line.size() < first) return std::nan("");
  const std::string t = trimmed(line.substr(first - 1, width));
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  return t.empty() || *end != '\0' ? std::nan("") : v;
}

// The page "LP - preprocessing" of a statistics file: how often it is there
// and the labelled numbers of its last copy.
struct PrepPage {
  int copies = 0;
  std::map<std::string, double> value;
  double at(const std::string& label) const {
    const auto it = value.find(label);
    return it == value.end() ? std::nan("") : it->second;
  }
};
PrepPage prep_page(const std::string& sta) {
  PrepPage p;
  const std::vector<std::string> lines = lines_of(sta);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (trimmed(lines[k]) != "LP - preprocessing") continue;
    ++p.copies;
    p.value.clear();
    // Five lines of two labelled numbers after the title's blank line.
    for (std::size_t r = k + 2; r < lines.size() && r < k + 7; ++r) {
      const std::string& l = lines[r];
      p.value[trimmed(l.substr(1, std::min<std::size_t>(22, l.size() - 1)))] = field_at(l, 24, 10);
      if (l.size() > 41) p.value[trimmed(l.substr(41, 23))] = field_at(l, 65, 10);
    }
  }
  return p;
}

// The counts of a preprocessed solve as the page shows them.
struct PrepCounts {
  long rows_removed = 0, vars_removed = 0, nz_removed = 0;  // nz_removed < 0: nonzeros added
  long active_rows = 0, active_vars = 0, active_nz = 0, int_vars = 0;
  double seconds = 0.0;
};

// Checks the page against the model as loaded (m, n, nz) and gives its
// counts; with `log` (the log file at output level 2) also its five lines.
PrepCounts check_prep_page(const std::string& sta, const std::string* log, int m, int n, int nz) {
  PrepCounts c;
  const PrepPage p = prep_page(sta);
  EXPECT_EQ(p.copies, 1) << "the page \"LP - preprocessing\" once per solve";
  if (p.copies == 0) return c;
  EXPECT_EQ(p.at("presolve level"), 3);
  EXPECT_EQ(p.at("presolve type"), 1983);
  c.rows_removed = std::lround(p.at("rows removed"));
  c.active_rows = std::lround(p.at("active rows"));
  c.vars_removed = std::lround(p.at("variables removed"));
  c.active_vars = std::lround(p.at("active variables"));
  c.active_nz = std::lround(p.at("active nonzeros"));
  c.int_vars = std::lround(p.at("active integer vars."));
  c.seconds = p.at("cp-time (secs)");
  const bool added = p.value.count("nonzeros added") > 0;
  c.nz_removed = added ? -std::lround(p.at("nonzeros added")) : std::lround(p.at("nonzeros inactivated"));
  if (added) {
    EXPECT_GT(-c.nz_removed, 0) << "\"nonzeros added\" only when the presolve added some";
  }
  EXPECT_EQ(c.rows_removed + c.active_rows, m);
  EXPECT_EQ(c.vars_removed + c.active_vars, n);
  EXPECT_EQ(c.nz_removed + c.active_nz, nz);
  EXPECT_EQ(c.int_vars, 0);
  EXPECT_GE(c.seconds, 0.0);
  if (log == nullptr) return c;
  // The summary of the log: three blanks, the 21-character label, the value.
  const std::pair<const char*, double> summary[] = {
      {"active rows", static_cast<double>(c.active_rows)},
      {"active variables", static_cast<double>(c.active_vars)},
      {"active nonzeros", static_cast<double>(c.active_nz)},
      {"integer variables", static_cast<double>(c.int_vars)},
      {"cp-time (sec)", c.seconds}};
  for (const auto& [label, want] : summary) {
    char head[32];
    std::snprintf(head, sizeof head, "   %-21s", label);
    int found = 0;
    for (const std::string& l : lines_of(*log)) {
      if (l.rfind(head, 0) != 0) continue;
      ++found;
      EXPECT_NEAR(field_at(l, 25, l.size() - 24), want, 0.005) << l;
    }
    EXPECT_EQ(found, 1) << "log line \"" << label << "\"";
  }
  return c;
}

// The display's sentence "LP preprocessing removed ..." against the page.
void check_console_sentence(const std::string& console, const PrepCounts& c) {
  std::string flat;
  for (char ch : console) {
    const char s = ch == '\n' ? ' ' : ch;
    if (s != ' ' || (!flat.empty() && flat.back() != ' ')) flat += s;
  }
  const std::size_t at = flat.find("LP preprocessing removed ");
  ASSERT_NE(at, std::string::npos) << "no preprocessing sentence on the console";
  long ineq = -1, eq = -1, vars = -1, nz = -1;
  int used = 0;
  const char* text = flat.c_str() + at;
  ASSERT_EQ(std::sscanf(text, "LP preprocessing removed %ld inequalities, %ld equalities, %ld variables, and %n", &ineq,
                        &eq, &vars, &used),
            3)
      << text;
  text += used;
  const bool added = std::strncmp(text, "added ", 6) == 0;
  if (added) text += 6;
  char in_word[8] = {};
  ASSERT_EQ(std::sscanf(text, "%ld non-zero elements %2s", &nz, in_word), 2) << text;
  EXPECT_STREQ(in_word, "in");
  EXPECT_EQ(ineq + eq, c.rows_removed);
  EXPECT_EQ(vars, c.vars_removed);
  EXPECT_EQ((added ? -1 : 1) * nz, c.nz_removed);
}

// ---- host entry ----------------------------------------------------------

class NetlibHostEntry : public testing::TestWithParam<RoadCase> {};

TEST_P(NetlibHostEntry, SolvedFromHostArrays) {
  ORBE_REQUIRE_SHARED_DATA("netlib");
  const netlib::Instance& in = GetParam().in;
  const bool prep = GetParam().preprocess;
  WallCap cap(in.name, kWallSeconds);
  const auto t0 = std::chrono::steady_clock::now();

  // 1. The model as read from its file, before set-up or scaling touch it,
  //    and its size as the engine loaded it.
  ASSERT_EQ(netlib::read(in), 0);
  int m_loaded = 0, n_loaded = 0, nz_loaded = 0;
  orbe::xgtdim(m_loaded, n_loaded, nz_loaded);
  const netlib::Model md = netlib::reference(in);

  // 2. The host's arrays (the options set the engine's feasibility
  //    tolerances to the checks' 1e-6); a preprocessed run writes its
  //    statistics file and log into a folder of its own and shows the
  //    iterative display.
  HostModel hm = host_model(md);
  const double optimum = in.optimum - md.objcn;
  std::vector<std::string> extra;
  std::filesystem::path dir;
  if (prep) {
    dir = std::filesystem::absolute(fresh_folder("host_" + in.name));
    extra = {"xfnsta = '" + (dir / "run.sta").string() + "'", "xfnlog = '" + (dir / "run.log").string() + "'",
             "xdispl = 3"};
  }

  // 3. One host call.
  fresh_host();
  EntryArgs a = host_args(hm, option_lines(prep, extra));
  EntryRun r = run_entry(a);
  destroy(a);
  const std::string console = zendra::take_console();
  ASSERT_TRUE(r.outcome.ok) << r.outcome.text;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

  // 4. The answer, checked from the arrays the test passed.
  expect_host_answer(hm, r.result, optimum, prep);
  const double fval = scalar_field(r.result, "fval");
  if (prep) {
    const std::string log = read_file(dir / "run.log");
    const PrepCounts c = check_prep_page(read_file(dir / "run.sta"), &log, m_loaded, n_loaded, nz_loaded);
    check_console_sentence(console, c);
  }
  std::printf("%-10s host entry %-7s %8.2f s  %s iterations  rel. error %.1e\n", in.name.c_str(),
              prep ? "default" : "no prep", seconds, text_field(r.result, "xiter").c_str(),
              std::fabs(fval - optimum) / scale(optimum));
  zvDestroyArray(r.result);
}

INSTANTIATE_TEST_SUITE_P(Netlib, NetlibHostEntry, testing::ValuesIn(road_table(false)), road_case_name);
INSTANTIATE_TEST_SUITE_P(Default, NetlibHostEntry, testing::ValuesIn(road_table(true)), road_case_name);

// ---- crossover from a basis file ------------------------------------------

// A value in the basis file's 12 columns, with as many digits as fit.
std::string fit12(double v) {
  char buf[40];
  for (int digits = 11; digits > 1; --digits) {
    std::snprintf(buf, sizeof buf, "%.*G", digits, v);
    if (std::strlen(buf) <= 12) break;
  }
  return buf;
}

// An instance read from its file and solved once without preprocessing,
// its reported optimal point written as a basis file ("LL" or "UL" for every
// structural column with its value, the first `moved` nonbasic ones moved
// inside their bounds), then read again and solved from that file (xstart 2,
// xfnbai): the crossover must run and the LP end at the optimum with a point
// that passes the independent check (its duals too without preprocessing).
// A host call carries no names, so a basis file cannot name its columns: this
// road reads the model from its file.
struct CrossoverCase {
  const char* name;
  bool preprocess;  // the second solve at the default settings
  int moved;
};
void PrintTo(const CrossoverCase& c, std::ostream* os) {
  *os << c.name << (c.preprocess ? " default" : " xlppre -1") << ", " << c.moved << " moved";
}

class NetlibCrossover : public testing::TestWithParam<CrossoverCase> {};

TEST_P(NetlibCrossover, FromABasisFileOfTheOptimum) {
  ORBE_REQUIRE_SHARED_DATA("netlib");
  const CrossoverCase& cc = GetParam();
  const std::vector<netlib::Instance> found = netlib::instances({cc.name});
  ASSERT_EQ(found.size(), 1u);
  const netlib::Instance& in = found[0];
  WallCap cap(in.name, kWallSeconds);
  const netlib::Model md = netlib::reference(in);
  mpsref::Model named;
  ASSERT_EQ(mpsref::read(in.file, named), "");
  ASSERT_EQ(named.n, md.n);
  const double tol = kTol * scale(in.optimum);

  // 1. The first solve, without preprocessing.
  ASSERT_EQ(netlib::read(in, option_lines(false)), 0);
  const netlib::Run first = netlib::solve();
  ASSERT_EQ(first.rc, 0);
  ASSERT_EQ(first.status, 0);
  const lpkit::Solution opt = lpkit::reported_solution();

  // 2. Its point as a basis file.
  std::vector<std::string> cards;
  int moved = 0;
  for (int j = 1; j <= md.n; ++j) {
    const bool basic = (opt.key[j] & orbe::kKeyBasic) != 0, upper = (opt.key[j] & orbe::kKeyAtUpper) != 0;
    const double lb = md.lb[j], ub = md.ub[j];
    double v = opt.x[j];
    if (!basic && moved < cc.moved && ub > lb && (upper ? ub < 1e20 : lb > -1e20)) {
      const double delta = std::min(1e-3, (ub - lb) / 10.0);
      v = upper ? ub - delta : lb + delta;
      ++moved;
    }
    cards.push_back(bkit::card(upper ? "UL" : "LL", named.col_name[j], "", fit12(v)));
  }
  EXPECT_EQ(moved, cc.moved) << "nonbasic values moved";
  const std::filesystem::path dir = std::filesystem::absolute(fresh_folder(
      std::string("xover_") + (cc.preprocess ? "default_" : "") + std::to_string(cc.moved) + "_" + in.name));
  write_file(dir / "start.bas", bkit::basis_file(cards));

  // 3. The second solve from the file, its log and statistics file kept.
  // (Both settings are said, whatever the reading left.)
  ASSERT_EQ(netlib::read(in, option_lines(cc.preprocess, {cc.preprocess ? "xlppre = 0" : "xlppre = -1", "xstart = 2", "xfnbai = '" + (dir / "start.bas").string() + "'",
                                                          "xoutlv = 2", "xfnsta = '" + (dir / "run.sta").string() + "'"})),
            0);
  orbe_test::captured().clear();
  const netlib::Run r = netlib::solve();
  EXPECT_EQ(r.rc, 0) << r.ertyp;
  EXPECT_EQ(r.status, 0);
  EXPECT_NEAR(r.objective, in.optimum, tol);
  const netlib::Check c = netlib::check(md, lpkit::reported_solution(), in.optimum, kTol);
  EXPECT_EQ(c.primal_faults, 0u) << c.text();
  EXPECT_LE(c.relerr, kTol);
  if (!cc.preprocess) {
    EXPECT_TRUE(c.ok()) << c.text();
  }
  std::string log;
  for (const std::string& l : orbe_test::captured()) log += l + "\n";
  orbe::xclose();  // the statistics file complete on disk
  const std::string sta = read_file(dir / "run.sta");
  EXPECT_NE(log.find("- basis purification"), std::string::npos) << "the crossover did not run";
  const std::size_t end = log.find("- primal x-over finished. primal iter. ");
  EXPECT_NE(end, std::string::npos) << "the crossover did not end";
  const long xover_iterations = end == std::string::npos ? -1 : std::atol(log.c_str() + end + 39);
  EXPECT_NE(sta.find("basis identification statistics"), std::string::npos);
  if (cc.preprocess) {
    // The compacted road: the presolve took rows and columns away.
    const PrepCounts pc = check_prep_page(sta, nullptr, md.m, md.n, md.start[md.n + 1] - 1);
    EXPECT_GT(pc.rows_removed, 0);
    EXPECT_GT(pc.vars_removed, 0);
  }
  std::printf("%-10s crossover %-7s %d moved: %ld x-over iterations, %d simplex iterations in all (%d from the slack start)\n",
              in.name.c_str(), cc.preprocess ? "default" : "no prep", cc.moved, xover_iterations, r.iterations,
              first.iterations);
}

// Small and medium models, one with ranges and bounds (boeing1); at the
// default settings one whose presolve removes rows and columns.
const CrossoverCase kCrossoverCases[] = {
    {"afiro", false, 0},   {"afiro", false, 3},    {"adlittle", false, 4}, {"boeing1", false, 0},
    {"boeing1", false, 5}, {"ship04s", false, 5}, {"boeing1", true, 5},
};
std::string crossover_case_name(const testing::TestParamInfo<CrossoverCase>& info) {
  return std::string(info.param.preprocess ? "Default" : "NoPrep") + "_moved" + std::to_string(info.param.moved) +
         "_" + name_of(info.param.name);
}
INSTANTIATE_TEST_SUITE_P(Netlib, NetlibCrossover, testing::ValuesIn(kCrossoverCases), crossover_case_name);

// ---- the shared library, loaded as a host loads it -----------------------

// A subset: small and medium models, ranges (boeing1), an objective constant
// (e226); the set has no free rows besides the objective.
std::vector<netlib::Instance> shared_table() {
  std::vector<netlib::Instance> v;
  for (const netlib::Instance& in : netlib::instances()) {
    for (const char* name : {"afiro", "sc50a", "adlittle", "blend", "boeing1", "e226", "sc205", "share2b"}) {
      if (in.name == name) v.push_back(in);
    }
  }
  if (v.empty()) {
    netlib::Instance none;
    none.name = "absent";
    v.push_back(none);
  }
  return v;
}

class NetlibSharedLibrary : public testing::TestWithParam<netlib::Instance> {};

TEST_P(NetlibSharedLibrary, AnswersAsTheStaticRoad) {
  ORBE_REQUIRE_SHARED_DATA("netlib");
  const netlib::Instance& in = GetParam();
  WallCap cap(in.name, kWallSeconds);
  ASSERT_EQ(netlib::read(in), 0);
  const netlib::Model md = netlib::reference(in);
  const HostModel hm = host_model(md);
  const double optimum = in.optimum - md.objcn;
  fresh_host();
  EntryArgs a = host_args(hm, option_lines(false));
  EntryRun shared = run_shared_entry(a);
  EntryRun stat = run_entry(a);
  destroy(a);
  ASSERT_TRUE(shared.outcome.ok) << shared.outcome.identifier << ": " << shared.outcome.text;
  ASSERT_TRUE(stat.outcome.ok) << stat.outcome.text;
  EXPECT_EQ(scalar_field(shared.result, "rastostatus"), 0);
  EXPECT_NEAR(scalar_field(shared.result, "fval"), optimum, kTol * scale(optimum));
  EXPECT_EQ(field_names(shared.result), field_names(stat.result));
  for (const char* f : {"fval", "x", "lambda", "status", "errorcode_ext"}) {
    EXPECT_EQ(vector_field(shared.result, f), vector_field(stat.result, f)) << f;
  }
  EXPECT_EQ(text_field(shared.result, "xiter"), text_field(stat.result, "xiter"));
  zvDestroyArray(shared.result);
  zvDestroyArray(stat.result);
}

INSTANTIATE_TEST_SUITE_P(Netlib, NetlibSharedLibrary, testing::ValuesIn(shared_table()), case_name);

// ---- the program ---------------------------------------------------------

class NetlibProgram : public testing::TestWithParam<RoadCase> {};

TEST_P(NetlibProgram, SolvedByTheProgram) {
  ORBE_REQUIRE_SHARED_DATA("netlib");
  const netlib::Instance& in = GetParam().in;
  const bool prep = GetParam().preprocess;
  // Every output file of the run is named into the run's folder.
  const std::filesystem::path dir = fresh_folder(in.name);
  std::string profile = "* netlib " + in.name + "\nxfnmps = '" + in.file.string() + "'\n";
  for (const std::string& line : option_lines(prep, {"xoutsl = 2"})) profile += line + "\n";
  for (const char* key : {"xfnsta", "xfnmsg", "xfnlps", "xfnbao", "xfnsav", "xfnips", "xfndeb", "xfnlog"}) {
    profile += std::string(key) + " = '" + in.name + "." + std::string(key + 3) + "'\n";
  }
  write_file(dir / "xorbe.pro", profile);
  const auto t0 = std::chrono::steady_clock::now();
  const ProgramRun r = run_orbe(dir, "", kWallSeconds);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const std::string tail = r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0);
  ASSERT_NE(r.exit_status, 124) << "wall time cap of " << kWallSeconds << " s exceeded";
  EXPECT_EQ(r.exit_status, 0) << tail << r.err;
  const double value = printed_optimum(r.out);
  EXPECT_NEAR(value, in.optimum, kTol * scale(in.optimum)) << tail;
  ASSERT_TRUE(r.has(in.name + ".sta"));
  const std::string sta = r.file(in.name + ".sta");
  ASSERT_EQ(netlib::read(in), 0);
  if (prep) {
    // The program's log is its standard output.
    int m = 0, n = 0, nz = 0;
    orbe::xgtdim(m, n, nz);
    check_prep_page(sta, &r.out, m, n, nz);
  } else {
    EXPECT_EQ(prep_page(sta).copies, 0) << "no preprocessing page without preprocessing";
  }
  // The duals of the LP solution file, checked against the model as given
  // (without its objective constant, which the file's value includes).
  const netlib::Model md = netlib::reference(in);
  const HostModel hm = host_model(md);
  ASSERT_TRUE(r.has(in.name + ".lps"));
  const FileAnswer fa = read_solution_file(r.file(in.name + ".lps"), hm.m, hm.n);
  ASSERT_EQ(fa.error, "");
  duals::Faults df = dual_faults(hm, fa.x, fa.lambda, fa.status, fa.fval - md.objcn, printed_resolution);
  for (const std::string& line : fa.violated) df.add("violated", -1, line);
  duals::expect_none(df);
  std::printf("%-10s program %-7s %8.2f s  rel. error %.1e\n", in.name.c_str(), prep ? "default" : "no prep",
              seconds, std::fabs(value - in.optimum) / scale(in.optimum));
}

INSTANTIATE_TEST_SUITE_P(Netlib, NetlibProgram, testing::ValuesIn(road_table(false)), road_case_name);
INSTANTIATE_TEST_SUITE_P(Default, NetlibProgram, testing::ValuesIn(road_table(true)), road_case_name);

}  // namespace
}  // namespace orbe_test
