// The extended coefficient reduction at the root of small MIPs: which rows
// take which binary (one each, the largest slack, the limit moved only for
// the probe at zero), a matrix without room, the words it puts back, and the
// same integer points before and after on seeded random models.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/ipp/activity.h"
#include "engine/ipp/eucl.h"
#include "engine/ipp/ippstate.h"
#include "engine/mip/mipblocks.h"
#include "engine/separators/clique.h"
#include "engine/separators/sepstate.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/ipp/rowpts_kit.h"
#include "tests/engine/mip/bound_kit.h"
#include "tests/engine/separators/rootpass_kit.h"
#include "tests/support/test_support.h"

namespace {

using namespace orbe;
constexpr double kInf = lpkit::kInf;

using rowpts::RowNow;
using rowpts::rows;

// Whether two rows have the same columns and coefficients within 1e-9 (the
// root's model is descaled, so its values carry the rounding of the scaling).
testing::AssertionResult same(const std::map<int, double>& a, const std::map<int, double>& b) {
  bool ok = a.size() == b.size();
  for (auto p = a.begin(), q = b.begin(); ok && p != a.end(); ++p, ++q)
    ok = p->first == q->first && std::fabs(p->second - q->second) <= 1e-9 * std::max(1.0, std::fabs(q->second));
  if (ok) return testing::AssertionSuccess();
  testing::AssertionResult r = testing::AssertionFailure();
  for (const auto& [j, v] : a) r << " " << j << ":" << v;
  r << " vs";
  for (const auto& [j, v] : b) r << " " << j << ":" << v;
  return r;
}

// Binaries x1, x2, x3, x5, x6, integers x4, x7 on [0, 3]; max x5:
//   1: x3 - x1 <= 0          clique: x1 = 0 fixes x3 = 0
//   2: -x3 + x4 >= -1        slack 1 when x1 = 0: takes x1 with 1, limit 0
//   3: x6 + x2 <= 1          clique: x6 = 1 fixes x2 = 0
//   4: 2x2 + x7 <= 4         slack 1 when x6 = 1: takes x6 with 1, limit kept
//   5: -x3 - 2x2 + x4 >= -3  slack 1 when x1 = 0, 2 when x6 = 1: takes x6
//                            with -2 (the larger), limit kept
//   6: 2x5 <= 1              the fractional root LP
lpkit::DenseLp probed_rows() {
  lpkit::DenseLp lp(6, 7);
  for (int j = 1; j <= 7; ++j) boundkit::column(lp, j, 0, (j == 4 || j == 7) ? 3 : 1, true);
  lp.row(1, -kInf, 0, {-1, 0, 1, 0, 0, 0, 0});
  lp.row(2, -1, kInf, {0, 0, -1, 1, 0, 0, 0});
  lp.row(3, -kInf, 1, {0, 1, 0, 0, 0, 1, 0});
  lp.row(4, -kInf, 4, {0, 2, 0, 0, 0, 0, 1});
  lp.row(5, -3, kInf, {0, -2, -1, 1, 0, 0, 0});
  lp.row(6, -kInf, 1, {0, 0, 0, 0, 2, 0, 0});
  lp.c = {0, 0, 0, 0, 0, 1, 0, 0};
  lp.maximise = true;
  return lp;
}

// At the root with the clique table, the coefficient reduction at level 2.
int start(rootkit::RootRun& run, const lpkit::DenseLp& lp) {
  rootkit::Switches sw;
  sw.xstar = false;
  sw.cored = 2;
  const int rc = run.start(lp, sw);
  if (rc != 0) return rc;
  xcamap();
  if (xrtcod != 0) return xrtcod;
  xdercl(xmbase);
  return xrtcod;
}

TEST(Xextcr, EachRowTakesItsLargestSlack) {
  rootkit::RootRun run;
  ASSERT_EQ(start(run, probed_rows()), 0);
  ASSERT_GE(xnclq, 2);
  const std::vector<RowNow> before = rows();
  const auto pts = rowpts::points(3);
  ASSERT_FALSE(pts.empty());
  const int necrd = xnecrd, nchg = xnchg, ecrct = xecrct;
  xoutlv = 2;
  orbe_test::capture_log();
  xextcr(xmbase);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xnored, 2);
  EXPECT_EQ(xprmod, 0);
  EXPECT_EQ(xecrct, ecrct + 1);
  EXPECT_EQ(xnecrd, necrd + 3);
  EXPECT_EQ(xnchg, nchg + 3);
  const std::vector<RowNow> after = rows();
  std::map<int, double> e = before[2].a, c = before[4].a, g = before[5].a;
  e[1] = 1;
  c[6] = 1;
  g[6] = -2;
  EXPECT_TRUE(same(after[2].a, e));
  EXPECT_NEAR(after[2].lo, 0, 1e-9);  // probe at zero: the limit moves by the slack
  EXPECT_TRUE(same(after[4].a, c));
  EXPECT_NEAR(after[4].hi, 4, 1e-9);  // probe at one: kept
  EXPECT_TRUE(same(after[5].a, g));
  EXPECT_NEAR(after[5].lo, -3, 1e-9);
  for (int i : {1, 3, 6}) {
    EXPECT_TRUE(same(after[i].a, before[i].a)) << "row " << i;
    EXPECT_EQ(after[i].hi, before[i].hi) << "row " << i;
  }
  // Rows sorted by |a|; the column-wise matrix and the activity bounds
  // follow.
  for (int i = 1; i <= xm; ++i)
    for (int k = xirp[i] + 1; k < xirp[i] + xrentr[i]; ++k) EXPECT_GE(std::fabs(xar[k - 1]), std::fabs(xar[k]));
  bool found = false;
  for (int k = xjcp[6]; k < xjcp[6] + xnenta[6]; ++k) found = found || (xia[k] == 5 && xa[k] == -2);
  EXPECT_TRUE(found);
  const std::vector<double> am(xam + 1, xam + xm + 1);
  xcamap();
  EXPECT_EQ(am, std::vector<double>(xam + 1, xam + xm + 1));
  EXPECT_EQ(rowpts::points(3), pts);
  char line[96];
  std::snprintf(line, sizeof line, " %s%7d%7d%7d", "  ext. coeff. reduc.: added, modified, deleted coeff.:", 3, 0, 0);
  bool has_line = false;
  for (const std::string& l : orbe_test::captured()) has_line = has_line || l == line;
  EXPECT_TRUE(has_line);
}

