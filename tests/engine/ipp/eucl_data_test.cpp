// The Euclidean and extended coefficient reductions and the implication
// cuts on public MIPs: after each, the instance's optimum x* still
// satisfies every active row (the scaled ones, those that took a binary,
// the cuts appended as rows) and lies within every bound and fixing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/io/mpsread.h"
#include "engine/ipp/activity.h"
#include "engine/ipp/eucl.h"
#include "engine/ipp/fixprop.h"
#include "engine/ipp/impcut.h"
#include "engine/ipp/ippstate.h"
#include "engine/separators/clique.h"
#include "tests/engine/ipp/rowpts_kit.h"
#include "tests/engine/separators/rootpass_kit.h"
#include "tests/support/test_support.h"

namespace {

using namespace orbe;

const char* const kInstances[] = {"p0033", "p0201", "lseu", "mod008"};

// The extended coefficient and the Euclidean reduction on, the implication
// cuts at `impli`, the pool as `usepl` says.
rootkit::Switches stage(int impli, int usepl) {
  rootkit::Switches sw;
  sw.impli = impli;
  sw.usepl = usepl;
  sw.cored = 2;
  sw.eucrd = 1;
  return sw;
}

TEST(RowReductionsOfTheStageOnMiplib, OptimumSatisfiesEveryChangedRowAndCut) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  for (const std::string name : kInstances) {
    SCOPED_TRACE(name);
    rootkit::RootRun kit;
    ASSERT_EQ(kit.start_file(name, stage(0, 0)), 0);
    ASSERT_TRUE(kit.has_xstar());
    const std::vector<double>& x = kit.xstar();
    xcamap();
    ASSERT_EQ(xrtcod, 0);
    xdercl(xmbase);
    ASSERT_EQ(xrtcod, 0);
    // In the order of a root pass: probing and implication cuts, then the
    // extended coefficient and the Euclidean reduction.
    xprobi();
    ASSERT_EQ(xrtcod, 0);
    const int m0 = xm, nimct = xnimct;
    xchimp(xmbase);
    ASSERT_TRUE(xrtcod == 0 || xrtcod == 8) << xrtcod;
    EXPECT_EQ(rowpts::faults(x), "") << "after xchimp";
    const int necrd = xnecrd, stack = xnjstk;
    xextcr(xmbase);
    ASSERT_TRUE(xrtcod == 0 || xrtcod == 8) << xrtcod;
    EXPECT_EQ(rowpts::faults(x), "") << "after xextcr";
    const int inserted = xnecrd - necrd, fixed = xnjstk - stack;
    xeucl();
    ASSERT_EQ(xrtcod, 0);
    EXPECT_EQ(rowpts::faults(x), "") << "after xeucl";
    const int scaled = xmpsec;
    std::cout << name << ": rows scaled " << scaled << ", entries inserted " << inserted << " (fixings " << fixed
              << "), implication cuts " << xnimct - nimct << " (rows " << xm - m0 << ")\n";
    kit.end();
  }
}

TEST(RowReductionsOfTheStageOnMiplib, PassesWithThePoolKeepTheOptimum) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  for (const std::string name : kInstances) {
    SCOPED_TRACE(name);
    rootkit::RootRun kit;
    ASSERT_EQ(kit.start_file(name, stage(2, 1)), 0);
    const int passes = kit.passes(3);
    for (const rootkit::Pass& p : kit.history()) {
      EXPECT_TRUE(p.rc == 0 || (p.rc == 8 && p.number == passes)) << "pass " << p.number << ": " << p.rc << " "
                                                                   << p.placeholder;
      EXPECT_LE(p.lp_after, kit.fstar_internal() + 1e-6 * std::max(1.0, std::fabs(kit.fstar())));
    }
    EXPECT_EQ(rootkit::joined(kit.xstar_faults()), "");
    EXPECT_EQ(rowpts::faults(kit.xstar()), "");
    std::cout << name << ": " << passes << " passes, LP " << kit.history().front().lp_before << " -> "
              << kit.history().back().lp_after << " (f* " << kit.fstar_internal() << "), rows scaled " << xmpsec
              << ", entries inserted " << xnecrd << ", implication cuts " << xnimct << "\n";
    kit.end();
  }
}

}  // namespace
