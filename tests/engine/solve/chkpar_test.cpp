// The range checks of internal settings and their notices in the message file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/messages.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/state.h"
#include "engine/ipp/ippstate.h"
#include "engine/lu/lufac.h"
#include "engine/simplex/dual.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/primal.h"
#include "engine/solve/chkpar.h"
#include "platform/runtime/units.h"
#include "tests/engine/core/params_kit.h"
#include "tests/support/test_support.h"

namespace {

using namespace orbe;

// Gives each test a fresh engine, output level 1 and a message file of its own, so the notices
// read back come from that test's own checks. The table test also calls SetUp itself, once per
// case.
class CheckSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    orbe_test::fresh_engine();
    orbe_test::capture_log();
    for (const char* f : {"chk.msg", "fort.20"}) std::filesystem::remove(orbe_test::work_dir() / f);
    xoutlv = 1;
    xfnmsg = "chk.msg";
    // Settings whose start values the check itself rejects.
    xtolch = 1e-5;
    // The check accepts 1 to 200 here, so a start value of 0 would end every otherwise valid case
    // with error 601.
    xfrinv = 10;
  }
  std::string message_file() {
    // The check leaves the unit open after writing notices; closing it first lets the read see the
    // complete text.
    rt::close(xmsgun);
    return orbe_test::read_file(orbe_test::work_dir() / "chk.msg");
  }
};

// Reals out of range are moved to the nearest limit and the run goes on with code 0. The notices
// come in the check's own order, xdropf before xtolx, not in the order set here. Values print with
// a mantissa below 1, so 1e40 reads 0.10000D+41.
TEST_F(CheckSettings, PullsRealsBackWithNoticesInTheMessageFile) {
  xinf = 1e40;
  xtolx = 1e-2;
  xdropf = 1e-25;
  xchkpa();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xertyp, 0);
  EXPECT_EQ(xinf, 1e35);
  EXPECT_EQ(xtolx, 1e-3);
  EXPECT_EQ(xdropf, 1e-20);
  EXPECT_EQ(xtolx1, 1e-6);  // in range: untouched
  EXPECT_EQ(xmsgop, 1);
  EXPECT_EQ(message_file(),
            "0600 floating value xinf is too large - value is: 0.10000D+41\n"
            "     orbe sets it to: 0.10000D+36\n"
            "0600 floating value xdropf is too small - value is: 0.10000D-24\n"
            "     orbe sets it to: 0.10000D-19\n"
            "0600 floating value xtolx is too large - value is: 0.10000D-01\n"
            "     orbe sets it to: 0.10000D-02\n");
}

TEST_F(CheckSettings, StartValuesOfTheCheckedSettings) {
  // Undoes the xfrinv that SetUp put in range, so the check meets the engine's own 0.
  orbe_test::fresh_engine();  // untouched start values
  orbe_test::capture_log();
  xtolch = 0.0;               // its start value: no engine start sets it
  xoutlv = 1;
  xfnmsg = "chk.msg";
  xchkpa();
  // The tolerance only this check reads starts at 0 and is pulled up; the
  // reinversion frequency 0 (automatic) lies outside the check's own range.
  EXPECT_EQ(xtolch, 1e-8);
  // Unlike a real pulled back to its limit, an integer out of range is rejected: code 2, with the
  // value 0 and the range 1 to 200 in the error words.
  EXPECT_EQ(xrtcod, 2);
  EXPECT_EQ(xertyp, 601);
  EXPECT_EQ(xernam.str(), "xfrinv");
  EXPECT_EQ(xerin1, 0);
  EXPECT_EQ(xerin2, 1);
  EXPECT_EQ(xerin3, 200);
  EXPECT_EQ(message_file(),
            "0600 floating value xtolch is too small - value is: 0.00000D+00\n"
            "     orbe sets it to: 0.10000D-07\n");
}

// One changed setting or combination and the error expected from it; ertyp 0 means the check
// accepts it.
struct StageCase {
  const char* what;
  std::function<void()> set;
  int ertyp;
  const char* name;
  double v, lo, hi;  // the value and range reported (integers for 601)
};

