// The road of the scaled copies over a fixed subset of each public set
// (scaled_copies_full_test.cpp runs the whole sets): every copy is either
// certified with the optimum of its model or reported inaccurate with a
// violation of its own tolerances that the kit's measure confirms. The
// subset holds copies that pass at once, copies that pass after clean-up
// passes and copies whose rows carry terms too large for an absolute 1e-6.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/simplex/scaled_copies_kit.h"
#include "tests/support/test_support.h"

namespace {

void expect_road(const std::string& set, const std::vector<std::string>& names) {
  std::vector<netlib::Instance> subset;
  for (const netlib::Instance& in : netlib::instances_of(set)) {
    for (const std::string& n : names)
      if (in.name == n) subset.push_back(in);
  }
  ASSERT_EQ(subset.size(), names.size());
  const scaledcopies::Outcome o = scaledcopies::run(set, subset);
  EXPECT_EQ(o.certified.size() + o.inaccurate.size(), subset.size());
  EXPECT_FALSE(o.certified.empty());
}

TEST(ScaledCopies, NetlibSubset) {
  ORBE_REQUIRE_SHARED_DATA("netlib");
  expect_road("netlib", {"afiro", "adlittle", "agg2", "scorpion", "vtpbase", "scagr25", "share1b", "maros",
                         "fffff800", "ganges"});
}

TEST(ScaledCopies, MipRelaxationSubset) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  expect_road("miplib3", {"p0033", "arki001", "bell5", "gesa3", "misc06", "qiu"});
}

}  // namespace
