// The mixed knapsack, the rounding with one divisor and the c-MIR search of
// the MIR separator on rows worked by hand (the numbers in the comments).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/separators/mircut.h"
#include "tests/engine/separators/mir_kit.h"

namespace {

using namespace orbe;
using mirkit::Entries;
using mirkit::MiniModel;

constexpr double kTol = 1e-9;

void expect_entries(const Entries& got, const Entries& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k) {
    EXPECT_EQ(got[k].first, want[k].first) << "entry " << k;
    EXPECT_NEAR(got[k].second, want[k].second, kTol) << "entry " << k;
  }
}

bool logged(const std::string& text) {
  for (const std::string& l : orbe_test::captured()) {
    if (l.find(text) != std::string::npos) return true;
  }
  return false;
}

// The roundings of one search, (b', delta) each.
std::vector<std::pair<double, double>> g_rounds;
void record(double bp, double delta) { g_rounds.emplace_back(bp, delta); }
struct Recorder {
  Recorder() {
    g_rounds.clear();
    xmirobs = record;
  }
  ~Recorder() { xmirobs = nullptr; }
};
void expect_rounds(const std::vector<std::pair<double, double>>& want) {
  ASSERT_EQ(g_rounds.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k) {
    EXPECT_NEAR(g_rounds[k].first, want[k].first, kTol) << "rounding " << k;
    EXPECT_NEAR(g_rounds[k].second, want[k].second, kTol) << "rounding " << k;
  }
}

// Columns 1 x1 integer [0, 4], 2 y continuous [0, 10], 3 x3 integer [0, 1],
// 4 fixed at 2, 5 x5 integer [0, 4]; rows as a test gives them.
struct Model : MiniModel {
  Model() : MiniModel(5, 2) {
    col(1, 0, 4, 1.75, true);
    col(2, 0, 10, 0.5, false);
    col(3, 0, 1, 0.6, true);
    col(4, 2, 2, 2, false);
    col(5, 0, 4, 1.0, true);
  }
};

class MirKnapsack : public ::testing::Test {
 protected:
  void SetUp() override {
    lpkit::start();
    xoutlv = 4;
  }
};

// ---- the mixed knapsack ----

