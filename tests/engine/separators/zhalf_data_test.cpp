// Zero-half cuts alone on public pure 0-1 models: five root passes reach no
// stand-in, every cut the pool stores holds at the integer optimum x*, and
// the cuts found and the LP gain are reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>

#include "engine/mip/strategy.h"
#include "tests/engine/separators/rootpass_kit.h"
#include "tests/support/test_support.h"

namespace {

TEST(ZeroHalfOnMiplib, EveryCutHoldsAtTheOptimum) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  int found = 0;
  for (const char* name : {"p0033", "lseu", "stein27", "p0201"}) {
    SCOPED_TRACE(name);
    rootkit::Switches sw;
    sw.zhcut = 1;
    rootkit::RootRun run;
    ASSERT_EQ(run.start_file(name, sw), 0);
    ASSERT_TRUE(run.has_xstar());
    ASSERT_TRUE(orbe::xmodcl == 1 || orbe::xmodcl == 4) << orbe::xmodcl;
    run.passes(5);
    int cuts = 0;
    for (const rootkit::Pass& p : run.history()) {
      EXPECT_TRUE(p.rc == 0 || p.rc == 8 || p.rc == 9) << p.rc << " " << p.placeholder;
      for (const rootkit::Cut& c : p.cuts) {
        EXPECT_EQ(c.family, 26);
        double act = 0.0, abssum = 0.0;
        for (const auto& [j, v] : c.a) {
          act += v * run.xstar()[static_cast<std::size_t>(j)];
          abssum += std::fabs(v * run.xstar()[static_cast<std::size_t>(j)]);
        }
        EXPECT_LE(act, c.rhs + 1e-6 * std::max({1.0, std::fabs(c.rhs), abssum})) << "pass " << p.number;
        ++cuts;
      }
    }
    found += cuts;
    const rootkit::Pass& first = run.history().front();
    const rootkit::Pass& last = run.history().back();
    std::cout << name << ": " << run.history().size() << " passes, " << cuts << " zero-half cuts, LP "
              << first.lp_before << " -> " << last.lp_after << " (f* " << run.fstar_internal() << ")\n";
    EXPECT_EQ(rootkit::joined(run.xstar_faults()), "");
  }
  EXPECT_GT(found, 0);
}

}  // namespace
