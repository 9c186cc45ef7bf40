// Pricing of the primal simplex on a slack basis whose duals are zero (so a
// structural's reduced cost is its cost): the short candidate list of the
// partial pricing, the devex scores, the steepest-edge tie rule and the
// phase-1 steepest-edge scan, the scan budget and the guards of the pricing
// switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/simplex/crossover.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/primal.h"
#include "tests/engine/simplex/lp_kit.h"

namespace {

using namespace orbe;
using lpkit::DenseLp;
using lpkit::kInf;

class PrimalPricing : public ::testing::Test {
 protected:
  void TearDown() override { lpkit::start(); }

  // An LP of `rows` rows and one column per cost, column j in row
  // 1 + (j - 1) % rows, every column on [0, inf) at its lower bound; the run
  // state of a fresh set-up in phase 2 with zero duals.
  void start(const std::vector<double>& costs, int rows = 4) {
    lpkit::start();
    const int n = static_cast<int>(costs.size());
    DenseLp lp(rows, n);
    for (int i = 1; i <= rows; ++i) lp.row(i, -kInf, 100.0, {});
    for (int j = 1; j <= n; ++j) {
      lp.c[j] = costs[j - 1];
      lp.at(1 + (j - 1) % rows, j) = 1.0;
    }
    ASSERT_EQ(lpkit::prepare(lp), 0);
    xlptyp = 0;
    xdjscl = 0;
    xpsetu();
    ASSERT_EQ(xrtcod, 0);
    xpnif = 0;
    xpphas = 2;
    xlufdm = 0;
    xpiter = 5;
    for (int i = 1; i <= xm; ++i) {
      xpi[i] = 0.0;
      xpi2[i] = 0.0;
    }
  }
  // The short list as it stands.
  static std::vector<int> list() {
    std::vector<int> l;
    for (int p = 1; p <= xpncan; ++p) l.push_back(xprun.cand[p]);
    return l;
  }
};

std::vector<int> range_down(int hi, int lo) {
  std::vector<int> v;
  for (int j = hi; j >= lo; --j) v.push_back(j);
  return v;
}

TEST_F(PrimalPricing, MajorPassFillsTheListByDescendingScore) {
  // Violations grow along the scan: every new candidate goes to the top and
  // the full list loses its smallest entry.
  std::vector<double> costs;
  for (int j = 1; j <= 20; ++j) costs.push_back(-j);
  start(costs);
  xcycsw = 0;
  xpdz2();
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(xin, 20);
  EXPECT_EQ(xpdjin, -20.0);
  EXPECT_EQ(xdirin, 1);
  EXPECT_EQ(xnnopt, 20);
  EXPECT_EQ(list(), range_down(20, 6));
  // Violations fall along the scan: once the list is full, every further
  // candidate takes the last place.
  costs.clear();
  for (int j = 1; j <= 20; ++j) costs.push_back(-(21 - j));
  start(costs);
  xcycsw = 0;
  xpdz2();
  std::vector<int> want = range_down(14, 1);
  std::reverse(want.begin(), want.end());
  want.push_back(20);
  EXPECT_EQ(list(), want);
  EXPECT_EQ(xin, 1);
}

TEST_F(PrimalPricing, MinorPassServesTheListUntilTheNextMajorPass) {
  std::vector<double> costs;
  for (int j = 1; j <= 20; ++j) costs.push_back(-j);
  start(costs);
  xcycsw = 0;
  xpdz2();
  ASSERT_EQ(xin, 20);
  // Column 20 entered; column 3 became the most attractive but is not listed.
  xkey[20] |= kKeyNoPrice;
  xcost[3] = -100.0;
  xpiter = 6;
  xpdz2();
  EXPECT_EQ(xin, 19);
  EXPECT_EQ(xprun.cursor, 2);  // the entry that dropped out is passed for good
  // Every xposdj-th iteration a major pass runs instead.
  xkey[19] |= kKeyNoPrice;
  xpiter = 30;
  xpdz2();
  EXPECT_EQ(xin, 3);
  EXPECT_EQ(xnnopt, 18);
}

TEST_F(PrimalPricing, CandidateCountLimitAndScanStart) {
  std::vector<double> costs;
  for (int j = 1; j <= 12; ++j) costs.push_back(-1.0 - 0.01 * j);
  start(costs);
  // Positive limit: the pass stops after that many candidates and the next
  // one starts behind the last.
  xcycsw = 5;
  xprun.scan_start = 1;
  xpdz2();
  EXPECT_EQ(xin, 5);
  EXPECT_EQ(xprun.scan_start, 6);
  xpiter = 6;
  xprun.cursor = 0;
  xpdz2();
  EXPECT_EQ(xin, 10);
  // From 11 the segment 11..16 finds two, the wrapped one 1..10 the rest up
  // to the limit.
  xprun.cursor = 0;
  xpdz2();
  EXPECT_EQ(xin, 12);
  EXPECT_EQ(xprun.scan_start, 4);
  // After a refactorization the pass starts at 1, scans all and sets the
  // limit to a quarter of the count, at least 30.
  xlufdm = 1;
  xprun.cursor = 0;
  xpdz2();
  EXPECT_EQ(xin, 12);
  EXPECT_EQ(xnnopt, 12);
  EXPECT_EQ(xcycsw, 30);
  // No candidate at all.
  for (int j = 1; j <= xn; ++j) xcost[j] = 1.0;
  xprun.cursor = 0;
  xpdz2();
  EXPECT_EQ(xrtcod, 1);
  EXPECT_EQ(xin, 0);
}

TEST_F(PrimalPricing, DevexScoreDividesByThePivotRowNorm) {
  // Equal violations; column 1 meets the pivot row where it is 10.
  start({-1.0, -1.0});
  xcycsw = 0;
  xpi2[1] = 10.0;
  xpdz2();
  EXPECT_EQ(xin, 1);  // Dantzig: the first of equal scores
  xpdx2();
  EXPECT_EQ(xin, 2);
  // Phase 1 lists up to 20 and weighs a free variable's violation in the
  // major pass by xfrwgt.
  std::vector<double> costs(25, 0.0);
  start(costs);
  xcycsw = 0;
  xpnif = 1;
  for (int i = 1; i <= xm; ++i) xpi[i] = 1.0;  // d_j = -1 for every structural
  xlb[7] = -kInf;
  xkey[7] |= kKeyFree;
  xpdz1();
  EXPECT_EQ(xin, 7);
  EXPECT_EQ(xpncan, 20);
}

TEST_F(PrimalPricing, SteepestEdgeTieGoesToTheShorterColumn) {
  // Columns 1..3 with 3, 1 and 2 entries.
  lpkit::start();
  DenseLp lp(3, 3);
  for (int i = 1; i <= 3; ++i) lp.row(i, -kInf, 100.0, {});
  lp.at(1, 1) = lp.at(2, 1) = lp.at(3, 1) = 1.0;
  lp.at(1, 2) = 1.0;
  lp.at(2, 3) = lp.at(3, 3) = 1.0;
  lp.c = {0, -1, -1, -1};
  ASSERT_EQ(lpkit::prepare(lp), 0);
  xdjscl = 3;
  xpsetu();
  ASSERT_EQ(xrtcod, 0);
  xpnif = 0;
  for (int j = 1; j <= xj; ++j) xdjsc[j] = 0.0;
  struct Case {
    const char* what;
    double s1, s2, s3;  // scores d^2 / w of columns 1..3
    int want;
  } cases[] = {
      {"within 1e-8: the fewest entries", 1.0, 1.0 + 5e-9, 1.0, 2},
      {"the first with fewer entries keeps the lead", 1.0, 1.0 - 5e-9, 1.0 - 1e-8, 2},
      {"a strictly larger score beats the shorter column", 1.0, 1.0, 1.0 + 1e-6, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double s[] = {0, c.s1, c.s2, c.s3};
    for (int j = 1; j <= 3; ++j) {
      xdjsc[j] = -2.0;
      xgamma[j] = 4.0 / s[j];
    }
    xpse2();
    EXPECT_EQ(xin, c.want);
    EXPECT_EQ(xpdjin, -2.0);
  }
  // A logical beating the structurals' best is taken.
  xdjsc[xn + 2] = 3.0;  // at its lower bound a positive reduced cost is no candidate
  xkey[xn + 2] &= ~kKeyNoPrice;
  xpse2();
  EXPECT_EQ(xin, 3);
  xdjsc[xn + 2] = -3.0;
  xgamma[xn + 2] = 1.0;
  xpse2();
  EXPECT_EQ(xin, xn + 2);
}

TEST_F(PrimalPricing, PhaseOneSteepestEdgeScansEveryColumnAfterADegenerateStall) {
  // Twelve columns, one per row, every one a phase-1 candidate (d_j = -pi_j
  // at its lower bound) with weight 1; column 11 scores best. The scan stops
  // at the tenth candidate until 100 degenerate pivots in a row have passed.
  start(std::vector<double>(12, 0.0), 12);
  xpnif = 1;
  for (int j = 1; j <= xj; ++j) xgamma[j] = 1.0;
  for (int i = 1; i <= xm; ++i) xpi[i] = 1.0;
  xpi[11] = 3.0;
  struct Case {
    int degenerate_run;
    int want;
  } cases[] = {{0, 1}, {99, 1}, {100, 11}, {5000, 11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degenerate_run);
    xprun.degenerate_run = c.degenerate_run;
    xpse1();
    ASSERT_EQ(xrtcod, 0);
    EXPECT_EQ(xin, c.want);
    EXPECT_DOUBLE_EQ(xpdjin, c.want == 11 ? -3.0 : -1.0);
  }
}

TEST_F(PrimalPricing, ScanBudgetTable) {
  lpkit::start();
  struct Case {
    int n, m, lutot, c, want;
  } cases[] = {
      {500, 100, 50, 1, 50},             // d < 1, n <= 1000
      {3000, 100, 50, 1, 120},           // d < 1, n in (1000, 5000]
      {200000, 100, 50, 100000, 5000},   // d < 1, n > 100000: max(c/20, 2000)
      {800, 100, 300, 5000, 500},        // 1 <= d < 5: c/10 dominates
      {50000, 100, 300, 1, 1750},        // 1 <= d < 5, n in (10000, 100000]
      {3000, 100, 700, 1, 500},          // 5 <= d < 10
      {9000, 100, 700, 1, 1500},         // 5 <= d < 10: n/6
      {600, 100, 1200, 1, 500},          // 10 <= d < 15
      {200000, 100, 1200, 1, 13333},     // 10 <= d < 15, n > 100000: n/15
      {1000, 100, 2000, 1, 2500},        // d >= 15, c < 2
      {1000, 100, 80000, 100, 100},      // d >= 15: d/80 * c above c gives c
      {1000, 100, 4000, 1000, 3000},     // d >= 15: max(n/10, d/80 * c, 3000)
      {1000, 0, 4000, 1, 100},           // no rows: d counts as 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " " << c.m << " " << c.lutot << " " << c.c);
    xn = c.n;
    xm = c.m;
    xlutot = c.lutot;
    EXPECT_EQ(xpbudg(c.c), c.want);
  }
  xn = xm = 0;
}

TEST_F(PrimalPricing, SwitchKeepsTheTypeWhenGuarded) {
  struct Case {
    const char* what;
    int dzfl, lufdm, xovph;
    int want;
  } cases[] = {
      {"slow phase 2 raises modified devex to steepest edge", 0, 2, 0, 3},
      {"Dantzig forced", 1, 2, 0, 1},
      {"after a start refactorization", 0, 1, 0, 1},
      {"after the final refactorization", 0, 9, 0, 1},
      {"during crossover", 0, 2, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start({-1.0, -2.0, 3.0});
    xpprty = 1;
    xprun.nif_check = 0;  // phase 2 at the last check
    xprun.obj_check = -10.0;
    xpobj = -10.0;        // no progress since
    xpdzfl = c.dzfl;
    xlufdm = c.lufdm;
    xxovph = c.xovph;
    xpiter = 300;
    xchpro();
    EXPECT_EQ(xpprty, c.want);
    EXPECT_EQ(xprun.next_switch, 300 + xchpit);
    xxovph = 0;
    if (c.want == 3) {
      // The reference framework is set at once: priced variables in it.
      EXPECT_NE(xkey[1] & kKeyDevexRef, 0);
      EXPECT_EQ(xkey[xn + 1] & kKeyDevexRef, 0);  // basic
      EXPECT_EQ(xgamma[1], 2.0);
      EXPECT_EQ(xprun.next_reset, 300 + xm);
    }
  }
  // Slow phase 1 under devex: steepest edge, and the long step gives way to
  // the standard ratio test.
  start({-1.0});
  xpnif = 3;
  xprun.nif_check = 3;
  xpprty = 2;
  xprtty = 1;
  xpslow = 2;
  xlufdm = 2;
  xchpro();
  EXPECT_EQ(xpprty, 3);
  EXPECT_EQ(xprtty, 0);
}

}  // namespace
