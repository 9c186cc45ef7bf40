// The road of the scaled copies over the whole public sets, run by hand
// (the `full` label); scaled_copies_data_test.cpp runs a fixed subset in CI.
#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/simplex/scaled_copies_kit.h"
#include "tests/support/test_support.h"

namespace {

TEST(ScaledCopiesFull, Netlib) {
  ORBE_REQUIRE_SHARED_DATA("netlib");
  const std::vector<netlib::Instance> set = netlib::instances();
  const scaledcopies::Outcome o = scaledcopies::run("netlib", set);
  EXPECT_EQ(o.certified.size() + o.inaccurate.size(), set.size());
}

TEST(ScaledCopiesFull, MipRelaxations) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  const std::vector<netlib::Instance> set = netlib::instances_of("miplib3");
  const scaledcopies::Outcome o = scaledcopies::run("miplib3", set);
  EXPECT_EQ(o.certified.size() + o.inaccurate.size(), set.size());
}

}  // namespace