TEST_F(MirKnapsack, BoundRulesAndSlacks) {
  struct Case {
    const char* what;
    double y;         // LP value of y
    int bsub;
    Entries w;
    double b;
    Entries knap;
    double bk;
    Entries s;
    double sstar;
  };
  const int s1 = 5 + 1, s2 = 5 + 2;  // the rows' slacks
  const std::vector<Case> cases = {
      // y near its lower bound: b_K = 3 - (-1)(0); -y into s with 0.5.
      {"lower bound, negative term", 0.5, 1, {{1, 2}, {2, -1}}, 3, {{1, 2}}, 3, {{2, -1}}, 0.5},
      // y = 9 nearer its upper bound: b_K = 12 - 10; y = 10 - t, -t into s with 1.
      {"upper bound, positive term", 9, 1, {{1, 2}, {2, 1}}, 12, {{1, 2}}, 2, {{2, -1}}, 1},
      // by sign: a positive coefficient takes the lower bound, its term goes.
      {"by sign, lower for a positive coefficient", 9, 0, {{1, 2}, {2, 1}, {2 + 0, 0}}, 12, {{1, 2}}, 12, {}, 0},
      // by sign: a negative coefficient takes the upper: b_K = 1 + 10, y = 10 - t.
      {"by sign, upper for a negative coefficient", 9, 0, {{1, 2}, {2, -1}}, 1, {{1, 2}}, 11, {}, 0},
      // the fixed column 4 moves to b_K: 10 - 3 * 2.
      {"fixed column", 0.5, 1, {{1, 2}, {4, 3}, {2, -1}}, 10, {{1, 2}}, 4, {{2, -1}}, 0.5},
      // row 1 (state 2, slack 2.75) with -1 into s; row 2's slack (+1) goes;
      // s sorted by column: y before the slack.
      {"slacks of rows", 0.5, 1, {{1, 2}, {s1, -1}, {s2, 1}, {2, -1}}, 3, {{1, 2}}, 3, {{2, -1}, {s1, -1}}, 3.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Model m;
    m.col(2, 0, 10, c.y, false);
    m.row(1, 2, 5, {{1, 1}, {2, 1}});   // slack 5 - 2.25 = 2.75 at y = 0.5
    m.row(2, 3, 1, {{1, 1}, {2, -1}});  // slack 1.25 - 1 = 0.25
    m.finish();
    Entries w;
    for (const auto& e : c.w) {
      if (e.second != 0.0) w.push_back(e);
    }
    m.work(w, c.b);
    xmirknp(c.bsub);
    if (c.s.empty()) {
      EXPECT_EQ(xrtcod, 1);
      EXPECT_TRUE(logged("No continuous variables in s"));
      continue;
    }
    ASSERT_EQ(xrtcod, 0);
    expect_entries(m.knapsack(), c.knap);
    EXPECT_NEAR(xmirwk.bk, c.bk, kTol);
    expect_entries(m.s(), c.s);
    EXPECT_NEAR(xmirwk.sstar, c.sstar, kTol);
  }
}

TEST_F(MirKnapsack, VariableBoundsOnEitherSide) {
  struct Case {
    const char* what;
    bool upper;  // y <= 5 x3, else y >= 2 x3 + 1
    Entries w;
    double b;
    Entries knap;
    double bk, sstar;
  };
  const std::vector<Case> cases = {
      // ub' = 3, y = 2.5 nearer it: y = 5 x3 - t, x3 gains 5, b_K stays 4,
      // -t into s with 3 - 2.5.
      {"variable upper bound", true, {{1, 2}, {2, 1}}, 4, {{1, 2}, {3, 5}}, 4, 0.5},
      // lb' = 2.2, y = 2.5 nearer it: y = 2 x3 + 1 + t, x3 gains -2, b_K =
      // 1 + 1, -t into s with 2.5 - 2.2.
      {"variable lower bound", false, {{1, 2}, {2, -1}}, 1, {{1, 2}, {3, -2}}, 2, 0.3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Model m;
    m.col(2, 0, 10, 2.5, false);
    if (c.upper) {
      m.vub(2, 3, 5, 0);
    } else {
      m.vlb(2, 3, 2, 1);
    }
    m.finish();
    m.work(c.w, c.b);
    xmirknp(1);
    ASSERT_EQ(xrtcod, 0);
    expect_entries(m.knapsack(), c.knap);
    EXPECT_NEAR(xmirwk.bk, c.bk, kTol);
    expect_entries(m.s(), {{2, -1}});
    EXPECT_NEAR(xmirwk.sstar, c.sstar, kTol);
  }
  {
    SCOPED_TRACE("a coefficient cancelled through the bound: the list by decreasing column");
    Model m;
    m.col(2, 0, 10, 2.5, false);
    m.vub(2, 3, 5, 0);
    m.finish();
    m.work({{1, 2}, {5, 1}, {3, -5}, {2, 1}}, 4);
    xmirknp(1);
    ASSERT_EQ(xrtcod, 0);
    expect_entries(m.knapsack(), {{5, 1}, {1, 2}});
    // Without a removal the order of first sight stays.
    m.work({{1, 2}, {5, 1}, {3, -4}, {2, 1}}, 4);
    xmirknp(1);
    expect_entries(m.knapsack(), {{1, 2}, {5, 1}, {3, 1}});
  }
}

TEST_F(MirKnapsack, Failures) {
  struct Case {
    const char* what;
    Entries w;
    double b;
    const char* trace;  // "" for none
  };
  const std::vector<Case> cases = {
      {"continuous column free both ways", {{1, 2}, {2, -1}}, 3,
       "Infinite Bounds detected,               cannot form Mixed Knapsack"},
      {"empty knapsack", {{4, 1}, {2, -1}}, 3, "Mixed Knapsack is empty"},
      {"integer column with a lower bound", {{5, 2}, {1, 1}, {2, -1}}, 3,
       "Integer variable with lower           bound that is not equal to zero"},
      {"no continuous part", {{1, 2}, {2, 1}}, 3, "No continuous variables in s"},
      {"infinite right-hand side", {{1, 2}, {2, -1}}, 1e20, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    orbe_test::captured().clear();
    Model m;
    if (std::string(c.what).find("free") != std::string::npos) m.col(2, -1e20, 1e20, 0.5, false);
    if (std::string(c.what).find("lower bound") != std::string::npos) m.col(5, 1, 4, 1.5, true);
    m.finish();
    m.work(c.w, c.b);
    xmirknp(1);
    EXPECT_EQ(xrtcod, 1);
    if (*c.trace) {
      EXPECT_TRUE(logged(c.trace));
    }
    // The marks are left clear for the next row.
    for (int j = 1; j <= 5; ++j) EXPECT_EQ(xmirwk.bcutel[j], 0) << j;
  }
}

// ---- one rounding ----

TEST_F(MirKnapsack, RoundingWithOneDivisor) {
  struct Case {
    const char* what;
    bool complement2;
    double bp, delta;
    Entries cut;
    double rhs, phi, eff;
  };
  // Knapsack 3 x1 + 4 x5 with x1 = 1, x5 = 0.8 (x5 on [0, 3]), s* = 0.2.
  const std::vector<Case> cases = {
      // beta = 7/3, f0 = 1/3; alpha 1 -> 1, 4/3 -> 1 + (1/3 - 1/3)... d = 0: 1.
      {"d not above the tolerance keeps the floor", false, 7, 3, {{1, 1}, {5, 1}}, 2, 0.5,
       (1 + 0.8 - 0.1 - 2) / std::sqrt(0.25 + 2)},
      // beta = 1.75, f0 = 0.75; alpha 1.5 -> 1, 2 -> 2; phi = 1/(2 * 0.25).
      {"fractional right-hand side", false, 3.5, 2, {{1, 1}, {5, 2}}, 1, 2, (1 + 1.6 - 0.4 - 1) / std::sqrt(4 + 5)},
      // beta = 8/3, f0 = 2/3; alpha 1 -> 1, 4/3: d = 1/3 - 2/3 < 0 -> 1... both 1.
      // x5 complemented, b' = 7 - 12 = -5: beta = -5/3, floor -2, f0 = 1/3;
      // alpha -4/3: floor -2, d = 1/3 -> g = -2 + 0.5 = -1.5, on x5 +1.5 and
      // rhs -2 + 1.5 * 3 = 2.5.
      {"complemented column", true, -5, 3, {{1, 1}, {5, 1.5}}, 2.5, 0.5,
       (1 + 1.2 - 0.1 - 2.5) / std::sqrt(0.25 + 1 + 2.25)},
      {"beta just above an integer", false, 6 + 5e-6, 3, {}, 0, 0, 0},
      {"beta just below an integer", false, 6 - 5e-6, 3, {}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Model m;
    m.col(1, 0, 4, 1.0, true);
    m.col(5, 0, 3, 0.8, true);
    m.finish();
    xmirwk.nk = 2;
    xmirwk.miknj[1] = 1;
    xmirwk.miknj[2] = 5;
    xmirwk.miknaj[1] = 3;
    xmirwk.miknaj[5] = 4;
    xmirwk.uj[1] = 0;
    xmirwk.uj[5] = c.complement2 ? 1 : 0;
    xmirrnd(c.bp, 0.2, c.delta);
    expect_entries(m.cut(), c.cut);
    EXPECT_NEAR(xmirwk.rc, c.rhs, kTol);
    EXPECT_NEAR(xmirwk.phi, c.phi, kTol);
    EXPECT_NEAR(xmirwk.eff, c.eff, kTol);
  }
}

// ---- the c-MIR search ----

TEST_F(MirKnapsack, SearchOnOneRow) {
  // 2 x1 - y <= 3 at x1 = 1.75, y = 0.5: knapsack 2 x1 - s <= 3, s* = 0.5.
  // delta 2: x1 - s <= 1 with efficacy 0.25 / sqrt 2; 1, 0.5, 0.25 give
  // integral beta; complementing x1 (b' = -5) gives the same cut, undone.
  Model m;
  m.finish();
  m.work({{1, 2}, {2, -1}}, 3);
  xmirknp(1);
  ASSERT_EQ(xrtcod, 0);
  Recorder rec;
  xmircmi(1);
  ASSERT_EQ(xrtcod, 0);
  expect_rounds({{3, 2}, {3, 1}, {3, 0.5}, {3, 0.25}, {-5, 2}});
  expect_entries(m.cut(), {{1, 1}, {2, -1}});
  EXPECT_NEAR(xmirwk.rc, 1, kTol);
  EXPECT_NEAR(xmirwk.eff, 0.25 / std::sqrt(2.0), kTol);
  EXPECT_EQ(xmirwk.uj[1], 0);
  // The best cut and the keys are cleared.
  EXPECT_EQ(xmirwk.nb, 0);
  for (int j = 1; j <= 5; ++j) {
    EXPECT_EQ(xmirwk.bcutel[j], 0);
    EXPECT_EQ(xmirwk.bcutaj[j], 0.0);
    EXPECT_EQ(xmirwk.tcv[j], 0.0);
  }
}

TEST_F(MirKnapsack, SlacksBroughtBackThroughTheirRows) {
  // 2 x1 + y >= 3.5, tight at x1 = 1.75, y = 0, as a row of state 2
  // (-2 x1 - y <= -3.5, its -R) or of state 3 (its R): knapsack
  // 2 x1 - sigma <= 3.5. delta 2: beta 1.75, f0 0.75, x1 - 2 sigma <= 1;
  // sigma = -3.5 + 2 x1 + y brings -4 x1 - 2 y and rhs 1 - 7: the cut
  // 3 x1 + 2 y >= 6 (tight at x1 = 1, y = 1.5 and x1 = 2, y = 0).
  for (int state : {2, 3}) {
    SCOPED_TRACE(state);
    Model m;
    m.col(2, 0, 10, 0.0, false);
    if (state == 2) {
      m.row(1, 2, -3.5, {{1, -2}, {2, -1}});
    } else {
      m.row(1, 3, 3.5, {{1, 2}, {2, 1}});
    }
    m.finish();
    const int s = 5 + 1;
    if (state == 2) {
      m.work({{1, 2}, {2, 1}, {s, -1}}, 3.5);  // -R of -2 x1 - y + sigma = -3.5
    } else {
      m.work({{1, 2}, {2, 1}, {s, -1}}, 3.5);  // R of 2 x1 + y - sigma = 3.5
    }
    xmirknp(1);
    ASSERT_EQ(xrtcod, 0);
    expect_entries(m.s(), {{s, -1}});
    Recorder rec;
    xmircmi(1);
    ASSERT_EQ(xrtcod, 0);
    // 1 gives 0.5 / sqrt 8 below 0.75 / sqrt 5; 0.5 and 0.25 integral.
    expect_rounds({{3.5, 2}, {3.5, 1}, {3.5, 0.5}, {3.5, 0.25}, {-4.5, 2}});
    expect_entries(m.cut(), {{1, -3}, {2, -2}});
    EXPECT_NEAR(xmirwk.rc, -6, kTol);
    EXPECT_NEAR(xmirwk.eff, 0.75 / std::sqrt(13.0), kTol);
  }
}

TEST_F(MirKnapsack, VariableBoundsBroughtBack) {
  {
    // 2 x1 + y <= 4, y <= 5 x3, x1 = 1.5, x3 = 0.6 (complemented from the
    // start: b' = 4 - 5 = -1), y = 2.5: knapsack 2 x1 + 5 x3 - s <= 4.
    // delta 2: x1 + 3 x3 - s <= 2 (0.8 / sqrt 11); 5: x3 - s <= 0 (0.1 /
    // sqrt 2); 1, 0.5, 0.25 integral; x1 complemented (b' = -9) the same.
    // s = 5 x3 - y: x1 - 2 x3 + y <= 2.
    SCOPED_TRACE("upper");
    Model m;
    m.col(1, 0, 4, 1.5, true);
    m.col(2, 0, 10, 2.5, false);
    m.vub(2, 3, 5, 0);
    m.finish();
    m.work({{1, 2}, {2, 1}}, 4);
    xmirknp(1);
    ASSERT_EQ(xrtcod, 0);
    Recorder rec;
    xmircmi(1);
    ASSERT_EQ(xrtcod, 0);
    expect_rounds({{-1, 2}, {-1, 5}, {-1, 1}, {-1, 0.5}, {-1, 0.25}, {-9, 2}});
    expect_entries(m.cut(), {{1, 1}, {3, -2}, {2, 1}});
    EXPECT_NEAR(xmirwk.rc, 2, kTol);
    EXPECT_NEAR(xmirwk.eff, 0.8 / std::sqrt(6.0), kTol);
    EXPECT_EQ(xmirwk.uj[3], 1);
  }
  {
    // 2 x1 - y <= 1.5, y >= 2 x3 + 1, x1 = 1.5, x3 = 0.2, y = 1.5 (lb' =
    // 1.4): knapsack 2 x1 - 2 x3 - s <= 2.5, s* = 0.1. delta 2: x1 - x3 -
    // 2/3 s <= 1 (0.7/3 / sqrt(22/9)); 1 weaker; x3 (key 0.3), then x1 (key
    // 0.5) complemented, neither better. s = y - 2 x3 - 1:
    // x1 + x3/3 - 2/3 y <= 1/3.
    SCOPED_TRACE("lower");
    Model m;
    m.col(1, 0, 4, 1.5, true);
    m.col(2, 0, 10, 1.5, false);
    m.col(3, 0, 1, 0.2, true);
    m.vlb(2, 3, 2, 1);
    m.finish();
    m.work({{1, 2}, {2, -1}}, 1.5);
    xmirknp(1);
    ASSERT_EQ(xrtcod, 0);
    Recorder rec;
    xmircmi(1);
    ASSERT_EQ(xrtcod, 0);
    expect_rounds({{2.5, 2}, {2.5, 1}, {2.5, 0.5}, {2.5, 0.25}, {4.5, 2}, {-5.5, 2}});
    expect_entries(m.cut(), {{1, 1}, {3, 1.0 / 3}, {2, -2.0 / 3}});
    EXPECT_NEAR(xmirwk.rc, 1.0 / 3, kTol);
    EXPECT_NEAR(xmirwk.eff, (1.5 + 0.2 / 3 - 1.0 - 1.0 / 3) / std::sqrt(1 + 1.0 / 9 + 4.0 / 9), kTol);
  }
}

TEST_F(MirKnapsack, DivisorTrials) {
  // Knapsack coefficients 2, 2, 3, 2 (columns 1, 5, 3, 6) strictly inside
  // their bounds: the second 2 follows a 2 and is not tried, the last one
  // follows the 3 and is; a column at 0 gives no divisor.
  MiniModel m(7, 0);
  m.col(1, 0, 4, 1.2, true);
  m.col(5, 0, 4, 1.4, true);
  m.col(3, 0, 4, 0.3, true);
  m.col(6, 0, 4, 1.1, true);
  m.col(7, 0, 4, 0.0, true);
  m.col(2, 0, 10, 0.5, false);
  m.finish();
  m.work({{1, 2}, {5, 2}, {7, 5}, {3, 3}, {6, 2}, {2, -1}}, 7);
  xmirknp(1);
  ASSERT_EQ(xrtcod, 0);
  Recorder rec;
  xmircmi(1);
  ASSERT_GE(g_rounds.size(), 3u);
  EXPECT_EQ(g_rounds[0].second, 2.0);
  EXPECT_EQ(g_rounds[1].second, 3.0);
  EXPECT_EQ(g_rounds[2].second, 2.0);
  // Then the halvings of the best divisor, then one rounding per candidate.
  ASSERT_GE(g_rounds.size(), 6u);
  const double d0 = g_rounds[3].second * 2.0;
  EXPECT_TRUE(d0 == 2.0 || d0 == 3.0);
  EXPECT_EQ(g_rounds[4].second, d0 / 4);
  EXPECT_EQ(g_rounds[5].second, d0 / 8);
}

TEST_F(MirKnapsack, ComplementationAndAcceptance) {
  {
    SCOPED_TRACE("at or above half its range a column starts complemented; without a finite bound never");
    Model m;
    m.col(1, 0, 4, 3.0, true);
    m.col(5, 0, 1e20, 3.0, true);
    m.finish();
    m.work({{1, 2}, {5, 1}, {2, -1}}, 3);
    xmirknp(1);
    ASSERT_EQ(xrtcod, 0);
    Recorder rec;
    xmircmi(1);
    EXPECT_EQ(xmirwk.uj[1], 1);
    EXPECT_EQ(xmirwk.uj[5], 0);
    ASSERT_FALSE(g_rounds.empty());
    EXPECT_NEAR(g_rounds[0].first, 3 - 8, kTol);  // b' with x1 complemented
  }
  {
    SCOPED_TRACE("a cut violated by 1e-8 is not accepted");
    Model m;
    m.col(2, 0, 10, 0.75 - 1e-8, false);
    m.finish();
    m.work({{1, 2}, {2, -1}}, 3);
    xmirknp(1);
    ASSERT_EQ(xrtcod, 0);
    xmircmi(1);
    EXPECT_EQ(xrtcod, 1);
    EXPECT_TRUE(m.cut().empty());
  }
  {
    SCOPED_TRACE("no positive coefficient strictly inside: no divisor, no cut");
    Model m;
    m.finish();
    m.work({{1, -2}, {2, -1}}, 3);
    xmirknp(1);
    ASSERT_EQ(xrtcod, 0);
    Recorder rec;
    xmircmi(1);
    EXPECT_EQ(xrtcod, 1);
    EXPECT_TRUE(g_rounds.empty());
  }
}

}  // namespace