TEST(Xextcr, NoRoomInTheMatrixInsertsNothingButSolvesTheLp) {
  rootkit::RootRun run;
  ASSERT_EQ(start(run, probed_rows()), 0);
  const std::vector<RowNow> before = rows();
  const int nzmax = xnzmax, necrd = xnecrd;
  xnzmax = xjcp[xn + 1] - 1;
  lpsta = 5;
  xextcr(xmbase);
  xnzmax = nzmax;
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(lpsta, 0);  // solved again
  EXPECT_EQ(xnecrd, necrd);
  EXPECT_EQ(xnored, 2);
  EXPECT_EQ(xprmod, 0);
  const std::vector<RowNow> after = rows();
  for (int i = 1; i <= xm; ++i) {
    EXPECT_TRUE(same(after[i].a, before[i].a)) << "row " << i;
    EXPECT_EQ(after[i].lo, before[i].lo) << "row " << i;
  }
}

TEST(Xextcr, AFixingThatFailsEndsItWithSevenAndPutsTheWordsBack) {
  // Stored implications that no value of x1 can meet: x1 = 1 and x1 = 0
  // would fix x4 (on [0, 3]) at 5 and at 7. The probe at zero fails, and so
  // does the fixing at one that follows.
  rootkit::RootRun run;
  ASSERT_EQ(start(run, probed_rows()), 0);
  const int p = ximfst();
  for (int j = 1; j <= xn + 1; ++j) ximpt1[j] = p + 2;
  for (int j = 2; j <= xn; ++j) ximpt0[j] = p + 2;
  ximpt1[1] = p;
  ximpt0[1] = p + 1;
  xclar[p] = 4, ximval[p] = 5, ximind[p] = kImpFixing;
  xclar[p + 1] = 4, ximval[p + 1] = 7, ximind[p + 1] = kImpFixing;
  xnimcl = 1;
  const std::vector<RowNow> before = rows();
  const int necrd = xnecrd;
  xoutlv = 2;
  orbe_test::capture_log();
  xextcr(xmbase);
  EXPECT_EQ(xrtcod, 7);
  EXPECT_EQ(xnored, 2);
  EXPECT_EQ(xprmod, 0);
  EXPECT_EQ(xnecrd, necrd);
  EXPECT_EQ(orbe_test::captured(), (std::vector<std::string>{" problem infeasible - in enhanced coefficient reduction"}));
  const std::vector<RowNow> after = rows();
  for (int i = 1; i <= xm; ++i) EXPECT_TRUE(same(after[i].a, before[i].a)) << "row " << i;
}

TEST(Xextcr, SameIntegerPointsOnRandomModels) {
  std::mt19937 gen(1228);
  int models = 0, inserted = 0, fixings = 0;
  for (int round = 0; round < 400; ++round) {
    const lpkit::DenseLp lp = rowpts::binary_mip(gen, 5, 7);
    rootkit::RootRun run;
    if (start(run, lp) != 0) continue;
    ++models;
    const std::vector<RowNow> before = rows();
    const auto pts = rowpts::points(4);
    const int necrd = xnecrd, stack = xnjstk;
    xextcr(xmbase);
    EXPECT_EQ(xnored, 2);
    EXPECT_EQ(xprmod, 0);
    if (xrtcod == 7) {
      EXPECT_TRUE(pts.empty()) << "round " << round;
      continue;
    }
    inserted += xnecrd - necrd;
    fixings += xnjstk - stack;
    // No feasible point contradicts a fixing, and the fixings aside the
    // points are the same.
    for (const auto& p : pts) EXPECT_TRUE(rowpts::inside_bounds(rowpts::real(p))) << "round " << round;
    EXPECT_EQ(rowpts::points(4), pts) << "round " << round;
    // At most one new entry per row, the old ones as they were.
    const std::vector<RowNow> after = rows();
    for (int i = 1; i <= xm; ++i) {
      int added = 0;
      for (const auto& [j, v] : after[i].a) {
        const auto it = before[i].a.find(j);
        if (it == before[i].a.end()) {
          ++added;
        } else {
          EXPECT_NEAR(v, it->second, 1e-9 * std::max(1.0, std::fabs(v))) << "round " << round << ", row " << i;
        }
      }
      EXPECT_LE(added, 1) << "round " << round << ", row " << i;
      if (added == 1) {
        EXPECT_TRUE(xinact[i] == 2 || xinact[i] == 3);
      }
    }
  }
  EXPECT_GT(models, 30);
  EXPECT_GT(inserted, 5);
  std::printf("xextcr on %d random models: %d entries inserted, %d fixings\n", models, inserted, fixings);
}

}  // namespace
