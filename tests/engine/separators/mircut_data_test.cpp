// MIR cuts alone through five root passes on public MIPs (flugpl and misc03
// give none, the others tens to hundreds): every cut the
// pool stored, and every row the selection added, holds at x* (the
// instance's optimum with its integers rounded) within 1e-6 relative to
// max(1, |rhs|, sum |a_j x*_j|), and the LP bound never passes f*.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/params.h"
#include "engine/separators/sepstate.h"
#include "tests/engine/separators/mir_kit.h"
#include "tests/engine/separators/rootpass_kit.h"
#include "tests/support/test_support.h"

namespace {

using namespace orbe;

TEST(MirOnMiplib, EveryStoredCutHoldsAtTheOptimum) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  int total = 0;
  for (const char* name : {"egout", "flugpl", "rgn", "p0033", "lseu", "misc03"}) {
    SCOPED_TRACE(name);
    rootkit::Switches sw;
    sw.mirct = 3;
    rootkit::RootRun run;
    ASSERT_EQ(run.start_file(name, sw), 0);
    ASSERT_TRUE(run.has_xstar());
    const int n = run.passes(5);
    int cuts = 0;
    for (const rootkit::Pass& p : run.history()) {
      EXPECT_TRUE(p.rc == 0 || p.rc == 8 || p.rc == 9) << p.rc << p.placeholder;
      cuts += static_cast<int>(p.cuts.size());
      for (const rootkit::Cut& c : p.cuts) EXPECT_EQ(c.family, 6);
      EXPECT_LE(p.lp_after, run.fstar_internal() + 1e-6 * std::max(1.0, std::fabs(run.fstar())));
    }
    EXPECT_EQ(rootkit::joined(mirkit::xstar_faults(run, 1e-6)), "");
    std::printf("%-9s passes %d  MIR cuts stored %4d  LP %.6f -> %.6f  f* %.6f\n", name, n, cuts,
                run.history().front().lp_before, run.history().back().lp_after, run.fstar_internal());
    total += cuts;
  }
  EXPECT_GT(total, 0);
}

}  // namespace
