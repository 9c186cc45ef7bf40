// The fixing steps of the initial heuristic, run as the heuristic runs them:
// after the integer set-up and the 0-1 recognition (the row-wise copy then
// has the root LP's scaling), the node table, the root LP solved again in the
// heuristic's phase, its snapshot and the lock counts; checked against the
// optimum that enumeration gives, the undo list and the root bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/memview.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/ipp/binrec.h"
#include "engine/lu/basis.h"
#include "engine/lu/lumem.h"
#include "engine/mip/fixrepair.h"
#include "engine/mip/gaps.h"
#include "engine/mip/heurfix.h"
#include "engine/mip/heuri.h"
#include "engine/mip/ipinit.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodbr.h"
#include "engine/mip/nodelp.h"
#include "engine/mip/nodes.h"
#include "engine/mip/nodetable.h"
#include "engine/mip/result.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/mip/bound_kit.h"
#include "tests/engine/mip/phase_kit.h"
#include "tests/support/mipcheck_kit.h"

namespace {

using namespace orbe;
using lpkit::kInf;

// max 5x1 + 4x2 + 3x3 + 2x4 + x5, x1 .. x3 0-1, x4 in 0 .. 7, x5 in 0 .. 6:
//   2x1 + 3x2 +  x3 + 2x4       <= 7
//   4x1 +  x2 + 2x3       +  x5 <= 9
//   3x1 + 4x2 + 5x3 +  x4 +  x5 <= 12
//    x1 +  x2       +  x4       >= 1
lpkit::DenseLp knapsacks() {
  lpkit::DenseLp lp(4, 5);
  lp.c = {0, 5, 4, 3, 2, 1};
  for (int j = 1; j <= 5; ++j) {
    lp.type[j] = 1;
    lp.ub[j] = j <= 3 ? 1 : j == 4 ? 7 : 6;
  }
  lp.row(1, -kInf, 7, {2, 3, 1, 2, 0});
  lp.row(2, -kInf, 9, {4, 1, 2, 0, 1});
  lp.row(3, -kInf, 12, {3, 4, 5, 1, 1});
  lp.row(4, 1, kInf, {1, 1, 0, 1, 0});
  lp.maximise = true;
  return lp;
}

// min x1 + x2 over 0-1 columns with x1 + x2 >= 1 and 2x1 - 2x2 = 0: the root
// LP has both basic at 0.5, and rounding both down is infeasible.
lpkit::DenseLp halves() {
  lpkit::DenseLp lp(2, 2);
  lp.c = {0, 1, 1};
  for (int j = 1; j <= 2; ++j) {
    lp.type[j] = 1;
    lp.ub[j] = 1;
  }
  lp.row(1, 1, kInf, {1, 1});
  lp.row(2, 0, 0, {2, -2});
  return lp;
}

// The state of every structural column, for exact comparisons.
struct Cols {
  std::vector<double> lb, ub, lbsav, ubsav;
  std::vector<int> jstat, bits, markj;
  static Cols now() {
    Cols c;
    for (int j = 0; j <= xn; ++j) {
      c.lb.push_back(j ? xlb[j] : 0);
      c.ub.push_back(j ? xub[j] : 0);
      c.lbsav.push_back(j ? xlbsav[j] : 0);
      c.ubsav.push_back(j ? xubsav[j] : 0);
      c.jstat.push_back(j ? xjstat[j] : 0);
      c.bits.push_back(j ? xkey[j] & (kKeyFixed | kKeyFree) : 0);
      c.markj.push_back(j ? xmarkj[j] : 0);
    }
    return c;
  }
  bool operator==(const Cols& o) const {
    return lb == o.lb && ub == o.ub && lbsav == o.lbsav && ubsav == o.ubsav && jstat == o.jstat && bits == o.bits &&
           markj == o.markj;
  }
};

class Fixing : public ::testing::Test {
 protected:
  void SetUp() override { lpkit::start(); }
  void TearDown() override {
    if (xntcnt > 0) {
      xntsiz = -1;
      xacbab();
    }
  }

