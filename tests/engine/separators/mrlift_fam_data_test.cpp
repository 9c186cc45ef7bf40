// The plain T2 and T3 and the five lifted multi-row families, each alone in
// five root passes of public MIPs (row counts 2): every stored cut and
// appended row holds at x*, the LP value never passes f*.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "tests/engine/separators/gomory_kit.h"
#include "tests/engine/separators/mrfam_kit.h"
#include "tests/support/test_support.h"

namespace {

TEST(MultiRowFamiliesOnMiplib, EachAloneHoldsAtXstar) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  for (int id : {18, 19, 21, 22, 23, 24, 25}) {
    const mrfam::Family& f = mrfam::family(id);
    for (const char* name : {"p0033", "flugpl", "egout"}) {
      SCOPED_TRACE(std::string(f.name) + " on " + name);
      const gomkit::Outcome o = gomkit::run_family(name, 5, f.id, [&f] { f.on(2, 2); });
      std::printf("  %-15s %-7s %d passes, %4d cuts, LP %.6g -> %.6g, gap closed %.1f %%\n", f.name, name, o.passes,
                  o.cuts, o.root, o.last, 100.0 * o.closed());
    }
  }
}

}  // namespace
