// Working settings derived from the parameters, and the presets of the IP
// preprocessing levels applied over earlier parameter lines.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/memory.h"
#include "engine/core/params.h"
#include "tests/engine/core/params_kit.h"

namespace {

using namespace orbe;

// Sends one parameter line through xprlin and expects return code 0. ASSERT_EQ in this helper
// returns only from the helper, so after a rejected line the calling test is marked failed but
// runs on.
void apply(const std::string& text) {
  std::string line = orbe_test::param_line(text);
  xprlin(line.data());
  ASSERT_EQ(xrtcod, 0) << text;
}

class Derive : public ::testing::Test {
 protected:
  // The order matters: fresh_engine sets xoutlv back to its start value, so the 0 has to be
  // written after it.
  void SetUp() override {
    orbe_test::fresh_engine();
    orbe_test::capture_log();
    xoutlv = 0;
  }
};

TEST_F(Derive, DefaultsGiveTheWorkingSettings) {
  // A nonzero code set beforehand shows that xderpa neither clears nor replaces xrtcod.
  xrtcod = 4;  // left as it was
  xderpa();
  EXPECT_EQ(xrtcod, 4);
  EXPECT_EQ(xmreal, 0);
  EXPECT_EQ(xcovlv, 2);
  EXPECT_EQ(xnocct, 2);
  EXPECT_EQ(xnoict, 2);
  EXPECT_EQ(xnodis, 2);
  EXPECT_EQ(xnored, 1);
  EXPECT_EQ(xipsw1, 1);
  EXPECT_EQ(xtold2, 1e-7);
  EXPECT_EQ(xtolr1, 1e-10);
  EXPECT_EQ(xtolr2, 1e-10);
  EXPECT_EQ(xlapct, 0);
  EXPECT_EQ(xmxpsu, 10);
}

TEST_F(Derive, CopiesFollowTheParametersOnlyThroughTheDerivation) {
  apply("xvirtm = 500 xcovct = 3 xclict = -1 ximpli = 0 ximbnd = 1 xtold1 = 1d-6 xtolre = 1d-8");
  // The line has changed only xvirtm so far; its working copy xmreal keeps the old 0 until xderpa
  // runs.
  EXPECT_EQ(xmreal, 0);
  xderpa();
  EXPECT_EQ(xmreal, 500);
  EXPECT_EQ(xcovlv, 3);
  EXPECT_EQ(xnocct, -1);
  EXPECT_EQ(xnoict, 0);
  EXPECT_EQ(xnodis, 1);
  EXPECT_EQ(xtold2, 1e-6);
  // One parameter, xtolre, feeds both xtolr1 and xtolr2, while xtold1 feeds xtold2 alone.
  EXPECT_EQ(xtolr1, 1e-8);
  EXPECT_EQ(xtolr2, 1e-8);
  // xnored set directly does not last: the derivation takes xcored.
  apply("xnored = 2 xcored = 0");
  xderpa();
  EXPECT_EQ(xnored, 0);
  // xcored is still 0 here, so the 2 comes from level 11. Going back to level 10 gives 0 again,
  // because each derivation starts from xcored and not from the previous xnored.
  apply("xippre = 11");
  xderpa();
  EXPECT_EQ(xnored, 2);
  apply("xippre = 10");
  xderpa();
  EXPECT_EQ(xnored, 0);
}

// What level `level` leaves in the parameter `name` when a line set it to
// `line_value` before: written parameter by parameter.
int expected_after_preset(const std::string& name, int level, int line_value) {
  // Gives v from level l upwards and the line's value below it: from(8, 2) is the line's value at
  // level 7 and 2 at level 8.
  auto from = [&](int l, int v) { return level >= l ? v : line_value; };
  if (name == "xmxpsu") return level >= 5 ? 20 : level >= 1 ? 15 : line_value;
  if (name == "xlapct" || name == "xparct") return from(2, 1);
  // The one preset tied to a single level: level 3 and above do not switch it on.
  if (name == "xrasct") return level == 2 ? 1 : line_value;
  if (name == "xpr2ct" || name == "xlp2ct") return from(3, 1);
  if (name == "xscgct" || name == "xzhcut") return from(4, 1);
  if (name == "xmxfrr") return level >= 7 ? 150 : level == 6 ? 100 : line_value;
  if (name == "xmtrgo" || name == "xmtrt1" || name == "xmtlsp") return from(8, 1);
  if (name == "xmclgo" || name == "xmclt1" || name == "xmllsp") return from(8, 2);
  // Two steps: with 50 set by a line, level 7 leaves 50, level 8 gives 2, and level 9 and above
  // give 6.
  if (name == "xmcugo" || name == "xmcut1" || name == "xmlusp") return level >= 9 ? 6 : from(8, 2);
  if (name == "xmtrt2" || name == "xmtrt3") return from(10, 1);
  if (name == "xmclt2" || name == "xmclt3") return from(10, 2);
  if (name == "xmcut2" || name == "xmcut3") return level >= 11 ? 3 : from(10, 2);
  if (name == "xmtlgo" || name == "xmtlt1") return from(12, 1);
  if (name == "xmllgo" || name == "xmllt1") return from(12, 2);
  if (name == "xmlugo" || name == "xmlut1") return level >= 13 ? 6 : from(12, 2);
  if (name == "xmtlt2" || name == "xmtlt3") return from(14, 1);
  if (name == "xmllt2" || name == "xmllt3") return from(14, 2);
  if (name == "xmlut2" || name == "xmlut3") return level >= 15 ? 3 : from(14, 2);
  return line_value;  // no level touches it
}

TEST_F(Derive, PresetsOverwriteEarlierLinesAtEveryLevel) {
  // Every parameter a preset may write, plus the ones no level touches.
  const char* const targets[] = {
      "xmxpsu", "xmxfrr", "xlapct", "xlp2ct", "xrasct", "xparct", "xpr2ct", "xscgct", "xzhcut", "xmtrgo",
      "xmtrt1", "xmtrt2", "xmtrt3", "xmtlgo", "xmtlt1", "xmtlt2", "xmtlt3", "xmtlsp", "xmclgo", "xmcugo",
      "xmclt1", "xmcut1", "xmclt2", "xmcut2", "xmclt3", "xmcut3", "xmllgo", "xmlugo", "xmllt1", "xmlut1",
      "xmllt2", "xmlut2", "xmllt3", "xmlut3", "xmllsp", "xmlusp", "xcgoct", "xmtrsp", "xmtrwo", "xmtrwr",
      "xmclsp", "xmcusp"};
  for (int level = -1; level <= 15; ++level) {
    // Each level needs its own fresh engine, since values written by the preset of one level would
    // otherwise still stand at the next.
    orbe_test::fresh_engine();
    orbe_test::capture_log();
    xoutlv = 0;
    // Lines first: switches off, dimension bounds 50, pass limits low.
    std::map<std::string, int> line_value;
    for (const char* t : targets) {
      std::string n(t);
      // Each start value differs from what a preset may write to that parameter (5 against 15 and
      // 20, 12 against 100 and 150, 50 against 2, 3 and 6, 0 against 1), so an overwritten
      // parameter can be told from an untouched one.
      int v = n == "xmxpsu" ? 5 : n == "xmxfrr" ? 12 : (n.rfind("xmc", 0) == 0 || n.rfind("xml", 0) == 0) ? 50
              : (n == "xmtrwo" || n == "xmtrwr") ? 7 : 0;
      line_value[n] = v;
      apply(n + " = " + std::to_string(v));
    }
    apply("xippre = " + std::to_string(level));
    xderpa();
    ftext<36> desc;
    ftext<256> text;
    int ival, index, type;
    double rval;
    for (const char* t : targets) {
      // Reading back by name lets one loop cover all targets; only the integer value is compared.
      xgetpa(t, desc, ival, rval, text, index, type);
      EXPECT_EQ(ival, expected_after_preset(t, level, line_value[t])) << t << " at level " << level;
    }
    // The fresh engine starts with the switch at 1, so the positive levels show 1 here merely by
    // leaving it alone.
    EXPECT_EQ(xipsw1, level == -1 ? 0 : 1) << level;
  }
}

// The engine is deliberately not renewed between levels: the 0 left by level -1 has to survive
// levels 1 to 15, and level 0 alone brings the switch back to 1.
TEST_F(Derive, RootSwitchTurnsOffOnlyAtLevelMinusOne) {
  apply("xippre = -1");
  xderpa();
  EXPECT_EQ(xipsw1, 0);
  for (int level = 1; level <= 15; ++level) {
    apply("xippre = " + std::to_string(level));
    xderpa();
    EXPECT_EQ(xipsw1, 0) << level;
  }
  apply("xippre = 0");
  xderpa();
  EXPECT_EQ(xipsw1, 1);
}

TEST_F(Derive, PresetRunsAfterTheLines) {
  apply("xlapct = 0");
  apply("xippre = 2");
  xderpa();
  EXPECT_EQ(xlapct, 1);
  // Both settings stand on one line, and the preset still wins over the 5.
  apply("xmxpsu = 5 xippre = 1");
  xderpa();
  EXPECT_EQ(xmxpsu, 15);
  // Level 0 has no preset for xmxpsu, so the 5 from the line replaces the earlier 15 and stays.
  apply("xmxpsu = 5 xippre = 0");
  xderpa();
  EXPECT_EQ(xmxpsu, 5);
  // Level 2 above has left xrasct at 1, and level 3 would not clear it; only a fresh engine shows
  // what level 3 does by itself.
  orbe_test::fresh_engine();
  orbe_test::capture_log();
  xoutlv = 0;
  apply("xippre = 3");
  xderpa();
  EXPECT_EQ(xrasct, 0);  // level 2 would switch it on, level 3 does not
}

}  // namespace
