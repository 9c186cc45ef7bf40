// Root passes on public MIPs with every cut family off: three passes reach
// no stand-in, keep the root LP (which lies at or below the optimum x*
// attains, up to the round-off of the re-solve before each selection) and
// select nothing from the empty pool.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/params.h"
#include "engine/cuts/cpool.h"
#include "engine/mip/cutpool.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/separators/rootpass_kit.h"
#include "tests/support/test_support.h"

namespace {

using namespace orbe;

TEST(RootPassOnMiplib, EveryFamilyOffKeepsTheRootLp) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  for (const char* name : {"p0033", "lseu", "flugpl"}) {
    SCOPED_TRACE(name);
    rootkit::RootRun run;
    ASSERT_EQ(run.start_file(name, {}), 0);
    ASSERT_TRUE(run.has_xstar());
    // x* in the engine's columns: the engine's costs give f* at it.
    double cx = 0.0;
    for (int j = 1; j <= xn; ++j) cx += xgetc(j) * run.xstar()[j];
    EXPECT_NEAR(cx, run.fstar_internal(), 1e-6 * std::max(1.0, std::fabs(run.fstar())));
    const double root = xlpobj;
    EXPECT_LE(root, run.fstar_internal() + 1e-6 * std::max(1.0, std::fabs(run.fstar())));
    EXPECT_EQ(run.passes(3), 3);
    for (const rootkit::Pass& p : run.history()) {
      SCOPED_TRACE(p.number);
      EXPECT_EQ(p.rc, 0);
      EXPECT_EQ(p.placeholder, "");
      // Re-solved before each selection, in round-off of the root's value.
      EXPECT_NEAR(p.lp_before, root, 1e-9 * std::max(1.0, std::fabs(root)));
      EXPECT_NEAR(p.lp_after, root, 1e-9 * std::max(1.0, std::fabs(root)));
      EXPECT_TRUE(p.cuts.empty());
      EXPECT_TRUE(p.rows.empty());
    }
    ASSERT_NE(xcutpl, 0);
    EXPECT_EQ(cpool_at(xcutpl)->added, 0);
    EXPECT_TRUE(run.rows_above_xmold().empty());
    EXPECT_EQ(rootkit::joined(run.xstar_faults()), "");
  }
}

}  // namespace
