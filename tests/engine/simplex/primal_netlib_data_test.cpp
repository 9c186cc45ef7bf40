// The netlib road of the primal simplex through the solve entry, without
// preprocessing and from the slack start: the whole set in hypersparse mode,
// the dense mode over a fixed subset (primal_netlib_full_test.cpp runs it
// over the whole set).
#include <gtest/gtest.h>

#include "tests/engine/simplex/primal_netlib_kit.h"
#include "tests/support/test_support.h"

namespace {

TEST(PrimalNetlib, HypersparseWholeSet) {
  ORBE_REQUIRE_SHARED_DATA("netlib");
  const std::vector<netlib::Instance> all = netlib::instances();
  const primalnetlib::Outcome o = primalnetlib::run(all, 1);
  EXPECT_EQ(o.solved.size(), all.size());
}

TEST(PrimalNetlib, DenseOnASubset) {
  ORBE_REQUIRE_SHARED_DATA("netlib");
  const std::vector<netlib::Instance> subset =
      netlib::instances({"afiro", "adlittle", "sc205", "scagr25", "boeing1", "degen2", "etamacro", "ship04s"});
  const primalnetlib::Outcome o = primalnetlib::run(subset, 0);
  EXPECT_EQ(o.solved.size(), subset.size());
}

}  // namespace
