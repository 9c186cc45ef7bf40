// The public MIP set with root processing on and the cut families off, the
// long variant: every instance that closes without cuts, on both roads at
// the families-off setting, and each of root processing's steps alone on
// the host road.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/apps/miplib_root_kit.h"
#include "tests/support/test_support.h"

namespace {

class MiplibRootHostAll : public testing::TestWithParam<netlib::Instance> {};

TEST_P(MiplibRootHostAll, ClosesAtTheOptimum) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  rootrun::expect_host_step(GetParam(), rootrun::families_off_step(), true);
}

INSTANTIATE_TEST_SUITE_P(Miplib, MiplibRootHostAll, testing::ValuesIn(miplib::closing_table()),
                         [](const auto& info) { return miplib::case_name(info.param); });

class MiplibRootProgramAll : public testing::TestWithParam<netlib::Instance> {};

TEST_P(MiplibRootProgramAll, ClosesAtTheOptimum) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  const netlib::Instance& in = GetParam();
  const miplib::ProgramAnswer a = miplib::run_program(in, "root_prog_" + in.name, miplib::families_off());
  miplib::expect_program_answer(in, a, true);
  miplib::expect_root_page(in, a);
  std::printf("%-10s program %7.2f s  exit %d  nodes %ld  best %.10g\n", in.name.c_str(), a.seconds,
              a.run.exit_status, a.page.nodes, a.page.best);
}

INSTANTIATE_TEST_SUITE_P(Miplib, MiplibRootProgramAll, testing::ValuesIn(miplib::closing_table()),
                         [](const auto& info) { return miplib::case_name(info.param); });

class MiplibRootStepAll : public testing::TestWithParam<rootrun::StepCase> {};

TEST_P(MiplibRootStepAll, KeepsTheOptimum) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  rootrun::expect_host_step(GetParam().in, GetParam().step, true);
}

INSTANTIATE_TEST_SUITE_P(Miplib, MiplibRootStepAll, testing::ValuesIn(rootrun::step_cases(miplib::closing_table())),
                         [](const auto& info) { return rootrun::case_name(info.param); });

}  // namespace
