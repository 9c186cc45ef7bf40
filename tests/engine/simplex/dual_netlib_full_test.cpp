// The variants of the dual's netlib road over the whole set: dense solves and
// frequent refactorizations, each instance against its optimum.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/engine/simplex/dual_netlib_kit.h"
#include "tests/support/test_support.h"

namespace {

TEST(DualNetlibFull, Variants) {
  ORBE_REQUIRE_SHARED_DATA("netlib");
  for (dualnetlib::Variant v : {dualnetlib::Variant::kDenseSolves, dualnetlib::Variant::kFrequentRefactorization}) {
    SCOPED_TRACE(static_cast<int>(v));
    const dualnetlib::Outcome o = dualnetlib::run(netlib::instances(), v);
    for (const char* name : dualnetlib::kSolvedAlone) {
      EXPECT_NE(std::find(o.solved.begin(), o.solved.end(), name), o.solved.end()) << name;
    }
  }
}

}  // namespace
