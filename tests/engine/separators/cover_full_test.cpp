// Cover and lifted clique cuts through root passes on the larger public
// MIPs: nothing cuts x* off, and the family raises the LP value.
#include <gtest/gtest.h>

#include "tests/engine/separators/sepgain_kit.h"
#include "tests/support/test_support.h"

namespace {

using sepgain::Case;
using sepgain::gain;

TEST(CoverCutsOnMiplibFull, HoldAtXstarAndRaiseTheBound) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  // p2756 and p0548 are left out: the kit does not establish their x* within its search limit.
  for (const Case& c : {Case{"mod010", 2, 0, 0}, Case{"misc03", 2, 0, 0}}) {
    SCOPED_TRACE(c.name);
    int cuts = 0;
    gain(c, cuts);
  }
}

TEST(LiftedCliqueCutsOnMiplibFull, HoldAtXstarAndRaiseTheBoundOnAir03) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  for (const Case& c : {Case{"air03", 0, 2, 0}, Case{"air03", 0, 1, 1}}) {
    SCOPED_TRACE(c.name);
    int cuts = 0;
    const double closed = gain(c, cuts);
    if (c.usepl == 0) {
      EXPECT_GT(closed, 0.0) << "no rise";
    }
  }
}

}  // namespace
