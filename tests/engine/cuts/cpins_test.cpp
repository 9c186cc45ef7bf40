// Adding pool cuts to the model: the threshold, cuts already in the LP and
// the four limits as a table; the rows appended in staging order; cuts the
// model could not take; the count lines and the progress events per family.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/cuts/cpool.h"
#include "engine/ipp/ippstate.h"
#include "engine/mip/result.h"
#include "engine/presolve/lpprep.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/cuts/cpool_kit.h"
#include "tests/engine/mip/mip_kit.h"

namespace {

using namespace orbe;
using cpkit::Row;

// The small MIP at its root LP with five cuts x_j <= u_j (j = 1..5, families
// j + 1, redundant with the bounds), scored 5, 4, 3, 2, 1 in that order.
class PoolInsert : public cpkit::PoolTest {
 protected:
  bool ready_five() {
    if (!ready(mipkit::small_mip(), 2000, 100)) return false;
    const double u[] = {0, 1, 1, 1, 7, 10};
    for (int j = 1; j <= 5; ++j)
      if (!offer({{j, 1.0}}, u[j], j + 1)) return false;
    for (int r = 1; r <= 5; ++r) pool->score(r) = 6 - r;
    pool->thresh = 0.5;
    return xmold == 3 && pool->accepted == 5;
  }
};

TEST_F(PoolInsert, LimitsOfOneInsertion) {
  struct Case {
    const char* what;
    std::function<void(CutPool*)> set;
    std::vector<int> staged;  // rows, in staging order
    const char* line;         // the limit's line ("" none)
    int CutPool::*counter;    // the stop counter it raises (null none)
  };
  const std::vector<Case> cases = {
      {"all qualify", [](CutPool*) {}, {1, 2, 3, 4, 5}, "", nullptr},
      {"threshold 2.5", [](CutPool* p) { p->thresh = 2.5; }, {1, 2, 3}, "", nullptr},
      {"a cut in the LP", [](CutPool* p) { p->age(2) = 1; }, {1, 3, 4, 5}, "", nullptr},
      {"three per selection", [](CutPool* p) { p->selfac = 1.0; }, {1, 2, 3},
       "   cut pool: maximum number of cuts per round reached", &CutPool::stopround},
      {"three in total, two added before", [](CutPool* p) {
         p->totfac = 1.0;
         p->added = 2;
       }, {1}, "   cut pool: maximum number of cuts in total reached", &CutPool::stoptotal},
      {"one more row for the model", [](CutPool*) { xmmax = xm + 1; }, {1},
       "   cut pool: maximum number of cuts in formulation reached, increase xadrow", &CutPool::stopform},
      {"one entry of staging space", [](CutPool*) { xnenmx = 1; }, {1},
       "   cut pool: intermediate space is exhausted (LU factorization), exiting", &CutPool::stopstage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(ready_five());
    const int mmax = xmmax, nenmx = xnenmx;
    c.set(pool);
    const int added_before = pool->added;
    xoutlv = 2;
    orbe_test::captured().clear();
    const int m0 = xm;
    xcpins(pool);
    xmmax = mmax;
    xnenmx = nenmx;
    const int n = static_cast<int>(c.staged.size());
    EXPECT_EQ(xm, m0 + n);
    // The rows appended are the cuts in staging order.
    const auto rows = cpkit::model_rows(m0 + 1);
    ASSERT_EQ(static_cast<int>(rows.size()), n);
    for (int k = 0; k < n; ++k) {
      EXPECT_EQ(rows[k].first, row(c.staged[k]));
      EXPECT_DOUBLE_EQ(rows[k].second, rhs(c.staged[k]));
    }
    for (int r = 1; r <= 5; ++r) {
      const bool staged = std::find(c.staged.begin(), c.staged.end(), r) != c.staged.end();
      EXPECT_EQ(pool->age(r) == 1, staged || (r == 2 && std::string(c.what) == "a cut in the LP")) << r;
      EXPECT_EQ(pool->stats[kCpSel].added(r + 1), staged ? 1 : 0) << r;
      EXPECT_EQ(pool->stats[kCpPhase].added(r + 1), staged ? 1 : 0) << r;
    }
    EXPECT_EQ(pool->added, added_before + n);
    if (c.counter != nullptr) {
      EXPECT_EQ(pool->*c.counter, 1);
    }
    if (*c.line != '\0') {
      EXPECT_EQ(mipkit::lines_with(c.line).size(), 1u);
    }
    EXPECT_EQ(mipkit::lines_with("cut pool:").size(), *c.line != '\0' ? 1u : 0u);
    EXPECT_EQ(mipkit::lines_with(cpkit::count_line("  pool cuts added", n)).size(), 1u);
    EXPECT_EQ(xrtcod == 0 || xrtcod == 8 || xrtcod == 9, true) << xrtcod;
  }
}

TEST_F(PoolInsert, NothingToAddStillAppendsAndSolves) {
  // The best cut is in the LP, no other reaches the threshold.
  ASSERT_TRUE(ready_five());
  pool->age(1) = 1;
  pool->thresh = 4.5;
  xoutlv = 2;
  orbe_test::captured().clear();
  xy2[1] = 99.0;
  lpsta = 5;
  const int m0 = xm;
  xcpins(pool);
  EXPECT_EQ(xm, m0);
  EXPECT_EQ(xnzstg, 0);
  EXPECT_EQ(xy2[1], 0.0);  // the append ran
  EXPECT_EQ(lpsta, 0);     // and the re-solve
  EXPECT_TRUE(mipkit::lines_with("pool cuts added").empty());
  EXPECT_EQ(pool->added, 0);
}

TEST_F(PoolInsert, CutsTheModelCouldNotTakeGoBackToWaiting) {
  // Room for one more entry in the model: the first staged cut is appended,
  // the other four are not; they wait again at their old ages and are not
  // counted, reported or evented as added.
  ASSERT_TRUE(ready_five());
  pool->age(3) = -2;
  cpkit::watch_events();
  xdispl = 2;
  const int nzmax = xnzmax;
  xnzmax = xirp[xm + 1] - 1 + xaoff + 1;
  xoutlv = 2;
  orbe_test::captured().clear();
  const int m0 = xm;
  xcpins(pool);
  xnzmax = nzmax;
  EXPECT_EQ(xm, m0 + 1);
  EXPECT_EQ(xrowfl, 1);
  EXPECT_EQ(pool->age(1), 1);
  EXPECT_EQ(pool->age(2), 0);
  EXPECT_EQ(pool->age(3), -2);
  EXPECT_EQ(pool->age(4), 0);
  EXPECT_EQ(pool->added, 1);
  EXPECT_EQ(pool->stats[kCpPhase].added(2), 1);
  for (int f = 3; f <= 6; ++f) {
    EXPECT_EQ(pool->stats[kCpPhase].added(f), 0) << f;
    EXPECT_EQ(pool->stats[kCpSel].added(f), 0) << f;
  }
  EXPECT_EQ(mipkit::lines_with(cpkit::count_line("  pool cuts added", 1)).size(), 1u);
  EXPECT_EQ(mipkit::lines_with(cpkit::count_line("  - implication cuts", 1)).size(), 1u);
  EXPECT_EQ(mipkit::lines_with("  - ").size(), 1u);
  const auto events = cpkit::cut_events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].family, 2);
  EXPECT_EQ(events[0].nadd, 1);
  // A later insertion offers them again.
  xcpins(pool);
  EXPECT_EQ(xm, m0 + 5);
  EXPECT_EQ(pool->added, 5);
}

