// The tableau cut driver on a MIP held at its root LP, called directly: no
// pool at all, a scaled model, a family that is not built ending the pass
// with code 6 and message 500; the row lists, the tableau row set with its
// limit, unusable rows and a full set, the multi-row preparation, the
// nonbasic partition, the LP save and restore, the interrupt poll and the
// norm sums. (Passes through root processing's stage: tabcut_pass_test.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/numeric.h"
#include "engine/core/params.h"
#include "engine/core/placeholder.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/cuts/cpool.h"
#include "engine/cuts/rowobj.h"
#include "engine/cuts/rowset.h"
#include "engine/ipp/ippstate.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/mip/result.h"
#include "engine/separators/tabcut.h"
#include "engine/separators/tabsep.h"
#include "engine/separators/tabrow.h"
#include "engine/separators/tabstat.h"
#include "engine/sepobjects/cpctx.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/cuts/cuts_kit.h"
#include "tests/engine/mip/phase_kit.h"
#include "tests/engine/separators/tabcut_kit.h"
#include "tests/engine/simplex/lp_kit.h"

namespace {

using namespace orbe;
using lpkit::DenseLp;
using lpkit::kInf;
using tabkit::equations;
using tabkit::families_off;

// The entries of pair r of a row set (cut row) with its second row and scalar.
struct StoredPair {
  std::map<int, double> cut, second;
  double scalar = 0.0;
};

class TabCut : public cutkit::FrameTest {
 protected:
  void TearDown() override {
    cpctx_destroy(mgr, ctx);
    if (scratch != nullptr) cutpair_free(mgr, scratch);
    cutkit::FrameTest::TearDown();
  }
  // The MIP at its root LP (phase 3, unscaled, row-wise copy), refactorized
  // as the driver leaves it for its families (the solve's factors may be
  // those of the scaled model), the basic values in xx; output level 0; a
  // context with a tableau row set of setrows rows (none for 0) and, with
  // `own`, a pool of its own.
  bool ready(const DenseLp& lp, int setrows, bool own) {
    cpctx_destroy(mgr, ctx);
    if (cutkit::root_lp(lp) != 0) return false;
    for (int i = 1; i <= xm; ++i) xx[xh[i]] = 0.0;
    xlufdm = 1;
    if (!(xrmsup() & 1)) return false;
    xscatb();
    xoutlv = 0;
    cpctx_create(mgr, ctx, setrows > 0 ? 50000 : 0, setrows, own ? 20000 : 0, own ? 200 : 0);
    return ctx != nullptr && (!own || ctx->pool != nullptr);
  }
  StoredPair stored(int r) {
    if (scratch == nullptr) cutpair_create(mgr, scratch, xj);
    cutpair_init(scratch);
    rspair_getpair(ctx->tabset, scratch, r);
    StoredPair s{cutkit::entries(scratch->cut->row), cutkit::entries(scratch->second), scratch->scalar};
    cutpair_init(scratch);
    return s;
  }
  int set_rows() const { return rspair_nextrow(ctx->tabset) - 1; }

