// The crossover from a perturbed optimum on public LPs: the optimal basis
// from the slack start, its bounded nonbasic structurals moved inward, read
// back as an MPS basis file. The reader's crossover gives back the optimal
// basis with its sides, and the LP driver ends at the known optimum with a
// point and duals that pass the independent check.
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/presolve/xover_kit.h"
#include "tests/engine/simplex/netlib_kit.h"
#include "tests/support/test_support.h"

namespace {

TEST(CrossoverNetlib, PerturbedOptimumGivesBackTheOptimalBasis) {
  ORBE_REQUIRE_SHARED_DATA("netlib");
  const auto set = netlib::instances({"afiro", "sc50a", "adlittle"});
  ASSERT_EQ(set.size(), 3u);
  for (const netlib::Instance& in : set) {
    SCOPED_TRACE(in.name);
    xkit::expect_perturbed_round_trip(in.file.string(), in.optimum);
  }
}

}  // namespace
