// The whole public MIP set at the default settings on both roads: the CI
// instances must end with a completed search, the others may stop at the
// time limit with their bound not above the optimum and their best solution
// not below it; no other stop (an iteration limit, a failure) and never a
// wrong claim. With the kit's gaps and tolerances every instance that closes
// within the minute without cuts closes with them, at the optimum, on both
// roads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/apps/miplib_kit.h"
#include "tests/support/test_support.h"

namespace {

std::string case_name(const testing::TestParamInfo<netlib::Instance>& info) { return miplib::case_name(info.param); }

class MiplibDefaultsHostAll : public testing::TestWithParam<netlib::Instance> {};

TEST_P(MiplibDefaultsHostAll, NoWrongClaim) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  miplib::check_host_road(GetParam(), miplib::defaults(), miplib::in_defaults_ci(GetParam().name), true);
}

INSTANTIATE_TEST_SUITE_P(Miplib, MiplibDefaultsHostAll, testing::ValuesIn(miplib::table()), case_name);

class MiplibDefaultsProgramAll : public testing::TestWithParam<netlib::Instance> {};

TEST_P(MiplibDefaultsProgramAll, NoWrongClaim) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  const netlib::Instance& in = GetParam();
  miplib::check_program_road(in, "defaults_all_" + in.name, miplib::defaults(), miplib::in_defaults_ci(in.name), true);
}

INSTANTIATE_TEST_SUITE_P(Miplib, MiplibDefaultsProgramAll, testing::ValuesIn(miplib::table()), case_name);

class MiplibDefaultsTightHostAll : public testing::TestWithParam<netlib::Instance> {};

TEST_P(MiplibDefaultsTightHostAll, ClosesAtTheOptimum) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  miplib::check_host_road(GetParam(), miplib::defaults_tight(), true, true);
}

INSTANTIATE_TEST_SUITE_P(Miplib, MiplibDefaultsTightHostAll, testing::ValuesIn(miplib::closing_table()), case_name);

class MiplibDefaultsTightProgramAll : public testing::TestWithParam<netlib::Instance> {};

TEST_P(MiplibDefaultsTightProgramAll, ClosesAtTheOptimum) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  const netlib::Instance& in = GetParam();
  miplib::check_program_road(in, "defaults_tight_" + in.name, miplib::defaults_tight(), true, true);
}

INSTANTIATE_TEST_SUITE_P(Miplib, MiplibDefaultsTightProgramAll, testing::ValuesIn(miplib::closing_table()), case_name);

}  // namespace
