// The public MIP set end to end, the subset that runs in CI: the integer
// phase without root processing and cuts on the host road and through the
// program, with and without LP preprocessing, every case in a folder of its
// own under a wall-time cap; a run stopped by the time limit; the node file;
// the settings' variants on the host road. The whole set runs under the long
// label (miplib_roads_full_test).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/mip/result.h"
#include "tests/apps/miplib_kit.h"
#include "tests/support/roads_kit.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

// Instances that close in a few seconds and, with vpm2 (cuts needed) under a
// limit of six seconds, the stop by the time limit.
struct Case {
  netlib::Instance in;
  std::vector<std::string> extra;
};
std::vector<Case> ci_cases() {
  std::vector<Case> v;
  for (const netlib::Instance& in : miplib::table({"egout", "enigma", "flugpl", "lseu", "misc03", "mod008", "p0033",
                                                   "p0201", "p0282", "rgn", "stein27", "vpm2"})) {
    v.push_back({in, in.name == "vpm2" ? std::vector<std::string>{"xmxmin = 0.1"} : std::vector<std::string>{}});
  }
  return v;
}
std::string case_name(const testing::TestParamInfo<Case>& info) { return miplib::case_name(info.param.in); }

// ---- host entry ----------------------------------------------------------

class MiplibHostEntry : public testing::TestWithParam<Case> {};

TEST_P(MiplibHostEntry, SolvedFromHostArrays) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  const Case& c = GetParam();
  orbe_test::WallCap cap(c.in.name, miplib::kWallSeconds);
  // The arrays handed over are the model as the engine's reader reads it.
  ASSERT_EQ(netlib::read(c.in), 0);
  const std::vector<std::string> differ = netlib::differences(netlib::snapshot(), netlib::reference(c.in));
  EXPECT_TRUE(differ.empty()) << differ.front();
  const mpsref::Model md = miplib::model(c.in);
  ASSERT_EQ(md.n, c.in.columns);
  const miplib::HostRun r = miplib::solve_on_host(md, c.extra);
  // vpm2 needs cuts to close within its 6 s.
  miplib::expect_host_answer(c.in, md, r, c.in.name != "vpm2");
  if (c.in.name == "vpm2") {
    EXPECT_EQ(r.status, 3) << "vpm2 finds solutions within its 6 s";
  }
  std::printf("%-10s host    %7.2f s  status %.0f  nodes %ld  bound %.6g\n", c.in.name.c_str(), r.seconds, r.status,
              r.xnodes, r.xzlbnd);
}

INSTANTIATE_TEST_SUITE_P(Miplib, MiplibHostEntry, testing::ValuesIn(ci_cases()), case_name);

// With LP preprocessing: the search runs on the presolved model and the
// point comes back for the model as given, checked against its arrays.
class MiplibHostEntryPresolved : public testing::TestWithParam<Case> {};

TEST_P(MiplibHostEntryPresolved, SolvedFromHostArrays) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  Case c = GetParam();
  c.extra.push_back("xlppre = 0");
  orbe_test::WallCap cap(c.in.name, miplib::kWallSeconds);
  const mpsref::Model md = miplib::model(c.in);
  const miplib::HostRun r = miplib::solve_on_host(md, c.extra);
  miplib::expect_host_answer(c.in, md, r, c.in.name != "vpm2");
  std::printf("%-10s presolved %7.2f s  status %.0f  nodes %ld\n", c.in.name.c_str(), r.seconds, r.status, r.xnodes);
}

INSTANTIATE_TEST_SUITE_P(Miplib, MiplibHostEntryPresolved, testing::ValuesIn(ci_cases()), case_name);

// ---- program -------------------------------------------------------------

class MiplibProgram : public testing::TestWithParam<Case> {};

TEST_P(MiplibProgram, SolvedByTheProgram) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  const Case& c = GetParam();
  const miplib::ProgramAnswer a = miplib::run_program(c.in, "prog_" + c.in.name, c.extra);
  miplib::expect_program_answer(c.in, a, c.in.name != "vpm2");
  if (c.in.name == "vpm2") {
    EXPECT_EQ(a.run.exit_status, 1);
  }
  std::printf("%-10s program %7.2f s  exit %d  nodes %ld  best %.10g\n", c.in.name.c_str(), a.seconds,
              a.run.exit_status, a.page.nodes, a.page.best);
}

