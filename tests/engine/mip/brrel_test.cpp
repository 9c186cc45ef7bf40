// Reliability branching: scripted trial outcomes through a stand-in trial
// solve (no trials for reliable or lone candidates, the means, scores,
// running averages, the four-miss stop, tiny gains, cut-off and integral
// trials, forced changes, the counters and the trial limit), then real node
// LPs after the integer set-up: scores and pseudo costs against fresh solves
// of each trial child, the node's LP state handed back, and a node proven
// empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/mip/branch.h"
#include "engine/mip/brrel.h"
#include "engine/mip/ipinit.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodelp.h"
#include "engine/mip/nodes.h"
#include "engine/mip/pseudocost.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/simplex.h"
#include "tests/engine/mip/bound_kit.h"
#include "tests/engine/mip/brrel_kit.h"
#include "tests/engine/mip/mip_kit.h"
#include "tests/engine/mip/phase_kit.h"

namespace {

using namespace orbe;
constexpr double kInf = lpkit::kInf;

// ---- scripted trials ----

// A trial as the stand-in sees it: column and direction (-1 down, +1 up, 0
// the node LP again).
using Trial = std::pair<int, int>;
struct Outcome {
  int rc = 0, lpsta = 0;
  double rise = 0.0;  // LP value over the node's
};

struct Scripted {
  static inline std::map<Trial, Outcome> script;
  static inline std::vector<Trial> ran;
  static inline std::vector<int> limits;
  static inline std::vector<double> lb, ub;
  static inline double z0 = 0.0;
  static void arm() {
    lb.assign(xlb, xlb + xn + 1);
    ub.assign(xub, xub + xn + 1);
    ran.clear();
    limits.clear();
  }
  // The trial column: bounds moved off the node's, not by a forced change.
  static void solve(double*) {
    Trial t{0, 0};
    for (int j = 1; j <= xn; ++j) {
      if (xmarkj[j] != 1) continue;
      if (xub[j] < ub[j]) t = {j, -1};
      if (xlb[j] > lb[j]) t = {j, 1};
    }
    ran.push_back(t);
    limits.push_back(xsblim);
    const Outcome o = script.count(t) ? script[t] : Outcome{0, 0, 0.5};
    xrtcod = o.rc;
    lpsta = o.lpsta;
    xlpobj = z0 + o.rise;
    xiter += 5;
    xndulp += 1;
    // A run's own scratch, as a real one leaves it.
    for (int i = 1; i <= xm; ++i) xlink[i] = -77;
    xh[1] = -5;
  }
};

// A candidate of the fractional list: column, value, pseudo costs, counts.
struct Cand {
  int j;
  double v;
  float pcl, pcu;
  int nl, nu;
};

class Reliability : public ::testing::Test {
 protected:
  void SetUp() override { lpkit::start(); }
  void TearDown() override { xrltry = xlsub; }

