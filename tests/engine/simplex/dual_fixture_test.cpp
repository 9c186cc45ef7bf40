// The dual simplex end to end on small LPs with hand-computed optima: from a
// dual feasible slack start, without perturbation, through the simplex
// driver and through the dual itself under each pricing strategy; the
// verdicts, the limits, the cut-off, the log lines and the events.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "driver/progress.h"
#include "engine/core/blocks.h"
#include "engine/core/clock.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/lu/lufile.h"
#include "engine/simplex/dual.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/simplex.h"
#include "platform/zendra/host.h"
#include "tests/engine/simplex/lp_kit.h"

namespace {

using namespace orbe;
using lpkit::DenseLp;
using lpkit::kInf;
using lpkit::finish;
using lpkit::start_dual;
using Result = lpkit::RunEnd;  // what a run left, with the kit's check

// How a run is made: through the simplex driver, or the dual alone with a
// pricing strategy.
enum How { kDriver = 0, kPlain = 1, kDevex = 2, kSteepest = 3 };

// Loads the LP, puts the state the LP driver leaves before the simplex
// (slack basis, a factorization due, the clock started), runs, and checks.
Result run(const DenseLp& lp, How how) {
  if (start_dual(lp) != 0) return Result{xrtcod, xertyp, -1, 0, 0, 0.0, {}};
  if (how == kDriver) {
    xsiplx();
  } else {
    xdjscl = how;
    xdual();
  }
  return finish(lp);
}

// ---- the fixtures ----

// min 2x1 + 3x2, x1 + x2 >= 4, x1 + 3x2 >= 6: optimum 9 at (3, 1).
DenseLp covering() {
  DenseLp lp(2, 2);
  lp.row(1, 4, kInf, {1, 1});
  lp.row(2, 6, kInf, {1, 3});
  lp.c = {0, 2, 3};
  return lp;
}

// min -x1 - 2x2, x1 + x2 <= 3, both boxed in [0, 2] (they start at their
// upper bounds): optimum -5 at (1, 2).
DenseLp boxed_negative() {
  DenseLp lp(1, 2);
  lp.row(1, -kInf, 3, {1, 1});
  lp.c = {0, -1, -2};
  lp.ub = {0, 2, 2};
  return lp;
}

// min x1 + x2, x1 - x3 >= 1, x2 + x3 >= 1, x3 free with cost 0: optimum 2.
DenseLp free_column() {
  DenseLp lp(2, 3);
  lp.row(1, 1, kInf, {1, 0, -1});
  lp.row(2, 1, kInf, {0, 1, 1});
  lp.c = {0, 1, 1, 0};
  lp.lb[3] = -kInf;
  return lp;
}

// min x1 + 2x2 + 3x3, x1 + x2 + x3 = 6, x1 <= 2, x2 <= 3: optimum 11.
DenseLp equality() {
  DenseLp lp(1, 3);
  lp.row(1, 6, 6, {1, 1, 1});
  lp.c = {0, 1, 2, 3};
  lp.ub = {0, 2, 3, kInf};
  return lp;
}

// min x1 + x2 with three rows active at (1, 1): a degenerate vertex, 2.
DenseLp degenerate() {
  DenseLp lp(3, 2);
  lp.row(1, 2, kInf, {1, 1});
  lp.row(2, 3, kInf, {1, 2});
  lp.row(3, 3, kInf, {2, 1});
  lp.c = {0, 1, 1};
  return lp;
}

// min x1 + 2x2 + 3x3 + 4x4 + 5x5 on [0, 1] each, sum >= 3.5: the ratio test
// passes the breakpoints 1, 2 and 3 and the fourth column enters: 8.
DenseLp breakpoints() {
  DenseLp lp(1, 5);
  lp.row(1, 3.5, kInf, {1, 1, 1, 1, 1});
  lp.c = {0, 1, 2, 3, 4, 5};
  lp.ub = {0, 1, 1, 1, 1, 1};
  return lp;
}

// max 3x1 + 2x2, x1 + x2 <= 4, x1 + 3x2 <= 6, x1 in [0, 3], x2 in [0, 5]:
// optimum 11 at (3, 1).
DenseLp maximisation() {
  DenseLp lp(2, 2);
  lp.row(1, -kInf, 4, {1, 1});
  lp.row(2, -kInf, 6, {1, 3});
  lp.c = {0, 3, 2};
  lp.ub = {0, 3, 5};
  lp.maximise = true;
  return lp;
}

struct Fixture {
  std::string name;
  DenseLp (*make)();
  double optimum;
};

const std::vector<Fixture>& fixtures() {
  static const std::vector<Fixture> f = {
      {"rows >= with costs >= 0", covering, 9.0},
      {"boxed columns with negative costs", boxed_negative, -5.0},
      {"free column with cost 0", free_column, 2.0},
      {"equality row", equality, 11.0},
      {"degenerate vertex", degenerate, 2.0},
      {"several boxed breakpoints", breakpoints, 8.0},
      {"maximisation", maximisation, 11.0},
  };
  return f;
}

// Each fixture through the driver and through the dual under the three
// pricing strategies: optimal, the point primal and the duals dual feasible,
// the known optimum in the user's sign.
TEST(DualFixtures, SolveToTheirOptima) {
  for (const Fixture& f : fixtures()) {
    for (How how : {kDriver, kPlain, kDevex, kSteepest}) {
      SCOPED_TRACE(f.name + ", run " + std::to_string(how));
      const DenseLp lp = f.make();
      const Result r = run(lp, how);
      EXPECT_EQ(r.rc, 0) << "message " << r.ertyp;
      EXPECT_EQ(r.lpsta, 0);
      EXPECT_EQ(r.calps, 0);
      EXPECT_TRUE(r.check.ok()) << r.check.text();
      EXPECT_NEAR(r.check.objective, f.optimum, 1e-9);
      EXPECT_NEAR(r.lpfun, f.optimum, 1e-9);
    }
  }
}

// The breakpoints of one row are passed in a single iteration.
TEST(DualFixtures, BoundFlippingTakesOneIteration) {
  const Result r = run(breakpoints(), kDriver);
  ASSERT_EQ(r.lpsta, 0);
  EXPECT_EQ(r.iter, 1);
}

// Lines of the captured log that start with `head`.
int count_lines(const std::string& head) {
  int n = 0;
  for (const std::string& l : orbe_test::captured()) n += l.rfind(head, 0) == 0 ? 1 : 0;
  return n;
}

// x1 + x2 >= 5 with x1, x2 in [0, 1]: infeasible at the third ratio test in
// a row without an entering variable, after two confirming factorizations.
TEST(DualFixtures, PrimalInfeasibleLp) {
  DenseLp lp(1, 2);
  lp.row(1, 5, kInf, {1, 1});
  lp.c = {0, 1, 1};
  lp.ub = {0, 1, 1};
  ASSERT_EQ(start_dual(lp), 0);
  xoutlv = 2;
  xsiplx();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(lpsta, 1);
  EXPECT_EQ(count_lines(" - luf: 9"), 2);
  EXPECT_EQ(count_lines(" - luf: 1"), 1);
  EXPECT_EQ(xnfact, 3);
}

// A slack basis that is optimal: one confirming factorization, no iteration.
TEST(DualFixtures, OptimalStart) {
  DenseLp lp(1, 2);
  lp.row(1, -kInf, 10, {1, 1});
  lp.c = {0, 1, 1};
  lp.lb[1] = 1;
  ASSERT_EQ(start_dual(lp), 0);
  xoutlv = 3;
  xsiplx();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(lpsta, 0);
  EXPECT_EQ(xiter, 0);
  EXPECT_DOUBLE_EQ(xlpfun, 1.0);
  EXPECT_EQ(count_lines(" - luf: 9"), 1);
  EXPECT_EQ(count_lines(" - primal feasible"), 2);
  EXPECT_EQ(count_lines(" - dual feasible"), 1);
  // At output level 2 the dual feasible line is not written.
  ASSERT_EQ(start_dual(lp), 0);
  xoutlv = 2;
  xsiplx();
  EXPECT_EQ(count_lines(" - primal feasible"), 2);
  EXPECT_EQ(count_lines(" - dual feasible"), 0);
}

// The iteration limit: message 1 with the limit in the initial LP; a quiet
// hand-over to the primal without counting the run in branch-and-cut.
TEST(DualFixtures, IterationLimit) {
  ASSERT_EQ(start_dual(covering()), 0);
  xmiter = 1;
  xdjscl = 3;
  xdual();
  EXPECT_EQ(xrtcod, 1);
  EXPECT_EQ(xertyp, 1);
  EXPECT_EQ(xerin1, 1);
  EXPECT_EQ(xiter, 1);

  ASSERT_EQ(start_dual(covering()), 0);
  xbbphs = 1;
  xzubnd = 1e30;
  xmiter = 1;
  xiter = 40;
  xdual();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xertyp, 0);
  EXPECT_EQ(lpsta, 5);
  EXPECT_EQ(xcalps, 1);
  EXPECT_EQ(xlufdm, 1);
  EXPECT_EQ(xiter, 40);
}