INSTANTIATE_TEST_SUITE_P(Miplib, MiplibProgram, testing::ValuesIn(ci_cases()), case_name);

// The program with LP preprocessing: the answer read from its files is the
// optimum of the model as given.
class MiplibProgramPresolved : public testing::TestWithParam<Case> {};

TEST_P(MiplibProgramPresolved, SolvedByTheProgram) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  Case c = GetParam();
  c.extra.push_back("xlppre = 0");
  const miplib::ProgramAnswer a = miplib::run_program(c.in, "prog_presolved_" + c.in.name, c.extra);
  miplib::expect_program_answer(c.in, a, c.in.name != "vpm2");
  std::printf("%-10s program presolved %7.2f s  exit %d  nodes %ld  best %.10g\n", c.in.name.c_str(), a.seconds,
              a.run.exit_status, a.page.nodes, a.page.best);
}

INSTANTIATE_TEST_SUITE_P(Miplib, MiplibProgramPresolved, testing::ValuesIn(ci_cases()), case_name);

// ---- both roads alike -----------------------------------------------------

// The host entry and the program hand the engine one model alike, so the
// search is the same search: the same node count and the same answer, at the
// kit's settings (lseu: the two roads once differed by some 700 nodes) and
// at the defaults (bell5 once closed on the program only).
struct Alike {
  const char* name;
  const miplib::Profile& (*profile)();
};
class MiplibRoadsAlike : public testing::TestWithParam<Alike> {};

TEST_P(MiplibRoadsAlike, SameSearchOnBothRoads) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  const Alike& c = GetParam();
  const std::vector<netlib::Instance> found = miplib::table({c.name});
  ASSERT_EQ(found.front().name, c.name);
  const netlib::Instance& in = found.front();
  orbe_test::WallCap cap(in.name, miplib::kWallSeconds);
  const miplib::Profile& profile = c.profile();
  const mpsref::Model md = miplib::model(in);
  const miplib::HostRun h = miplib::solve_on_host(md, {}, profile);
  miplib::expect_host_answer(in, md, h, true, profile);
  const miplib::ProgramAnswer a = miplib::run_program(in, "alike_" + in.name, {}, profile);
  miplib::expect_program_answer(in, a, true, profile);
  EXPECT_EQ(h.xnodes, a.page.nodes);
  EXPECT_NEAR(h.fval, a.page.best, 1e-9 * miplib::scale(a.page.best));
  std::printf("%-10s alike  host nodes %ld  program nodes %ld\n", in.name.c_str(), h.xnodes, a.page.nodes);
}

INSTANTIATE_TEST_SUITE_P(Miplib, MiplibRoadsAlike,
                         testing::Values(Alike{"lseu", &miplib::kit}, Alike{"bell5", &miplib::defaults}),
                         [](const testing::TestParamInfo<Alike>& info) { return std::string(info.param.name); });

// ---- the integer benchmark run ----------------------------------------------

// A list of five closing instances with their optima: one result line each
// with the return code 0 and the best value (printed with one decimal) at the
// optimum.
TEST(MiplibBenchmarkList, EveryModelSolvedWithReturnCodeZero) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  const std::vector<netlib::Instance> list = miplib::table({"p0033", "flugpl", "lseu", "misc03", "stein27"});
  ASSERT_EQ(list.size(), 5u);
  const fs::path dir = orbe_test::fresh_folder("ipbench");
  std::string lines;
  for (const netlib::Instance& in : list) lines += in.file.string() + " " + std::to_string(in.optimum) + "\n";
  orbe_test::write_file(dir / "list.txt", lines);
  std::string profile = "xfnmps = 'list.txt'\nxinfor = -2\n";
  for (const std::string& line : miplib::settings()) profile += line + "\n";
  orbe_test::write_file(dir / "xorbe.pro", profile);
  const orbe_test::ProgramRun r = miplib::run_with_tmpdir(dir, miplib::kWallSeconds);
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  const std::string res = r.file("ipbench.res");
  // file, xfunbf, xfunaf, xzbest, r, s, nodes, iter, mins by blanks.
  std::size_t k = 0;
  std::istringstream text(res);
  std::string line;
  while (std::getline(text, line)) {
    std::istringstream fields(line);
    std::string name;
    double funbf = 0, funaf = 0, zbest = 0;
    int rc = -1, status = -1;
    if (k >= list.size() || !(fields >> name) || name != list[k].name) continue;
    ASSERT_TRUE(fields >> funbf >> funaf >> zbest >> rc >> status) << line;
    EXPECT_EQ(rc, 0) << line;
    EXPECT_NEAR(zbest, list[k].optimum, 0.05 + miplib::kTol * miplib::scale(list[k].optimum)) << line;
    ++k;
  }
  EXPECT_EQ(k, list.size()) << res;
}

