// The plain multi-row families HC, T1 and SP, each alone at row counts 2
// and 2 to 3, in root passes of small MIPs whose mixed set the test
// enumerates (the hand-made fixtures and a two-row general-integer model):
// every cut holds at every point of the set and cuts off the LP point of
// its pass (HC by a positive violation, T1 and SP by a distance above
// 1e-5). And a model whose LP leaves a free column nonbasic: no cut gives
// it a coefficient, and every cut holds at feasible points on both sides.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/params.h"
#include "engine/separators/mrframe.h"
#include "engine/separators/tabsep.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/mip/ipopt_kit.h"
#include "tests/engine/separators/rootpass_kit.h"
#include "tests/engine/separators/tabcut_kit.h"
#include "tests/support/mipcheck_kit.h"

namespace {

using namespace orbe;

std::vector<double> g_point;  // the LP point the pass's multi-row separator saw (1..xn)
int g_free = 0;               // pairs of the set with a free nonbasic column, at the first call

void keep_point(const RowSetPair* set) {
  if (!g_point.empty()) return;
  g_free = 0;
  for (int i = 1; i <= mr_pairs(set); ++i) g_free += mr_hasfree(set, i) ? 1 : 0;
  g_point.assign(static_cast<std::size_t>(xn) + 1, 0.0);
  for (int j = 1; j <= xn; ++j) g_point[j] = xgetx(j);
}
void seen_hc(MtrgoObj* o, RowSetPair* s, SeparatedCut* c, int k0, int s0) {
  keep_point(s);
  xmrhc(o, s, c, k0, s0);
}
void seen_t1(Mtrt1Obj* o, RowSetPair* s, SeparatedCut* c, int k0, int s0) {
  keep_point(s);
  xmrt1(o, s, c, k0, s0);
}
void seen_sp(MtrspObj* o, RowSetPair* s, SeparatedCut* c, int k0, int s0) {
  keep_point(s);
  xmrsp(o, s, c, k0, s0);
}

struct Family {
  const char* name;
  int id;
  std::function<void(int lo, int hi)> on;
};
const std::vector<Family>& families() {
  static const std::vector<Family> f = {
      {"mr (HC)", 16, [](int lo, int hi) { xmtrgo = 1, xmclgo = lo, xmcugo = hi; }},
      {"mr (T1)", 17, [](int lo, int hi) { xmtrt1 = 1, xmclt1 = lo, xmcut1 = hi; }},
      {"mr (SP)", 20, [](int lo, int hi) { xmtrsp = 1, xmclsp = lo, xmcusp = hi; }},
  };
  return f;
}

// "" when the cut holds at every point (within 1e-6 max(1, |rhs|)) and
// cuts the LP point off: a positive violation for HC, else a distance
// above 1e-5 (the pool's scaling may move it by round-off).
std::string fault(const rootkit::Cut& c, const std::vector<double>& lp, const std::vector<std::vector<double>>& points,
                  bool hc) {
  double act = 0.0, sq = 0.0;
  for (const auto& [j, a] : c.a) {
    act += a * lp[j];
    sq += a * a;
  }
  const double viol = act - c.rhs;
  if (hc ? !(viol > 1e-9) : !(viol / std::sqrt(sq) > 1e-5 * (1.0 - 1e-6)))
    return "the LP point is not cut off: violation " + std::to_string(viol);
  for (const std::vector<double>& x : points) {
    double v = 0.0;
    for (const auto& [j, a] : c.a) v += a * x[j];
    if (v > c.rhs + 1e-6 * std::max(1.0, std::fabs(c.rhs)))
      return "a point of the set reaches " + std::to_string(v) + " over the rhs " + std::to_string(c.rhs);
  }
  return "";
}

// max x1 + x2 over 2 x1 + 3 x2 <= 12, 4 x1 + x2 <= 10, x1, x2 integer in
// [0, 5]: the LP optimum (1.8, 2.8) has both basic integers fractional.
lpkit::DenseLp two_rows() {
  lpkit::DenseLp lp(2, 2);
  lp.maximise = true;
  lp.c = {0.0, 1.0, 1.0};
  for (int j = 1; j <= 2; ++j) {
    lp.type[j] = 1;
    lp.ub[j] = 5.0;
  }
  lp.row(1, -lpkit::kInf, 12.0, {2.0, 3.0});
  lp.row(2, -lpkit::kInf, 10.0, {4.0, 1.0});
  return lp;
}

// The separators under test through wrappers that keep the LP point; set
// after the engine start (which puts the engine's own back).
void watch() {
  xtscal.mrhc = seen_hc;
  xtscal.mrt1 = seen_t1;
  xtscal.mrsp = seen_sp;
}

class PlainMultiRowFamilies : public testing::Test {
 protected:
  void TearDown() override { xtscal = kTabSepCalls; }
};

TEST_F(PlainMultiRowFamilies, CutsHoldOnTheMixedSetAndCutOffTheirPoint) {
  const struct {
    const char* name;
    lpkit::DenseLp lp;
  } models[] = {
      {"mip_knapsack", ipkit::fixture("mip_knapsack.mps")}, {"mip_setcover", ipkit::fixture("mip_setcover.mps")},
      {"mip_general", ipkit::fixture("mip_general.mps")},   {"mip_max", ipkit::fixture("mip_max.mps", true)},
      {"mip_mixed_vub", ipkit::fixture("mip_mixed_vub.mps")}, {"two rows", two_rows()},
  };
  for (const Family& f : families()) {
    int total = 0;
    for (const auto& [lo, hi] : {std::pair{2, 2}, std::pair{2, 3}}) {
      for (const auto& m : models) {
        SCOPED_TRACE(std::string(f.name) + " " + std::to_string(lo) + "-" + std::to_string(hi) + " on " + m.name);
        std::vector<std::vector<double>> points;
        mipcheck::each_mixed_point(m.lp, [&](const std::vector<double>& x) { points.push_back(x); });
        ASSERT_FALSE(points.empty());
        rootkit::Switches sw;
        sw.tableau = true;
        sw.xstar = false;
        sw.more = [&] {
          tabkit::families_off();
          f.on(lo, hi);
        };
        rootkit::RootRun run;
        const int rc = run.start(m.lp, sw);
        if (rc == 8 || rc == 9) continue;  // an integral root LP
        ASSERT_EQ(rc, 0);
        watch();
        int cuts = 0;
        for (int p = 1; p <= 3; ++p) {
          g_point.clear();
          const rootkit::Pass& r = run.pass();
          ASSERT_EQ(r.placeholder, "");
          ASSERT_TRUE(r.rc == 0 || r.rc == 8 || r.rc == 9) << r.rc;
          for (const rootkit::Cut& c : r.cuts) {
            ++cuts;
            EXPECT_EQ(c.family, f.id);
            ASSERT_FALSE(g_point.empty());
            EXPECT_EQ(fault(c, g_point, points, f.id == 16), "") << "pass " << p;
          }
          if (r.rc != 0 || r.would_stop) break;
        }
        std::printf("  %-8s counts %d-%d %-14s %d cuts\n", f.name, lo, hi, m.name, cuts);
        total += cuts;
      }
    }
    EXPECT_GT(total, 0) << f.name;
  }
}

// max x1 + x2 over x1 + y <= 1.5, x2 - y <= 1.5 with y free and x1, x2
// integer in [0, 3]: every y in [-1.5, 1.5] is optimal, and the primal
// simplex leaves y nonbasic at 0 with x1 = x2 = 1.5 basic. Both tableau rows carry y, which
// the complementing cannot put at a bound; a cut of the two rows that gave
// y a coefficient would cut off (2, 1, -0.5) or (1, 2, 0.5).
lpkit::DenseLp free_nonbasic() {
  lpkit::DenseLp lp(2, 3);
  lp.maximise = true;
  lp.c = {0.0, 1.0, 1.0, 0.0};
  for (int j = 1; j <= 2; ++j) {
    lp.type[j] = 1;
    lp.ub[j] = 3.0;
  }
  lp.lb[3] = -lpkit::kInf;
  lp.ub[3] = lpkit::kInf;
  lp.row(1, -lpkit::kInf, 1.5, {1.0, 0.0, 1.0});
  lp.row(2, -lpkit::kInf, 1.5, {0.0, 1.0, -1.0});
  return lp;
}

TEST_F(PlainMultiRowFamilies, ARowWithAFreeNonbasicColumnIsNeverCombined) {
  const std::vector<std::vector<double>> points = {
      {0, 2, 1, -0.5}, {0, 1, 2, 0.5}, {0, 3, 0, -1.5}, {0, 0, 3, 1.5}, {0, 1, 1, 0.0}, {0, 0, 0, 0.0}};
  for (const Family& f : families()) {
    SCOPED_TRACE(f.name);
    rootkit::Switches sw;
    sw.tableau = true;
    sw.xstar = false;
    sw.more = [&] {
      tabkit::families_off();
      f.on(2, 2);
      xlptyp = 1;  // the primal simplex: y stays nonbasic
    };
    rootkit::RootRun run;
    ASSERT_EQ(run.start(free_nonbasic(), sw), 0);
    watch();
    ASSERT_EQ(xkybas(3), 0) << "y is basic: the fixture no longer shows the fault";
    ASSERT_NEAR(xgetx(1), 1.5, 1e-9);
    ASSERT_NEAR(xgetx(2), 1.5, 1e-9);
    g_point.clear();
    const rootkit::Pass& r = run.pass();
    ASSERT_EQ(r.placeholder, "");
    ASSERT_FALSE(g_point.empty());
    EXPECT_EQ(g_free, 2);  // both rows carry y: none may be combined
    EXPECT_TRUE(r.cuts.empty());
    for (const rootkit::Cut& c : r.cuts) {
      EXPECT_EQ(c.a.count(3), 0u);
      for (const std::vector<double>& x : points) {
        double v = 0.0;
        for (const auto& [j, a] : c.a) v += a * x[j];
        EXPECT_LE(v, c.rhs + 1e-9);
      }
    }
  }
}

}  // namespace
