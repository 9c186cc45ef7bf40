// The public MIP set with root processing on and the cut families off, the
// subset that runs in CI: the families-off setting on the host road, and
// each of root processing's own steps alone on six small instances. The
// whole set on both roads, and every step on it, run under the long label
// (miplib_root_full_test).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/apps/miplib_root_kit.h"
#include "tests/support/test_support.h"

namespace {

// ---- the families-off setting ----------------------------------------------

class MiplibRootHost : public testing::TestWithParam<netlib::Instance> {};

TEST_P(MiplibRootHost, ClosesAtTheOptimum) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  rootrun::expect_host_step(GetParam(), rootrun::families_off_step(), miplib::closes(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(Miplib, MiplibRootHost, testing::ValuesIn(miplib::table(rootrun::ci_subset())),
                         [](const auto& info) { return miplib::case_name(info.param); });

// ---- each step alone ---------------------------------------------------------

class MiplibRootStep : public testing::TestWithParam<rootrun::StepCase> {};

TEST_P(MiplibRootStep, KeepsTheOptimum) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  rootrun::expect_host_step(GetParam().in, GetParam().step, true);
}

INSTANTIATE_TEST_SUITE_P(Miplib, MiplibRootStep,
                         testing::ValuesIn(rootrun::step_cases(miplib::table(rootrun::step_subset()))),
                         [](const auto& info) { return rootrun::case_name(info.param); });

}  // namespace
