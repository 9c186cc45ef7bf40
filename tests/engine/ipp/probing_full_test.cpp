// Probing on public MIPs: x* lies within every bound the bound reduction
// and two probing sweeps leave and meets every implication of its sides.
#include <gtest/gtest.h>

#include "tests/engine/ipp/probe_kit.h"
#include "tests/support/test_support.h"

namespace {

TEST(ProbingOnMiplib, LargerInstancesToo) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  probekit::expect_sound({"egout", "bell3a", "khb05250", "dcmulti", "fiber"});
}

}  // namespace
