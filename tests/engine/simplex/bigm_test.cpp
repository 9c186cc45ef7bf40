// Big-M start of the primal simplex: the initialisation on sparse generated
// models and its limits, the leaving logical, the runs through the simplex
// driver (the logical restored at its true bound, M raised when too small,
// the infeasible and unbounded ends), and the start types of the LP driver.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/clock.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/lu/reinv.h"
#include "engine/simplex/bigm.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/primal.h"
#include "engine/simplex/simplex.h"
#include "engine/solve/lpopt.h"
#include "tests/engine/simplex/lp_kit.h"

namespace {

using namespace orbe;
using lpkit::DenseLp;
using lpkit::kInf;

constexpr std::int32_t kBit22 = 0x400000, kBit23 = 0x800000;

// A sparse model of m rows and n columns (density well below 0.05): column
// j has one entry 1 in row (j - 1) % m + 1, every row is a.x <= 10 and the
// costs are 0.5 .. 2. The caller then adds the rows it studies.
DenseLp sparse_lp(int m = 30, int n = 40) {
  DenseLp lp(m, n);
  for (int j = 1; j <= n; ++j) {
    lp.at((j - 1) % m + 1, j) = 1.0;
    lp.c[j] = 0.5 + 0.5 * (j % 4);
  }
  for (int i = 1; i <= m; ++i) lp.row(i, -kInf, 10, {});
  return lp;
}

// Lines of the captured standard output that start with the text.
std::vector<std::string> lines_from(const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& l : orbe_test::captured())
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  return out;
}

// The state of the first pass of a primal run: the loaded model, a slack
// basis with its basic values, and big-M requested.
void first_pass(const DenseLp& lp) {
  lpkit::start();
  ASSERT_EQ(lpkit::prepare(lp), 0);
  xoutlv = 2;
  xusebm = 1;
  xlufdm = 1;
  xreinv();
  ASSERT_EQ(xrtcod, 0);
  xbmact = 0;
  xpnif = xm;
  xpsinf = 1.0;
}

TEST(BigM, InitialisationRelaxesTheViolatedLogical) {
  // Row 1 becomes x1 + x31 >= 5 (the two columns of row 1): at the slack
  // start its logical (bounds [-10, -5]) is 0, above its upper bound by 5.
  DenseLp lp = sparse_lp();
  lp.row(1, 5, 10, {});
  first_pass(lp);
  const int lg = xn + 1;
  ASSERT_EQ(xh[1], lg);
  ASSERT_EQ(xbxx[1], 0.0);
  xbmini();
  EXPECT_EQ(xusebm, 1);
  EXPECT_EQ(xbigm, 30.0 * 2.0 + 1.0);
  EXPECT_EQ(xcost[lg], xbigm);
  EXPECT_EQ(xblb[1], -5.0);  // its former upper bound
  EXPECT_EQ(xbub[1], xinf);
  EXPECT_EQ(xlb[lg], -10.0);  // the true bounds stay
  EXPECT_EQ(xub[lg], -5.0);
  EXPECT_EQ(xbmact, 1);
  EXPECT_EQ(xpnif, 0);
  EXPECT_EQ(xpsinf, 0.0);
  for (int i = 2; i <= xm; ++i) EXPECT_EQ(xcost[xn + i], 0.0);
  const std::vector<std::string> ratio = lines_from(" xbminf ratio r 1 ");
  ASSERT_EQ(ratio.size(), 1u);
  const std::vector<std::string> init = lines_from(" - bigM initialized to ");
  ASSERT_EQ(init.size(), 1u);
  EXPECT_EQ(std::strtod(init[0].c_str() + 23, nullptr), 61.0);
}

// A logical below its lower bound gets -M and the bounds [-inf, lower].
TEST(BigM, LogicalBelowItsLowerBound) {
  // Row 2: x2 + x32 <= 10 with x2 >= 12 puts its logical (bounds [-10, inf])
  // at -12.
  DenseLp lp = sparse_lp();
  lp.lb[2] = 12;
  lp.ub[2] = 20;
  first_pass(lp);
  ASSERT_EQ(xbxx[2], -12.0);
  xbmini();
  EXPECT_EQ(xcost[xn + 2], -xbigm);
  EXPECT_EQ(xblb[2], -xinf);
  EXPECT_EQ(xbub[2], -10.0);
  EXPECT_EQ(xbmact, 1);
}