// The time limit, in minutes since the start of the LP, at a refactorization.
TEST(DualFixtures, TimeLimit) {
  ASSERT_EQ(start_dual(covering()), 0);
  xmxtlp = 1.0;
  xtmbeg = xclock() - 120.0;
  xdual();
  EXPECT_EQ(xrtcod, 1);
  EXPECT_EQ(xertyp, 2);
  EXPECT_DOUBLE_EQ(xerre1, 1.0);
}

// 150 rows x_i >= 1: the interrupt seen at the 100th pass stops the run.
TEST(DualFixtures, Interrupt) {
  DenseLp lp(150, 150);
  for (int i = 1; i <= 150; ++i) {
    lp.at(i, i) = 1.0;
    lp.rl[i] = 1.0;
    lp.c[i] = 1.0;
  }
  ASSERT_EQ(start_dual(lp), 0);
  xctrlc = 1;
  zendra::set_interrupt_pending(true);
  xdual();
  zendra::set_interrupt_pending(false);
  EXPECT_EQ(xrtcod, 1);
  EXPECT_EQ(xertyp, 10);
  EXPECT_LT(xiter, 100);
  // Without polling it runs to the optimum of 150.
  ASSERT_EQ(start_dual(lp), 0);
  xdual();
  EXPECT_EQ(lpsta, 0);
  EXPECT_EQ(xiter, 150);
  xscatb();
  EXPECT_NEAR(lpkit::check(lp, lpkit::engine_solution()).objective, 150.0, 1e-9);
}

