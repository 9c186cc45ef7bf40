// Solution status codes and reported vectors, worked by hand from the fixture
// of io_kit.h.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/state.h"
#include "engine/ipp/eucl.h"
#include "engine/report/solstat.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/io/io_kit.h"

namespace {

using iokit::kJ;
using iokit::LpFixture;

// LP digits, values and reduced costs of the fixture (rows: activity, dual).
const int kLpDigit[kJ + 1] = {0, 2, 4, 6, 1, 2, 3, 1};
const double kValue[kJ + 1] = {0, 0, 3, 0.9998, 2.5, 2, 6, 999999.99999};
const double kReduced[kJ + 1] = {0, 0, 1.5, 0, 0, 0.5, -0.25, 0};

void expect_lp(const LpFixture& f, double dj_sign) {
  for (int j = 1; j <= kJ; ++j) {
    SCOPED_TRACE(j);
    EXPECT_EQ(f.typ[j], 10 * kLpDigit[j]);
    EXPECT_DOUBLE_EQ(f.lpsol[j], kValue[j]);
    EXPECT_DOUBLE_EQ(f.lpdj[j], dj_sign * kReduced[j]);
  }
}

TEST(SolutionStatus, UnscaledFixture) {
  LpFixture f;
  f.install();
  f.typ.assign(kJ + 1, 77);  // stale codes: tens and units are both rewritten
  orbe::xsolst();
  expect_lp(f, 1.0);
  EXPECT_EQ(orbe::xrtcod, 0);
}

TEST(SolutionStatus, ScaledStatesGiveTheUnscaledResults) {
  // Powers of two keep the round trip exact.
  const std::vector<double> cf = {2, 4, 0.5, 8}, rf = {4, 0.25, 2};
  {
    SCOPED_TRACE("state 2: columns and rows scaled");
    LpFixture f;
    f.scale(cf, rf, true);
    f.install();
    orbe::xscflg = 2;
    orbe::xsolst();
    expect_lp(f, 1.0);
  }
  {
    SCOPED_TRACE("state 1: only the rows are scaled; column factors are not applied");
    LpFixture f;
    f.scale(cf, rf, false);
    f.install();
    orbe::xscflg = 1;
    orbe::xsolst();
    expect_lp(f, 1.0);
  }
}

TEST(SolutionStatus, MaximisingNegatesReducedCostsOnly) {
  LpFixture f;
  f.install();
  orbe::xmaxfl = 1;
  orbe::xsolst();
  expect_lp(f, -1.0);
}

// One variable of the fixture changed: bounds, value, status bits -> digit.
struct Case {
  const char* what;
  int j;
  double lb, ub, x;
  std::int32_t key;
  int digit;
};

TEST(SolutionStatus, DigitRules) {
  using namespace orbe;
  const std::int32_t up = kKeyAtUpper, sb = kKeySuperbasic, bs = kKeyBasic;
  const double inf = 1e20;
  const Case cases[] = {
      {"nonbasic, no bits: at lower", 2, 0, 10, 0, 0, 2},
      {"bit 23: at upper", 2, 0, 10, 10, up, 3},
      {"bit 27: superbasic", 2, 0, 10, 4, sb, 5},
      {"bits 23 and 27: at upper wins", 2, 0, 10, 10, up | sb, 3},
      {"fixed, no bits", 2, 3, 3 + 1e-9, 3, 0, 4},
      {"fixed, bit 23", 2, 3, 3 + 1e-9, 3, up, 4},
      {"fixed, bit 27", 2, 3, 3 + 1e-9, 3, sb, 4},
      {"fixed, bits 23 and 27", 2, 3, 3 + 1e-9, 3, up | sb, 4},
      {"bounds 3 and 3+1e-7 are not fixed", 2, 3, 3 + 1e-7, 3, 0, 2},
      {"basic beats fixed", 2, 3, 3 + 1e-9, 3, bs | up, 1},
      {"basic 2*xtolx below: below first", 3, 1, 10, 1 - 2e-4, bs, 6},
      {"basic within xtolx of its bound", 3, 1, 10, 1 - 0.5e-4, bs, 1},
      {"above by more than xtolx", 3, 1, 10, 10 + 2e-4, bs, 7},
      {"infinite bounds, large value", 1, -inf, inf, 1e15, 0, 2},
      {"infinite bounds, bit 27", 1, -inf, inf, 7, sb, 5},
      {"row at lower limit: logical at upper", 5, -8, -2, -2, up, 2},
      {"row at upper limit: logical at lower", 5, -8, -2, -8, 0, 3},
      {"bit 27 is not read on a logical", 5, -8, -2, -5, sb, 3},
      {"row activity 9 above limit 8", 5, -8, -2, -9, up, 7},
      {"row activity 1 below limit 2", 5, -8, -2, -1, 0, 6},
      {"equation row", 5, -4, -4, -4, up, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LpFixture f;
    f.lb[c.j] = c.lb;
    f.ub[c.j] = c.ub;
    f.x[c.j] = c.x;
    f.key[c.j] = c.key;
    f.install();
    xsolst();
    EXPECT_EQ(f.typ[c.j], 10 * c.digit);
  }
}

TEST(SolutionStatus, InfiniteLimitsAreNeverDivided) {
  // Divided by a factor of 1e30, the infinite bounds of x1 and of the free row
  // would shrink to 1e-10 and flag their values 5 as violations.
  LpFixture f;
  f.scal[1] = 1e30;
  f.scal[7] = 1e30;
  f.x[1] = 5e30;
  f.x[7] = -5e30;
  f.install();
  orbe::xscflg = 2;
  orbe::xsolst();
  EXPECT_EQ(f.typ[1], 20);
  EXPECT_EQ(f.typ[7], 10);
  EXPECT_DOUBLE_EQ(f.lpsol[1], 5);
  EXPECT_DOUBLE_EQ(f.lpsol[7], 5);
}

TEST(SolutionStatus, IntegerDigitsKeepTheLpDigits) {
  using namespace orbe;
  LpFixture f;
  f.install();
  xsolst();
  // First integer solution: y at 6 lies above its bound 5; row 2 (bit 31) is
  // judged against its current limit 3, not its saved limit 6, so its
  // activity 6 is above it.
  xbbphs = 1;
  f.x[4] = 6;
  f.key[4] = kKeyInteger | kKeyAtUpper;
  f.key[6] |= kKeyRowGcd;
  f.lb[6] = -3;
  xsolsi();
  const int first[kJ + 1] = {0, 2, 4, 6, 7, 2, 7, 1};
  for (int j = 1; j <= kJ; ++j) {
    SCOPED_TRACE(j);
    EXPECT_EQ(f.typ[j], 10 * kLpDigit[j] + first[j]);
  }
  EXPECT_DOUBLE_EQ(f.intso[4], 6);
  EXPECT_DOUBLE_EQ(f.intso[6], 6);
  EXPECT_DOUBLE_EQ(f.djint[5], 0.5);
  // Second solution: y at 2 lies within its bounds: units digit 0, the 7 of
  // the first solution is gone. Without bit 31 row 2 is at its upper limit.
  f.x[4] = 2;
  f.key[6] &= ~kKeyRowGcd;
  f.lb[6] = -6;
  xmaxfl = 1;
  xsolsi();
  EXPECT_EQ(f.typ[4], 10);
  EXPECT_EQ(f.typ[6], 33);
  EXPECT_DOUBLE_EQ(f.intso[4], 2);
  EXPECT_DOUBLE_EQ(f.djint[5], -0.5);  // negated when maximising
  EXPECT_DOUBLE_EQ(f.djint[2], -1.5);
  // xsolst clears every units digit again.
  xbbphs = 0;
  xmaxfl = 0;
  f.x[4] = 2.5;
  f.key[4] = kKeyInteger | kKeyBasic;
  xsolst();
  expect_lp(f, 1.0);
}

// Row 2 (activity 6 in the LP, at its upper limit 6) was multiplied by
// f = 1/2 by the Euclidean reduction: as given it is a row of activity 12.
// Its integer digit and reported activity are those of the row as given,
// whether the arrays are the search's (the scaled row's limits) or the
// postsolve's (the limits of the row as given); limits saved at the start of
// the search (stale, or never filled for the logicals) are not read.
TEST(SolutionStatus, EuclideanRowReportsTheRowAsGiven) {
  using namespace orbe;
  struct Case {
    const char* what;
    int lppre;
    double lbsav, lb;  // the logical's saved and current lower bound (row upper limit -lb)
    double scale;      // row factor of row 2 at the report
    int digit;
    double upper;  // the reported upper limit, as given
  };
  const Case cases[] = {
      {"search, scaled limit 6 holds", -1, 0, -6, 1.0, 3, 12},
      {"search, scaled limit 5 is broken", -1, -6, -5, 1.0, 7, 10},
      {"postsolve, the given limit 12 holds", 0, -3, -12, 1.0, 3, 12},
      {"postsolve, the given limit 11 is broken", 0, -3, -11, 1.0, 7, 11},
      {"postsolve, limit 12 under renewed row factors", 0, -3 * 0.5, -12 * 0.25, 0.25, 3, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LpFixture f;
    f.install();
    xsolst();
    xbbphs = 1;
    xlppre = c.lppre;
    f.key[6] |= kKeyRowGcd;
    f.lbsav[6] = c.lbsav;
    f.lb[6] = c.lb;
    if (c.scale != 1.0) {
      f.scal[6] = c.scale;
      f.x[6] *= c.scale;
      f.dj[6] /= c.scale;
      xscflg = 2;
    }
    xeucfa.assign(4, 1.0);
    xeucfa[2] = 0.5;
    xsolsi();
    EXPECT_EQ(f.typ[6] % 10, c.digit);
    EXPECT_DOUBLE_EQ(f.intso[6], 12);
    EXPECT_DOUBLE_EQ(f.djint[6], kReduced[6] * 0.5);
    double lower = 0.0, upper = 0.0;
    xsirow(6, lower, upper);
    EXPECT_DOUBLE_EQ(upper, c.upper);
    xeucfa.clear();
    xlppre = 0;
    xscflg = 0;
    xbbphs = 0;
  }
}

TEST(SolutionStatus, IntegerDigitsUnderScaling) {
  using namespace orbe;
  // Columns scaled in state 2, rows from state 1 on.
  LpFixture f;
  f.scale({2, 4, 0.5, 8}, {4, 0.25, 2}, true);
  f.lb[6] = -3 * 0.25;
  f.key[6] |= kKeyRowGcd;
  f.install();
  xscflg = 2;
  xbbphs = 1;
  xsolsi();
  const int digit[kJ + 1] = {0, 2, 4, 6, 0, 2, 7, 1};
  for (int j = 1; j <= kJ; ++j) {
    SCOPED_TRACE(j);
    EXPECT_EQ(f.typ[j] % 10, digit[j]);
    EXPECT_DOUBLE_EQ(f.intso[j], kValue[j]);
    EXPECT_DOUBLE_EQ(f.djint[j], kReduced[j]);
  }
}

}  // namespace
