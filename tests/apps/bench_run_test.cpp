// The benchmark runs of the program over lists of hand-made models, each in
// a folder of its own; the result files read back by their columns. And the
// benchmark script's MIP mode at the default settings on hand-made models,
// beside stand-ins for the other solvers, with its root table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/apps/bench_file_kit.h"
#include "tests/apps/bench_script_kit.h"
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

// ---- the benchmark script's MIP mode --------------------------------------

// A data folder for the script's MIP mode: miplib3/optima.tsv over the
// hand-made knapsack (optimum -31 worked out by hand; its LP relaxation is
// -31.25), the same model under a table value of -30 that is wrong by more
// than the default gaps allow, the hand-made set cover (8), and a line whose
// file is missing.
fs::path tiny_mip_set(const std::string& name) {
  const fs::path dir = fresh_folder(name);
  fs::create_directories(dir / "miplib3");
  fs::copy_file(test_data_dir() / "mip_knapsack.mps", dir / "miplib3" / "knap.mps");
  fs::copy_file(test_data_dir() / "mip_knapsack.mps", dir / "miplib3" / "knap2.mps");
  fs::copy_file(test_data_dir() / "mip_setcover.mps", dir / "miplib3" / "cover.mps");
  write_file(dir / "miplib3" / "optima.tsv",
             "name\trows\tcolumns\tnonzeros\tinteger_columns\toptimal_objective\tsource_of_value\n"
             "knap\t1\t8\t8\t8\t-31\thand\n"
             "knap2\t1\t8\t8\t8\t-30\twrong on purpose\n"
             "cover\t7\t7\t20\t7\t8\thand\n"
             "absent\t1\t1\t1\t1\t0\tno file\n");
  return dir;
}

// A stand-in for another solver: logs its command line to `log` and prints
// `optimal` when its arguments name `closes`, else `stopped`.
fs::path fake_solver(const fs::path& dir, const std::string& name, const std::string& closes,
                     const std::string& optimal, const std::string& stopped) {
  const fs::path p = dir / name;
  write_file(p, "#!/bin/sh\necho \"$*\" >>'" + (dir / (name + ".log")).string() + "'\ncase \"$*\" in *" + closes +
                    ".mps*) echo '" + optimal + "' ;; *) echo '" + stopped + "' ;; esac\n");
  fs::permissions(p, fs::perms::owner_all);
  return p;
}

double number_at(const std::vector<std::string>& row, int column) {
  if (column < 0 || column >= static_cast<int>(row.size())) return NAN;
  return field_number(row[column]);
}

// The default settings beside two other programs: each model's answer and
// root gap closed, each program's verdict and time ratio, the counts and the
// geometric means over the models both closed; the rows in the table's order
// with three models at once; a completed search away from the table's value
// is named a wrong claim.
TEST(BenchScript, MipDefaultsBesideOtherPrograms) {
  const fs::path data = tiny_mip_set("mip_set");
  const fs::path highs =
      fake_solver(data, "highs", "knap", "Model   status      : Optimal", "Model   status      : Time limit reached");
  const fs::path cbc =
      fake_solver(data, "cbc", "cover", "Result - Optimal solution found", "Result - Stopped on time limit");
  const ScriptRun r = run_bench_script("-m -S default -j 3 -t 20 -d '" + data.string() + "'",
                                       "HIGHS='" + highs.string() + "' CBC='" + cbc.string() + "'");
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  const ScriptTable t = instance_table(r.out, "== miplib3 (default settings");
  ASSERT_TRUE(t.found) << r.out;
  ASSERT_EQ(t.rows.size(), 4u) << r.out;
  const char* order[] = {"knap", "knap2", "cover", "absent"};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(t.rows[k][0], order[k]) << r.out;
  EXPECT_EQ(t.rows[3], (std::vector<std::string>{"absent", "no", "file"}));

  const int orbe = t.column("orbe[s]"), closed = t.column("closed"), err = t.column("rel.err"), g = t.column("g");
  const int hs = t.column("highs[s]"), cs = t.column("cbc[s]");
  ASSERT_TRUE(orbe > 0 && closed > 0 && err > 0 && g > 0 && hs > 0 && cs > hs) << r.out;
  struct Want {
    const char* name;
    const char* closed;
    double err, g;  // g < 0: only within [0, 1]
    int highs, cbc;
  };
  // knap2's root bound rises from -31.25 to -31 (the integral objective)
  // against a table value of -30: g = 0.25 / 1.25.
  const Want wants[] = {{"knap", "1", 0, 1, 1, 0}, {"knap2", "1!", 1.0 / 30, 0.2, 0, 0}, {"cover", "1", 0, -1, 0, 1}};
  for (const Want& w : wants) {
    SCOPED_TRACE(w.name);
    const std::vector<std::string>* row = t.row(w.name);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ((*row)[closed], w.closed);
    EXPECT_NEAR(number_at(*row, err), w.err, 0.05 * w.err + 1e-12);
    if (w.g >= 0) {
      EXPECT_NEAR(number_at(*row, g), w.g, 5e-4);
    } else {
      EXPECT_GE(number_at(*row, g), 0.0);
      EXPECT_LE(number_at(*row, g), 1.0);
    }
    // Each program's time, its verdict, and orbe's time over it (0.1 s shift).
    for (const auto& [at, want] : {std::pair<int, int>{hs, w.highs}, {cs, w.cbc}}) {
      EXPECT_EQ(number_at(*row, at + 2), want);
      EXPECT_NEAR(number_at(*row, at + 3), (number_at(*row, orbe) + 0.1) / (number_at(*row, at) + 0.1), 0.01);
    }
  }
  // The closing lines: the counts, the wrong claim, each geometric mean over
  // the one model both closed, which is that model's ratio.
  ASSERT_EQ(t.closing.size(), 3u) << r.out;
  EXPECT_TRUE(contains(t.closing[0], "orbe closed 3 (3 within 20 s of wall time)")) << t.closing[0];
  const std::string claims = "wrong claims: knap2";
  EXPECT_TRUE(t.closing[0].size() > claims.size() &&
              t.closing[0].compare(t.closing[0].size() - claims.size(), claims.size(), claims) == 0)
      << t.closing[0];
  const auto ratio_text = [&](const char* model, int at) {
    char s[16];
    std::snprintf(s, sizeof s, "%.2f", number_at(*t.row(model), at + 3));
    return std::string(s);
  };
  EXPECT_TRUE(contains(t.closing[1], "-- highs closed 1; both closed 1, orbe/highs geometric mean (0.1 s shift) " +
                                         ratio_text("knap", hs)))
      << t.closing[1];
  EXPECT_TRUE(contains(t.closing[2], "-- cbc closed 1; both closed 1, orbe/cbc geometric mean (0.1 s shift) " +
                                         ratio_text("cover", cs)))
      << t.closing[2];
  // Both ran at their own defaults on one thread with the time limit; the
  // missing model was given to neither.
  const std::string folder = (data / "miplib3").string();
  const std::string hlog = read_file(data / "highs.log"), clog = read_file(data / "cbc.log");
  for (const char* name : {"knap", "knap2", "cover"}) {
    const std::string file = folder + "/" + name + ".mps";
    EXPECT_TRUE(contains(hlog, "--time_limit 20 --threads 1 " + file + "\n")) << hlog;
    EXPECT_TRUE(contains(clog, file + " -threads 1 -sec 20 -solve\n")) << clog;
  }
  EXPECT_FALSE(contains(hlog + clog, "absent")) << hlog << clog;
}

