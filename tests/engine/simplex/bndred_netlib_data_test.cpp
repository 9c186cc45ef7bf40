// The dual's netlib road with the bound reduction over a fixed subset
// (bndred_netlib_full_test.cpp runs the whole set).
#include <gtest/gtest.h>

#include "tests/engine/simplex/bndred_netlib_kit.h"
#include "tests/support/test_support.h"

namespace {

TEST(BoundReductionNetlib, Subset) {
  ORBE_REQUIRE_SHARED_DATA("netlib");
  const std::vector<netlib::Instance> subset = netlib::instances(
      {"afiro", "adlittle", "bandm", "boeing1", "capri", "etamacro", "finnis", "scagr25", "ship04s", "tuff"});
  const bndrednetlib::Outcome o = bndrednetlib::run(subset);
  EXPECT_EQ(o.solved.size(), subset.size());
  EXPECT_FALSE(o.reduced.empty());
}

}  // namespace
