// The tableau cut driver in root passes run by the root-pass kit (the
// stage's tableau part on): with every family off a pass keeps the LP and
// its lists are those of the LP, also at hand-picked basic values; the
// tableau row set of a model with 1000 continuous nonbasic variables; only
// the context's own pool is selected; and a refused refactorization.
// The driver runs through a wrapper in the stage's table that looks at the
// context it is given.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/cuts/cpool.h"
#include "engine/cuts/rowobj.h"
#include "engine/cuts/rowset.h"
#include "engine/cuts/sepcut.h"
#include "engine/ipp/ippstate.h"
#include "engine/ipp/sepstage.h"
#include "engine/lu/lufile.h"
#include "engine/mip/result.h"
#include "engine/mip/cutpool.h"
#include "engine/separators/tabcut.h"
#include "engine/separators/tabstat.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/mip/phase_kit.h"
#include "tests/engine/separators/rootpass_kit.h"
#include "tests/engine/separators/tabcut_kit.h"

namespace {

using namespace orbe;

// What the driver was given and left, per call.
struct Seen {
  int calls = 0;
  bool own = false;  // the caller's handle was 0 and the context has a pool
  int rc = 0, ertyp = 0;
  std::string lists;  // tabkit::lists_differ after a call that saved the LP
  int nfrac = 0, nnb = 0, set_rows = -1, rows_added = 0;
  std::vector<int> frac_cols, int_cols;  // the basic columns of the two lists, in list order
  phasekit::LpState before, after;
  bool dptyp_kept = false;  // the cost perturbation's switch as it was
  bool flags_clear = false;  // xtbstp and xtbint cleared at the start (set before the call)
  bool saved_lp = false;     // the context's saved objective, incumbent, cut-off and count are the LP's
  bool sums_zero = false;    // no norm sum or time of any family moved
};
std::vector<Seen> g_seen;
std::function<void(CutPassContext*)> g_before;  // runs before the driver
std::function<void()> g_after;                  // and after it

void seen_tabcu(CutPassContext* ctx, Handle* pool) {
  Seen s;
  s.own = (pool == nullptr || *pool == 0) && ctx->pool != nullptr;
  if (g_before) g_before(ctx);
  s.before = phasekit::LpState::take();
  const int m0 = xm;
  const int dptyp = xdptyp;
  const double best = zbest, cutoff = xzubnd, objcn = xobjcn;
  xtbstp = -1;
  xtbint = -1;
  xtabcu(ctx, pool);
  s.rc = xrtcod;
  s.ertyp = xertyp;
  s.dptyp_kept = xdptyp == dptyp;
  s.flags_clear = xtbstp == 0 && xtbint == 0;
  s.saved_lp = std::fabs(ctx->savobj - s.before.obj) <= 1e-9 * (1.0 + std::fabs(s.before.obj)) &&
               ctx->savbest == best && ctx->savcut == cutoff && ctx->savconst == objcn &&
               ctx->savnfrac == s.before.nfrac;
  s.sums_zero = true;
  for (int f = 1; f <= 30; ++f)
    if (xcqnrm[f] != 0.0 || xiqnrm[f] != 0.0 || xsptim[f] != 0.0) s.sums_zero = false;
  s.after = phasekit::LpState::take();
  s.rows_added = xm - m0;
  if (s.rc == 0 || s.ertyp == 500) s.lists = tabkit::lists_differ(ctx);  // the state was saved
  if (s.rc == 0 || s.ertyp == 500) {
    for (int t = 1; t <= ctx->nfrac; ++t) s.frac_cols.push_back(ctx->savhead(ctx->fracrows(t)));
    for (int t = 1; t <= ctx->nint; ++t) s.int_cols.push_back(ctx->savhead(ctx->introws(t)));
  }
  s.nfrac = ctx->nfrac;
  s.nnb = ctx->nnb;
  if (ctx->tabset != nullptr) s.set_rows = rspair_nextrow(ctx->tabset) - 1;
  if (g_after) g_after();
  g_seen.push_back(s);
}

class TableauPass : public testing::Test {
 protected:
  void SetUp() override {
    g_seen.clear();
    g_before = nullptr;
    g_after = nullptr;
  }
  void TearDown() override {
    g_before = nullptr;
    g_after = nullptr;
  }
  // A run with the tableau part on, every family off and then `more`; the
  // driver behind the wrapper.
  int start(rootkit::RootRun& run, const lpkit::DenseLp& lp, int usepl, const std::function<void()>& more = {}) {
    rootkit::Switches sw;
    sw.tableau = true;
    sw.usepl = usepl;
    sw.xstar = false;
    sw.more = [more] {
      tabkit::families_off();
      if (more) more();
    };
    const int rc = run.start(lp, sw);
    xspcal.tabcu = seen_tabcu;
    return rc;
  }
};

// Offers x_1 <= 1 (the equations' x_1 lies at 1.6) to a pool.
bool offer_cut(CutPool* pool) {
  SizeClassManager* mgr = xmmnew(10, 5);
  SeparatedCut* s = nullptr;
  sepcut_build(mgr, s, xj);
  bool ok = false;
  if (s != nullptr) {
    sepcut_init(s);
    sepcut_set(s, 1, 1.0);
    sepcut_setrhs(s, 1.0);
    sepcut_setlhs(s, -1e20);
    sepcut_setsep(s, 1);
    ok = xcpadd(pool, s);
    sepcut_free(mgr, s);
  }
  xmmdel(mgr);
  return ok;
}

TEST_F(TableauPass, EveryFamilyOffKeepsTheLp) {
  struct Case {
    const char* what;
    lpkit::DenseLp lp;
    int usepl;
    bool own;
  } cases[] = {
      {"mixed MIP, the phase's pool", phasekit::mixed_mip(), 1, false},
      {"equations, the phase's pool", tabkit::equations(150, 200, 3), 1, false},
      {"equations, the own pool", tabkit::equations(150, 200, 3), 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_seen.clear();
    rootkit::RootRun run;
    ASSERT_EQ(start(run, c.lp, c.usepl), 0);
    const double root = xlpobj;
    ASSERT_EQ(run.passes(3), 3);
    ASSERT_EQ(g_seen.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
      SCOPED_TRACE(k + 1);
      const rootkit::Pass& p = run.history()[k];
      const Seen& s = g_seen[k];
      EXPECT_EQ(p.rc, 0) << p.placeholder;
      EXPECT_NEAR(p.lp_after, root, 1e-9 * (1.0 + std::fabs(root)));
      EXPECT_TRUE(p.cuts.empty());
      EXPECT_TRUE(p.rows.empty());
      EXPECT_EQ(s.own, c.own);
      EXPECT_EQ(s.rc, 0);
      EXPECT_EQ(s.lists, "");
      EXPECT_GT(s.nfrac, 0);
      EXPECT_EQ(s.rows_added, 0);
      EXPECT_TRUE(s.dptyp_kept);
      EXPECT_TRUE(s.flags_clear);
      EXPECT_TRUE(s.saved_lp);
      EXPECT_TRUE(s.sums_zero);
      // The same basis and point (the positions renumbered by the refactorization).
      EXPECT_EQ(std::set<int>(s.after.head.begin(), s.after.head.end()),
                std::set<int>(s.before.head.begin(), s.before.head.end()));
      EXPECT_EQ(s.after.status, 0);
      EXPECT_EQ(s.after.nfrac, s.before.nfrac);
      EXPECT_NEAR(s.after.obj, s.before.obj, 1e-9 * (1.0 + std::fabs(root)));
      for (std::size_t j = 0; j < s.before.x.size(); ++j) {
        EXPECT_NEAR(s.after.x[j], s.before.x[j], 1e-9) << j + 1;
        // Only the integral rows' logicals gain a mark.
        EXPECT_EQ(s.after.key[j] & ~kKeyInteger, s.before.key[j] & ~kKeyInteger) << j + 1;
      }
    }
  }
  EXPECT_EQ(g_seen.back().nfrac, 150);
}

// The lists of a root LP whose integer columns x_1 .. x_9 are basic at the
// values below: within 1e-6 of an integer integral, within (1e-6, 0.05] of
// one neither, else fractional, the fractional ones by decreasing fraction.
TEST_F(TableauPass, TheListsOfTheRootLp) {
  const std::vector<double> values{3.0000004, 3.04, 3.5, 2.3, 6.9, 4.9999995, 1.96, 5.0, 7.75};
  rootkit::RootRun run;
  ASSERT_EQ(start(run, tabkit::equations(9, 12, 4, values), 1), 0);
  const rootkit::Pass& p = run.pass();
  EXPECT_EQ(p.rc, 0) << p.placeholder;
  ASSERT_EQ(g_seen.size(), 1u);
  const Seen& s = g_seen[0];
  EXPECT_EQ(s.lists, "");
  EXPECT_EQ(s.frac_cols, (std::vector<int>{5, 9, 3, 4}));  // 0.9, 0.75, 0.5, 0.3
  EXPECT_EQ(std::set<int>(s.int_cols.begin(), s.int_cols.end()), (std::set<int>{1, 6, 8}));
}

// 850 y columns and 150 fixed logicals: 1000 continuous nonbasic variables,
// so the set takes floor(sqrt(1e7 / 1000)) = 100 of the 150 fractional rows
// (reduce & split asks for the partition and the set, reduces it and cuts).
TEST_F(TableauPass, TheRowSetOfAThousandContinuousNonbasics) {
  rootkit::RootRun run;
  ASSERT_EQ(start(run, tabkit::equations(150, 850, 7), 1, [] { xrasct = 1; }), 0);
  const rootkit::Pass& p = run.pass();
  EXPECT_EQ(p.rc, 0);
  EXPECT_EQ(p.placeholder, "");
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].nnb, 1000);
  EXPECT_EQ(g_seen[0].nfrac, 150);
  EXPECT_EQ(g_seen[0].set_rows, 100);
  EXPECT_EQ(g_seen[0].lists, "");
}

