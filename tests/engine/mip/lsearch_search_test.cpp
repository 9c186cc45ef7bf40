// Local search inside the search: a small MIP solved through the solve entry
// with each local search type (the local-branching row absent, as without
// root processing, so type 2 runs no phase) and with the rounding sub-search
// set directly, each ending at the optimum found by enumeration.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/mip/dive.h"
#include "engine/mip/heuri.h"
#include "engine/solve/lpopt.h"
#include "tests/engine/mip/bound_kit.h"
#include "tests/engine/mip/ipopt_kit.h"
#include "tests/engine/mip/mip_kit.h"

namespace {

using namespace orbe;

// Two knapsack rows over twelve 0-1 columns, an integer column on [0, 4] and
// a continuous one on [0, 3], maximised.
lpkit::DenseLp model() {
  lpkit::DenseLp lp(2, 14);
  for (int j = 1; j <= 12; ++j) {
    lp.at(1, j) = 2 + j;
    lp.at(2, j) = 7 - j % 5;
    lp.c[j] = 2 * (2 + j) + 1 - (j % 3);
    lp.ub[j] = 1;
    lp.type[j] = 1;
  }
  lp.at(1, 13) = 2;
  lp.at(2, 13) = 3;
  lp.c[13] = 5;
  lp.ub[13] = 4;
  lp.type[13] = 1;
  lp.at(1, 14) = 1.5;
  lp.at(2, 14) = 1;
  lp.c[14] = 1.2;
  lp.ub[14] = 3;
  lp.rl[1] = lp.rl[2] = -lpkit::kInf;
  lp.ru[1] = 40;
  lp.ru[2] = 25;
  lp.maximise = true;
  return lp;
}

// Solves `lp` with local search type `type` (0: none) and checks the
// optimum against `e`; with `count_phases` also that phases or sub-searches
// ran.
void solve_with(const lpkit::DenseLp& lp, const mipcheck::Enumerated& e, int type, bool count_phases) {
    SCOPED_TRACE("xlocs " + std::to_string(type));
    // No root processing, initial heuristic or LP preprocessing; phases (or
    // sub-searches) every other node, and a heuristic gap that the search
    // does not reach before its end.
    lpkit::start();
    xippre = -1;
    xlppre = -1;
    xipsw1 = 0;
    xheutp = -1;
    ASSERT_EQ(mipkit::load_mip(lp), 0);
    xlocs = type;  // 4 only set directly: no parameter value reaches it
    xnlbab = 2;
    xnlstr = 10;
    xhgap = 1e-9;
    int direction = lp.maximise ? -1 : 1, status = -1, phase = 0;
    double objective = 0.0;
    xsolmp(direction, status, phase, objective);
    ASSERT_EQ(xrtcod, 0) << xertyp;
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(objective, e.value, 1e-6 * std::max(1.0, std::fabs(e.value)));
    if (!count_phases) return;
    if (type == 2) {
      EXPECT_EQ(xdvcnt, 0);  // no row, no phase
    } else if (type == 4) {
      EXPECT_GT(xdvlst, 0);  // a sub-search ran
    } else {
      EXPECT_GT(xdvcnt, 0);
    }
}

TEST(LocalSearchInTheSearch, EveryTypeEndsAtTheOptimum) {
  const lpkit::DenseLp lp = model();
  const mipcheck::Enumerated e = mipcheck::enumerate(lp);
  ASSERT_TRUE(e.found);
  for (const int type : {1, 2, 3, 4}) solve_with(lp, e, type, true);
}

// Seeded random models with at most two continuous columns.
TEST(LocalSearchInTheSearch, RandomModels) {
  std::mt19937 gen(20261227);
  int solved = 0;
  for (int k = 0; k < 150; ++k) {
    const lpkit::DenseLp lp = boundkit::random_mip(gen, 4, 7, false);
    int continuous = 0;
    for (int j = 1; j <= lp.n; ++j) continuous += lp.type[j] == 0 ? 1 : 0;
    if (continuous > 2) continue;
    const mipcheck::Enumerated e = mipcheck::enumerate(lp);
    if (!e.found) continue;
    SCOPED_TRACE("model " + std::to_string(k));
    for (const int type : {1, 2, 3, 4}) solve_with(lp, e, type, false);
    ++solved;
  }
  EXPECT_GE(solved, 10);
}

}  // namespace
