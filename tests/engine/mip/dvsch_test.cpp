// The rounding sub-search and its LP: the two rounding modes, the points
// given up without an LP, the state given back on every path, and the
// outcomes of the LP over the columns a rounding left free.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/lu/basis.h"
#include "engine/mip/dive.h"
#include "engine/mip/dvsch.h"
#include "engine/mip/fixrepair.h"
#include "engine/mip/heurfix.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodelp.h"
#include "engine/mip/nodes.h"
#include "engine/mip/result.h"
#include "engine/mip/strategy.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/simplex.h"
#include "tests/engine/mip/bound_kit.h"
#include "tests/engine/mip/dvsch_kit.h"
#include "tests/engine/mip/phase_kit.h"

namespace {

using namespace orbe;

// Stand-in simplex methods: they note the bounds of the LP they were given
// and leave the outcome a case asks for.
struct Fake {
  static inline int calls = 0, lp_status = 1, rc = 0;
  static inline std::vector<double> lb, ub;
  static void run() {
    ++calls;
    lb.assign(xlb + 1, xlb + xn + 1);
    ub.assign(xub + 1, xub + xn + 1);
    xrtcod = rc;
    lpsta = lp_status;
  }
};

class RoundingSubSearch : public testing::Test {
 protected:
  // x1, x2, x3 integer on [0, 10], x4 continuous on [0, 10]:
  //   min x1 + x2 + x3 + x4 / 2,  x1 + x2 + x3 + x4 <= 30,  x1 - x3 <= 0.2.
  void SetUp() override {
    lpkit::start();
    lpkit::DenseLp lp(2, 4);
    lp.row(1, -lpkit::kInf, 30, {1, 1, 1, 1});
    lp.row(2, -lpkit::kInf, 0.2, {1, 0, -1, 0});
    lp.c = {0, 1, 1, 1, 0.5};
    for (int j = 1; j <= 4; ++j) lp.ub[j] = 10;
    lp.type = {0, 1, 1, 1, 0};
    ASSERT_EQ(boundkit::node(lp, true), 0);
    saved_ = xsimth;
    xsimth.dual = xsimth.primal = Fake::run;
    Fake::calls = 0;
    Fake::lp_status = 1;
    Fake::rc = 0;
    xmodcl = 3;
    xbbphs = 1;
    xzubnd = xinf;
    xlpobj = 4.25;
    xnjstk = 0;
    for (int j = 1; j <= xn; ++j) xpmark[j] = 1;
  }
  void TearDown() override { xsimth = saved_; }
  static void set_x(double x1, double x2, double x3, double x4) {
    xx[1] = x1;
    xx[2] = x2;
    xx[3] = x3;
    xx[4] = x4;
  }
  SimplexMethods saved_{};
};

TEST_F(RoundingSubSearch, RoundsByItsModeAndGivesEverythingBack) {
  // Nearest (down at one half) with an incumbent unless the selection is
  // rule 1; the other way round otherwise.
  struct Case {
    const char* what;
    int nints, nodse;
    double want1, want2, want3;  // 2.5, 2.6, 3.0 rounded
  };
  const Case cases[] = {
      {"incumbent", 1, 3, 2, 3, 3},
      {"no incumbent", 0, 3, 3, 2, 3},
      {"selection rule 1", 1, 1, 3, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    xnints = c.nints;
    xnodse = c.nodse;
    set_x(2.5, 2.6, 3.0, 1.7);
    xnjstk = 2;  // the main undo list's depth
    const dvschkit::Kept before = dvschkit::keep();
    Fake::calls = 0;
    xlsrnd(xmbase);
    ASSERT_EQ(Fake::calls, 1);
    EXPECT_EQ(xrtcod, 7);  // the stand-in LP is infeasible
    EXPECT_EQ(Fake::lb[0], c.want1);
    EXPECT_EQ(Fake::ub[0], c.want1);
    EXPECT_EQ(Fake::lb[1], c.want2);
    EXPECT_EQ(Fake::lb[2], c.want3);
    EXPECT_EQ(Fake::ub[2], c.want3);
    EXPECT_EQ(Fake::lb[3], 0.0);  // the continuous column stays free
    EXPECT_EQ(Fake::ub[3], 10.0);
    EXPECT_TRUE(dvschkit::keep() == before);
    for (int j = 1; j <= xn; ++j) EXPECT_EQ(xpmark[j], 1) << j;
  }
}

TEST_F(RoundingSubSearch, ALostPointSolvesNoLp) {
  xnints = 1;
  xnodse = 3;
  struct Case {
    const char* what;
    int modcl;
    double x1, x3, cutoff;
    int calls;
  };
  // Rounded nearest: (3, 2, 2) violates x1 - x3 <= 0.2; (2, 2, 3) does not,
  // with the objective 7 of its integer part.
  const Case cases[] = {
      {"violated row", 3, 2.6, 2.4, xinf, 0},
      {"pure 0-1 above the cut-off", 1, 2.4, 2.6, 6.5, 0},
      {"pure integer above the cut-off", 4, 2.4, 2.6, 6.5, 0},
      {"pure integer at the cut-off", 4, 2.4, 2.6, 7.0, 1},
      {"mixed above the cut-off", 3, 2.4, 2.6, 6.5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    xmodcl = c.modcl;
    xzubnd = c.cutoff;
    set_x(c.x1, 2.0, c.x3, 4.0);
    const dvschkit::Kept before = dvschkit::keep();
    Fake::calls = 0;
    xlsrnd(xmbase);
    EXPECT_EQ(Fake::calls, c.calls);
    EXPECT_EQ(xrtcod, 7);
    EXPECT_TRUE(dvschkit::keep() == before);
  }
  // The heuristic phase learns how many columns were rounded.
  xbbphs = 2;
  xhnfxd = 0;
  xlsrnd(xmbase);
  EXPECT_EQ(xhnfxd, 3);
}

TEST_F(RoundingSubSearch, SimplexFailureMeansNoSolution) {
  Fake::lp_status = 5;
  Fake::rc = 6;
  xertyp = 41;
  xwork[1] = 7;
  xlsub(xmbase);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xertyp, 0);
  EXPECT_EQ(xwork[1], 0);
}

// The LP over the free columns on a real relaxation: max 5x1 + 4x2 + 3x3 +
// 2x4 + x5 with x1 = 1, x2 = 0.5, x5 = 5.5 at the root.
class SubSearchLp : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(dvschkit::fractional_search(), 0);
    xnodes = 1;
  }
};