  // The integer phase up to the heuristic's first step, with scaling type
  // `scale` and the heuristic type `type`.
  void start(const lpkit::DenseLp& lp, int scale, int type = 3) {
    lp_ = lp;
    optimum_ = mipcheck::enumerate(lp).value;
    ASSERT_EQ(phasekit::prepare(lp, [scale] { xscale = scale; }), 0);
    xipini(xmbase);
    ASSERT_EQ(xrtcod, 0);
    ASSERT_EQ(lpsta, 0);
    xgen01b();
    ASSERT_EQ(xrtcod, 0);
    // The node table, empty.
    xmaxno = 50;
    xntsav = 0;
    xacbab();
    ASSERT_EQ(xrtcod, 0);
    xnnode = nodac = 0;
    xnodpt = xnsabs = xsnbas = xsnend = 0;
    xnodlo = 1;
    xnodup = xmaxno + 1;
    // The heuristic's settings and its root re-solve, snapshot and locks.
    xheutp = type;
    xbbphs = 2;
    xlotst = 0;
    xhrdlb = 0.1;
    xhrdub = 0.9;
    xhchbd = 0.05;
    xhmxit = 1;
    xhfxmd = 1;
    xhfxal = 0;
    xhnnbf = xhnfxd = xhadst = 0;
    xslvlp(xmbase);
    ASSERT_EQ(xrtcod, 0);
    xnif = 0;
    xcmpdj();
    xclrmk();
    xstlpn();
    ASSERT_EQ(xrtcod, 0);
    xhlock();
    depth_ = xnjstk;
    ASSERT_EQ(xnfix, 0);
    boundkit::take_root();
    root_ = Cols::now();
  }

  // The driver's cycle tail: undo to xnfix, the root LP back; then the
  // bounds are the root's and the lists clean.
  void tail() {
    ASSERT_EQ(xnjstk >= depth_, true);
    int d = xnfix;
    xrstbd(d);
    xgtlpn();
    ASSERT_EQ(xrtcod, 0);
    EXPECT_EQ(xnjstk, depth_);
    EXPECT_TRUE(Cols::now() == root_);
    EXPECT_TRUE(boundkit::lists_clean());
  }

  // Every incumbent recorded is feasible and not better than the optimum.
  void incumbent_sound() {
    if (xnints == 0) return;
    std::vector<double> x(lp_.n + 1, 0.0);
    for (int j = 1; j <= lp_.n; ++j) x[j] = xintso[j];
    EXPECT_EQ(mipcheck::check_point(lp_, x, 1e-6, 1e-6), "");
    if (lp_.maximise) {
      EXPECT_LE(mipcheck::objective(lp_, x), optimum_ + 1e-6);
    } else {
      EXPECT_GE(mipcheck::objective(lp_, x), optimum_ - 1e-6);
    }
  }

  // The columns above the start depth of the undo list.
  std::vector<int> listed() const {
    std::vector<int> out;
    for (int k = depth_ + 1; k <= xnjstk; ++k) out.push_back(std::abs(xjstck[k]));
    return out;
  }
  double own(int j, double stored) const { return xscflg > 1 ? stored / xdscal[j] : stored; }

