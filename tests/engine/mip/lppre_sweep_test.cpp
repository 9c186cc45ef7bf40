// Seeded random small MIPs solved with LP preprocessing on and off (the
// first 300 seeds; the rest run under the long label): the same outcome and
// optimum on both roads, every returned point integral and feasible, and the
// enumerated optimum where the model is small enough.
#include <gtest/gtest.h>

#include "tests/engine/mip/lppre_sweep_kit.h"

namespace {

TEST(LpPreSweep, OnAndOffAgreeOnTheFirstSeeds) { ipsweep::sweep(1, 300); }

}  // namespace