  // Eight general integer columns on [0, 10] and a binary ninth in loose
  // rows (as many rows as a fractional list can have columns), at a node
  // whose fractional list is `cands`.
  void node(const std::vector<Cand>& cands) {
    lpkit::DenseLp lp(9, 9);
    for (int i = 1; i <= 9; ++i) {
      std::vector<double> row(9, 1.0);
      row[i - 1] = 2.0;
      lp.row(i, -kInf, 100.0, row);
    }
    lp.c = {0, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    lp.lb.assign(10, 0.0);
    lp.ub = {0, 10, 10, 10, 10, 10, 10, 10, 10, 1};
    lp.type = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    ASSERT_EQ(boundkit::node(lp, true), 0);
    ASSERT_EQ(xjstat[9], 0);
    ASSERT_EQ(xjstat[1], -2);
    for (int j = 1; j <= xn; ++j) {
      xpcl[j] = xpcu[j] = 0.0f;
      xpcinl[j] = xpcinu[j] = 0;
    }
    xnfrac = static_cast<int>(cands.size());
    for (int k = 1; k <= xnfrac; ++k) {
      const Cand& c = cands[k - 1];
      xlink[k] = c.j;
      xxint[c.j] = c.v;
      xfrac[k] = c.v - std::floor(c.v);
      xpcl[c.j] = c.pcl;
      xpcu[c.j] = c.pcu;
      xpcinl[c.j] = c.nl;
      xpcinu[c.j] = c.nu;
    }
    xnfrbn = 0;
    xnfrgn = xnfrac;
    xbbphs = 1;
    xnodes = 5;
    xpcini = 1;
    xlpobj = Scripted::z0 = -10.0;
    lpsta = 0;
    xzubnd = xinf;
    xiter = 1000;
    xsbits = xsblps = 0;
    xnprlp = xndulp = 0;
    xrltry = Scripted::solve;
    Scripted::arm();
  }
  static std::vector<int> tried() {
    std::vector<int> cols;
    for (const Trial& t : Scripted::ran)
      if (cols.empty() || cols.back() != t.first) cols.push_back(t.first);
    return cols;
  }
};

TEST_F(Reliability, NoTrialsForReliableOrLoneCandidates) {
  // Phase-1 scores: column 1 at 2.25 with costs 4 / 1: D = 1, U = 0.75,
  // score 1/6 + 5 * 0.75 / 6 = 0.79; column 2 at 3.5 with 1 / 2: D = 0.5,
  // U = 1, score 5 * 0.5 / 6 + 1 / 6 = 0.58. Column 1 is chosen, and its
  // side: f * xpcl - (1 - f) * xpcu = 0.25 > 0 gives +1.
  struct Case {
    const char* what;
    std::vector<Cand> cands;
    int code, value;
    double word;
  } cases[] = {
      {"all reliable", {{2, 3.5, 1, 2, 5, 5}, {1, 2.25, 4, 1, 5, 9}}, 1, 2, 0.25},
      {"one fractional, unreliable", {{3, 4.75, 1, 2, 0, 0}}, 3, 4, 0.75},
      {"reliable costs prefer the up side", {{1, 2.25, 1, 4, 5, 5}, {2, 3.5, 1, 1, 6, 6}}, -1, 2, 0.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    node(c.cands);
    xbrrel(xmbase);
    EXPECT_EQ(xrtcod, 0);
    EXPECT_TRUE(Scripted::ran.empty());
    EXPECT_EQ(xjbrvar, c.code);
    EXPECT_EQ(xbrval, c.value);
    EXPECT_DOUBLE_EQ(xerre1, c.word);
    EXPECT_EQ(xsblim, 0);
  }
}

TEST_F(Reliability, MissingCostsTakeTheMeansInTheTrialOrder) {
  // Column 1 (at 2.5) lacks its down cost: the mean of the down costs of
  // the integer columns with a down count stands in, 1.0 when none has one.
  // Column 2 (at 2.5, both costs 3) scores 1.5. With the mean 1.0 column 1
  // scores (5 * 0.5 + 0.5 * 2) / 6 = 0.58 and is tried second; with column 5
  // holding a down cost of 20 (count 7, not fractional) the mean is 20 and
  // column 1 scores (0.5 * 20 + 5 * 1) / 6 = 2.5 and is tried first.
  for (int with_mean = 0; with_mean <= 1; ++with_mean) {
    SCOPED_TRACE(with_mean);
    node({{1, 2.5, 0, 2, 0, 3}, {2, 2.5, 3, 3, 2, 2}});
    if (with_mean) {
      xpcl[5] = 20.0f;
      xpcinl[5] = 7;
    }
    xbrrel(xmbase);
    ASSERT_EQ(xrtcod, 0);
    EXPECT_EQ(tried(), with_mean ? (std::vector<int>{1, 2}) : (std::vector<int>{2, 1}));
  }
}

TEST_F(Reliability, ScoresWeighTheSmallerGainFiveSixths) {
  // Column 1 at 2.25 gains 3 and 1 (in either order): score 5/6 * 1 +
  // 1/6 * 3 = 4/3, which beats column 2 gaining 1.3 both ways and loses to
  // 1.4 both ways. Observations: first ones stored as gain / f down and
  // gain / (1 - f) up; column 2's down cost averages in over its count 2.
  struct Case {
    double d1, u1, other;
    int winner;
  } cases[] = {{3.0, 1.0, 1.3, 1}, {1.0, 3.0, 1.3, 1}, {3.0, 1.0, 1.4, 2}, {1.0, 3.0, 1.4, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.d1 << " " << c.u1 << " " << c.other);
    node({{1, 2.25, 0, 0, 0, 0}, {2, 3.5, 4, 0, 2, 0}});
    Scripted::script = {{{1, -1}, {0, 0, c.d1}}, {{1, 1}, {0, 0, c.u1}},
                        {{2, -1}, {0, 0, c.other}}, {{2, 1}, {0, 0, c.other}}};
    xbrrel(xmbase);
    ASSERT_EQ(xrtcod, 0);
    EXPECT_EQ(Scripted::ran.size(), 4u);
    EXPECT_EQ(std::abs(xjbrvar), c.winner);
    EXPECT_EQ(xpcinl[1], 1);
    EXPECT_EQ(xpcinu[1], 1);
    EXPECT_FLOAT_EQ(xpcl[1], static_cast<float>(c.d1 / 0.25));
    EXPECT_FLOAT_EQ(xpcu[1], static_cast<float>(c.u1 / 0.75));
    EXPECT_EQ(xpcinl[2], 3);
    EXPECT_FLOAT_EQ(xpcl[2], (2.0f * 4.0f + static_cast<float>(c.other / 0.5)) / 3.0f);
    EXPECT_FLOAT_EQ(xpcu[2], static_cast<float>(c.other / 0.5));
    // The side of the choice by its updated costs, its word v - trunc(v).
    const int j = c.winner;
    const double f = j == 1 ? 0.25 : 0.5;
    EXPECT_EQ(xjbrvar, f * xpcl[j] - (1 - f) * xpcu[j] > xtolzr ? j : -j);
    EXPECT_DOUBLE_EQ(xerre1, f);
  }
}

TEST_F(Reliability, FourMissesInARowEndTheTrials) {
  // Six unreliable candidates tried in the order of their phase-1 scores
  // (their down costs; column 3 sits at 1.5, the others at 1.25): the first
  // gains 10 both ways, the next four 1 both ways, so the sixth is never
  // tried. A candidate within xtolx of the best with a larger distance
  // replaces it and is no miss.
  for (int tie = 0; tie <= 1; ++tie) {
    SCOPED_TRACE(tie);
    std::vector<Cand> cands;
    const float down[] = {600, 50, 24, 20, 15, 10};
    for (int j = 1; j <= 6; ++j) cands.push_back({j, j == 3 ? 1.5 : 1.25, down[j - 1], 0, 1, 0});
    node(cands);
    Scripted::script.clear();
    for (int j = 1; j <= 6; ++j) {
      const double g = j == 1 || (tie && j == 3) ? 10.0 : 1.0;
      Scripted::script[{j, -1}] = {0, 0, g};
      Scripted::script[{j, 1}] = {0, 0, g};
    }
    xbrrel(xmbase);
    ASSERT_EQ(xrtcod, 0);
    EXPECT_EQ(tried(), tie ? (std::vector<int>{1, 2, 3, 4, 5, 6}) : (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(std::abs(xjbrvar), tie ? 3 : 1);
  }
}

TEST_F(Reliability, TinyGainsCutOffAndIntegralTrials) {
  // Column 1: a down gain of 5e-9 records nothing (its count stays, the cost
  // untouched) and counts 0 in its score 1/6 * 2 = 0.33, above column 3's
  // 0.3. Column 2: its down child is cut off by the bound (7, lpsta 0), so
  // nothing is recorded, its up trial still runs and is recorded, but it
  // gets no score despite its gains. Column 4: its down child is integral
  // (8): recorded, the up trial not run, no score; "INT" on the log.
  node({{1, 2.25, 9, 0, 0, 0}, {2, 2.25, 8, 0, 0, 0}, {4, 1.5, 7, 0, 0, 0}, {3, 2.5, 1, 0, 0, 0}});
  xpcl[1] = 9.0f;
  xoutlv = 4;
  Scripted::script = {{{1, -1}, {0, 0, 5e-9}}, {{1, 1}, {0, 0, 2.0}}, {{2, -1}, {7, 0, 50.0}},
                      {{2, 1}, {0, 0, 50.0}},  {{4, -1}, {8, 0, 40.0}}, {{3, -1}, {0, 0, 0.3}},
                      {{3, 1}, {0, 0, 0.3}}};
  xbrrel(xmbase);
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(std::abs(xjbrvar), 1);
  EXPECT_EQ(xpcinl[1], 0);
  EXPECT_EQ(xpcl[1], 9.0f);
  EXPECT_EQ(xpcinu[1], 1);
  EXPECT_EQ(xpcinl[2], 0);
  EXPECT_EQ(xpcinu[2], 1);
  EXPECT_FLOAT_EQ(xpcu[2], static_cast<float>(50.0 / 0.75));
  EXPECT_EQ(xpcinl[4], 1);
  EXPECT_FLOAT_EQ(xpcl[4], 80.0f);
  EXPECT_EQ(xpcinu[4], 0);
  EXPECT_EQ(std::count(Scripted::ran.begin(), Scripted::ran.end(), Trial{4, 1}), 0);
  EXPECT_EQ(mipkit::lines_with("INT").size(), 1u);
  EXPECT_EQ(xoutlv, 4);
}

TEST_F(Reliability, InfeasibleTrialsForceTheOtherSide) {
  // The binary column 9 at 0.5: its down child is infeasible, so the node
  // fixes it at 1 (on its undo list), node bound reduction runs, the node
  // LP is solved again with the change (no observation from it) and its up
  // trial is not run (the stand-in sees no trial bound then). Column 1 at 2.5: its up child is infeasible, so the
  // node takes x1 <= 2. Neither gets a score: column 2 is chosen.
  node({{9, 0.5, 9, 9, 0, 0}, {1, 2.5, 8, 8, 0, 0}, {2, 2.5, 1, 1, 0, 0}});
  Scripted::script = {{{9, -1}, {7, 1, 0.0}}, {{0, 0}, {0, 0, 1.0}}, {{1, -1}, {0, 0, 2.0}},
                      {{1, 1}, {7, 1, 0.0}},  {{2, -1}, {0, 0, 1.0}}, {{2, 1}, {0, 0, 1.0}}};
  xbrrel(xmbase);
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(Scripted::ran, (std::vector<Trial>{{9, -1}, {0, 0}, {1, -1}, {1, 1}, {2, -1}, {2, 1}}));
  EXPECT_EQ(std::abs(xjbrvar), 2);
  EXPECT_EQ(xlb[9], 1.0);
  EXPECT_EQ(xub[9], 1.0);
  EXPECT_EQ(xjstat[9], 3);
  EXPECT_TRUE(xkey[9] & kKeyFixed);
  EXPECT_EQ(xub[1], 2.0);
  EXPECT_EQ(xlb[1], 0.0);
  EXPECT_EQ(boundkit::undo_list(), (std::vector<int>{9, 1}));
  EXPECT_EQ(xpcinl[9] + xpcinu[9], 0);
  EXPECT_EQ(xpcl[9], 9.0f);
  EXPECT_EQ(xpcinl[1], 1);
  EXPECT_EQ(xpcinu[1], 0);
  EXPECT_TRUE(boundkit::lists_clean());
}

TEST_F(Reliability, AFixedPhaseOneChoiceIsNotBranchedOn) {
  // The binary column 9 leads by its pseudo costs and is fixed at 1 by its
  // infeasible down trial; column 1's trials are cut off, so no candidate
  // gets a score. The choice falls to the best phase-1 score among the
  // columns still free, column 1, never to the fixed column.
  node({{9, 0.5, 9, 9, 0, 0}, {1, 2.5, 1, 1, 0, 0}});
  Scripted::script = {{{9, -1}, {7, 1, 0.0}}, {{0, 0}, {0, 0, 1.0}}, {{1, -1}, {7, 0, 0.0}}, {{1, 1}, {7, 0, 0.0}}};
  xbrrel(xmbase);
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(xjstat[9], 3);
  EXPECT_EQ(std::abs(xjbrvar), 1);
}

TEST_F(Reliability, CountersAndTheTrialLimit) {
  // xsblim = max(2, ceil((xiter - xsbits) / max(1, node LPs - xsblps)));
  // at the first node the counters start from 0 unless xpcini is 2. The
  // trials' iterations (5 each) and LPs (1 each) go to xsbits and xsblps.
  struct Case {
    int nodes, pcini, iter, bits, lps, sblps, limit, bits_after, sblps_after;
  } cases[] = {
      {0, 0, 100, 50, 10, 7, 10, 20, 4},   // first node: from 0
      {0, 2, 100, 50, 10, 7, 17, 70, 11},  // xpcini 2 keeps them
      {3, 0, 100, 50, 10, 7, 17, 70, 11},  // later nodes keep them
      {3, 0, 100, 99, 10, 0, 2, 119, 4},   // at least 2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    node({{1, 2.5, 1, 1, 0, 0}, {2, 2.5, 1, 1, 0, 0}});
    xnodes = c.nodes;
    xpcini = c.pcini;
    xiter = c.iter;
    xsbits = c.bits;
    xndulp = c.lps;
    xsblps = c.sblps;
    xbrrel(xmbase);
    ASSERT_EQ(xrtcod, 0);
    ASSERT_EQ(Scripted::limits.size(), 4u);
    for (int l : Scripted::limits) EXPECT_EQ(l, c.limit);
    EXPECT_EQ(xsblim, 0);
    EXPECT_EQ(xsbits, c.bits_after);
    EXPECT_EQ(xsblps, c.sblps_after);
  }
}

TEST_F(Reliability, FailedTrialSolveEndsTheRuleWithItsCode) {
  // A trial solve that fails with a message (code 6, here 500) ends the
  // rule: the code comes out of the branching choice, nothing chosen.
  node({{1, 2.5, 1, 1, 0, 0}, {2, 2.5, 1, 1, 0, 0}});
  xrltry = [](double*) {
    xrtcod = 6;
    xertyp = 500;
  };
  xbrheu = 6;
  xbrsel(xmbase);
  EXPECT_EQ(xrtcod, 6);
  EXPECT_EQ(xertyp, 500);
  EXPECT_EQ(xsblim, 0);
}

// ---- real node LPs after the integer set-up ----

// The root node of a search on `lp`: relaxation, integer set-up, node LP.
// Trials without a practical iteration limit through the kit's solve.
void set_up(const lpkit::DenseLp& lp) {
  ASSERT_EQ(phasekit::prepare(lp, [] { xpcini = 0; }), 0);
  xipini(xmbase);
  ASSERT_EQ(xrtcod, 0);
  ASSERT_EQ(lpsta, 0);
  xbbphs = 1;
  xnodes = 1;
  xiter = 1000000;
  xsbits = xsblps = xnprlp = xndulp = 0;
  xzubnd = xinf;
  for (int v = 1; v <= xj; ++v) xlpsnp[v] = 0.25 * v;
  // The root bounds a restore gives back (recorded by the integer driver).
  std::copy(xlb + 1, xlb + 1 + xj, xlbsav + 1);
  std::copy(xub + 1, xub + 1 + xj, xubsav + 1);
  boundkit::take_root();
  xrltry = brrelkit::solve;
  brrelkit::arm();
}

using phasekit::LpState;

TEST_F(Reliability, GainsAndChoiceAgreeWithFreshSolvesOfEachChild) {
  const lpkit::DenseLp lp = phasekit::mixed_mip();
  // 1. The root's fractional columns; each child solved afresh.
  set_up(lp);
  const int n = xnfrac;
  ASSERT_GE(n, 2);
  const double z0 = xlpobj;
  std::map<int, double> fr, down, up, value;
  for (int k = 1; k <= n; ++k) {
    fr[xlink[k]] = xfrac[k];
    value[xlink[k]] = xxint[xlink[k]];
  }
  for (const auto& [j, v] : value) {
    const double b = std::floor(v + xtolin);
    int status = -1;
    down[j] = phasekit::cold_optimum(phasekit::with_bounds(lp, j, lp.lb[j], b), &status);
    ASSERT_EQ(status, 0) << j;
    up[j] = phasekit::cold_optimum(phasekit::with_bounds(lp, j, b + 1, lp.ub[j]), &status);
    ASSERT_EQ(status, 0) << j;
  }
  // 2. The root again: rule 6 with every candidate unreliable.
  set_up(lp);
  ASSERT_EQ(xnfrac, n);
  const LpState was = LpState::take();
  xbrrel(xmbase);
  ASSERT_EQ(xrtcod, 0);
  EXPECT_TRUE(LpState::take() == was);
  EXPECT_EQ(xlufdm, 1);
  EXPECT_EQ(xsblim, 0);
  // 3. Each tried child's value is its fresh optimum; its observation the
  //    rise per unit moved; the choice the best score of the candidates
  //    whose two trials both were fractional.
  int best = 0;
  double best_score = -1.0;
  for (const brrelkit::Seen& s : brrelkit::seen()) {
    const int j = s.column;
    SCOPED_TRACE(testing::Message() << j << " " << s.dir);
    ASSERT_NE(s.dir, 0);
    const double want = s.dir < 0 ? down[j] : up[j];
    EXPECT_NEAR(s.obj, want, 1e-7 * std::max(1.0, std::fabs(want)));
    const double gain = want - z0, moved = s.dir < 0 ? fr[j] : 1.0 - fr[j];
    const float cost = s.dir < 0 ? xpcl[j] : xpcu[j];
    const int count = s.dir < 0 ? xpcinl[j] : xpcinu[j];
    if (gain >= 1e-8) {
      EXPECT_EQ(count, 1);
      EXPECT_NEAR(cost, gain / moved, 1e-5 * std::max(1.0, gain / moved));
    } else {
      EXPECT_EQ(count, 0);
    }
    if (s.dir > 0 && s.code == 0) {
      const double gd = std::max(0.0, down[j] - z0), gu = std::max(0.0, up[j] - z0);
      const double score = gd - gu > 1e-12 ? gd / 6 + 5 * gu / 6 : 5 * gd / 6 + gu / 6;
      if (score > best_score + 1e-6) {
        best = j;
        best_score = score;
      }
    }
  }
  ASSERT_GE(brrelkit::seen().size(), 2u);
  if (best > 0) {
    EXPECT_EQ(std::abs(xjbrvar), best);
  }
  EXPECT_EQ(xbrval, static_cast<int>(std::floor(xxint[std::abs(xjbrvar)] + xtolin)));
}

TEST_F(Reliability, ForcedFixingAndAnIntegralTrialOnARealNode) {
  // min x1 + 3x2 - y with x1 + x2 >= 1.5 (x1, x2 binary) and 2y <= 5 (y
  // integer on [0, 10]): the root (value 0) has x1 = 1, x2 = 0.5, y = 2.5.
  // Fixing x2 at 0 is infeasible, so the node fixes x2 at 1 and node bound
  // reduction x1 at 1; the node LP solved again with them (1.5) is no
  // observation. y's down trial is then integral (value 2): recorded as an
  // integer solution and as y's down observation (gain 2 per 0.5), its up
  // trial not run. The rest of the node's LP state is as before.
  lpkit::DenseLp lp(2, 3);
  lp.row(1, 1.5, kInf, {1, 1, 0});
  lp.row(2, -kInf, 5.0, {0, 0, 2});
  lp.c = {0, 1, 3, -1};
  lp.ub = {0, 1, 1, 10};
  lp.type = {0, 1, 1, 1};
  set_up(lp);
  ASSERT_EQ(xnfrac, 2);
  ASSERT_NEAR(xlpobj, 0.0, 1e-9);
  const int solutions = xnints;
  LpState was = LpState::take();
  xbrrel(xmbase);
  ASSERT_EQ(xrtcod, 0);
  const std::vector<std::pair<int, int>> runs = {{2, -1}, {2, 1}, {3, -1}};  // trial, again, trial
  ASSERT_EQ(brrelkit::seen().size(), runs.size());
  const int codes[] = {7, 0, 8};
  for (std::size_t r = 0; r < runs.size(); ++r) {
    EXPECT_EQ(brrelkit::seen()[r].column, runs[r].first);
    EXPECT_EQ(brrelkit::seen()[r].code, codes[r]);
  }
  EXPECT_NEAR(brrelkit::seen()[1].obj, 1.5, 1e-9);
  EXPECT_EQ(xnints, solutions + 1);
  EXPECT_EQ(xjstat[2], 3);
  EXPECT_GE(xjstat[1], 1);
  EXPECT_EQ(xpcinl[2] + xpcinu[2], 0);
  EXPECT_EQ(xpcinl[3], 1);
  EXPECT_EQ(xpcinu[3], 0);
  EXPECT_NEAR(xpcl[3], 4.0, 1e-6);
  // Branching on y, the only column left free.
  EXPECT_EQ(std::abs(xjbrvar), 3);
  EXPECT_TRUE(boundkit::lists_clean());
  // The rest as before: the fixed columns' bounds and words aside.
  LpState now = LpState::take();
  EXPECT_EQ(now.njstk, was.njstk + 2);
  for (auto* st : {&was, &now}) {
    for (int v : {1, 2}) {
      st->lb[v - 1] = st->ub[v - 1] = 0.0;
      st->key[v - 1] = 0;
    }
    st->njstk = 0;
  }
  EXPECT_TRUE(now == was);
}

TEST_F(Reliability, NodeProvenEmptyByAForcedChange) {
  // min -y - z + w + u with 2y + w = 5, 2z + u = 5, y, z integer on
  // [0, 10], w, u on [0, 0.5]: the root has y = z = 2.5, both children of
  // either column are infeasible, and node bound reduction after the forced
  // change finds the node empty: 7, the undo list back at its permanent
  // part.
  lpkit::DenseLp lp(2, 4);
  lp.row(1, 5.0, 5.0, {2, 0, 1, 0});
  lp.row(2, 5.0, 5.0, {0, 2, 0, 1});
  lp.c = {0, -1, -1, 1, 1};
  lp.ub = {0, 10, 10, 0.5, 0.5};
  lp.type = {0, 1, 1, 0, 0};
  set_up(lp);
  ASSERT_EQ(xnfrac, 2);
  const std::vector<double> lb(xlb + 1, xlb + 1 + xn), ub(xub + 1, xub + 1 + xn);
  const int outlv = xoutlv, lptyp = xlptyp;
  xbrrel(xmbase);
  EXPECT_EQ(xrtcod, 7);
  EXPECT_EQ(xnjstk, xnfix);
  EXPECT_EQ(std::vector<double>(xlb + 1, xlb + 1 + xn), lb);
  EXPECT_EQ(std::vector<double>(xub + 1, xub + 1 + xn), ub);
  EXPECT_EQ(xoutlv, outlv);
  EXPECT_EQ(xlptyp, lptyp);
  EXPECT_EQ(xsblim, 0);
  ASSERT_EQ(brrelkit::seen().size(), 1u);
  EXPECT_EQ(brrelkit::seen()[0].code, 7);
  EXPECT_EQ(xpcinl[1] + xpcinu[1] + xpcinl[2] + xpcinu[2], 0);
  // Through the branching choice: the node is dropped.
  set_up(lp);
  xbrheu = 6;
  xbrsel(xmbase);
  EXPECT_EQ(xrtcod, 7);
}

}  // namespace
