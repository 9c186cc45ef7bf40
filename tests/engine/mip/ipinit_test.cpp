// The start of an integer phase on small MIPs whose relaxation the LP driver
// has solved: the resets, the column set-up of both forms over a table of
// column kinds, the objective test, the failures of the set-up, the empty
// rows, the all-+-1 rule, the fixed-charge count, the integer slack rounding
// and the root LP.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/files.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/ipp/ippstate.h"
#include "engine/mip/bcloop.h"
#include "engine/mip/brrel.h"
#include "engine/mip/ipinit.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodbr.h"
#include "engine/mip/nodefile.h"
#include "engine/mip/nodelp.h"
#include "engine/mip/nodes.h"
#include "engine/mip/pseudocost.h"
#include "engine/mip/result.h"
#include "engine/mip/round.h"
#include "engine/mip/strategy.h"
#include "engine/separators/sepstate.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/simplex.h"
#include "tests/engine/mip/mip_kit.h"
#include "tests/engine/mip/phase_kit.h"

namespace {

using namespace orbe;
constexpr double kInf = lpkit::kInf;
constexpr std::int32_t kBits16to19 = kKeyFree | kKeyFixed | kKeyBinary | kKeyInteger;

// 12 columns in two rows; every column on [0, 10], cost 1; columns 1-4 and
// 8, 10-12 integer:  sum x - 2 x6 <= 100,  2 x1 + x6 >= 1; the relaxation's
// optimum x1 = 0.5 is fractional. The coefficient 2 of x1 is the one of
// magnitude other than 1.
lpkit::DenseLp twelve_columns() {
  lpkit::DenseLp lp(2, 12);
  std::vector<double> ones(12, 1.0);
  ones[5] = -1.0;
  lp.row(1, -kInf, 100, ones);
  lp.row(2, 1, kInf, {2, 0, 0, 0, 0, 1});
  for (int j = 1; j <= 12; ++j) {
    lp.c[j] = 1;
    lp.ub[j] = 10;
  }
  for (int j : {1, 2, 3, 4, 8, 10, 11, 12}) lp.type[j] = 1;
  return lp;
}

// Column j as the set-up meets it: bounds, kind bits 16-19 and 8, xstat.
void column(int j, double lb, double ub, std::int32_t bits, int stat = 0) {
  xlb[j] = lb;
  xub[j] = ub;
  xkey[j] = (xkey[j] & ~(kBits16to19 | kKeySemiCont)) | bits;
  xstat[j] = stat;
}

TEST(IpInit, ColumnSetUpTable) {
  // Unscaled, so that the bounds after the root LP are the set-up's own.
  ASSERT_EQ(phasekit::prepare(twelve_columns(), [] { xscale = 0; }), 0);
  struct Row {
    const char* what;
    int j;
    double lb, ub;
    std::int32_t bits;
    int stat;
    double lb_after, ub_after;
    int jstat;
    std::int32_t bits_after;
  };
  const std::int32_t I = kKeyInteger, B = kKeyBinary, F = kKeyFixed, R = kKeyFree;
  const Row rows[] = {
      {"integer rounded inward, not 0-1", 1, 0.2, 3.7, I, 0, 1, 3, -2, I},
      {"integer within xtolin of [0, 1]", 2, -1e-6, 1.000001, I, 0, 0, 1, 0, I | B},
      {"fixed 0-1 at 1", 3, 1, 1, I | F, 0, 1, 1, 2, I | B | F},
      {"0-1 that rounds to a fixing at 0", 4, 0, 0, I, 0, 0, 0, 1, I | B | F},
      {"fixed continuous", 5, 2.5, 2.5, 0, 0, 2.5, 2.5, 2, F},
      {"continuous", 6, 0, 10, 0, 0, 0, 10, -1, 0},
      {"free continuous", 7, -kInf, kInf, R, 0, -kInf, kInf, -1, R},
      {"excluded", 8, 0, 1, I, -2, 0, 1, 7, I},
      {"semicontinuous", 9, 0, 4, kKeySemiCont, 0, 0, 4, -2, 0},
      {"free 0-1", 10, 0, 1, I, 0, 0, 1, 0, I | B},
      {"fixed 0-1 at 0", 11, 0, 0, I | F, 0, 0, 0, 1, I | B | F},
      {"general integer fixed by rounding", 12, 1.7, 2.2, I, 0, 2, 2, -2, I | F},
  };
  for (const Row& r : rows) column(r.j, r.lb, r.ub, r.bits, r.stat);
  xcost[7] = 0.0;  // the free column costs nothing, so the root LP stays bounded
  xipini(xmbase);
  EXPECT_EQ(xertyp, 0);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(xlb[r.j], r.lb_after);
    EXPECT_EQ(xub[r.j], r.ub_after);
    EXPECT_EQ(xjstat[r.j], r.jstat);
    EXPECT_EQ(xkey[r.j] & kBits16to19, r.bits_after);
    EXPECT_EQ(xmarkj[r.j], 1);
    EXPECT_EQ(xpmark[r.j], 1);
    EXPECT_EQ(xmipmk[r.j], 0);
  }
  // The fixed 0-1 columns lead the undo list in column order, the free ones
  // follow behind the count.
  EXPECT_EQ(xnjstk, 3);
  EXPECT_EQ(xnjsro, 3);
  const int list[] = {3, 4, 11, 2, 10};
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(xjstck[k], list[k - 1]) << k;
  // Counts: integer columns in the search, 0-1 columns, the one coefficient
  // 2; the objective is not integral (the semicontinuous column's cost is
  // an open term).
  EXPECT_EQ(xmxj, 7);
  EXPECT_EQ(xnbinv, 5);
  EXPECT_EQ(xnnunc, 1);
  EXPECT_EQ(xintob, 0);
  // The ordered entries: column 6 stores -1 (row 1) before 1 (row 2); the
  // positive one comes first.
  EXPECT_EQ(xjcm[6], xjcp[6] + 1);
  EXPECT_EQ(xa[xjcp[6]], 1.0);
  EXPECT_EQ(xa[xjcp[6] + 1], -1.0);
  // The root LP ran in its own phase and the phase is branch-and-cut again.
  EXPECT_EQ(xbbphs, 1);
}