  CutPassContext* ctx = nullptr;
  CutPair* scratch = nullptr;
};

TEST_F(TabCut, WithoutAnyPoolNothingHappens) {
  ASSERT_TRUE(ready(phasekit::mixed_mip(), 0, false));
  families_off();
  const int iter = xiter;
  xlufdm = 0;
  xrtcod = 0;
  const Handle none = 0;
  for (const Handle* p : {static_cast<const Handle*>(nullptr), &none}) {
    xtabcu(ctx, const_cast<Handle*>(p));
    EXPECT_EQ(xrtcod, 0);
    EXPECT_EQ(xiter, iter);
    EXPECT_EQ(xlufdm, 0);
    EXPECT_EQ(ctx->sw.gomory, -1);  // the record's own value: no switch copied
  }
}

// The basic values of a model solved scaled (outside root processing the
// re-solve leaves it scaled): the driver descales it at one output level
// less and refactorizes; the lists are those of the unscaled basic values,
// and the tableau rows (combined Gomory asks for them) those of the
// unscaled matrix. Its separator stands in loudly here, so that the pass
// ends with the row set as it was built.
TEST_F(TabCut, AScaledModelIsDescaledAndRefactorized) {
  ASSERT_TRUE(ready(equations(12, 30, 5), 100, true));
  families_off();
  xcgoct = 1;
  xbbphs = 2;  // the re-solve does not descale
  xscale = 2;
  xoutlv = 2;
  orbe_test::captured().clear();
  xtscal.cgo = [](CgoObj*, RowSetPair*, CutPair*, int) { xplace("xcgo"); };
  xtabcu(ctx);
  xtscal = kTabSepCalls;
  xoutlv = 0;
  EXPECT_EQ(xplnam.str(), "xcgo");
  EXPECT_EQ(xscflg, 0);
  for (const std::string& line : orbe_test::captured()) EXPECT_EQ(line.find("descale"), std::string::npos) << line;
  EXPECT_EQ(ctx->nfrac, 12);
  EXPECT_EQ(tabkit::lists_differ(ctx), "");
  for (int t = 1; t <= ctx->nfrac; ++t) {
    const int i = ctx->fracrows(t);
    const int r = xh[i];  // x_r basic at b_r
    EXPECT_NEAR(ctx->rowfrac(i), 0.5 + 0.1 * (r % 3), 1e-9);
    const StoredPair p = stored(t);
    EXPECT_EQ(p.second, (std::map<int, double>{{r, 1.0}}));
    EXPECT_NEAR(p.cut.at(r), 1.0, 1e-9);
    EXPECT_NEAR(p.cut.at(xn + r), 1.0, 1e-9);  // the row's own logical
    EXPECT_NEAR(p.scalar, tabkit::equation_value(r), 1e-9);
  }
  EXPECT_EQ(set_rows(), 12);
}

// A family whose separator is not built ends the pass at once with code 6
// and message 500, whatever reset follows: the first one reached names
// itself. Families that need the row set reduced first reach their own
// separator after the reduction. Every separator is built: stand-ins that
// report themselves not built take the pivoting separators' places.
void lap_not_built(LapObj*, CutPair*, const SparseRow*) { xplace("xlap"); }
void par_not_built(ParObj*, CutPair*, const SparseRow*) { xplace("xpar"); }

TEST_F(TabCut, AFamilyNotBuiltEndsThePass) {
  struct Case {
    std::vector<int*> levels;
    const char* reached;
  } cases[] = {
      {{&xscgct, &xlapct}, "xlap"}, {{&xcgoct, &xparct}, "xpar"}, {{&xlapct}, "xlap"}, {{&xrasct, &xparct}, "xpar"},
      {{&xparct}, "xpar"},          {{&xlp2ct}, "xlap"},          {{&xpr2ct}, "xpar"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reached);
    ASSERT_TRUE(ready(phasekit::mixed_mip(), 100, true));
    families_off();
    for (int* p : c.levels) *p = 1;
    xtscal.lap = lap_not_built;
    xtscal.par = par_not_built;
    xtabcu(ctx);
    EXPECT_EQ(xrtcod, 6);
    EXPECT_EQ(xertyp, 500);
    EXPECT_EQ(xplnam.str(), c.reached);
    lpkit::start();
  }
  xtscal = kTabSepCalls;
  // The defaults: Gomory on, which is built.
  ASSERT_TRUE(ready(phasekit::mixed_mip(), 0, true));
  xtabcu(ctx);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_TRUE(xplnam.is_blank());
}

// The lists by the fractional part of the basic value: within 1e-6 of an
// integer integral, within (1e-6, 0.05] of one neither, else fractional;
// the fractional ones by decreasing fraction.
TEST_F(TabCut, FractionalAndIntegralRows) {
  ASSERT_TRUE(ready(equations(8, 10, 6), 0, false));
  struct Case {
    double v;
    bool integral, fractional;
  } cases[] = {{3.0000004, true, false}, {3.04, false, false}, {3.5, false, true},  {2.3, false, true},
               {6.9, false, true},       {4.9999995, true, false}, {1.96, false, false}, {0.0, true, false}};
  for (int i = 1; i <= 8; ++i) {
    ASSERT_LE(xh[i], xn);
    ASSERT_TRUE(xkey[xh[i]] & kKeyInteger);
    xbxx[i] = cases[i - 1].v;
  }
  xfrcrw(ctx);
  std::vector<int> integral, fractional;
  for (int t = 1; t <= ctx->nint; ++t) integral.push_back(ctx->introws(t));
  for (int t = 1; t <= ctx->nfrac; ++t) fractional.push_back(ctx->fracrows(t));
  EXPECT_EQ(integral, (std::vector<int>{1, 6, 8}));
  EXPECT_EQ(fractional, (std::vector<int>{5, 3, 4}));  // 0.9, 0.5, 0.3
  EXPECT_NEAR(ctx->rowfrac(3), 0.5, 1e-12);
  EXPECT_NEAR(ctx->rowfrac(5), 0.9, 1e-12);
  // A continuous basic column and one out of the LP are no candidates.
  xkey[xh[3]] &= ~kKeyInteger;
  xkey[xh[4]] |= kKeyOutOfLp;
  xfrcrw(ctx);
  EXPECT_EQ(ctx->nfrac, 1);
  EXPECT_EQ(ctx->fracrows(1), 5);
}

// The tableau row set's limit by the continuous nonbasic count k: 215
// rows up to k = 215, floor(sqrt(1e7 / k)) above (the 150 fractional rows of
// the model in the smaller cases). Each pair is the tableau row of its list
// entry with 1 at its basic variable.
TEST_F(TabCut, TheRowSetLimit) {
  ASSERT_TRUE(ready(equations(150, 850, 7), 200, false));
  xfrcrw(ctx);
  ASSERT_EQ(ctx->nfrac, 150);
  struct Case {
    int k, limit;
  } cases[] = {{0, 150}, {10, 150}, {215, 150}, {216, 150}, {1000, 100}, {4000, 50}, {100000, 10}};
  for (const Case& c : cases) {
    rspair_init(ctx->tabset);
    ctx->nnb = c.k;
    xtbset(ctx);
    EXPECT_EQ(set_rows(), c.limit) << c.k;
  }
  for (int r = 1; r <= 10; r += 3) {
    const StoredPair p = stored(r);
    const int basic = xh[ctx->fracrows(r)];
    EXPECT_EQ(p.second, (std::map<int, double>{{basic, 1.0}})) << r;
    EXPECT_NEAR(p.cut.at(basic), 1.0, 1e-12) << r;
    EXPECT_NEAR(p.scalar, xbxx[ctx->fracrows(r)], 1e-9) << r;
  }
}

// Unusable rows are passed over; a full set stops the fill.
TEST_F(TabCut, TheRowSetSkipsUnusableRowsAndStopsWhenFull) {
  ASSERT_TRUE(ready(equations(20, 40, 8), 200, false));
  xfrcrw(ctx);
  ASSERT_EQ(ctx->nfrac, 20);
  // The basis holds x_1 .. x_20 (column r alone in row r, B a permutation):
  // the tableau row of x_r is row r. A y column with a coefficient 0.5 or 1.5
  // in some row, marked basic, spoils those rows.
  int y = 0;
  for (int q = xirp[1]; q < xirp[21] && y == 0; ++q)
    if (xja[q] > 20 && std::fabs(xar[q] - std::round(xar[q])) > 0.1) y = xja[q];
  ASSERT_NE(y, 0);
  std::set<int> spoiled;
  for (int r = 1; r <= 20; ++r)
    for (int q = xirp[r]; q < xirp[r] + xrentr[r]; ++q)
      if (xja[q] == y && std::fabs(xar[q] - std::round(xar[q])) > 1e-9) spoiled.insert(r);
  ASSERT_FALSE(spoiled.empty());
  xkey[y] |= kKeyBasic;
  xtbset(ctx, false);
  xkey[y] &= ~kKeyBasic;
  EXPECT_EQ(set_rows(), 20 - static_cast<int>(spoiled.size()));
  for (int r = 1; r <= set_rows(); ++r) {
    const StoredPair p = stored(r);
    ASSERT_EQ(p.second.size(), 1u);
    EXPECT_EQ(spoiled.count(p.second.begin()->first), 0u);
  }
  // Room for 5 rows only.
  cpctx_destroy(mgr, ctx);
  cpctx_create(mgr, ctx, 50000, 5);
  ASSERT_NE(ctx, nullptr);
  xfrcrw(ctx);
  xtbset(ctx);
  EXPECT_EQ(set_rows(), 5);
}

// The multi-row preparation without the reduction: every row's basic entries
// out, integer entries modulo 1 into (-1/2, 1/2], complemented by bounds,
// scalar the fractional part of the complemented basic value less 1/2; with
// rows reduced and the switch off, the set is refilled from the fractional
// rows.
TEST_F(TabCut, MultiRowPreparation) {
  ASSERT_TRUE(ready(phasekit::mixed_mip(), 100, false));
  xfrcrw(ctx);
  xtbset(ctx);
  const int n = set_rows();
  ASSERT_GE(n, 1);
  std::vector<StoredPair> before;
  for (int r = 1; r <= n; ++r) before.push_back(stored(r));
  ctx->sw.rowred = 0;
  bool reduced = false;
  xmrprp(ctx, reduced);
  EXPECT_FALSE(reduced);
  ASSERT_EQ(set_rows(), n);
  for (int r = 1; r <= n; ++r) {
    SCOPED_TRACE(r);
    std::map<int, double> want;
    double w = 0.0;  // the complemented basic value
    for (const auto& [j, a] : before[r - 1].cut) {
      if (xkey[j] & kKeyBasic) continue;
      double v = a;
      if (xkey[j] & kKeyInteger) {
        v -= std::floor(v + 1e-9);
        if (std::fabs(v - std::round(v)) <= 1e-9) continue;
        if (v > 0.5) v -= 1.0;
      }
      const bool up = (xkey[j] & kKeyAtUpper) != 0;
      const double b = up ? xgetub(j) : xgetlb(j);
      if (std::fabs(b) < 1e20) w += v * b;
      want[j] = up && std::fabs(b) < 1e20 ? -v : v;
    }
    const StoredPair after = stored(r);
    ASSERT_EQ(after.cut.size(), want.size());
    for (const auto& [j, v] : want) EXPECT_NEAR(after.cut.at(j), v, 1e-12) << j;
    EXPECT_NEAR(after.scalar, w - 0.5 - std::floor(w + 1e-9), 1e-9);
    EXPECT_GE(after.scalar, -0.5 - 1e-9);
    EXPECT_LT(after.scalar, 0.5);
    EXPECT_EQ(after.second, before[r - 1].second);
  }
  // Reduced and the switch off: refilled with the fractional rows alone.
  reduced = true;
  xmrprp(ctx, reduced);
  EXPECT_FALSE(reduced);
  EXPECT_EQ(set_rows(), ctx->nfrac);
}

// The nonbasic partition: every nonbasic variable once, the continuous ones
// from the front, the integer ones from xn backwards.
TEST_F(TabCut, NonbasicPartition) {
  for (const DenseLp& lp : {equations(10, 25, 9), phasekit::mixed_mip()}) {
    ASSERT_TRUE(ready(lp, 0, false));
    xnbprt(ctx);
    int continuous = 0;
    for (int j = 1; j <= xj; ++j)
      if (!(xkey[j] & (kKeyBasic | kKeyInteger))) ++continuous;
    EXPECT_EQ(ctx->nnb, continuous);
    std::set<int> seen;
    for (int p = 1; p <= xn; ++p) {
      const int j = ctx->nonbasic(p);
      EXPECT_FALSE(xkey[j] & kKeyBasic) << j;
      EXPECT_EQ((xkey[j] & kKeyInteger) != 0, p > ctx->nnb) << j;
      seen.insert(j);
    }
    EXPECT_EQ(static_cast<int>(seen.size()), xn);
  }
  EXPECT_LT(ctx->nnb, xn);  // the mixed MIP has integer nonbasic columns
}

TEST_F(TabCut, SaveAndRestoreTheLpState) {
  ASSERT_TRUE(ready(phasekit::mixed_mip(), 0, false));
  xnfrac = 2;
  zbest = -7.0;
  xzubnd = -6.5;
  const phasekit::LpState before = phasekit::LpState::take();
  const double objcn = xobjcn;
  xtbsav(ctx);
  std::swap(xh[1], xh[2]);
  xkey[1] ^= kKeyAtUpper;
  xx[2] += 1.0;
  xlpobj += 3.0;
  zbest = 1.0;
  xzubnd = 2.0;
  xobjcn = 5.0;
  xnfrac = 0;
  xtbres(ctx);
  const phasekit::LpState after = phasekit::LpState::take();
  EXPECT_EQ(after.head, before.head);
  EXPECT_EQ(after.key, before.key);
  EXPECT_EQ(after.x, before.x);
  EXPECT_EQ(after.obj, before.obj);
  EXPECT_EQ(after.nfrac, 2);
  EXPECT_EQ(zbest, -7.0);
  EXPECT_EQ(xzubnd, -6.5);
  EXPECT_EQ(xobjcn, objcn);
}

TEST_F(TabCut, InterruptPollAndNormSums) {
  lpkit::start();
  xtbint = -1;
  EXPECT_EQ(xtbpol(), -1);
  xtbint = 0;
  EXPECT_EQ(xtbpol() & 1, 0);  // no interrupt pending
  EXPECT_EQ(xtbint & 1, 0);
  // Norms: x1 integer, x2 continuous.
  cutkit::Vars v(2, 1);
  v.integer(1);
  cutpair_create(mgr, scratch, xj);
  ASSERT_NE(scratch, nullptr);
  cutpair_set(scratch, 1, 3.0);
  cutpair_set(scratch, 2, 2.0);
  xtbnrm(scratch, 7);
  xtbnrm(scratch, 7);
  EXPECT_EQ(xcqnrm[7], 8.0);
  EXPECT_EQ(xiqnrm[7], 18.0);
  xsptim[30] = 1.5;
  xnrmcl();
  xtimcl();
  EXPECT_EQ(xcqnrm[7], 0.0);
  EXPECT_EQ(xiqnrm[7], 0.0);
  EXPECT_EQ(xsptim[30], 0.0);
}

}  // namespace