TEST_F(PoolInsert, LinesAndEventsPerFamilyCarryTheSelectionNumber) {
  // At the root LP x4 = 5, x5 = 3: x4 <= 4 (mir) and x5 <= 2.7 (cover) are
  // violated and orthogonal, x1 <= 1 (implication) is not violated and
  // stays out.
  ASSERT_TRUE(ready(mipkit::small_mip(), 2000, 100));
  ASSERT_TRUE(offer({{4, 1.0}}, 4.0, 6));
  ASSERT_TRUE(offer({{5, 1.0}}, xgetx(5) - 0.3, 4));
  ASSERT_TRUE(offer({{1, 1.0}}, 1.0, 2));
  cpkit::watch_events();
  xdispl = 2;
  xoutlv = 2;
  orbe_test::captured().clear();
  xcpsel(pool);
  EXPECT_EQ(pool->added, 2);
  EXPECT_EQ(mipkit::lines_with(cpkit::count_line("  pool cuts added", 2)).size(), 1u);
  EXPECT_EQ(mipkit::lines_with(cpkit::count_line("  - cover cuts", 1)).size(), 1u);
  EXPECT_EQ(mipkit::lines_with(cpkit::count_line("  - mir cuts", 1)).size(), 1u);
  EXPECT_TRUE(mipkit::lines_with("implication").empty());
  const auto events = cpkit::cut_events();
  ASSERT_EQ(events.size(), 2u);
  const int families[] = {4, 6};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(events[k].family, families[k]);
    EXPECT_EQ(events[k].pass, 1);
    EXPECT_EQ(events[k].ngen, 1);
    EXPECT_EQ(events[k].nacc, 1);
    EXPECT_EQ(events[k].nadd, 1);
    EXPECT_EQ(events[k].time, 0.0);
    EXPECT_EQ(events[k].lpobj, xlpobj);
    EXPECT_EQ(events[k].upbnd, std::max(xlpobj, xzubnd));
    EXPECT_EQ(events[k].incumb, zbest);
  }
  // Without the display's wish for them, no events.
  xdispl = 0;
  ASSERT_TRUE(offer({{2, 1.0}, {3, 1.0}}, 0.0, 5));
  pool->thresh = -10.0;
  xcpsel(pool);
  EXPECT_EQ(cpkit::cut_events().size(), 2u);
}

}  // namespace