TEST(IpInit, ObjectiveIntegralOnIntegerSolutions) {
  // min x1 + 2 x2 + 0 x3, x1 + x2 + x3 >= 1; x1, x2 integer on [0, 5], x3
  // continuous on [0, 5].
  lpkit::DenseLp lp(1, 3);
  lp.row(1, 1, kInf, {1, 1, 1});
  lp.c = {0, 1, 2, 0};
  for (int j = 1; j <= 3; ++j) lp.ub[j] = 5;
  lp.type[1] = lp.type[2] = 1;
  struct Case {
    const char* what;
    std::function<void()> change;
    int intob;
  };
  const Case cases[] = {
      {"integral costs, continuous cost 0", [] {}, 1},
      {"continuous column of cost 0.5", [] { xcost[3] = 0.5; }, 0},
      {"continuous column of cost 1e-13", [] { xcost[3] = 1e-13; }, 1},
      {"integer column of cost 2.5", [] { xcost[2] = 2.5; }, 0},
      {"fixed integer column of cost 0.5 at 1",
       [] {
         column(2, 1, 1, kKeyInteger | kKeyFixed);
         xcost[2] = 0.5;
       },
       0},
      {"fixed integer column of cost 0.5 at 0",
       [] {
         column(2, 0, 0, kKeyInteger | kKeyFixed);
         xcost[2] = 0.5;
       },
       1},
      {"fixed continuous column of cost 1.5 at 1",
       [] {
         column(3, 1, 1, 0);
         xcost[3] = 1.5;
       },
       0},
      {"objective constant 0.5", [] { xobjcn = 0.5; }, 0},
      {"objective constant 2", [] { xobjcn = 2.0; }, 1},
      {"semicontinuous column of cost 1",
       [] {
         column(3, 0, 5, kKeySemiCont);
         xcost[3] = 1;
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(phasekit::prepare(lp), 0);
    c.change();
    xipini(xmbase);
    EXPECT_EQ(xintob, c.intob);
  }
}

TEST(IpInit, ResetsAndBoundsOfThePhase) {
  ASSERT_EQ(phasekit::prepare(twelve_columns(), [] { xlotst = 0; }), 0);
  const double lp_value = xlpobj;
  // Counters and states a previous phase might have left.
  xnodes = xnints = xndits = xmxnit = xnprlp = xndulp = xnfix = xnjstk = xbbitn = 9;
  xsbits = xsblps = xncovc = xnmirp = xnimct = xninac = xrowfl = 9;
  xrndcn[1] = xrndcn[5] = 9;
  xlptot = 9.0;
  xndfst = xndfnn = xnsabs = xclrct = 9;
  xclrln = 9;
  xlpgap = -3.0;
  zbest = -5.0;
  xcmgap = 1.0;
  xipin2 = 9;
  xipini(xmbase);
  ASSERT_EQ(xrtcod, 0);
  for (int v : {xnodes, xnints, xnfix, xbbitn, xsbits, xsblps, xncovc, xnmirp, xnimct, xninac, xrowfl, xndfst,
                xndfnn, xnsabs, xclrct, xipin2, xrndcn[1], xrndcn[5]})
    EXPECT_EQ(v, 0);
  EXPECT_EQ(xclrln, 5);
  EXPECT_EQ(xlpgap, 3.0);
  EXPECT_EQ(xcmgap, xinf);
  EXPECT_EQ(ipsta, 1);
  EXPECT_EQ(xmold, xm);
  // No incumbent; the largest double as xipbnd leaves no cut-off.
  EXPECT_EQ(zbest, xinf);
  EXPECT_EQ(xzubnd, xinf);
  EXPECT_EQ(xzlbnd, lp_value);
  EXPECT_EQ(xfunbf, lp_value);
  EXPECT_EQ(xfunaf, lp_value);
  EXPECT_EQ(xmxknp, std::min(xmmax, 500));
  // No node bound reduction: no implied bounds either.
  EXPECT_EQ(xnodis, 0);
  // Only the root LP's iterations, if any, are node iterations: none counted.
  EXPECT_EQ(xndits, 0);

  // A finite xipbnd is the cut-off.
  ASSERT_EQ(phasekit::prepare(twelve_columns(), [] { xipbnd = 250.0; }), 0);
  xipini(xmbase);
  EXPECT_EQ(xzubnd, 250.0);
  EXPECT_EQ(xnodis, 2);
}

TEST(IpInit, FailedSetUpReturnsAtOnceWithItsMessage) {
  struct Case {
    const char* what;
    int debug;
    std::function<void()> change;
    int rc, ert, in1;
    double re1, re2;
  };
  const Case cases[] = {
      {"fixed integer column at 2.5", 0, [] { column(1, 2.5, 2.5, kKeyInteger | kKeyFixed); }, 2, 750, 1, 2.5, 0},
      {"fixed integer column at 2.99", 0, [] { column(3, 2.99, 2.99, kKeyInteger | kKeyFixed); }, 2, 750, 3, 2.99,
       0},
      {"fixed bit on bounds 0 and 1", 0, [] { column(2, 0, 1, kKeyInteger | kKeyFixed); }, 2, 2001, 2, 0, 1},
      {"inactive row among the active entries", 1, [] { xinact[2] = -xinact[2]; }, 6, 2000, 1, 0, 0},
      {"active row behind the active entries", 1, [] { --xnenta[6]; }, 6, 2002, 6, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(phasekit::prepare(twelve_columns()), 0);
    xdebug = c.debug;
    c.change();
    xerre2 = 0;
    const int iter = xiter;
    xrentr[1] = -77;  // the row-wise copy is not built after a failure
    lpsta = 44;
    xipini(xmbase);
    EXPECT_EQ(xrtcod, c.rc);
    EXPECT_EQ(xertyp, c.ert);
    EXPECT_EQ(xerin1, c.in1);
    EXPECT_EQ(xerre1, c.re1);
    EXPECT_EQ(xerre2, c.re2);
    EXPECT_EQ(xrentr[1], -77);
    EXPECT_EQ(lpsta, 44);
    EXPECT_EQ(xiter, iter);
    EXPECT_EQ(xbbphs, 1);
  }
  // The integrality test takes the nearest integer: both sides of 3 pass.
  for (double v : {2.9999999, 3.0000001}) {
    SCOPED_TRACE(v);
    ASSERT_EQ(phasekit::prepare(twelve_columns()), 0);
    column(1, v, v, kKeyInteger | kKeyFixed);
    xipini(xmbase);
    EXPECT_EQ(xertyp, 0);
    EXPECT_EQ(xjstat[1], -2);
    EXPECT_EQ(xub[1], v);
  }
  // A consistent model passes the checks of xdebug.
  ASSERT_EQ(phasekit::prepare(twelve_columns()), 0);
  xdebug = 1;
  xipini(xmbase);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xertyp, 0);
}

TEST(IpInit, EmptyRowLeavesAndAllUnitMatrixDropsProbing) {
  // min -x1 - x2 - y, x1 + x2 - y <= 4 (with 2 instead of 1 for y in the
  // second model), an empty row <= 5, x1 - x2 >= -3; x1, x2 integer on
  // [0, 6], y continuous on [0, 2].
  for (double a : {1.0, 2.0}) {
    SCOPED_TRACE(a);
    lpkit::DenseLp lp(3, 3);
    lp.row(1, -kInf, 4, {1, 1, -a});
    lp.row(2, -kInf, 5, {0, 0, 0});
    lp.row(3, -3, kInf, {1, -1, 0});
    lp.c = {0, -1, -1, -1};
    lp.ub = {0, 6, 6, 2};
    lp.type[1] = lp.type[2] = 1;
    ASSERT_EQ(phasekit::prepare(lp), 0);
    ASSERT_GT(xinact[2], 0);
    const int prlev = xprlev, nodis = xnodis, heutp = xheutp;
    ASSERT_EQ(prlev, 1);
    ASSERT_EQ(nodis, 2);
    ASSERT_GT(heutp, 0);
    xipini(xmbase);
    ASSERT_EQ(xertyp, 0);
    EXPECT_LT(xinact[2], 0);
    EXPECT_EQ(xstat[xn + 2], -2);
    EXPECT_GT(xinact[1], 0);
    EXPECT_GT(xinact[3], 0);
    EXPECT_EQ(xstat[xn + 1], 0);
    const bool unit = a == 1.0;
    EXPECT_EQ(xnnunc, unit ? 0 : 1);
    EXPECT_EQ(xprlev, unit ? 0 : prlev);
    EXPECT_EQ(xnodis, unit ? 0 : nodis);
    EXPECT_EQ(xheutp, unit ? -1 : heutp);
  }
}

TEST(IpInit, OldFormSetsTheMarksAndCountsToo) {
  // A mixed model with general integers under depth-first search: the old
  // form also asks for node selection 3.
  lpkit::DenseLp lp = twelve_columns();
  ASSERT_EQ(phasekit::prepare(lp, [] {
              xnewbb = 0;
              xnodse = 0;
              xoutlv = 2;
            }),
            0);
  EXPECT_EQ(xmodcl, 3);
  for (int j = 1; j <= xn; ++j) {
    xmarkj[j] = 5;
    xpmark[j] = 5;
    xmipmk[j] = 5;
    xpcinl[j] = xpcinu[j] = 5;
    xpcl[j] = xpcu[j] = 5.0f;
  }
  xfxchg = 1;
  orbe_test::captured().clear();
  xipini(xmbase);
  ASSERT_EQ(xrtcod, 0);
  for (int j = 1; j <= xn; ++j) {
    SCOPED_TRACE(j);
    EXPECT_EQ(xmarkj[j], 1);
    EXPECT_EQ(xpmark[j], 1);
    EXPECT_EQ(xmipmk[j], 0);
    EXPECT_EQ(xpcinl[j], 0);
    EXPECT_EQ(xpcinu[j], 0);
    EXPECT_EQ(xpcl[j], 0.0f);
    EXPECT_EQ(xpcu[j], 0.0f);
  }
  EXPECT_EQ(xfxchg, 0);
  EXPECT_EQ(xnodse, 3);
  EXPECT_EQ(mipkit::lines_with("- xnodse set to 3"), std::vector<std::string>{" - xnodse set to 3"});
  EXPECT_EQ(mipkit::lines_with("use dual simplex during B&B").size(), 1u);
}

TEST(IpInit, PseudoCostsStartFromTheCosts) {
  lpkit::DenseLp lp = twelve_columns();
  lp.c[1] = 0.1;
  lp.c[2] = 3;
  lp.c[5] = -0.25;  // a continuous column at its upper bound
  for (int pcini : {1, 0}) {
    SCOPED_TRACE(pcini);
    ASSERT_EQ(phasekit::prepare(lp, [] { xpcini = 1; }), 0);
    ASSERT_EQ(xpcfrw, 1);  // the default branching rule keeps the fraction word
    xpcini = pcini;
    for (int j = 1; j <= xn; ++j) xpcinl[j] = xpcinu[j] = 5;
    xipini(xmbase);
    ASSERT_EQ(xrtcod, 0);
    EXPECT_EQ(xpcl[1], pcini == 1 ? 0.1f : 0.0f);
    EXPECT_EQ(xpcu[1], pcini == 1 ? 0.1f : 0.0f);
    EXPECT_EQ(xpcl[2], pcini == 1 ? 3.0f : 0.0f);
    EXPECT_EQ(xpcu[5], pcini == 1 ? 0.25f : 0.0f);
    for (int j = 1; j <= xn; ++j) {
      EXPECT_EQ(xpcinl[j], 0);
      EXPECT_EQ(xpcinu[j], 0);
    }
  }
}

TEST(IpInit, FixedChargeRowsAndIntegerSlackRounding) {
  // Rows: 1 y1 - 10 z1 <= 0 (z1 0-1: counted); 2 -x1 - x2 + 5 z2 >= 0 (z2
  // 0-1: counted); 3 y1 - 10 x1 <= 0 (x1 general: not); 4 3 x1 + 2 x2 <= 7.5
  // (all integer: rounded); 5 x1 + y1 <= 7.5 (a continuous column: left);
  // 6 2.5 x1 + x2 <= 7.5 (coefficient 2.5: left). Columns x1, x2 integer on
  // [0, 4], z1, z2 0-1, y1 continuous on [0, 4].
  lpkit::DenseLp lp(6, 5);
  lp.row(1, -kInf, 0, {0, 0, 1, -10, 0});
  lp.row(2, 0, kInf, {-1, -1, 0, 0, 5});
  lp.row(3, -kInf, 0, {-10, 0, 1, 0, 0});
  lp.row(4, -kInf, 7.5, {3, 2, 0, 0, 0});
  lp.row(5, -kInf, 7.5, {1, 0, 1, 0, 0});
  lp.row(6, -kInf, 7.5, {2.5, 1, 0, 0, 0});
  lp.c = {0, -1, -1, -1, 1, 1};
  lp.ub = {0, 4, 4, 4, 1, 1};
  lp.type = {0, 1, 1, 0, 1, 1};
  ASSERT_EQ(phasekit::prepare(lp, [] {
              xscale = 0;
              xoutlv = 3;
            }),
            0);
  xfxchg = 1;
  std::vector<double> lb(xj + 1), ub(xj + 1);
  for (int k = 1; k <= xj; ++k) {
    lb[k] = xlb[k];
    ub[k] = xub[k];
  }
  orbe_test::captured().clear();
  xipini(xmbase);
  ASSERT_EQ(xertyp, 0);
  EXPECT_EQ(xfccnt(), 2);
  EXPECT_EQ(mipkit::lines_with("xdetfc"),
            std::vector<std::string>{" - xdetfc: fc-variables detected       2"});
  // The logical of row 4 is -(3 x1 + 2 x2) >= -7.5: its bound becomes -7.
  EXPECT_EQ(xlb[xn + 4], -7.0);
  EXPECT_EQ(xlbsav[xn + 4], -7.5);
  for (int i : {1, 2, 3, 5, 6}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(xlb[xn + i], lb[xn + i]);
    EXPECT_EQ(xub[xn + i], ub[xn + i]);
    EXPECT_EQ(xlbsav[xn + i], lb[xn + i]);
  }
  // The logicals are continuous columns of the search as far as the status
  // block reaches.
  const int reach = 2 * xblktb[121].len;
  for (int k = xn + 1; k <= std::min(xj, reach); ++k) EXPECT_EQ(xjstat[k], -1) << k;
}

// The simplex methods, watched: the phase and the output level each run saw.
struct Watch {
  static inline std::vector<int> phases, levels;
  static void dual() {
    phases.push_back(xbbphs);
    levels.push_back(xoutlv);
    xdual();
  }
};

TEST(IpInit, RootLpInItsOwnPhaseAndTheLinesOfEachLevel) {
  for (int level : {1, 2, 3}) {
    SCOPED_TRACE(level);
    ASSERT_EQ(phasekit::prepare(twelve_columns(), [level] { xoutlv = level; }), 0);
    Watch::phases.clear();
    Watch::levels.clear();
    const SimplexMethods saved = xsimth;
    xsimth.dual = Watch::dual;
    orbe_test::captured().clear();
    xipini(xmbase);
    xsimth = saved;
    ASSERT_EQ(xrtcod, 0);
    ASSERT_FALSE(Watch::phases.empty());
    for (int p : Watch::phases) EXPECT_EQ(p, 2);
    for (int l : Watch::levels) EXPECT_EQ(l, level - 1);
    EXPECT_EQ(xbbphs, 1);
    EXPECT_EQ(mipkit::lines_with("use dual simplex during B&B").size(), level >= 2 ? 1u : 0u);
    const auto trace = mipkit::lines_with(" - xipini:");
    if (level >= 3) {
      ASSERT_EQ(trace.size(), 1u);
      EXPECT_EQ(trace[0], " - xipini: rc ipsta lpsta ert       0       1       0       0");
      EXPECT_EQ(mipkit::lines_with(" - xslvlp:").size(), 1u);
      EXPECT_EQ(mipkit::lines_with(" - xteslp:").size(), 1u);
    } else {
      EXPECT_TRUE(trace.empty());
      EXPECT_TRUE(mipkit::lines_with(" - xslvlp:").empty());
    }
    // The root phase writes no node line.
    EXPECT_TRUE(mipkit::lines_with(" - node").empty());
  }
}

}  // namespace
