// The netlib instances whose slack start is dual feasible, solved by the dual
// simplex alone through the solve entry (no preprocessing, no perturbation):
// each against its known optimum and the independent check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/engine/simplex/netlib_kit.h"
#include "tests/support/test_support.h"

namespace {

// The engine runs with the feasibility tolerances that the check asks for.
const std::vector<std::string> kDualAlone = {
    "xlppre = -1", "xlptyp = 2", "xdptyp = 0", "xtolx2 = 1e-7", "xtold1 = 1e-7",
};

TEST(DualNetlib, DualFeasibleSlackStartsSolvedByTheDualAlone) {
  ORBE_REQUIRE_SHARED_DATA("netlib");
  std::vector<std::string> solved, left, skipped;
  for (const netlib::Instance& in : netlib::instances()) {
    SCOPED_TRACE(in.name);
    ASSERT_EQ(netlib::read(in, kDualAlone), 0);
    const netlib::Model md = netlib::snapshot();
    if (!netlib::slack_dual_feasible(md)) {
      skipped.push_back(in.name);
      continue;
    }
    const netlib::Run r = netlib::solve();
    if (r.handed != 0 || (r.rc == 6 && r.ertyp == 500)) {
      // The dual needed its phase 1 or the primal simplex to finish.
      left.push_back(in.name);
      continue;
    }
    EXPECT_EQ(r.rc, 0) << "message " << r.ertyp;
    EXPECT_EQ(r.status, 0);
    const netlib::Check c = netlib::check(md, in.optimum, 1e-6);
    EXPECT_TRUE(c.ok()) << c.text();
    if (r.rc == 0 && c.ok()) solved.push_back(in.name);
    std::printf("%-10s %6d iterations %8.2f s  rel. error %.1e\n", in.name.c_str(), r.iterations, r.seconds,
                c.relerr);
  }
  auto list = [](const char* what, const std::vector<std::string>& v) {
    std::string s = what;
    for (const std::string& n : v) s += " " + n;
    std::printf("%s\n", s.c_str());
  };
  list("solved by the dual alone:", solved);
  list("left to the phase 1 or the primal:", left);
  list("slack start not dual feasible:", skipped);
  // The instances the dual finishes on its own.
  for (const char* name : {"beaconfd", "bore3d", "brandy", "fffff800", "ganges", "grow7", "kb2", "recipe",
                           "scorpion", "sctap1", "ship04s", "standata", "standmps", "tuff"}) {
    EXPECT_NE(std::find(solved.begin(), solved.end(), name), solved.end()) << name;
  }
}

}  // namespace
