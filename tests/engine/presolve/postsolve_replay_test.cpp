// The postsolve after a preprocessed LP, reduction by reduction: small LPs
// each built so that the presolve leaves one status code, solved with and
// without preprocessing; the reported solution of the whole model checked
// independently (point, status bits, and the duals where no bound derived
// from a row is kept), also maximised and without presolve scaling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/files.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/lufile.h"
#include "engine/presolve/lpprep.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/simplex.h"
#include "engine/solve/lpopt.h"
#include "platform/runtime/units.h"
#include "tests/engine/presolve/kaldr/kaldr_kit.h"
#include "tests/engine/presolve/lpprep_kit.h"
#include "tests/engine/simplex/lp_kit.h"

namespace {

using namespace orbe;
using kaldrkit::make_lp;
using lpkit::DenseLp;
using lpkit::kInf;

class PostsolveReplay : public ::testing::Test {
 protected:
  void SetUp() override { lpkit::start(); }
  void TearDown() override { lpkit::start(); }
};

// One reduction: the LP, the option mask that isolates it, the item (a
// column j, or a row as n + i; 0 for any) and the status code the presolve
// leaves on it, whether the reported duals hold for the model as given, and the
// engine type, which sets the bound check's mode (1 relaxes implied bounds,
// 2 keeps the tightened ones, 4 restores them).
struct Reduction {
  std::string name;
  DenseLp lp;
  int mask;
  int item, code;
  bool duals;
  int lptyp = 2;
};

std::vector<Reduction> reductions() {
  std::vector<Reduction> t;
  // Row 2 is free and column 3 fixed: both removed at the entry.
  t.push_back({"fixed column and free row at entry",
               make_lp({-1, -2, 1}, {{-kInf, 6, {1, 1, 1}}, {-kInf, kInf, {1, 2, 3}}, {1, 8, {2, 1, 0}}}, {0, 0, 2},
                       {10, 10, 2}),
               4096, 3, -3, true});
  // Row 2 bounds column 1 above (-13 - 1), row 3 column 2 below (-13 - 2).
  const DenseLp singletons =
      make_lp({-2, 1}, {{-kInf, 5, {1, 1}}, {-kInf, 4, {2, 0}}, {1, kInf, {0, 1}}}, {0, 0}, {10, 10});
  t.push_back({"singleton row, upper side", singletons, 1, 2 + 2, -14, true});
  t.push_back({"singleton row, lower side", singletons, 1, 2 + 3, -15, true});
  // The same with entries far from 1, so that the scaling gives column 1 a
  // factor: the row's dual is priced in the scaled entry.
  t.push_back({"singleton row of a scaled column",
               make_lp({-2, 1}, {{-kInf, 500, {100, 1}}, {-kInf, 400, {200, 0}}, {1, kInf, {0, 0.01}}}, {0, 0},
                       {10, 1000}),
               1, 2 + 2, -14, true});
  // The free column 3 appears in row 1 alone.
  t.push_back({"column singleton", make_lp({-1, -1, 1}, {{-kInf, 6, {1, 1, -1}}, {-kInf, 4, {1, 2, 0}}},
                                           {0, 0, -kInf}, {10, 10, kInf}),
               2, 3, -4, true});
  // Column 3 through the two-entry equality row 1: record 2 + 4 * 2, column
  // 2's upper bound 2 implied by the row, where the optimum puts it.
  t.push_back({"column singleton with a doubleton record",
               make_lp({-1, -2, 1}, {{2, 2, {0, 1, 1}}, {-kInf, 4, {1, 2, 0}}}, {0, 0, 0}, {10, 10, 10}), 2, 3, -4,
               true});
  // The same record, after which the two-entry equality row 2 moves column
  // 2's implied bound 4 onto column 3 and frees column 2 (row 4 keeps column
  // 2 from being a column singleton there): the replay finds
  // column 2 at that bound through column 1 at its own bound 0, not through
  // column 2's bounds, and makes column 2 basic again.
  t.push_back({"column singleton with a doubleton record, then a doubleton row",
               make_lp({0.5, 0, -1, 0},
                       {{4, 4, {1, 1, 0, 0}}, {0, 0, {0, 1, -1, 0}}, {-kInf, 20, {0, 0, 1, 1}}, {-kInf, 30, {0, 1, 0, 1}}},
                       {0, 0, 0, 0}, {10, 10, 10, 10}),
               2 + 128, 1, -4, true});
  // Row 1 with column 2 at its lower bound 1 bounds column 1 by 3, which
  // the bound check keeps; the optimum lies there (a kept column: no code).
  // In the other modes the bound is not kept.
  const DenseLp kept = make_lp({-1, 0}, {{-kInf, 4, {1, 1}}, {-kInf, 20, {1, 2}}}, {0, 1}, {10, 10});
  t.push_back({"bound kept by the bound check", kept, 32, 1, 0, true});
  t.push_back({"bound check relaxing", kept, 32, 1, 0, true, 1});
  t.push_back({"bound check restoring", kept, 32, 1, 0, true, 4});
  // A chain: row 1 bounds column 1 by 3, and through that bound row 2
  // bounds column 3 by 5, where the optimum puts it: both rows take a
  // multiplier, column 3's first.
  t.push_back({"bounds kept by the bound check in a chain",
               make_lp({0, 0, -1}, {{-kInf, 4, {1, 1, 0}}, {-kInf, 2, {-1, 0, 1}}}, {0, 1, 0}, {10, 10, 10}), 32, 3,
               0, true});
  // Rows 2 and 1 bound column 3 below by 0.5 and through it column 1 by
  // 2.5, where the optimum puts it; then the aggregator eliminates column 3
  // (0.5, inside its bounds) through row 2 and substitutes it into row 1:
  // the move of row 1's dual passes on to row 2's, and column 3 stays basic.
  t.push_back({"bound kept in a row the aggregator substitutes into",
               make_lp({-1, 0, 0, 1}, {{-kInf, 4, {1, 1, 1, 0}}, {1, 1, {0, 0, 2, -1}}}, {0, 1, 0, 0},
                       {10, 10, 10, 10}),
               32 + 256, 0, -10, true});
  // The two-entry equality row 1 moves column 1's bound 3 onto column 2 and
  // frees column 1; the optimum puts column 2 there.
  t.push_back({"bound moved by a doubleton row",
               make_lp({0, -1, 0}, {{0, 0, {1, -1, 0}}, {-kInf, 20, {0, 1, 1}}}, {0, 0, 0}, {3, 10, 10}), 128, 2, 0,
               true});
  // Row 2 less the equality row 1 leaves column 3 alone in row 2, whose dual
  // then enters row 1's.
  t.push_back({"sparser combination",
               make_lp({-1, 0, -2}, {{2, 2, {1, 1, 0}}, {-kInf, 5, {1, 1, 1}}}, {0, 0, 0}, {10, 10, 10}), 1024, 3 + 2,
               0, true});
  // The same behind the free row 1, which the compaction moves to the end:
  // the record's rows are renumbered with the LP's.
  t.push_back({"sparser combination behind a removed row",
               make_lp({-1, 0, -2}, {{-kInf, kInf, {1, 2, 3}}, {2, 2, {1, 1, 0}}, {-kInf, 5, {1, 1, 1}}}, {0, 0, 0},
                       {10, 10, 10}),
               1024, 3 + 1, -3, true});
  // The equality row 1 holds columns 1 and 2 at 0, so its logical may end
  // basic in the reduced LP while row 2 plus row 1 (x3 <= 1) has a dual:
  // the logical leaves the basis before the replay moves that dual onto it
  // (a basic row reports no multiplier, and 0 would not do for row 1).
  t.push_back({"sparser combination of a degenerate equality row",
               make_lp({0.5, 2, -1}, {{0, 0, {1, 1, 0}}, {-kInf, 1, {-1, -1, 1}}}, {0, 0, 0}, {10, 10, 10}), 1024,
               3 + 2, 0, true});
  // Row 1 goes into row 2 (x3 = 4), row 2 into row 5 (x4 <= 2), then rows 3
  // and 4 into row 1, which ends empty with its logical basic: its dual,
  // free in the reduced LP, must make its dual in the model zero once the
  // replay has added row 2's share, which takes row 5's first.
  t.push_back({"sparser combination from a row that other rows then empty",
               make_lp({1, 1, -1, -2},
                       {{0, 0, {1, 1, 0, 0}}, {4, 4, {1, 1, 1, 0}}, {0, 0, {1, 0, 0, 0}}, {0, 0, {0, 1, 0, 0}},
                        {-kInf, 6, {0, 0, 1, 1}}},
                       {0, 0, 0, 0}, {10, 10, 10, 10}),
               1024, 0, 0, true});
  // Row 2 less the equality row 1 is x1 + x2 + x4 <= 0, a forcing row in
  // the cycle after the aggregator's elimination of column 5; row 1 is then
  // -x3 = 0 and forces column 3: the combination's share of row 2's dual
  // goes onto a row the presolve removed as forcing.
  t.push_back({"sparser combination onto an equality row later forcing",
               make_lp({-1, -1, -1, -2, 0, 1},
                       {{0, 0, {1, 1, -1, 0, 0, 0}}, {-kInf, 0, {2, 2, -1, 1, 0, 0}}, {0, 0, {0, 0, 0, 0, 1, -1}}},
                       {0, 0, 0, 0, -kInf, 0}, {10, 10, 10, 10, kInf, 10}),
               1024 + 256 + 4, 6 + 1, -5, true});
  // Row 1 forces columns 1 to 3 to 0: a chain of three columns.
  t.push_back({"forcing row", make_lp({1, -1, 2, -1}, {{-kInf, 0, {1, 1, 1, 0}}, {-kInf, 5, {1, 1, 1, 1}}},
                                      {0, 0, 0, 0}, {10, 10, 10, 10}),
               4, 2, -5, true});
  // Column 3 has no cost and can grow without bound: rows 1 and 2 go with it.
  t.push_back({"cheap dual with its rows",
               make_lp({-1, -1, 0}, {{-kInf, 4, {1, 1, -1}}, {-kInf, 3, {1, 0, -1}}, {-kInf, 5, {1, 2, 0}}},
                       {0, 0, 0}, {10, 10, kInf}),
               8, 3 + 1, -6, true});
  t.push_back({"cheap dual at a bound",
               make_lp({-1, -1, 1}, {{-kInf, 4, {1, 1, 1}}, {-kInf, 5, {1, 2, 1}}}, {0, 0, 0}, {10, 10, 10}), 8, 3,
               -6, true});
  // The free column 1 ties the duals: column 3's reduced cost is negative.
  t.push_back({"dual bounds", make_lp({1, 1, 0}, {{1, kInf, {1, 1, 1}}, {-kInf, 6, {1, 2, 0}}}, {-kInf, 0, 0},
                                      {kInf, 10, 10}),
               16, 3, -7, true});
  // Row 1 pulls columns 1 and 2 up to their upper bounds.
  // Column 1's lower bound implied by row 1 meets its upper bound, in every
  // mode of the bound check.
  const DenseLp met = make_lp({1, 1, -1}, {{4, kInf, {1, 1, 0}}, {-kInf, 6, {1, 2, 1}}}, {0, 0, 0}, {2, 2, 5});
  for (const int lptyp : {2, 1, 4}) t.push_back({"bounds met, engine type " + std::to_string(lptyp), met, 32, 1, -8, true, lptyp});
  // The doubleton equality row 1 eliminates the free column 1.
  t.push_back({"aggregator elimination",
               make_lp({1, -1, -2}, {{3, 3, {1, 1, 0}}, {-kInf, 8, {1, 2, 1}}, {-kInf, 5, {-1, 1, 2}}},
                       {-kInf, 0, 0}, {kInf, 10, 10}),
               256, 1, -10, true});
  // The doubleton equality row 1 eliminates column 1 and moves its lower
  // bound 3 onto column 2 as the upper bound 7, where the optimum puts it.
  t.push_back({"aggregator elimination with a bound transfer",
               make_lp({0, -1, 0}, {{10, 10, {1, 1, 0}}, {-kInf, 20, {0, 1, 1}}}, {3, 0, 0}, {10, 100, 10}), 256, 1,
               -10, true});
  // Columns 1 and 2 are each implied free through the other's lower bound
  // (row 1 gives x1 = x2 + x3 >= 0, row 2 x2 = 2 x1 + x4 >= 0), and each
  // equality row can eliminate one of them: only one may lose its bound,
  // else x1 = -(x3 + x4) reaches -2 where the optimum is 0.
  t.push_back({"aggregator elimination of columns implied free through each other",
               make_lp({1, 0, 0, 0}, {{0, 0, {1, -1, -1, 0}}, {0, 0, {-2, 1, 0, -1}}}, {0, 0, 0, 0},
                       {kInf, kInf, 1, 1}),
               256, 0, -10, true});
  // With halves in place of 1 and 2 the two bounds still hold together
  // (x1 = (x3 + x4 / 2) / 0.75): both columns are eliminated.
  const DenseLp tied = make_lp({1, 0, 0, 0}, {{0, 0, {1, -0.5, -1, 0}}, {0, 0, {-0.5, 1, 0, -1}}}, {0, 0, 0, 0},
                               {kInf, kInf, 1, 1});
  t.push_back({"aggregator elimination of columns tied in proportion, first", tied, 256, 1, -10, true});
  t.push_back({"aggregator elimination of columns tied in proportion, second", tied, 256, 2, -10, true});
  // Three columns, each implied free through the other two at 0.6 apiece:
  // any two of them hold together, all three do not (x1 = -1.25 x4 - 1.875
  // (x5 + x6) would reach -5 where the optimum is 0).
  t.push_back({"aggregator elimination of three columns implied free through each other",
               make_lp({1, 0, 0, 0, 0, 0},
                       {{0, 0, {1, -0.6, -0.6, -1, 0, 0}}, {0, 0, {-0.6, 1, -0.6, 0, -1, 0}},
                        {0, 0, {-0.6, -0.6, 1, 0, 0, -1}}},
                       {0, 0, 0, 0, 0, 0}, {kInf, kInf, kInf, 1, 1, 1}),
               256, 0, -10, true});
  // Row 3 is the sum of rows 1 and 2: any one of the three depends on the
  // other two, and which one goes follows the order of the columns' entries.
  t.push_back({"dependent row", make_lp({1, -1, -2}, {{4, 4, {1, 1, 1}}, {2, 2, {1, 0, 1}}, {6, 6, {2, 1, 2}}},
                                        {0, 0, 0}, {10, 10, 10}),
               512, 0, -11, true});
  // Row 1 is half of row 2 and sets its lower (1), upper (2) or both (3)
  // limits, the one the objective presses on.
  const struct {
    double lo1, hi1, lo2, hi2, sign;
  } dup[] = {{3, kInf, 2, kInf, 1}, {-kInf, 8, -kInf, 20, -1}, {3, 8, 2, 20, -1}};
  for (int k = 0; k < 3; ++k) {
    const double s = dup[k].sign;
    t.push_back({"duplicate row, type " + std::to_string(k + 1),
                 make_lp({s, 2 * s, s}, {{dup[k].lo1, dup[k].hi1, {1, 1, 2}}, {dup[k].lo2, dup[k].hi2, {2, 2, 4}},
                                         {-kInf, 5, {1, 0, 1}}},
                         {0, 0, 0}, {10, 10, 10}),
                 64, 3 + 1, -19 - 3 - 2, true});
  }
  // Column 2 is column 3 over f: merged into column 3 with the record type
  // of its infinite bounds (4 lower, 8 upper, 12 both), or a negative ratio.
  const struct {
    const char* what;
    double f, lb2, ub2;
  } cols[] = {{"type 4", 2, -kInf, 3}, {"type 8", 2, 0, kInf}, {"type 12", 2, -kInf, kInf}, {"negative ratio", -2, 0, 3}};
  for (const auto& c : cols) {
    t.push_back({std::string("duplicate column, ") + c.what,
                 make_lp({2, 1, c.f, -1},
                         {{2, kInf, {1, 1, c.f, 1}}, {-kInf, 10, {1, 2, 2 * c.f, 3}}, {1, 12, {3, 1, c.f, -1}}},
                         {0, c.lb2, 0, 0}, {5, c.ub2, 2, 4}),
                 64, 2, -19 - 3, true});
  }
  return t;
}

// The LP as a maximisation of the negated costs: the same reductions.
DenseLp maximised(DenseLp lp) {
  for (int j = 1; j <= lp.n; ++j) lp.c[j] = -lp.c[j];
  lp.maximise = true;
  return lp;
}

TEST_F(PostsolveReplay, EachReductionGivesTheOptimumAndACheckedSolutionOfTheModel) {
  const struct Variant {
    const char* name;
    bool maximise;
    int scale;
  } variants[] = {{"as given", false, 2}, {"maximised", true, 2}, {"without presolve scaling", false, 0}};
  for (const Variant& v : variants) {
    for (const Reduction& r : reductions()) {
      SCOPED_TRACE(std::string(v.name) + ": " + r.name);
      const DenseLp lp = v.maximise ? maximised(r.lp) : r.lp;
      auto settings = [&] {
        xpreme = r.mask;
        xscale = v.scale;
        xlptyp = r.lptyp;
      };
      // The reduction the case is built for.
      ASSERT_EQ(prepkit::ready(lp, false, settings), 0);
      xprepr();
      ASSERT_EQ(xrtcod, 0);
      if (r.item > 0) {
        EXPECT_EQ(xstat[r.item], r.code);
      } else {
        EXPECT_NE(std::find(xstat + 1, xstat + 1 + xn + xm, r.code), xstat + 1 + xn + xm);
      }
      // The optimum with and without preprocessing.
      const prepkit::Solve plain = prepkit::solve(lp, -1);
      const prepkit::Solve pre = prepkit::solve(lp, 0, settings);
      ASSERT_EQ(plain.rc, 0);
      ASSERT_EQ(plain.status, 0);
      ASSERT_EQ(pre.rc, 0) << xertyp;
      ASSERT_EQ(pre.status, 0);
      EXPECT_NEAR(pre.objective, plain.objective, 1e-9 * (1.0 + std::fabs(plain.objective)));
      // The reported solution of the whole model.
      // A fixed variable (an equality row's logical) takes a multiplier of
      // either sign, whichever bound the report names, unless it is basic.
      const lpkit::CheckResult c = lpkit::check(lp, pre.answer, 1e-7);
      auto fixed = [&](int v) {
        const bool is_fixed = v <= lp.n ? lp.lb[v] == lp.ub[v] : lp.rl[v - lp.n] == lp.ru[v - lp.n];
        return is_fixed && (pre.answer.key[v] & kKeyBasic) == 0;
      };
      for (const lpkit::Fault& f : c.faults) {
        if (f.kind == lpkit::Fault::kDualSign && (fixed(f.index) || !r.duals)) continue;
        ADD_FAILURE() << f.text;
      }
      EXPECT_NEAR(c.objective, plain.objective, 1e-9 * (1.0 + std::fabs(plain.objective)));
    }
  }
}

// ---- a model with integer structure: the postsolve of every integer
//      solution leaves the reduced model as it found it ----

// min -x1 - 2 x2 + x3 with the singleton row 1 (removed) before the kept
// rows 2 and 3; column 1 marked integer after the load.
DenseLp integer_lp() {
  return make_lp({-1, -2, 1}, {{-kInf, 3, {1, 0, 0}}, {-kInf, 8, {1, 2, 1}}, {1, 9, {1, 1, -1}}}, {0, 0, 0},
                 {10, 10, 10});
}

// What the postsolve must leave as it found it in an integer model, and
// the report it makes.
struct Reduced {
  std::vector<std::int32_t> key, stat, saved_stat;
  std::vector<double> lb, ub, cost, rhs, x, saved;
  double objcn = 0.0;
  bool operator==(const Reduced&) const = default;
};
Reduced reduced_model() {
  Reduced r;
  const int j = xn + xmorig, m = xmorig, removed = xmorig - xmact;
  r.key.assign(xkey + 1, xkey + 1 + xj);
  r.stat.assign(xstat + 1, xstat + 1 + j);
  r.lb.assign(xlb + 1, xlb + 1 + j);
  r.ub.assign(xub + 1, xub + 1 + j);
  r.cost.assign(xcost + 1, xcost + 1 + xn);
  r.rhs.assign(xmrhs + 1, xmrhs + 1 + m);
  r.x.assign(xx + 1, xx + 1 + j);
  r.saved_stat.assign(xstaol + 1, xstaol + 1 + removed);
  for (int t = 1; t <= removed; ++t) r.saved.insert(r.saved.end(), {xlbold[t], xubold[t], xscold[t], xmrold[t]});
  r.objcn = xobjcn;
  return r;
}
struct Report {
  std::vector<double> value, dj;
  std::vector<std::int8_t> code;
  bool operator==(const Report&) const = default;
};
Report report() {
  const int j = xn + xmorig;
  return {std::vector<double>(xlpsol + 1, xlpsol + 1 + j), std::vector<double>(xlpdj + 1, xlpdj + 1 + j),
          std::vector<std::int8_t>(lptyp + 1, lptyp + 1 + j)};
}

// The integer LP solved by the LP driver as the first LP of an integer run
// (xbbphs 0).
void solve_integer_lp() {
  lpkit::start();
  xlppre = 0;
  ASSERT_EQ(lpkit::load(integer_lp()), 0);
  xlpmip = 1;
  xkey[1] |= kKeyInteger;
  xmxj = 1;
  ASSERT_EQ(xhasip(), 1);
  xlpopt(xmbase);
  ASSERT_EQ(xrtcod, 0) << xertyp;
  ASSERT_EQ(lpsta, 0);
  ASSERT_LT(xmact, xmorig);  // compacted, the removed row saved
}

TEST_F(PostsolveReplay, WithIntegerStructureTheReducedModelStaysAndTheReportRepeats) {
  solve_integer_lp();
  // The LP driver's report is the optimum of the model: x = (3, 2.5, 0).
  lpkit::CheckResult c = lpkit::check(integer_lp(), lpkit::reported_solution(), 1e-7);
  EXPECT_TRUE(c.ok()) << c.text();
  EXPECT_NEAR(c.objective, -8.0, 1e-9);
  for (int v = 1; v <= xn + xmorig; ++v) {
    if (xstat[v] > -2) {
      EXPECT_TRUE(xstat[v] == 0 || xstat[v] == 1) << v;
    }
  }
  // Two more integer solutions reported as the search does it: the node
  // LP solved again (its duals in hand), then the postsolve.
  std::vector<Report> reports;
  for (int call = 1; call <= 2; ++call) {
    SCOPED_TRACE(call);
    xsiplx();
    ASSERT_EQ(xrtcod, 0);
    xscatb();  // the basic values in xx, as the postsolve's first step puts them
    const Reduced before = reduced_model();
    xpstsl(xmbase);
    ASSERT_EQ(xrtcod, 0) << xertyp;
    EXPECT_EQ(xlufdm, 6);
    EXPECT_TRUE(reduced_model() == before);
    reports.push_back(report());
    c = lpkit::check(integer_lp(), lpkit::reported_solution(), 1e-7);
    EXPECT_TRUE(c.ok()) << c.text();
  }
  EXPECT_TRUE(reports[0] == reports[1]);
}

TEST_F(PostsolveReplay, ABasisOfTheWrongSizeFailsAfterTheReport) {
  solve_integer_lp();
  xsiplx();
  ASSERT_EQ(xrtcod, 0);
  xkey[xh[1]] &= ~kKeyBasic;  // one basic variable fewer than rows
  xpstsl(xmbase);
  EXPECT_EQ(xrtcod, 6);
  EXPECT_EQ(xertyp, 1020);
  EXPECT_EQ(xerin1, xm - 1);
}

TEST_F(PostsolveReplay, TooLittleFreeMemoryChangesNothing) {
  solve_integer_lp();
  const Reduced before = reduced_model();
  const Report first = report();
  const std::int64_t j = xn + xmorig;
  // 2^18 elements short: 2 MB, plus the 5 of the message.
  xfresp = static_cast<int>(7 * j - 262144);
  xpstsl(xmbase);
  EXPECT_EQ(xrtcod, 1);
  EXPECT_EQ(xertyp, 19);
  EXPECT_EQ(xmemmb, 7);
  EXPECT_TRUE(reduced_model() == before);
  EXPECT_TRUE(report() == first);
}

TEST_F(PostsolveReplay, SideRecordsThatDoNotBelongToTheRunFailAsARead) {
  // The bound-information file holds the count the presolve left; one that
  // disagrees (a file of another run) is never read into the scratch sized
  // by it.
  solve_integer_lp();
  const int written = xnside;  // the bound check's records
  xnside = written + 3;
  xpstsl(xmbase);
  EXPECT_EQ(xrtcod, 2);
  EXPECT_EQ(xertyp, 30);
  EXPECT_EQ(xerunt, 57);
  EXPECT_EQ(xsdint, nullptr);
  EXPECT_EQ(xsdval, nullptr);
  xnside = written;
}

TEST_F(PostsolveReplay, ScratchFileFailuresNameTheFileThatFailed) {
  const struct Case {
    const char* name;
    int unit;
    bool rewind;  // else a read: the file's first record cut short
  } cases[] = {{"rewind, bound information", 57, true},
               {"rewind, bounds and costs", 56, true},
               {"read, bound information", 57, false},
               {"read, bounds and costs", 56, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    solve_integer_lp();
    if (c.rewind) {
      rt::fail_next_operation(c.unit);
    } else {
      const char shorter = 0;
      ASSERT_EQ(rt::rewind(c.unit), rt::kOk);
      ASSERT_EQ(rt::write_record(c.unit, &shorter, 1), rt::kOk);
    }
    orbe_test::captured().clear();
    xoutlv = 3;
    xpstsl(xmbase);
    EXPECT_EQ(xrtcod, 2);
    EXPECT_EQ(xertyp, 30);
    EXPECT_EQ(xerunt, c.unit);
    EXPECT_EQ(xerfil, std::string((c.unit == 56 ? xfntmp : xfnbnd).trimmed()));
    // Only the closing trace follows.
    ASSERT_FALSE(orbe_test::captured().empty());
    EXPECT_NE(orbe_test::captured().back().find("end xpstsl rc ert"), std::string::npos);
  }
}

}  // namespace
