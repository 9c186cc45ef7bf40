// The ten multi-row cut families on the program road of the public MIP set:
// each family alone (switch 1, row counts 2) at the families-off setting on
// p0033, lseu and gt2, beside the families-off run of each. The thirty-three
// runs take a few seconds in all: every one runs in CI.
#include <gtest/gtest.h>

#include "tests/apps/miplib_mrfam_kit.h"
#include "tests/support/test_support.h"

namespace {

class MultiRowRoad : public testing::TestWithParam<mrroad::Case> {};

TEST_P(MultiRowRoad, ClosesAtTheOptimum) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  mrroad::expect_case(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Miplib, MultiRowRoad, testing::ValuesIn(mrroad::cases(miplib::table(mrroad::models()))),
                         [](const auto& info) { return mrroad::case_name(info.param); });

}  // namespace
