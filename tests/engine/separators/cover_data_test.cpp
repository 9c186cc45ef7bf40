// Cover and lifted clique cuts through root passes on public MIPs: no cut
// and no appended row cuts off the optimum x*, and the family raises the LP
// value of the passes above the root's (the families-off value, which the
// passes keep as they stand).
#include <gtest/gtest.h>

#include "tests/engine/separators/sepgain_kit.h"
#include "tests/support/test_support.h"

namespace {

using sepgain::Case;
using sepgain::gain;

TEST(CoverCutsOnMiplib, HoldAtXstarAndRaiseTheBound) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  for (const Case& c : {Case{"p0033", 2, 0, 0}, Case{"lseu", 2, 0, 0}, Case{"mod008", 2, 0, 0},
                        Case{"p0033", 2, 0, 1}, Case{"lseu", 1, 0, 0}, Case{"lseu", 3, 0, 0}}) {
    SCOPED_TRACE(c.name);
    int cuts = 0;
    EXPECT_GT(gain(c, cuts), 0.0) << "no rise";
    EXPECT_GT(cuts, 0);
  }
}

// p0201 and p0282 give no lifted clique cut in three passes at levels 1
// and 2 (air03 does: cover_full_test.cpp). Here: nothing they do cuts
// x* off, with the table's cuts on and off.
TEST(LiftedCliqueCutsOnMiplib, HoldAtXstar) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  for (const Case& c : {Case{"p0201", 0, 2, 0}, Case{"p0282", 0, 2, 0}, Case{"p0282", 0, 1, 1}}) {
    SCOPED_TRACE(c.name);
    int cuts = 0;
    gain(c, cuts);
  }
}

}  // namespace
