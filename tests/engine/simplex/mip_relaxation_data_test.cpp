// The LP relaxations of the public MIP set (integer restrictions dropped with
// xlpmip = 0), solved at the default settings without LP preprocessing. Their
// optima are not tabulated, so each answer is certified on its own: a primal
// feasible point, reduced costs of the signs the basis asks and nonbasic
// variables on their bounds prove the basis optimal. The relaxation can never
// lie above the integer optimum the set lists (every model minimises).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/engine/simplex/netlib_kit.h"
#include "tests/support/test_support.h"

namespace {

TEST(MipRelaxations, EveryRelaxationIsCertifiedAndBelowTheIntegerOptimum) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  const std::vector<netlib::Instance> set = netlib::instances_of("miplib3");
  ASSERT_FALSE(set.empty());
  std::vector<std::string> failed;
  for (const netlib::Instance& in : set) {
    SCOPED_TRACE(in.name);
    ASSERT_EQ(netlib::read(in, {"xlppre = -1", "xlpmip = 0"}), 0);
    const netlib::Model md = netlib::reference(in);
    EXPECT_EQ(md.m, in.rows);
    EXPECT_EQ(md.n, in.columns);
    const netlib::Run r = netlib::solve();
    const netlib::Check c = netlib::check(md, std::numeric_limits<double>::quiet_NaN(), 1e-6);
    const double slack = 1e-6 * std::max(1.0, std::fabs(in.optimum));
    const bool ok = r.rc == 0 && r.status == 0 && c.ok() && c.objective <= in.optimum + slack;
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(c.ok()) << c.text();
    EXPECT_LE(c.objective, in.optimum + slack);
    if (!ok) failed.push_back(in.name);
  }
  netlib::print_names("relaxations failing:", failed);
}

}  // namespace
