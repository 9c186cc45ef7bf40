// Matrix scaling and descaling: round trips of every method against a copy
// taken before scaling, the scaled form of every array, the unit maxima of
// the scaled matrix, the duals and reduced costs of one basis computed scaled
// and descaled against the same basis unscaled, and the edge cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/presolve/lpprep.h"
#include "engine/presolve/scaling.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/presolve/scale_kit.h"
#include "tests/engine/simplex/lp_kit.h"

namespace {

using namespace orbe;
using lpkit::kInf;

// One way to run xscalm together with what it must leave behind. The tests loop over these, pass
// lppre to pskit::ready, set xscale afterwards and compare flag and number with the outcome.
struct Method {
  const char* name;
  int scale;   // xscale
  int lppre;   // xlppre (method 2 only after preprocessing)
  int flag;    // xscflg afterwards
  int number;  // in the trace lines
};
// Methods 2 and 3 share xscale 2 and the same xscflg; xlppre chooses between them, so only the
// number in the trace line tells which one ran.
const Method kMethods[] = {{"method 1", 1, -1, 1, 1}, {"method 2", 2, 0, 2, 2}, {"method 3", 2, -1, 2, 3}};

// The engine's state is global, so it is restarted on both sides of a test. Settings such as
// xscale, xoutlv or xdropm then do not reach the next test, even when an assertion ends one early.
class Scaling : public ::testing::Test {
 protected:
  void SetUp() override { lpkit::start(); }
  void TearDown() override { lpkit::start(); }
};

// Entry (i, j) of the matrix as it stands (0 when absent).
double entry(int i, int j) {
  // A linear scan of the column that returns the first entry found in row i.
  for (int k = xjcp[j]; k < xjcp[j + 1]; ++k)
    if (xia[k] == i) return xa[k];
  return 0.0;
}

// The whole line must match, its leading blank included; lines_containing looks for a part of a
// line instead.
bool has_line(const std::string& text) {
  const auto& lines = orbe_test::captured();
  return std::find(lines.begin(), lines.end(), text) != lines.end();
}

int lines_containing(const std::string& text) {
  int count = 0;
  // The comparison adds 0 or 1, so a line counts once however often the text occurs in it.
  for (const std::string& l : orbe_test::captured()) count += l.find(text) != std::string::npos;
  return count;
}

// Every array in the scaled form of the factors now in xdscal, against the
// copy taken before scaling; "" when all agree.
std::string scaled_form_faults(const pskit::Snapshot& before) {
  std::ostringstream o;
  o.precision(17);
  const auto near = [](double v, double w) { return std::fabs(v - w) <= 1e-13 * (1.0 + std::fabs(w)); };
  // r[i] is the factor of row i, stored as that of its logical, variable xn + i.
  const double* r = xdscal + xn;
  for (int j = 1; j <= xn; ++j) {
    const auto& col = before.col[j];
    for (std::size_t k = 0; k < col.size(); ++k) {
      // Scaling must keep the column starts and the order of entries, so the k-th entry before is
      // the k-th entry now.
      const int p = xjcp[j] + static_cast<int>(k);
      // Values are multiplied by their column's factor d and entries divided by it, so entry times
      // value changes only by the row factor r. An entry 100 with r = 0.25 and d = 5 becomes 5.
      const double want = col[k].value * r[col[k].row] / xdscal[j];
      if (xia[p] != col[k].row || !near(xa[p], want))
        o << "entry " << k << " of column " << j << ": " << xa[p] << ", want " << want << '\n';
    }
    // Costs are divided by the factor that multiplies the values, which keeps cost times value
    // unchanged.
    if (!near(xcost[j], before.cost[j] / xdscal[j])) o << "cost " << j << ": " << xcost[j] << '\n';
  }
  for (int j = 1; j <= xj; ++j) {
    const double d = xdscal[j];
    // Bounds scale like the values: with factor 0.5 an upper bound of 10 becomes 5. One at or
    // beyond 1e20 stands for infinity and must stay exactly as it was.
    const auto bound = [&](double now, double was, const char* name) {
      if (std::fabs(was) >= kInf ? now != was : !near(now, was * d))
        o << name << ' ' << j << ": " << now << ", was " << was << '\n';
    };
    bound(xlb[j], before.lb[j], "lower bound");
    bound(xub[j], before.ub[j], "upper bound");
    if (!near(xx[j], before.x[j] * d)) o << "value " << j << ": " << xx[j] << '\n';
  }
  for (int i = 1; i <= xm; ++i)
    if (!near(xmrhs[i], before.rhs[i] * r[i])) o << "row constant " << i << ": " << xmrhs[i] << '\n';
  return o.str();
}

// Each round sets up a fresh LP, scales it, checks the scaled form against the copy, descales it
// and checks that the copy is met again.
TEST_F(Scaling, ScaleThenDescaleGivesBackTheLp) {
  for (const Method& method : kMethods) {
    for (unsigned seed : {1u, 2u, 3u}) {
      SCOPED_TRACE(std::string(method.name) + ", seed " + std::to_string(seed));
      ASSERT_EQ(pskit::ready(pskit::random_lp(14, 17, seed), method.lppre), 0);
      xscale = method.scale;
      xoutlv = 2;
      pskit::fill_solution(seed);
      // Taken after fill_solution and before xscalm, so the copy holds the seeded values in
      // unscaled form.
      const pskit::Snapshot before = pskit::take();
      // Otherwise the trace lines of an earlier round could satisfy has_line.
      orbe_test::captured().clear();
      xscalm();
      EXPECT_EQ(xscflg, method.flag);
      EXPECT_TRUE(has_line(" - Scale matrix - " + std::to_string(method.number)));
      EXPECT_EQ(scaled_form_faults(before), "");
      // Factors are positive; method 1 has no column factors.
      bool rows_scaled = false;
      for (int j = 1; j <= xj; ++j) {
        ASSERT_GT(xdscal[j], 0.0) << j;
        if (method.scale == 1 && j <= xn) {
          EXPECT_EQ(xdscal[j], 1.0) << j;
        }
        rows_scaled = rows_scaled || (j > xn && xdscal[j] != 1.0);
      }
      // With unit factors throughout, the round trip would pass without testing anything.
      EXPECT_TRUE(rows_scaled);
      const std::vector<double> factors(xdscal, xdscal + xj + 1);
      xdscl1();
      EXPECT_EQ(xscflg, 0);
      // This line carries the scaling state, so methods 2 and 3 both write 2 here, although their
      // scaling lines differ.
      EXPECT_TRUE(has_line(std::string(" - descale matrix - ") + (method.scale == 1 ? "1" : "2")));
      // Limited to "lp" because xdscl1 also changes reduced costs, duals and basic values, which
      // fill_solution set and scaled_form_faults does not cover.
      EXPECT_EQ(pskit::compare(before, pskit::take(), "lp"), "");
      EXPECT_EQ(std::vector<double>(xdscal, xdscal + xj + 1), factors) << "descaling keeps the factors";
      // A second descaling is harmless.
      xdscl1();
      // The factors are still in xdscal, so only xscflg = 0 keeps them from being applied twice.
      EXPECT_EQ(pskit::compare(before, pskit::take(), "lp"), "");
    }
  }
}

// Method 1 is judged by rows and the other two by columns, since those are the maxima each one
// brings to 1.
TEST_F(Scaling, LargestScaledEntriesAreOne) {
  for (const Method& method : kMethods) {
    SCOPED_TRACE(method.name);
    ASSERT_EQ(pskit::ready(pskit::random_lp(20, 25, 7u, 0.3, 4.0), method.lppre), 0);
    xscale = method.scale;
    xscalm();
    if (method.scale == 1) {
      // Each row's largest entry over the columns that are not fixed, unless free.
      std::vector<double> big(xm + 1, 0.0);
      for (int j = 1; j <= xn; ++j) {
        // Fixed columns do not count towards a row's maximum, so their scaled entries may exceed
        // 1.
        if (xkey[j] & kKeyFixed) continue;
        for (int k = xjcp[j]; k < xjcp[j + 1]; ++k) big[xia[k]] = std::max(big[xia[k]], std::fabs(xa[k]));
      }
      for (int i = 1; i <= xm; ++i) {
        // A free row keeps factor 1, so its largest entry can have any size and only the factor is
        // checked.
        if (xkey[xn + i] & kKeyFree) {
          EXPECT_EQ(xdscal[xn + i], 1.0) << "free row " << i;
        } else if (big[i] > 0.0) {
          // Rows with entries in fixed columns only have big = 0 and are not checked here.
          EXPECT_NEAR(big[i], 1.0, 1e-14) << "row " << i;
        }
      }
    } else {
      // Each considered column's largest entry.
      for (int j = 1; j <= xn; ++j) {
        if (xkey[j] & kKeyFixed) continue;
        double big = 0.0;
        for (int k = xjcp[j]; k < xjcp[j + 1]; ++k) big = std::max(big, std::fabs(xa[k]));
        // random_lp gives every column an entry, so there is a largest one to measure.
        EXPECT_NEAR(big, 1.0, 1e-14) << "column " << j;
      }
    }
  }
}

// A small LP whose basis 1, 2, 3 and the logical of row 4 is regular (the
// leading block is diagonally dominant), with rows and columns of very
// different magnitudes and nonbasic variables at finite bounds on both sides.
lpkit::DenseLp basis_lp() {
  lpkit::DenseLp lp(4, 6);
  // Entries run from 0.002 in row 4 to 900 here, so the factors differ clearly from 1.
  lp.row(1, -4.0, 6.0, {900.0, 20.0, 0.0, 300.0, 0.0, 10.0});
  lp.row(2, 1.0, 1.0, {0.02, 0.5, 0.01, 0.0, 0.07, 0.0});
  lp.row(3, -kInf, 8.0, {1.0, 0.0, -40.0, 0.0, 3.0, 0.5});
  lp.row(4, -10.0, 10.0, {0.003, 0.4, 0.0, 2e-3, 0.0, 7.0});
  lp.c = {0, 1.0, -2.0, 0.5, 3.0, -1.0, 0.25};
  for (int j = 1; j <= 3; ++j) lp.lb[j] = 0.0, lp.ub[j] = 10.0;
  // Columns 4 to 6 are nonbasic in the test below, at 3 (upper), 0.5 and -2 (lower). Being
  // nonzero, they all contribute to the basic values.
  lp.lb[4] = -1.0, lp.ub[4] = 3.0;
  lp.lb[5] = 0.5, lp.ub[5] = 2.0;
  lp.lb[6] = -2.0;
  return lp;
}

// Scaling must not show in the result: a basis solved on the scaled LP and then descaled has to
// agree with the same basis solved without scaling.
TEST_F(Scaling, DescaledSolutionOfABasisIsThatOfTheUnscaledLp) {
  // Element 0 is unused; 10 is 6 columns + row 4, the logical of that row.
  const std::vector<int> head = {0, 1, 2, 3, 10};
  const std::vector<int> upper = {4, 7};  // column 4 and the logical of row 1 at their upper bounds
  // Nonzero row constants, so that a wrong row factor on xmrhs shows in the basic values. Element
  // 0 is unused.
  const double shifts[] = {0, 0.3, -0.7, 1.1, 0.2};
  // bx and bc are indexed by variable, not by basis position: the refactorization renumbers xh,
  // and the scaled and unscaled runs may choose different pivot orders.
  struct ByVariable {
    std::vector<double> x, dj, pi, bx, bc;
  };
  // A null method stands for the unscaled run. Each call restarts the engine, so results are
  // copied out before the next call overwrites them.
  const auto solve = [&](const Method* method) {
    ByVariable s;
    EXPECT_EQ(pskit::ready(basis_lp(), method ? method->lppre : -1), 0);
    // Set before xscalm, which multiplies them by the row factors; set afterwards, they would
    // describe another LP.
    for (int i = 1; i <= xm; ++i) xmrhs[i] = shifts[i];
    if (method) {
      xscale = method->scale;
      xscalm();
      EXPECT_EQ(xscflg, method->flag);
    }
    // In a scaled run the factorization, duals and reduced costs all belong to the scaled LP until
    // xdscl1 converts them.
    EXPECT_EQ(pskit::solve_basis(head, upper), 0) << xertyp;
    if (method) xdscl1();
    s.x.assign(xx, xx + xj + 1);
    s.dj.assign(xdjsc, xdjsc + xj + 1);
    s.pi.assign(xpi, xpi + xm + 1);
    s.bx.assign(xj + 1, 0.0);
    s.bc.assign(xj + 1, 0.0);
    // Nonbasic variables keep 0 in both vectors, so a variable basic in only one of the runs shows
    // up as well.
    for (int p = 1; p <= xm; ++p) {
      s.bx[xh[p]] = xbxx[p];
      s.bc[xh[p]] = xbcost[p];
    }
    return s;
  };
  const ByVariable plain = solve(nullptr);
  // Looser than the 1e-13 of scaled_form_faults, because two factorizations of differently scaled
  // matrices round differently.
  const auto near = [](double v, double w) { return std::fabs(v - w) <= 1e-10 * (1.0 + std::fabs(w)); };
  for (const Method& method : kMethods) {
    SCOPED_TRACE(method.name);
    const ByVariable s = solve(&method);
    for (int j = 1; j <= 10; ++j) {
      EXPECT_PRED2(near, s.x[j], plain.x[j]) << "value of " << j;
      EXPECT_PRED2(near, s.dj[j], plain.dj[j]) << "reduced cost of " << j;
      EXPECT_PRED2(near, s.bx[j], plain.bx[j]) << "basic value of " << j;
      EXPECT_PRED2(near, s.bc[j], plain.bc[j]) << "basic cost of " << j;
    }
    for (int i = 1; i <= 4; ++i) EXPECT_PRED2(near, s.pi[i], plain.pi[i]) << "dual of row " << i;
  }
  // The basis is a real one: its basic variables have reduced cost 0 and the
  // logical of row 4 takes its row's activity, shifted.
  for (int j : {1, 2, 3, 10}) EXPECT_NEAR(plain.dj[j], 0.0, 1e-12) << j;
  // A value of 0 would agree under any factor, so the comparison of this logical needs a nonzero
  // one.
  EXPECT_NE(plain.bx[10], 0.0);
}

// Each case is a void function of its own, so a failed ASSERT leaves only that case and the
// remaining ones still run.
TEST_F(Scaling, EdgeCases) {
  struct Case {
    const char* name;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"types 0 and 3: unit factors, nothing else touched, the state kept",
       [] {
         for (int type : {0, 3}) {
           ASSERT_EQ(pskit::ready(pskit::random_lp(6, 8, 11u), -1), 0);
           pskit::fill_solution(5u);
           // Filled with 7 so that the ones found afterwards must have been written by xscalm.
           std::fill(xdscal + 1, xdscal + xj + 1, 7.0);
           const pskit::Snapshot before = pskit::take();
           xscale = type;
           xscflg = 1;  // whatever it is stays
           xoutlv = 2;
           orbe_test::captured().clear();
           xscalm();
           EXPECT_EQ(xscflg, 1) << type;
           for (int j = 1; j <= xj; ++j) EXPECT_EQ(xdscal[j], 1.0) << type << ' ' << j;
           // Tolerance 0: not even a rounding difference is accepted.
           EXPECT_EQ(pskit::compare(before, pskit::take(), "all", 0.0), "") << type;
           EXPECT_EQ(lines_containing("Scale matrix"), 0) << type;
           xscflg = 0;
         }
       }},
      {"method 1: free, empty and fixed-only rows keep 1; fixed columns still scaled",
       [] {
         lpkit::DenseLp lp(4, 3);
         lp.row(1, -kInf, 5.0, {4.0, -2.0, 100.0});  // largest 4 outside the fixed column 3
         lp.row(2, -kInf, kInf, {8.0, 0.0, 0.0});    // free
         lp.row(3, 0.0, 1.0, {0.0, 0.0, 0.0});       // empty
         lp.row(4, 1.0, 9.0, {0.0, 0.0, 5.0});       // only in the fixed column
         lp.c = {0, 1.0, 2.0, 3.0};
         lp.lb[3] = lp.ub[3] = 2.0;
         ASSERT_EQ(pskit::ready(lp, -1), 0);
         pskit::fill_solution(3u);
         const pskit::Snapshot before = pskit::take();
         xscale = 1;
         xscalm();
         EXPECT_EQ(xscflg, 1);
         // 1 / 4; had the fixed column counted, the factor would be 1 / 100. Powers of two keep
         // the products exact, which allows equality checks.
         EXPECT_EQ(xdscal[xn + 1], 0.25);
         for (int i = 2; i <= 4; ++i) EXPECT_EQ(xdscal[xn + i], 1.0) << i;
         EXPECT_EQ(entry(1, 3), 25.0);  // 100 * 0.25
         EXPECT_EQ(entry(4, 3), 5.0);
         // Without column factors, costs and column values must match exactly.
         for (int j = 1; j <= xn; ++j) {
           EXPECT_EQ(xcost[j], before.cost[j]) << j;
           EXPECT_EQ(xx[j], before.x[j]) << j;
         }
         EXPECT_EQ(xx[xn + 1], before.x[xn + 1] * 0.25) << "the logicals' values follow their rows";
       }},
      {"method 1: a row whose largest entry equals xdropm keeps 1",
       [] {
         // The limit itself is excluded: 0.5 does not exceed xdropm and its row keeps 1, while
         // 0.5000001 does and gets its reciprocal.
         lpkit::DenseLp lp(2, 2);
         lp.row(1, -kInf, 1.0, {0.5, -0.25});
         lp.row(2, -kInf, 1.0, {0.5000001, 0.1});
         ASSERT_EQ(pskit::ready(lp, -1), 0);
         // Has to follow ready, which restarts the engine.
         xdropm = 0.5;
         xscale = 1;
         xscalm();
         EXPECT_EQ(xdscal[xn + 1], 1.0);
         EXPECT_EQ(xdscal[xn + 2], 1.0 / 0.5000001);
       }},
      {"method 2: free and removed rows keep 1, their entries divided by the column factors",
       [] {
         ASSERT_EQ(pskit::ready(pskit::random_lp(10, 12, 4u), 0), 0);
         // The marks are set by hand, on the row in xinact and on its logical in xstat, to present
         // row 3 as removed.
         xinact[3] = -4;  // removed
         xstat[xn + 3] = -3;
         // Guards the assumption that random_lp still makes row 4 free.
         ASSERT_EQ(xinact[4], 1);  // free (row type of every fifth row)
         const pskit::Snapshot before = pskit::take();
         xscale = 2;
         xscalm();
         EXPECT_EQ(xscflg, 2);
         EXPECT_EQ(xdscal[xn + 3], 1.0);
         EXPECT_EQ(xdscal[xn + 4], 1.0);
         for (int j = 1; j <= xn; ++j) {
           for (std::size_t k = 0; k < before.col[j].size(); ++k) {
             const auto& e = before.col[j][k];
             if (e.row == 3 || e.row == 4) {
               // The row factor is 1, but the column factors still apply to these entries.
               EXPECT_DOUBLE_EQ(xa[xjcp[j] + static_cast<int>(k)], e.value / xdscal[j]) << j << ' ' << e.row;
             }
           }
         }
       }},
      {"method 2: a removed column keeps 1 and is not measured",
       [] {
         ASSERT_EQ(pskit::ready(pskit::random_lp(8, 10, 9u), 0), 0);
         // Column 1 is boxed in random_lp, so its unit factor cannot come from being fixed.
         xstat[1] = -5;
         xscale = 2;
         xscalm();
         EXPECT_EQ(xdscal[1], 1.0);
       }},
      {"methods 2 and 3: entries of equal magnitude all end at magnitude 1",
       [] {
         for (int lppre : {0, -1}) {
           lpkit::DenseLp lp(3, 3);
           lp.row(1, -kInf, 1.0, {2.0, -2.0, 0.0});
           lp.row(2, -1.0, kInf, {0.0, 2.0, 2.0});
           lp.row(3, 1.0, 1.0, {-2.0, 0.0, 2.0});
           ASSERT_EQ(pskit::ready(lp, lppre), 0);
           xscale = 2;
           xscalm();
           // The range from the first column's start to the end of the last one covers all
           // entries. With 2 throughout, row factors of 0.5 already give 1 and leave the columns
           // nothing to do.
           for (int k = xjcp[1]; k < xjcp[xn + 1]; ++k) EXPECT_NEAR(std::fabs(xa[k]), 1.0, 1e-15) << lppre;
           for (int i = 1; i <= 3; ++i) EXPECT_NEAR(xdscal[xn + i], 0.5, 1e-15) << lppre;
         }
       }},
      {"method 3: a free row gets a factor of its own",
       [] {
         lpkit::DenseLp lp(2, 2);
         lp.row(1, -kInf, 1.0, {1.0, 1.0});
         lp.row(2, -kInf, kInf, {400.0, 100.0});  // free
         ASSERT_EQ(pskit::ready(lp, -1), 0);
         xscale = 2;
         xscalm();
         // Methods 1 and 2 leave a free row at 1; here the row with entries 400 and 100 is scaled
         // too.
         EXPECT_NE(xdscal[xn + 2], 1.0);
       }},
      {"descaling in state 0 changes nothing and writes nothing",
       [] {
         ASSERT_EQ(pskit::ready(pskit::random_lp(5, 6, 2u), -1), 0);
         pskit::fill_solution(8u);
         // Factors of 3 would change every array if they were applied, so an unchanged LP shows
         // that the state was respected.
         std::fill(xdscal + 1, xdscal + xj + 1, 3.0);
         const pskit::Snapshot before = pskit::take();
         xoutlv = 2;
         orbe_test::captured().clear();
         xdscl1();
         EXPECT_EQ(pskit::compare(before, pskit::take(), "all", 0.0), "");
         EXPECT_EQ(lines_containing("descale"), 0);
       }},
      {"an LP without rows (every row compacted away): the columns alone",
       [] {
         lpkit::DenseLp lp(1, 3);
         lp.row(1, -kInf, 1.0, {3.0, 0.02, 50.0});
         lp.c = {0, 4.0, -1.0, 2.0};
         lp.ub[2] = 6.0;
         for (const Method& method : kMethods) {
           ASSERT_EQ(pskit::ready(lp, method.lppre), 0) << method.name;
           // What the compaction leaves when it removes every row: no rows,
           // every column's LP part empty.
           xm = 0;
           // Without rows there are no logicals, so the variables are just the columns.
           xj = xn;
           // All starts move to the end of the matrix, which makes the range of each column empty.
           for (int j = 1; j <= xn; ++j) xjcp[j] = xjcp[xn + 1], xnenta[j] = 0;
           xscale = method.scale;
           xscalm();
           EXPECT_EQ(xscflg, method.flag) << method.name;
           // With no entry to measure, each column falls back to 1.
           for (int j = 1; j <= xn; ++j) EXPECT_EQ(xdscal[j], 1.0) << method.name;
         }
         // Descaling restores the columns and leaves the row data alone.
         xscflg = 2;
         // Scaling left unit factors, so distinct ones (2, 4, 6) are set by hand to make the
         // descaling visible.
         for (int j = 1; j <= xn; ++j) xdscal[j] = 2.0 * j;
         // Markers in the slots of the vanished row. fill_solution loops up to xm = 0 and leaves
         // them alone, and xdscl1 must do the same.
         xpi[1] = xmrhs[1] = xbxx[1] = xbcost[1] = 0.75;
         pskit::fill_solution(1u);
         const pskit::Snapshot before = pskit::take();
         xdscl1();
         EXPECT_EQ(xscflg, 0);
         for (int j = 1; j <= xn; ++j) {
           const double d = 2.0 * j;
           EXPECT_EQ(xcost[j], before.cost[j] * d) << j;
           EXPECT_EQ(xlb[j], before.lb[j] / d) << j;
           // Column 2 has factor 4, so its bound 6 comes back as 1.5; an infinite bound must not
           // be divided.
           EXPECT_EQ(xub[j], std::fabs(before.ub[j]) >= kInf ? before.ub[j] : before.ub[j] / d) << j;
           EXPECT_EQ(xx[j], before.x[j] / d) << j;
           EXPECT_EQ(xdjsc[j], before.dj[j] * d) << j;
         }
         EXPECT_EQ(xpi[1], 0.75);
         EXPECT_EQ(xmrhs[1], 0.75);
         EXPECT_EQ(xbxx[1], 0.75);
         EXPECT_EQ(xbcost[1], 0.75);
       }},
      {"xlptyp 4 leaves the basic costs and values, 3 descales them",
       [] {
         for (int type : {4, 3}) {
           ASSERT_EQ(pskit::ready(pskit::random_lp(6, 7, 6u), -1), 0);
           xscale = 2;
           xscalm();
           // Filled after xscalm, so the values count as scaled ones and the test sees the effect
           // of xdscl1 alone.
           pskit::fill_solution(4u);
           const pskit::Snapshot before = pskit::take();
           xlptyp = type;
           xdscl1();
           for (int p = 1; p <= xm; ++p) {
             // Basic values and costs are stored by position, so the factor is looked up through
             // the variable xh[p]. Values are divided and costs multiplied, which keeps their
             // product.
             const double d = xdscal[xh[p]];
             EXPECT_EQ(xbxx[p], type == 4 ? before.bx[p] : before.bx[p] / d) << type << ' ' << p;
             EXPECT_EQ(xbcost[p], type == 4 ? before.bc[p] : before.bc[p] * d) << type << ' ' << p;
           }
         }
       }},
      {"state 1 descales the logicals' values, reduced costs, basic values and duals",
       [] {
         ASSERT_EQ(pskit::ready(pskit::random_lp(6, 7, 10u), -1), 0);
         xscale = 1;
         xscalm();
         pskit::fill_solution(2u);
         const pskit::Snapshot before = pskit::take();
         xdscl1();
         for (int i = 1; i <= xm; ++i) {
           const double r = xdscal[xn + i];
           EXPECT_DOUBLE_EQ(xx[xn + i], before.x[xn + i] / r) << i;
           EXPECT_DOUBLE_EQ(xdjsc[xn + i], before.dj[xn + i] * r) << i;
           // The scaled row is r times the original one, so the original dual is r times the
           // scaled one.
           EXPECT_DOUBLE_EQ(xpi[i], before.pi[i] * r) << i;
         }
         // State 1 comes with unit column factors, so the columns' values and reduced costs stay
         // exactly as they were.
         for (int j = 1; j <= xn; ++j) {
           EXPECT_EQ(xx[j], before.x[j]) << j;
           EXPECT_EQ(xdjsc[j], before.dj[j]) << j;
         }
         for (int p = 1; p <= xm; ++p)  // the slack basis: every position a logical
           EXPECT_DOUBLE_EQ(xbxx[p], before.bx[p] / xdscal[xh[p]]) << p;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture restarts the engine only around the whole test, so each case needs a restart of
    // its own.
    lpkit::start();
    c.run();
  }
}

}  // namespace
