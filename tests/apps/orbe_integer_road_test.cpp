// The stand-alone program on the integer road as a user meets it: a signal
// that stops a long search as a limit does, progress lines every few seconds,
// and the messages of a failed or decided run, each with its exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/apps/miplib_kit.h"
#include "tests/apps/run_kit.h"
#include "tests/support/test_support.h"

namespace orbe_test {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }


// min -2 (x1 + ... + x41) with 2 (x1 + ... + x41) <= 41, all 0-1: every
// incumbent is 20 ones (-40), while the LP bound stays -41 at every node that
// has a column left free, so the search runs for a very long time.
constexpr int kColumns = 41;
std::string long_search_model() {
  std::ostringstream m;
  m << "NAME          LONG\nROWS\n N  OBJ\n L  CAP\nCOLUMNS\n"
    << "    MARKER                 'MARKER'                 'INTORG'\n";
  for (int j = 1; j <= kColumns; ++j) {
    std::string name = "X" + std::to_string(j);
    name.resize(10, ' ');
    m << "    " << name << "OBJ       -2.0           CAP       2.0\n";
  }
  m << "    MARKER                 'MARKER'                 'INTEND'\nRHS\n    RHS       CAP       41.0\nENDATA\n";
  return m.str();
}

// The long search in a fresh folder, its scratch files in a folder of their
// own; `extra` goes to the end of the profile.
fs::path long_search_folder(const std::string& name, const std::string& extra = "") {
  const fs::path dir = fresh_folder(name);
  fs::create_directories(dir / "tmp");
  write_file(dir / "m.mps", long_search_model());
  write_file(dir / "xorbe.pro", "xfnmps = 'm.mps'\nxlppre = -1\nxippre = -1\n" + extra);
  return dir;
}

// The columns at 1 in the solution file, from its column section.
int ones_in_solution(const std::string& ips) {
  std::istringstream in(ips.substr(std::min(ips.size(), ips.find("section 2 - columns"))));
  std::string line;
  int ones = 0;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string number, name, status;
    double activity = 0.0;
    if (f >> number >> name >> status >> activity && name[0] == 'X' && activity > 0.5) ++ones;
  }
  return ones;
}

// The progress lines of a standard output: node count and seconds of each.
struct Progress {
  long nodes;
  long waiting;
  double best, gap, seconds;
};
std::vector<Progress> progress_lines(const std::string& out) {
  std::vector<Progress> lines;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    if (!contains(line, "  waiting ")) continue;
    Progress p{};
    std::string w[6];
    double bound = 0.0;
    std::istringstream f(line);
    // " - node N  waiting W  bound B  best X  gap % G  time [s] T"
    f >> w[0] >> w[1] >> p.nodes >> w[2] >> p.waiting >> w[3] >> bound >> w[4] >> p.best >> w[5] >> w[5] >>
        p.gap >> w[5] >> w[5] >> p.seconds;
    if (f) lines.push_back(p);
  }
  return lines;
}

