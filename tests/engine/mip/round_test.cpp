// The rounding heuristics: each column-choice rule on hand-made fractional
// lists with lock counts (one table), the application of a choice and the
// lock-free completion on hand-made columns, and the dives themselves on
// small MIPs after the integer set-up: every dive gives the bounds back as it
// found them and, in the search, the fractional list its caller saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/ipp/ippstate.h"
#include "engine/lu/basis.h"
#include "engine/mip/fixrepair.h"
#include "engine/mip/heuri.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodbr.h"
#include "engine/mip/nodes.h"
#include "engine/mip/result.h"
#include "engine/mip/round.h"
#include "tests/engine/ipp/ipp_kit.h"
#include "tests/engine/mip/heuri_kit.h"
#include "tests/engine/mip/round_kit.h"
#include "tests/engine/simplex/lp_kit.h"

namespace {

using namespace orbe;
using roundkit::Cand;

struct RuleCase {
  const char* what;
  int rule;
  std::vector<Cand> list;
  int j, dir;
  double value;
  double incumbent_scale = 1.0;  // xdscal of the columns when not 1 (xscflg 2)
};

// Rules by their choice on constructed lists: columns 1-4 binary, 5-7
// general integer, locks (up, down) as given. Each case checks the column,
// direction and bound, and that the column left the list (the last entry in
// its place).
TEST(RoundRules, ChoiceTable) {
  const std::vector<RuleCase> cases = {
      // Rule 1: a binary pick wins over a better general one.
      {"locks: group A first", 1, {{5, 2.5, 1, 1}, {2, 0.5, 3, 4}}, 2, 3, 1.0},
      // Equal lock minimum: the smaller distance to an integer; then first.
      {"locks: tie by distance", 1, {{1, 0.4, 2, 5}, {2, 0.8, 5, 2}}, 2, 4, 0.0},
      {"locks: first of equal", 1, {{1, 0.25, 2, 2}, {3, 0.75, 2, 2}}, 1, 3, 1.0},
      {"locks: fewest wins", 1, {{1, 0.5, 4, 4}, {3, 0.5, 2, 9}}, 3, 3, 1.0},
      // Only lock-free candidates: the one nearest to an integer, rounded by
      // the rule's own direction (down: more up-locks than down-locks).
      {"locks: lock-free fallback", 1, {{1, 0.45, 0, 2}, {3, 0.9, 3, 0}}, 3, 4, 0.0},
      // Rule 2 rounds down except at exact halves with up-locks.
      {"nearest: down below a half", 2, {{5, 2.7, 1, 1}}, 5, 4, 2.0},
      {"nearest: up at a half", 2, {{5, 2.5, 1, 1}}, 5, 3, 3.0},
      {"nearest: closest first", 2, {{5, 2.6, 1, 1}, {6, 4.9, 1, 1}}, 6, 4, 4.0},
      // The zero tests of the variants are on the up-locks.
      {"nearest: half, no up-lock", 2, {{1, 0.5, 0, 3}}, 1, 4, 0.0},
      {"nearest: half, no down-lock", 2, {{1, 0.5, 3, 0}}, 1, 3, 1.0},
      // Rule 3: smallest (n - v) c / |a|; up for c >= 0 with up-locks.
      {"objective: smallest change", 3, {{2, 0.6, 1, 1, 1.0}, {1, 0.4, 1, 1, 2.0}}, 1, 3, 1.0},
      {"objective: negative cost down", 3, {{3, 0.3, 1, 1, -1.0}}, 3, 4, 0.0},
      // Rule 4: closest to the incumbent, which becomes the bound.
      {"incumbent: closest", 4, {{1, 0.3, 1, 1, 0, 0, 1.0}, {2, 0.9, 1, 1, 0, 0, 1.0}}, 2, 3, 1.0},
      {"incumbent: below the value", 4, {{5, 3.5, 1, 1, 0, 0, 2.0}}, 5, 4, 2.0},
      {"incumbent: group B beyond 1", 4, {{6, 2.5, 1, 1, 0, 0, 7.0}}, 6, 3, 7.0},
      // Rule 5: largest pseudo-cost score.
      {"pseudo: largest score",
       5,
       {{1, 0.5, 1, 1, 0, 0.5, 0, 1.0f, 2.0f}, {2, 0.5, 1, 1, 0, 1.0, 0, 4.0f, 1.0f}},
       2,
       3,
       1.0},
      {"pseudo: near its reference, down", 5, {{5, 2.2, 1, 1, 0, 2.0, 0, 1.0f, 1.0f}}, 5, 4, 2.0},
      {"pseudo: lock-free, no up-lock", 5, {{5, 2.6, 0, 1}}, 5, 4, 2.0},
      {"pseudo: lock-free, up-locks", 5, {{5, 2.4, 2, 0}}, 5, 3, 3.0},
      // Trend rule (rule 6 and any other number).
      {"trend: smallest ratio", 6, {{1, 0.3, 1, 1, 0, 0.6}, {2, 0.8, 1, 1, 0, 0.2}}, 2, 3, 1.0},
      {"trend: downward", 9, {{5, 2.3, 1, 1, 0, 2.9}}, 5, 4, 2.0},
      // Scaled model: the bound comes back times xdscal.
      {"scaled bound", 2, {{5, 2.7, 1, 1}}, 5, 4, 4.0, 2.0},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(roundkit::load(), 0);
    roundkit::put(c.list, c.incumbent_scale);
    const int n = xnfrac;
    int j = 0, dir = 0;
    double value = -99.0;
    xrtcod = 0;
    xrndsw(c.rule, j, dir, value);
    EXPECT_EQ(xrtcod, 0);
    EXPECT_EQ(j, c.j);
    EXPECT_EQ(dir, c.dir);
    EXPECT_DOUBLE_EQ(value, c.value);
    // The column left the list, the others stayed.
    ASSERT_EQ(xnfrac, n - 1);
    for (const Cand& e : c.list) {
      bool listed = false;
      for (int p = 1; p <= xnfrac; ++p) listed = listed || xlink[p] == e.j;
      EXPECT_EQ(listed, e.j != c.j) << e.j;
    }
  }
}

// A round applies floor(xnfrac / 2) + 1 choices, fewer when the rule runs
// out of candidates; each is on the undo list.
TEST(RoundRules, ChoicesPerRound) {
  struct Case {
    int listed, fixed;  // candidates, of which `fixed` have xjstat 3
    int applied;
    bool none;
  };
  for (const Case& c : {Case{5, 0, 3, false}, Case{4, 0, 3, false}, Case{1, 0, 1, false}, Case{0, 0, 0, true},
                        Case{5, 3, 2, true}}) {
    SCOPED_TRACE(std::to_string(c.listed) + " listed, " + std::to_string(c.fixed) + " fixed");
    ASSERT_EQ(roundkit::load(), 0);
    std::vector<Cand> list;
    for (int j = 1; j <= c.listed; ++j) list.push_back({j, 0.5, 1, 1});
    roundkit::put(list);
    for (int j = 1; j <= c.fixed; ++j) xjstat[j] = 3;
    bool none = false;
    EXPECT_EQ(xrndrd(2, none), c.applied);
    EXPECT_EQ(none, c.none);
    EXPECT_EQ(xrtcod, 0);
    EXPECT_EQ(xnjstk, c.applied);
    EXPECT_EQ(xnfrac, c.listed - c.applied);
  }
}

// No candidate: an empty list, fixed columns only, or the trend rule with
// every value at its reference. xrtcod -1 and the list unchanged.
TEST(RoundRules, NoCandidate) {
  struct Case {
    const char* what;
    int rule;
    std::vector<Cand> list;
    int fixed;  // column given xjstat 3
  };
  for (const Case& c : {Case{"empty", 1, {}, 0}, Case{"fixed only", 2, {{5, 2.5, 1, 1}}, 5},
                        Case{"trend at its reference", 6, {{5, 2.5, 1, 1, 0, 2.5}}, 0}}) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(roundkit::load(), 0);
    roundkit::put(c.list);
    if (c.fixed != 0) xjstat[c.fixed] = 3;
    const int n = xnfrac;
    int j = 0, dir = 0;
    double value = 0.0;
    xrtcod = 0;
    xrndsw(c.rule, j, dir, value);
    EXPECT_EQ(xrtcod, -1);
    EXPECT_EQ(xnfrac, n);
  }
}

