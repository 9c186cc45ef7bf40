// The stand-alone program as a new user meets it: the sense the model file
// asks for, files that are never destroyed or mixed up, messages that tell
// the first failure and the exit status that goes with it, and solution files
// that show what the run found.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/apps/run_kit.h"
#include "tests/support/test_support.h"

namespace orbe_test {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

Strings folder(const fs::path& dir) { return folder_files(dir); }

// No file of a run is a unit's default file.
void expect_no_default_files(const fs::path& dir) {
  for (const std::string& name : folder(dir)) EXPECT_NE(name.rfind("fort.", 0), 0u) << name;
}

// Free-field MPS: max x + 2y with x + y <= 4, x <= 3 (optimum 8 at x 0, y 4;
// the minimum is 0). The header cards come in front of ROWS.
std::string max_model(const std::string& header) {
  return "NAME SENSE\n" + header + "ROWS\n N obj\n L c1\n L c2\nCOLUMNS\n x obj 1 c1 1\n x c2 1\n y obj 2 c1 1\n"
         "RHS\n rhs c1 4 c2 3\nENDATA\n";
}

// The example LP with its profile in a fresh folder; `extra` goes to the end
// of the profile.
fs::path example_folder(const std::string& name, const std::string& extra = "") {
  const fs::path dir = fresh_folder(name);
  fs::copy_file(test_data_dir() / "example.mps", dir / "example.mps");
  write_file(dir / "xorbe.pro", "xfnmps = 'example.mps'\nxlppre = -1\n" + extra);
  return dir;
}

// The OBJSENSE card maximises with its word on the card itself as with the
// word on the next card; any other word is refused with its record.
TEST(OrbeUser, TheObjectiveSenseOfTheModelFileIsTheSolvesSense) {
  const struct {
    const char* what;
    std::string header;
    double optimum;
  } cases[] = {
      {"word on the card", "OBJSENSE MAX\n", 8.0},
      {"long word on the card", "OBJSENSE    MAXIMIZE\n", 8.0},
      {"word on the next card", "OBJSENSE\n    MAX\n", 8.0},
      {"minimise", "OBJSENSE MIN\n", 0.0},
      {"no card", "", 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = fresh_folder("sense");
    write_file(dir / "m.mps", max_model(c.header));
    write_file(dir / "xorbe.pro", "xfnmps = 'm.mps'\nxlppre = -1\n");
    const ProgramRun r = run_orbe(dir);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_NEAR(printed_optimum(r.out), c.optimum, 1e-9) << r.out;
  }
  const fs::path dir = fresh_folder("sense_bad");
  write_file(dir / "m.mps", max_model("OBJSENSE MAXIMUM\n"));
  write_file(dir / "xorbe.pro", "xfnmps = 'm.mps'\nxlppre = -1\n");
  const ProgramRun r = run_orbe(dir);
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_EQ(r.err.rfind("0141 objective sense is not MIN or MAX - record: 2\n     incorrect value: MAXIMUM\n", 0), 0u)
      << r.err;
  EXPECT_FALSE(contains(r.out, "- solve initial LP"));
}

// An output named like the model, the profile or another output of the run
// (also through a second name of the same file) is refused before anything
// is written: every file stays as it was.
TEST(OrbeUser, AnOutputThatIsAnotherFileOfTheRunIsRefused) {
  const struct {
    const char* what;
    const char* profile;
    const char* params;
  } cases[] = {
      {"LP solution on the model", "xfnlps = 'example.mps'\n", "xfnlps and xfnmps"},
      {"statistics on the profile", "xfnsta = 'xorbe.pro'\n", "xfnsta and xfnpro"},
      {"log on the model", "xlogfl = 1\nxfnlog = 'example.mps'\n", "xfnlog and xfnmps"},
      {"message file on the derived LP solution", "xfnmsg = 'example.lps'\n", "xfnlps and xfnmsg"},
      {"statistics on a second name of the model", "xfnsta = 'alias.mps'\n", "xfnsta and xfnmps"},
      {"through another path", "xfnsta = './sub/../example.mps'\n", "xfnsta and xfnmps"},
      {"two new files by two paths", "xfnmsg = 'out.txt'\nxfnsta = './sub/../out.txt'\n", "xfnsta and xfnmsg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = example_folder("clash", c.profile);
    fs::create_directory(dir / "sub");
    fs::create_hard_link(dir / "example.mps", dir / "alias.mps");
    const std::string model = read_file(dir / "example.mps"), profile = read_file(dir / "xorbe.pro");
    const Strings before = folder(dir);
    const ProgramRun r = run_orbe(dir);
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_EQ(r.err.rfind(std::string("0070 output file used twice - parameters: ") + c.params + "\n", 0), 0u)
        << r.err;
    EXPECT_EQ(read_file(dir / "example.mps"), model);
    EXPECT_EQ(read_file(dir / "xorbe.pro"), profile);
    EXPECT_EQ(folder(dir), before);  // and no other file was made
    EXPECT_TRUE(contains(r.out, "0070 output file used twice")) << r.out;  // the log: standard output
  }
}

// With xlogfl 1 the log file is the one the profile names (wherever the line
// stands), started afresh at the run's start and then appended to; it holds
// the notices of the profile and the solve.
TEST(OrbeUser, TheLogFileIsTheNamedOneAndStartsAfresh) {
  const fs::path dir = example_folder("log", "xlogfl = 1\nxoutlv = 2\nxfnlog = 'run.log'\n");
  write_file(dir / "run.log", "a log of an earlier run\n");
  const ProgramRun r = run_orbe(dir);
  EXPECT_EQ(r.exit_status, 0) << r.err;
  const std::string log = read_file(dir / "run.log");
  EXPECT_FALSE(contains(log, "earlier run")) << log;
  EXPECT_TRUE(contains(log, " - parameter XOUTLV  set to           2")) << log;
  EXPECT_TRUE(contains(log, " - parameter XFNLOG  set to run.log")) << log;
  EXPECT_TRUE(contains(log, "- LP solved - optimal value")) << log;
  EXPECT_FALSE(fs::exists(dir / "orbe.log"));
  // A second run starts it afresh again.
  EXPECT_EQ(run_orbe(dir).exit_status, 0);
  EXPECT_EQ(read_file(dir / "run.log"), log);
  // A log in a missing folder fails the run (an output failure) and says so.
  const fs::path bad = example_folder("log_missing", "xfnlog = 'nodir/x.log'\nxlogfl = 1\n");
  const ProgramRun f = run_orbe(bad);
  EXPECT_EQ(f.exit_status, 3);
  EXPECT_EQ(f.err.rfind("0030 open error on file with unit: 7\n     fn is: nodir/x.log\n", 0), 0u) << f.err;
  EXPECT_FALSE(contains(f.out, "Convert mps file")) << f.out;
}

// No run makes a unit's default file: a model name without .mps gets derived
// names too, a message before the model is known goes to the log, and the
// debug unit writes to the debug file of the model (which goes when empty).
TEST(OrbeUser, EveryFileOfARunHasItsName) {
  const fs::path dir = fresh_folder("names");
  fs::copy_file(test_data_dir() / "example.mps", dir / "model");
  write_file(dir / "xorbe.pro", "xfnmps = 'model'\nxlppre = -1\n");
  const ProgramRun r = run_orbe(dir);
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(folder(dir), (Strings{"model", "model.lps", "model.sta", "xorbe.pro"}));
  write_file(dir / "xorbe.pro", "xfnmps = 'model'\nxlppre = -1\nxdebug = 1\n");
  const ProgramRun d = run_orbe(dir);
  EXPECT_EQ(d.exit_status, 0) << d.err;
  EXPECT_TRUE(contains(read_file(dir / "model.deb"), "blocksize")) << read_file(dir / "model.deb");
  expect_no_default_files(dir);
  // A bad profile line: the message on standard error and in the log.
  write_file(dir / "xorbe.pro", "xlogfl = 1\nxoutlvx = 1\n");
  const ProgramRun p = run_orbe(dir);
  EXPECT_EQ(p.exit_status, 2);
  EXPECT_EQ(p.err, "0050 name in profile unknown - line: 2\n     unknown name: XOUTLVX\n");
  EXPECT_TRUE(contains(read_file(dir / "orbe.log"), "0050 name in profile unknown - line: 2"));
  expect_no_default_files(dir);
}

// A benchmark run names each model's files after the model and leaves no file
// named after its list.
TEST(OrbeUser, ABenchmarkRunNamesEachModelsFiles) {
  const fs::path dir = fresh_folder("bench_names");
  fs::copy_file(test_data_dir() / "example.mps", dir / "example.mps");
  write_file(dir / "list.txt", "example.mps  -11.5\n");
  write_file(dir / "xorbe.pro", "xfnmps = 'list.txt'\nxinfor = -1\nxlppre = -1\n");
  const ProgramRun r = run_orbe(dir);
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(folder(dir), (Strings{"example.mps", "example.sta", "list.txt", "lpbench.res", "xorbe.pro"}));
  expect_no_default_files(dir);
}

// Standard error shows the first failure, with its exit status: an output
// file that cannot be written (3), no profile (2). Every part is built: the
// run that once reached one not built (6) now goes through.
TEST(OrbeUser, TheFirstFailureAndItsExitStatus) {
  // x2 integer (bound type UI) and fractional at the LP optimum (1.5): root
  // processing runs lift & project.
  const fs::path ip = example_folder("not_built", "xlapct = 1\n");
  std::string model = read_file(ip / "example.mps");
  model.insert(model.find(" LO BND       X3"), " UI BND       X2                10.0\n");
  write_file(ip / "example.mps", model);
  const ProgramRun pre = run_orbe(ip);
  EXPECT_EQ(pre.exit_status, 0) << pre.err;
  EXPECT_EQ(pre.err.find("is not built"), std::string::npos) << pre.err;
  const ProgramRun sta = run_orbe(example_folder("unwritable", "xfnsta = 'nodir/x.sta'\n"));
  EXPECT_EQ(sta.exit_status, 3);
  EXPECT_EQ(sta.err.rfind("0030 open error on file with unit: 19\n     fn is: nodir/x.sta\n", 0), 0u) << sta.err;
  EXPECT_EQ(sta.out.find("Convert mps file"), sta.out.rfind("Convert mps file")) << sta.out;  // not read twice
  const ProgramRun none = run_orbe(fresh_folder("no_profile_here"));
  EXPECT_EQ(none.exit_status, 2);
  EXPECT_EQ(none.err,
            "0072 no profile - the run needs the file: xorbe.pro\n"
            "     a line xfnmps = 'model.mps' in it names the model\n");
}

// A failed run says which result files it did not write, so that none of an
// earlier run is taken for its own; a message file of an earlier failed run
// does not outlive a later good run unchanged, a user's file of that name does.
TEST(OrbeUser, FilesOfAnEarlierRunAreNotTakenForThisRunsOwn) {
  const fs::path dir = example_folder("stale");
  ASSERT_EQ(run_orbe(dir).exit_status, 0);
  // The same folder, now with a model that has an unknown row.
  std::string bad = read_file(dir / "example.mps");
  bad.replace(bad.find("X3        R3"), 12, "X3        R9");
  write_file(dir / "example.mps", bad);
  const ProgramRun f = run_orbe(dir);
  EXPECT_EQ(f.exit_status, 2);
  EXPECT_TRUE(contains(f.err, "result file not written in this run: example.lps (an older file of that name is left "
                              "as it was)"))
      << f.err;
  EXPECT_TRUE(contains(read_file(dir / "example.msg"), "0162 row name unknown"));
  // Good again: the message file of the failed run is rewritten.
  fs::copy_file(test_data_dir() / "example.mps", dir / "example.mps", fs::copy_options::overwrite_existing);
  ASSERT_EQ(run_orbe(dir).exit_status, 0);
  const std::string msg = read_file(dir / "example.msg");
  EXPECT_EQ(msg.rfind("no errors detected\n", 0), 0u) << msg;
  EXPECT_TRUE(contains(msg, "- LP solved - optimal value")) << msg;
  write_file(dir / "example.msg", "my notes\n");
  ASSERT_EQ(run_orbe(dir).exit_status, 0);
  EXPECT_EQ(read_file(dir / "example.msg"), "my notes\n");
}

// The solution file of an infeasible LP: its value is the objective of the
// point it shows (not 1e20), a free row shows its activity, and an empty
// column its own bounds and its cost as reduced cost.
TEST(OrbeUser, TheSolutionFileShowsWhatTheRunFound) {
  const fs::path dir = fresh_folder("solution");
  // x1 + x2 >= 2 and x1 + x2 <= 1 cannot both hold; FREE = 3 x1 is a free
  // row; X3 has no matrix entry and the bounds 2..7.
  write_file(dir / "m.mps",
             "NAME NOWAY\nROWS\n N COST\n G LOW\n L HIGH\n N FREE\nCOLUMNS\n X1 COST 1 LOW 1\n X1 HIGH 1 FREE 3\n"
             " X2 COST 1 LOW 1\n X2 HIGH 1\n X3 COST 1\nRHS\n RHS LOW 2 HIGH 1\nBOUNDS\n UP BND X3 7\n"
             " LO BND X3 2\nENDATA\n");
  write_file(dir / "xorbe.pro", "xfnmps = 'm.mps'\nxlppre = -1\nxoutsl = 2\n");
  const ProgramRun r = run_orbe(dir);
  ASSERT_EQ(r.exit_status, 0) << r.err;
  std::istringstream in(read_file(dir / "m.lps"));
  std::vector<Strings> lines;
  for (std::string line; std::getline(in, line);) {
    std::istringstream f(line);
    Strings t;
    for (std::string w; f >> w;) t.push_back(w);
    lines.push_back(t);
  }
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[1], (Strings{"solution:", "infeasible"}));
  // The point shown: X1 basic at 2, X2 and X3 at their lower bounds 0 and 2.
  const auto line_of = [&](const std::string& name) {
    const auto it =
        std::find_if(lines.begin(), lines.end(), [&](const Strings& t) { return t.size() > 2 && t[1] == name; });
    return it == lines.end() ? Strings{} : *it;
  };
  const Strings x1 = line_of("X1"), x3 = line_of("X3"), free_row = line_of("FREE");
  ASSERT_EQ(x1.size(), 8u);
  const double v1 = std::stod(x1[3]);
  char value[32];
  std::snprintf(value, sizeof value, "%.6f", v1 + 0.0 + 2.0);  // the costs are all 1
  EXPECT_EQ(lines[2], (Strings{"functional", "value:", value}));
  ASSERT_EQ(free_row.size(), 8u);
  EXPECT_DOUBLE_EQ(std::stod(free_row[3]), 3.0 * v1);
  EXPECT_EQ(x3, (Strings{"3", "X3", "LL", "2.00000", "1.00000", "2.00000", "7.00000", "1.00000"}));
}

}  // namespace
}  // namespace orbe_test
