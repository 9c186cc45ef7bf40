// The alternative cut-row roundings on the tableau rows of five root passes
// of public MIPs: every cut of every module holds at the instance's x*.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/engine/separators/rndalt_kit.h"
#include "tests/engine/separators/rootpass_kit.h"
#include "tests/support/test_support.h"

namespace {

TEST(AltRoundingsOnMiplib, EveryCutHoldsAtXstar) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  for (const char* name : {"p0033", "flugpl", "egout"}) {
    SCOPED_TRACE(name);
    rootkit::RootRun run;
    ASSERT_EQ(run.start_file(name, altkit::gomory_only(true)), 0);
    ASSERT_TRUE(run.has_xstar());
    altkit::TableauHook hook;
    for (int p = 1; p <= 5; ++p) {
      const rootkit::Pass& r = run.pass();
      ASSERT_EQ(r.placeholder, "");
      if (r.rc != 0 || r.would_stop) break;
    }
    int per[4] = {0, 0, 0, 0}, faults = 0;
    for (const altkit::ModuleCut& c : hook.cuts()) {
      ++per[c.module];
      const std::string f = altkit::fault(c, {run.xstar()});
      if (!f.empty() && ++faults <= 5) ADD_FAILURE() << f;
    }
    EXPECT_EQ(faults, 0);
    EXPECT_GT(per[2], 0);
    std::printf("  %-7s %4d tableau rows; cuts: xrndca %d, xrndcb %d, xrndcc %d, xrndcd %d\n", name, hook.rows(),
                per[0], per[1], per[2], per[3]);
  }
}

}  // namespace
