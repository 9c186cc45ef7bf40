// Lift & project, pivot & reduce and their v2 families, each alone in five
// root passes of public MIPs: every stored cut and appended row holds at
// x*, the LP value never passes f*, and lift & project (either form)
// raises it on at least two of the models, pivot & reduce on at least one;
// and the lift-and-project walk at their roots.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/params.h"
#include "platform/runtime/random.h"
#include "tests/engine/separators/gomory_kit.h"
#include "tests/engine/separators/pivsep_kit.h"
#include "tests/support/test_support.h"

namespace {

struct Family {
  const char* name;
  int id;
  void (*on)();
  int raised_min;
};
const Family kFamilies[] = {
    {"lift & project", 10, [] { orbe::xlapct = 1; }, 2},
    {"lift & project v2", 11, [] { orbe::xlp2ct = 1; }, 2},
    {"pivot & reduce", 13, [] { orbe::xparct = 1; }, 1},
    {"pivot & reduce v2", 14, [] { orbe::xpr2ct = 1; }, 1},
};

void run_models(const std::vector<const char*>& models) {
  for (const Family& f : kFamilies) {
    int raised = 0;
    for (const char* name : models) {
      SCOPED_TRACE(std::string(f.name) + " on " + name);
      rt::reset_uniform();
      const gomkit::Outcome o = gomkit::run_family(name, 5, f.id, f.on);
      const double gain = o.last - o.root;
      std::printf("  %-18s %-9s %d passes, %4d cuts, LP %.6g -> %.6g (f* %.6g), gap closed %.1f %%\n", f.name, name,
                  o.passes, o.cuts, o.root, o.last, o.fstar, 100.0 * o.closed());
      if (gain > 1e-6 * std::max(1.0, std::fabs(o.root))) ++raised;
    }
    EXPECT_GE(raised, f.raised_min) << f.name;
  }
}

TEST(PivotingFamiliesOnMiplib, EachFamilyAloneHoldsAtXstarAndRaisesTheBound) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  run_models({"p0033", "lseu", "egout", "rgn"});
}

// The lift-and-project walk at the root of the public models: every pivot
// lowers sigma by more than 1e-7 (the pivot choice's prediction holds), and
// every result is the disjunction's row in its final basis.
TEST(PivotingFamiliesOnMiplib, LiftAndProjectLowersSigmaAtEveryPivot) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  int total = 0;
  for (const char* name : {"p0033", "lseu", "egout", "rgn"}) {
    SCOPED_TRACE(name);
    pivkit::Root root;
    ASSERT_TRUE(root.begin_file(name));
    const pivkit::SigmaWalk w = pivkit::sigma_walk(root);
    EXPECT_EQ(pivkit::joined(w.faults), "");
    std::printf("  %-8s %zu fractional rows, %d pivots\n", name, root.fractional_positions().size(), w.pivots);
    total += w.pivots;
    root.release();
  }
  EXPECT_GT(total, 10);
}

}  // namespace