  lpkit::DenseLp lp_{1, 1};
  double optimum_ = 0.0;
  int depth_ = 0;
  Cols root_;
};

// Total rounding in both scalings and with node bound reduction off and on:
// fixings undone, incumbents sound, the window moved once per round.
TEST_F(Fixing, TotalRounding) {
  struct Case {
    int scale, level, rounds;
  };
  for (const Case& c : {Case{0, 0, 3}, Case{2, 0, 3}, Case{2, 2, 3}, Case{2, 0, 0}}) {
    SCOPED_TRACE("xscale " + std::to_string(c.scale) + " xlotst " + std::to_string(c.level) + " xhmxit " +
                 std::to_string(c.rounds));
    lpkit::start();
    start(knapsacks(), c.scale, 1);
    xhmxit = c.rounds;
    xlotst = c.level;
    xhtrnd(xmbase);
    EXPECT_TRUE(xrtcod == 0 || xrtcod == 9) << xrtcod;
    if (c.rounds > 0) {
      EXPECT_GT(xnints, 0);  // the window rounds of a small model find a solution
    }
    incumbent_sound();
    EXPECT_EQ(xnjstk, depth_);
    EXPECT_TRUE(Cols::now() == root_);
    if (c.rounds == 0) {
      EXPECT_EQ(xhrdlb, 0.1);  // no window phase
      EXPECT_EQ(xhrdub, 0.9);
    } else if (xrtcod == 0) {
      EXPECT_NEAR(xhrdlb, 0.1 + 0.05 * c.rounds, 1e-12);
      EXPECT_NEAR(xhrdub, 0.9 - 0.05 * c.rounds, 1e-12);
    }
    xlotst = 0;
    tail();
  }
}

// The heuristic's preliminary rounding as its driver runs it: the integral
// integer columns of the reference solution fixed there, the dive over the
// fractional ones; when it succeeds the LP over its bounds is integral and
// its solution sound (it does on this model). After the undo the fractional list rebuilt from the
// reference solution is the root LP's.
TEST_F(Fixing, PreliminaryRoundingAndDive) {
  for (int scale : {0, 2}) {
    SCOPED_TRACE("xscale " + std::to_string(scale));
    lpkit::start();
    start(knapsacks(), scale, 6);
    std::vector<int> root_list(xlink + 1, xlink + xnfrac + 1);
    std::sort(root_list.begin(), root_list.end());
    ASSERT_FALSE(root_list.empty());
    for (int j = 1; j <= xn; ++j) {
      if (xjstat[j] >= 1 || xjstat[j] == -1) continue;
      const double v = xlpsnp[j], r = std::round(v);
      if (std::fabs(r - v) > xtolin) continue;
      boundkit::fix(j, r * (xscflg > 1 ? xdscal[j] : 1.0));
    }
    int nfrac = -1, row = -1;
    xhrepr(nfrac, row);
    EXPECT_EQ(xrtcod, 0);
    EXPECT_TRUE(boundkit::lists_clean());
    for (int j = 1; j <= xn; ++j) {
      EXPECT_GE(xlb[j], xlbsav[j] - 1e-12);
      EXPECT_LE(xub[j], xubsav[j] + 1e-12);
    }
    EXPECT_EQ(nfrac, 0);
    EXPECT_EQ(row, 0);
    for (int j = 1; j <= xn; ++j) EXPECT_EQ(xlb[j], xub[j]) << j;  // every column is an integer one
    xslvlp(xmbase);
    EXPECT_TRUE(xrtcod == 8 || xrtcod == 9) << xrtcod;
    EXPECT_EQ(xnints, 1);
    incumbent_sound();
    tail();
    xhfrac();
    std::vector<int> rebuilt(xlink + 1, xlink + xnfrac + 1);
    EXPECT_EQ(rebuilt, root_list);
    for (int j = 1; j <= xn; ++j) {
      EXPECT_DOUBLE_EQ(xxint[j], xlpsnp[j]);
      EXPECT_NEAR(xx[j], xlpsnp[j] * (xscflg > 1 ? xdscal[j] : 1.0), 1e-12);
    }
  }
}

// The deferral phase rounds halves away from zero, so a 0-1 column at 0.5
// goes to its upper bound: on the halves model both go to 1, which the LP
// accepts as the solution (2); rounding down would be infeasible. A smaller
// threshold defers them until it has grown to 0.5.
TEST_F(Fixing, DeferralRoundsHalvesUp) {
  for (double threshold : {0.5, 0.4}) {
    for (int scale : {0, 2}) {
      SCOPED_TRACE(std::to_string(threshold) + " xscale " + std::to_string(scale));
      lpkit::start();
      start(halves(), scale, 1);
      xhrdlb = threshold;
      xhmxit = 0;
      bool done = false;
      xhdfix(xmbase, done);
      EXPECT_EQ(xrtcod, 0);
      EXPECT_TRUE(done);
      ASSERT_EQ(xnints, 1);
      EXPECT_NEAR(xintso[1], 1.0, 1e-9);
      EXPECT_NEAR(xintso[2], 1.0, 1e-9);
      incumbent_sound();
      EXPECT_EQ(xhrdlb, threshold);  // the threshold is the phase's own copy
      EXPECT_TRUE(Cols::now() == root_);
      tail();
    }
  }
}

// Rins: the columns whose incumbent value is integral and near the root LP
// value are fixed there, with the status the rule gives; only 0-1 columns
// with xhfxmd 0.
TEST_F(Fixing, RinsFixesNearIncumbentValues) {
  for (int mode : {1, 0}) {
    for (int scale : {0, 2}) {
      SCOPED_TRACE("xhfxmd " + std::to_string(mode) + " xscale " + std::to_string(scale));
      lpkit::start();
      const std::vector<double> best = mipcheck::enumerate(knapsacks()).x;
      start(knapsacks(), scale);
      for (int j = 1; j <= xn; ++j) xintso[j] = best[j];
      xnints = 1;
      xhfxmd = mode;
      xhrdlb = 0.6;
      std::vector<int> want;
      for (int j = 1; j <= xn; ++j) {
        const bool kind = xjstat[j] == 0 || (mode != 0 && xjstat[j] == -2);
        if (kind && std::fabs(xlpsnp[j] - best[j]) <= xhrdlb) want.push_back(j);
      }
      ASSERT_FALSE(want.empty());
      const std::vector<int> before(xjstat, xjstat + xn + 1);
      int p = 0;
      xhrins(p, xmbase);
      ASSERT_NE(xrtcod, 7);
      EXPECT_EQ(p, xnints);
      EXPECT_TRUE(boundkit::lists_clean());
      incumbent_sound();
      if (xrtcod == 0 || xrtcod == 8 || xrtcod == 9) {
        std::vector<int> got = listed();
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, want);
        EXPECT_EQ(xhnfxd, static_cast<int>(want.size()));
        for (int j : want) {
          EXPECT_NEAR(own(j, xlb[j]), best[j], 1e-9);
          EXPECT_EQ(xlb[j], xub[j]);
          const double s = xlpsnp[j];
          const bool integral = std::fabs(s - std::round(s)) <= xtolin;
          const bool lower = integral ? std::fabs(own(j, root_.lb[j]) - best[j]) <= xtolin
                                      : std::fabs(s - best[j]) < 0.6;
          EXPECT_EQ(xjstat[j], lower ? 4 : 3) << j;
          EXPECT_EQ(xmarkj[j], before[j]);
          if (mode == 0) {
            EXPECT_NE(before[j], -2);
          }
        }
      }
      tail();
    }
  }
}

