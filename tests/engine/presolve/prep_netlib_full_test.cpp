// The reduced LP of LP preprocessing at default settings over the whole
// netlib set (prep_netlib_data_test.cpp runs a fixed subset).
#include <gtest/gtest.h>

#include "tests/engine/presolve/prep_netlib_kit.h"
#include "tests/support/test_support.h"

namespace {

TEST(PrepNetlibFull, ReducedLpOptimumOnTheWholeSet) {
  ORBE_REQUIRE_SHARED_DATA("netlib");
  EXPECT_TRUE(prepnetlib::run(netlib::instances()).empty());
}

}  // namespace