// SIGINT or SIGTERM during a long search stops it as a limit does: the run
// page says why, the best solution stays (in the page and the solution
// file), every result file is written, nothing is left in TMPDIR, and the
// exit status is the one of a stop. Before the signal the log shows the
// search's progress every few seconds.
TEST(OrbeIntegerRoad, ASignalStopsTheSearchAsALimitDoes) {
  for (const int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig);
    const fs::path dir = long_search_folder(sig == SIGINT ? "signal_int" : "signal_term");
    BackgroundRun run = start_orbe(dir, dir / "tmp");
    // Two progress lines: the second some 10 seconds into the search.
    ASSERT_TRUE(wait_for_output(run, "  waiting ", sig == SIGINT ? 2 : 1, 60)) << run.output();
    signal_orbe(run, sig);
    int ended_by = 0;
    const ProgramRun r = finish_orbe(run, 60, &ended_by);
    ASSERT_EQ(ended_by, 0) << "ended by a signal";
    EXPECT_EQ(r.exit_status, 1) << r.err;
    EXPECT_EQ(r.err.find("orbe: stop requested"), 0u) << r.err;
    EXPECT_TRUE(contains(r.err, "\n0010 optimization terminated by user\n")) << r.err;
    EXPECT_TRUE(contains(r.out, "- Best integer solution                               -40.00000")) << r.out;
    // The run page: stopped by the user, the incumbent -40 kept.
    const miplib::RunPage page = miplib::run_page(r.file("m.sta"));
    ASSERT_TRUE(page.found) << r.file("m.sta");
    EXPECT_EQ(page.mip_status, "search not completed");
    EXPECT_EQ(page.reason, "optimization terminated by user");
    EXPECT_DOUBLE_EQ(page.best, -40.0);
    EXPECT_GT(page.nodes, 1000);
    // The solution file holds a feasible point of that value: 20 ones.
    EXPECT_EQ(ones_in_solution(r.file("m.ips")), 20) << r.file("m.ips");
    EXPECT_TRUE(contains(r.file("m.msg"), "0010 optimization terminated by user"));
    EXPECT_EQ(folder_files(dir), (Strings{"m.ips", "m.lps", "m.mps", "m.msg", "m.sta", "tmp", "xorbe.pro"}));
    EXPECT_TRUE(fs::is_empty(dir / "tmp")) << "a scratch file is left";
    // Progress: node counts and seconds grow, waiting nodes and the gap of
    // the incumbent -40 to the bound -41 are shown.
    const std::vector<Progress> lines = progress_lines(r.out);
    ASSERT_GE(lines.size(), sig == SIGINT ? 2u : 1u) << r.out;
    EXPECT_GE(lines[0].seconds, 4.9);
    for (std::size_t k = 0; k < lines.size(); ++k) {
      EXPECT_GT(lines[k].waiting, 0);
      EXPECT_DOUBLE_EQ(lines[k].best, -40.0);
      EXPECT_NEAR(lines[k].gap, 100.0 / 41.0, 1e-3);
      if (k > 0) {
        EXPECT_GT(lines[k].nodes, lines[k - 1].nodes);
        EXPECT_GE(lines[k].seconds - lines[k - 1].seconds, 4.9);
        // A line is due 5 s after the last one and written at the next node
        // that looks: on a loaded machine (a sanitizer build beside other
        // jobs) that node can come a few seconds later.
        EXPECT_LE(lines[k].seconds - lines[k - 1].seconds, 12.0);
      }
    }
  }
}

// A second signal ends the run at once, by that signal; the scratch node
// file and the empty debug file it made go with it. The run is held while
// both signals are sent, so that the second comes before the stop the
// first asks for.
TEST(OrbeIntegerRoad, ASecondSignalEndsTheRunAtOnce) {
  const fs::path dir = long_search_folder("signal_twice", "xfndeb = 'm.deb'\n");
  BackgroundRun run = start_orbe(dir, dir / "tmp");
  ASSERT_TRUE(wait_for_output(run, "  waiting ", 1, 60)) << run.output();
  ASSERT_TRUE(fs::exists(dir / "m.deb"));
  signal_orbe(run, SIGSTOP);
  signal_orbe(run, SIGINT);
  signal_orbe(run, SIGTERM);
  signal_orbe(run, SIGCONT);
  int ended_by = 0;
  const ProgramRun r = finish_orbe(run, 30, &ended_by);
  EXPECT_EQ(ended_by, SIGTERM);
  EXPECT_TRUE(contains(r.err, "orbe: stop requested")) << r.err;
  EXPECT_FALSE(fs::exists(dir / "m.deb"));
  EXPECT_TRUE(fs::is_empty(dir / "tmp")) << "a scratch file is left";
}

// Free-field models of a few lines: the exit status, the lines on standard
// error or output and what the message file says, for what a user meets on
// the integer road.
std::string int_model(const std::string& columns, const std::string& bounds) {
  return "NAME T\nROWS\n N obj\n L c1\nCOLUMNS\n" + columns + "RHS\n rhs c1 10\nBOUNDS\n" + bounds + "ENDATA\n";
}
const std::string kIntColumns = " m1 'MARKER' 'INTORG'\n x obj -1 c1 1\n y obj -1 c1 1\n m2 'MARKER' 'INTEND'\n";

