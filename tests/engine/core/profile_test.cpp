// The profile file: records, comments, the end mark, failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/params.h"
#include "platform/runtime/units.h"
#include "tests/engine/core/params_kit.h"
#include "tests/support/test_support.h"

namespace {

using namespace orbe;
using orbe_test::captured;

void write_profile(const std::string& name, const std::string& text) {
  orbe_test::write_file(orbe_test::work_dir() / name, text);
}

class Profile : public ::testing::Test {
 protected:
  void SetUp() override {
    orbe_test::fresh_engine();
    orbe_test::capture_log();
    for (const char* f : {"xorbe.pro", "fort.11", "run.pro"}) std::filesystem::remove(orbe_test::work_dir() / f);
  }
};

TEST_F(Profile, AppliesRecordsSkipsCommentsAndDerivesAtTheEnd) {
  const std::string blanks_beyond_256 = "xdebug = 1" + std::string(300, ' ');
  write_profile("xorbe.pro",
                "* a comment\n"
                "c xoutlv = 5\n"
                "C xoutlv = 5\n"
                "xoutlv=4\n"
                "xtolx = 1.5\n"
                "xlapct = 0\n"
                "xippre = 2\n"
                "\n" +
                    blanks_beyond_256 +
                    "\n"
                    "xfnmps = 'model.mps'\r\n"
                    "\x1a\n"
                    "xoutlv = 0\n");
  xrprof();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xertyp, 0);
  EXPECT_EQ(xoutlv, 4);
  EXPECT_EQ(xtolx, 0.001);  // clamped
  EXPECT_EQ(xdebug, 1);     // trailing blanks beyond 256 characters do not count
  EXPECT_EQ(xlapct, 1);     // the level preset ran after the lines
  EXPECT_EQ(xfnmps.str(), "model.mps");
  EXPECT_EQ(xrecrd, 10);  // comments counted, the end mark not
  EXPECT_FALSE(rt::is_connected(xprfun));
}

TEST_F(Profile, ABadRecordStopsWithItsNumber) {
  write_profile("run.pro", "* header\nxoutlv = 3\nxtolx = abc\nxdebug = 2\n");
  xfnpro = "run.pro";
  xrprof();
  EXPECT_EQ(xrtcod, 2);
  EXPECT_EQ(xertyp, 54);
  EXPECT_EQ(xerin1, 3);
  EXPECT_EQ(xernam.str(), "abc");
  EXPECT_EQ(xoutlv, 3);  // earlier records stay applied
  EXPECT_EQ(xdebug, 0);  // later ones are not read
  EXPECT_FALSE(rt::is_connected(xprfun));
}

// A record longer than a parameter line is refused (0052), not cut into
// another assignment; a comma in a number is refused (0054), not read as the
// number before it. The earlier records stay applied.
TEST_F(Profile, ALongRecordOrACommaInANumberStopsTheProfile) {
  const std::string long_name(250, 'a');
  const struct {
    std::string record;
    int msg;
    std::string shown;
  } cases[] = {
      {"xfnlog = '" + long_name + ".log' xoutlv = 5", 52, "xfnlog = '" + long_name.substr(0, 54)},
      {"xtolx = 1,5", 54, "1,5"},
      {"xoutlv = 3,5", 54, "3,5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    orbe_test::fresh_engine();
    orbe_test::capture_log();
    write_profile("xorbe.pro", "xdebug = 1\n" + c.record + "\nxdebug = 2\n");
    xrprof();
    EXPECT_EQ(xrtcod, 2);
    EXPECT_EQ(xertyp, c.msg);
    EXPECT_EQ(xerin1, 2);
    EXPECT_EQ(xernam.str(), c.shown);
    EXPECT_EQ(xdebug, 1);
    EXPECT_EQ(xoutlv, 2);
    EXPECT_EQ(xfnlog.str(), "orbe.log");
    EXPECT_FALSE(rt::is_connected(xprfun));
  }
}

TEST_F(Profile, NoProfileKeepsTheDefaults) {
  xrprof();
  EXPECT_EQ(xrtcod, 2);
  EXPECT_EQ(xertyp, 0);
  EXPECT_EQ(captured(), (std::vector<std::string>{"", "xrprof - no profile present - defaults taken"}));
  captured().clear();
  xoutlv = 1;
  xrprof();
  EXPECT_EQ(xrtcod, 2);
  EXPECT_TRUE(captured().empty());
}

TEST_F(Profile, ABlankNameReadsTheUnitsDefaultFile) {
  xfnpro.blank();
  xrprof();
  EXPECT_EQ(xrtcod, 2);
  write_profile("fort.11", "xoutlv = 1\n");
  xrprof();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xoutlv, 1);
}

TEST_F(Profile, OpenAndReadFailuresNameTheUnitAndTheFile) {
  write_profile("xorbe.pro", "xoutlv = 3\n");
  rt::fail_next_operation(xprfun);
  xrprof();
  EXPECT_EQ(xrtcod, 2);
  EXPECT_EQ(xertyp, 30);
  EXPECT_EQ(xerunt, 11);
  EXPECT_EQ(xerfil.view(), xfnpro.view());
  EXPECT_EQ(xoutlv, 2);
  EXPECT_FALSE(rt::is_connected(xprfun));

  // A folder of that name cannot be opened as a text file.
  std::filesystem::create_directory(orbe_test::work_dir() / "dir.pro");
  xfnpro = "dir.pro";
  xertyp = 0;
  xrprof();
  EXPECT_EQ(xrtcod, 2);
  EXPECT_EQ(xertyp, 30);
  EXPECT_EQ(xerfil.str(), "dir.pro");
  EXPECT_FALSE(rt::is_connected(xprfun));
}

TEST_F(Profile, AReadFailureStopsWithMessage31) {
  // The memory file of the process opens, but reading its first page fails.
  const char* unreadable = "/proc/self/mem";
  rt::OpenSpec probe;
  probe.file = unreadable;
  probe.status = rt::Status::kOld;
  std::string rec;
  const bool usable = rt::open(50, probe) == rt::kOk && rt::read_line(50, rec) == rt::kErr;
  rt::close(50);
  if (!usable) GTEST_SKIP() << unreadable << " does not give a read error here";
  xfnpro = unreadable;
  xrprof();
  EXPECT_EQ(xrtcod, 2);
  EXPECT_EQ(xertyp, 31);
  EXPECT_EQ(xerunt, 11);
  EXPECT_EQ(xerfil.str(), unreadable);
  EXPECT_FALSE(rt::is_connected(xprfun));
}

}  // namespace
