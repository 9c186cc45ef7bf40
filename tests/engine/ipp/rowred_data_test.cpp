// The row reductions, duality fixing and LP-guided probing on public MIPs:
// the instance's optimum x* survives the hand sweep (activity bounds,
// redundant and forced rows, bound reduction, row-test fixing, coefficient
// reduction), x* moved onto the duality fixings stays feasible and no
// dearer, and LP-guided probing with the cut-off just above f* keeps x*.
#include <gtest/gtest.h>

#include "tests/engine/ipp/rowred_kit.h"
#include "tests/support/test_support.h"

namespace {

TEST(RowReductionsOnMiplib, OptimumSurvives) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  rowredkit::expect_sound({"p0033", "p0201", "p0282", "lseu", "mod008", "misc03", "rgn", "flugpl"});
}

}  // namespace
