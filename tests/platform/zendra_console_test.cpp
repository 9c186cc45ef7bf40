// Console, host commands, interrupt key and mode, and the start-up switch.
#include <cstring>

#include "platform/zendra/kiv.h"
#include "platform/zendra/wb.h"
#include "platform/zendra/winlib.h"
#include "tests/platform/zendra_kit.h"

namespace {

using ConsoleTest = ZendraTest;

// Percent pairs are folded from the left and a lone "%" stays: in "%%%" the first two become one
// and the third is kept, giving "%%". Letters after a percent are plain text, since no arguments
// are passed.
TEST_F(ConsoleTest, PrintfShowsDoublePercentAsOneAndReadsNoArguments) {
  struct Case {
    const char* text;
    const char* shown;
  };
  const Case cases[] = {
      {"gap 15.38%%", "gap 15.38%"},
      {"%%%", "%%"},
      {"%%%%", "%%"},
      {"%s %d %n %x", "%s %d %n %x"},  // no conversion, nothing read
      {"100%", "100%"},
      {"%", "%"},
      {"no percent\n", "no percent\n"},
  };
  for (const Case& c : cases) {
    int n = KIVPRINTF(c.text, static_cast<int>(std::strlen(c.text)));
    EXPECT_EQ(zendra::take_console(), c.shown) << c.text;
    // The result counts characters shown, not given: "gap 15.38%%" has 11 characters and returns
    // 10.
    EXPECT_EQ(n, static_cast<int>(std::strlen(c.shown)));
  }
}

TEST_F(ConsoleTest, PrintfTakesExactlyTheGivenLength) {
  // A display line: 100 characters with trailing blanks, then a line feed; the
  // characters after the length are not printed.
  std::string line = "  Iter  Objective" + std::string(83, ' ') + "\nGARBAGE";
  // 17 characters of heading and 83 blanks make 100, so length 101 takes in the line feed and
  // stops before "GARBAGE".
  KIVPRINTF(line.c_str(), 101);
  EXPECT_EQ(zendra::console(), line.substr(0, 101));
  KIVPRINTF("ab%%", 3);  // a cut "%%" is a single "%"
  // A null text or a negative length adds nothing to the console, as the expected text below
  // shows.
  KIVPRINTF(nullptr, 5);
  KIVPRINTF("x", -1);
  EXPECT_EQ(zendra::take_console(), line.substr(0, 101) + "ab%");
  EXPECT_EQ(zendra::console(), "");
}

TEST_F(ConsoleTest, WbPrintfFormatsOntoTheSameConsole) {
  KIVPRINTF("a", 1);
  // 17 characters up to the first line feed, 26 from the argument and a final line feed make 44.
  // The "%" inside the argument is not read as a format.
  EXPECT_EQ(wbPrintf("Error from orbe:\n%s\n", "0407 duplicate element, 5%"), 44);
  wbPrintf("%d-%5.2f", 7, 1.5);
  EXPECT_EQ(zendra::console(), "aError from orbe:\n0407 duplicate element, 5%\n7- 1.50");
}

TEST_F(ConsoleTest, CommandsAreRecordedInOrder) {
  EXPECT_EQ(KIVEVALSTRING("grelk('update');", 16), 0);
  EXPECT_EQ(kivEvalString("drawnow"), 0);
  // The command is exactly 16 characters long, so "XYZ" is not recorded.
  KIVEVALSTRING("grelk('update');XYZ", 16);
  EXPECT_EQ(zendra::commands(), (std::vector<std::string>{"grelk('update');", "drawnow", "grelk('update');"}));
  EXPECT_EQ(zendra::console(), "");  // commands print nothing
}

TEST_F(ConsoleTest, InterruptKeyAndModeGuard) {
  EXPECT_FALSE(wbIsInterruptPending());
  zendra::set_interrupt_pending(true);
  EXPECT_TRUE(wbIsInterruptPending());
  EXPECT_TRUE(wbIsInterruptPending());  // asking does not clear it
  zendra::set_interrupt_pending(false);
  EXPECT_FALSE(wbIsInterruptPending());

  EXPECT_EQ(zendra::interrupt_mode(), 0);
  {
    // Guards nest: each one sets its mode and on leaving its scope restores the mode it found,
    // here 0, 2, 0, 2, 0.
    wbInterruptMode outer(2);
    EXPECT_EQ(zendra::interrupt_mode(), 2);
    {
      wbInterruptMode inner(0);
      EXPECT_EQ(zendra::interrupt_mode(), 0);
    }
    EXPECT_EQ(zendra::interrupt_mode(), 2);
  }
  EXPECT_EQ(zendra::interrupt_mode(), 0);
  wbInterruptMode(1);  // made and released at once
  EXPECT_EQ(zendra::interrupt_mode(), 0);
  // Outer, inner and the unnamed guard make three; the count does not fall when a guard is
  // released.
  EXPECT_EQ(zendra::interrupt_guards(), 3);
}

TEST_F(ConsoleTest, ThreadNotificationSwitchAlwaysSucceeds) {
  EXPECT_EQ(DisableThreadLibraryCalls(nullptr), 1);
  int module = 0;
  EXPECT_EQ(DisableThreadLibraryCalls(&module), 1);
  EXPECT_EQ(zendra::thread_notification_disables(), 2);
}

}  // namespace
