// The presolve's log bridge xlgtxt: lines cut or padded to 100 characters
// behind one blank, the log stream pointed at the log file or at standard
// output on every call, nothing written below output level 2.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/params.h"
#include "engine/core/state.h"
#include "engine/presolve/kaldr/logbridge.h"
#include "platform/runtime/units.h"
#include "tests/engine/presolve/kaldr/kaldr_kit.h"
#include "tests/support/test_support.h"

namespace {

using namespace orbe;

// Each test starts at output level 2 with xlogfl 0, so the log goes to captured standard output
// until the test changes the flag. The tests alter global engine state, which is why TearDown
// starts the engine afresh.
class LogBridge : public ::testing::Test {
 protected:
  void SetUp() override {
    kaldrkit::start();
    xlogfl = 0;
  }
  void TearDown() override { lpkit::start(); }
};

TEST_F(LogBridge, WritesABlankAndTheTextPaddedOrCutTo100Characters) {
  // The text is 141 characters long and its 100th is the 'b', so a correct cut keeps 'b' and drops
  // 'c'.
  const std::string long_text = std::string(99, 'a').append("bc").append(40, 'z');
  // Starts on the wrong unit, so the 6 expected below can come only from xlgtxt setting the stream
  // itself.
  xoutun = 7;
  xlgtxt("Process: presolv");
  xlgtxt(long_text.c_str());
  xlgtxt("");
  xlgtxt(nullptr);
  EXPECT_EQ(xoutun, 6);
  const auto& lines = orbe_test::captured();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], " Process: presolv" + std::string(84, ' '));
  EXPECT_EQ(lines[1], " " + std::string(99, 'a') + "b");
  // Empty and null texts both give a full blank line: one blank plus 100 of padding.
  EXPECT_EQ(lines[2], std::string(101, ' '));
  EXPECT_EQ(lines[3], std::string(101, ' '));
  EXPECT_EQ(lines[0], kaldrkit::logged("Process: presolv"));
}

TEST_F(LogBridge, BelowLevelTwoWritesNothingButStillPointsTheStream) {
  xoutlv = 1;
  xoutun = 6;
  xlogfl = 1;
  xlgtxt("hidden");
  EXPECT_EQ(xoutun, 7);
  xlogfl = 0;
  xlgtxt("hidden");
  EXPECT_EQ(xoutun, 6);
  EXPECT_TRUE(orbe_test::captured().empty());
  // Pointing the stream at 7 must not open the log file while the level suppresses output.
  EXPECT_FALSE(rt::is_connected(7));
}

TEST_F(LogBridge, WithALogFileTheLinesGoThereNotToStandardOutput) {
  xlogfl = 1;
  xfnlog = "presolve.log";
  xlgtxt("Presolv done...");
  EXPECT_EQ(xoutun, 7);
  // Closing the unit finishes the file before it is read back.
  rt::close(7);
  EXPECT_TRUE(orbe_test::captured().empty());
  EXPECT_EQ(orbe_test::read_file(orbe_test::work_dir() / "presolve.log"), kaldrkit::logged("Presolv done...") + "\n");
}

}  // namespace
