// Reduce & split, combined Gomory and strong CG, each alone in five root
// passes of larger public MIPs: every stored cut and appended row holds at
// x* and the LP value never passes f*.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/engine/separators/gomory_kit.h"
#include "tests/support/test_support.h"

namespace {

TEST(TableauFamiliesOnMiplibFull, EachFamilyAloneHoldsAtXstar) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  for (const gomkit::Family& f : gomkit::row_families())
    for (const char* name : {"lseu", "stein27", "khb05250", "bell3a", "vpm2"}) {
      SCOPED_TRACE(std::string(f.name) + " on " + name);
      const gomkit::Outcome o = gomkit::run_family(name, 5, f.id, f.on);
      std::printf("  %-16s %-8s %d passes, %4d cuts, LP %.6g -> %.6g, gap closed %.1f %%\n", f.name, name, o.passes,
                  o.cuts, o.root, o.last, 100.0 * o.closed());
    }
}

}  // namespace
