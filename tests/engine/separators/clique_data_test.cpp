// The clique table and the clique cuts on public MIPs, as the separation
// stage of root processing calls them, with the cut pool and without: x*
// makes at most one literal of a clique true and satisfies every cut and
// appended row, every cut is violated at the LP point it was made at, and
// the LP values stay at or below f*.
#include <gtest/gtest.h>

#include "tests/engine/separators/clique_kit.h"
#include "tests/support/test_support.h"

namespace {

TEST(CliqueCutsOnMiplib, XStarKeepsEveryCliqueAndCut) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  const cliquekit::Totals t = cliquekit::expect_instances({"p0033", "p0201", "p0282", "lseu", "mod008", "misc03"});
  // The set reaches the code: cliques and cuts on both roads.
  EXPECT_GT(t.cliques, 0);
  EXPECT_GT(t.cuts, 0);
}

}  // namespace
