// The dense mode of the primal's netlib road over the whole set.
#include <gtest/gtest.h>

#include "tests/engine/simplex/primal_netlib_kit.h"
#include "tests/support/test_support.h"

namespace {

TEST(PrimalNetlibFull, DenseWholeSet) {
  ORBE_REQUIRE_SHARED_DATA("netlib");
  const std::vector<netlib::Instance> all = netlib::instances();
  const primalnetlib::Outcome o = primalnetlib::run(all, 0);
  EXPECT_EQ(o.solved.size(), all.size());
}

}  // namespace
