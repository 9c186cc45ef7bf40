// The presolve entry without any pass (option mask 0, xscale 0): the bound
// checks and their messages, columns fixed and free rows removed at entry,
// the statistics lines, result 2 when nothing is left, the repair of slightly
// crossed bounds and a refused context. Hand-made LPs show fixing at entry,
// free rows and the final sweep: the reduced LP against hand values, and its
// optimum plus xobjcn against the original's by the kit's reference.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/params.h"
#include "engine/presolve/kaldr/presolve.h"
#include "platform/runtime/alloc.h"
#include "tests/engine/presolve/kaldr/kaldr_kit.h"

namespace {

using namespace orbe;
using kaldrkit::Args;
using lpkit::kInf;

class PresolveEntry : public ::testing::Test {
 protected:
  void SetUp() override { kaldrkit::start(); }
  void TearDown() override { lpkit::start(); }
};

// min x1 + 2 x2 + 3 x3  s.t.  x1 + x2 + x3 >= 4,  2 x1 - x3 <= 6,  x in [0, 10].
lpkit::DenseLp base_lp() {
  lpkit::DenseLp lp(2, 3);
  lp.c = {0, 1, 2, 3};
  lp.row(1, 4, kInf, {1, 1, 1});
  lp.row(2, -kInf, 6, {2, 0, -1});
  for (int j = 1; j <= 3; ++j) lp.ub[j] = 10;
  return lp;
}

TEST_F(PresolveEntry, EdgeCasesWithoutPasses) {
  struct Case {
    const char* name;
    std::function<void(lpkit::DenseLp&)> change;
    int result;
    int item;       // column j, or n + i for row i, whose state the case is about
    int stat;       // its status afterwards
    double lb, ub;  // its bounds afterwards
    const char* message;
    bool optimum;   // the reduced optimum is checked (the crossed LPs have none)
  };
  const double above = 1.5e-8, below = 0.5e-8;  // PRESFEAS is 1e-8
  // A crossing beyond PRESFEAS stops the presolve at entry; being within
  // (|v| + 1) PRESFEAS of the smaller bound v, it is still evened out at the
  // end like a crossing within PRESFEAS.
  const Case cases[] = {
      {"column crossed beyond PRESFEAS", [&](lpkit::DenseLp& lp) { lp.lb[2] = 1 + above, lp.ub[2] = 1; }, 4, 2, 3, 1,
       1, "Inconsistent bounds on variable 2", false},
      {"column crossed within PRESFEAS", [&](lpkit::DenseLp& lp) { lp.lb[2] = 1 + below, lp.ub[2] = 1; }, 0, 2, 0, 1,
       1, nullptr, false},
      {"row crossed beyond PRESFEAS", [&](lpkit::DenseLp& lp) { lp.rl[2] = 5 + above, lp.ru[2] = 5; }, 4, 5, 3, 5, 5,
       "Inconsistent bounds on constraint 2", false},
      {"row crossed within PRESFEAS", [&](lpkit::DenseLp& lp) { lp.rl[2] = 5 + below, lp.ru[2] = 5; }, 0, 5, 0, 5, 5,
       nullptr, false},
      {"lower bound 5, gap below 6 TPLUS", [](lpkit::DenseLp& lp) { lp.lb[1] = 5, lp.ub[1] = 5 + 5.9e-10; }, 0, 1,
       -3, 5, 5 + 5.9e-10, nullptr, true},
      {"lower bound 5, gap above 6 TPLUS", [](lpkit::DenseLp& lp) { lp.lb[1] = 5, lp.ub[1] = 5 + 6.1e-10; }, 0, 1, 0,
       5, 5 + 6.1e-10, nullptr, true},
      {"free row", [](lpkit::DenseLp& lp) { lp.rl[1] = -kInf, lp.ru[1] = kInf; }, 0, 4, -3, -kInf, kInf, nullptr,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kaldrkit::start();
    lpkit::DenseLp lp = base_lp();
    c.change(lp);
    Args a = kaldrkit::lay_out(lp);
    a.run();
    EXPECT_EQ(a.result, c.result);
    EXPECT_EQ(a.stat[c.item], c.stat);
    EXPECT_EQ(a.lb[c.item], c.lb);
    EXPECT_EQ(a.ub[c.item], c.ub);
    EXPECT_EQ(a.nhist, 0);  // nothing removed at entry enters the history
    if (c.message != nullptr) {
      EXPECT_TRUE(kaldrkit::was_logged(c.message));
    }
    // The statistics are written in every case, after the message.
    const auto& lines = orbe_test::captured();
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[lines.size() - 6], kaldrkit::logged(" "));
    EXPECT_EQ(lines.back().substr(0, 23), " Largest column count :");
    if (c.optimum) {
      EXPECT_TRUE(kaldrkit::same_optimum(lp, a));
    }
  }
}

TEST_F(PresolveEntry, EverythingRemovedGivesResultTwo) {
  lpkit::DenseLp lp(2, 2);
  lp.c = {0, 3, -1};
  lp.row(1, -kInf, kInf, {1, 2});
  lp.row(2, -kInf, kInf, {0, 4});
  lp.lb = {0, 2, -1};
  lp.ub = {0, 2, -1};
  Args a = kaldrkit::lay_out(lp);
  a.run();
  EXPECT_EQ(a.result, 2);
  EXPECT_EQ(a.nirow, 2);
  EXPECT_EQ(a.objcn, 3 * 2 + 1);
  EXPECT_EQ(a.nenta[1] + a.nenta[2], 0);
  EXPECT_TRUE(kaldrkit::contains_run(orbe_test::captured(), kaldrkit::statistics_lines(0, 0, 0, 0, 0)));
  EXPECT_TRUE(kaldrkit::same_optimum(lp, a));
}

TEST_F(PresolveEntry, ARefusedContextLeavesEveryArrayUntouched) {
  lpkit::DenseLp lp = base_lp();
  lp.lb[2] = lp.ub[2] = 1;  // would be fixed at entry
  Args a = kaldrkit::lay_out(lp, {.mask = 383, .scale = 2});
  a.nhist = 7;
  a.result = 9;
  Args before = a;
  rt::set_alloc_ceiling(64);  // smaller than the context block
  a.run();
  rt::set_alloc_ceiling(0);
  EXPECT_EQ(a.result, -2);
  EXPECT_EQ(a.nhist, 0);
  before.result = -2;
  before.nhist = 0;
  EXPECT_EQ(a.lb, before.lb);
  EXPECT_EQ(a.ub, before.ub);
  EXPECT_EQ(a.stat, before.stat);
  EXPECT_EQ(a.dscal, before.dscal);
  EXPECT_EQ(a.mrhs, before.mrhs);
  EXPECT_EQ(a.colval, before.colval);
  EXPECT_EQ(a.rowind, before.rowind);
  EXPECT_EQ(a.pretyp, before.pretyp);
  EXPECT_EQ(a.nzero, before.nzero);
  EXPECT_EQ(a.objcn, before.objcn);
  EXPECT_TRUE(orbe_test::captured().empty());
}

// Fixing at entry: x2 fixed at 1.5 leaves min x1 + 3 x3 with x1 + x3 >= 2.5,
// 2 x1 - x3 <= 6 and the constant 3; optimum 2.5 + 3 = 5.5. The same as a
// maximisation of the negated costs.
TEST_F(PresolveEntry, AFixedColumnLeavesItsShareInTheRowConstantsAndTheObjective) {
  for (bool maximise : {false, true}) {
    SCOPED_TRACE(maximise ? "max" : "min");
    kaldrkit::start();
    lpkit::DenseLp lp = base_lp();
    lp.lb[2] = lp.ub[2] = 1.5;
    if (maximise) {
      lp.maximise = true;
      lp.c = {0, -1, -2, -3};
    }
    Args a = kaldrkit::lay_out(lp);
    a.run();
    ASSERT_EQ(a.result, 0);
    EXPECT_EQ(a.stat[2], -3);
    EXPECT_EQ(a.pretyp[2], 1);
    EXPECT_EQ(a.nhist, 0);
    EXPECT_EQ(a.mrhs[1], -1.5);
    EXPECT_EQ(a.mrhs[2], 0.0);
    EXPECT_EQ(a.objcn, 3.0);
    EXPECT_EQ(a.nenta, (std::vector<std::int32_t>{0, 2, 0, 2}));
    EXPECT_EQ(a.nzero, 5);
    const kaldrkit::Reduced r = kaldrkit::read_reduced(a);
    ASSERT_EQ(r.lp.m, 2);
    ASSERT_EQ(r.lp.n, 2);
    EXPECT_EQ(r.col, (std::vector<int>{1, 3}));
    EXPECT_EQ(r.lp.c, (std::vector<double>{0, 1, 3}));
    EXPECT_EQ(r.lp.a, (std::vector<double>{1, 1, 2, -1}));
    EXPECT_EQ(r.lp.rl[1], 2.5);
    EXPECT_EQ(r.lp.ru[2], 6.0);
    EXPECT_EQ(r.stray, 0);
    EXPECT_TRUE(kaldrkit::contains_run(orbe_test::captured(), kaldrkit::statistics_lines(2, 2, 0, 4, 2)));
    const kaldrkit::Optimum opt = kaldrkit::reference(r.lp);
    ASSERT_EQ(opt.status, kaldrkit::Optimum::kOptimal);
    EXPECT_NEAR(opt.value + a.objcn, 5.5, 1e-12);
    EXPECT_TRUE(kaldrkit::same_optimum(lp, a));
  }
}

// Free rows: row 2 of min -x1 - x2 with x1 + 2 x2 <= 4, 3 x1 + x2 free and
// 3 x1 + x2 <= 6 (x1 >= 0, x2 free) is removed at entry; its entries leave
// the columns' active parts. Optimum -2.8 at (1.6, 1.2) either way.
TEST_F(PresolveEntry, AFreeRowLeavesTheActivePartsOfItsColumns) {
  lpkit::DenseLp lp(3, 2);
  lp.c = {0, -1, -1};
  lp.row(1, -kInf, 4, {1, 2});
  lp.row(2, -kInf, kInf, {3, 1});
  lp.row(3, -kInf, 6, {3, 1});
  lp.lb[2] = -kInf;
  Args a = kaldrkit::lay_out(lp);
  a.run();
  ASSERT_EQ(a.result, 0);
  EXPECT_EQ(a.stat[2 + 2], -3);
  EXPECT_EQ(a.nirow, 1);
  EXPECT_EQ(a.nhist, 0);
  for (int j = 1; j <= 2; ++j) {
    EXPECT_EQ(a.beg[j], a.colstart[j]);
    EXPECT_EQ(a.end[j] - a.beg[j] + 1, 2);
    EXPECT_EQ(a.nenta[j], 2);
    EXPECT_EQ(a.rowind[a.colstart[j + 1] - 1], 2);  // behind the active part
    for (int k = a.beg[j]; k <= a.end[j]; ++k) EXPECT_NE(a.rowind[k], 2);
  }
  const kaldrkit::Reduced r = kaldrkit::read_reduced(a);
  EXPECT_EQ(r.row, (std::vector<int>{1, 3}));
  EXPECT_EQ(r.lp.a, (std::vector<double>{1, 2, 3, 1}));
  EXPECT_EQ(r.lp.lb[2], -kInf);
  EXPECT_TRUE(kaldrkit::contains_run(orbe_test::captured(), kaldrkit::statistics_lines(2, 2, 1, 4, 2)));
  const kaldrkit::Optimum opt = kaldrkit::reference(r.lp);
  ASSERT_EQ(opt.status, kaldrkit::Optimum::kOptimal);
  EXPECT_NEAR(opt.value + a.objcn, -2.8, 1e-12);
  EXPECT_TRUE(kaldrkit::same_optimum(lp, a));
}

// The final sweep: in min x1 + x2 + x3 with x1 + x2 >= 12, x2 + x3 >= 3,
// x1, x3 in [0, 10] and x2 in [0, 2], a pass (here a stand-in) raises x2's
// lower bound to 2 as the first row implies; the sweep then removes x2 at 2
// (-8, in the history), leaving x1 >= 10, x3 >= 1 and the constant 2:
// optimum 13 either way.
TEST_F(PresolveEntry, TheFinalSweepRemovesColumnsWhoseBoundsHaveMet) {
  lpkit::DenseLp lp(2, 3);
  lp.c = {0, 1, 1, 1};
  lp.row(1, 12, kInf, {1, 1, 0});
  lp.row(2, 3, kInf, {0, 1, 1});
  lp.ub = {0, 10, 2, 10};
  Args a = kaldrkit::lay_out(lp, {.mask = 1});
  PresolveServices s;
  int loops = 0;
  s.loop = [&](PresolveContext&, PresolveArrays& p, std::int32_t&) {
    ++loops;
    p.lb[2] = 2;
  };
  a.run(s);
  ASSERT_EQ(a.result, 0);
  EXPECT_EQ(loops, 1);
  EXPECT_EQ(a.stat[2], -8);
  EXPECT_EQ(a.nhist, 1);
  EXPECT_EQ(a.prehis[1], 2);
  EXPECT_EQ(a.mrhs[1], -2);
  EXPECT_EQ(a.mrhs[2], -2);
  EXPECT_EQ(a.objcn, 2);
  EXPECT_EQ(a.nenta[2], 0);
  const kaldrkit::Reduced r = kaldrkit::read_reduced(a);
  EXPECT_EQ(r.col, (std::vector<int>{1, 3}));
  EXPECT_EQ(r.lp.rl[1], 10);
  EXPECT_EQ(r.lp.rl[2], 1);
  EXPECT_TRUE(kaldrkit::same_optimum(lp, a));
  EXPECT_NEAR(kaldrkit::reference(r.lp).value + a.objcn, 13, 1e-12);
}

// The reference optimum itself on LPs with known answers.
TEST(KaldrKit, ReferenceOptimumOfHandLps) {
  // max 3 x1 + 2 x2, x1 + x2 <= 4, x1 + 3 x2 <= 6, x1 <= 3: 11 at (3, 1).
  lpkit::DenseLp lp(2, 2);
  lp.maximise = true;
  lp.c = {0, 3, 2};
  lp.row(1, -kInf, 4, {1, 1});
  lp.row(2, -kInf, 6, {1, 3});
  lp.ub[1] = 3;
  kaldrkit::Optimum o = kaldrkit::reference(lp);
  ASSERT_EQ(o.status, kaldrkit::Optimum::kOptimal);
  EXPECT_NEAR(o.value, 11, 1e-12);
  EXPECT_NEAR(o.x[1], 3, 1e-12);
  EXPECT_NEAR(o.x[2], 1, 1e-12);
  // A ranged row, a free and an upper-bounded column: min x1 - x2 with
  // 1 <= x1 + x2 <= 2, x1 free, x2 <= 5, x1 - x2 >= -4: -4.
  lpkit::DenseLp r(2, 2);
  r.c = {0, 1, -1};
  r.row(1, 1, 2, {1, 1});
  r.row(2, -4, kInf, {1, -1});
  r.lb = {0, -kInf, -kInf};
  r.ub = {0, kInf, 5};
  o = kaldrkit::reference(r);
  ASSERT_EQ(o.status, kaldrkit::Optimum::kOptimal);
  EXPECT_NEAR(o.value, -4, 1e-12);
  // Infeasible: x1 + x2 >= 3 with x in [0, 1]; unbounded: min -x1, x1 - x2 <= 1.
  lpkit::DenseLp inf(1, 2);
  inf.row(1, 3, kInf, {1, 1});
  inf.ub = {0, 1, 1};
  EXPECT_EQ(kaldrkit::reference(inf).status, kaldrkit::Optimum::kInfeasible);
  lpkit::DenseLp unb(1, 2);
  unb.c = {0, -1, 0};
  unb.row(1, -kInf, 1, {1, -1});
  EXPECT_EQ(kaldrkit::reference(unb).status, kaldrkit::Optimum::kUnbounded);
  // An equality fixed by two others (a redundant row keeps its artificial).
  lpkit::DenseLp eq(3, 2);
  eq.c = {0, 1, 1};
  eq.row(1, 2, 2, {1, 0});
  eq.row(2, 3, 3, {0, 1});
  eq.row(3, 5, 5, {1, 1});
  o = kaldrkit::reference(eq);
  ASSERT_EQ(o.status, kaldrkit::Optimum::kOptimal);
  EXPECT_NEAR(o.value, 5, 1e-12);
}

}  // namespace
