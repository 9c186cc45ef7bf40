// LP set-up check, bound check of a preprocessed model, status words from a
// basis, slack basis, right-hand sides and the resets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/files.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/namehash.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/basis.h"
#include "engine/presolve/lpprep.h"
#include "engine/simplex/lpsetup.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/primal.h"
#include "platform/runtime/units.h"
#include "tests/engine/simplex/lp_kit.h"

namespace {

using namespace orbe;
using lpkit::DenseLp;
using lpkit::kInf;

constexpr std::int32_t kBit16 = 0x10000, kBit17 = 0x20000, kBit18 = 0x40000, kBit22 = 0x400000,
                       kBit23 = 0x800000, kBit26 = 0x4000000, kBit12 = 0x1000, kBit9 = 0x200,
                       kBit21 = 0x200000, kBit28 = 0x10000000;

class LpSetup : public ::testing::Test {
 protected:
  void SetUp() override { lpkit::start(); }
  void TearDown() override { lpkit::start(); }
  // Loads, resets the counters and runs the set-up check; returns xrtcod.
  static int setup(const DenseLp& lp) {
    EXPECT_EQ(lpkit::load(lp), 0);
    xsense = lp.maximise ? -1.0 : 1.0;
    xminmx = lp.maximise ? "MAX" : "MIN";
    xrstlp();
    xchklp();
    return xrtcod;
  }
};

// One structural column with a row of its own (coefficient 1 unless empty).
struct ColumnCase {
  const char* what;
  int type;
  double lb, ub, cost;
  bool empty;
  int rc, message;
  double lb_after, ub_after;
  std::int32_t set, clear;  // bits that must be set, bits that must be clear
};

TEST_F(LpSetup, ColumnNormalisationTable) {
  const ColumnCase cases[] = {
      {"integer near 0-1 becomes 0-1", 1, 1e-6, 0.999999, 0, false, 0, 0, 0.0, 1.0, kBit18, kBit17},
      {"integer [2.000001, 2.000001] is fixed at 2", 1, 2.000001, 2.000001, 0, false, 0, 0, 2.0, 2.0, kBit17,
       kBit18},
      {"bounds within 1e-8 are fixed at the lower", 0, 3.0, 3.0 + 5e-9, 1, false, 0, 0, 3.0, 3.0, kBit17, kBit16},
      {"free column", 0, -kInf, kInf, 1, false, 0, 0, -kInf, kInf, kBit16, kBit17},
      {"fixed at an infinite value", 0, kInf, kInf, 0, false, 2, 420, 0, 0, 0, 0},
      {"empty, cost 2, [-inf, 5] stays free to fall", 0, -kInf, 5, 2, true, 0, 0, -kInf, 5, 0, kBit17},
      {"empty, cost -2, [-inf, 5] fixed at 5", 0, -kInf, 5, -2, true, 0, 0, 5, 5, kBit17, kBit16},
      {"empty, cost 2, [1, 5] fixed at 1", 0, 1, 5, 2, true, 0, 0, 1, 1, kBit17, 0},
      {"empty, cost 0, no finite bound: both 0", 0, -kInf, kInf, 0, true, 0, 0, 0, 0, kBit17, kBit16},
      {"empty, cost 0, [-inf, 4] fixed at 4", 0, -kInf, 4, 0, true, 0, 0, 4, 4, kBit17, 0},
      {"empty, cost 1e-13 counts as 0", 0, 2, 9, 1e-13, true, 0, 0, 2, 2, kBit17, 0},
  };
  for (const ColumnCase& c : cases) {
    SCOPED_TRACE(c.what);
    lpkit::start();
    DenseLp lp(1, 2);
    lp.row(1, -kInf, 10, {c.empty ? 0.0 : 1.0, 1.0});
    lp.type[1] = c.type;
    lp.lb[1] = c.lb;
    lp.ub[1] = c.ub;
    lp.c[1] = c.cost;
    EXPECT_EQ(setup(lp), c.rc);
    if (c.rc != 0) {
      EXPECT_EQ(xertyp, c.message);
      EXPECT_EQ(xerin1, 1);
      if (c.message == 420) {
        EXPECT_EQ(xerre1, kInf);
      }
      continue;
    }
    EXPECT_EQ(xlb[1], c.lb_after);
    EXPECT_EQ(xub[1], c.ub_after);
    EXPECT_EQ(xkey[1] & c.set, c.set);
    EXPECT_EQ(xkey[1] & c.clear, 0);
    EXPECT_EQ(xnenta[1], c.empty ? 0 : 1);
    EXPECT_EQ(xnbinv, (c.set & kBit18) ? 1 : 0);
    EXPECT_EQ(xmxj, c.type != 0 ? 1 : 0);
  }
}

// An integer column whose bounds are in order but hold no integer value once
// rounded makes the LP infeasible: no input error, the notice 0227 names the
// first such column, and the set-up of the other variables goes on.
TEST_F(LpSetup, IntegerBoundsWithoutAnIntegerValueMakeTheLpInfeasible) {
  struct Case {
    const char* what;
    double lb, ub;
  } cases[] = {
      {"[0.5, 0.5] rounds past itself", 0.5, 0.5},
      {"[2.3, 2.7] holds no integer", 2.3, 2.7},
      {"[-0.8, -0.2] holds no integer", -0.8, -0.2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lpkit::start();
    DenseLp lp(2, 3);
    lp.row(1, -kInf, 10, {1, 1, 1});
    lp.row(2, 1, 4, {1, 0, 1});
    lp.type[2] = 1;
    lp.lb[2] = c.lb;
    lp.ub[2] = c.ub;
    lp.type[3] = 1;
    lp.lb[3] = 0.2;
    lp.ub[3] = 0.8;
    xerin1 = xerin2 = xerin3 = -7;
    xoutlv = 2;
    EXPECT_EQ(setup(lp), 0);
    EXPECT_EQ(lpsta, 1);
    EXPECT_EQ(xertyp, 0);
    EXPECT_EQ(xerin1, -7);  // the notice leaves the message values as they were
    EXPECT_EQ(xinact[2], 2);  // row 2 typed all the same (ranged)
    EXPECT_EQ(xcntw, 1);
    EXPECT_EQ(xmxj, 2);
    const std::vector<std::string>& log = orbe_test::captured();
    const auto has = [&](const std::string& line) {
      return std::find(log.begin(), log.end(), line) != log.end();
    };
    EXPECT_TRUE(has(" - no integer value between the bounds of integer column 2"));
    EXPECT_TRUE(has(" - no integer value between the bounds of integer column 3"));
    EXPECT_TRUE(has(" - 0227 problem infeasible due to non-integer bound"));
    EXPECT_TRUE(has(" -      column index: 2"));
  }
}

TEST_F(LpSetup, RowTypesAndRightHandSides) {
  DenseLp lp(5, 2);
  lp.row(1, -kInf, 7, {1, 1});
  lp.row(2, 3, kInf, {1, -1});
  lp.row(3, 3, 7, {2, 1});
  lp.row(4, 4, 4, {1, 0});
  lp.row(5, -kInf, kInf, {0, 1});
  ASSERT_EQ(setup(lp), 0);
  const int n = 2;
  const int types[] = {2, 3, 2, 4, 1};
  for (int i = 1; i <= 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(xinact[i], types[i - 1]);
    EXPECT_EQ(xcost[n + i], 0.0);
    EXPECT_EQ(xmrhs[i], 0.0);
  }
  EXPECT_NE(xkey[n + 3] & kBit28, 0);
  EXPECT_EQ(xkey[n + 1] & kBit28, 0);
  EXPECT_NE(xkey[n + 4] & kBit17, 0);
  EXPECT_NE(xkey[n + 5] & kBit16, 0);
  EXPECT_EQ(xcntw, 1);
  // The logical of row 1 carries -U..-L.
  EXPECT_EQ(xlb[n + 1], -7.0);
  EXPECT_EQ(xub[n + 1], kInf);
  std::vector<double> rhs(6, -1.0);
  xrwrhs(rhs.data(), xinact, xub, xlb, xmrhs);
  EXPECT_EQ(rhs[1], 7.0);
  EXPECT_EQ(rhs[2], 3.0);
  EXPECT_EQ(rhs[3], 7.0);
  EXPECT_EQ(rhs[4], 4.0);
  EXPECT_EQ(rhs[5], 0.0);
  // An inactive row (negative type) is taken by its absolute type; the shift adds.
  xinact[2] = -3;
  xmrhs[2] = 0.5;
  xrwrhs(rhs.data(), xinact, xub, xlb, xmrhs);
  EXPECT_EQ(rhs[2], 3.5);
}

TEST_F(LpSetup, MaximisationRunsOnNegatedCosts) {
  DenseLp lp(1, 3);
  lp.maximise = true;
  lp.row(1, -kInf, 4, {1, 1, 1});
  lp.c = {0, 3, -2, 0};
  ASSERT_EQ(lpkit::load(lp), 0);
  xsense = -1.0;
  xminmx = "MAX";
  xobjcn = 5.0;
  xrstlp();
  EXPECT_EQ(xmaxfl, 1);
  EXPECT_EQ(xsense, 1.0);
  xchklp();
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(xcost[1], -3.0);
  EXPECT_EQ(xcost[2], 2.0);
  EXPECT_EQ(xcost[3], 0.0);
  EXPECT_EQ(xobjcn, -5.0);
}

TEST_F(LpSetup, FailuresOnLogicalsAndStartsStopAtTheFirstBadVariable) {
  // A row fixed at an infinite value: 0420 on its logical.
  {
    DenseLp lp(2, 1);
    lp.row(1, 1, 2, {1});
    lp.row(2, kInf, kInf, {1});
    EXPECT_EQ(setup(lp), 2);
    EXPECT_EQ(xertyp, 420);
    EXPECT_EQ(xerin1, 1 + 2);
  }
  // Logical bounds crossed after the load: 0421 on the logical.
  {
    lpkit::start();
    DenseLp lp(1, 1);
    lp.row(1, 1, 2, {1});
    ASSERT_EQ(lpkit::load(lp), 0);
    xlb[2] = 3;
    xrstlp();
    xchklp();
    EXPECT_EQ(xrtcod, 2);
    EXPECT_EQ(xertyp, 421);
    EXPECT_EQ(xerin1, 1);  // row 1
    EXPECT_EQ(xerin3, 2);
  }
  // Decreasing column starts: 0405 with both starts. Column 1 is
  // normalised already, column 3 (also bad) is not reached.
  {
    lpkit::start();
    DenseLp lp(2, 3);
    lp.row(1, -kInf, 4, {1, 1, 1});
    lp.row(2, -kInf, 4, {1, 1, 1});
    lp.type[1] = 1;
    lp.lb[1] = 1e-6;
    lp.ub[1] = 0.999999;
    ASSERT_EQ(lpkit::load(lp), 0);
    xlb[3] = 2.0;
    xub[3] = 1.0;
    xjcp[3] = xjcp[2] - 1;
    xrstlp();
    xchklp();
    EXPECT_EQ(xrtcod, 2);
    EXPECT_EQ(xertyp, 405);
    EXPECT_EQ(xerin1, 2);
    EXPECT_EQ(xerin2, 3);
    EXPECT_EQ(xerin3, 2);
    EXPECT_EQ(xlb[1], 0.0);
    EXPECT_EQ(xub[1], 1.0);
  }
}

TEST_F(LpSetup, IntegerBoundsAreRoundedEvenWhenTheProgramIsSolvedAsAnLp) {
  // The counter reset clears the integer count, so the set-up check keeps
  // the integer bit and rounds the bounds also with xlpmip 0.
  DenseLp lp(1, 1);
  lp.row(1, -kInf, 10, {1});
  lp.type[1] = 1;
  lp.lb[1] = 0.5;
  lp.ub[1] = 3.7;
  ASSERT_EQ(setup(lp), 0);
  EXPECT_EQ(xlpmip, 0);
  EXPECT_EQ(xlb[1], 1.0);
  EXPECT_EQ(xub[1], 3.0);
  EXPECT_NE(xkey[1] & kKeyInteger, 0);
}

TEST_F(LpSetup, CounterReset) {
  DenseLp lp(2, 3);
  ASSERT_EQ(lpkit::load(lp), 0);
  xiter = 9;
  xnrjcu = 4;
  xitfea = 12;
  xtolfc = 3.0;
  xcycsw = 7;
  xminmx = "max";  // the parser upper-cases; lower case is not "MAX"
  xrstlp();
  EXPECT_EQ(xiter, 0);
  EXPECT_EQ(xnrjcu, 0);
  EXPECT_EQ(xitfea, -1);
  EXPECT_EQ(xtolfc, 1.0);
  EXPECT_EQ(xcycsw, 5);
  EXPECT_EQ(xmaxfl, 0);
  xcycsw = 0;
  xminmx = "MAX     ";
  xrstlp();
  EXPECT_EQ(xcycsw, 0);
  EXPECT_EQ(xmaxfl, 1);
}

TEST_F(LpSetup, SlackBasis) {
  DenseLp lp(2, 4);
  lp.row(1, -kInf, 4, {1, 1, 1, 1});
  lp.row(2, 1, kInf, {1, 0, 1, 0});
  lp.c = {0, -1, -1, 1, 1};
  lp.ub[1] = 10;                       // c < 0 on [0, 10]: at the upper bound
  lp.ub[2] = kInf;                     // c < 0 on [0, inf): at the lower bound
  lp.lb[3] = -kInf, lp.ub[3] = 5;      // no lower bound: at the upper bound
  lp.lb[4] = -kInf, lp.ub[4] = kInf;   // free: "at lower" (value 0)
  ASSERT_EQ(lpkit::prepare(lp), 0);
  EXPECT_EQ(xh[1], 5);
  EXPECT_EQ(xh[2], 6);
  EXPECT_NE(xkey[5] & kBit22, 0);
  EXPECT_NE(xkey[6] & kBit22, 0);
  EXPECT_NE(xkey[1] & kBit23, 0);
  EXPECT_EQ(xkey[2] & kBit23, 0);
  EXPECT_NE(xkey[3] & kBit23, 0);
  EXPECT_EQ(xkey[4] & (kBit23 | kBit22), 0);
  EXPECT_EQ(xx[1], 10.0);
  EXPECT_EQ(xx[2], 0.0);
  EXPECT_EQ(xx[3], 5.0);
  EXPECT_EQ(xx[4], 0.0);
  // A maximisation: the negated costs choose (c = -1 becomes 1: lower bound).
  lpkit::start();
  lp.maximise = true;
  ASSERT_EQ(lpkit::prepare(lp), 0);
  EXPECT_EQ(xkey[1] & kBit23, 0);
  EXPECT_EQ(xx[1], 0.0);
}

// The invariants that hold after xsetxx, checked from the test's own view of
// the bounds and of the basis it set.
void expect_invariants(const std::vector<int>& basic, const std::vector<bool>& out) {
  std::set<int> head;
  for (int i = 1; i <= xm; ++i) head.insert(xh[i]);
  int count = 0;
  for (int j = 1; j <= xj; ++j) {
    SCOPED_TRACE(j);
    const std::int32_t k = xkey[j];
    const bool isbasic = (k & kBit22) != 0;
    count += isbasic;
    EXPECT_EQ(isbasic, head.count(j) == 1);
    EXPECT_EQ(isbasic, basic[j] == 1);
    EXPECT_EQ(k & kBit9, 0);
    const bool lfin = xlb[j] > -kInf, ufin = xub[j] < kInf;
    EXPECT_EQ((k & kBit16) != 0, !lfin && !ufin);
    const bool fixed = lfin && ufin && xub[j] - xlb[j] <= 1e-8;
    EXPECT_EQ((k & kBit17) != 0, fixed);
    if (fixed) {
      EXPECT_EQ(xlb[j], xub[j]);
    }
    EXPECT_EQ((k & kBit26) != 0, isbasic || fixed || out[j]);
    if (isbasic || out[j]) {
      EXPECT_EQ(k & kBit23, 0);
    }
    if (isbasic) {
      EXPECT_EQ(xx[j], 0.0);
    } else if (!out[j]) {
      const double want = !lfin && !ufin ? 0.0 : (k & kBit23) ? xub[j] : xlb[j];
      EXPECT_EQ(xx[j], want);
    }
  }
  EXPECT_EQ(count, xm);
}

TEST_F(LpSetup, StatusWordsFromVariedBases) {
  // 3 rows, 5 columns; the bounds cover free, fixed, boxed, one-sided.
  DenseLp lp(3, 5);
  lp.row(1, -kInf, 4, {1, 1, 1, 0, 1});
  lp.row(2, 1, 6, {1, 0, 2, 1, 0});
  lp.row(3, 2, 2, {0, 1, 1, 1, 1});
  lp.lb = {0, -kInf, 1, 0, -kInf, 2};
  lp.ub = {0, kInf, 1, 5, 3, kInf};
  ASSERT_EQ(lpkit::prepare(lp), 0);
  std::mt19937 gen(20240611);
  const int nj = xj;
  for (int trial = 0; trial < 60; ++trial) {
    SCOPED_TRACE(trial);
    // xm basic variables at random, random upper bits elsewhere (also on
    // basic ones), a rejected mark, a column taken out of the LP.
    std::vector<int> order(nj);
    for (int j = 0; j < nj; ++j) order[j] = j + 1;
    std::shuffle(order.begin(), order.end(), gen);
    std::vector<int> basic(nj + 1, 0);
    std::vector<bool> out(nj + 1, false);
    for (int j = 1; j <= nj; ++j) xkey[j] &= ~(kBit22 | kBit23 | kBit9 | kBit26 | kBit12 | kBit16 | kBit17);
    for (int i = 1; i <= xm; ++i) {
      xh[i] = order[i - 1];
      basic[order[i - 1]] = 1;
      xkey[order[i - 1]] |= kBit22;
    }
    for (int j = 1; j <= nj; ++j) {
      if (gen() % 2) xkey[j] |= kBit23;
      if (gen() % 5 == 0) xkey[j] |= kBit9;
      xx[j] = 99.0;
    }
    const int gone = order[xm];  // a nonbasic column or logical out of the LP
    xkey[gone] |= kBit12;
    out[gone] = true;
    xnrjcu = 3;
    xsetxx();
    ASSERT_EQ(xrtcod, 0);
    EXPECT_EQ(xnrjcu, 0);
    EXPECT_EQ(xx[gone], 99.0);  // its value stays
    expect_invariants(basic, out);
  }
}

TEST_F(LpSetup, StatusWordsFailWithTooFewBasicVariables) {
  DenseLp lp(3, 2);
  lp.row(1, -kInf, 4, {1, 1});
  lp.row(2, -kInf, 4, {1, 0});
  lp.row(3, -kInf, 4, {0, 1});
  ASSERT_EQ(lpkit::prepare(lp), 0);
  xkey[xn + 2] &= ~kBit22;  // xm - 1 basic bits
  xsetxx();
  EXPECT_EQ(xrtcod, 6);
  EXPECT_EQ(xertyp, 1020);
  EXPECT_EQ(xerin1, 2);
  EXPECT_EQ(xerin2, 3);
  xkey[1] |= kBit22;
  xkey[xn + 2] |= kBit22;  // xm + 1
  xsetxx();
  EXPECT_EQ(xrtcod, 6);
  EXPECT_EQ(xerin1, 4);
}

TEST_F(LpSetup, BoundCheckOfAPreprocessedModel) {
  DenseLp lp(3, 5);
  lp.row(1, -kInf, 4, {1, 1, 0, 1, 0});
  lp.row(2, 1, 6, {1, 0, 0, 1, 1});
  lp.row(3, 0, 2, {0, 1, 0, 1, 1});
  lp.type = {0, 1, 1, 0, 0, 1};
  lp.ub = {0, 2, 1, kInf, 7, 1};
  ASSERT_EQ(setup(lp), 0);
  // The preprocessing removed column 4 and row 3; column 3 is empty; the
  // model is scaled, column 1 by 2 (its upper bound 2 is 1 unscaled).
  xstat[4] = -2;
  xx[4] = 3.0;
  xstat[5 + 3] = -3;
  xscflg = 2;
  xdscal[1] = 2.0;
  xdscal[2] = xdscal[3] = xdscal[5] = 1.0;
  xchbnd();
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(xkey[4] & (kBit12 | kBit26), kBit12 | kBit26);
  EXPECT_EQ(xnenta[4], 0);
  EXPECT_EQ(xx[4], 0.0);
  EXPECT_EQ(xbinar, 1);
  // Column 3: empty with cost 0 on [0, 1]: fixed and out of the LP.
  EXPECT_EQ(xkey[3] & (kBit17 | kBit12), kBit17 | kBit12);
  EXPECT_EQ(xub[3], 0.0);
  // 0-1 columns: 1 (upper bound 1 unscaled), 2 and 5; three integer columns.
  EXPECT_NE(xkey[1] & kBit18, 0);
  EXPECT_EQ(xmxj, 3);
  EXPECT_EQ(xnbinv, 3);
  EXPECT_EQ(xmxjac, 3);
  EXPECT_EQ(xnbin, 3);
  // Row 3 inactive.
  EXPECT_EQ(xinact[3], -2);
  EXPECT_EQ(xkey[5 + 3] & (kBit12 | kBit16 | kBit21 | kBit26), kBit12 | kBit16 | kBit21 | kBit26);
  EXPECT_EQ(xinact[2], 2);
  EXPECT_NE(xkey[5 + 2] & kBit28, 0);
}

TEST_F(LpSetup, BoundCheckRaisesAMessageForANegativeLength) {
  DenseLp lp(1, 2);
  lp.row(1, -kInf, 4, {1, 1});
  ASSERT_EQ(setup(lp), 0);
  xnenta[2] = -3;
  xertyp = 0;
  xchbnd();
  EXPECT_EQ(xrtcod, 2);
  EXPECT_EQ(xertyp, 405);  // a message number, so that the failure reaches the host
  EXPECT_EQ(xerin1, 2);
  EXPECT_EQ(xerin2, -3);
  // A fixed column with an infinite bound: 0420 with the lower bound (the
  // fixed variable takes its upper bound).
  xnenta[2] = 1;
  xlb[1] = kInf;
  xub[1] = kInf;
  xchbnd();
  EXPECT_EQ(xrtcod, 2);
  EXPECT_EQ(xertyp, 420);
  EXPECT_EQ(xerin1, 1);
  EXPECT_EQ(xerre1, kInf);
}

TEST_F(LpSetup, NewModelReset) {
  DenseLp lp(2, 3);
  lp.row(1, -kInf, 4, {1, 1, 1});
  lp.c = {0, 1, 2, 3};
  ASSERT_EQ(lpkit::load(lp), 0);
  // An open statistics file is closed.
  xopsta = 1;
  rt::write_line(xstaun, "page");
  ASSERT_TRUE(rt::is_connected(xstaun));
  xrsnum = 5;
  xnewlp();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_FALSE(rt::is_connected(xstaun));
  EXPECT_EQ(xopsta, 0);
  EXPECT_EQ(xm, 0);
  EXPECT_EQ(xn, 0);
  EXPECT_EQ(xnzero, 0);
  EXPECT_EQ(ximrst, 0);
  EXPECT_EQ(xpbndh, -1);
  EXPECT_EQ(xmdflg, 1);
  EXPECT_EQ(xrsnum, 0);
  EXPECT_EQ(xrsmax, 1);
  EXPECT_EQ(xjcp[1], 1);
  for (int j = 1; j <= xjmax; ++j) {
    ASSERT_EQ(xcost[j], 0.0);
    ASSERT_EQ(xub[j], xinf);
    ASSERT_EQ(xkey[j], 0);
  }
  // Without work memory there is nothing to clear, and nothing breaks.
  lpkit::start();
  xnewlp();
  EXPECT_EQ(xrtcod, 0);
}

}  // namespace