// When several settings are wrong, one is reported. A bad xlptyp gives way to a later LP failure,
// so xlptyp 5 with xstart 4 reports xstart; otherwise the first LP failure stays, as xtrial does
// before xbatyp. An integer-phase failure replaces an LP one, but those settings are skipped when
// xlpmip is 0.
TEST_F(CheckSettings, RejectedSettingsAndWhichOneIsReported) {
  const std::vector<StageCase> cases = {
      {"nothing wrong", [] {}, 0, "", 0, 0, 0},
      {"xlptyp alone is noted", [] { xlptyp = 5; }, 601, "xlptyp", 5, 0, 4},
      {"a later LP failure replaces it", [] { xlptyp = 5; xstart = 4; }, 601, "xstart", 4, 0, 3},
      {"xfrinv 0", [] { xfrinv = 0; }, 601, "xfrinv", 0, 1, 200},
      {"xtrial 1", [] { xtrial = 1; }, 601, "xtrial", 1, 2, 32768},
      {"only the first of the list", [] { xtrial = 1; xbatyp = 0; }, 601, "xtrial", 1, 2, 32768},
      {"xdeps", [] { xdeps = 2e30; }, 600, "xdeps", 2e30, 0, 1e30},
      {"xfrwgt not above 1", [] { xfrwgt = 1.0; }, 600, "xfrwgt", 1.0, 1.0, 1e30},
      {"xtolre", [] { xtolre = 1e-6; }, 600, "xtolre", 1e-6, 0, 1e-7},
      {"xcycsw negative", [] { xcycsw = -1; }, 601, "xcycsw", -1, 0, 32767},
      {"xbndha", [] { xbndha = -1; }, 601, "xbndha", -1, 0, 4},
      {"objective sense", [] { xsense = 0.5; }, 602, "xsscal", 0.5, 0, 0},
      {"IP failure overrides LP", [] { xtrial = 1; xnodse = 9; }, 601, "xnodse", 9, -7, 7},
      {"IP reals", [] { xrimpr = 0.5; }, 600, "xrimpr", 0.5, 1e-7, 0.01},
      {"IP in order", [] { xglgap = 2.0; xprlev = 4; }, 600, "xglgap", 2.0, 1e-8, 1.0},
      {"working copies", [] { xnoict = 3; }, 601, "xnoict", 3, 0, 2},
      {"no IP check without the integer phase", [] { xlpmip = 0; xnodse = 9; }, 0, "", 0, 0, 0},
      {"LP note stays without the integer phase", [] { xlpmip = 0; xnodse = 9; xrectf = 201; }, 601, "xrectf",
       201, 0, 200},
  };
  for (const StageCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The framework runs SetUp once per test, so without this call a setting from one case would
    // spill into the next.
    SetUp();
    c.set();
    xchkpa();
    EXPECT_EQ(xertyp, c.ertyp);
    EXPECT_EQ(xrtcod, c.ertyp ? 2 : 0);
    if (!c.ertyp) continue;
    EXPECT_EQ(xernam.str(), c.name);
    if (c.ertyp == 601) {
      EXPECT_EQ(xerin1, static_cast<int>(c.v));
      EXPECT_EQ(xerin2, static_cast<int>(c.lo));
      EXPECT_EQ(xerin3, static_cast<int>(c.hi));
    } else {
      EXPECT_EQ(xerre1, c.v);
      // Type 602, the objective sense, is compared by its value alone, without a range.
      if (c.ertyp == 600) {
        EXPECT_EQ(xerre2, c.lo);
        EXPECT_EQ(xerre3, c.hi);
      }
    }
  }
}

TEST_F(CheckSettings, QuietAtLevelZeroAndAnUnopenableMessageFileIsReported) {
  xoutlv = 0;
  xinf = 1e40;
  xchkpa();
  EXPECT_EQ(xinf, 1e35);
  EXPECT_EQ(xmsgop, 0);
  EXPECT_FALSE(rt::file_exists("chk.msg"));

  xoutlv = 2;
  xoutun = rt::kStdoutUnit;
  // The first check already pulled xinf back to 1e35; it must be out of range again to produce a
  // notice and so an attempt to open the file.
  xinf = 1e40;
  rt::fail_next_operation(xmsgun);
  xchkpa();
  // The value is corrected even though its notice could not be written.
  EXPECT_EQ(xinf, 1e35);
  EXPECT_EQ(xrtcod, 3);
  EXPECT_EQ(xertyp, 30);
  EXPECT_EQ(xerunt, 20);
  EXPECT_EQ(xerfil.str(), "chk.msg");
  EXPECT_EQ(orbe_test::captured(), std::vector<std::string>{"0030 open error on file xfnmsg"});
  // A failed open must not let the notice land in a default file named after unit 20.
  EXPECT_FALSE(rt::file_exists("fort.20"));
}

}  // namespace
