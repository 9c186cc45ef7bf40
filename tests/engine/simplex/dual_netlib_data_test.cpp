// The netlib instances whose slack start is dual feasible, solved by the dual
// simplex through the solve entry (no preprocessing, no perturbation): each
// against its known optimum and the independent check, hand-overs to the
// primal listed. The variants
// (dense solves, frequent refactorizations) run here over a few instances;
// dual_netlib_full_test.cpp runs them over the whole set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/simplex/dual_netlib_kit.h"
#include "tests/engine/simplex/netlib_kit.h"
#include "tests/support/test_support.h"

namespace {

TEST(DualNetlib, DualFeasibleSlackStartsAreSolvedAndCertified) {
  ORBE_REQUIRE_SHARED_DATA("netlib");
  const std::vector<netlib::Instance> set = netlib::instances();
  const dualnetlib::Outcome o = dualnetlib::run(set, dualnetlib::Variant::kDefault);
  EXPECT_EQ(o.solved.size() + o.skipped.size(), set.size());
  EXPECT_FALSE(o.solved.empty());
}

TEST(DualNetlib, VariantsOnASubset) {
  ORBE_REQUIRE_SHARED_DATA("netlib");
  const std::vector<netlib::Instance> subset = netlib::instances({"kb2", "recipe", "sctap1", "standata", "bore3d"});
  for (dualnetlib::Variant v : {dualnetlib::Variant::kDenseSolves, dualnetlib::Variant::kFrequentRefactorization}) {
    SCOPED_TRACE(static_cast<int>(v));
    const dualnetlib::Outcome o = dualnetlib::run(subset, v);
    EXPECT_EQ(o.solved.size(), subset.size());
  }
}

}  // namespace
