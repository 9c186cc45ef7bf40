// The flow cuts end to end on the host road with root processing on, on
// the larger public MIPs: the root bound rises above the families-off
// run's and every completed search still ends at f*.
#include <gtest/gtest.h>

#include "tests/engine/separators/flow_root_kit.h"
#include "tests/support/test_support.h"

namespace {

TEST(FlowRootFull, TheRootBoundRisesAndTheOptimumStays) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  flowroot::expect_rise("khb05250", "xflwpa = 2");
  for (const char* name : {"dcmulti", "gesa3", "fixnet6", "vpm2"}) flowroot::expect_rise(name, "xflwct = 4");
  // bell3a and misc06 give no flow cover cut: the bound stays.
  for (const char* name : {"bell3a", "misc06"}) flowroot::expect_rise(name, "xflwct = 4", false);
}

}  // namespace
