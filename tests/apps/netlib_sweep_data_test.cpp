// A subset of the sweep over the preprocessing's pass sets
// (netlib_sweep_full_test.cpp runs them all over the whole set): a few of
// the pass sets on a few small netlib LPs, on both roads, every answer
// checked against the model as read.
#include <gtest/gtest.h>

#include <string>

#include "tests/apps/netlib_roads_kit.h"
#include "tests/support/test_support.h"

namespace orbe_test {
namespace {

TEST(NetlibSweepSubset, EveryAnswerHoldsForTheModelAsGiven) {
  ORBE_REQUIRE_SHARED_DATA("netlib");
  const std::vector<netlib::Instance> small =
      netlib::instances({"afiro", "sc50a", "adlittle", "blend", "share2b", "boeing1"});
  for (const PassSet& set : pass_sets()) {
    if (set.name != "xpreme 256" && set.name != "xpreme 1024" && set.name != "xpreme 1311" &&
        set.name != "xpreme 40" && set.name != "xscale 0" && set.name != "xlptyp 1")
      continue;
    std::string folder = "sweep_subset_" + set.name;
    for (char& c : folder)
      if (c == ' ') c = '_';
    sweep(set, small, folder);
  }
}

}  // namespace
}  // namespace orbe_test
