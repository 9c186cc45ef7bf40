// The dual simplex from starts that are not dual feasible: the phase 1 runs,
// and each small LP ends at its hand-computed optimum with a point the kit
// finds primal feasible and duals it finds dual feasible.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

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
#include "tests/engine/simplex/lp_kit.h"

namespace {

using namespace orbe;
using lpkit::DenseLp;
using lpkit::kInf;

// Runs start from the state the LP driver leaves before the simplex (slack
// basis, a factorization due, the clock started; no perturbation unless
// asked) and end with the kit's check.
using lpkit::finish;
using lpkit::start_dual;
using Result = lpkit::RunEnd;

int count_lines(const std::string& head) {
  int n = 0;
  for (const std::string& l : orbe_test::captured()) n += l.rfind(head, 0) == 0 ? 1 : 0;
  return n;
}

// ---- the fixtures: each slack start is dual infeasible ----

// min -x1 - x2, x1 + 2x2 <= 4, 3x1 + x2 <= 6, x >= 0: -2.8 at (1.6, 1.2).
DenseLp below_only() {
  DenseLp lp(2, 2);
  lp.row(1, -kInf, 4, {1, 2});
  lp.row(2, -kInf, 6, {3, 1});
  lp.c = {0, -1, -1};
  return lp;
}

// min x1 + 2y - z with y, z free: y - x1 >= -3, z - y <= 1, z + x1 <= 4:
// -4 at (0, -3, -2). Both free columns are dual infeasible at the start.
DenseLp free_columns() {
  DenseLp lp(3, 3);
  lp.row(1, -3, kInf, {-1, 1, 0});
  lp.row(2, -kInf, 1, {0, -1, 1});
  lp.row(3, -kInf, 4, {1, 0, 1});
  lp.c = {0, 1, 2, -1};
  lp.lb = {0, 0, -kInf, -kInf};
  return lp;
}

// max 3x1 + 2x2, x1 + x2 <= 4, x1 + 3x2 <= 6, x >= 0: 12 at (4, 0).
DenseLp maximisation() {
  DenseLp lp(2, 2);
  lp.row(1, -kInf, 4, {1, 1});
  lp.row(2, -kInf, 6, {1, 3});
  lp.c = {0, 3, 2};
  lp.maximise = true;
  return lp;
}

// min -x1 - 2x2 + x3, x1 + x2 + x3 = 5, x1 - x2 <= 1, x2 <= 3, x3 in [0, 2]:
// -8 at (2, 3, 0).
DenseLp mixed() {
  DenseLp lp(3, 3);
  lp.row(1, 5, 5, {1, 1, 1});
  lp.row(2, -kInf, 1, {1, -1, 0});
  lp.row(3, -kInf, 3, {0, 1, 0});
  lp.c = {0, -1, -2, 1};
  lp.ub = {0, kInf, kInf, 2};
  return lp;
}

// min -(x1 + x2 + x3 + x4), x1 + x2 <= 2, x3 + x4 <= 3, x1 + x3 <= 2.5,
// x2 + x4 <= 2.5, x >= 0: -5 on a whole face (dual degenerate).
DenseLp equal_costs() {
  DenseLp lp(4, 4);
  lp.row(1, -kInf, 2, {1, 1, 0, 0});
  lp.row(2, -kInf, 3, {0, 0, 1, 1});
  lp.row(3, -kInf, 2.5, {1, 0, 1, 0});
  lp.row(4, -kInf, 2.5, {0, 1, 0, 1});
  lp.c = {0, -1, -1, -1, -1};
  return lp;
}

struct Fixture {
  std::string name;
  DenseLp (*make)();
  double optimum;
  bool perturbed;  // few distinct costs: the default perturbation applies
};

const std::vector<Fixture>& fixtures() {
  static const std::vector<Fixture> f = {
      {"bounded below only, negative costs", below_only, -2.8, true},
      {"free columns with costs", free_columns, -4.0, false},
      {"maximisation", maximisation, 12.0, false},
      {"equality, boxed and one-sided columns", mixed, -8.0, false},
      {"equal costs, degenerate optimum", equal_costs, -5.0, true},
  };
  return f;
}

// Each fixture through the simplex driver and through the dual under each
// pricing strategy: Pan's phase 1 makes the basis dual feasible and the dual
// finishes without the primal.
TEST(DualPhase1Fixtures, SolveToTheirOptima) {
  for (const Fixture& f : fixtures()) {
    for (int how : {0, 1, 2, 3}) {
      SCOPED_TRACE(f.name + ", run " + std::to_string(how));
      const DenseLp lp = f.make();
      ASSERT_EQ(start_dual(lp), 0);
      xoutlv = 2;
      if (how == 0) {
        xsiplx();
      } else {
        xdjscl = how;
        xdual();
      }
      const Result r = finish(lp);
      EXPECT_EQ(r.rc, 0) << "message " << r.ertyp;
      EXPECT_EQ(r.lpsta, 0);
      EXPECT_EQ(r.calps, 0);
      EXPECT_TRUE(r.check.ok()) << r.check.text();
      EXPECT_NEAR(r.check.objective, f.optimum, 1e-9);
      EXPECT_NEAR(r.lpfun, f.optimum, 1e-9);
      EXPECT_GE(count_lines(" - use Pan phase 1"), 1);
      EXPECT_GE(count_lines(" - dual feasible at iteration "), 1);
      for (int j = 1; j <= xj; ++j) EXPECT_EQ(xkey[j] & kKeyBit30, 0) << j;
    }
  }
}

// With the cost perturbation on (the default type 1): each fixture ends at
// the optimum of the unperturbed LP, with the saved costs back exactly and
// the basic costs following the basis; a second run repeats the first.
TEST(DualPhase1Fixtures, PerturbedRunsEndOnTheTrueCosts) {
  for (const Fixture& f : fixtures()) {
    SCOPED_TRACE(f.name);
    const DenseLp lp = f.make();
    std::vector<double> x0;
    int it0 = -1;
    for (int pass = 0; pass < 2; ++pass) {
      ASSERT_EQ(start_dual(lp, 1), 0);
      std::vector<double> cost(xcost, xcost + xj + 1);
      xoutlv = 2;
      xsiplx();
      // Few distinct costs turn the perturbation on.
      EXPECT_EQ(xdpmod, f.perturbed ? 1 : 0);
      EXPECT_EQ(count_lines(" - perturbation computed"), xdpmod);
      EXPECT_EQ(count_lines(" - perturb obj. function"), xdpmod);
      for (int j = 1; j <= xj; ++j) EXPECT_EQ(xcost[j], cost[j]) << j;
      for (int i = 1; i <= xm; ++i) EXPECT_EQ(xbcost[i], xcost[xh[i]]) << i;
      const Result r = finish(lp);
      EXPECT_EQ(r.rc, 0) << "message " << r.ertyp;
      EXPECT_EQ(r.lpsta, 0);
      EXPECT_TRUE(r.check.ok()) << r.check.text();
      EXPECT_NEAR(r.check.objective, f.optimum, 1e-9);
      EXPECT_NEAR(r.lpfun, f.optimum, 1e-9);
      std::vector<double> x(xx, xx + xj + 1);
      if (pass == 0) {
        x0 = x;
        it0 = xiter;
      } else {
        EXPECT_EQ(xiter, it0);
        EXPECT_EQ(x, x0);
      }
    }
  }
}

// Only boxed columns are dual infeasible (a start that has them at the
// wrong bounds): Pan's list is empty, the phase ends at once, and the bound
// choice by sign puts them where their reduced costs ask.
TEST(DualPhase1Fixtures, OnlyBoxedInfeasibilities) {
  // min -x1 - x2 + x3, x1 + x2 + x3 <= 1.5, x1, x2, x3 in [0, 1]: -1.5.
  DenseLp lp(1, 3);
  lp.row(1, -kInf, 1.5, {1, 1, 1});
  lp.c = {0, -1, -1, 1};
  lp.ub = {0, 1, 1, 1};
  ASSERT_EQ(start_dual(lp), 0);
  // Columns 1 and 2 at their lower bounds, column 3 at its upper bound.
  xkey[1] &= ~kKeyAtUpper;
  xkey[2] &= ~kKeyAtUpper;
  xkey[3] |= kKeyAtUpper;
  xoutlv = 2;
  xsiplx();
  const Result r = finish(lp);
  EXPECT_EQ(r.rc, 0) << "message " << r.ertyp;
  EXPECT_EQ(r.lpsta, 0);
  EXPECT_TRUE(r.check.ok()) << r.check.text();
  EXPECT_NEAR(r.check.objective, -1.5, 1e-9);
  EXPECT_EQ(count_lines(" - use Pan phase 1"), 1);
  EXPECT_EQ(count_lines(" - dual feasible at iteration            0"), 1);
  EXPECT_EQ(xx[3], 0.0);
}

// A generated LP on which Pan's method stops making progress when the
// strategy switch looks every other iteration (xfrinv 1): the run moves to
// Fourer's auxiliary problem, which ends dual feasible, and phase 2 finishes.
//   min -2x1 - 2x2 - 4x3 + 4x4 + 2x5, x1, x2, x3 >= 0, x4 <= 3, x5 free
//   3x1 + 3x2 + 2x3 <= 6;  -2 <= 3x1 + 3x3 - 2x4 <= 1;  -x1 + 2x2 + 3x4 >= 5;
//   -x2 - 3x3 + 3x4 + x5 >= 1;  3x3 <= 5.
// With x5 = 1 + x2 + 3x3 - 3x4 the objective is 2 - 2(x1 + x4) + 2x3, least
// at x4 = 3, x1 = 2, x2 = x3 = 0: -8, x5 = -8.
DenseLp fourer() {
  DenseLp lp(5, 5);
  lp.row(1, -kInf, 6, {3, 3, 2, 0, 0});
  lp.row(2, -2, 1, {3, 0, 3, -2, 0});
  lp.row(3, 5, kInf, {-1, 2, 0, 3, 0});
  lp.row(4, 1, kInf, {0, -1, -3, 3, 1});
  lp.row(5, -kInf, 5, {0, 0, 3, 0, 0});
  lp.c = {0, -2, -2, -4, 4, 2};
  lp.lb = {0, 0, 0, 0, -kInf, -kInf};
  lp.ub = {0, kInf, kInf, kInf, 3, kInf};
  return lp;
}

TEST(DualPhase1Fixtures, FourerAuxiliaryProblem) {
  const DenseLp lp = fourer();
  ASSERT_EQ(start_dual(lp), 0);
  xfrinv = 1;
  xoutlv = 2;
  xobjcn = 0.75;
  for (int i = 1; i <= xm; ++i) xmrhs[i] = 0.0;
  std::vector<double> lb(xlb, xlb + xj + 1), ub(xub, xub + xj + 1);
  xdual();
  const double objcn = xobjcn;
  xobjcn = 0.0;  // the kit's optimum has no constant
  const Result r = finish(lp);
  EXPECT_EQ(r.rc, 0) << "message " << r.ertyp;
  EXPECT_EQ(r.lpsta, 0);
  EXPECT_EQ(r.calps, 0);
  EXPECT_TRUE(r.check.ok()) << r.check.text();
  EXPECT_NEAR(r.check.objective, -8.0, 1e-9);
  EXPECT_EQ(count_lines(" - use Pan phase 1"), 1);
  EXPECT_EQ(count_lines(" - bad convergence in Pan, minimize sum of dual infeasibilities"), 1);
  EXPECT_EQ(count_lines(" - use Fourer phase 1"), 1);
  EXPECT_EQ(count_lines(" - dual feasible at iteration "), 1);
  // The true bounds, right-hand sides and constant are back exactly.
  EXPECT_EQ(objcn, 0.75);
  for (int j = 1; j <= xj; ++j) {
    EXPECT_EQ(xlb[j], lb[j]) << j;
    EXPECT_EQ(xub[j], ub[j]) << j;
    EXPECT_EQ(xkey[j] & kKeyBit30, 0) << j;
  }
  for (int i = 1; i <= xm; ++i) EXPECT_EQ(xmrhs[i], 0.0);
  EXPECT_TRUE(xkey[5] & kKeyFree);
}

// LPs whose dual cannot become feasible: the dual run ends without an error
// and hands the LP to the primal simplex with a fresh factorization asked
// for.
//   unbounded: min -x1, x1 - x2 <= 1, x >= 0 (Pan finds no leaving row);
//   infeasible both ways: min -x1, x2 <= -1, x1 + x2 >= 0, x >= 0;
//   after Fourer's phase: a generated LP whose auxiliary problem ends with
//   a variable dual infeasible at a former infinite bound.
DenseLp unbounded() {
  DenseLp lp(1, 2);
  lp.row(1, -kInf, 1, {1, -1});
  lp.c = {0, -1, 0};
  return lp;
}

DenseLp infeasible_both() {
  DenseLp lp(2, 2);
  lp.row(1, -kInf, -1, {0, 1});
  lp.row(2, 0, kInf, {1, 1});
  lp.c = {0, -1, 0};
  return lp;
}

//   min 2x1 - 2x2 - 2x3 - x4, x1, x2, x3 >= 0, x4 free;
//   -4 <= 2x1 - x3 + x4 <= -1;  -x1 - 2x4 <= 1;  4 <= -2x2 - x3 - 3x4 <= 7;
//   -x1 - 3x2 <= 2.
// It has no feasible point either: rows 2 and 3 need x4 in
// [-(1 + x1)/2, -(4 + 2x2 + x3)/3], row 1 then x3 >= 0.5 + 1.5x1, and
// together they ask 3 + 3x1 >= 9 + 3x1.
DenseLp fourer_fails() {
  DenseLp lp(4, 4);
  lp.row(1, -4, -1, {2, 0, -1, 1});
  lp.row(2, -kInf, 1, {-1, 0, 0, -2});
  lp.row(3, 4, 7, {0, -2, -1, -3});
  lp.row(4, -kInf, 2, {-1, -3, 0, 0});
  lp.c = {0, 2, -2, -2, -1};
  lp.lb = {0, 0, 0, 0, -kInf};
  return lp;
}

TEST(DualPhase1Fixtures, DualFeasibilityOutOfReachHandsOver) {
  struct Case {
    std::string name;
    DenseLp (*make)();
    int frinv;
    const char* line;  // a line the run writes on its way
    int verdict;       // lpsta after the primal simplex
  };
  const std::vector<Case> table = {
      {"unbounded", unbounded, 0, " - use Pan phase 1", 2},
      {"infeasible both ways", infeasible_both, 0, " - use Pan phase 1", 1},
      {"Fourer's phase ends dual infeasible", fourer_fails, 1, " - use Fourer phase 1", 1},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    const DenseLp lp = c.make();
    ASSERT_EQ(start_dual(lp), 0);
    xfrinv = c.frinv;
    xoutlv = 2;
    std::vector<double> lb(xlb, xlb + xj + 1), ub(xub, xub + xj + 1);
    xdual();
    EXPECT_EQ(xrtcod, 0) << "message " << xertyp;
    EXPECT_EQ(lpsta, 5);
    EXPECT_EQ(xcalps, 1);
    EXPECT_EQ(xlufdm, 1);
    EXPECT_EQ(count_lines(c.line), 1);
    EXPECT_EQ(count_lines(" - dual feasible at iteration "), 0);
    for (int j = 1; j <= xj; ++j) {
      EXPECT_EQ(xlb[j], lb[j]) << j;
      EXPECT_EQ(xub[j], ub[j]) << j;
      EXPECT_EQ(xkey[j] & kKeyBit30, 0) << j;
    }
    // Through the simplex driver the primal simplex gives the verdict.
    ASSERT_EQ(start_dual(lp), 0);
    xfrinv = c.frinv;
    xsiplx();
    EXPECT_EQ(xrtcod, 0) << "message " << xertyp;
    EXPECT_EQ(lpsta, c.verdict);
  }
}

// Costs restored at the end leave the basis dual infeasible: the primal
// simplex finishes from it. The stored perturbation of an earlier decision is
// applied again (here a large one that moves the optimal vertex): in the
// initial LP with the default type, in branch-and-cut only with type 2.
//   min -x1 - x2, x1 + x2 <= 4, x1 <= 3, x2 <= 3: -4; perturbed costs
//   (-2, 1) have their optimum at (3, 0).
TEST(DualPhase1Fixtures, RestoredCostsGoToThePrimal) {
  DenseLp lp(3, 2);
  lp.row(1, -kInf, 4, {1, 1});
  lp.row(2, -kInf, 3, {1, 0});
  lp.row(3, -kInf, 3, {0, 1});
  lp.c = {0, -1, -1};
  struct Case {
    int bbphs, dptyp;
    bool applied;
  };
  for (const Case& c : {Case{0, 1, true}, Case{1, 2, true}, Case{1, 1, false}}) {
    SCOPED_TRACE("xbbphs " + std::to_string(c.bbphs) + ", xdptyp " + std::to_string(c.dptyp));
    ASSERT_EQ(start_dual(lp, c.dptyp), 0);
    std::vector<double> cost(xcost, xcost + xj + 1);
    xbbphs = c.bbphs;
    xzubnd = 1e30;
    xdpact = 1;
    xdpmod = 1;
    for (int j = 1; j <= xj; ++j) xpcost[j] = 0.0;
    xpcost[1] = -1.0;
    xpcost[2] = 2.0;
    xoutlv = 3;
    xsiplx();
    EXPECT_EQ(count_lines(" - perturbation computed"), 0);
    EXPECT_EQ(count_lines(" - perturb obj. function"), c.bbphs == 0 ? 1 : 0);
    EXPECT_EQ(count_lines(" - primal feas. dual inf.") > 0, c.applied);
    EXPECT_EQ(count_lines(" - dual incomplete - call primal") > 0, c.applied);
    for (int j = 1; j <= xj; ++j) EXPECT_EQ(xcost[j], cost[j]) << j;
    const Result r = finish(lp);
    EXPECT_EQ(r.rc, 0) << "message " << r.ertyp;
    EXPECT_EQ(r.lpsta, 0);
    EXPECT_TRUE(r.check.ok()) << r.check.text();
    EXPECT_NEAR(r.check.objective, -4.0, 1e-9);
    if (c.bbphs == 0) {
      EXPECT_NEAR(r.lpfun, -4.0, 1e-9);
    }
  }
}

}  // namespace