// The application of a choice, by column kind and direction: a binary is
// fixed at the value with the direction as status; a general integer column
// keeps its status while a range is left and is fixed (3 when its upper bound
// stayed, else 4) when the bounds meet. Every change is on the undo list with
// the status the column had; the free bit is cleared.
TEST(RoundDives, ApplyChoice) {
  struct Case {
    const char* what;
    int j, dir;
    double value;
    double lb, ub;  // the column's bounds before
    double want_lb, want_ub;
    int want_stat;
    bool fixed;
  };
  const std::vector<Case> cases = {
      {"binary up", 1, 3, 1.0, 0, 1, 1, 1, 3, true},
      {"binary down", 2, 4, 0.0, 0, 1, 0, 0, 4, true},
      {"general: lower bound raised", 4, 3, 3.0, 0, 7, 3, 7, -2, false},
      {"general: upper bound lowered", 4, 4, 2.0, 0, 7, 0, 2, -2, false},
      {"general: lowered onto its lower bound", 4, 4, 2.0, 2, 7, 2, 2, 4, true},
      {"general: raised onto its upper bound", 4, 3, 7.0, 2, 7, 7, 7, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lpkit::start();
    ASSERT_TRUE(heurkit::start(heurkit::knapsacks(), 0, 1));
    xlb[c.j] = c.lb;
    xub[c.j] = c.ub;
    const int before = xjstat[c.j];
    const int depth = xnjstk;
    xrtcod = 0;
    xrndap(c.j, c.dir, c.value);
    EXPECT_EQ(xrtcod, 0);
    EXPECT_EQ(xlb[c.j], c.want_lb);
    EXPECT_EQ(xub[c.j], c.want_ub);
    EXPECT_EQ(xjstat[c.j], c.want_stat);
    EXPECT_EQ((xkey[c.j] & kKeyFixed) != 0, c.fixed);
    EXPECT_EQ(xkey[c.j] & kKeyFree, 0);
    ASSERT_EQ(xnjstk, depth + 1);
    EXPECT_EQ(xjstck[xnjstk], c.j);
    EXPECT_EQ(xmarkj[c.j], before);
    heurkit::release();
  }
}

// Dives in the search (the caller saved the fractional list and switched to
// the second undo list): for every rule, both scalings and with and without
// node bound reduction, the code is a dive's, every incumbent is feasible and
// not better than the optimum, the bounds, statuses and lists are as before,
// and the caller's list is back.
TEST(RoundDives, SearchDivesGiveEverythingBack) {
  struct Model {
    const char* what;
    lpkit::DenseLp lp;
  };
  const std::vector<Model> models = {{"knapsacks", heurkit::knapsacks()},
                                     {"binaries", heurkit::binaries()},
                                     {"generals", heurkit::generals()}};
  int found = 0;
  for (const Model& m : models) {
    const double best = heurkit::optimum(m.lp);
    for (int scale : {0, 2}) {
      for (int lotst : {0, 2}) {
        for (int rule = 1; rule <= 6; ++rule) {
          SCOPED_TRACE(std::string(m.what) + " xscale " + std::to_string(scale) + " xlotst " +
                       std::to_string(lotst) + " rule " + std::to_string(rule));
          lpkit::start();
          ASSERT_TRUE(heurkit::start(m.lp, scale, 1));
          ASSERT_GT(xnfrac, 0);
          xlotst = lotst;
          xhgap = 0.0;
          if (rule == 4) {
            // Rule 4 needs an incumbent: the one a dive by rule 2 finds.
            for (int j = 1; j <= xn; ++j) xintso[j] = std::round(xlpsnp[j]);
          }
          const auto saved = heurkit::save_list();
          const heurkit::State before = heurkit::State::now();
          bool clean = false;
          const int code = heurkit::dive(rule, clean);
          EXPECT_TRUE(clean);
          EXPECT_TRUE(code == 0 || code == 7 || code == 8 || code == 9) << code;
          if (code >= 8) ++found;
          EXPECT_TRUE(heurkit::State::now() == before);
          EXPECT_EQ(heurkit::list_now(), saved);
          EXPECT_TRUE(heurkit::incumbent_sound(m.lp, best));
          heurkit::release();
        }
      }
    }
  }
  EXPECT_GT(found, 0);  // some dives end on an integral solution
}

// Dives in heuristic mode: the bounds as before, the root basis back, the
// fractional list rebuilt from the reference solution (the columns whose
// root value is fractional, at those values), and the success counter of
// rules 1 to 4 counting the dives that ended on a solution.
TEST(RoundDives, HeuristicDivesRestoreTheRoot) {
  const lpkit::DenseLp lp = heurkit::knapsacks();
  const double best = heurkit::optimum(lp);
  for (int scale : {0, 2}) {
    for (int rule = 1; rule <= 6; ++rule) {
      SCOPED_TRACE("xscale " + std::to_string(scale) + " rule " + std::to_string(rule));
      lpkit::start();
      ASSERT_TRUE(heurkit::start(lp, scale, 2));
      xhgap = 0.0;
      std::vector<std::pair<int, double>> root;
      for (int j = 1; j <= xn; ++j) {
        if (xjstat[j] >= 1 || xjstat[j] == -1) continue;
        if (std::fabs(xlpsnp[j] - std::round(xlpsnp[j])) > xtolin) root.emplace_back(j, xlpsnp[j]);
      }
      const std::vector<std::int32_t> basis = heurkit::basic_set();
      const heurkit::State before = heurkit::State::now();
      const int counted = xrndcn[1] + xrndcn[2] + xrndcn[3] + xrndcn[4];
      bool clean = false;
      const int code = heurkit::dive(rule, clean);
      EXPECT_TRUE(clean);
      EXPECT_TRUE(code == 0 || code == 7 || code == 8 || code == 9) << code;
      EXPECT_EQ(xrndcn[1] + xrndcn[2] + xrndcn[3] + xrndcn[4] - counted, code >= 8 && rule <= 4 ? 1 : 0);
      EXPECT_TRUE(heurkit::State::now() == before);
      EXPECT_EQ(heurkit::basic_set(), basis);
      auto now = heurkit::list_now();
      std::sort(now.begin(), now.end());
      ASSERT_EQ(now.size(), root.size());
      for (std::size_t k = 0; k < now.size(); ++k) {
        EXPECT_EQ(now[k].first, root[k].first);
        EXPECT_NEAR(now[k].second, root[k].second, 1e-12);
      }
      EXPECT_TRUE(heurkit::incumbent_sound(lp, best));
      heurkit::release();
    }
  }
}

// A dive with nothing to round changes nothing and solves no LP.
TEST(RoundDives, NothingToRound) {
  lpkit::start();
  ASSERT_TRUE(heurkit::start(heurkit::knapsacks(), 0, 1));
  xnfrac = 0;
  heurkit::save_list();
  const heurkit::State before = heurkit::State::now();
  const int iterations = xiter;
  for (int rule = 1; rule <= 6; ++rule) {
    int r = rule;
    xround(r, xmbase);
    EXPECT_EQ(xrtcod, 0);
    EXPECT_EQ(xnfrac, 0);
  }
  EXPECT_EQ(xiter, iterations);
  EXPECT_EQ(xnints, 0);
  EXPECT_TRUE(heurkit::State::now() == before);
  heurkit::release();
}

// A saved list whose count does not fit the per-row blocks is cut to them,
// and entries naming no column are dropped.
TEST(RoundDives, SavedListKeptInItsBlocks) {
  lpkit::start();
  ASSERT_TRUE(heurkit::start(heurkit::knapsacks(), 0, 1));
  xaminf[1] = 1000000;
  for (int k = 2; k <= xm; ++k) {
    xaminf[k] = k == 3 ? xn + 5 : k - 1;
    xam[k] = 0.5;
  }
  xnfrac = 0;
  int r = 2;
  xround(r, xmbase);
  EXPECT_EQ(xrtcod, 0);
  // xm - 1 entries fit; one names no column.
  EXPECT_EQ(xnfrac, xm - 2);
  heurkit::release();
}

// The lock-free completion: every listed column lacks locks one way, so each
// is rounded up when it has down-locks (status 3), else down (4), and the LP
// is solved; one column with locks both ways leaves everything alone.
TEST(RoundDives, LockFreeCompletion) {
  lpkit::start();
  ASSERT_TRUE(heurkit::start(heurkit::knapsacks(), 0, 1));
  ASSERT_GE(xnfrac, 1);
  const heurkit::State before = heurkit::State::now();
  const auto list = heurkit::list_now();
  // Locks both ways on one column: nothing happens.
  xuplck()[list[0].first] = 1;
  xdnlck()[list[0].first] = 1;
  xrndlf(xmbase);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_TRUE(heurkit::State::now() == before);
  // Lock-free: alternately no up-lock and no down-lock.
  for (std::size_t k = 0; k < list.size(); ++k) {
    xuplck()[list[k].first] = k % 2 == 0 ? 0 : 2;
    xdnlck()[list[k].first] = k % 2 == 0 ? 2 : 0;
  }
  const int depth = xnjstk;
  xrndlf(xmbase);
  EXPECT_TRUE(xrtcod == 0 || xrtcod == 7 || xrtcod == 8 || xrtcod == 9) << xrtcod;
  EXPECT_EQ(xnjstk, depth + static_cast<int>(list.size()));
  for (std::size_t k = 0; k < list.size(); ++k) {
    const int j = list[k].first;
    const double v = list[k].second;
    const double want = k % 2 == 0 ? std::ceil(v) : std::floor(v);
    EXPECT_EQ(xlb[j], want) << j;
    EXPECT_EQ(xub[j], want) << j;
    EXPECT_EQ(xjstat[j], k % 2 == 0 ? 3 : 4) << j;
    EXPECT_NE(xkey[j] & kKeyFixed, 0);
  }
  heurkit::release();
}

// Nonbasic free integer columns are fixed at the bound the LP holds them at;
// basic and continuous columns stay free. With xlotst on, the change list is
// consumed by node bound reduction.
TEST(RoundDives, NonbasicFixing) {
  for (int lotst : {0, 2}) {
    SCOPED_TRACE("xlotst " + std::to_string(lotst));
    lpkit::start();
    ASSERT_TRUE(heurkit::start(heurkit::knapsacks(), 0, 1));
    const heurkit::State before = heurkit::State::now();
    xlotst = lotst;
    const int depth = xnjstk;
    xhfxbd();
    EXPECT_EQ(xrtcod, 0);
    EXPECT_EQ(xbdinc, 0);
    std::vector<int> fixed;
    for (int j = 1; j <= xn; ++j) {
      const int was = before.jstat[j];
      const bool candidate = (was == 0 || was == -2) && !(xkey[j] & kKeyBasic);
      if (!candidate) {
        if (lotst == 0) {
          EXPECT_EQ(xjstat[j], was) << j;
        }
        continue;
      }
      fixed.push_back(j);
      const bool upper = (xkey[j] & kKeyAtUpper) != 0;
      EXPECT_EQ(xjstat[j], upper ? 3 : 4) << j;
      EXPECT_EQ(xlb[j], upper ? before.ub[j] : before.lb[j]) << j;
      EXPECT_EQ(xub[j], xlb[j]) << j;
      EXPECT_NE(xkey[j] & kKeyFixed, 0) << j;
      EXPECT_EQ(xmarkj[j], was) << j;
    }
    EXPECT_FALSE(fixed.empty());
    EXPECT_GE(xnjstk - depth, static_cast<int>(fixed.size()));
    if (lotst == 0) {
      EXPECT_EQ(xnjstk - depth, static_cast<int>(fixed.size()));
    }
    heurkit::release();
  }
}

}  // namespace
