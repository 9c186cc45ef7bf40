// What a host solve leaves in the host's working directory and tells its
// caller: every file named (no unit's default file), no two files of a solve
// one file, the option xminmx that the solve does not apply, bad input named
// in the message, and no message file of an earlier solve left as this one's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/units.h"
#include "tests/driver/solve_kit.h"
#include "tests/support/test_support.h"

namespace {

using namespace orbe_test;
namespace fs = std::filesystem;
using Strings = std::vector<std::string>;
using Fields = std::vector<std::pair<std::string, zvArray*>>;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The test runs in a fresh folder of its own, which is the working directory
// of the solves until it ends.
class HostFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = fs::current_path();
    dir_ = work_dir() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::current_path(dir_);
    fresh_host();
  }
  void TearDown() override {
    fresh_host();
    fs::current_path(home_);
  }
  // The files of the folder, sorted.
  Strings files() const {
    Strings names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // One solve of the small LP with the options (LP only, no preprocessing)
  // and `more`; the result's error fields and objective.
  struct Outcome {
    double hv = 0, ext = 0, fval = std::nan("");
    std::string message;
  };
  Outcome solve(const Fields& more, SmallLp lp = SmallLp{}) {
    Fields f = {{"xlpmip", column({0})}, {"xlppre", column({-1})}};
    f.insert(f.end(), more.begin(), more.end());
    EntryArgs a = host_arrays(lp, structure(f));
    EntryRun r = run_entry(a);
    Outcome o;
    EXPECT_TRUE(r.outcome.ok) << r.outcome.text;
    if (r.result) {
      o.hv = scalar_field(r.result, "errorcode_hv");
      o.ext = scalar_field(r.result, "errorcode_ext");
      o.fval = scalar_field(r.result, "fval");
      o.message = text_field(r.result, "errmessage");
      zvDestroyArray(r.result);
    }
    destroy(a);
    return o;
  }
  fs::path home_, dir_;
};

// Without file names in the options the solve names its files after the
// engine: the log, the statistics and the LP solution; nothing is left to a
// unit's default file "fort.N", and no empty debug file stays.
TEST_F(HostFiles, EveryFileOfASolveHasItsName) {
  const Outcome o = solve({});
  EXPECT_EQ(o.ext, 0) << o.message;
  EXPECT_DOUBLE_EQ(o.fval, -8.0);  // x2 = 4 fills the first row
  EXPECT_EQ(files(), (Strings{"orbe.log", "orbe.lps", "orbe.sta"}));
  // A failed load (an unknown option line) writes the message file under its name.
  fresh_host();
  const Outcome bad = solve({{"xnosuch", column({1})}});
  EXPECT_EQ(bad.ext, 50);
  EXPECT_EQ(bad.hv, -98);
  EXPECT_TRUE(contains(read_file(dir_ / "orbe.msg"), "0050 name in profile unknown")) << read_file(dir_ / "orbe.msg");
  for (const std::string& name : files()) EXPECT_NE(name.rfind("fort.", 0), 0u) << name;
  // An option without a usable value ends the load, and the log it held still
  // goes to its named file.
  fresh_host();
  const Outcome nan = solve({{"xfnlog", text("named.log")}, {"xtolx", column({std::nan("")})}});
  EXPECT_EQ(nan.hv, -98);
  EXPECT_TRUE(contains(read_file(dir_ / "named.log"), "XFNLOG  set to named.log"));
  for (const std::string& name : files()) EXPECT_NE(name.rfind("fort.", 0), 0u) << name;
}

// A log that cannot be opened leaves the solve without a log; the engine's
// lines do not go to the host's standard output instead.
TEST_F(HostFiles, ALogThatCannotBeOpenedIsLeftOut) {
  std::vector<std::string> printed;
  rt::capture_stdout([&](std::string_view line) { printed.emplace_back(line); });
  const Outcome o = solve({{"xfnlog", text("nodir/x.log")}});
  rt::capture_stdout(nullptr);
  EXPECT_EQ(o.ext, 0) << o.message;
  EXPECT_DOUBLE_EQ(o.fval, -8.0);
  EXPECT_EQ(printed, std::vector<std::string>{});
  EXPECT_EQ(files(), (Strings{"orbe.lps", "orbe.sta"}));
}

// The sense of a host solve is its call's (it minimises): an option xminmx
// is not applied, and the log and the message file say so.
TEST_F(HostFiles, AnOptionXminmxIsNotAppliedAndSaysSo) {
  const Outcome o = solve({{"xminmx", text("MAX")}});
  EXPECT_EQ(o.ext, 0) << o.message;
  EXPECT_EQ(o.hv, 100);
  EXPECT_DOUBLE_EQ(o.fval, -8.0);  // the minimum, as without the option
  const std::string log = read_file(dir_ / "orbe.log");
  EXPECT_TRUE(contains(log, " - 0071 option xminmx is not used - the host call minimises")) << log;
  EXPECT_FALSE(contains(log, "XMINMX  set to MAX")) << log;
  const std::string msg = read_file(dir_ / "orbe.msg");
  EXPECT_EQ(msg.rfind("notice\n", 0), 0u) << msg;
  EXPECT_TRUE(contains(msg, "     option value: MAX")) << msg;
}

