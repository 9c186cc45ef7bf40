// The cut-off update and the gap measures of the search, on set engine state.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/mip/gaps.h"
#include "engine/mip/nodbr.h"
#include "engine/mip/result.h"
#include "tests/engine/mip/mip_kit.h"

namespace {

using namespace orbe;

// The measures read and write global engine variables, so each test starts from one known state:
// no incumbent, a tree bound of 0 and an infinite cut-off. Tests then set only the variables that
// matter to them.
class Gaps : public ::testing::Test {
 protected:
  void SetUp() override {
    lpkit::start();
    xsense = 1.0;
    xintob = 0;
    xnints = 0;
    xzlbnd = 0.0;
    xzubnd = xinf;
    xcmgap = xinf;
  }
};

TEST_F(Gaps, CutoffUpdate) {
  struct Case {
    const char* what;
    double zbest;
    int intob, nints;
    double zlbnd, zubnd0, zubnd;
  };
  // The expected cut-off is zbest less a step of 1e-4 * |zbest|, raised to at least 0.999 when
  // xintob is 1, and the result is not let below xzlbnd. For zbest 1e5 the relative step of 10
  // exceeds 0.999, giving 99990; for zbest 100 with a tree bound of 99.5, 99.001 is lifted to
  // 99.5.
  const Case cases[] = {
      {"integral: step 0.999", 100, 1, 1, 0, 500, 99.001},
      {"fractional: step 0.01", 100, 0, 1, 0, 500, 99.99},
      {"integral zero incumbent still 0.999", 0, 1, 1, -5, 500, -0.999},
      {"never below the tree bound", 100, 1, 1, 99.5, 500, 99.5},
      {"negative incumbent", -100, 0, 1, -200, 500, -100.01},
      {"relative step above 0.999 stays", 1e5, 1, 1, 0, 1e6, 1e5 - 10},
      {"no incumbent: unchanged", 100, 1, 0, 0, 500, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zbest = c.zbest;
    xintob = c.intob;
    xnints = c.nints;
    xzlbnd = c.zlbnd;
    xzubnd = c.zubnd0;
    xcutup();
    EXPECT_NEAR(xzubnd, c.zubnd, 1e-9);
  }
}

TEST_F(Gaps, RelativeGapsAndSmallSetters) {
  xzubnd = -5;
  xzlbnd = -7;
  // The divisor is one plus the magnitude of the cut-off: (-5 + 7) / (1 + 5).
  EXPECT_DOUBLE_EQ(xrelgp(), 2.0 / 6.0);
  xzubnd = xinf;
  EXPECT_EQ(xrelgp(), xinf);
  zbest = std::numeric_limits<double>::max();  // no incumbent yet
  EXPECT_EQ(xrelgz(), xinf);
  zbest = 10;
  xzlbnd = 9;
  // Same form, but measured from the incumbent: (10 - 9) / (1 + 10).
  EXPECT_DOUBLE_EQ(xrelgz(), 1.0 / 11.0);
  double v = -3.25;
  xsetzl(v);
  EXPECT_EQ(xzlbnd, -3.25);
  xrtcod = 9;
  xrcclr();
  EXPECT_EQ(xrtcod, 0);
  // The change marks of columns 1..xn are cleared, nothing behind them.
  std::vector<std::int32_t> marks(8, 3);
  // Engine arrays count from 1, so the base is shifted to make xmipmk[1] the first element. The
  // two elements beyond xn = 6 must keep their 3.
  xmipmk = marks.data() - 1;
  xn = 6;
  xclrmk();
  EXPECT_EQ(marks, (std::vector<std::int32_t>{0, 0, 0, 0, 0, 0, 3, 3}));
  // The vector dies with this test, so the global must not keep pointing into it.
  xmipmk = nullptr;
}

// The trace line: label, then from column 30 rc (I2), xcmgap (F32.5) and the
// gap measured (F14.5).
std::string trace(const char* rc, const char* cmgap, const char* gap) {
  // The label is 29 characters with its two trailing blanks, which puts the first field at column
  // 30.
  return " - xtglgp: rc xcmgap xabgap  " + mipkit::rjust(rc, 2) + mipkit::rjust(cmgap, 32) + mipkit::rjust(gap, 14);
}

TEST_F(Gaps, GlobalGapTest) {
  struct Case {
    const char* what;
    int intob;
    double zbest, zlbnd, zubnd, abgap, glgap;
    int rc0, rc;
    double cmgap;
    std::vector<std::string> lines;  // at xoutlv 3
  };
  const std::string stars(14, '*');
  // xcmgap is a percentage: a gap of 10 at cut-off 100 gives 100 * 10 / 101 = 9.90099. Limits are
  // inclusive, as a gap of 5 meets xabgap 5. In the first case the incumbent 10 is the measure,
  // since the bound already lies above the cut-off 9.001.
  const Case cases[] = {
      {"integral, absolute gap within xtolfx", 1, 10, 10 - 1e-12, 9.001, 0.0, 1e-4, 0, 9, 0.0,
       {"   global absolute gap reached ", trace("9", "0.00000", "0.00000")}},
      {"relative gap of 5e-5", 0, 100, 99.99495, 100, 0.0, 1e-4, 0, 9, 100 * 0.00505 / 101,
       {"   global relative gap reached ", trace("9", "0.00500", "0.00505")}},
      {"gap open", 0, 100, 90, 100, 0.0, 1e-4, 0, 0, 1000.0 / 101, {trace("0", "9.90099", "10.00000")}},
      {"gap open, earlier code stays", 0, 100, 90, 100, 0.0, 1e-4, 8, 8, 1000.0 / 101,
       {trace("8", "9.90099", "10.00000")}},
      {"absolute limit", 0, 100, 95, 100, 5.0, 1e-4, 0, 9, 500.0 / 101,
       {"   global absolute gap reached ", trace("9", "4.95050", "5.00000")}},
      {"integral but no incumbent: the cut-off measures", 1, std::numeric_limits<double>::max(), 90, 100, 0.0,
       1e-4, 0, 0, 1000.0 / 101, {trace("0", "9.90099", "10.00000")}},
      {"no finite cut-off", 1, 10, 9, xinf, 1e30, 1.0, 0, 0, 123.0, {trace("0", "123.00000", stars.c_str())}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int level : {0, 3}) {
      orbe_test::captured().clear();
      xoutlv = level;
      xintob = c.intob;
      zbest = c.zbest;
      xzlbnd = c.zlbnd;
      xzubnd = c.zubnd;
      xabgap = c.abgap;
      xglgap = c.glgap;
      // The call may overwrite both xcmgap and xrtcod, so they are set again for each level; 123
      // surviving shows that an infinite cut-off leaves xcmgap alone.
      xcmgap = 123.0;
      xrtcod = c.rc0;
      xtglgp();
      EXPECT_EQ(xrtcod, c.rc);
      EXPECT_NEAR(xcmgap, c.cmgap, 1e-9);
      EXPECT_EQ(orbe_test::captured(), level == 3 ? c.lines : std::vector<std::string>{});
    }
  }
}

}  // namespace