// A node LP whose objective passes the cut-off is cut off after a confirming
// factorization.
TEST(DualFixtures, CutOff) {
  ASSERT_EQ(start_dual(covering()), 0);
  xoutlv = 2;
  xbbphs = 1;
  xzubnd = 5.0;
  const int npdua = xnpdua;
  xsiplx();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(lpsta, 1);
  EXPECT_EQ(xnpdua, npdua + 1);
  EXPECT_EQ(xnfact, 2);  // the first factorization and the confirming one
  // Above the optimum the node LP is solved, and no cut-off is counted.
  ASSERT_EQ(start_dual(covering()), 0);
  xbbphs = 1;
  xzubnd = 10.0;
  const int before = xnpdua;
  xsiplx();
  EXPECT_EQ(lpsta, 0);
  EXPECT_EQ(xnpdua, before);
}

// Every exit gives the run's settings back.
TEST(DualFixtures, SettingsComeBack) {
  ASSERT_EQ(start_dual(covering()), 0);
  xfrinv = 0;
  xdjscl = 1;
  xtolx1 = 2e-6;
  xtolx2 = 3e-5;
  xdstat = 1;
  xdual();
  EXPECT_EQ(xfrinv, 0);
  EXPECT_EQ(xdjscl, 1);
  EXPECT_EQ(xtolx1, 2e-6);
  EXPECT_EQ(xtolx2, 3e-5);
  EXPECT_EQ(xdstat, 1);
  EXPECT_EQ(xlptyp, 2);
}