TEST_F(SubSearchLp, OutcomesOfTheLp) {
  // Fractional as it stands.
  xlsub(xmbase);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_LT(xlpobj, -11.0 - 1e-6);  // better than every integer point
  // Not better than the cut-off (at it, too).
  xzubnd = xlpobj;
  xlsub(xmbase);
  EXPECT_EQ(xrtcod, 7);
  xzubnd = xinf;
  // Infeasible: x1 fixed at 1 and x4 at 7 break 2x1 + 2x2 + 2x3 + 2x4 <= 3.
  const double lb4 = xlb[4], ub4 = xub[4];
  xlb[4] = xub[4] = 7.0 * (xscflg > 1 ? xdscal[4] : 1.0);
  xlb[1] = xub[1];
  xlsub(xmbase);
  EXPECT_EQ(xrtcod, 7);
  xlb[4] = lb4;
  xub[4] = ub4;
  xlb[1] = 0.0;
  // Integral with x2, x3 and x4 at 0: recorded as an incumbent.
  const int nints = xnints;
  for (int j = 2; j <= 4; ++j) xub[j] = xlb[j];
  xlsub(xmbase);
  EXPECT_EQ(xrtcod, 8);
  EXPECT_EQ(xnints, nints + 1);
  EXPECT_NEAR(zbest, -(5 + 1 * 6), 1e-6);
  for (int i = 1; i <= xm; ++i) EXPECT_EQ(xwork[i], 0) << i;
}

TEST_F(SubSearchLp, IntegralityOfTheBasicFreeColumns) {
  xlsub(xmbase);
  ASSERT_EQ(xrtcod, 0);
  xtsint();
  EXPECT_EQ(xrtcod, 0);
  // The fractional basic columns taken out of the test by their status.
  int out = 0;
  for (int i = 1; i <= xm; ++i) {
    const int j = xh[i];
    if (j < 1 || j > xn || xjstat[j] > 0) continue;
    const double v = xbxx[i] / (xscflg > 1 ? xdscal[j] : 1.0);
    if (std::fabs(v - std::round(v)) > 1e-5) {
      xjstat[j] = 7;
      ++out;
    }
  }
  EXPECT_GT(out, 0);
  xtsint();
  EXPECT_EQ(xrtcod, 8);
}

}  // namespace

