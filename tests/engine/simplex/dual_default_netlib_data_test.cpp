// Every netlib instance solved through the solve entry by the dual simplex
// at its default settings (cost perturbation on, phase 1 as needed, the
// primal simplex finishing what the dual hands over), without LP
// preprocessing: each against its known optimum and the independent check.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/simplex/dual.h"
#include "tests/engine/simplex/netlib_kit.h"
#include "tests/support/test_support.h"

namespace {

// The engine's feasibility tolerances match what the check asks for.
const std::vector<std::string> kDefaults = {"xlppre = -1", "xtolx2 = 1e-7", "xtold1 = 1e-7"};

TEST(DualDefaultNetlib, EveryInstanceToItsOptimum) {
  ORBE_REQUIRE_SHARED_DATA("netlib");
  int solved = 0, handed = 0;
  for (const netlib::Instance& in : netlib::instances()) {
    SCOPED_TRACE(in.name);
    ASSERT_EQ(netlib::read(in, kDefaults), 0);
    const netlib::Model md = netlib::reference(in);
    const netlib::Run r = netlib::solve();
    const netlib::Check c = netlib::expect_optimal(r, md, in.optimum);
    solved += r.rc == 0 && c.ok();
    handed += r.handed;
    std::printf("%-10s rc %d st %d %7d it %8.2f s  rel. error %.1e  primal %.1e dual %.1e%s%s\n", in.name.c_str(),
                r.rc, r.status, r.iterations, r.seconds, c.relerr, c.max_primal, c.max_dual,
                r.handed ? "  (primal)" : "", orbe::xdpmod ? "  perturbed" : "");
  }
  std::printf("solved %d, handed to the primal %d\n", solved, handed);
}

// Two solves of one model in one process take the same iterations and give
// the same point: the random numbers of the dual are seeded per call.
TEST(DualDefaultNetlib, RepeatedSolvesAgree) {
  ORBE_REQUIRE_SHARED_DATA("netlib");
  for (const netlib::Instance& in : netlib::instances({"scagr25", "ganges"})) {
    SCOPED_TRACE(in.name);
    std::vector<double> first;
    int iterations = -1;
    for (int pass = 0; pass < 2; ++pass) {
      ASSERT_EQ(netlib::read(in, kDefaults), 0);
      const netlib::Run r = netlib::solve();
      ASSERT_EQ(r.rc, 0);
      EXPECT_EQ(orbe::xdpmod, 1);  // the perturbation is part of the run
      std::vector<double> x(orbe::xx + 1, orbe::xx + orbe::xj + 1);
      if (pass == 0) {
        first = x;
        iterations = r.iterations;
      } else {
        EXPECT_EQ(r.iterations, iterations);
        EXPECT_EQ(x, first);
      }
    }
  }
}

}  // namespace
