// Gomory cuts alone in five root passes of public MIPs: every cut and row
// holds at x*, the LP value stays at or below f*, and it rises above the
// root LP value on at least three of the models.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "tests/engine/separators/gomory_kit.h"
#include "tests/support/test_support.h"

namespace {

TEST(GomoryOnMiplib, FivePassesHoldAtXstarAndRaiseTheBound) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  int raised = 0;
  for (const char* name : {"p0033", "lseu", "flugpl", "egout", "rgn", "stein27"}) {
    SCOPED_TRACE(name);
    const gomkit::Outcome o = gomkit::run(name, 5);
    std::printf("  %-8s %d passes, %4d cuts, LP %.6g -> %.6g\n", name, o.passes, o.cuts, o.root, o.last);
    if (o.last > o.root + 1e-6 * std::max(1.0, std::fabs(o.root))) ++raised;
  }
  EXPECT_GE(raised, 3);
}

}  // namespace
