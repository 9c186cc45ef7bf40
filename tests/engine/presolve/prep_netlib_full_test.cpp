// LP preprocessing, the reduced LP and the postsolve against the run without
// preprocessing and the known optimum over the whole netlib set
// (prep_netlib_data_test.cpp runs a fixed subset).
#include <gtest/gtest.h>

#include "tests/engine/presolve/prep_netlib_kit.h"
#include "tests/support/test_support.h"

namespace {

TEST(PrepNetlibFull, PostsolvedOptimumOnTheWholeSet) {
  ORBE_REQUIRE_SHARED_DATA("netlib");
  EXPECT_TRUE(prepnetlib::run(netlib::instances()).failed.empty());
}

}  // namespace