// Without the other programs the default settings still run and end well;
// the root table has one row per cut family and per root step, each
// family's line found on the pool pages, the default setting's root gap
// closed that of the full runs (the same root processing), and a gap lost
// only for what is on by default.
TEST(BenchScript, MipRootTableWithoutOtherPrograms) {
  const fs::path data = tiny_mip_set("mip_table");
  const ScriptRun r = run_bench_script("-m -S default -f -t 20 -d '" + data.string() + "'", "HIGHS= CBC=");
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_TRUE(contains(r.err, "(highs is not on the PATH")) << r.err;
  EXPECT_TRUE(contains(r.err, "(cbc is not on the PATH")) << r.err;
  const ScriptTable t = instance_table(r.out, "== miplib3 (default settings");
  ASSERT_TRUE(t.found) << r.out;
  EXPECT_EQ(t.column("highs[s]"), -1);
  EXPECT_EQ(t.column("cbc[s]"), -1);
  double gsum = 0;
  for (const char* name : {"knap", "knap2", "cover"}) {
    ASSERT_NE(t.row(name), nullptr) << r.out;
    gsum += number_at(*t.row(name), t.column("g"));
  }

  const std::vector<RootRow> rows = root_table(r.out);
  ASSERT_EQ(rows.size(), 3u + 25u + 5u) << r.out;
  EXPECT_EQ(rows[0].name, "default");
  EXPECT_EQ(rows[1].name, "families off");
  EXPECT_EQ(rows[2].name, "steps off too");
  EXPECT_NEAR(field_number(rows[0].g_alone), gsum / 3, 2e-3) << r.out;
  // Family ids 1 to 26 but 9 (no separator stores "mixing"); those on by
  // default (1 to 6) have a gap lost, the others none.
  std::set<int> ids;
  for (std::size_t k = 3; k < rows.size(); ++k) {
    const RootRow& row = rows[k];
    SCOPED_TRACE(row.name);
    const double alone = field_number(row.g_alone);
    EXPECT_TRUE(alone >= 0 && alone <= 1) << row.g_alone;
    EXPECT_FALSE(std::isnan(field_number(row.s_alone))) << row.s_alone;
    if (row.id == "-") {
      EXPECT_EQ(row.added, "-");
      EXPECT_FALSE(std::isnan(field_number(row.g_lost))) << row.g_lost;
      continue;
    }
    const int id = std::stoi(row.id);
    ids.insert(id);
    EXPECT_FALSE(std::isnan(field_number(row.added))) << "its pool line was not found: " << row.added;
    EXPECT_EQ(std::isnan(field_number(row.g_lost)), id > 6) << row.g_lost;
  }
  EXPECT_EQ(ids.size(), 25u);
  EXPECT_EQ(ids.count(9), 0u);
  EXPECT_EQ(*ids.rbegin(), 26);
  std::vector<std::string> steps;
  for (const RootRow& row : rows) {
    if (row.id == "-") steps.push_back(row.name);
  }
  EXPECT_EQ(steps, (std::vector<std::string>{"probing", "bound reduction", "coefficient reduction",
                                             "Euclidean reduction", "LP-guided probing"}));
}

// Wrong settings of the MIP mode end with the usage error.
TEST(BenchScript, MipModeRefusesWrongSettings) {
  const fs::path data = tiny_mip_set("mip_wrong");
  const struct {
    const char* args;
    const char* message;
  } cases[] = {{"-m -S fast", "a MIP setting is kit or default"}, {"-m -j 0", "JOBS is a positive number"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const ScriptRun r = run_bench_script(std::string(c.args) + " -d '" + data.string() + "'");
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_TRUE(contains(r.err, c.message)) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
}  // namespace orbe_test
