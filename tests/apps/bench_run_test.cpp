// The benchmark runs of the program over lists of hand-made models, each in
// a folder of its own; the result files read back by their columns.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/apps/bench_file_kit.h"
#include "tests/apps/run_kit.h"
#include "tests/support/test_support.h"

namespace orbe_test {
namespace {

namespace fs = std::filesystem;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

const std::string kLpTitle = std::string(21, ' ') + "Benchmark results for LP-Models";
const std::string kLpHeader =
    " name" + std::string(16, ' ') + "   value    sx-its   IPM-its  secs s r l    %dev";
const std::string kLpRule(71, '-');
const std::string kLpZeroTotal = "Grand Total" + std::string(16, ' ') + "           0       0       0.0";

// The totals are the sums of the model lines.
void expect_totals(const BenchFile& f) {
  long iterations = 0, ipm = 0, nodes = 0;
  double time = 0;
  int solved = 0;
  for (const BenchLine& m : f.models) {
    if (m.failed) continue;
    iterations += m.iterations;
    ipm += m.ipm;
    nodes += m.nodes;
    time += m.seconds;
    ++solved;
  }
  EXPECT_EQ(f.total_iterations, iterations);
  EXPECT_EQ(f.total_ipm, ipm);
  EXPECT_EQ(f.total_nodes, nodes);
  EXPECT_NEAR(f.total_time, time, 0.1 * (solved + 1));
}

// What one line should show: its label and, for a solved model, the
// objective and deviation (LP), or the failure's codes.
struct Want {
  std::string label;
  double value = 0, deviation = 0;
  bool failed = false;
  int rc = 0, ert = 0;
};
Want solved(const std::string& label, double value, double deviation) { return {label, value, deviation}; }
Want failed(const std::string& label, int rc, int ert) { return {label, 0, 0, true, rc, ert}; }

TEST(BenchRun, LpListsOfHandMadeModels) {
  struct Case {
    const char* folder;
    const char* what;
    std::string list;
    std::vector<Want> lines;
  };
  const Case cases[] = {
      {"comments", "comments only", "* nothing to solve\n*\n", {}},
      {"direction", "MAX switches the following models until MIN",
       "tiny.mps 2\nMAX\ntiny.mps 8\ntiny.mps\nMIN\ntiny.mps 2\n",
       {solved("tiny", 2, 0), solved("tiny", 8, 0), solved("tiny", 8, 1), solved("tiny", 2, 0)}},
      {"zero", "objective 0: the deviation is |reference|", "zero.mps 0.25\n", {solved("zero", 0, 0.25)}},
      {"missing", "a missing model gives its line and the run goes on", "missing.mps 1\ntiny.mps 2\n",
       {failed("missing", 2, 30), solved("tiny", 2, 0)}},
      {"blanks", "blank lines, leading blanks; the end-of-file mark ends the list",
       "\n   tiny.mps    2   \n\n\x1a then nothing\ntiny.mps 2\n", {solved("tiny", 2, 0)}},
      {"directories", "directories and the extension in any case",
       "dir/sub\\model.MPS 2\nmodel.mps 2\n../directories/tiny.mps 2\n",
       {solved("model", 2, 0), solved("model", 2, 0), solved("tiny", 2, 0)}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const fs::path dir = bench_folder(k.folder, -1, k.list);
    fs::create_directories(dir / "dir");
    fs::copy_file(dir / "tiny.mps", dir / "dir" / "sub\\model.MPS");
    fs::copy_file(dir / "tiny.mps", dir / "model.mps");
    // An older, longer result file is overwritten.
    write_file(dir / "lpbench.res", std::string(100, 'x') + "\n" + std::string(2000, 'y') + "\n");
    const ProgramRun r = run_orbe(dir);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    const BenchFile f = parse_bench(r.file("lpbench.res"), false);
    ASSERT_TRUE(f.well_formed) << r.file("lpbench.res");
    EXPECT_EQ(f.lines[0], kLpTitle);
    EXPECT_EQ(f.header, kLpHeader);
    ASSERT_TRUE(f.has_total) << r.file("lpbench.res");
    ASSERT_EQ(f.models.size(), k.lines.size()) << r.file("lpbench.res");
    for (std::size_t p = 0; p < k.lines.size(); ++p) {
      const BenchLine& m = f.models[p];
      const Want& w = k.lines[p];
      SCOPED_TRACE(m.text);
      EXPECT_EQ(m.label, w.label);
      EXPECT_EQ(m.failed, w.failed);
      if (w.failed) {
        EXPECT_EQ(m.rc, w.rc);
        EXPECT_EQ(m.ert, w.ert);
        continue;
      }
      EXPECT_NEAR(m.value, w.value, 5e-6);
      EXPECT_NEAR(m.deviation, w.deviation, 5e-5);
      EXPECT_EQ(m.s, 0);
      EXPECT_EQ(m.r, 0);
      EXPECT_EQ(m.l, 0);
    }
    expect_totals(f);
    if (k.lines.empty()) {
      EXPECT_EQ(f.lines.size(), 5u);
      EXPECT_EQ(f.lines[4], kLpZeroTotal);
    }
  }
}

// A list or a reference that cannot be read ends the run with the message
// on the log and no total; the program still ends without failure.
TEST(BenchRun, UnreadableListOrReference) {
  struct Case {
    const char* what;
    int xinfor;
    std::string list, profile, message;
    std::size_t models;
  };
  const Case cases[] = {
      {"LP reference", -1, "tiny.mps 2\ntiny.mps abc\ntiny.mps 2\n", "", " error reading LP benchmark file", 1},
      {"LP list file", -1, "tiny.mps 2\n", "xfnmps = 'absent.txt'\n", " error reading LP benchmark file", 0},
      {"integer list file", -2, "tiny.mps 2\n", "xlpmip = 0\nxfnmps = 'absent.txt'\n",
       " error reading IP-benchmark file", 0},
  };
  int n = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const fs::path dir = bench_folder("unreadable" + std::to_string(n++), k.xinfor, k.list, k.profile);
    const ProgramRun r = run_orbe(dir);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_TRUE(contains(r.out, "\n" + k.message + "\n")) << r.out;
    const std::string name = k.xinfor == -1 ? "lpbench.res" : "ipbench.res";
    const BenchFile f = parse_bench(r.file(name), k.xinfor == -2);
    EXPECT_FALSE(f.has_total) << r.file(name);
    if (k.models == 0) {
      // Only the title: the list was never opened.
      EXPECT_EQ(f.lines.size(), 1u) << r.file(name);
    } else {
      ASSERT_TRUE(f.well_formed);
      EXPECT_EQ(f.lines.size(), 3 + k.models) << r.file(name);
    }
  }
}

// A result file that cannot be opened: no model is solved, the rule and the
// zero totals go to the unit's default file, and the run ends without failure.
TEST(BenchRun, ResultFileThatCannotBeOpened) {
  const fs::path dir = bench_folder("result_blocked", -1, "tiny.mps 2\n");
  fs::create_directory(dir / "lpbench.res");
  const ProgramRun r = run_orbe(dir);
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_FALSE(contains(r.out, "xfnmps ")) << r.out;
  EXPECT_EQ(r.file("fort.50"), kLpRule + "\n" + kLpZeroTotal + "\n");
}

// An integer run of the program over `list` (integer models sized as LPs);
// its result file by columns.
BenchFile integer_run(const std::string& folder, const std::string& list, const std::string& profile,
                      ProgramRun& r) {
  r = run_orbe(bench_folder(folder, -2, list, "xlpmip = 0\n" + profile));
  EXPECT_EQ(r.exit_status, 0) << r.err;
  return parse_bench(r.file("ipbench.res"), true);
}

// The integer run: its layout, a line per model, a failure line, the totals.
// The integer phase's own values are tested from set engine words (the
// benchmark's unit tests); here the LP's iterations are what it adds up.
TEST(BenchRun, IntegerList) {
  ProgramRun r;
  const BenchFile f = integer_run("integer", "knap.mps -13\ntiny.mps 2\nmissing.mps\n", "", r);
  ASSERT_TRUE(f.well_formed) << r.file("ipbench.res");
  EXPECT_EQ(f.lines[0], std::string(21, ' ') + "Benchmark results for IP-Models");
  EXPECT_EQ(f.header, "file           xfunbf       xfunaf       xzbest r s  nodes    iter    mins");
  ASSERT_TRUE(f.has_total) << r.file("ipbench.res");
  ASSERT_EQ(f.models.size(), 3u);
  EXPECT_EQ(f.models[0].label, "knap");
  EXPECT_GT(f.models[0].iterations, 0);
  EXPECT_EQ(f.models[1].label, "tiny");
  EXPECT_TRUE(f.models[2].failed);
  EXPECT_EQ(f.models[2].label, "missing");
  EXPECT_EQ(f.models[2].rc, 2);
  expect_totals(f);
}

// An LP that stops on its iteration limit: the integer phase does not run
// over the failure, and its code stays in the r column.
TEST(BenchRun, IntegerListAfterAFailedLp) {
  ProgramRun r;
  const BenchFile f = integer_run("integer_lp_limit", "knap.mps -13\n", "xmiter = 0\n", r);
  ASSERT_TRUE(f.has_total) << r.file("ipbench.res");
  ASSERT_EQ(f.models.size(), 1u);
  EXPECT_EQ(f.models[0].r, 1) << f.models[0].text;
  EXPECT_TRUE(f.models[0].xinf);
  EXPECT_FALSE(contains(r.out, "xipopt")) << r.out;
}

}  // namespace
}  // namespace orbe_test
