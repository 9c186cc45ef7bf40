// Row activity bounds against a brute-force sum over the column bounds of the
// test's own dense matrix: values, infinite counts, the infeasibility verdict
// and the objective bound; the bound-change rule against a fresh computation
// after random tightenings and loosenings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/ipp/activity.h"
#include "engine/ipp/ippstate.h"
#include "engine/ipp/rowcopy.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/result.h"
#include "engine/mip/strategy.h"
#include "tests/engine/ipp/ipp_kit.h"
#include "tests/engine/mip/mip_kit.h"

namespace {

using namespace orbe;

using ippkit::Range;

// The brute force of row i of the dense matrix; inactive rows count nothing.
Range brute(const lpkit::DenseLp& lp, int i) {
  return ippkit::brute(xinact[i] < 2 ? std::vector<ippkit::Entry>{} : ippkit::dense_row(lp, i), xmrhs[i]);
}

bool near(double a, double b) { return std::fabs(a - b) <= 1e-9 * (1.0 + std::fabs(b)); }

// Every row against the brute force; returns whether some active row is out
// of reach of its limits by more than xtolx.
bool expect_brute(const lpkit::DenseLp& lp) {
  bool infeasible = false;
  for (int i = 1; i <= xm; ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    const Range r = brute(lp, i);
    ippkit::expect_activity(i, r);
    const int s = xn + i;
    if (xinact[i] >= 2 && (r.lo.value > xtolx - xlb[s] || -xub[s] - xtolx > r.hi.value)) infeasible = true;
  }
  return infeasible;
}

// A seeded model: some rows inactive, some columns removed (status 7, every
// other seed by a compaction), row shifts, and in every column one bound of
// each kind somewhere.
lpkit::DenseLp seeded(unsigned seed, std::mt19937& gen) {
  const int m = 3 + static_cast<int>(gen() % 12), n = 2 + static_cast<int>(gen() % 12);
  const lpkit::DenseLp lp = ippkit::random_lp(gen, m, n, 0.4);
  lpkit::start();
  EXPECT_EQ(ippkit::load(lp), 0);
  for (int i = 1; i <= xm; ++i) {
    if (gen() % 7 == 0) xinact[i] = -xinact[i];
    xmrhs[i] = static_cast<double>(gen() % 5) - 2.0;
  }
  std::vector<int> removed;
  for (int j = 1; j <= xn; ++j)
    if (gen() % 6 == 0) removed.push_back(j);
  if (seed % 2 == 0) {
    ippkit::compact(removed);
  } else {
    for (int j : removed) {
      xstat[j] = -3;
      xjstat[j] = 7;
    }
    ippkit::arrange_columns();
  }
  return lp;
}

class Activity : public ::testing::Test {
 protected:
  void SetUp() override { lpkit::start(); }
};

TEST_F(Activity, SeededModelsMatchTheBruteForceAndItsVerdict) {
  int infeasible_seen = 0;
  for (unsigned seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 gen(seed);
    const lpkit::DenseLp lp = seeded(seed, gen);
    xmodcl = 0;
    xertyp = 0;
    xcamap();
    const bool infeasible = expect_brute(lp);
    EXPECT_EQ(xrtcod, infeasible ? 7 : 0);
    infeasible_seen += infeasible ? 1 : 0;
    if (HasFailure()) return;
  }
  // Both verdicts occur among the seeds.
  EXPECT_GT(infeasible_seen, 5);
  EXPECT_LT(infeasible_seen, 55);
}

TEST_F(Activity, RowLimitsAreMissedOnlyBeyondTheTolerance) {
  // x1 + x2 <= u with both columns on [1, 2]: the minimum activity is 2.
  struct Case {
    const char* what;
    double rl, ru;
    int state;  // forced row state (0: as loaded)
    int rc;
  };
  const double t = xtolx;
  const std::vector<Case> cases = {
      {"reachable", -lpkit::kInf, 2.0, 0, 0},
      {"missed within tolerance", -lpkit::kInf, 2.0 - 0.5 * t, 0, 0},
      {"missed beyond tolerance", -lpkit::kInf, 2.0 - 2.0 * t, 0, 7},
      {"lower limit above the maximum 4", 4.0 + 2.0 * t, lpkit::kInf, 0, 7},
      {"equality inside", 3.0, 3.0, 0, 0},
      {"inactive row is never tested", -lpkit::kInf, 0.0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lpkit::start();
    lpkit::DenseLp lp(1, 2);
    lp.row(1, c.rl, c.ru, {1, 1});
    lp.lb = {0, 1, 1};
    lp.ub = {0, 2, 2};
    ASSERT_EQ(ippkit::load(lp), 0);
    if (c.state != 0) xinact[1] = c.state;
    xcamap();
    EXPECT_EQ(xrtcod, c.rc);
  }
  // A free column makes both sides infinite: never infeasible.
  lpkit::start();
  lpkit::DenseLp lp(1, 2);
  lp.row(1, -lpkit::kInf, -100.0, {1, 1});
  lp.lb = {0, 1, -lpkit::kInf};
  lp.ub = {0, 2, lpkit::kInf};
  ASSERT_EQ(ippkit::load(lp), 0);
  xcamap();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xaminf[1], 1);
  EXPECT_EQ(xapinf[1], 1);
  EXPECT_EQ(xam[1], -xinf);
  EXPECT_EQ(xap[1], xinf);
}

TEST_F(Activity, ObjectiveBoundOfAPureZeroOneModelAndTheCutoff) {
  // 8 columns 0-1 (two fixed by branching), costs of both signs and near 0,
  // one loose row: xobjmn is the minimum over the 2^8 points of the box.
  lpkit::DenseLp lp(1, 8);
  lp.row(1, -lpkit::kInf, 100, {1, 1, 1, 1, 1, 1, 1, 1});
  lp.c = {0, 3, -2, 0.5, -4, 0, 1, -1, 2};
  for (int j = 1; j <= 8; ++j) {
    lp.ub[j] = 1;
    lp.type[j] = 1;
  }
  ASSERT_EQ(ippkit::load(lp), 0);
  xobjcn = 1.25;
  // Column 7 fixed at 1 (status 2), column 8 at 0 (status 1).
  xlb[7] = 1;
  xjstat[7] = 2;
  xkey[7] |= kKeyFixed;
  xub[8] = 0;
  xjstat[8] = 1;
  xkey[8] |= kKeyFixed;
  double best = xinf;
  for (int mask = 0; mask < 256; ++mask) {
    double z = xobjcn;
    bool inside = true;
    for (int j = 1; j <= 8; ++j) {
      const double x = (mask >> (j - 1)) & 1;
      inside = inside && x >= xlb[j] && x <= xub[j];
      z += xcost[j] * x;
    }
    if (inside) best = std::min(best, z);
  }
  xmodcl = 1;
  xzubnd = best + 0.5;
  xcamap();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_DOUBLE_EQ(xobjmn, best);
  // The cut-off reached or passed: no better solution within the bounds.
  for (double cutoff : {best, best - 0.5}) {
    xzubnd = cutoff;
    xcamap();
    EXPECT_EQ(xrtcod, 7) << cutoff;
  }
  // Only a pure 0-1 model is cut off by its objective bound.
  xmodcl = 2;
  xcamap();
  EXPECT_EQ(xrtcod, 0);
  // A removed column adds nothing.
  const double before = xobjmn;
  xjstat[4] = 7;
  xcamap();
  EXPECT_DOUBLE_EQ(xobjmn, before + 4.0);
}

TEST_F(Activity, BoundChangeRuleEqualsAFreshComputation) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 gen(seed);
    const lpkit::DenseLp lp = seeded(seed, gen);
    xmodcl = 0;
    xcamap();
    xrwise();
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int step = 0; step < 60; ++step) {
      const int j = 1 + static_cast<int>(gen() % static_cast<unsigned>(xn));
      double lo = xlb[j], up = xub[j];
      switch (gen() % 6) {
        case 0: lo = lo <= -xinf ? -3.0 : lo + 0.5; break;            // raise (from infinite)
        case 1: up = up >= xinf ? 5.0 : up - 0.25; break;             // lower (from infinite)
        case 2: lo = -xinf; break;                                    // loosen to infinite
        case 3: up = xinf; break;
        case 4: lo = up = std::round(4.0 * unit(gen)) - 2.0; break;    // fix
        default: lo -= 1.0; up += 1.0; break;                         // widen (infinite stays)
      }
      if (lo > up) std::swap(lo, up);
      xactch(j, lo, up);
      ASSERT_EQ(xlb[j], lo);
      ASSERT_EQ(xub[j], up);
    }
    // The kept arrays against a fresh computation over the same bounds.
    std::vector<double> am(xam + 1, xam + 1 + xm), ap(xap + 1, xap + 1 + xm);
    std::vector<std::int32_t> ami(xaminf + 1, xaminf + 1 + xm), api(xapinf + 1, xapinf + 1 + xm);
    xcamap();
    for (int i = 1; i <= xm; ++i) {
      SCOPED_TRACE("row " + std::to_string(i));
      EXPECT_EQ(ami[i - 1], xaminf[i]);
      EXPECT_EQ(api[i - 1], xapinf[i]);
      EXPECT_TRUE(near(am[i - 1], xam[i])) << am[i - 1] << " " << xam[i];
      EXPECT_TRUE(near(ap[i - 1], xap[i])) << ap[i - 1] << " " << xap[i];
    }
    expect_brute(lp);
    if (HasFailure()) return;
  }
}

