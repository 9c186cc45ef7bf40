// The public MIP set at the default settings (only the search's time limit
// set, to a minute), the subset that runs in CI: root processing, the cut
// families and the cut pool, LP preprocessing and the default gaps on the
// host entry and through the program. Each instance ends with a completed
// search within the gaps of its optimum, never below it, its point checked
// against the model as given, its statistics file holding the root page and
// the cut pool page and its log the bound after root processing. With the
// kit's gaps and tolerances a few of the instances that close without cuts
// close at the optimum. The whole set runs under the long label
// (miplib_defaults_full_test).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/apps/miplib_kit.h"
#include "tests/support/test_support.h"

namespace {

std::string case_name(const testing::TestParamInfo<netlib::Instance>& info) { return miplib::case_name(info.param); }

class MiplibDefaultsHost : public testing::TestWithParam<netlib::Instance> {};

TEST_P(MiplibDefaultsHost, CompletesWithinTheGaps) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  miplib::check_host_road(GetParam(), miplib::defaults(), true, true);
}

INSTANTIATE_TEST_SUITE_P(Miplib, MiplibDefaultsHost, testing::ValuesIn(miplib::table(miplib::defaults_ci())),
                         case_name);

class MiplibDefaultsProgram : public testing::TestWithParam<netlib::Instance> {};

TEST_P(MiplibDefaultsProgram, CompletesWithinTheGaps) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  miplib::check_program_road(GetParam(), "defaults_" + GetParam().name, miplib::defaults(), true, true);
}

INSTANTIATE_TEST_SUITE_P(Miplib, MiplibDefaultsProgram, testing::ValuesIn(miplib::table(miplib::defaults_ci())),
                         case_name);

// The kit's gaps of 1e-7 and tolerances of 1e-6 on top of the defaults:
// instances that close within the minute without cuts close with them, at
// the optimum within the tolerance.
class MiplibDefaultsTight : public testing::TestWithParam<netlib::Instance> {};

TEST_P(MiplibDefaultsTight, ClosesAtTheOptimum) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  miplib::check_host_road(GetParam(), miplib::defaults_tight(), true, true);
}

INSTANTIATE_TEST_SUITE_P(Miplib, MiplibDefaultsTight,
                         testing::ValuesIn(miplib::table({"egout", "flugpl", "gt2", "lseu", "mod008", "p0033", "p0201",
                                                          "p0282", "stein27"})),
                         case_name);

}  // namespace
