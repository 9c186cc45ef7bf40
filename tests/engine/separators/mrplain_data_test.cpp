// The plain multi-row families HC, T1 and SP, each alone at row counts 2
// and 2 to 3, in five root passes of public MIPs: every stored cut and
// appended row holds at x*, the LP value never passes f*, and each family
// raises it on at least one of the models. The three at once: the pool
// counts each family's cuts under its own id, and a pool that refuses a
// cut ends the pass's multi-row families there.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "engine/core/params.h"
#include "engine/cuts/cpool.h"
#include "engine/ipp/sepstage.h"
#include "engine/mip/cutpool.h"
#include "engine/separators/tabcut.h"
#include "tests/engine/separators/gomory_kit.h"
#include "tests/engine/separators/rootpass_kit.h"
#include "tests/engine/separators/tabcut_kit.h"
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

using namespace orbe;

rootkit::Switches all_three() {
  rootkit::Switches sw;
  sw.tableau = true;
  sw.more = [] {
    tabkit::families_off();
    xmtrgo = xmtrt1 = xmtrsp = 1;
  };
  return sw;
}

TEST(PlainMultiRowOnMiplib, TheThreeAtOnceCountEachFamilyUnderItsId) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  rootkit::RootRun run;
  ASSERT_EQ(run.start_file("p0033", all_three()), 0);
  const rootkit::Pass& r = run.pass();
  ASSERT_EQ(r.placeholder, "");
  std::map<int, int> stored;
  for (const rootkit::Cut& c : r.cuts) ++stored[c.family];
  const CutPool* pool = cpool_at(xcutpl);
  for (int f : {16, 17, 20}) {
    EXPECT_GT(stored[f], 0) << f;
    EXPECT_EQ(pool->stats[kCpPhase].accepted(f), stored[f]) << f;
  }
  EXPECT_EQ(static_cast<int>(r.cuts.size()), stored[16] + stored[17] + stored[20]);
  EXPECT_EQ(rootkit::joined(run.xstar_faults()), "");
}

// A pool of room for two cuts: HC fills it, the refusal ends the pass's
// multi-row families, T1 and SP store nothing.
TEST(PlainMultiRowOnMiplib, ARefusingPoolEndsTheLaterFamilies) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  rootkit::RootRun run;
  ASSERT_EQ(run.start_file("p0033", all_three()), 0);
  static std::map<int, int> stored;
  static int stop = 0;
  stored.clear();
  xspcal.tabcu = [](CutPassContext* ctx, Handle*) {
    tabkit::with_small_pool(ctx, 2, [](CutPassContext* c, Handle* h) { xtabcu(c, h); }, [](const CutPool* p) {
      stop = xtbstp;
      for (int f = 1; f <= kCpFamilies; ++f) stored[f] = p->stats[kCpPhase].accepted(f);
    });
  };
  const rootkit::Pass& r = run.pass();
  xspcal = kSepCalls;
  EXPECT_EQ(r.placeholder, "");
  EXPECT_EQ(stop & 1, 1);
  EXPECT_GE(stored[16], 1);
  EXPECT_EQ(stored[17], 0);
  EXPECT_EQ(stored[20], 0);
}

}  // namespace