// Rins with no column near enough leaves the LP as it is; then an unchanged
// fixing and no new solution since the previous look clear both counts, and a
// new solution since then keeps them.
TEST_F(Fixing, RinsUnchangedFixing) {
  struct Case {
    int p;
    int want_nnbf;
  };
  for (const Case& c : {Case{1, 0}, Case{0, 3}}) {
    SCOPED_TRACE(c.p);
    lpkit::start();
    start(knapsacks(), 2);
    for (int j = 1; j <= xn; ++j) xintso[j] = xlpsnp[j] + 3.0;  // far from the root values
    xnints = 1;
    xhnnbf = 3;
    xhnfxd = 0;
    int p = c.p;
    xhrins(p, xmbase);
    EXPECT_EQ(xrtcod, 0);
    EXPECT_EQ(xhnfxd, 0);
    EXPECT_EQ(xhnnbf, c.want_nnbf);
    EXPECT_EQ(p, 1);
    tail();
  }
}

// Rss on the model where rounding both halves down is infeasible: with a
// step that lets the window open beyond both ends at once the step returns
// 7; a small step ends with nothing fixed once the window skips the halves;
// and a window that skips them from the start narrows until it crosses.
TEST_F(Fixing, RssWindow) {
  struct Case {
    double lb, ub, step;
    int rc, adst;
    double lb_after, ub_after;
  };
  const Case cases[] = {
      {0.99, 0.995, 1.0, 7, 0, -0.01, 1.995},
      {0.99, 0.995, 0.05, 0, -1, 0.49, 1.495},
      {0.1, 0.9, 0.3, 0, 1, 0.7, 0.3},
  };
  for (int scale : {0, 2}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.lb) + " " + std::to_string(c.step) + " xscale " + std::to_string(scale));
      lpkit::start();
      start(halves(), scale, 4);
      ASSERT_NEAR(xlpsnp[1], 0.5, 1e-9);
      ASSERT_NEAR(xlpsnp[2], 0.5, 1e-9);
      xhrdlb = c.lb;
      xhrdub = c.ub;
      xhchbd = c.step;
      xhmxit = 3;
      xhrss(xmbase);
      EXPECT_EQ(xrtcod, c.rc);
      EXPECT_EQ(xhadst, c.adst);
      EXPECT_EQ(xhnfxd, 0);
      EXPECT_NEAR(xhrdlb, c.lb_after, 1e-9);
      EXPECT_NEAR(xhrdub, c.ub_after, 1e-9);
      // Nothing stays fixed; the second list is empty.
      EXPECT_EQ(xnjstk, depth_);
      EXPECT_TRUE(Cols::now() == root_);
      for (int j = 1; j <= xn; ++j) EXPECT_EQ(xpmark[j], 1);
      tail();
    }
  }
}

