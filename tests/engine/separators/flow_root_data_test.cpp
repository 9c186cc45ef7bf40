// The flow cuts end to end on the host road with root processing on: the
// root bound rises above the families-off run's and the search still ends
// at f*.
#include <gtest/gtest.h>

#include "tests/engine/separators/flow_root_kit.h"
#include "tests/support/test_support.h"

namespace {

TEST(FlowRoot, TheRootBoundRisesAndTheOptimumStays) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  flowroot::expect_rise("egout", "xflwct = 4");
  flowroot::expect_rise("khb05250", "xflwct = 4");
  flowroot::expect_rise("egout", "xflwpa = 2");
}

}  // namespace