// The context's own pool (no phase's pool, xusepl 0) is selected by the
// driver: its cut reaches the LP in the pass. With the phase's pool the
// driver selects nothing, and the own pool's cut stays out.
TEST_F(TableauPass, OnlyTheOwnPoolIsSelected) {
  g_before = [](CutPassContext* ctx) { ASSERT_TRUE(ctx->pool != nullptr && offer_cut(ctx->pool)); };
  for (int usepl : {0, 1}) {
    SCOPED_TRACE(usepl);
    g_seen.clear();
    rootkit::RootRun run;
    ASSERT_EQ(start(run, tabkit::equations(150, 200, 3), usepl), 0);
    ASSERT_NEAR(xgetx(1), 1.6, 1e-9);
    const rootkit::Pass& p = run.pass();
    EXPECT_EQ(p.rc, 0) << p.placeholder;
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].own, usepl == 0);
    EXPECT_EQ(g_seen[0].rows_added, usepl == 0 ? 1 : 0);
    EXPECT_EQ(p.rows.size(), usepl == 0 ? 1u : 0u);
    if (usepl == 0) {
      EXPECT_LE(xgetx(1), 1.0 + 1e-9);
    }
  }
}

// A basis head the factorization refuses: the driver returns the
// refactorization's code before any list or selection (the stage then goes
// on; the head is put back after the driver).
TEST_F(TableauPass, ARefusedRefactorizationReturnsItsCode) {
  int saved = 0;
  g_before = [&saved](CutPassContext* ctx) {
    ASSERT_TRUE(ctx->pool != nullptr && offer_cut(ctx->pool));
    ctx->nfrac = 99;
    saved = xh[1];
    xh[1] = 0;
  };
  g_after = [&saved] {
    xh[1] = saved;
    xlufdm = 1;
  };
  rootkit::RootRun run;
  ASSERT_EQ(start(run, tabkit::equations(150, 200, 3), 0), 0);
  run.pass();
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].rc, 6);
  EXPECT_EQ(g_seen[0].ertyp, 1201);
  EXPECT_EQ(g_seen[0].nfrac, 99);
  EXPECT_EQ(g_seen[0].rows_added, 0);
}

}  // namespace
