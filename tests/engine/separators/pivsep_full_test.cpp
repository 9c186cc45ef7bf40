// The pivoting families alone in five root passes of the larger public
// MIPs of the full set: every stored cut and appended row holds at x* and
// the LP value never passes f*.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/params.h"
#include "platform/runtime/random.h"
#include "tests/engine/separators/gomory_kit.h"
#include "tests/support/test_support.h"

namespace {

TEST(PivotingFamiliesOnMiplibFull, EachFamilyAloneHoldsAtXstar) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  const struct {
    const char* name;
    int id;
    void (*on)();
  } families[] = {{"lift & project", 10, [] { orbe::xlapct = 1; }},
                  {"lift & project v2", 11, [] { orbe::xlp2ct = 1; }},
                  {"pivot & reduce", 13, [] { orbe::xparct = 1; }},
                  {"pivot & reduce v2", 14, [] { orbe::xpr2ct = 1; }}};
  for (const auto& f : families) {
    for (const char* name : {"stein27", "flugpl", "khb05250", "bell3a", "vpm2"}) {
      SCOPED_TRACE(std::string(f.name) + " on " + name);
      rt::reset_uniform();
      const gomkit::Outcome o = gomkit::run_family(name, 5, f.id, f.on);
      std::printf("  %-18s %-9s %d passes, %4d cuts, LP %.6g -> %.6g (f* %.6g), gap closed %.1f %%\n", f.name, name,
                  o.passes, o.cuts, o.root, o.last, o.fstar, 100.0 * o.closed());
    }
  }
}

}  // namespace