// No two files of one solve may be one file: an output named like another
// output (also a second name of the same file) is refused before anything is
// written, and both files stay as they were.
TEST_F(HostFiles, TwoOutputsOnOneFileAreRefused) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> options;  // text options
    const char* params;
    Strings kept;  // the files of the clash
  };
  const Case cases[] = {
      {"statistics on the log", {{"xfnsta", "orbe.log"}}, "xfnsta and xfnlog", {"orbe.log"}},
      {"message file on the LP solution", {{"xfnmsg", "run.lps"}, {"xfnlps", "run.lps"}}, "xfnlps and xfnmsg",
       {"run.lps"}},
      {"the log through a second name", {{"xfnlog", "alias.log"}, {"xfnsta", "keep.txt"}}, "xfnsta and xfnlog",
       {"keep.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_host();
    Fields options;
    for (const auto& [name, value] : c.options) options.emplace_back(name, text(value));
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    write_file(dir_ / "orbe.log", "keep\n");
    write_file(dir_ / "run.lps", "keep\n");
    write_file(dir_ / "keep.txt", "keep\n");
    fs::create_hard_link(dir_ / "keep.txt", dir_ / "alias.log");
    const Outcome o = solve(options);
    EXPECT_EQ(o.hv, -98);
    EXPECT_EQ(o.ext, 70);
    EXPECT_EQ(o.message.substr(0, o.message.find('\n')),
              std::string("0070 output file used twice - parameters: ") + c.params);
    for (const std::string& f : c.kept) EXPECT_EQ(read_file(dir_ / f), "keep\n") << f;
    // The message went to the log, once (when the log is no file of the clash).
    const std::string log = read_file(dir_ / "orbe.log");
    if (c.kept.front() != "orbe.log" && c.kept.front() != "keep.txt") {
      EXPECT_EQ(log.find("0070"), log.rfind("0070")) << log;
      EXPECT_NE(log.find("0070"), std::string::npos) << log;
    }
    EXPECT_FALSE(fs::exists(dir_ / "orbe.sta"));
  }
}

// Bad numbers from the host say what they are and where: a NaN bound of a
// column or a row, a NaN matrix value, a row index beyond the row count.
TEST_F(HostFiles, BadNumbersAreNamedInTheMessage) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    void (*change)(SmallLp&, double);
    double ext;
    const char* line1;
  };
  const Case cases[] = {
      {"NaN column bound", [](SmallLp& lp, double v) { lp.ub[1] = v; }, 433, "0433 bound is NaN - column: 2"},
      {"NaN row bound", [](SmallLp& lp, double v) { lp.rl[1] = v; }, 434, "0434 bound is NaN - row: 2"},
      {"NaN matrix value", [](SmallLp& lp, double v) { lp.columns[1][1].second = v; }, 435,
       "0435 matrix element is NaN - position: 4"},
      {"row index beyond the rows", [](SmallLp& lp, double) { lp.columns[2][0].first = 5; }, 436,
       "0436 row index out of range - position: 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_host();
    SmallLp lp;
    c.change(lp, nan);
    const Outcome o = solve({}, lp);
    EXPECT_EQ(o.hv, -98);
    EXPECT_EQ(o.ext, c.ext);
    EXPECT_EQ(o.message.substr(0, o.message.find('\n')), c.line1) << o.message;
  }
}

// A message file that an earlier, failed solve left is not taken for this
// solve's: a solve without failure rewrites it with its own outcome. A file
// of that name that the engine did not write is left alone.
TEST_F(HostFiles, AnEarlierMessageFileIsNotLeftAsThisSolvesOwn) {
  solve({{"xnosuch", column({1})}});
  ASSERT_TRUE(contains(read_file(dir_ / "orbe.msg"), "fatal errors detected"));
  fresh_host();
  const Outcome o = solve({});
  EXPECT_EQ(o.ext, 0);
  const std::string msg = read_file(dir_ / "orbe.msg");
  EXPECT_EQ(msg.rfind("no errors detected\n", 0), 0u) << msg;
  EXPECT_TRUE(contains(msg, "- LP solved - optimal value")) << msg;
  write_file(dir_ / "orbe.msg", "my own notes\n");
  fresh_host();
  solve({});
  EXPECT_EQ(read_file(dir_ / "orbe.msg"), "my own notes\n");
}

}  // namespace
