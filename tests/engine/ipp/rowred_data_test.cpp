// The row reductions on public MIPs: after a hand sweep (activity bounds,
// redundant and forced rows, bound reduction, row-test fixing, coefficient
// reduction) the instance's optimum x* still satisfies every active row as
// changed and lies within every bound and fixing.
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
#include "engine/ipp/activity.h"
#include "engine/ipp/binrec.h"
#include "engine/ipp/fixprop.h"
#include "engine/ipp/ippstate.h"
#include "engine/ipp/rowred.h"
#include "engine/mip/mipblocks.h"
#include "engine/separators/clique.h"
#include "tests/engine/separators/rootpass_kit.h"
#include "tests/support/test_support.h"

namespace {

using namespace orbe;

// Faults of x against the engine's bounds and active rows.
std::string faults(const std::vector<double>& x) {
  std::string out;
  for (int j = 1; j <= xn; ++j)
    if (x[j] < xlb[j] - 1e-6 || x[j] > xub[j] + 1e-6) out += " col " + std::to_string(j);
  for (int i = 1; i <= xm; ++i) {
    if (xinact[i] < 2) continue;
    double act = -xmrhs[i];
    for (int k = xirp[i]; k < xirp[i] + xrentr[i]; ++k) act += xar[k] * x[xja[k]];
    const int s = xn + i;
    const double tol = 1e-6 * std::max(1.0, std::fabs(act));
    if (act > -xlb[s] + tol || act < -xub[s] - tol) out += " row " + std::to_string(i);
  }
  return out;
}

TEST(RowReductionsOnMiplib, OptimumSurvivesTheSweep) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  for (const std::string name : {"p0033", "p0201", "p0282", "lseu", "mod008", "misc03", "rgn", "flugpl"}) {
    SCOPED_TRACE(name);
    rootkit::RootRun kit;
    ASSERT_EQ(kit.start_file(name, {}), 0);
    ASSERT_TRUE(kit.has_xstar());
    const std::vector<double>& x = kit.xstar();
    xzubnd = xinf;
    xcamap();
    ASSERT_EQ(xrtcod, 0);
    xdercl(xmbase);
    ASSERT_EQ(xrtcod, 0);
    xgen01();
    const int inac = xninac, cfrd = xncfrd, stack = xnjstk;
    xtesro();
    ASSERT_EQ(xrtcod, 0);
    EXPECT_EQ(faults(x), "") << "after xtesro";
    xmipbr(0);
    ASSERT_EQ(xrtcod, 0);
    xfixal();
    ASSERT_EQ(xrtcod, 0);
    EXPECT_EQ(faults(x), "") << "after xfixal";
    xrdcof();
    EXPECT_EQ(faults(x), "") << "after xrdcof";
    std::cout << name << ": rows inactivated " << xninac - inac << ", fixed " << xnjstk - stack
              << ", coefficients reduced " << xncfrd - cfrd << "\n";
    kit.end();
  }
}

}  // namespace
