// The row reductions, duality fixing and LP-guided probing on the larger
// public MIPs: the checks of the shared-data run (x* survives the hand
// sweep, x* moved onto the duality fixings stays feasible and no dearer,
// LP-guided probing with the cut-off just above f* keeps x*).
#include <gtest/gtest.h>

#include "tests/engine/ipp/rowred_kit.h"
#include "tests/support/test_support.h"

namespace {

TEST(RowReductionsOnMiplib, LargerInstancesToo) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  rowredkit::expect_sound({"egout", "bell3a", "dcmulti", "fiber"});
}

}  // namespace
