// The primal simplex end to end through the simplex driver, from a slack
// start: hand-made LPs against their hand-computed optima and the LP kit's
// check, in dense and hypersparse mode and under every pricing type; the
// infeasible and unbounded ends, an optimal start, the limits, the interrupt,
// the progress events and the pivot step's own guarantees.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "driver/progress.h"
#include "engine/core/blocks.h"
#include "engine/core/clock.h"
#include "engine/core/memview.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufac.h"
#include "engine/lu/lufile.h"
#include "engine/simplex/dual.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/primal.h"
#include "engine/simplex/simplex.h"
#include "platform/zendra/host.h"
#include "tests/engine/simplex/lp_kit.h"
#include "tests/engine/simplex/primal_fixtures_kit.h"

namespace {

using namespace orbe;
using lpkit::DenseLp;
using lpkit::kInf;

// What a run through the simplex driver left.
struct Outcome {
  int rc = 0, ert = 0, status = 5;
  int iterations = 0, factorizations = 0;
  lpkit::CheckResult check;
};

// Prepares the LP from a slack start and runs the primal through xsiplx
// (engine type lptyp 0 or 1, pricing djscl); the basic values are scattered
// into xx for the check.
Outcome run(const DenseLp& lp, int lptyp, int djscl, double tol = 1e-9) {
  Outcome o;
  lpkit::start();
  if (lpkit::prepare(lp) != 0) {
    o.rc = xrtcod;
    o.ert = xertyp;
    return o;
  }
  xlptyp = lptyp;
  xdjscl = djscl;
  xtmbeg = xclock();
  xlufdm = 1;
  const int nfact = xnfact;
  xsiplx();
  o.rc = xrtcod;
  o.ert = xertyp;
  o.status = lpsta;
  o.iterations = xiter;
  o.factorizations = xnfact - nfact;
  xscatb();
  o.check = lpkit::check(lp, lpkit::engine_solution(), tol);
  return o;
}

// The run just made ended optimal at `optimum`, and the kit's check passes.
void expect_optimal(const DenseLp& lp, double optimum) {
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(lpsta, 0);
  xscatb();
  const lpkit::CheckResult r = lpkit::check(lp, lpkit::engine_solution(), 1e-9);
  EXPECT_TRUE(r.ok()) << r.text();
  EXPECT_NEAR(r.objective, optimum, 1e-9 * (1.0 + std::fabs(optimum)));
}

using primalfix::phase_one_lp;
using primalfix::planted_lp;

TEST(PrimalSolve, HandMadeLpsReachTheirOptima) {
  const std::vector<primalfix::Fixture> cases = primalfix::hand_made();
  for (const primalfix::Fixture& c : cases) {
    for (int lptyp : {0, 1}) {
      for (int djscl = 0; djscl <= 3; ++djscl) {
        SCOPED_TRACE(testing::Message() << c.what << ", engine type " << lptyp << ", pricing " << djscl);
        const Outcome o = run(c.lp, lptyp, djscl);
        ASSERT_EQ(o.rc, 0) << "message " << o.ert;
        EXPECT_EQ(o.status, 0);
        EXPECT_NEAR(o.check.objective, c.optimum, 1e-9 * (1.0 + std::fabs(c.optimum)));
        EXPECT_TRUE(o.check.ok()) << o.check.text();
        EXPECT_NEAR(xlpfun, c.optimum, 1e-9 * (1.0 + std::fabs(c.optimum)));
      }
    }
  }
}

// Diagonal LP: min -sum j x_j s.t. x_j <= j, one pivot per column from a
// slack start.
DenseLp diagonal_lp(int m) {
  DenseLp lp(m, m);
  for (int j = 1; j <= m; ++j) {
    lp.row(j, -kInf, j, {});
    lp.at(j, j) = 1.0;
    lp.c[j] = -j;
  }
  return lp;
}

// Lines that the captured log stream holds.
bool logged(const std::string& line) {
  for (const std::string& l : orbe_test::captured())
    if (l == line) return true;
  return false;
}

TEST(PrimalSolve, RandomLpsWithPlantedOptima) {
  // Every engine type, pricing type and phase-1 ratio test on LPs of every
  // row and column kind.
  for (unsigned seed = 1; seed <= 40; ++seed) {
    std::mt19937 g(seed * 7919u);
    const int m = 3 + static_cast<int>(g() % 40), n = 3 + static_cast<int>(g() % 60);
    DenseLp lp(m, n);
    const double z = planted_lp(lp, seed);
    for (int lptyp : {0, 1}) {
      for (int djscl = 0; djscl <= 3; ++djscl) {
        for (int chztp : {0, 1}) {
          SCOPED_TRACE(testing::Message() << "seed " << seed << ", engine type " << lptyp << ", pricing " << djscl
                                          << ", phase-1 test " << chztp);
          lpkit::start();
          ASSERT_EQ(lpkit::prepare(lp), 0);
          xlptyp = lptyp;
          xdjscl = djscl;
          xchztp = chztp;
          xlufdm = 1;
          xtmbeg = xclock();
          xsiplx();
          expect_optimal(lp, z);
        }
      }
    }
  }
}

TEST(PrimalSolve, InfeasibleAndUnboundedEnds) {
  // x1 + x2 <= 1 and x1 + x2 >= 3: infeasible after the end-of-phase checks.
  DenseLp inf(2, 2);
  inf.row(1, -kInf, 1, {1, 1});
  inf.row(2, 3, kInf, {1, 1});
  inf.c = {0, 1, 1};
  for (int lptyp : {0, 1}) {
    const Outcome o = run(inf, lptyp, 1);
    EXPECT_EQ(o.rc, 0);
    EXPECT_EQ(o.status, 1);
  }
  // min -x1 s.t. x1 - x2 <= 1: the ray x1 = x2 + 1 is unbounded.
  DenseLp unb(1, 2);
  unb.row(1, -kInf, 1, {1, -1});
  unb.c = {0, -1, 0};
  for (int lptyp : {0, 1}) {
    SCOPED_TRACE(lptyp);
    lpkit::start();
    ASSERT_EQ(lpkit::prepare(unb), 0);
    xoutlv = 2;
    xlptyp = lptyp;
    xlufdm = 1;
    xtmbeg = xclock();
    xsiplx();
    EXPECT_EQ(xrtcod, 0);
    EXPECT_EQ(lpsta, 2);
    std::ostringstream want;
    want << " - incoming unbounded vector - iteration" << std::string(10 - std::to_string(xin).size(), ' ') << xin
         << std::string(10 - std::to_string(xpiter).size(), ' ') << xpiter;
    EXPECT_TRUE(logged(want.str())) << want.str();
    EXPECT_EQ(xin, 2);  // x1 enters first (on the row), then x2 has no limit
  }
}

TEST(PrimalSolve, OptimalStartNeedsTwoFactorizations) {
  // min x1 + x2 s.t. x1 + x2 <= 5: the slack start is optimal.
  DenseLp lp(1, 2);
  lp.row(1, -kInf, 5, {1, 1});
  lp.c = {0, 1, 1};
  const Outcome o = run(lp, 0, 1);
  EXPECT_EQ(o.rc, 0);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(xpiter, 0);
  EXPECT_EQ(o.iterations, 0);
  EXPECT_EQ(o.factorizations, 2);
  EXPECT_EQ(xlufdm, 9);  // the second factorization was the confirmation
  EXPECT_TRUE(o.check.ok()) << o.check.text();
  // Entered again on the factors it left, with no refactorization due: the
  // first pricing asks for the confirmation, which is the only factorization.
  xlufdm = 0;
  const int nfact = xnfact;
  xsiplx();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(lpsta, 0);
  EXPECT_EQ(xnfact - nfact, 1);
}

TEST(PrimalSolve, CostShiftsOfAnEarlierDualRunAreUndone) {
  // max 3 x1 + 2 x2 + 4 x3 (optimum 10.5) with a shifted cost left behind.
  DenseLp lp(2, 3);
  lp.row(1, -kInf, 4, {1, 1, 2});
  lp.row(2, -kInf, 5, {2, 0, 1});
  lp.c = {0, 3, 2, 4};
  lp.maximise = true;
  lpkit::start();
  ASSERT_EQ(lpkit::prepare(lp), 0);  // engine type 2 lays out the dual's blocks
  xdsvcs();
  xcost[3] -= 5.0;  // x3 would dominate
  xcshft = 1;
  xlptyp = 0;
  xlufdm = 0;
  xtmbeg = xclock();
  xsiplx();
  EXPECT_EQ(xcshft, 0);
  EXPECT_NEAR(xlpfun, 10.5, 1e-9);
  expect_optimal(lp, 10.5);
}

TEST(PrimalSolve, AtMostSixEndOfPhaseChecks) {
  // Every check asks for one more confirmation; the sixth ends the run.
  DenseLp lp(1, 2);
  lp.row(1, -kInf, 5, {1, 1});
  lp.c = {0, 1, 1};
  lpkit::start();
  ASSERT_EQ(lpkit::prepare(lp), 0);
  xlptyp = 0;
  xlufdm = 1;
  xtmbeg = xclock();
  const int nfact = xnfact;
  xprim();
  EXPECT_EQ(xprun.checks, 1);
  EXPECT_EQ(xnfact - nfact, 2);
  EXPECT_EQ(lpsta, 0);
}

TEST(PrimalSolve, IterationAndTimeLimits) {
  struct Case {
    const char* what;
    DenseLp lp;
    int miter, bbphs, ert, status;
  };
  DenseLp boxed(1, 10);
  std::vector<double> ones(10, 1.0);
  boxed.row(1, -kInf, 100, ones);
  for (int j = 1; j <= 10; ++j) {
    boxed.ub[j] = 1.0;
    boxed.c[j] = -1.0 - 0.1 * j;
  }
  Case cases[] = {
      {"phase 2: primal feasible", diagonal_lp(5), 2, 0, 1, 3},
      {"phase 1: infeasible", phase_one_lp(), 1, 0, 1, 5},
      {"a node LP reports the node limit", boxed, 0, 3, 4, 3},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    lpkit::start();
    ASSERT_EQ(lpkit::prepare(c.lp), 0);
    // Bound flips start from the upper-bound-free slack start.
    for (int j = 1; j <= xn; ++j) {
      xkey[j] &= ~kKeyAtUpper;
      xx[j] = xlb[j];
    }
    xlptyp = 0;
    xlufdm = 1;
    xtmbeg = xclock();
    xmiter = c.miter;
    xbbphs = c.bbphs;
    xmitip = 0;  // a node LP's limit becomes xj / 2 + xm
    xsiplx();
    EXPECT_EQ(xrtcod, 1);
    EXPECT_EQ(xertyp, c.ert);
    EXPECT_EQ(lpsta, c.status);
    if (c.bbphs == 0) {
      EXPECT_EQ(xerin1, c.miter);
      EXPECT_EQ(xiter, c.miter);
    } else {
      // The limit xj / 2 + xm = 6 is tested once per pass; the ten bound
      // flips of phase 2 follow each other within one pass.
      EXPECT_EQ(xerin1, xj / 2 + xm);
      EXPECT_EQ(xiter, 10);
    }
  }
  // The time limit (minutes since the LP start) is tested at refactorizations.
  lpkit::start();
  ASSERT_EQ(lpkit::prepare(phase_one_lp()), 0);
  xlptyp = 0;
  xlufdm = 1;
  xtmbeg = xclock() - 61.0;
  xmxtlp = 1.0;
  xsiplx();
  EXPECT_EQ(xrtcod, 1);
  EXPECT_EQ(xertyp, 2);
  EXPECT_EQ(xerre1, 1.0);
  EXPECT_EQ(lpsta, 5);
}

TEST(PrimalSolve, InterruptStopsAtAPoll) {
  // 150 pivots: the poll at pass 100 finds the interrupt pending.
  lpkit::start();
  ASSERT_EQ(lpkit::prepare(diagonal_lp(150)), 0);
  xlptyp = 1;
  xlufdm = 1;
  xtmbeg = xclock();
  xctrlc = 1;
  zendra::set_interrupt_pending(true);
  xsiplx();
  zendra::set_interrupt_pending(false);
  EXPECT_EQ(xrtcod, 1);
  EXPECT_EQ(xertyp, 10);
  EXPECT_EQ(lpsta, 3);
  EXPECT_EQ(xiter, 99);
}

TEST(PrimalSolve, RingKeepsTheLast200PivotPositions) {
  // Dantzig with full major passes enters x250, x249, ... one per pivot, each
  // at the position of its row's logical; the run stops after 250 pivots,
  // before any refactorization renumbers the positions.
  lpkit::start();
  ASSERT_EQ(lpkit::prepare(diagonal_lp(250)), 0);
  xlptyp = 0;
  xdjscl = 0;
  xautom = 0;
  xcycsw = 0;
  xfrinv = 100000;
  xlufdm = 1;
  xtmbeg = xclock();
  xmiter = 250;
  xsiplx();
  ASSERT_EQ(xertyp, 1);
  EXPECT_EQ(xnpivs, 250);
  EXPECT_EQ(xndgpv, 0);
  EXPECT_EQ(xprun.ring_count, 200);
  EXPECT_EQ(xprun.ring_cursor, 50);
  std::vector<int> pos_of(xn + 1, 0);
  for (int k = 1; k <= xm; ++k)
    if (xh[k] <= xn) pos_of[xh[k]] = k;
  const std::int32_t* ring = as_ints(xtable);
  for (int p = 51; p <= 250; ++p) {
    const int slot = (p - 1) % 200 + 1;
    EXPECT_EQ(ring[slot], pos_of[251 - p]) << "pivot " << p;
  }
}

TEST(PrimalSolve, ProgressEventsOfTheInitialLp) {
  lpkit::start();
  ASSERT_EQ(lpkit::prepare(phase_one_lp()), 0);
  xlptyp = 0;
  xlufdm = 1;
  xtmbeg = xclock();
  xdispl = 3;
  const std::string shown = lpkit::events_shown();
  ASSERT_EQ(lpsta, 0);
  const std::vector<std::vector<std::string>> rows = lpkit::event_rows(shown);
  ASSERT_EQ(rows.size(), 2u) << shown;
  // Start: row 1 short by 2; both columns price out with violation 1.
  EXPECT_EQ(rows[0][0], "0");
  EXPECT_EQ(rows[0][2], "0.000000e+00");
  EXPECT_EQ(rows[0][3], "2.000000e+00");
  EXPECT_EQ(rows[0][4], "1.414214e+00");
  // At the confirmation: the optimum, nothing infeasible.
  EXPECT_EQ(rows[1][0], std::to_string(xiter));
  EXPECT_EQ(rows[1][2], "2.000000e+00");
  EXPECT_EQ(rows[1][3], "0.000000e+00");
  EXPECT_EQ(rows[1][4], "0.000000e+00");
  // None in the integer phase.
  lpkit::start();
  ASSERT_EQ(lpkit::prepare(phase_one_lp()), 0);
  xlptyp = 0;
  xlufdm = 1;
  xdispl = 3;
  xbbphs = 3;
  EXPECT_EQ(lpkit::events_shown(), "");
}

TEST(PrimalSolve, DualRunsHandOverToThePrimal) {
  // A dual run stopped by the iteration limit (lpsta above 2) is followed by
  // a hypersparse primal run with modified devex; the caller's engine type
  // comes back.
  lpkit::start();
  ASSERT_EQ(lpkit::prepare(phase_one_lp()), 0);
  xoutlv = 2;
  xlptyp = 2;
  xlufdm = 1;
  xtmbeg = xclock();
  xmiter = 0;
  const int primal_runs = xnprlp;
  xsiplx();
  EXPECT_EQ(xnprlp, primal_runs + 1);
  EXPECT_TRUE(logged("- hypersparse primal simplex"));
  EXPECT_TRUE(logged("- use modified devex pricing"));
  EXPECT_EQ(xlptyp, 2);
  EXPECT_EQ(xertyp, 1);
}

TEST(PrimalSolve, NodeLpBuildsAMissingRowIndex) {
  // A node LP keeps the root's row-wise index; without one it builds it.
  DenseLp lp(30, 45);
  const double z = planted_lp(lp, 7);
  lpkit::start();
  ASSERT_EQ(lpkit::prepare(lp), 0);
  for (int i = 1; i <= xm + 1; ++i) isrp[i] = 0;
  xlptyp = 0;
  xdjscl = 3;
  xbbphs = 1;
  xmitip = 100000;
  xlufdm = 1;
  xtmbeg = xclock();
  xsiplx();
  EXPECT_EQ(isrp[1], 1);
  expect_optimal(lp, z);
}

TEST(PrimalSolve, ColumnsRemovedFromASingularBasisGoOntoTheirBounds) {
  // min -x1 - x2 - x3 s.t. x1 + x2 + x3 <= 6, x1 + x2 <= 4, x in [0, 5]; the
  // start basis {x1, x2} is singular (equal columns), its values off bounds.
  DenseLp lp(2, 3);
  lp.row(1, -kInf, 6, {1, 1, 1});
  lp.row(2, -kInf, 4, {1, 1, 0});
  lp.c = {0, -1, -1, -1};
  for (int j = 1; j <= 3; ++j) lp.ub[j] = 5.0;
  lpkit::start();
  ASSERT_EQ(lpkit::prepare(lp), 0);
  for (int j : {1, 2}) xkey[j] = (xkey[j] | kKeyBasic) & ~kKeyAtUpper;
  for (int i : {1, 2}) xkey[xn + i] &= ~kKeyBasic;
  xh[1] = 1;
  xh[2] = 2;
  xbxx[1] = 1.5;
  xbxx[2] = 2.5;
  xlptyp = 0;
  xlufdm = 1;
  xtmbeg = xclock();
  xsiplx();
  EXPECT_GE(xnsgbs, 1);
  expect_optimal(lp, -6.0);
}

}  // namespace