namespace {

TEST(RowActivity, ViolationsBySideOverTheBounds) {
  // x1, x2 on [0, 4]: x1 + x2 <= 3, x1 - x2 >= 1, 1 <= x1 + 2 x2 <= 5, a free row.
  lpkit::start();
  lpkit::DenseLp lp(4, 2);
  lp.row(1, -lpkit::kInf, 3, {1, 1});
  lp.row(2, 1, lpkit::kInf, {1, -1});
  lp.row(3, 1, 5, {1, 2});
  lp.row(4, -lpkit::kInf, lpkit::kInf, {1, 1});
  lp.ub = {0, 4, 4};
  ASSERT_EQ(boundkit::node(lp), 0);
  struct Case {
    const char* what;
    double lb1, ub1, lb2, ub2;
    int code[5];
    double amount[5];
  };
  const Case cases[] = {
      {"above the upper limit", 3, 3, 1, 1, {0, 1, 0, 0, 0}, {0, 1, 0, 0, 0}},
      {"below the lower limit", 0, 0, 1, 4, {0, 0, 2, 0, 0}, {0, 0, 2, 0, 0}},
      {"both sides of a ranged row", 0, 0, 0, 0, {0, 0, 2, 2, 0}, {0, 0, 1, 1, 0}},
      {"within the tolerance", 3.00005, 4, 0, 0, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
      {"an open bound opens its side", 0, 0, 0, lpkit::kInf, {0, 0, 2, 0, 0}, {0, 0, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    xlb[1] = c.lb1;
    xub[1] = c.ub1;
    xlb[2] = c.lb2;
    xub[2] = c.ub2;
    for (int i = 1; i <= 4; ++i) {
      int row = i, code = -1, flag = -1;
      double amount = -1.0;
      xrwvio(row, code, flag, amount);
      EXPECT_EQ(code, c.code[i]) << "row " << i;
      EXPECT_NEAR(amount, c.amount[i], 1e-12) << "row " << i;
      EXPECT_EQ(flag, 0);
    }
  }
  // The flag: a column of the row with a positive mark in xhstck.
  for (int j = 1; j <= xn; ++j) xhstck[j] = 0;
  xhstck[2] = 1;
  int row = 2, code = 0, flag = 0;
  double amount = 0.0;
  xrwvio(row, code, flag, amount);
  EXPECT_EQ(flag, 1);
}

// Local search type 5 from the scheduler on the fractional MIP (x1 = 0.5,
// x2 = 1, x5 = 6.5 at the root): x1 has no down-lock.
class LockDives : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(dvschkit::fractional_search(), 0);
    ASSERT_GT(xnfrac, 0);
    xlocs = 5;
    xdvact = -1;
    xnodse = 3;
    xnlbab = 10;
    xnodes = 3;
    xlotst = 1;
    for (int j = 1; j <= xn; ++j) {
      xlbsav[j] = xlb[j];
      xubsav[j] = xub[j];
      xmarkj[j] = 1;
    }
    xnjstk = xnfix = 0;
    before = dvschkit::keep();
  }
  dvschkit::Kept before;
  dvschkit::Save save;
};

TEST_F(LockDives, TheLockFreeFixingAndTheLockOrderedDiveFindTheSolution) {
  struct Case {
    const char* what;
    int lsdvn;  // the last lock-ordered dive
  };
  for (const Case c : {Case{"lock-free fixing", 0}, Case{"lock-ordered dive", -50}}) {
    SCOPED_TRACE(c.what);
    SetUp();
    xlsdvn = c.lsdvn;
    const int nints = xnints;
    EXPECT_EQ(save.schedule(0), 0);
    EXPECT_EQ(xhlkfr, 1);
    EXPECT_EQ(save.newsol, 1);
    EXPECT_EQ(xnints, nints + 1);
    EXPECT_NEAR(zbest, -12.0, 1e-6);  // x2 fixed at 1 takes x1 to 0 (row 1); x5 = 8
    // Every bound above the root fixings back.
    xlpobj = before.lpobj;
    EXPECT_TRUE(dvschkit::keep() == before);
    EXPECT_EQ(xlsdvn, c.lsdvn == 0 ? 0 : xnodes);
  }
}

// The rounding rules of type 5 run one after another from the same
// fractional list: each dive gives back the list it was handed, so the next
// rule and the node after them see the node LP's own list.
TEST_F(LockDives, TheRoundingRulesEachStartFromTheNodesFractionalList) {
  xhlkfr = 0;
  for (int k = 1; k <= 5; ++k) xlsnxt[k] = 0;
  xhlock();
  std::vector<std::pair<int, double>> list;
  for (int t = 1; t <= xnfrac; ++t) list.emplace_back(xlink[t], xxint[xlink[t]]);
  ASSERT_FALSE(list.empty());
  xlsdst(xmbase);
  ASSERT_LE(xrtcod, 0);
  std::vector<std::pair<int, double>> after;
  for (int t = 1; t <= xnfrac; ++t) after.emplace_back(xlink[t], xxint[xlink[t]]);
  EXPECT_EQ(after, list);
  // Every due rule ran and was rescheduled (rule 4 waits for a first integer solution).
  for (int k = 1; k <= 5; ++k)
    if (k != 4 || xnints > 0) {
      EXPECT_GT(xlsnxt[k], xnodes) << "rule " << k;
    }
}

}  // namespace
