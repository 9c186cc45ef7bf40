// The rest of the seeded sweep of random small MIPs with LP preprocessing on
// and off (seeds 301 to 1000; the first 300 run by default), and of their LP
// relaxations (seeds 401 to 10000).
#include <gtest/gtest.h>

#include "tests/engine/mip/lppre_sweep_kit.h"

namespace {

TEST(LpPreSweepFull, OnAndOffAgreeOnTheOtherSeeds) { ipsweep::sweep(301, 1000); }

TEST(LpPreSweepFull, RelaxationsOnAndOffAgreeOnTheOtherSeeds) { ipsweep::sweep_relaxations(401, 10000); }

}  // namespace
