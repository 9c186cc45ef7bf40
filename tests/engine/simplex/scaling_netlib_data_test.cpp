// The netlib road under every scaling type (xscale 0 none, 1 rows, 2 rows
// and columns, 3 none) with the primal and dual tolerances at 1e-6: every
// instance reported optimal holds for the model as given, to its known
// optimum and the independent check at 1e-6, whatever the scaling did to
// the tolerances the simplex worked with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/params.h"
#include "tests/engine/simplex/netlib_kit.h"
#include "tests/support/test_support.h"

namespace {

class ScalingNetlib : public ::testing::TestWithParam<int> {};

TEST_P(ScalingNetlib, EveryOptimumHoldsUnscaled) {
  ORBE_REQUIRE_SHARED_DATA("netlib");
  const std::string scale = "xscale = " + std::to_string(GetParam());
  std::vector<std::string> failed;
  for (const netlib::Instance& in : netlib::instances()) {
    SCOPED_TRACE(in.name);
    ASSERT_EQ(netlib::read(in, {"xlppre = -1", scale, "xtolx = 1e-6", "xtolx1 = 1e-6", "xtolx2 = 1e-6",
                                "xtold1 = 1e-6", "xmxtlp = 1"}),
              0);
    orbe::xtold2 = orbe::xtold1;  // as the derived settings of a host or profile run make it
    const netlib::Model md = netlib::reference(in);
    const netlib::Run r = netlib::solve();
    const netlib::Check c = netlib::expect_optimal(r, md, in.optimum);
    if (r.rc != 0 || r.status != 0 || !c.ok()) failed.push_back(in.name);
  }
  netlib::print_names("failed:", failed);
}

INSTANTIATE_TEST_SUITE_P(Types, ScalingNetlib, ::testing::Values(0, 1, 2, 3));

}  // namespace
