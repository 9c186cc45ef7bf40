// Seeded random small MIPs solved with LP preprocessing on and off (the
// first 300 seeds; the rest run under the long label): the same outcome and
// optimum on both roads, every returned point integral and feasible, and the
// enumerated optimum where the model is small enough. Their LP relaxations
// likewise (the first 400 seeds), and the relaxations that once came back
// optimal, or infeasible, with the preprocessing while they are unbounded.
#include <gtest/gtest.h>

#include "tests/engine/mip/lppre_sweep_kit.h"

namespace {

TEST(LpPreSweep, OnAndOffAgreeOnTheFirstSeeds) { ipsweep::sweep(1, 300); }

TEST(LpPreSweep, RelaxationsOnAndOffAgreeOnTheFirstSeeds) { ipsweep::sweep_relaxations(1, 400); }

TEST(LpPreSweep, UnboundedRelaxationsStayUnbounded) {
  for (const int seed : {1470, 4610, 5911, 7731}) {
    const ipsweep::Verdict v = ipsweep::run_relaxation(seed);
    EXPECT_EQ(v.off, ipsweep::Outcome::unbounded) << "seed " << seed;
    EXPECT_EQ(v.differ, "") << "seed " << seed;
    EXPECT_EQ(v.point, "") << "seed " << seed;
  }
}

}  // namespace