// ---- node file -----------------------------------------------------------

// A node table of 10 nodes moves nodes to the node file and back: the same
// optimum, transfers counted on the run page; a named node file remains in
// the run's folder, a scratch one (in TMPDIR, the run's folder) does not.
struct NodeFileCase {
  netlib::Instance in;
  bool named;
};
std::vector<NodeFileCase> node_file_cases() {
  std::vector<NodeFileCase> v;
  for (const netlib::Instance& in : miplib::table({"p0033", "lseu", "stein27"})) {
    v.push_back({in, false});
    v.push_back({in, true});
  }
  return v;
}

class MiplibNodeFile : public testing::TestWithParam<NodeFileCase> {};

TEST_P(MiplibNodeFile, SameOptimumThroughTheNodeFile) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  const NodeFileCase& c = GetParam();
  std::vector<std::string> extra = {"xmaxno = 10"};
  if (c.named) extra.push_back("xfntre = 'nodes.tre'");
  const std::string folder = "nodefile_" + c.in.name + (c.named ? "_named" : "_scratch");
  const miplib::ProgramAnswer a = miplib::run_program(c.in, folder, extra);
  miplib::expect_program_answer(c.in, a, true);
  EXPECT_GT(a.page.io, 0) << "no node-file transfers";
  // What the folder holds after the run: the profile, the run's own files and
  // the named node file.
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(a.run.dir)) {
    const std::string name = e.path().filename().string();
    if (name != "xorbe.pro" && name.rfind("run.", 0) != 0) left.push_back(name);
  }
  EXPECT_EQ(left, c.named ? std::vector<std::string>{"nodes.tre"} : std::vector<std::string>{});
  if (c.named) {
    EXPECT_GT(fs::file_size(a.run.dir / "nodes.tre"), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Miplib, MiplibNodeFile, testing::ValuesIn(node_file_cases()),
                         [](const testing::TestParamInfo<NodeFileCase>& info) {
                           return miplib::case_name(info.param.in) + (info.param.named ? "_named" : "_scratch");
                         });

// The host road: a named node file written during the call remains after it.
TEST(MiplibNodeFileHost, ANamedNodeFileRemainsAfterTheCall) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  const netlib::Instance in = miplib::table({"p0033"}).front();
  const fs::path file = orbe_test::fresh_folder("nodefile_host") / "nodes.tre";
  const mpsref::Model md = miplib::model(in);
  const miplib::HostRun r = miplib::solve_on_host(md, {"xmaxno = 10", "xfntre = '" + file.string() + "'"});
  miplib::expect_host_answer(in, md, r, true);
  ASSERT_TRUE(fs::exists(file));
  EXPECT_GT(fs::file_size(file), 0u);
}

// ---- variants --------------------------------------------------------------

class MiplibVariant : public testing::TestWithParam<std::string> {};

// Each variant over p0033, flugpl and stein27 (egout, whose search without
// cuts takes seconds, runs them under the long label with the other
// closing instances).
TEST_P(MiplibVariant, OptimumOnTheHostRoad) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  const std::vector<std::string> extra = miplib::lines_of(GetParam());
  for (const netlib::Instance& in : miplib::table({"p0033", "flugpl", "stein27"})) {
    SCOPED_TRACE(in.name);
    orbe_test::WallCap cap(in.name, miplib::kWallSeconds);
    const mpsref::Model md = miplib::model(in);
    const miplib::HostRun r = miplib::solve_on_host(md, extra);
    miplib::expect_host_answer(in, md, r, true);
  }
}

INSTANTIATE_TEST_SUITE_P(Miplib, MiplibVariant, testing::ValuesIn(miplib::variants()),
                         [](const testing::TestParamInfo<std::string>& info) { return miplib::variant_name(info.param); });

}  // namespace
