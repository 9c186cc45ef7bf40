// Flow cover and flow path cuts alone through five root passes on the
// larger public MIPs: every cut the pool stored holds at x*. (fixnet6 is
// left out: the kit's solve on the host road does not reach its optimum, so
// it has no x*.)
#include <gtest/gtest.h>

#include "tests/engine/separators/flow_kit.h"
#include "tests/support/test_support.h"

namespace {

TEST(FlowOnMiplibFull, EveryStoredCutHoldsAtTheOptimum) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  int cover = 0;
  for (const char* name : {"bell3a", "dcmulti", "gesa3", "vpm2", "misc06"}) {
    cover += flowkit::public_passes(name, 4, 0);
    flowkit::public_passes(name, 0, 2);
  }
  EXPECT_GT(cover, 0);
}

}  // namespace
