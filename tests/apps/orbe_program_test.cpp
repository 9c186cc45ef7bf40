// The stand-alone program as a user runs it: in a folder of its own, set up
// by the profile xorbe.pro there; what it prints, the files it leaves and its
// exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/apps/run_kit.h"
#include "tests/support/test_support.h"

namespace orbe_test {
namespace {

namespace fs = std::filesystem;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::vector<std::string> folder_entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  return names;
}

// Fixed-field MPS cards: min x1 + x2 with x1 + x2 >= 2 and x1 + x2 <= 1.
const char* const kInfeasibleMps =
    "NAME          NOWAY\n"
    "ROWS\n"
    " N  COST\n"
    " G  LOW\n"
    " L  HIGH\n"
    "COLUMNS\n"
    "    X1        COST               1.0   LOW                1.0\n"
    "    X1        HIGH               1.0\n"
    "    X2        COST               1.0   LOW                1.0\n"
    "    X2        HIGH               1.0\n"
    "RHS\n"
    "    RHS       LOW                2.0   HIGH               1.0\n"
    "ENDATA\n";

// min -5e-6 x2 with x1 + 10000 x2 <= 1e6, x1 in [0, 1], x2 >= 0: the
// optimum x2 = 100 has the value -5e-4. Scaled, column 2 has a factor of 100,
// which hides its reduced cost at the slack start inside the dual tolerance.
const char* const kHugeColumnMps =
    "NAME          HUGECOL\n"
    "ROWS\n"
    " N  COST\n"
    " L  R1\n"
    "COLUMNS\n"
    "    X1        R1                 1.0\n"
    "    X2        COST          -5.0E-06   R1             10000.0\n"
    "RHS\n"
    "    RHS       R1           1000000.0\n"
    "BOUNDS\n"
    " UP BND       X1                 1.0\n"
    "ENDATA\n";

// A column entry names the row R9, which the ROWS section does not have.
const char* const kUnknownRowMps =
    "NAME          BADROW\n"
    "ROWS\n"
    " N  COST\n"
    " L  R1\n"
    "COLUMNS\n"
    "    X1        COST               1.0   R1                 1.0\n"
    "    X2        COST               1.0   R9                 1.0\n"
    "RHS\n"
    "    RHS       R1                 4.0\n"
    "ENDATA\n";

TEST(OrbeProgram, AnArgumentGivesTheUsageAndTouchesNothing) {
  const fs::path dir = fresh_folder("argument");
  write_file(dir / "xorbe.pro", "xfnmps = 'example.mps'\nxlppre = -1\n");
  fs::copy_file(test_data_dir() / "example.mps", dir / "example.mps");
  for (const std::string args : {"example.mps", "-h"}) {
    const ProgramRun r = run_orbe(dir, args);
    EXPECT_EQ(r.exit_status, 2) << args;
    EXPECT_TRUE(contains(r.err, "usage: orbe")) << r.err;
    EXPECT_EQ(r.out, "") << args;
    std::vector<std::string> names = folder_entries(dir);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"example.mps", "xorbe.pro"})) << args;
  }
}

TEST(OrbeProgram, WithoutAProfileTheRunStopsWithTheNotice) {
  const fs::path dir = fresh_folder("no_profile");
  const ProgramRun r = run_orbe(dir);
  EXPECT_NE(r.exit_status, 0);
  EXPECT_NE(r.exit_status, -1);
  EXPECT_TRUE(contains(r.out, "xrprof - no profile present - defaults taken")) << r.out;
  // No model was read: the defaults name none.
  EXPECT_FALSE(contains(r.out, "Convert mps file")) << r.out;
}

