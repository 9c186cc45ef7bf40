// The local-branching row: appended over the free integer columns, rebuilt
// around a reference point with its three copies in step (scaled and
// unscaled, with entries dropped, moved across the sign boundary and taken
// back), its neighbourhood size and enlarging, relaxing and removal, the
// disagreements that leave every copy alone, and a model without the row.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/ipp/ippstate.h"
#include "engine/lu/lufile.h"
#include "engine/mip/heurfix.h"
#include "engine/mip/locbra.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/result.h"
#include "engine/simplex/dual.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/mip/bound_kit.h"
#include "tests/engine/mip/dvsch_kit.h"
#include "tests/engine/mip/mip_kit.h"

namespace {

using namespace orbe;
constexpr int kBin = 36;             // 0-1 columns
constexpr int kGen = kBin + 1;       // general integer on [0, 5]
constexpr int kOpen = kBin + 2;      // integer on [0, inf): never in the row
constexpr int kCont = kBin + 3;      // continuous

class LocalBranching : public testing::Test {
 protected:
  void SetUp() override { lpkit::start(); }

  // The model loaded, scaled by hand when `scaled` (column j by 1 + j / 10,
  // later the row's logical by 2), the row appended and the dual's copy
  // built as the dual simplex builds it.
  void append(bool scaled) {
    lpkit::start();
    ASSERT_EQ(boundkit::node(dvschkit::lb_model(kBin), true), 0);
    if (scaled) {
      xscflg = 2;
      for (int j = 1; j <= xn; ++j) {
        xdscal[j] = 1.0 + 0.1 * j;
        xlb[j] *= xdscal[j];
        if (xub[j] < xinf) xub[j] *= xdscal[j];
      }
    }
    const int m0 = xm;
    xaplbr();
    ASSERT_EQ(xrtcod, 0);
    ASSERT_EQ(xm, m0 + 1);
    ASSERT_EQ(xlbrow, xm);
    if (scaled) xdscal[xn + xlbrow] = 2.0;
    xdrwcp();
    ASSERT_TRUE(dvschkit::row_copies_agree());
  }
  static double unit(int v) { return xscflg > 1 ? xdscal[v] : 1.0; }
  // Reference value of column j (own units) put into the LP solution.
  static void set_x(int j, double v) { xx[j] = v * unit(j); }
  // The coefficient of column j in the column-wise copy (0: not active).
  static double coef(int j) {
    for (int p = xjcp[j]; p < xjcp[j] + xnenta[j]; ++p)
      if (xia[p] == xlbrow) return xa[p];
    return 0.0;
  }
  static double bound() { return xlb[xn + xlbrow] / unit(xn + xlbrow); }
};

TEST_F(LocalBranching, AppendedOverTheFreeIntegerColumnsWithFiniteRanges) {
  append(false);
  const int r = xlbrow;
  EXPECT_EQ(xrentr[r], kGen);
  EXPECT_EQ(xirp[r + 1] - xirp[r], kGen);
  EXPECT_DOUBLE_EQ(coef(1), 1.0);
  EXPECT_DOUBLE_EQ(coef(kGen), 0.2);
  EXPECT_EQ(coef(kOpen), 0.0);
  EXPECT_EQ(coef(kCont), 0.0);
  // a.x <= twice the entry count: the logical's lower bound.
  EXPECT_DOUBLE_EQ(xlb[xn + r], -2.0 * kGen);
  EXPECT_EQ(xinact[r], 2);
  // A second append keeps the one row.
  xaplbr();
  EXPECT_EQ(xlbrow, r);
  EXPECT_EQ(xm, r);
}

TEST_F(LocalBranching, RebuildsKeepTheThreeCopiesAlikeScaledAndUnscaled) {
  for (const bool scaled : {false, true}) {
    SCOPED_TRACE(scaled ? "scaled" : "unscaled");
    append(scaled);
    const double ds = unit(xn + xlbrow);
    // 1. Every third 0-1 column at 1, the general integer one at 5: all 37
    //    entries active, k = ceil(3.7) = 4, c = 12 + 1.
    for (int j = 1; j <= kBin; ++j) set_x(j, j % 3 == 0 ? 1.0 : 0.0);
    set_x(kGen, 5.0);
    int flag = 0;
    locBra(flag);
    ASSERT_EQ(xrtcod, 0);
    EXPECT_TRUE(dvschkit::row_copies_agree());
    EXPECT_EQ(xrentr[xlbrow], kGen);
    EXPECT_EQ(xlbk, 4.0);
    EXPECT_DOUBLE_EQ(xlbcon, 13.0);
    EXPECT_NEAR(bound(), 9.0, 1e-12);
    EXPECT_NEAR(coef(3), -1.0 * ds / unit(3), 1e-15);
    EXPECT_NEAR(coef(4), 1.0 * ds / unit(4), 1e-15);
    EXPECT_NEAR(coef(kGen), -0.2 * ds / unit(kGen), 1e-15);
    EXPECT_EQ(xhnfxd, 12 + 1 + (scaled ? 24 : 0));  // sign changes, and every value when scaled
    EXPECT_EQ(xlufdm, 1);
    // 2. Around the incumbent: column 5 fixed by branching, column 7 between
    //    its bounds, column 3 back at 0 and 4 at 1 (both cross the sign
    //    boundary of their column).
    for (int j = 1; j <= xn; ++j) xintso[j] = xx[j] / unit(j);
    xintso[3] = 0.0;
    xintso[4] = 1.0;
    xintso[7] = 0.5;
    xjstat[5] = 4;
    xub[5] = xlb[5];
    flag = 1;
    xhnfxd = 0;
    locBra(flag);
    ASSERT_EQ(xrtcod, 0);
    EXPECT_TRUE(dvschkit::row_copies_agree());
    EXPECT_EQ(xrentr[xlbrow], kGen - 2);
    EXPECT_EQ(coef(5), 0.0);
    EXPECT_EQ(coef(7), 0.0);
    EXPECT_EQ(xhnfxd, 4);  // two dropped, two crossed the boundary
    EXPECT_EQ(xlbk, 4.0);  // ceil(3.5)
    EXPECT_NEAR(bound(), 13.0 - 4.0, 1e-12);
    // 3. Both taken back into their columns' active parts.
    xjstat[5] = 0;
    xub[5] = unit(5);
    xintso[7] = 1.0;
    xhnfxd = 0;
    locBra(flag);
    EXPECT_TRUE(dvschkit::row_copies_agree());
    EXPECT_EQ(xrentr[xlbrow], kGen);
    EXPECT_EQ(xhnfxd, 2);
    EXPECT_NEAR(coef(7), -1.0 * ds / unit(7), 1e-15);
    // 4. The variant for the primal simplex leaves the dual's copy alone.
    xintso[7] = 0.0;
    xhnfxd = 0;
    const int drwm = xdrwm;
    locBra2(flag);
    EXPECT_EQ(xdrwm, drwm);
    EXPECT_EQ(coef(7), 1.0 * ds / unit(7));
    xdrwm = 0;
    EXPECT_TRUE(dvschkit::row_copies_agree());
  }
}

TEST_F(LocalBranching, ADualCopyBuiltWhileEntriesWereDroppedIsBuiltAfresh) {
  append(false);
  for (int j = 1; j <= kGen; ++j) set_x(j, 0.0);
  set_x(2, 0.5);
  int flag = 0;
  locBra(flag);
  xdrwcp();  // the dual simplex rebuilds its copy without column 2
  set_x(2, 1.0);
  xhnfxd = 0;
  locBra(flag);
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(xdrwm, 0);
  EXPECT_EQ(xrentr[xlbrow], kGen);
  xdrwcp();
  EXPECT_TRUE(dvschkit::row_copies_agree());
}

TEST_F(LocalBranching, NeighbourhoodSizeEnlargingAndEmptyRows) {
  append(false);
  for (int j = 1; j <= kGen; ++j) set_x(j, 0.0);
  // Enlarging: k 5 widens Δ by ceil(2.5) = 3; in the heuristic phase
  // locBra2 enlarges on xhnfxd 2 and sizes k by 0.05.
  struct Case {
    void (*rebuild)(int&);
    int enlarge;
  };
  for (const Case c : {Case{locBra, 1}, Case{locBra2, 2}}) {
    xhnfxd = c.enlarge;
    xlbk = 5.0;
    const double before = bound();
    const std::vector<double> a(xa + 1, xa + xjcp[xn + 1]);
    int flag = 0;
    c.rebuild(flag);
    EXPECT_EQ(xlbk, 3.0);
    EXPECT_DOUBLE_EQ(bound(), before - 3.0);
    EXPECT_EQ(std::vector<double>(xa + 1, xa + xjcp[xn + 1]), a);
    EXPECT_EQ(xhnfxd, c.enlarge);
  }
  xbbphs = 2;
  xhrdlb = 0.3;
  xhnfxd = 0;
  int flag = 0;
  locBra(flag);
  EXPECT_EQ(xlbk, std::ceil(kGen * 0.3));
  locBra2(flag);
  EXPECT_EQ(xlbk, std::ceil(kGen * 0.05));
  // At most one active entry: nothing to restrict.
  for (int j = 2; j <= kGen; ++j) xjstat[j] = 4;
  locBra(flag);
  EXPECT_EQ(xrentr[xlbrow], 1);
  EXPECT_EQ(xhnfxd, 0);
  EXPECT_TRUE(dvschkit::row_copies_agree());
}

TEST_F(LocalBranching, DisagreeingCopiesChangeNothing) {
  append(false);
  for (int j = 1; j <= kGen; ++j) set_x(j, 0.0);
  set_x(9, 0.5);  // would be dropped
  xoutlv = 3;
  const int r = xlbrow;
  struct Case {
    const char* what;
    const char* line;
  };
  for (const Case c : {Case{"column missing from the dual's span", " -  error in locBra: col index not found in row"},
                       Case{"row missing from a column", " -  error in locBra: row index not found in col"}}) {
    SCOPED_TRACE(c.what);
    orbe_test::captured().clear();
    int* spoiled;
    int saved;
    if (std::string(c.what).find("dual") != std::string::npos) {
      spoiled = &xdja[xdirp[r]];
    } else {
      int q = xjcp[4];
      while (xia[q] != r) ++q;
      spoiled = &xia[q];
    }
    saved = *spoiled;
    *spoiled = spoiled == &xdja[xdirp[r]] ? kCont : 1;
    const std::vector<int> ja(xja + xirp[r], xja + xirp[r + 1]);
    const std::vector<double> a(xa + 1, xa + xjcp[xn + 1]);
    const double lb = xlb[xn + r];
    int flag = 0;
    locBra(flag);
    EXPECT_EQ(xrtcod, 6);
    EXPECT_EQ(mipkit::lines_with("error in locBra"), std::vector<std::string>{c.line});
    EXPECT_EQ(std::vector<int>(xja + xirp[r], xja + xirp[r + 1]), ja);
    EXPECT_EQ(std::vector<double>(xa + 1, xa + xjcp[xn + 1]), a);
    EXPECT_EQ(xlb[xn + r], lb);
    *spoiled = saved;
  }
  // locBra2 does not read the dual's copy.
  xdja[xdirp[r]] = kCont;
  int flag = 0;
  locBra2(flag);
  EXPECT_EQ(xrtcod, 0);
}

TEST_F(LocalBranching, RelaxAndRemove) {
  append(false);
  const int r = xlbrow, ninac = xninac;
  xlbrlx();
  EXPECT_EQ(xlb[xn + r], -xinf);
  xlbrem();
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(xninac, ninac + 1);
  EXPECT_LT(xinact[r], 0);
  for (int j = 1; j <= xn; ++j) EXPECT_EQ(coef(j), 0.0) << j;
  // Removed once: a second removal and a rebuild leave it alone.
  xlbrem();
  EXPECT_EQ(xninac, ninac + 1);
  int flag = 0;
  locBra(flag);
  EXPECT_EQ(xhnfxd, 0);
  for (int j = 1; j <= xn; ++j) EXPECT_EQ(coef(j), 0.0) << j;
}

TEST_F(LocalBranching, WithoutARowNothingIsWritten) {
  // Root processing off: no row was appended. The last column's lower bound
  // (what xlb(xn + 0) would address) and the first row stay as they are.
  ASSERT_EQ(boundkit::node(dvschkit::lb_model(4), true), 0);
  ASSERT_EQ(xlbrow, 0);
  xlb[xn] = 3.0;
  const std::vector<double> a(xa + 1, xa + xjcp[xn + 1]);
  const int ninac = xninac, rentr = xrentr[1];
  xhnfxd = 5;
  int flag = 0;
  locBra(flag);
  EXPECT_EQ(xhnfxd, 0);
  xhnfxd = 2;
  locBra2(flag);
  EXPECT_EQ(xhnfxd, 0);
  xlbrlx();
  xlbrem();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xlb[xn], 3.0);
  EXPECT_EQ(xninac, ninac);
  EXPECT_EQ(xrentr[1], rentr);
  EXPECT_EQ(std::vector<double>(xa + 1, xa + xjcp[xn + 1]), a);
}

}  // namespace
