#include "tests/engine/separators/gomory_kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/params.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/separators/rootpass_kit.h"
#include "tests/engine/separators/tabcut_kit.h"

namespace gomkit {

Outcome run(const std::string& name, int passes) {
  Outcome o;
  rootkit::Switches sw;
  sw.tableau = true;
  sw.more = [] {
    tabkit::families_off();
    orbe::xgomct = 2;
  };
  rootkit::RootRun r;
  const int rc = r.start_file(name, sw);
  EXPECT_EQ(rc, 0);
  if (rc != 0 || !r.has_xstar()) return o;
  const double tol = 1e-6 * std::max(1.0, std::fabs(r.fstar()));
  o.root = o.last = orbe::xlpobj;
  for (int p = 1; p <= passes; ++p) {
    const rootkit::Pass& s = r.pass();
    ++o.passes;
    EXPECT_EQ(s.placeholder, "") << "pass " << p;
    EXPECT_TRUE(s.rc == 0 || s.rc == 8 || s.rc == 9) << "pass " << p << ": rc " << s.rc;
    EXPECT_LE(s.lp_after, r.fstar_internal() + tol) << "pass " << p;
    for (const rootkit::Cut& c : s.cuts) EXPECT_EQ(c.family, 1);
    o.cuts += static_cast<int>(s.cuts.size());
    o.last = s.lp_after;
    if (s.rc != 0 || s.would_stop) break;
  }
  EXPECT_EQ(rootkit::joined(r.xstar_faults()), "");
  return o;
}

}  // namespace gomkit
