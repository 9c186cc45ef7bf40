// LP preprocessing, the reduced LP and the postsolve against the run without
// preprocessing and the known optimum over a fixed subset of netlib, small and
// medium instances, some with ranges (prep_netlib_full_test.cpp runs the whole
// set).
#include <gtest/gtest.h>

#include "tests/engine/presolve/prep_netlib_kit.h"
#include "tests/support/test_support.h"

namespace {

TEST(PrepNetlib, PostsolvedOptimumOnASubset) {
  ORBE_REQUIRE_SHARED_DATA("netlib");
  const std::vector<netlib::Instance> subset = netlib::instances(
      {"afiro", "adlittle", "blend", "sc205", "share2b", "boeing1", "capri", "e226", "degen2", "scfxm1",
       "ship04s", "stair", "scagr25", "vtpbase"});
  EXPECT_TRUE(prepnetlib::run(subset).failed.empty());
}

}  // namespace
