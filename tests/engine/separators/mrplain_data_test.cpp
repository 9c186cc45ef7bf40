// The plain multi-row families HC, T1 and SP, each alone at row counts 2
// and 2 to 3, in five root passes of public MIPs: every stored cut and
// appended row holds at x*, the LP value never passes f*, and each family
// raises it on at least one of the models.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "tests/engine/separators/gomory_kit.h"
#include "tests/engine/separators/mrframe_kit.h"
#include "tests/support/test_support.h"

namespace {

TEST(PlainMultiRowOnMiplib, EachFamilyAloneHoldsAtXstarAndRaisesTheBound) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  for (const gomkit::Family& f : mrkit::plain_families()) {
    int raised = 0;
    for (const char* name : {"p0033", "flugpl", "egout"}) {
      SCOPED_TRACE(std::string(f.name) + " on " + name);
      const gomkit::Outcome o = gomkit::run_family(name, 5, f.id, f.on);
      std::printf("  %-11s %-8s %d passes, %4d cuts, LP %.6g -> %.6g, gap closed %.1f %%\n", f.name, name, o.passes,
                  o.cuts, o.root, o.last, 100.0 * o.closed());
      if (o.last - o.root > 1e-6 * std::max(1.0, std::fabs(o.root))) ++raised;
    }
    EXPECT_GE(raised, 1) << f.name;
  }
}

}  // namespace
