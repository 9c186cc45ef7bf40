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

struct StepCase {
  netlib::Instance in;
  rootrun::Step step;
};

std::vector<StepCase> step_cases() {
  std::vector<StepCase> v;
  for (const netlib::Instance& in : miplib::table(rootrun::step_subset())) {
    for (const rootrun::Step& s : rootrun::steps()) v.push_back({in, s});
  }
  return v;
}

class MiplibRootStep : public testing::TestWithParam<StepCase> {};

TEST_P(MiplibRootStep, KeepsTheOptimum) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  rootrun::expect_host_step(GetParam().in, GetParam().step, true);
}

INSTANTIATE_TEST_SUITE_P(Miplib, MiplibRootStep, testing::ValuesIn(step_cases()), [](const auto& info) {
  return miplib::case_name(info.param.in) + "_" + info.param.step.name;
});

}  // namespace
