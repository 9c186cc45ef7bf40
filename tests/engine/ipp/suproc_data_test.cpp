// Root processing whole on public MIPs, the CI subset: after the first call
// the known optimum x* keeps every root bound, every row and every pool cut
// (a column fixed on its cost off x* moves x* to a point as good), and the
// root's bound lies between the root LP and f*.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/params.h"
#include "engine/ipp/ippstate.h"
#include "engine/mip/mipblocks.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/separators/rootpass_kit.h"
#include "tests/support/test_support.h"

namespace {

using namespace orbe;

class RootProcessingOnMiplib : public testing::TestWithParam<std::string> {};

TEST_P(RootProcessingOnMiplib, TheOptimumSurvivesTheFirstCall) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  // The families-off setting: probing on, the cut families off.
  rootkit::Switches sw;
  sw.impli = 1;
  sw.eucrd = 1;
  sw.whole = true;
  sw.more = [] { xgomct = 0; };
  rootkit::RootRun run;
  ASSERT_EQ(run.start_file(GetParam(), sw), 0);
  const double lp = orbe::xlpobj;
  const rootkit::Pass& r = run.root();
  ASSERT_TRUE(r.rc == 0 || (r.rc >= 7 && r.rc <= 9)) << r.rc << " " << r.ertyp << " " << r.placeholder;
  int moved = 0;
  EXPECT_EQ(rootkit::joined(run.root_faults(orbe::xtolx, &moved)), "");
  const double tol = 1e-6 * std::max(1.0, std::fabs(run.fstar_internal()));
  EXPECT_GE(xfunaf, lp - tol);
  EXPECT_LE(xfunaf, run.fstar_internal() + tol);
  std::printf("%-8s root LP %.6g -> %.6g (f* %.6g), fixed %d, cuts %zu, x* moved in %d columns\n",
              GetParam().c_str(), lp, xfunaf, run.fstar_internal(), xnfix, r.cuts.size(), moved);
}

INSTANTIATE_TEST_SUITE_P(Miplib, RootProcessingOnMiplib,
                         testing::Values("p0033", "p0201", "lseu", "mod008", "rgn", "flugpl"));

}  // namespace
