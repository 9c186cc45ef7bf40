// Flow cover and flow path cuts alone through five root passes on public
// MIPs: every cut the pool stored holds at x* (the instance's optimum with
// its integers rounded) and the LP bound never passes f*.
#include <gtest/gtest.h>

#include "tests/engine/separators/flow_kit.h"
#include "tests/support/test_support.h"

namespace {

TEST(FlowOnMiplib, EveryStoredCutHoldsAtTheOptimum) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  int cover = 0, path = 0;
  // egout: flow covers at the default level, flow paths with the set L
  // (the simple path inequality finds no violated path there); khb05250:
  // its arcs are unbounded, so no flow cover, but paths with L.
  cover += flowkit::public_passes("egout", 4, 0);
  path += flowkit::public_passes("egout", 0, 2);
  cover += flowkit::public_passes("khb05250", 4, 0);
  path += flowkit::public_passes("khb05250", 0, 2);
  // blend2: its ratio rows share one column among three rows of a path
  // (an inflow of the start row, an outflow and an inflow further on); a
  // pairing of outflow and inflow seen from one side only cut x* off.
  path += flowkit::public_passes("blend2", 0, 1);
  EXPECT_GT(cover, 0);
  EXPECT_GT(path, 0);
}

}  // namespace
