// The start variants of the primal's netlib road over a fixed subset: the
// crash start, the slack start with big-M and the crash start with big-M,
// in hypersparse and dense mode (start_netlib_full_test.cpp runs the whole
// set).
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/simplex/primal_netlib_kit.h"
#include "tests/support/test_support.h"

namespace {

// 1 the crash, 4 the slack start with big-M, 5 the crash with big-M.
class StartNetlib : public ::testing::TestWithParam<int> {};

TEST_P(StartNetlib, Subset) {
  ORBE_REQUIRE_SHARED_DATA("netlib");
  const std::vector<netlib::Instance> subset = netlib::instances(
      {"afiro", "adlittle", "capri", "bandm", "e226", "degen2", "scagr25", "scfxm1", "ship04s", "vtpbase"});
  for (int lptyp : {1, 0}) {
    SCOPED_TRACE(lptyp);
    const primalnetlib::Outcome o = primalnetlib::run(subset, lptyp, {"xstart = " + std::to_string(GetParam())});
    EXPECT_EQ(o.solved.size(), subset.size());
  }
}

INSTANTIATE_TEST_SUITE_P(Starts, StartNetlib, ::testing::Values(1, 4, 5));

// brandy from the slack start with big-M in dense mode: late in the run a
// column with an unbounded ray is priced with a reduced cost of about -5e-7
// that the duals of some 2e6 leave as noise; its true reduced cost is 0.
TEST(StartNetlibBigM, BrandyDenseEndsOptimal) {
  ORBE_REQUIRE_SHARED_DATA("netlib");
  const std::vector<netlib::Instance> brandy = netlib::instances({"brandy"});
  ASSERT_EQ(brandy.size(), 1u);
  const primalnetlib::Outcome o = primalnetlib::run(brandy, 0, {"xstart = 4"});
  EXPECT_EQ(o.solved.size(), 1u);
}

}  // namespace
