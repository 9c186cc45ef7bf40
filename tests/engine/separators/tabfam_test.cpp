// The tableau family drivers: Gomory cuts on small MIPs whose mixed set can
// be enumerated (every cut holds at every point of it and cut off its
// pass's LP point), and the frames on the root-pass kit: the row limit with
// dropped rows, a pool that refuses, an interrupt after the first cut, the
// multi-row groups through a stand-in separator, the ids of the ten
// multi-row families, and the LP state restored after every pivoting row.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/progress.h"
#include "engine/core/retcode.h"
#include "engine/cuts/cpool.h"
#include "engine/cuts/rowobj.h"
#include "engine/cuts/rowset.h"
#include "engine/cuts/sepcut.h"
#include "engine/ipp/ippstate.h"
#include "engine/ipp/sepstage.h"
#include "engine/mip/cutpool.h"
#include "engine/pools/manager.h"
#include "engine/separators/tabcut.h"
#include "engine/separators/tabfam.h"
#include "engine/separators/tabsep.h"
#include "engine/sepobjects/cpctx.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/mip/ipopt_kit.h"
#include "tests/engine/mip/phase_kit.h"
#include "tests/engine/separators/rootpass_kit.h"
#include "tests/engine/separators/tabcut_kit.h"
#include "tests/support/mipcheck_kit.h"

