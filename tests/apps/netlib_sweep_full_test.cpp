// The sweep over the preprocessing's pass sets: every single pass, every
// pair, the masks that once gave wrong answers, the default without scaling
// and with the other simplex types, each over the whole netlib set on both
// roads (the host entry and the program), every answer checked against the
// model as read (netlib_sweep_data_test.cpp runs a subset).
#include <gtest/gtest.h>

#include <string>

#include "tests/apps/netlib_roads_kit.h"
#include "tests/support/test_support.h"

namespace orbe_test {
namespace {

class NetlibSweep : public testing::TestWithParam<PassSet> {};

TEST_P(NetlibSweep, EveryAnswerHoldsForTheModelAsGiven) {
  ORBE_REQUIRE_SHARED_DATA("netlib");
  std::string folder = "sweep_" + GetParam().name;
  for (char& c : folder)
    if (c == ' ') c = '_';
  sweep(GetParam(), netlib::instances(), folder);
}

std::string case_name(const testing::TestParamInfo<PassSet>& info) {
  std::string s = info.param.name;
  for (char& c : s)
    if (c == ' ') c = '_';
  return s;
}

INSTANTIATE_TEST_SUITE_P(PassSets, NetlibSweep, testing::ValuesIn(pass_sets()), case_name);

}  // namespace
}  // namespace orbe_test