TEST(BigM, InitialisationGivesUpOutsideItsLimits) {
  struct Case {
    const char* what;
    DenseLp lp;
    int usebm;     // xusebm afterwards
    double bigm;   // M when the treatment starts (0: it does not)
  };
  std::vector<Case> cs;
  {
    DenseLp lp = sparse_lp();
    cs.push_back({"a feasible start", lp, 0, 0});
  }
  {
    // 2 x 2 with three entries: density 0.75.
    DenseLp lp(2, 2);
    lp.row(1, 5, kInf, {1, 1});
    lp.row(2, -kInf, 8, {0, 1});
    lp.c = {0, 1, 1};
    cs.push_back({"a dense matrix", lp, 0, 0});
  }
  {
    // 13 of 30 rows violated: 13 / 31 >= 0.4.
    DenseLp lp = sparse_lp();
    for (int i = 1; i <= 13; ++i) lp.row(i, 1, 10, {});
    cs.push_back({"40 % of the rows violated", lp, 0, 0});
  }
  {
    // 12 of 30: 12 / 31 < 0.4.
    DenseLp lp = sparse_lp();
    for (int i = 1; i <= 12; ++i) lp.row(i, 1, 10, {});
    cs.push_back({"fewer than 40 %", lp, 1, 61});
  }
  {
    DenseLp lp = sparse_lp();
    lp.row(1, 5, 10, {});
    for (int j = 1; j <= lp.n; ++j) lp.c[j] = 0;
    cs.push_back({"no structural costs", lp, 1, 1});
  }
  for (const Case& c : cs) {
    first_pass(c.lp);
    xbigm = 0;
    xbmini();
    EXPECT_EQ(xusebm, c.usebm) << c.what;
    EXPECT_EQ(xbigm, c.bigm) << c.what;
    int costs = 0;
    for (int i = 1; i <= xm; ++i) costs += xcost[xn + i] != 0.0 ? 1 : 0;
    EXPECT_EQ(costs > 0, c.usebm == 1) << c.what;
    if (c.usebm == 0) {
      EXPECT_TRUE(lines_from(" - bigM initialized to ").empty()) << c.what;
    }
  }
}

TEST(BigM, LeavingLogicalGoesToItsTrueBoundWithoutCost) {
  DenseLp lp = sparse_lp();
  lp.row(1, 5, 10, {});
  first_pass(lp);
  xbmini();
  const int lg = xn + 1;
  // It leaves at its relaxed lower bound (-5), which is its true upper one.
  xout = lg;
  xdirot = 1;
  xbmlvg();
  EXPECT_EQ(xdirot, -1);
  EXPECT_EQ(xcost[lg], 0.0);
  EXPECT_EQ(xsbinc, 61.0);
  EXPECT_EQ(xbmact, 0);
  // Any other leaving variable: nothing removed.
  xout = 2;
  xdirot = 1;
  xbmlvg();
  EXPECT_EQ(xsbinc, 0.0);
  EXPECT_EQ(xdirot, 1);
}

// The cleanup restores every big-M logical on or past its relaxed bound,
// also behind one that is still inside (for which no larger M helps here,
// so it counts as an infeasibility).
TEST(BigM, CleanupRestoresEveryLogicalOnOrPastItsBound) {
  DenseLp lp = sparse_lp();
  lp.row(1, 5, 10, {});
  lp.row(2, 5, 10, {});
  lp.row(3, 5, 10, {});
  first_pass(lp);
  xbmini();
  ASSERT_EQ(xbmact, 3);
  xbxx[1] = 0.0;   // strictly inside [-5, inf]: still above its true range
  xbxx[2] = -5.0;  // on its relaxed bound
  xbxx[3] = -7.0;  // carried past it, into its true range [-10, -5]
  xpnif = 0;
  EXPECT_EQ(xbmcln(), -1);
  EXPECT_EQ(xrtcod, 0);
  for (int i : {2, 3}) {
    EXPECT_EQ(xcost[xn + i], 0.0) << i;
    EXPECT_EQ(xbcost[i], 0.0) << i;
    EXPECT_EQ(xblb[i], -10.0) << i;
    EXPECT_EQ(xbub[i], -5.0) << i;
  }
  EXPECT_EQ(xcost[xn + 1], xbigm);
  EXPECT_EQ(xblb[1], -5.0);
  EXPECT_EQ(xbmact, 1);
  EXPECT_EQ(xpnif, 1);
}

// ---------------------------------------------------------------------------
// Runs through the simplex driver.

struct Ended {
  int rc = 0, status = 5;
  lpkit::CheckResult check;
};
Ended run(const DenseLp& lp, int lptyp) {
  Ended r;
  lpkit::start();
  EXPECT_EQ(lpkit::prepare(lp), 0);
  xoutlv = 2;
  xusebm = 1;
  xlptyp = lptyp;
  xtmbeg = xclock();
  xlufdm = 1;
  xsiplx();
  r.rc = xrtcod;
  r.status = lpsta;
  xscatb();
  r.check = lpkit::check(lp, lpkit::engine_solution(), 1e-9);
  return r;
}

