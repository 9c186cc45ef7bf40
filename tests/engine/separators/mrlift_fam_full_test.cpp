// The plain T2 and T3 and the five lifted multi-row families, each alone in
// five root passes of seven public MIPs (row counts 2): every stored cut and
// appended row holds at x*, the LP value never passes f*, and every family
// raises it on at least one of the models.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "tests/engine/separators/gomory_kit.h"
#include "tests/engine/separators/mrfam_kit.h"
#include "tests/support/test_support.h"

namespace {

TEST(MultiRowFamiliesOnMiplib, EachAloneHoldsAtXstarAndRaisesTheBound) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  for (int id : {18, 19, 21, 22, 23, 24, 25}) {
    const mrfam::Family& f = mrfam::family(id);
    int raised = 0;
    for (const char* name : {"p0033", "flugpl", "egout", "lseu", "rgn", "bell3a", "vpm2"}) {
      SCOPED_TRACE(std::string(f.name) + " on " + name);
      const gomkit::Outcome o = gomkit::run_family(name, 5, f.id, [&f] { f.on(2, 2); });
      std::printf("  %-15s %-7s %d passes, %4d cuts, LP %.6g -> %.6g, gap closed %.1f %%\n", f.name, name, o.passes,
                  o.cuts, o.root, o.last, 100.0 * o.closed());
      if (o.last - o.root > 1e-6 * std::max(1.0, std::fabs(o.root))) ++raised;
    }
    EXPECT_GE(raised, 1) << f.name;
  }
}

}  // namespace
