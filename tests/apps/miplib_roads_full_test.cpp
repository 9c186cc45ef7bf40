// The whole public MIP set on both roads, without and with LP
// preprocessing, and the settings' variants over the instances that close
// without cuts: the long runs (up to the engine's minute each, plus reading
// and set-up). The 22 closing instances must end
// with a completed search; the others may stop at the time limit with their
// bounds on the right side of the optimum.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tests/apps/miplib_kit.h"
#include "tests/support/roads_kit.h"
#include "tests/support/test_support.h"

namespace {

std::string case_name(const testing::TestParamInfo<netlib::Instance>& info) { return miplib::case_name(info.param); }

class MiplibHostEntryAll : public testing::TestWithParam<netlib::Instance> {};

TEST_P(MiplibHostEntryAll, SolvedFromHostArrays) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  const netlib::Instance& in = GetParam();
  orbe_test::WallCap cap(in.name, miplib::kWallSeconds);
  const mpsref::Model md = miplib::model(in);
  const miplib::HostRun r = miplib::solve_on_host(md);
  miplib::expect_host_answer(in, md, r, miplib::closes(in.name));
  std::printf("%-10s host    %7.2f s  status %.0f  nodes %ld  fval %.10g  bound %.10g\n", in.name.c_str(), r.seconds,
              r.status, r.xnodes, r.fval, r.xzlbnd);
}

INSTANTIATE_TEST_SUITE_P(Miplib, MiplibHostEntryAll, testing::ValuesIn(miplib::table()), case_name);

class MiplibProgramAll : public testing::TestWithParam<netlib::Instance> {};

TEST_P(MiplibProgramAll, SolvedByTheProgram) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  const netlib::Instance& in = GetParam();
  const miplib::ProgramAnswer a = miplib::run_program(in, "all_" + in.name);
  miplib::expect_program_answer(in, a, miplib::closes(in.name));
  std::printf("%-10s program %7.2f s  exit %d  nodes %ld  best %.10g  bound %.10g\n", in.name.c_str(), a.seconds,
              a.run.exit_status, a.page.nodes, a.page.best, a.page.bound);
}

INSTANTIATE_TEST_SUITE_P(Miplib, MiplibProgramAll, testing::ValuesIn(miplib::table()), case_name);

// The whole set with LP preprocessing on both roads: the search runs on the
// presolved model, every solution comes back for the model as given; the
// instances that close without it close with it too.
class MiplibHostEntryAllPresolved : public testing::TestWithParam<netlib::Instance> {};

TEST_P(MiplibHostEntryAllPresolved, SolvedFromHostArrays) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  const netlib::Instance& in = GetParam();
  orbe_test::WallCap cap(in.name, miplib::kWallSeconds);
  const mpsref::Model md = miplib::model(in);
  const miplib::HostRun r = miplib::solve_on_host(md, {"xlppre = 0"});
  miplib::expect_host_answer(in, md, r, miplib::closes(in.name));
  std::printf("%-10s host presolved    %7.2f s  status %.0f  nodes %ld  fval %.10g  bound %.10g\n", in.name.c_str(),
              r.seconds, r.status, r.xnodes, r.fval, r.xzlbnd);
}

INSTANTIATE_TEST_SUITE_P(Miplib, MiplibHostEntryAllPresolved, testing::ValuesIn(miplib::table()), case_name);

class MiplibProgramAllPresolved : public testing::TestWithParam<netlib::Instance> {};

TEST_P(MiplibProgramAllPresolved, SolvedByTheProgram) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  const netlib::Instance& in = GetParam();
  const miplib::ProgramAnswer a = miplib::run_program(in, "allpre_" + in.name, {"xlppre = 0"});
  miplib::expect_program_answer(in, a, miplib::closes(in.name));
  std::printf("%-10s program presolved %7.2f s  exit %d  nodes %ld  best %.10g  bound %.10g\n", in.name.c_str(),
              a.seconds, a.run.exit_status, a.page.nodes, a.page.best, a.page.bound);
}

INSTANTIATE_TEST_SUITE_P(Miplib, MiplibProgramAllPresolved, testing::ValuesIn(miplib::table()), case_name);

// Every variant over every closing instance, one case each.
using VariantCase = std::pair<std::string, netlib::Instance>;
std::vector<VariantCase> variant_cases() {
  std::vector<VariantCase> v;
  for (const std::string& variant : miplib::variants()) {
    for (const netlib::Instance& in : miplib::table()) {
      if (miplib::closes(in.name) || in.name == "absent") v.emplace_back(variant, in);
    }
  }
  return v;
}

class MiplibVariantAll : public testing::TestWithParam<VariantCase> {};

TEST_P(MiplibVariantAll, OptimumOnTheHostRoad) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  const auto& [variant, in] = GetParam();
  orbe_test::WallCap cap(in.name, miplib::kWallSeconds);
  const mpsref::Model md = miplib::model(in);
  const miplib::HostRun r = miplib::solve_on_host(md, miplib::lines_of(variant));
  // The variants may be slower than the defaults: a stop at the minute is
  // allowed, with its bound and incumbent checked.
  miplib::expect_host_answer(in, md, r, false);
  std::printf("%-10s %-22s %7.2f s  status %.0f  nodes %ld\n", in.name.c_str(), variant.c_str(), r.seconds, r.status,
              r.xnodes);
}

INSTANTIATE_TEST_SUITE_P(Miplib, MiplibVariantAll, testing::ValuesIn(variant_cases()),
                         [](const testing::TestParamInfo<VariantCase>& info) {
                           return miplib::variant_name(info.param.first) + "_" + miplib::case_name(info.param.second);
                         });

}  // namespace
