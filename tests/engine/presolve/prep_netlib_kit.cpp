// The netlib road of LP preprocessing.
#include "tests/engine/presolve/prep_netlib_kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace prepnetlib {

namespace {

// The feasibility tolerances of the 1e-6 checks and a minute of LP time.
std::vector<std::string> settings(int lppre) {
  // -1 turns preprocessing off and 0 turns it on; the other settings are equal for both runs, so
  // their objectives can be compared.
  return {"xlppre = " + std::to_string(lppre), "xmxtlp = 60", "xtolx = 1e-6", "xtolx1 = 1e-6", "xtolx2 = 1e-6"};
}

}  // namespace

Outcome run(const std::vector<netlib::Instance>& instances) {
  Outcome out;
  for (const netlib::Instance& in : instances) {
    SCOPED_TRACE(in.name);
    // Without preprocessing, then with it.
    EXPECT_EQ(netlib::read(in, settings(-1)), 0);
    const netlib::Run plain = netlib::solve();
    EXPECT_EQ(netlib::read(in, settings(0)), 0);
    const netlib::Model md = netlib::reference(in);
    const netlib::Run pre = netlib::solve();
    // The reported solution has to be that of the preprocessed run, so no other solve may come
    // between that run and this check.
    const netlib::Check c = netlib::check(md, lpkit::reported_solution(), in.optimum, 1e-6);
    // Relative to the optimum but never below 1e-6: an optimum of -464 allows an error of 4.64e-4,
    // one of 0.2 allows 1e-6.
    const double scale = std::max(1.0, std::fabs(in.optimum));
    const bool same = std::fabs(pre.objective - plain.objective) <= 1e-6 * scale &&
                      std::fabs(pre.objective - in.optimum) <= 1e-6 * scale;
    const bool ok = pre.rc == 0 && pre.status == 0 && plain.rc == 0 && plain.status == 0 && same &&
                    c.ok();
    EXPECT_TRUE(ok) << "rc " << pre.rc << " (" << pre.ertyp << ") status " << pre.status << " objective "
                    << pre.objective << ", without preprocessing " << plain.objective << " (rc " << plain.rc << ", status " << plain.status << "), optimum " << in.optimum
                    << "\n"
                    << c.text();
    // A failing instance does not end the loop: its name is kept for the caller and the next
    // instance still runs.
    if (!ok) out.failed.push_back(in.name);
  }
  netlib::print_names("preprocessed run off the optimum or its duals off the model as given:", out.failed);
  return out;
}

}  // namespace prepnetlib
