/*
 * Drives the engine's bound reduction and probing on a real instance and records each place where
 * a known optimum no longer fits. run() works on the engine's global state in a fixed order, calls
 * check() after each step and stops at the first nonzero xrtcod. expect_sound() turns the outcome
 * into test failures and prints the counts.
 */
#include "tests/engine/ipp/probe_kit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <sstream>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/ipp/activity.h"
#include "engine/ipp/binrec.h"
#include "engine/ipp/fixprop.h"
#include "engine/ipp/ippstate.h"
#include "engine/mip/mipblocks.h"
#include "engine/separators/clique.h"
#include "tests/engine/separators/rootpass_kit.h"

namespace probekit {

using namespace orbe;

namespace {

constexpr double kTol = 1e-6;

// x* against the bounds and, after a sweep, the implications of its sides.
void check(const std::vector<double>& x, const char* step, bool table, std::vector<std::string>& faults) {
  const auto fault = [&](const std::string& what) {
    std::ostringstream s;
    s << step << ": " << what;
    faults.push_back(s.str());
  };
  for (int j = 1; j <= xn; ++j) {
    // Relative for large values, with kTol as the floor: 2000 allows 0.002, while 0.3 allows 1e-6.
    const double t = kTol * std::max(1.0, std::fabs(x[j]));
    if (x[j] < xlb[j] - t || x[j] > xub[j] + t) {
      std::ostringstream s;
      s << "x*(" << j << ") = " << x[j] << " outside [" << xlb[j] << ", " << xub[j] << "]";
      fault(s.str());
    }
  }
  if (!table) return;
  for (int j = 1; j <= xn; ++j) {
    if (!(xkey[j] & kKeyBinary)) continue;
    // x* may be off by rounding, so the side is chosen by halves and not by equality with 1.
    const bool one = x[j] > 0.5;
    const ImpSide r = one ? ximsd1(j) : ximsd0(j);
    // An empty side has last below first, so the loop does not run.
    for (int k = r.first; k <= r.last; ++k) {
      const ImpEntry e = ximent(k);
      const double v = x[e.col], t = kTol * std::max(1.0, std::fabs(e.value));
      if (e.upper ? v > e.value + t : v < e.value - t) {
        std::ostringstream s;
        s << "x(" << j << ") = " << one << " gives x(" << e.col << ") " << (e.upper ? "<= " : ">= ") << e.value
          << " (kind " << e.kind << "), x* has " << v;
        fault(s.str());
      }
    }
  }
}

}  // namespace

Outcome run(const std::string& name) {
  Outcome o;
  rootkit::RootRun kit;
  o.start = kit.start_file(name, {});
  if (o.start != 0) return o;
  if (!kit.has_xstar()) {
    o.start = rootkit::kNoOptimum;
    return o;
  }
  const std::vector<double>& x = kit.xstar();
  // No objective limit can then excuse a bound that excludes x*.
  xzubnd = xinf;  // no cut-off
  xcamap();
  if ((o.rc = xrtcod) != 0) return o;
  xdercl(xmbase);
  if ((o.rc = xrtcod) != 0) return o;
  // The counter runs on, so the reduction's share is the difference taken afterwards.
  const int nbdrd = xnbdrd;
  xmipbr(0);
  if ((o.rc = xrtcod) != 0) return o;
  o.reduced = xnbdrd - nbdrd;
  // xgen01 can change bounds and turn a column into a 0-1 one, so the activity bounds are computed
  // anew before probing uses them.
  xgen01();
  xcamap();
  if ((o.rc = xrtcod) != 0) return o;
  check(x, "bound reduction", false, o.faults);
  // The second sweep starts from the bounds and fixings the first one left.
  const int nodis[2] = {2, 1};
  for (int s = 0; s < 2; ++s) {
    xnodis = nodis[s];
    const int stack = xnjstk;
    xprobi();
    if ((o.rc = xrtcod) != 0) return o;
    // Growth of the stack during this sweep: from 12 to 15 means three fixings. The three counts
    // below are taken as they stand.
    o.fixed[s] = xnjstk - stack;
    o.sides[s] = xnimcl;
    o.entries[s] = xnimpe;
    o.bounds[s] = xncbnd;
    check(x, s == 0 ? "probing at xnodis 2" : "probing at xnodis 1", true, o.faults);
  }
  kit.end();
  return o;
}

std::string summary(const std::string& name, const Outcome& o) {
  std::ostringstream s;
  s << name << ": bounds reduced " << o.reduced;
  // Index 0 is the sweep at xnodis 2, matching the order in run().
  for (int k = 0; k < 2; ++k)
    s << "; xnodis " << (k == 0 ? 2 : 1) << ": fixed " << o.fixed[k] << ", sides " << o.sides[k] << ", entries "
      << o.entries[k] << ", conditional bounds " << o.bounds[k];
  return s.str();
}

void expect_sound(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const Outcome o = run(name);
    // A failed start ends the whole function, so later instances are not run; a failing step or a
    // fault lets the loop go on.
    ASSERT_EQ(o.start, 0);
    EXPECT_EQ(o.rc, 0);
    EXPECT_EQ(rootkit::joined(o.faults), "");
    std::cout << summary(name, o) << "\n";
  }
}

}  // namespace probekit
