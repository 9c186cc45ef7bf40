// The cut audit on the public MIPs that run fast, in CI: on the host road
// at the defaults (LP preprocessing off, no initial heuristic) no cut the
// pool stores before an incumbent exists cuts off x*, the rounded point of
// a run without cuts, while x* lies within the bounds standing at the store;
// the same with every cut family on. All eleven run at the defaults under
// the long label (miplib_audit_full_test).
#include <gtest/gtest.h>

#include "tests/apps/miplib_audit_kit.h"
#include "tests/apps/miplib_kit.h"
#include "tests/support/test_support.h"

namespace {

class CutAuditMiplib : public testing::TestWithParam<netlib::Instance> {};

TEST_P(CutAuditMiplib, NoStoredCutCutsOffXStar) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  audit::expect_public_audit(GetParam());
}

// The same with every cut family on at once: the families that are off by
// default judged on public models too.
TEST_P(CutAuditMiplib, NoStoredCutCutsOffXStarWithEveryFamilyOn) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  audit::expect_public_audit(GetParam(), audit::every_family(), "every family on");
}

INSTANTIATE_TEST_SUITE_P(Miplib, CutAuditMiplib,
                         testing::ValuesIn(miplib::table({"p0033", "p0201", "p0282", "lseu", "mod008", "stein27"})),
                         [](const auto& info) { return miplib::case_name(info.param); });

}  // namespace