TEST_F(Activity, RowRecomputationsReadTheRowWiseCopy) {
  std::mt19937 gen(7);
  const lpkit::DenseLp lp = seeded(7, gen);
  // Every bound finite: each row's sides recomputed alone equal the full pass.
  for (int j = 1; j <= xn; ++j) {
    if (xlb[j] <= -xinf) xlb[j] = -5.0;
    if (xub[j] >= xinf) xub[j] = 6.0;
  }
  xcamap();
  xrwise();
  for (int i = 1; i <= xm; ++i) {
    const double am = xam[i], ap = xap[i];
    xam[i] = xap[i] = 12345.0;
    xaprec(i);
    xamrec(i);
    EXPECT_TRUE(near(xap[i], ap)) << i;
    EXPECT_TRUE(near(xam[i], am)) << i;
    xam[i] = xap[i] = 12345.0;
    xaminf[i] = xapinf[i] = 9;
    xacrow(i);
    EXPECT_TRUE(near(xap[i], ap)) << i;
    EXPECT_TRUE(near(xam[i], am)) << i;
    EXPECT_EQ(xaminf[i], 0);
    EXPECT_EQ(xapinf[i], 0);
  }
  expect_brute(lp);
}

TEST_F(Activity, WrapperRebuildsTheCopyAndClearsTheRowFlagsKeepingTheCode) {
  lpkit::DenseLp lp(2, 2);
  lp.row(1, -lpkit::kInf, -1, {1, 1});  // x >= 0: infeasible
  lp.row(2, -lpkit::kInf, 5, {1, -1});
  lp.ub = {0, 1, 1};
  ASSERT_EQ(ippkit::load(lp), 0);
  for (int i = 1; i <= xm; ++i) {
    xwork[i] = 3;
    xrentr[i] = -1;
  }
  xoutlv = 3;
  xcamapw();
  EXPECT_EQ(xrtcod, 7);
  for (int i = 1; i <= xm; ++i) {
    EXPECT_EQ(xwork[i], 0);
    EXPECT_EQ(xrentr[i], 2);
  }
  // The trace: the text, then from column 30 three integers of width 8.
  const std::string want = std::string(" - xcamap: rc ipsta ert") + std::string(6, ' ') + mipkit::rjust("7", 8) +
                           mipkit::rjust(std::to_string(ipsta), 8) + mipkit::rjust(std::to_string(xertyp), 8);
  EXPECT_EQ(mipkit::lines_with("xcamap"), std::vector<std::string>{want});
  EXPECT_EQ(mipkit::lines_with("xrwise executed").size(), 1u);
}

}  // namespace
