/*
 * Both ways in end in run_family, which starts a root run with a single cut family switched on,
 * checks return code, cut family and bound after each pass, and tests against x* once after the
 * loop.
 */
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
  return run_family(name, passes, 1, [] { orbe::xgomct = 2; });
}

Outcome run_family(const std::string& name, int passes, int family, const std::function<void()>& on) {
  Outcome o;
  rootkit::Switches sw;
  sw.tableau = true;
  // The order matters: clearing after on() would wipe the level it has just set.
  sw.more = [on] {
    tabkit::families_off();
    on();
  };
  rootkit::RootRun r;
  const int rc = r.start_file(name, sw);
  EXPECT_EQ(rc, 0);
  if (rc != 0 || !r.has_xstar()) return o;
  // Relative for large values, absolute for small: |f*| = 3000 allows 0.003, |f*| = 0.5 allows
  // 1e-6.
  const double tol = 1e-6 * std::max(1.0, std::fabs(r.fstar()));
  // Starting last at the root value makes closed() 0 if no pass runs.
  o.root = o.last = orbe::xlpobj;
  o.fstar = r.fstar_internal();
  for (int p = 1; p <= passes; ++p) {
    const rootkit::Pass& s = r.pass();
    ++o.passes;
    EXPECT_EQ(s.placeholder, "") << "pass " << p;
    EXPECT_TRUE(s.rc == 0 || s.rc == 8 || s.rc == 9) << "pass " << p << ": rc " << s.rc;
    EXPECT_LE(s.lp_after, r.fstar_internal() + tol) << "pass " << p;
    for (const rootkit::Cut& c : s.cuts) EXPECT_EQ(c.family, family);
    o.cuts += static_cast<int>(s.cuts.size());
    o.last = s.lp_after;
    // Tested last, so the pass that ends the loop still counts in passes, cuts and last.
    if (s.rc != 0 || s.would_stop) break;
  }
  EXPECT_EQ(rootkit::joined(r.xstar_faults()), "");
  return o;
}

const std::vector<Family>& row_families() {
  static const std::vector<Family> families = {
      {"reduce & split", 12, [] { orbe::xrasct = 1; }},
      {"combined Gomory", 15, [] { orbe::xcgoct = 1; }},
      {"strong CG", 7, [] { orbe::xscgct = 1; }},
  };
  return families;
}

}  // namespace gomkit
