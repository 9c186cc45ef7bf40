// The variants of the dual's netlib road over the whole set: dense solves and
// frequent refactorizations, each instance against its optimum.
#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/simplex/dual_netlib_kit.h"
#include "tests/support/test_support.h"

namespace {

TEST(DualNetlibFull, Variants) {
  ORBE_REQUIRE_SHARED_DATA("netlib");
  for (dualnetlib::Variant v : {dualnetlib::Variant::kDenseSolves, dualnetlib::Variant::kFrequentRefactorization}) {
    SCOPED_TRACE(static_cast<int>(v));
    const std::vector<netlib::Instance> set = netlib::instances();
    const dualnetlib::Outcome o = dualnetlib::run(set, v);
    EXPECT_EQ(o.solved.size() + o.skipped.size(), set.size());
  }
}

}  // namespace
