// The netlib road of LP preprocessing.
#include "tests/engine/presolve/prep_netlib_kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/placeholder.h"
#include "engine/simplex/lpstate.h"

namespace prepnetlib {

std::vector<std::string> run(const std::vector<netlib::Instance>& instances) {
  using namespace orbe;
  std::vector<std::string> failed;
  for (const netlib::Instance& in : instances) {
    SCOPED_TRACE(in.name);
    EXPECT_EQ(netlib::read(in, {"xlppre = 0", "xmxtlp = 60", "xtolx = 1e-6", "xtolx1 = 1e-6", "xtolx2 = 1e-6"}), 0);
    const netlib::Run r = netlib::solve();
    // The preprocessing and the simplex ran through; the run stops at the
    // postsolve, which maps the answer back to the model.
    const double err = std::fabs(xlpobj - in.optimum) / std::max(1.0, std::fabs(in.optimum));
    const bool ok = r.rc == 6 && r.ertyp == 500 && xplnam == "xpscor" && err <= 1e-6;
    EXPECT_TRUE(ok) << "rc " << r.rc << " message " << r.ertyp << " at " << xplnam.str() << ", objective "
                    << xlpobj << " against " << in.optimum;
    if (!ok) failed.push_back(in.name);
  }
  netlib::print_names("reduced LP not optimal:", failed);
  return failed;
}

}  // namespace prepnetlib
