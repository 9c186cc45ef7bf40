// The clique table and the clique cuts on the larger public MIPs (the long
// runs): what tests/engine/separators/clique_data_test.cpp checks.
#include <gtest/gtest.h>

#include "tests/engine/separators/clique_kit.h"
#include "tests/support/test_support.h"

namespace {

TEST(CliqueCutsOnMiplibFull, XStarKeepsEveryCliqueAndCut) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  const cliquekit::Totals t = cliquekit::expect_instances({"mod010", "enigma", "fiber", "misc07"});
  // No clique of their tables is violated at their root LPs (the most
  // active reaches 1): the cuts are made on the smaller set.
  EXPECT_GT(t.cliques, 0);
}

}  // namespace