// Runs that fail before the solve: the engine's message on standard error
// and in the message file, the exit status the return code.
TEST(OrbeProgram, AFailedRunReportsItsMessage) {
  struct Case {
    const char* name;
    const char* profile;
    const char* model;  // written as model.mps when not null
    int exit_status;
    const char* line1;         // start of the first message line
    const char* message_file;  // where the message goes
  };
  const Case cases[] = {
      {"unknown_row", "xfnmps = 'model.mps'\nxlppre = -1\n", kUnknownRowMps, 2, "0162 row name unknown", "model.msg"},
      {"missing_model", "xfnmps = 'absent.mps'\nxlppre = -1\n", nullptr, 2, "0030 open error on file with unit:",
       "absent.msg"},
      // The names are derived from the model name only after the profile: a
      // profile failure has no message file and goes to the log (here
      // standard output), never to an unnamed file.
      {"bad_profile_name", "xlppre = -1\nxoutlvx = 1\n", nullptr, 2, "0050 name in profile unknown - line:",
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = fresh_folder(c.name);
    write_file(dir / "xorbe.pro", c.profile);
    if (c.model != nullptr) write_file(dir / "model.mps", c.model);
    const ProgramRun r = run_orbe(dir);
    EXPECT_EQ(r.exit_status, c.exit_status);
    EXPECT_EQ(r.err.rfind(c.line1, 0), 0u) << r.err;
    const std::string where = c.message_file ? r.file(c.message_file) : r.out;
    EXPECT_TRUE(contains(where, c.line1)) << where;
    EXPECT_TRUE(contains(where, "fatal errors detected")) << where;
    EXPECT_FALSE(contains(r.out, "- solve initial LP")) << r.out;
    for (const std::string& name : folder_entries(dir)) EXPECT_EQ(name.rfind("fort.", 0), std::string::npos) << name;
  }
  // The profile's message names the record and the name it refused.
  const ProgramRun again = run_orbe(work_dir() / "bad_profile_name");
  EXPECT_EQ(again.err, "0050 name in profile unknown - line: 2\n     unknown name: XOUTLVX\n");
}

// The README's run: the example LP, optimum -11.5 worked out in its comment
// lines, with the trace and the files of the run in the folder.
TEST(OrbeProgram, TheExampleIsSolvedWithItsFiles) {
  const fs::path dir = fresh_folder("example");
  fs::copy_file(test_data_dir() / "example.mps", dir / "example.mps");
  fs::copy_file(test_data_dir() / "example.pro", dir / "xorbe.pro");
  const ProgramRun r = run_orbe(dir);
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(contains(r.out, " - LP-optimize")) << r.out;
  EXPECT_TRUE(contains(r.out, "- LP solved - optimal value")) << r.out;
  EXPECT_NEAR(printed_optimum(r.out), -11.5, 1e-9) << r.out;
  EXPECT_TRUE(r.has("example.sta"));
  EXPECT_TRUE(contains(r.file("example.sta"), "simplex iterations"));
  ASSERT_TRUE(r.has("example.lps"));
  // The LP solution file (columns at the default level) holds the
  // certificate of the model's comment lines: status, activity and reduced
  // cost of each column.
  struct Column {
    const char* name;
    const char* status;
    double activity, reduced_cost;
  };
  const Column want[] = {{"X1", "UL", 3.0, -0.5}, {"X2", "BS", 1.5, 0.0}, {"X3", "LL", -1.0, 1.0}};
  std::istringstream lps(r.file("example.lps"));
  std::vector<std::vector<std::string>> lines;
  for (std::string line; std::getline(lps, line);) {
    std::istringstream f(line);
    std::vector<std::string> t;
    for (std::string w; f >> w;) t.push_back(w);
    lines.push_back(t);
  }
  for (const Column& c : want) {
    SCOPED_TRACE(c.name);
    const auto it = std::find_if(lines.begin(), lines.end(),
                                 [&](const std::vector<std::string>& t) { return t.size() >= 4 && t[1] == c.name; });
    ASSERT_NE(it, lines.end()) << r.file("example.lps");
    EXPECT_EQ((*it)[2], c.status);
    EXPECT_NEAR(std::stod((*it)[3]), c.activity, 1e-5);
    EXPECT_NEAR(std::stod(it->back()), c.reduced_cost, 1e-5);
  }
  EXPECT_FALSE(r.has("example.msg"));
}

// Runs the program in a folder `name` on the model file `name`.mps holding
// `mps`, without LP preprocessing.
ProgramRun run_model(const std::string& name, const char* mps) {
  const fs::path dir = fresh_folder(name);
  write_file(dir / "xorbe.pro", "xfnmps = '" + name + ".mps'\nxlppre = -1\n");
  write_file(dir / (name + ".mps"), mps);
  return run_orbe(dir);
}

// An LP without a feasible point is a result, not a failure.
TEST(OrbeProgram, AnInfeasibleLpEndsWithoutFailure) {
  const ProgramRun r = run_model("noway", kInfeasibleMps);
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_TRUE(contains(r.out, "- problem is infeasible")) << r.out;
  EXPECT_FALSE(contains(r.out, "- LP solved")) << r.out;
}

// The stand-alone run reports an optimum only once it holds unscaled: its
// log (the standard output) shows the failed check and the clean-up pass.
TEST(OrbeProgram, AnOptimumIsReportedOnlyOnceItHoldsUnscaled) {
  const ProgramRun r = run_model("hugecol", kHugeColumnMps);
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_NEAR(printed_optimum(r.out), -5e-4, 1e-10) << r.out;
  EXPECT_TRUE(contains(r.out, "- unscaled check failed: reduced cost of column 2 of the wrong sign")) << r.out;
  EXPECT_TRUE(contains(r.out, "- clean-up by the primal simplex")) << r.out;
  EXPECT_TRUE(contains(r.out, "- unscaled check passed")) << r.out;
}

// A limit that stops the LP is a failure of the run: its code is the exit
// status (1: stopped by a limit) and the message names the limit.
TEST(OrbeProgram, AnIterationLimitIsReportedAsAStoppedRun) {
  const fs::path dir = fresh_folder("iteration_limit");
  fs::copy_file(test_data_dir() / "example.mps", dir / "example.mps");
  write_file(dir / "xorbe.pro", "xfnmps = 'example.mps'\nxlppre = -1\nxmiter = 0\n");
  const ProgramRun r = run_orbe(dir);
  EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
  EXPECT_EQ(r.err.rfind("0001 LP iteration limit xmiter reached; xmiter is:", 0), 0u) << r.err;
  EXPECT_TRUE(contains(r.file("example.msg"), "optimization stopped due to resource limitations"));
  EXPECT_FALSE(contains(r.out, "- LP solved")) << r.out;
}

}  // namespace
}  // namespace orbe_test