// Rss on the knapsacks: the basic integer columns outside the window end up
// fixed on the main list (0-1 ones only with xhfxmd 0), the second list
// empty, xhnfxd their number; one pass with xhmxit 1, more passes fix more.
TEST_F(Fixing, RssPasses) {
  struct Case {
    int mode, passes, scale, level;
  };
  int one_pass = -1;
  for (const Case& c : {Case{1, 1, 2, 0}, Case{1, 3, 2, 0}, Case{0, 3, 0, 0}, Case{2, 3, 2, 2}}) {
    SCOPED_TRACE("xhfxmd " + std::to_string(c.mode) + " xhmxit " + std::to_string(c.passes));
    lpkit::start();
    start(knapsacks(), c.scale, 4);
    xhfxmd = c.mode;
    xhmxit = c.passes;
    xhrdlb = 0.3;
    xhrdub = 0.7;
    xlotst = c.level;
    const std::vector<int> before(xjstat, xjstat + xn + 1);
    xhrss(xmbase);
    EXPECT_NE(xrtcod, 7);
    incumbent_sound();
    EXPECT_TRUE(boundkit::lists_clean());
    for (int j = 1; j <= xn; ++j) EXPECT_EQ(xpmark[j], 1);
    int fixed = 0;
    for (int j : listed()) {
      if (before[j] == 0 || before[j] == -2) ++fixed;
      if (c.mode == 0 && c.level == 0) {
        EXPECT_EQ(before[j], 0) << j;
      }
      if (c.level == 0) {
        EXPECT_EQ(xlb[j], xub[j]);
        EXPECT_NEAR(own(j, xlb[j]), std::round(own(j, xlb[j])), 1e-5);
      }
    }
    EXPECT_EQ(xhnfxd, fixed);
    EXPECT_GT(fixed, 0);
    if (c.passes == 1) one_pass = fixed;
    if (c.mode == 1 && c.passes == 3) {
      EXPECT_GE(fixed, one_pass);
    }
    xlotst = 0;
    tail();
  }
}

// The nonbasic fixing, its record for both parities of xsnend, and its undo.
TEST_F(Fixing, NonbasicFixingRecordAndUndo) {
  for (int scale : {0, 2}) {
    for (int shift : {0, 1}) {
      SCOPED_TRACE("xscale " + std::to_string(scale) + " shift " + std::to_string(shift));
      lpkit::start();
      start(knapsacks(), scale);
      // Both parities of the snapshot's end (the words before it untouched).
      xsnend += shift;
      xnsabs = xnodpt = xsnend;
      // The candidates and the share, worked out here.
      std::vector<std::pair<double, int>> cand;
      int counted = 0;
      for (int j = 1; j <= xn; ++j) {
        if (xjstat[j] == 7) continue;
        ++counted;
        if (std::fabs(xdjsc[j]) > xtolx && (xjstat[j] == 0 || xjstat[j] == -2))
          cand.emplace_back(std::fabs(xdjsc[j] * (xscflg > 1 ? xdscal[j] : 1.0)), j);
      }
      ASSERT_FALSE(cand.empty());
      const int k = static_cast<int>(std::ceil(cand.size() * xhnbpt - xtolin));
      const Cols before = Cols::now();
      int n7 = -1, nroot = -1;
      xhfxnb(n7, nroot);
      EXPECT_EQ(xrtcod, 0);
      EXPECT_EQ(n7, xn - counted);
      EXPECT_EQ(nroot, 0);
      EXPECT_EQ(xbdinc, 0);
      const std::vector<int> fixed = listed();
      ASSERT_EQ(static_cast<int>(fixed.size()), k);
      EXPECT_EQ(xhnnbf, k);  // every candidate here is an integer column
      // The fixed ones carry the largest reduced costs, at the bound the LP
      // holds them.
      double smallest_fixed = kInf;
      for (int j : fixed) {
        EXPECT_EQ(xlb[j], xub[j]);
        EXPECT_EQ(xlb[j], (xkey[j] & kKeyAtUpper) ? before.ub[j] : before.lb[j]);
        EXPECT_EQ(xjstat[j], (xkey[j] & kKeyAtUpper) ? 3 : 4);
        smallest_fixed = std::min(smallest_fixed, std::fabs(xdjsc[j] * (xscflg > 1 ? xdscal[j] : 1.0)));
      }
      for (const auto& [key, j] : cand) {
        if (std::find(fixed.begin(), fixed.end(), j) == fixed.end()) {
          EXPECT_LE(key, smallest_fixed);
        }
      }
      EXPECT_TRUE(boundkit::lists_clean());
      // The record after the snapshot: count, then per entry the column, its
      // saved status and its root bounds, from the first element after it.
      const Cols fixed_state = Cols::now();
      xhrcfx();
      EXPECT_EQ(xrtcod, 0);
      const int n = k;
      const int q = (xsnend + 2) / 2 + 1;  // the first element both of whose words follow word xsnend + 1
      EXPECT_EQ(xnodei[xsnend + 1], n);
      EXPECT_EQ(xnsabs, 2 * q + 6 * n - 2);
      EXPECT_EQ(xnodpt, xnsabs);
      const double* el = as_reals(xnodei);
      for (int e = 0; e < n; ++e) {
        const int j = fixed[e];
        EXPECT_EQ(xnodei[2 * (q + 3 * e) - 1], j);
        EXPECT_EQ(xnodei[2 * (q + 3 * e)], before.jstat[j]);
        EXPECT_EQ(el[q + 3 * e + 1], before.lbsav[j]);
        EXPECT_EQ(el[q + 3 * e + 2], before.ubsav[j]);
        // Permanent: off the list, the fixing is its root now.
        EXPECT_EQ(xmarkj[j], 1);
        EXPECT_EQ(xlbsav[j], fixed_state.lb[j]);
        EXPECT_EQ(xubsav[j], fixed_state.ub[j]);
      }
      EXPECT_EQ(xnjstk, xnfix);
      // A cycle's fixing and the tail's undo keep it; the undo takes it back.
      xhrss(xmbase);
      int d = xnfix;
      xrstbd(d);
      for (int j : fixed) EXPECT_EQ(xlb[j], fixed_state.lb[j]);
      xhunfx();
      EXPECT_EQ(xrtcod, 0);
      EXPECT_TRUE(Cols::now() == before);
      incumbent_sound();
    }
  }
}

