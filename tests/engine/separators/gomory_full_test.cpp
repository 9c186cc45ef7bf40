// Gomory cuts alone in five root passes of larger public MIPs: every cut
// and row holds at x* and the LP value stays at or below f*.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/engine/separators/gomory_kit.h"
#include "tests/support/test_support.h"

namespace {

TEST(GomoryOnMiplibFull, FivePassesHoldAtXstar) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  for (const char* name : {"bell3a", "khb05250", "dcmulti", "misc03", "p0201"}) {
    SCOPED_TRACE(name);
    const gomkit::Outcome o = gomkit::run(name, 5);
    std::printf("  %-8s %d passes, %4d cuts, LP %.6g -> %.6g\n", name, o.passes, o.cuts, o.root, o.last);
  }
}

}  // namespace
