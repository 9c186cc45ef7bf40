// The start variants of the primal's netlib road over the whole set: the
// crash start, the slack start with big-M and the crash start with big-M, in
// hypersparse and dense mode (start_netlib_data_test.cpp runs them over a
// fixed subset).
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/simplex/primal_netlib_kit.h"
#include "tests/support/test_support.h"

namespace {

class StartNetlibFull : public ::testing::TestWithParam<int> {};

TEST_P(StartNetlibFull, WholeSet) {
  ORBE_REQUIRE_SHARED_DATA("netlib");
  const std::vector<netlib::Instance> all = netlib::instances();
  for (int lptyp : {1, 0}) {
    SCOPED_TRACE(lptyp);
    const primalnetlib::Outcome o = primalnetlib::run(all, lptyp, {"xstart = " + std::to_string(GetParam())});
    EXPECT_EQ(o.solved.size(), all.size());
  }
}

// 1 the crash, 4 the slack start with big-M, 5 the crash with big-M.
INSTANTIATE_TEST_SUITE_P(Starts, StartNetlibFull, ::testing::Values(1, 4, 5));

}  // namespace