// No candidate: nothing fixed, no record, and the undo does nothing.
TEST_F(Fixing, NonbasicFixingWithoutCandidate) {
  start(knapsacks(), 2);
  xtolx = 1e30;
  int n7 = -1, nroot = -1;
  xhfxnb(n7, nroot);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xnjstk, xnfix);
  EXPECT_EQ(xhnnbf, 0);
  const int end = xsnend;
  xhrcfx();
  EXPECT_EQ(xnsabs, end);
  xhunfx();
  EXPECT_TRUE(Cols::now() == root_);
}

// A save area with room for fewer words than the record needs: no record,
// the fixing undone, xhnnbf 0, the bounds at the root.
TEST_F(Fixing, RecordWithoutRoomIsNotMade) {
  start(knapsacks(), 2);
  int n7 = -1, nroot = -1;
  xhfxnb(n7, nroot);
  ASSERT_GT(xnjstk, xnfix);
  ASSERT_GT(xhnnbf, 0);
  xmaxni = xsnend + 4 + xrecmx;  // below the record's last word plus the reserve
  const std::int32_t after = xnodei[xsnend + 1];
  xhrcfx();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xhnnbf, 0);
  EXPECT_EQ(xnsabs, xsnend);
  EXPECT_EQ(xnodei[xsnend + 1], after);
  EXPECT_TRUE(Cols::now() == root_);
  xhunfx();
  EXPECT_TRUE(Cols::now() == root_);
  tail();
}

// A damaged record is refused before anything changes.
TEST_F(Fixing, DamagedRecord) {
  start(knapsacks(), 2);
  int n7 = -1, nroot = -1;
  xhfxnb(n7, nroot);
  xhrcfx();
  ASSERT_GT(xnsabs, xsnend);
  const Cols fixed = Cols::now();
  const std::int32_t n = xnodei[xsnend + 1];
  xnodei[xsnend + 1] = 1 << 28;
  xhunfx();
  EXPECT_EQ(xrtcod, 6);
  EXPECT_EQ(xertyp, 2018);
  xnodei[xsnend + 1] = n;
  const int q = (xsnend + 2) / 2 + 1;
  xnodei[2 * q - 1] = xn + 1;
  xrtcod = xertyp = 0;
  xhunfx();
  EXPECT_EQ(xrtcod, 6);
  EXPECT_TRUE(Cols::now() == fixed);
}

}  // namespace
