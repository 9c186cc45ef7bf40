// The cut audit of miplib_audit_data_test on all eleven public MIPs of the
// audit, the long variant.
#include <gtest/gtest.h>

#include "tests/apps/miplib_audit_kit.h"
#include "tests/apps/miplib_kit.h"
#include "tests/support/test_support.h"

namespace {

class CutAuditMiplibAll : public testing::TestWithParam<netlib::Instance> {};

TEST_P(CutAuditMiplibAll, NoStoredCutCutsOffXStar) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  audit::expect_public_audit(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Miplib, CutAuditMiplibAll,
                         testing::ValuesIn(miplib::table({"p0033", "p0201", "p0282", "p0548", "lseu", "mod008",
                                                          "stein27", "vpm1", "vpm2", "bell5", "fixnet6"})),
                         [](const auto& info) { return miplib::case_name(info.param); });

}  // namespace
