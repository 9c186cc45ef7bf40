// The check of the integer solutions against the model as given: the copy
// the LP driver takes, the measure of a solution (integrality, bounds, rows,
// scaled values, semicontinuous columns at 0), no copy without integer
// structure, and a solution that fails: the phase ends with message 765 and
// records nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/imr.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/progress.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/mip/ipcert.h"
#include "engine/mip/result.h"
#include "engine/solve/lpopt.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/mip/mip_kit.h"
#include "tests/engine/simplex/lp_kit.h"

namespace {

using namespace orbe;
constexpr double kInf = lpkit::kInf;

class IpCert : public ::testing::Test {
 protected:
  void TearDown() override { lpkit::start(); }
  // The small MIP loaded, its LP blocks laid out, the copy taken.
  void take() {
    lpkit::start();
    ASSERT_EQ(mipkit::load_mip(mipkit::small_mip()), 0);
    ASSERT_EQ(mipkit::lay_out_lp(), 0);
    xipgvn();
    ASSERT_TRUE(xipgiv.taken);
  }
  static void put(const std::vector<double>& x) {
    for (std::size_t j = 1; j < x.size(); ++j) xx[j] = x[j];
  }
};

TEST_F(IpCert, TakesTheModelAsGiven) {
  take();
  const IpGiven& g = xipgiv;
  EXPECT_EQ(g.n, 5);
  EXPECT_EQ(g.m, 3);
  EXPECT_EQ(g.start[6] - g.start[1], 13);  // the nonzeros of the three rows
  EXPECT_EQ(g.kind, (std::vector<std::int8_t>{0, 1, 1, 1, 1, 0}));
  EXPECT_EQ(g.ub[4], 7);
  EXPECT_EQ(g.up, (std::vector<double>{xinf, 5, 11, 8}));
  for (int i = 1; i <= 3; ++i) EXPECT_LE(g.lo[i], -xinf) << i;
}

TEST_F(IpCert, MeasuresIntegralityBoundsAndRows) {
  take();
  const struct Case {
    const char* name;
    std::vector<double> x;
    int kind, at;  // 0: the point holds
    double violation;
  } cases[] = {
      {"a point with every row at its limit or below", {0, 1, 0, 0, 3, 2}, 0, 0, 0.0},
      {"an integer column off by less than xtolin", {0, 1, 0, 0, 3 - 0.9e-5, 2}, 0, 0, 0.0},
      {"a fractional integer column", {0, 1, 0, 0, 2.5, 0}, 3, 4, 0.5},
      {"a column above its bound", {0, 2, 0, 0, 0, 0}, 1, 1, 1.0},
      {"a row above its limit", {0, 0, 1, 0, 3, 0}, 2, 1, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put(c.x);
    xrtcod = 0;
    xertyp = 0;
    EXPECT_EQ(xipcrt(), c.kind == 0);
    if (c.kind == 0) {
      EXPECT_EQ(xrtcod, 0);
      continue;
    }
    EXPECT_EQ(xrtcod, 4);
    EXPECT_EQ(xertyp, 765);
    EXPECT_EQ(xerin1, c.kind);
    EXPECT_EQ(xerin2, c.at);
    EXPECT_NEAR(xerre1, c.violation, 1e-12);
    EXPECT_GT(xerre2, 0.0);
  }
}

TEST_F(IpCert, ReadsScaledValuesAndLetsASemicontinuousColumnSitAtZero) {
  take();
  // Scaled values: column 4 held as 2.5 with factor 0.5 is 5 in the model.
  xscflg = 2;
  for (int j = 1; j <= xn; ++j) xdscal[j] = j == 4 ? 0.5 : 1.0;
  put({0, 0, 0, 0, 2.5, 0});
  EXPECT_TRUE(xipcrt());
  put({0, 0, 0, 0, 1.25, 0});  // 2.5 in the model
  EXPECT_FALSE(xipcrt());
  EXPECT_EQ(xerin1, 3);
  xscflg = 0;
  // A semi-integer column in [2, 7] may sit at 0, not at 1.
  xipgiv.kind[4] = 3;
  xipgiv.lb[4] = 2;
  put({0, 0, 0, 0, 0, 0});
  EXPECT_TRUE(xipcrt());
  put({0, 0, 0, 0, 1, 0});
  EXPECT_FALSE(xipcrt());
  EXPECT_EQ(xerin1, 1);
  EXPECT_EQ(xerin2, 4);
}

TEST_F(IpCert, NoCopyWithoutIntegerStructureAndNothingToMeasure) {
  lpkit::start();
  lpkit::DenseLp lp = mipkit::small_mip();
  ASSERT_EQ(lpkit::load(lp), 0);  // loaded as an LP
  xipgvn();
  EXPECT_FALSE(xipgiv.taken);
  EXPECT_TRUE(xipcrt());
  EXPECT_EQ(xrtcod, 0);
}

// The relaxation of the small MIP is integral: its solution is the first
// integer solution, recorded at the set-up. Against a copy whose first row
// allows only 0.5 it fails: the phase ends with the failure and no solution.
TEST_F(IpCert, ASolutionThatFailsTheCheckIsAFailureNotAResult) {
  lpkit::start();
  xlppre = -1;  // the relaxation solved as loaded
  xippre = -1;
  xheutp = -1;
  ASSERT_EQ(mipkit::load_mip(mipkit::small_mip()), 0);
  xevnew(xprgev);
  xsense = -1.0;
  xminmx = "MAX";
  xmdflg = 0;
  xbdimr();
  xlpopt(xmbase);
  ASSERT_EQ(xrtcod, 0);
  ASSERT_EQ(lpsta, 0);
  ASSERT_TRUE(xipgiv.taken);
  xipgiv.up[1] = 0.5;
  xsolip();
  xevfre(xprgev);
  EXPECT_EQ(xrtcod, 4);
  EXPECT_EQ(xertyp, 765);
  EXPECT_EQ(xerin1, 2);
  EXPECT_EQ(xerin2, 1);
  EXPECT_EQ(xnints, 0);
  EXPECT_EQ(ipsta, 1);
  EXPECT_EQ(std::string(xline1.view().substr(0, 38)), "- fatal error - look into message file");
  EXPECT_EQ(std::string(xline2.view().substr(0, 19)), "- No solution found");
}

}  // namespace
