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

TEST(PrimalNetlib, PricingTypesAndTheStandardPhaseOneTest) {
  ORBE_REQUIRE_SHARED_DATA("netlib");
  const std::vector<netlib::Instance> subset = netlib::instances({"afiro", "sc105", "scagr7", "share2b", "stocfor1"});
  const std::vector<std::vector<std::string>> variants = {
      {"xdjscl = 0"}, {"xdjscl = 2"}, {"xdjscl = 3"}, {"xdjscl = 3", "xautom = 0"}, {"xchztp = 0"}};
  for (const std::vector<std::string>& v : variants) {
    SCOPED_TRACE(v.front());
    for (int lptyp : {0, 1}) {
      const primalnetlib::Outcome o = primalnetlib::run(subset, lptyp, v);
      EXPECT_EQ(o.solved.size(), subset.size());
    }
  }
}

// tuff with the standard phase-1 ratio test in dense mode: the phase-1
// steepest-edge scan (reached from every pricing type through the switch)
// met degenerate pivots that cycled for good. It ends optimal in
// under 1000 iterations; the limit turns a relapse into a failure.
TEST(PrimalNetlib, TuffStandardPhaseOneTestEndsUnderSteepestEdge) {
  ORBE_REQUIRE_SHARED_DATA("netlib");
  const std::vector<netlib::Instance> tuff = netlib::instances({"tuff"});
  ASSERT_EQ(tuff.size(), 1u);
  for (const char* pricing : {"xdjscl = 0", "xdjscl = 1", "xdjscl = 3"}) {
    SCOPED_TRACE(pricing);
    const primalnetlib::Outcome o = primalnetlib::run(tuff, 0, {"xchztp = 0", pricing, "xmiter = 20000"});
    EXPECT_EQ(o.solved.size(), 1u);
  }
}

}  // namespace
