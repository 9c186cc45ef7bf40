// The reduced LP of LP preprocessing at default settings over a fixed subset
// of netlib, small and medium instances, one with ranges and one with free
// rows (prep_netlib_full_test.cpp runs the whole set).
#include <gtest/gtest.h>

#include "tests/engine/presolve/prep_netlib_kit.h"
#include "tests/support/test_support.h"

namespace {

TEST(PrepNetlib, ReducedLpOptimumOnASubset) {
  ORBE_REQUIRE_SHARED_DATA("netlib");
  const std::vector<netlib::Instance> subset = netlib::instances(
      {"afiro", "adlittle", "blend", "sc205", "share2b", "boeing1", "capri", "e226", "degen2", "scfxm1",
       "ship04s", "stair", "scagr25", "vtpbase"});
  EXPECT_TRUE(prepnetlib::run(subset).empty());
}

}  // namespace