// The detailed iteration log every xfrlog iterations at output level 3 in
// the initial LP, from the second pass on; none below level 3 or in
// branch-and-cut.
TEST(DualFixtures, IterationLog) {
  // A detailed line: blank, I7, I7, blank, I7, D12.4, blank, I6, blank,
  // D14.5, blank, I5, D12.4.
  auto detailed = [] {
    int n = 0;
    for (const std::string& l : orbe_test::captured()) {
      if (l.size() != 75 || l.find("D") == std::string::npos) continue;
      n += l.substr(0, 8).find_first_not_of(' ') != std::string::npos ? 1 : 0;
    }
    return n;
  };
  struct Case {
    int outlv, frlog, bbphs, lines;
  };
  for (const Case& c : {Case{3, 1, 0, 1}, Case{2, 1, 0, 0}, Case{3, 0, 0, 0}, Case{3, 1, 1, 0}}) {
    SCOPED_TRACE(c.outlv * 100 + c.frlog * 10 + c.bbphs);
    ASSERT_EQ(start_dual(covering()), 0);
    xoutlv = c.outlv;
    xfrlog = c.frlog;
    xbbphs = c.bbphs;
    xzubnd = 1e30;
    xdjscl = 3;
    xdual();
    ASSERT_EQ(lpsta, 0);
    EXPECT_EQ(detailed(), c.lines);
  }
}

// LP-iteration events of the initial LP with a display that wants them: one
// after the first factorization and one at the end, in the payload order of
// the display (iteration, time, objective, primal and dual infeasibility).
TEST(DualFixtures, IterationEvents) {
  ASSERT_EQ(start_dual(covering()), 0);
  xdispl = 3;
  const std::string shown = lpkit::events_shown();
  ASSERT_EQ(lpsta, 0);
  EXPECT_EQ(xiter, 2);
  const std::vector<std::vector<std::string>> rows = lpkit::event_rows(shown);
  ASSERT_EQ(rows.size(), 2u) << shown;
  // Start: objective 0, the rows short by 4 and 6 (norm sqrt(52)).
  EXPECT_EQ(rows[0][0], "0");
  EXPECT_EQ(rows[0][2], "0.000000e+00");
  EXPECT_EQ(rows[0][3], "7.211103e+00");
  EXPECT_EQ(rows[0][4], "0.000000e+00");
  // End: two iterations, the optimum, nothing infeasible.
  EXPECT_EQ(rows[1][0], "2");
  EXPECT_EQ(rows[1][2], "9.000000e+00");
  EXPECT_EQ(rows[1][3], "0.000000e+00");
  // No events in branch-and-cut.
  ASSERT_EQ(start_dual(covering()), 0);
  xdispl = 3;
  xbbphs = 1;
  xzubnd = 1e30;
  EXPECT_EQ(lpkit::events_shown(), "");
}

// A node LP re-solved from the previous optimal basis after a bound change,
// without a pending refactorization: the dual starts from the current
// factors and reaches the new optimum.
TEST(DualFixtures, NodeLpFromThePreviousBasis) {
  DenseLp lp = covering();
  ASSERT_EQ(start_dual(lp), 0);
  xsiplx();
  ASSERT_EQ(lpsta, 0);
  const int facts = xnfact;
  lp.ub[1] = 2.0;  // the branch x1 <= 2: optimum 10 at (2, 2)
  xub[1] = 2.0;
  xbbphs = 1;
  xzubnd = 1e30;
  xlufdm = 0;
  xsiplx();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(lpsta, 0);
  EXPECT_EQ(xcalps, 0);
  EXPECT_NEAR(xlpobj, 10.0, 1e-9);
  xscatb();
  const lpkit::CheckResult c = lpkit::check(lp, lpkit::engine_solution(), 1e-6);
  EXPECT_TRUE(c.ok()) << c.text();
  EXPECT_NEAR(c.objective, 10.0, 1e-9);
  EXPECT_EQ(xnfact, facts + 1);  // only the confirming factorization
}

}  // namespace
