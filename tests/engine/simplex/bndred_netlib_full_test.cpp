// The dual's netlib road with the bound reduction over the whole set
// (bndred_netlib_data_test.cpp runs a fixed subset).
#include <gtest/gtest.h>

#include "tests/engine/simplex/bndred_netlib_kit.h"
#include "tests/support/test_support.h"

namespace {

TEST(BoundReductionNetlibFull, WholeSet) {
  ORBE_REQUIRE_SHARED_DATA("netlib");
  const std::vector<netlib::Instance> all = netlib::instances();
  const bndrednetlib::Outcome o = bndrednetlib::run(all);
  EXPECT_EQ(o.solved.size(), all.size());
}

}  // namespace
