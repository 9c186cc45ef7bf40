// The postsolve core on constructed records (an empty history, a forcing row
// without a column to price, a duplicate row of type 1.5, a duplicate column
// and a cheap-dual column without finite ranges) and the status words of
// the report.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/presolve/lpprep.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/presolve/kaldr/kaldr_kit.h"
#include "tests/engine/presolve/lpprep_kit.h"

namespace {

using namespace orbe;
using lpkit::kInf;

class PostsolveCore : public ::testing::Test {
 protected:
  void SetUp() override { lpkit::start(); }
  void TearDown() override { lpkit::start(); }

  // rows 1: x1 + x2 + x3 <= 6, 2: 2 x1 + 2 x2 + x3 <= 12 on [0, 10]: the
  // matrix the records refer to, everything kept and nonbasic, no history,
  // the logicals in the presolve's convention (row-activity bounds), no
  // shifts, no duals.
  void SetUpRecords() {
    const lpkit::DenseLp lp =
        kaldrkit::make_lp({1, 1, 1}, {{-kInf, 6, {1, 1, 1}}, {-kInf, 12, {2, 2, 1}}}, {0, 0, 0}, {10, 10, 10});
    ASSERT_EQ(prepkit::ready(lp), 0);
    xpsn = xn;
    xpsm = xm;
    xmact = xm;
    xlpcpd = 0;
    xnhist = 0;
    for (int v = 1; v <= xn + xm; ++v) {
      xstat[v] = 0;
      pretyp[v] = 0;
      xx[v] = 0.0;
      xdjsc[v] = 0.0;
    }
    for (int i = 1; i <= xm; ++i) {
      xlb[xn + i] = -kInf;
      xub[xn + i] = i == 1 ? 6 : 12;
      xmrhs[i] = 0.0;
      xpi[i] = 0.0;
    }
  }
  void history(const std::vector<int>& items) {
    xnhist = static_cast<int>(items.size());
    for (int h = 1; h <= xnhist; ++h) prehis[h] = items[h - 1];
  }
  void run() {
    act.assign(xm + 1, 0.0);
    coef.assign(xn + xm + 1, 0.0);
    step.assign(xn + xm + 1, 0);
    xpscor(act.data(), coef.data(), step.data(), 0);
  }
  std::vector<double> act, coef;
  std::vector<std::int32_t> step;
};

TEST_F(PostsolveCore, AnEmptyHistoryKeepsTheDecisionsAndRecomputesTheLogicals) {
  SetUpRecords();
  xx[1] = 2.0;
  xx[2] = 1.5;
  xstat[1] = xstat[2] = 1;  // x1, x2 basic
  xstat[5] = 1;             // row 2's logical basic
  run();
  const int want[] = {1, 1, 0, 0, 1};
  for (int v = 1; v <= 5; ++v) EXPECT_EQ(xmdact[v], want[v - 1]) << v;
  EXPECT_DOUBLE_EQ(xx[4], 3.5);  // activity of row 1 minus its shift
  EXPECT_DOUBLE_EQ(xx[5], 7.0);
  EXPECT_DOUBLE_EQ(xpstny, 1e-36);
  for (double c : coef) EXPECT_EQ(c, 0.0);  // the coefficient list left clean
}

TEST_F(PostsolveCore, AForcingRowWithoutAColumnToPriceGetsDualZeroAndStaysBasic) {
  SetUpRecords();
  // Row 1 forced x1 and x2 to 0 (at its smallest activity: sign -1); no cost.
  xcost[1] = xcost[2] = 0.0;
  xstat[4] = -5;
  xstat[1] = xstat[2] = -5;
  xlb[1] = xlb[2] = 0.0;
  xub[1] = xub[2] = -1.0;
  history({4, 1, 2});
  xpi[1] = 3.0;
  run();
  EXPECT_EQ(xpi[1], 0.0);
  EXPECT_EQ(xmdact[4], 1);
  EXPECT_EQ(xmdact[1], 0);
  EXPECT_EQ(xmdact[2], 0);
  EXPECT_EQ(xdjsc[1], 0.0);
}

TEST_F(PostsolveCore, ADuplicateRowOfTypeOneAndAHalfNeverTakesTheDual) {
  for (double type : {1.5, 1.0}) {
    SCOPED_TRACE(type);
    SetUpRecords();
    // Row 1 is half of row 2 (ratio 0.5); row 2 kept with dual 4 > 0.
    xstat[4] = -19 - 3 - 2;
    xlb[4] = type;
    xub[4] = 0.5;
    history({4});
    xpi[2] = 4.0;
    xstat[5] = 0;
    run();
    if (type == 1.5) {
      EXPECT_EQ(xpi[1], 0.0);
      EXPECT_EQ(xpi[2], 4.0);
      EXPECT_EQ(xmdact[4], 1);
    } else {
      EXPECT_EQ(xpi[1], 8.0);  // 4 / 0.5
      EXPECT_EQ(xpi[2], 0.0);
      EXPECT_EQ(xmdact[4], 0);  // row 2's decision
      EXPECT_EQ(xmdact[5], 1);
    }
    EXPECT_EQ(xlb[4], xx[4]);
    EXPECT_EQ(xub[4], xx[4]);
  }
}

TEST_F(PostsolveCore, ADuplicateColumnWithoutFiniteRangesTakesNothingFromItsTwin) {
  SetUpRecords();
  // x1 merged into x2 (ratio 1): type 12, both records infinite.
  xstat[1] = -19 - 2;
  pretyp[1] = 12;
  xcost[1] = 1.0;
  xlb[1] = -kInf;
  xub[1] = kInf;
  xlb[2] = -kInf;
  xub[2] = kInf;
  xx[2] = 3.0;
  xstat[2] = 1;
  history({1});
  run();
  EXPECT_EQ(xx[1], 0.0);
  EXPECT_EQ(xx[2], 3.0);
  EXPECT_EQ(xmdact[1], 0);
  EXPECT_EQ(xmdact[2], 1);
}

TEST_F(PostsolveCore, ACheapDualColumnWithoutRowsOrFiniteBoundsIsZero) {
  SetUpRecords();
  xstat[3] = -6;
  xlb[3] = -kInf;  // the fixing value
  xub[3] = kInf;   // the opposite bound
  history({3});
  xpi[1] = 0.5;
  run();
  EXPECT_EQ(xx[3], 0.0);
  EXPECT_EQ(xmdact[3], 0);
  EXPECT_DOUBLE_EQ(xdjsc[3], 1.0 - 0.5);
  EXPECT_EQ(xlb[3], -kInf);
  EXPECT_EQ(xub[3], kInf);
}

TEST_F(PostsolveCore, ReportStatusesFollowTheValues) {
  const struct Case {
    const char* name;
    double lo, up, x, dj;
    int decision, lpmip;
    std::int32_t want;  // the bits 22, 23, 27 after
  } cases[] = {
      {"basic (bit 23 as it was)", 0, 10, 5, 0, 1, 0, kKeyBasic | kKeyAtUpper},
      {"free", -kInf, kInf, 3, 0, 0, 0, 0},
      {"fixed, positive reduced cost", 2, 2, 2, 1, 0, 0, 0},
      {"fixed, reduced cost exactly 0", 2, 2, 2, 0, 0, 0, kKeyAtUpper},
      {"within the tolerance of the lower bound", 0, 10, 5e-9, 0, 0, 0, 0},
      {"within the tolerance of the upper bound", 0, 10, 10 - 5e-9, 0, 0, 0, kKeyAtUpper},
      // The rounding of a large value unscaled (2e-8 off a bound of 7258).
      {"within rounding of a large upper bound", -kInf, -7258.82422, -7258.82422 - 2e-8, 0, 0, 0, kKeyAtUpper},
      {"inside both bounds", 0, 10, 4, 0, 0, 0, kKeySuperbasic},
      {"inside both bounds, integer run", 0, 10, 4, 0, 0, 1, kKeyBasic},
      {"free, integer run", -kInf, kInf, 3, 0, 0, 1, kKeyBasic},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    xn = 1;
    xscflg = 0;
    xsense = 1.0;
    xlpmip = c.lpmip;
    std::vector<double> lb = {0, c.lo}, ub = {0, c.up}, x = {0, c.x}, dj = {0, c.dj};
    std::vector<std::int32_t> key = {0, kKeyAtUpper | kKeySuperbasic | kKeyInteger}, mdact = {0, c.decision};
    xlb = lb.data();
    xub = ub.data();
    xx = x.data();
    xdjsc = dj.data();
    xkey = key.data();
    xmdact = mdact.data();
    xpssta(1);
    EXPECT_EQ(key[1] & (kKeyBasic | kKeyAtUpper | kKeySuperbasic), c.want);
    EXPECT_EQ(key[1] & kKeyInteger, kKeyInteger);  // other bits stay
    EXPECT_EQ(mdact[1], kKeyAtUpper | kKeySuperbasic | kKeyInteger);  // the saved word
  }
  xlb = xub = xx = xdjsc = nullptr;
  xkey = xmdact = nullptr;
}

}  // namespace