TEST(OrbeIntegerRoad, EachFaultWithItsMessageAndExitStatus) {
  const std::string long_name(250, 'n');
  const struct {
    const char* what;
    std::string model, profile;
    int status;
    std::string out, err, msg;  // each a part that must appear ("" none)
  } cases[] = {
      {"a node file in a missing folder", "", "xfntre = 'missing/nodes.tre'\nxmaxno = 10\nxheutp = -1\n", 3, "",
       "0032 write error on file with unit: 24\n     fn is: missing/nodes.tre\n", "fn is: missing/nodes.tre"},
      {"integer bounds without an integer value", int_model(kIntColumns, " LO b x 0.2\n UP b x 0.8\n"), "", 0,
       "- problem is infeasible", "", "0227 problem infeasible due to non-integer bound"},
      {"the record of those bounds", int_model(kIntColumns, " LO b x 0.2\n UP b x 0.8\n"), "", 0,
       " -      column: x at record: 14", "", "     column: x at record: 14"},
      {"an upper bound below the lower bound", int_model(" x obj -1 c1 1\n", " UP b x -2\n"), "", 2, "",
       "0421 lower bound larger than upper bound\n     column: x at record: 10\n", "column: x at record: 10"},
      {"a misspelled marker keyword", int_model(" m1 'MARKER' 'INTORG'\n x obj -1 c1 1\n m2 'MARKER' 'INTEDN'\n", ""),
       "", 2, "", "0144 unknown word on marker card - record: 8\n     word is: 'INTEDN'\n", "record: 8"},
      {"lower-case marker words", int_model(" m1 'marker' 'intorg'\n x obj -1 c1 1\n m2 'marker' 'intend'\n", ""), "",
       0, "- Best integer solution                                -1.00000", "", ""},
      {"a file ending inside an integer block", int_model(" m1 'MARKER' 'INTORG'\n x obj -1 c1 1\n", ""), "", 0,
       " - 0145 integer block not closed by 'INTEND' - 'INTORG' at record: 6", "",
       "     columns made integer after it: 1"},
      {"names of 250 characters", int_model(" " + long_name + " obj -1 c1 1\n", ""), "", 0,
       "- LP solved - optimal value", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = fresh_folder("road_case");
    fs::create_directories(dir / "tmp");
    if (c.model.empty()) {
      fs::copy_file(test_data_dir() / "mip_mknap35.mps", dir / "m.mps");
    } else {
      write_file(dir / "m.mps", c.model);
    }
    write_file(dir / "xorbe.pro", "xfnmps = 'm.mps'\nxlppre = -1\nxippre = -1\n" + c.profile);
    const ProgramRun r = miplib::run_with_tmpdir(dir, 120);
    EXPECT_EQ(r.exit_status, c.status) << r.err << r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0);
    EXPECT_TRUE(contains(r.out, c.out)) << r.out;
    EXPECT_TRUE(c.err.empty() ? r.err.empty() : r.err.rfind(c.err, 0) == 0) << r.err;
    EXPECT_TRUE(contains(r.file("m.msg"), c.msg)) << r.file("m.msg");
    EXPECT_TRUE(fs::is_empty(dir / "tmp"));
  }
}

