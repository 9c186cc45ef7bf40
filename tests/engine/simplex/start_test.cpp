// The primal's hand-made LPs through the solve entry from the crash start
// and with big-M (start types 1, 4 and 5), in dense and hypersparse mode:
// each to its known optimum with the LP kit's check, and the infeasible and
// unbounded ends.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/simplex/lpstate.h"
#include "engine/solve/lpopt.h"
#include "tests/engine/simplex/lp_kit.h"
#include "tests/engine/simplex/primal_fixtures_kit.h"

namespace {

using namespace orbe;
using lpkit::DenseLp;
using lpkit::kInf;

struct Solved {
  int rc = 0, status = 5;
  double objective = 0.0;
  bool crashed = false;
};

// Loads the LP and solves it through xsolmp with the primal (engine type
// lptyp) from start type `start`, the feasibility tolerances at 1e-9.
Solved solve(const DenseLp& lp, int start, int lptyp) {
  lpkit::start();
  xlppre = -1;  // the start on the LP as loaded
  EXPECT_EQ(lpkit::load(lp), 0);
  xoutlv = 2;
  xstart = start;
  xlptyp = lptyp;
  xtolx = xtolx1 = xtolx2 = 1e-9;
  int sense = lp.maximise ? -1 : 1;
  Solved s;
  int phase = 0;
  xsolmp(sense, s.status, phase, s.objective);
  s.rc = xrtcod;
  for (const std::string& l : orbe_test::captured()) s.crashed = s.crashed || l == " - Crash-Version 2.2";
  return s;
}

TEST(StartVariants, HandMadeLpsReachTheirOptima) {
  for (const primalfix::Fixture& f : primalfix::hand_made()) {
    for (int start : {1, 4, 5}) {
      for (int lptyp : {0, 1}) {
        SCOPED_TRACE(testing::Message() << f.what << ", start " << start << ", engine type " << lptyp);
        const Solved s = solve(f.lp, start, lptyp);
        ASSERT_EQ(s.rc, 0) << "message " << xertyp;
        EXPECT_EQ(s.status, 0);
        EXPECT_EQ(s.crashed, start != 4);
        const double tol = 1e-6 * std::max(1.0, std::fabs(f.optimum));
        EXPECT_NEAR(s.objective, f.optimum, tol);
        const lpkit::CheckResult c = lpkit::check(f.lp, lpkit::engine_solution(), 1e-6);
        EXPECT_TRUE(c.ok()) << c.text();
        EXPECT_NEAR(c.objective, f.optimum, tol);
      }
    }
  }
}

TEST(StartVariants, InfeasibleAndUnboundedEnds) {
  // x1 + x2 <= 1 and x1 + x2 >= 3.
  DenseLp inf(2, 2);
  inf.row(1, -kInf, 1, {1, 1});
  inf.row(2, 3, kInf, {1, 1});
  inf.c = {0, 1, 1};
  // min -x1 s.t. x1 - x2 <= 1, with an equality the crash fills.
  DenseLp unb(2, 3);
  unb.row(1, -kInf, 1, {1, -1, 0});
  unb.row(2, 2, 2, {0, 0, 1});
  unb.c = {0, -1, 0, 1};
  for (int start : {1, 4, 5}) {
    for (int lptyp : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "start " << start << ", engine type " << lptyp);
      const Solved si = solve(inf, start, lptyp);
      EXPECT_EQ(si.rc, 0);
      EXPECT_EQ(si.status, 1);
      EXPECT_EQ(lpsta, 1);
      const Solved su = solve(unb, start, lptyp);
      EXPECT_EQ(su.rc, 0);
      EXPECT_EQ(su.status, 2);
      EXPECT_EQ(lpsta, 2);
    }
  }
}

// The dual simplex starts from the slack basis: start types 1, 4 and 5 become
// 0 for it, without the crash and without big-M.
TEST(StartVariants, TheDualStartsFromTheSlackBasis) {
  const primalfix::Fixture f = primalfix::hand_made().front();
  for (int start : {1, 4, 5}) {
    SCOPED_TRACE(start);
    const Solved s = solve(f.lp, start, 2);
    ASSERT_EQ(s.rc, 0);
    EXPECT_EQ(s.status, 0);
    EXPECT_FALSE(s.crashed);
    EXPECT_EQ(xstart, 0);
    for (const std::string& l : orbe_test::captured()) EXPECT_EQ(l.find("bigM"), std::string::npos) << l;
    EXPECT_NEAR(s.objective, f.optimum, 1e-9);
  }
}

}  // namespace