TEST(BigM, RunsEndAtTheOptimumWithTheLogicalsRestored) {
  for (int lptyp : {0, 1}) {
    SCOPED_TRACE(lptyp);
    // The costs push x1 + x31 down to its lower limit 5: the logical leaves
    // the basis at its true upper bound, x1 (cost 1) takes the 5.
    DenseLp lp = sparse_lp();
    lp.row(1, 5, 10, {});
    const Ended r = run(lp, lptyp);
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.check.ok()) << r.check.text();
    EXPECT_NEAR(r.check.objective, 5.0 * 1.0, 1e-12);
    EXPECT_FALSE(lines_from(" - bigM initialized to ").empty());
    const int lg = xn + 1;
    EXPECT_EQ(xcost[lg], 0.0);
    EXPECT_FALSE(xkey[lg] & kBit22);
    EXPECT_TRUE(xkey[lg] & kBit23);
    EXPECT_EQ(xbmact, 0);
  }
}

TEST(BigM, TooSmallAnMIsRaised) {
  // 0.001 x1 >= 1 with cost 1: with M = 31 the penalty pays 0.031 per unit
  // of x1 and x1 stays 0; M goes to 10 x 1000 and x1 = 1000.
  DenseLp lp = sparse_lp();
  lp.at(1, 1) = 0.001;
  lp.at(1, 31) = 0.0;
  lp.row(1, 1, 10, {});
  lp.c[1] = 1.0;
  for (int j = 2; j <= lp.n; ++j) lp.c[j] = 0.5;
  const Ended r = run(lp, 0);
  ASSERT_EQ(r.rc, 0);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.check.ok()) << r.check.text();
  EXPECT_NEAR(r.check.objective, 1000.0, 1e-9);
  const std::vector<std::string> up = lines_from(" - bigM increased: bigm,iter ");
  ASSERT_EQ(up.size(), 1u);
  EXPECT_NEAR(std::strtod(up[0].c_str() + 29, nullptr), 10000.0, 1e-6);
}

TEST(BigM, InfeasibleAndUnboundedEnds) {
  for (int lptyp : {0, 1}) {
    SCOPED_TRACE(lptyp);
    // Row 1 (x1 + x31 <= 1) and row 2 read x1 + x31 >= 3 over the same
    // columns: after the cleanup no larger M helps.
    DenseLp inf = sparse_lp();
    inf.row(1, -kInf, 1, {});
    inf.row(2, 3, 10, {});
    for (int j : {2, 32}) inf.at(2, j) = 0.0;
    for (int j : {1, 31}) inf.at(2, j) = 1.0;
    const Ended ri = run(inf, lptyp);
    EXPECT_EQ(ri.rc, 0);
    EXPECT_EQ(ri.status, 1);
    EXPECT_FALSE(lines_from(" - bigM initialized to ").empty());
    EXPECT_EQ(xcost[xn + 2], xbigm);  // still the big-M logical of row 2
    EXPECT_EQ(xbmact, 1);
    // min -x1 over x1 + x31 - x41 <= 1 (x41 in row 1 only): an unbounded
    // ray, with a violated row elsewhere.
    DenseLp unb = sparse_lp(30, 41);
    unb.row(1, -kInf, 1, {});
    unb.at(1, 41) = -1.0;
    unb.at(11, 41) = 0.0;
    unb.c[1] = -1.0;
    unb.c[41] = 0.0;
    unb.row(5, 4, 10, {});
    const Ended ru = run(unb, lptyp);
    EXPECT_EQ(ru.rc, 0);
    EXPECT_EQ(ru.status, 2);
    EXPECT_FALSE(lines_from(" - bigM initialized to ").empty());
  }
}

// ---------------------------------------------------------------------------
// The start types of the LP driver: 4 is the slack start and 5 the crash,
// both with big-M.

TEST(BigM, LpDriverStartTypes) {
  DenseLp lp = sparse_lp();
  lp.row(1, 5, 10, {});
  lp.row(2, 2, 2, {});
  for (int start : {4, 5}) {
    for (int lptyp : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "start " << start << " engine type " << lptyp);
      lpkit::start();
      xlppre = -1;  // the start types on the LP as loaded
      ASSERT_EQ(lpkit::load(lp), 0);
      xoutlv = 2;
      xstart = start;
      xlptyp = lptyp;
      int sense = 1, status = 0, phase = 0;
      double obj = 0;
      xsolmp(sense, status, phase, obj);
      ASSERT_EQ(xrtcod, 0) << "message " << xertyp;
      EXPECT_EQ(status, 0);
      // Row 1 takes x1 = 5 (cost 1), row 2 x32 = 2 (cost 0.5).
      EXPECT_NEAR(obj, 5.0 + 1.0, 1e-9);
      EXPECT_EQ(xstart, start == 4 ? 0 : 1);
      const lpkit::CheckResult c = lpkit::check(lp, lpkit::engine_solution(), 1e-9);
      EXPECT_TRUE(c.ok()) << c.text();
      EXPECT_EQ(!lines_from(" - Crash-Version 2.2").empty(), start == 5);
    }
  }
}

}  // namespace