namespace {

using namespace orbe;

// ---- what the drivers were given ----

struct Seen {
  int tbrow = 0;              // tableau rows asked for
  std::vector<int> basics;    // the basic column of each (its unit entry)
  int scg = 0, lap = 0;       // strong CG and lift-and-project calls
  std::vector<std::pair<int, int>> groups;  // multi-row calls: (rows, first row)
  std::vector<double> point;  // the LP point of the pass's first tableau row (1..xn)
  std::vector<phasekit::LpState> lap_states;  // the LP state at each lift-and-project call
  int drop_every = 0;         // every so many tableau rows reported unusable (0 none)
  CutPassContext* ctx = nullptr;
  std::vector<int> frac_basics;  // the basic columns of the fractional rows, in order
  int stored = -1;               // cuts the pass's own small pool stored
};
Seen g;

void seen_tbrow(CutPair* pair, bool* unusable, const TabRowOpts& opt) {
  xtbrow(pair, unusable, opt);
  if (g.tbrow == 0 || g.point.empty()) {
    g.point.assign(static_cast<std::size_t>(xn) + 1, 0.0);
    for (int j = 1; j <= xn; ++j) g.point[j] = xgetx(j);
  }
  ++g.tbrow;
  int basic = 0;
  for (int k = 1; k <= cutpair_nnz(pair); ++k) {
    const int j = cutpair_index(pair, k);
    if (xkybas(j) && std::fabs(cutpair_get(pair, j) - 1.0) <= 1e-9) basic = j;
  }
  g.basics.push_back(basic);
  if (g.drop_every > 0 && g.tbrow % g.drop_every == 0 && unusable != nullptr) *unusable = true;
}
void seen_tbscg(CutPair* pair, const TabRowOpts& opt) { xtbscg(pair, opt); }
void seen_scg(ScgObj*, CutPair*, SeparatedCut*) { ++g.scg; }

void seen_tabcu(CutPassContext* ctx, Handle* pool) {
  g.ctx = ctx;
  g.point.clear();
  xtabcu(ctx, pool);
  g.frac_basics.clear();
  for (int t = 1; t <= ctx->nfrac; ++t) g.frac_basics.push_back(ctx->savhead(ctx->fracrows(t)));
  g.ctx = nullptr;
}

// The run: the tableau part on, every family off but what `more` turns on.
int start(rootkit::RootRun& run, const lpkit::DenseLp& lp, const std::function<void()>& more) {
  rootkit::Switches sw;
  sw.tableau = true;
  sw.xstar = false;
  sw.more = [more] {
    tabkit::families_off();
    if (more) more();
  };
  const int rc = run.start(lp, sw);
  xspcal.tabcu = seen_tabcu;
  xtscal.tbrow = seen_tbrow;
  return rc;
}

class TableauFamilies : public testing::Test {
 protected:
  void SetUp() override { g = Seen{}; }
  void TearDown() override {
    xtscal = kTabSepCalls;
    xspcal = kSepCalls;
    xcpobs = nullptr;
    xoutfn = 0;
  }
};

// ---- Gomory cuts at every point of small mixed sets ----

TEST_F(TableauFamilies, GomoryCutsHoldOnTheMixedSetAndCutOffTheirPoint) {
  const struct {
    const char* file;
    bool maximise;
  } models[] = {{"mip_knapsack.mps", false}, {"mip_setcover.mps", false}, {"mip_general.mps", false},
                {"mip_max.mps", true},       {"mip_mixed_vub.mps", false}};
  int total = 0;
  for (const auto& m : models) {
    SCOPED_TRACE(m.file);
    const lpkit::DenseLp lp = ipkit::fixture(m.file, m.maximise);
    std::vector<std::vector<double>> points;
    mipcheck::each_mixed_point(lp, [&](const std::vector<double>& x) { points.push_back(x); });
    ASSERT_FALSE(points.empty());
    rootkit::RootRun run;
    const int rc = start(run, lp, [] { xgomct = 2; });
    if (rc == 8 || rc == 9) continue;  // an integral root LP: nothing to cut
    ASSERT_EQ(rc, 0);
    for (int p = 1; p <= 3; ++p) {
      g.point.clear();
      const rootkit::Pass& r = run.pass();
      ASSERT_EQ(r.placeholder, "");
      ASSERT_TRUE(r.rc == 0 || r.rc == 8 || r.rc == 9) << r.rc;  // 8, 9: the LP became integral
      for (const rootkit::Cut& c : r.cuts) {
        ++total;
        EXPECT_EQ(c.family, 1);
        // Cut off at the LP point it was made at, valid on the mixed set.
        ASSERT_FALSE(g.point.empty());
        EXPECT_EQ(tabkit::cut_fault(c, g.point, points), "") << "pass " << p;
      }
      std::printf("  %s pass %d: %zu cuts, lp %g -> %g\n", m.file, p, r.cuts.size(), r.lp_before, r.lp_after);
      if (r.rc != 0 || r.would_stop) break;
    }
  }
  EXPECT_GT(total, 5);
}

// ---- the frames ----

// 30 fractional rows, the row limit 10, every third row dropped: the first
// 10 rows of the list are tried, in its order.
TEST_F(TableauFamilies, GomoryTriesTheRowLimitDroppedRowsIncluded) {
  rootkit::RootRun run;
  ASSERT_EQ(start(run, tabkit::equations(30, 40, 5), [] {
              xgomct = 2;
              xmxfrr = 10;
            }),
            0);
  g.drop_every = 3;
  const rootkit::Pass& r = run.pass();
  ASSERT_EQ(r.placeholder, "");
  ASSERT_EQ(g.frac_basics.size(), 30u);
  EXPECT_EQ(g.tbrow, 10);
  EXPECT_EQ(g.basics, std::vector<int>(g.frac_basics.begin(), g.frac_basics.begin() + 10));
  EXPECT_LE(r.cuts.size(), 7u);  // three of the ten were dropped
  EXPECT_GT(r.cuts.size(), 0u);
  for (const rootkit::Cut& c : r.cuts) EXPECT_EQ(c.family, 1);
}

// Gomory and strong CG (behind a stand-in that counts its calls) on 30
// fractional rows.
int start_gomory_and_scg(rootkit::RootRun& run) {
  const int rc = start(run, tabkit::equations(30, 40, 5), [] {
    xgomct = 2;
    xscgct = 1;
  });
  xtscal.tbscg = seen_tbscg;
  xtscal.scg = seen_scg;
  return rc;
}

// The pass's pool has room for two cuts: the first cut refused ends
// Gomory, and strong CG, later in the pass, does not run.
TEST_F(TableauFamilies, ARefusingPoolEndsGomoryAndEveryLaterFamily) {
  rootkit::RootRun run;
  ASSERT_EQ(start_gomory_and_scg(run), 0);
  xspcal.tabcu = [](CutPassContext* ctx, Handle*) {
    tabkit::with_small_pool(ctx, 2, seen_tabcu, [](const CutPool* p) { g.stored = p->accepted; });
  };
  const rootkit::Pass& r = run.pass();
  EXPECT_EQ(r.placeholder, "");
  EXPECT_GE(g.stored, 1);
  EXPECT_EQ(xtbstp, -1);
  EXPECT_EQ(g.tbrow, g.stored + 1);  // every row of these equations gives a cut; the last one refused
  EXPECT_EQ(g.scg, 0);
}

// An interrupt (the output function asked for a stop) after the first cut.
TEST_F(TableauFamilies, AnInterruptAfterTheFirstCutEndsThePass) {
  rootkit::RootRun run;
  ASSERT_EQ(start_gomory_and_scg(run), 0);
  xoutfn = 3;
  const rootkit::Pass& r = run.pass();
  xoutfn = 0;
  EXPECT_EQ(g.tbrow, 1);
  EXPECT_EQ(r.cuts.size(), 1u);
  EXPECT_EQ(xtbint & 1, 1);
  EXPECT_EQ(g.scg, 0);
}

// The lift-and-project stand-in scrambles the LP state (basis head, status
// words, values, objective): at every row the driver has put back the
// state the pass saved.
void scrambling_lap(LapObj*, CutPair* s, const SparseRow* disj) {
  g.lap_states.push_back(phasekit::LpState::take());
  ++g.lap;
  EXPECT_EQ(sprow_nnz(disj), 1);
  // Swap the first basic variable with the first nonbasic one.
  int nb = 0;
  for (int j = 1; j <= xj && nb == 0; ++j)
    if (!xkybas(j)) nb = j;
  const int b = xh[1];
  xh[1] = nb;
  std::swap(xkey[b], xkey[nb]);
  xx[b] += 1.5;
  xx[nb] -= 0.5;
  xbxx[1] = 42.0;
  xlpobj -= 7.0;
  cutpair_init(s);
}

TEST_F(TableauFamilies, PivotingFamiliesRestoreTheLpAfterEveryRow) {
  rootkit::RootRun run;
  ASSERT_EQ(start(run, tabkit::equations(12, 20, 3), [] { xlapct = 1; }), 0);
  xtscal.lap = scrambling_lap;
  const rootkit::Pass& r = run.pass();
  EXPECT_EQ(r.rc, 0) << r.placeholder;
  ASSERT_EQ(g.lap, 12);
  for (std::size_t k = 1; k < g.lap_states.size(); ++k)
    EXPECT_TRUE(g.lap_states[k] == g.lap_states[0]) << "row " << k + 1;
  EXPECT_TRUE(r.cuts.empty());
}

// ---- the multi-row frame ----

// The multi-row drivers called directly on a context whose tableau row set
// holds `rows` rows, over a pool of their own.
class MultiRowFrame : public TableauFamilies {
 protected:
  void SetUp() override {
    TableauFamilies::SetUp();
    ASSERT_EQ(start(run_, tabkit::equations(8, 10, 2), {}), 0);
    mgr_ = xmmnew(10, 5);
    cpctx_create(mgr_, ctx_, 1000, 50, 0, 0);
    ASSERT_NE(ctx_, nullptr);
    std::int32_t nz = 10000, cuts = 1000;
    cpool_create(mgr_, pool_, nz, cuts);
    ASSERT_NE(pool_, nullptr);
    xcpini(pool_);
    ctx_->sw.rowlim1 = 20;
    ctx_->sw.rowlim2 = 20;
    xtbstp = xtbint = 0;
  }
  void TearDown() override {
    cpool_destroy(mgr_, pool_);
    cpctx_destroy(mgr_, ctx_);
    xmmdel(mgr_);
    TableauFamilies::TearDown();
  }
  void fill(int rows) {
    rspair_init(ctx_->tabset);
    CutPair* p = ctx_->tabrow;
    for (int r = 1; r <= rows; ++r) {
      cutpair_init(p);
      cutpair_set(p, 1, 1.0);
      ASSERT_TRUE(rspair_add(ctx_->tabset, p));
    }
    cutpair_init(p);
  }
  rootkit::RootRun run_;
  SizeClassManager* mgr_ = nullptr;
  CutPassContext* ctx_ = nullptr;
  CutPool* pool_ = nullptr;
};

// Records the group and offers x1 <= 0 (the equations' x1 lies above 0).
template <class Obj>
void group_sep(Obj*, RowSetPair*, SeparatedCut* cut, int k0, int s0) {
  g.groups.emplace_back(k0, s0);
  sepcut_set(cut, 1, 1.0);
  sepcut_setrhs(cut, 0.0);
  sepcut_setlhs(cut, -1e20);
}

TEST_F(MultiRowFrame, GroupsOfEachRowCount) {
  using Groups = std::vector<std::pair<int, int>>;
  xtscal.mrhc = group_sep<MtrgoObj>;
  const struct {
    const char* what;
    int rows, lo, hi, per, total;
    Groups want;
  } cases[] = {
      {"7 rows, counts 2 to 3", 7, 2, 3, 20, 20, {{2, 1}, {2, 3}, {2, 5}, {2, 7}, {3, 1}, {3, 4}, {3, 7}}},
      {"5 calls in all: after the first group of 3", 7, 2, 3, 20, 5, {{2, 1}, {2, 3}, {2, 5}, {2, 7}, {3, 1}}},
      {"1 call per count", 7, 2, 3, 1, 20, {{2, 1}, {3, 1}}},
      {"lower above upper", 7, 3, 2, 20, 20, {}},
      {"an empty set", 0, 2, 3, 20, 20, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fill(c.rows);
    g.groups.clear();
    ctx_->sw.rowlim1 = c.per;
    ctx_->sw.rowlim2 = c.total;
    xdmrhc(ctx_, pool_, c.lo, c.hi);
    EXPECT_EQ(g.groups, c.want);
  }
}

// Each multi-row driver hands its separator's cuts over with its own id.
TEST_F(MultiRowFrame, EachFamilyTagsItsCuts) {
  static std::vector<int> families;
  xcpobs = [](const CutRow*, int family) { families.push_back(family); };
  xtscal.mrhc = group_sep<MtrgoObj>;
  xtscal.lmrhc = group_sep<MtlgoObj>;
  xtscal.mrt1 = group_sep<Mtrt1Obj>;
  xtscal.lmrt1 = group_sep<Mtlt1Obj>;
  xtscal.mrt2 = group_sep<Mtrt2Obj>;
  xtscal.lmrt2 = group_sep<Mtlt2Obj>;
  xtscal.mrt3 = group_sep<Mtrt3Obj>;
  xtscal.lmrt3 = group_sep<Mtlt3Obj>;
  xtscal.mrsp = group_sep<MtrspObj>;
  xtscal.lmrsp = group_sep<MtlspObj>;
  const struct {
    int id;
    std::function<void()> run;
  } drivers[] = {
      {16, [&] { xdmrhc(ctx_, pool_, 2, 2); }},      {21, [&] { xdlmrhc(ctx_, pool_, 2, 2, 10); }},
      {17, [&] { xdmrt1(ctx_, pool_, 2, 2); }},      {22, [&] { xdlmrt1(ctx_, pool_, 2, 2, 10); }},
      {18, [&] { xdmrt2(ctx_, pool_, 2, 2); }},      {23, [&] { xdlmrt2(ctx_, pool_, 2, 2, 10); }},
      {19, [&] { xdmrt3(ctx_, pool_, 2, 2); }},      {24, [&] { xdlmrt3(ctx_, pool_, 2, 2, 10); }},
      {20, [&] { xdmrsp(ctx_, pool_, 2, 2); }},      {25, [&] { xdlmrsp(ctx_, pool_, 2, 2); }},
  };
  fill(2);
  for (const auto& d : drivers) {
    SCOPED_TRACE(d.id);
    families.clear();
    g.groups.clear();
    xcpini(pool_);  // the same cut would be a duplicate
    d.run();
    EXPECT_EQ(g.groups, (std::vector<std::pair<int, int>>{{2, 1}}));
    EXPECT_EQ(families, std::vector<int>{d.id});
  }
  // A set flag: nothing runs.
  xtbint = -1;
  g.groups.clear();
  xdmrhc(ctx_, pool_, 2, 3);
  EXPECT_TRUE(g.groups.empty());
  xtbint = 0;
}

}  // namespace
