// The initial heuristic's sub-searches run without the node file: a node
// table too small for one of them ends that sub-search, not the run, and
// the search proper (which moves nodes to the file) finds the optimum.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/mip/ipopt_kit.h"

namespace {

TEST(HeuriSmallTable, AFullTableEndsTheSubSearchOnly) {
  const lpkit::DenseLp lp = ipkit::fixture("mip_mknap35.mps");
  ASSERT_EQ(lp.n, 35);
  // Heuristic at its default (type 6), a table of ten nodes.
  const ipkit::HostResult r = ipkit::solve_on_host(lp, {{"xippre", -1}, {"xlppre", -1}, {"xmaxno", 10}});
  ASSERT_TRUE(r.returned);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.errorcode_ext, 0) << r.errmessage;
  EXPECT_NEAR(r.fval, -677.0, 1e-6 * 677.0);
  EXPECT_EQ(mipcheck::check_point(lp, r.x, 1e-6, 1e-6), "");
  EXPECT_NEAR(mipcheck::objective(lp, r.x), -677.0, 1e-6 * 677.0);
}

}  // namespace
