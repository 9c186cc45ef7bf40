// The MPS-file host operations on hand-made models: readMPSfile's matrix form
// row kind by row kind, the room of a model whose every row is ranged, its
// failures and what they leave behind, and solveMPSfile over a list with
// failing entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "driver/mpsfiles.h"
#include "engine/core/retcode.h"
#include "tests/driver/mps_files_kit.h"
#include "tests/driver/solve_kit.h"
#include "tests/support/test_support.h"

namespace orbe_test {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

std::string model(const std::string& name) { return (test_data_dir() / "mpsfiles" / name).string(); }

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A message line as the parameter text gives it: without surrounding blanks.
std::string bare(const std::string& line) {
  const std::size_t from = line.find_first_not_of(' ');
  return from == std::string::npos ? std::string() : line.substr(from);
}

// A sparse matrix's entries by column, as (row, value).
using Columns = std::vector<std::vector<std::pair<std::size_t, double>>>;
Columns columns_of(const SparseValues& s) {
  Columns c;
  for (std::size_t j = 0; j < s.n; ++j) c.push_back(s.column(j));
  return c;
}

// rows.mps: one row of each kind (see the file's comment).
TEST(ReadMpsFile, EachRowKindInTheMatrixForm) {
  fresh_host();
  const ReadResult r = read_mps_file(model("rows.mps"));
  ASSERT_TRUE(r.outcome.ok) << r.outcome.identifier << ": " << r.outcome.text;
  EXPECT_EQ(r.console, "");
  // The columns: objective without its constant, 1e20 as +Inf, MI as -Inf.
  EXPECT_EQ(r.c, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(r.lb, (std::vector<double>{0, -kInf, 0}));
  EXPECT_EQ(r.ub, (std::vector<double>{kInf, 10, 4}));
  EXPECT_EQ(r.flags, (std::vector<std::int32_t>{0, 0, 0}));
  EXPECT_EQ(r.flags_class, "int32");
  // EQ (2, 2) alone is an equality; NEAR (2, 2 + 2e-7) is ranged.
  EXPECT_EQ(r.aeq.m, 1u);
  EXPECT_EQ(r.aeq.n, 3u);
  EXPECT_EQ(r.beq, (std::vector<double>{2}));
  EXPECT_EQ(columns_of(r.aeq), (Columns{{{0, 1.0}}, {{0, 1.0}}, {}}));
  // Aineq: NEAR up and NEAR low negated, RNG 5 / -5 with 3 and 1, LOW
  // negated with -4, UPR with 6, FREE with +Inf, EMPTY (>= -1, no entries)
  // negated with 1.
  EXPECT_EQ(r.aineq.m, 8u);
  EXPECT_EQ(r.bineq, (std::vector<double>{2 + 2e-7, -2, 3, 1, -4, 6, kInf, 1}));
  EXPECT_EQ(columns_of(r.aineq), (Columns{{{0, 1.0}, {1, -1.0}, {2, 5.0}, {3, -5.0}, {5, 1.0}},
                                          {{4, -2.0}, {5, 1.0}},
                                          {{0, 1.0}, {1, -1.0}, {4, -1.0}, {5, 1.0}, {6, 1.0}}}));
  EXPECT_TRUE(engine_is_shut_down());
  EXPECT_EQ(zendra::live_arrays(), 0u);
  EXPECT_EQ(zendra::live_blocks(), 0u);
}

TEST(ReadMpsFile, IntegerColumnsAreFlagged) {
  fresh_host();
  const ReadResult r = read_mps_file((test_data_dir() / "mps" / "hand_fixed.mps").string());
  ASSERT_TRUE(r.outcome.ok) << r.outcome.text;
  ASSERT_GE(r.flags.size(), 5u);
  // X1 X2, then the INTORG columns I1 I2 I3.
  EXPECT_EQ(std::vector<std::int32_t>(r.flags.begin(), r.flags.begin() + 5), (std::vector<std::int32_t>{0, 0, 1, 1, 1}));
}

// Every row ranged: two inequality entries per nonzero, so the matrix's room
// is enlarged to twice the nonzeros; the arrays still describe the model.
TEST(ReadMpsFile, EveryRowRangedDoublesTheRoom) {
  fresh_host();
  const ReadResult r = read_mps_file(model("ranged.mps"));
  ASSERT_TRUE(r.outcome.ok) << r.outcome.text;
  EXPECT_EQ(r.aeq.m, 0u);
  EXPECT_EQ(r.aineq.m, 6u);
  EXPECT_EQ(r.aineq.nnz(), 12u);
  EXPECT_GE(r.aineq.nzmax, 12u);
  EXPECT_EQ(r.bineq, (std::vector<double>{3, 1, 2, 0, 5, -1}));
  EXPECT_EQ(columns_of(r.aineq), (Columns{{{0, 1.0}, {1, -1.0}, {2, 1.0}, {3, -1.0}, {4, 2.0}, {5, -2.0}},
                                          {{0, 1.0}, {1, -1.0}, {2, -1.0}, {3, 1.0}, {4, 1.0}, {5, -1.0}}}));
  // Given back to the solve entry, the arrays reach the model's optimum.
  EntryArgs a = entry_args(r, {"xlppre = -1"});
  EntryRun e = run_entry(a);
  destroy(a);
  ASSERT_TRUE(e.outcome.ok) << e.outcome.text;
  EXPECT_EQ(scalar_field(e.result, "rastostatus"), 0);
  EXPECT_NEAR(scalar_field(e.result, "fval"), -3.0, 1e-9);
  zvDestroyArray(e.result);
}

// Each failure raises its host error after the engine's message; nothing
// is left: the engine is shut down, no host array or block stays alive.
TEST(ReadMpsFile, FailuresLeaveNothingBehind) {
  fresh_host();
  const std::string missing = (work_dir() / "no_such_model.mps").string();
  struct Case {
    const char* what;
    zvArray* input;  // null: no input
    const char* id;
    const char* text;
    bool message;  // the engine's message is printed first
  };
  const Case cases[] = {
      {"a number", column({1}), "rasto:readMPSfile:probNameNotString", "probName argument must be a string.", false},
      {"no input", nullptr, "rasto:readMPSfile:probNameNotString", "probName argument must be a string.", false},
      {"a missing file", zvCreateString(missing.c_str()), "rasto:readMPSfile:modelError",
       "Error during reading of the MPS file.", true},
      {"a bad model", zvCreateString((test_data_dir() / "mps" / "bad_numbers.mps").string().c_str()),
       "rasto:readMPSfile:modelError", "Error during reading of the MPS file.", true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const std::size_t arrays = zendra::live_arrays(), blocks = zendra::live_blocks();
    const std::size_t commands = zendra::commands().size();
    const ReadResult r = read_mps_file(k.input);
    EXPECT_FALSE(r.outcome.ok);
    EXPECT_EQ(r.outcome.identifier, k.id);
    EXPECT_EQ(r.outcome.text, k.text);
    EXPECT_TRUE(engine_is_shut_down());
    EXPECT_EQ(zendra::live_arrays(), arrays);
    EXPECT_EQ(zendra::live_blocks(), blocks);
    if (k.message) {
      const std::string expected =
          "Error from orbe:\n" + bare(orbe::xline1.str()) + "\n" + bare(orbe::xline2.str()) + "\n";
      EXPECT_EQ(r.console, expected);
      EXPECT_FALSE(orbe::xline1.is_blank());
      ASSERT_EQ(zendra::commands().size(), commands + 1);
      EXPECT_EQ(zendra::commands().back(), "grelk('update');");
    } else {
      EXPECT_EQ(r.console, "");
    }
    zvDestroyArray(k.input);
  }
  // The missing file's message names it.
  const ReadResult r = read_mps_file(missing);
  EXPECT_TRUE(contains(r.console, "0030 open error on file with unit:")) << r.console;
}

// The host refuses memory at every level from a few bytes up to what the
// call needs: each refusal is one of the allocation errors, and each leaves
// nothing behind. The last allocation to be refused is the enlargement of
// the inequality matrix.
TEST(ReadMpsFile, RefusedMemoryLeavesNothingBehind) {
  fresh_host();
  const std::string path = model("ranged.mps");
  std::map<std::string, int> seen;
  std::string last_failure;
  bool solved = false;
  for (std::size_t ceiling = 8; ceiling <= 8192 && !solved; ceiling += 8) {
    zvArray* name = zvCreateString(path.c_str());
    zendra::set_allocation_ceiling(ceiling);
    const ReadResult r = read_mps_file(name);
    zendra::set_allocation_ceiling(0);
    zvDestroyArray(name);
    ASSERT_TRUE(engine_is_shut_down()) << ceiling;
    ASSERT_EQ(zendra::live_arrays(), 0u) << ceiling;
    ASSERT_EQ(zendra::live_blocks(), 0u) << ceiling;
    if (r.outcome.ok) {
      solved = true;
      EXPECT_EQ(r.aineq.nnz(), 12u);
      break;
    }
    const std::string failure = r.outcome.identifier + " " + r.outcome.text;
    ++seen[failure];
    last_failure = failure;
    EXPECT_TRUE(contains(r.console, "Error from orbe:\n")) << ceiling;
  }
  ASSERT_TRUE(solved);
  const std::set<std::string> expected = {
      "rasto:readMPSfile:CantAllocCharArray Error allocating string problem name.",
      "rasto:readMPSfile:outOfMem Cannot allocate memory for model outputs.",
      "rasto:readMPSfile:outOfMem Cannot allocate memory for model conversion."};
  std::set<std::string> kinds;
  for (const auto& [failure, count] : seen) kinds.insert(failure);
  EXPECT_EQ(kinds, expected);
  EXPECT_EQ(last_failure, "rasto:readMPSfile:outOfMem Cannot allocate memory for model outputs.");
}

// ---- solveMPSfile ----

// A list of hand-made models with a missing file among them, options with a
// number-valued field: the failing entries are reported and skipped, the
// others solved; each solution lies in the arrays readMPSfile gives.
TEST(SolveMpsFile, ListWithFailingEntries) {
  fresh_host();
  const std::string example = (test_data_dir() / "example.mps").string();
  const std::string ranged = model("ranged.mps");
  const std::string missing = (work_dir() / "no_such_model.mps").string();
  const SolveResult s =
      solve_mps_files({example, missing, ranged}, structure({{"xlppre", text("-1")}, {"xmxtlp", column({5})},
                                                             {"xunset", nullptr}, {"xtolx", text("1e-6")}}));
  ASSERT_TRUE(s.outcome.ok) << s.outcome.identifier << ": " << s.outcome.text;
  // The option of a number is reported for every file, which is still solved.
  const std::string noncharacter = "All options given to readMPSfile must be chars.";
  std::size_t count = 0;
  for (std::size_t at = s.console.find(noncharacter); at != std::string::npos;
       at = s.console.find(noncharacter, at + 1)) {
    ++count;
  }
  EXPECT_EQ(count, 3u) << s.console;
  EXPECT_TRUE(contains(s.console, "Error from orbe:\n0030 open error on file with unit:")) << s.console;
  EXPECT_TRUE(contains(s.console, "Error during reading of the MPS file.")) << s.console;
  // Objectives, statuses, solutions; the skipped file reads as not solved.
  ASSERT_EQ(s.fval.size(), 3u);
  EXPECT_NEAR(s.fval[0], -11.5, 1e-9);
  EXPECT_NEAR(s.fval[2], -3.0, 1e-9);
  EXPECT_EQ(s.status, (std::vector<double>{0, 5, 0}));
  ASSERT_EQ(s.x.size(), 3u);
  EXPECT_TRUE(s.x[1].empty());
  for (std::size_t p : {0u, 2u}) {
    const ReadResult r = read_mps_file(p == 0 ? example : ranged);
    ASSERT_TRUE(r.outcome.ok);
    const std::vector<std::string> faults = point_faults(r, s.x[p], 1e-6);
    EXPECT_TRUE(faults.empty()) << p << ": " << (faults.empty() ? "" : faults.front());
  }
  // The statistics: their classes, and the iterations of each solve.
  EXPECT_EQ(s.stat_names, (std::vector<std::string>{"xiter", "xctime", "xcmgap", "xnints", "xipfun", "xnodes",
                                                    "xzlbnd", "xzubnd"}));
  EXPECT_EQ(s.stat_classes,
            (std::vector<std::string>{"int32", "double", "double", "int32", "double", "int32", "double", "double"}));
  const std::vector<double> iterations = s.stat("xiter");
  ASSERT_EQ(iterations.size(), 3u);
  EXPECT_GT(iterations[0], 0);
  EXPECT_GT(iterations[2], 0);
  EXPECT_EQ(s.stat("xnints"), (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(s.stat("xnodes"), (std::vector<double>{0, 0, 0}));
  EXPECT_TRUE(engine_is_shut_down());
}

// Names that are not there or not texts, and an option the parser refuses:
// each is reported with its own text; a refused option does not stop the file.
TEST(SolveMpsFile, UnusableNamesAndARefusedOption) {
  fresh_host();
  zvArray* names = zvCreateCellMatrix(3, 1);
  zvSetCell(names, 1, column({7}));
  zvSetCell(names, 2, zvCreateString(model("ranged.mps").c_str()));
  zvArray* options = structure({{"xlppre", text("-1")}, {"xmxtlp", text("soon")}});
  zvArray* out[4] = {};
  const zvArray* in[2] = {names, options};
  zendra::register_function("solveMPSfile", orbe::solveMPSfile);
  zendra::take_console();
  const zendra::CallOutcome o = zendra::call_function("solveMPSfile", 4, out, 2, in);
  const std::string console = zendra::take_console();
  ASSERT_TRUE(o.ok) << o.text;
  EXPECT_TRUE(contains(console, "Error allocating zvArray for string problem name.")) << console;
  EXPECT_TRUE(contains(console, "Error allocating string problem name.")) << console;
  EXPECT_TRUE(contains(console, "Error during SetParameter call.")) << console;
  EXPECT_NEAR(zvGetPr(out[1])[2], -3.0, 1e-9);
  EXPECT_EQ(zvGetPr(out[2])[0], 5);
  EXPECT_EQ(zvGetPr(out[2])[2], 0);
  for (zvArray* a : out) zvDestroyArray(a);
  zvDestroyArray(names);
  zvDestroyArray(options);
  EXPECT_EQ(zendra::live_arrays(), 0u);
  EXPECT_TRUE(engine_is_shut_down());
}

}  // namespace
}  // namespace orbe_test