// Values of an integer column beyond xpibnd count as integral (min -x with
// 2x <= 14000000001, x integer in [0, 1e12], ends at x = 7000000000.5): the
// log and the run page say how many integer columns their bounds do not keep
// within xpibnd, and that their integrality is not enforced beyond it.
TEST(OrbeIntegerRoad, IntegerColumnsBeyondTheIntegerRangeAreNamed) {
  const fs::path dir = fresh_folder("beyond_range");
  write_file(dir / "m.mps",
             "NAME T\nROWS\n N obj\n L c1\n L c2\nCOLUMNS\n m1 'MARKER' 'INTORG'\n x obj -1 c1 2\n y obj -1 c2 1\n"
             " z obj 1 c2 1\n m2 'MARKER' 'INTEND'\nRHS\n rhs c1 14000000001 c2 5\nBOUNDS\n UP b x 1e12\n UP b y 5\n"
             " UP b z 10\nENDATA\n");
  write_file(dir / "xorbe.pro", "xfnmps = 'm.mps'\nxlppre = -1\nxippre = -1\n");
  const ProgramRun r = run_orbe(dir);
  ASSERT_EQ(r.exit_status, 0) << r.err;
  EXPECT_TRUE(contains(r.out, " - integer columns not bounded within xpibnd:         1\n"
                              "   their integrality is not enforced beyond xpibnd = 0.21000E+10\n"))
      << r.out;
  const std::string sta = r.file("m.sta");
  EXPECT_TRUE(contains(sta, " integer columns beyond xpibnd" + std::string(43, ' ') + "1\n")) << sta;
  EXPECT_TRUE(contains(sta, " their integrality beyond xpibnd                              not enforced\n")) << sta;
  // Within the range, nothing is said.
  write_file(dir / "m.mps", int_model(kIntColumns, ""));
  const ProgramRun k = run_orbe(dir);
  ASSERT_EQ(k.exit_status, 0);
  EXPECT_FALSE(contains(k.out, "xpibnd")) << k.out;
  EXPECT_FALSE(contains(k.file("m.sta"), "xpibnd"));
}

// A run without failure that writes no solution file (its model is now
// infeasible) removes the solution files an earlier run of this engine left
// under their names, and says so; a file of that name that is not the
// engine's is left and named. Standard output and the message file say it,
// also when the log is a file of its own.
TEST(OrbeIntegerRoad, StaleSolutionFilesAreRemovedOrNamed) {
  const fs::path dir = fresh_folder("stale_mip");
  write_file(dir / "m.mps", int_model(kIntColumns, ""));
  write_file(dir / "xorbe.pro", "xfnmps = 'm.mps'\nxlppre = -1\nxippre = -1\n");
  ASSERT_EQ(run_orbe(dir).exit_status, 0);
  ASSERT_TRUE(fs::exists(dir / "m.lps") && fs::exists(dir / "m.ips"));
  // Now infeasible: the engine's two files go.
  write_file(dir / "m.mps", int_model(kIntColumns, " LO b x 0.2\n UP b x 0.8\n"));
  const ProgramRun r = run_orbe(dir);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_FALSE(fs::exists(dir / "m.lps"));
  EXPECT_FALSE(fs::exists(dir / "m.ips"));
  EXPECT_TRUE(contains(r.out, " - 0073 result file of an earlier run removed:\n -      fn is: m.lps\n")) << r.out;
  EXPECT_TRUE(contains(r.out, " -      fn is: m.ips\n")) << r.out;
  const std::string msg = r.file("m.msg");
  EXPECT_TRUE(contains(msg, "0227 problem infeasible due to non-integer bound")) << msg;
  EXPECT_TRUE(contains(msg, "0073 result file of an earlier run removed:")) << msg;
  EXPECT_TRUE(contains(msg, "     fn is: m.ips")) << msg;
  // A file of the name that the engine did not write is left, and named;
  // with the log in a file, standard output names it too.
  write_file(dir / "m.ips", "my notes\n");
  write_file(dir / "xorbe.pro", "xfnmps = 'm.mps'\nxlppre = -1\nxippre = -1\nxlogfl = 1\nxfnlog = 'm.log'\n");
  const ProgramRun k = run_orbe(dir);
  EXPECT_EQ(k.exit_status, 0);
  EXPECT_EQ(read_file(dir / "m.ips"), "my notes\n");
  EXPECT_TRUE(contains(k.out, "result file not written in this run: m.ips (an older file of that name is left as "
                              "it was)"))
      << k.out;
  EXPECT_TRUE(contains(k.file("m.log"), " - 0074 result file not written, an older one left as it was:"));
  EXPECT_TRUE(contains(k.file("m.msg"), "0074 result file not written, an older one left as it was:"));
}

}  // namespace
}  // namespace orbe_test
