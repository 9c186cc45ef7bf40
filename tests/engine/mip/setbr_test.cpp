// Set branching on the set model of the phase kit (S1 set {a, b, c}, S2 set
// {d, e, f, g}, row "cap" over a .. f): the split of hand-made member
// values, the set passes of rules 0 to 3, 5 and 7 through the branching
// choice, rule 5's clique-row branching, and the fallback's set branching
// when no free integer column is left.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/ipp/ippstate.h"
#include "engine/lu/basis.h"
#include "engine/mip/branch.h"
#include "engine/mip/ipinit.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodelp.h"
#include "engine/mip/pseudocost.h"
#include "engine/mip/setbr.h"
#include "tests/engine/mip/phase_kit.h"

namespace {

using namespace orbe;
constexpr double kInf = 1e20;

class SetBranching : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(phasekit::read_sets_model(), 0) << xertyp;
    xnewbb = 1;
    ASSERT_EQ(xnsose, 2);
    ASSERT_EQ(phasekit::ready(false), 0);
    xipini(xmbase);
    ASSERT_EQ(xertyp, 0);
    ASSERT_GT(xscflg, 1);  // values, bounds and costs below are unscaled
    for (int j = 1; j <= 7; ++j) {
      xpcl[j] = xpcu[j] = 0.0f;
      put(j, 0.0, 1.0);
    }
    xnfrac = xnfrbn = xnfrgn = 0;
    xnsvio = 0;
    xclsos = 0;
  }
  // Member j at the unscaled value x (also in xxint, as the set test
  // leaves it) with the upper bound ub.
  static void put(int j, double x, double ub) {
    xx[j] = x * xdscal[j];
    xxint[j] = x;
    xub[j] = ub >= kInf ? kInf : ub * xdscal[j];
  }
  static void costs(const std::vector<double>& c) {
    for (int j = 1; j <= 7; ++j) xcost[j] = c[j - 1] / xdscal[j];
  }
  static void violated(const std::vector<int>& sets) {
    xnsvio = static_cast<int>(sets.size());
    for (int i = 1; i <= xnsvio; ++i) xlink[xm + i] = sets[i - 1];
  }
  static int set_code(int s) { return xn + xm + s; }
};

TEST_F(SetBranching, SplitOfHandMadeMemberValues) {
  // Set 1 = {a, b, c} (S1) with down costs 1, 2, 4 and costs 1, 2, 7; set 2
  // = {d, e, f, g} (S2) with down costs 1 and costs 0.
  costs({1, 2, 7, 0, 0, 0, 0});
  const float down[] = {1, 2, 4, 1, 1, 1, 1};
  for (int j = 1; j <= 7; ++j) xpcl[j] = down[j - 1];
  struct Case {
    const char* what;
    int set;
    std::vector<double> x, ub;
    int rc, split, nleft, nright;
    double left, lpc, rpc, key;
  } cases[] = {
      {"largest in the middle goes right", 1, {0.2, 0.5, 0.3}, {1, 1, 1}, 0, 2, 1, 2, 0.2, 0.2, 2.2, 7},
      {"largest first stays left", 1, {0.5, 0.2, 0.3}, {1, 1, 1}, 0, 2, 1, 2, 0.5, 0.5, 1.6, 7},
      {"half the sum", 1, {0.3, 0.3, 0.4}, {1, 1, 1}, 0, 2, 1, 2, 0.3, 0.3, 2.2, 7},
      {"weights relative to the bound", 1, {0.2, 2.0, 0.3}, {1, 4, 1}, 0, 2, 1, 2, 0.2, 0.2, 2.2, 7},
      {"an open bound weighs the value", 1, {0.2, 0.5, 0.3}, {1, kInf, 1}, 0, 2, 1, 2, 0.2, 0.2, 2.2, 7},
      {"the threshold lies above the largest", 1, {1e-7, 0.5, 0.5}, {1, 1, 1}, 0, 3, 1, 1, 0.5, 1.0, 2.0, 7},
      {"one positive member", 1, {0.0, 0.7, 0.0}, {1, 1, 1}, 1, 0, 0, 0, 0, 0, 0, 0},
      {"S2: half the sum", 2, {0.3, 0.0, 0.3, 0.4}, {1, 1, 1, 1}, 0, 6, 1, 2, 0.3, 0.3, 0.7, 0},
      // Half the sum is reached at f, whose predecessor e is the only
      // positive member on the left: the split moves on to g.
      {"S2: split two after the first positive", 2, {0.0, 0.3, 0.3, 0.4}, {1, 1, 1, 1}, 0, 7, 2, 1, 0.6, 0.6, 0.4,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int base = c.set == 1 ? 0 : 3;
    for (std::size_t i = 0; i < c.x.size(); ++i) put(base + 1 + static_cast<int>(i), c.x[i], c.ub[i]);
    int k = xm + 1, first = xsoptr[c.set], last = xsoptr[c.set + 1] - 1, mode = 1;
    int split = -9, nleft = -9, nright = -9;
    double lpc = -9, rpc = -9;
    xfrac[k] = -9;
    xsetsp(k, first, last, mode, split, nleft, nright, lpc, rpc);
    ASSERT_EQ(xrtcod, c.rc);
    if (c.rc != 0) {
      EXPECT_EQ(split, -9);
      EXPECT_EQ(xfrac[k], -9);
      continue;
    }
    EXPECT_EQ(split, c.split);
    EXPECT_EQ(nleft, c.nleft);
    EXPECT_EQ(nright, c.nright);
    EXPECT_NEAR(xfrac[k], c.left, 1e-12);
    EXPECT_NEAR(lpc, c.lpc, 1e-12);
    EXPECT_NEAR(rpc, c.rpc, 1e-12);
    EXPECT_NEAR(xcospi[split], c.key, 1e-12);
  }
}

TEST_F(SetBranching, RowSplitsNeedFourPositiveMembers) {
  for (int j = 1; j <= 7; ++j) xkey[j] &= ~kKeyS2;  // rows of 0-1 columns, no S2 members
  int k = xm + 1, first = xirp[1], last = xirp[1] + xrentr[1] - 1, mode = 0;
  ASSERT_EQ(last - first + 1, 6);  // a .. f
  for (int positive = 3; positive <= 4; ++positive) {
    SCOPED_TRACE(positive);
    for (int p = first; p <= last; ++p) put(xja[p], p - first < positive ? 0.25 : 0.0, 1.0);
    int split = 0, nleft = 0, nright = 0;
    double lpc = 0, rpc = 0;
    xsetsp(k, first, last, mode, split, nleft, nright, lpc, rpc);
    EXPECT_EQ(xrtcod, positive == 4 ? 0 : 1);
    // Four members at 0.25: the second reaches half the sum.
    if (positive == 4) {
      EXPECT_EQ(split, xja[first + 1]);
    }
  }
}

TEST_F(SetBranching, SetPassesOfTheRules) {
  // Set 1: a, b, c at 0.2, 0.5, 0.3 splits at b, left sum 0.2; set 2 (S2):
  // d, e, f, g at 0.3, 0.3, 0.4, 0 reaches half its sum at e, but splits at
  // f, two after its first positive member, left sum 0.6. Keys: the larger
  // of each part's largest cost, 5 for set 1 and 4 for set 2 (costs a .. g:
  // 5, 1, 2, 3, 4, 1, 2), or 4 for both when a costs 4.
  struct Case {
    const char* what;
    int rule;
    double cost_a;
    int integer;  // a member made a free binary (b) or general column (f), else 0
    float pcl_a, pcl_f;
    int code, value;
    double word;
    float set2_down = 0, set2_up = 0;  // set 2's own pseudo costs (index xn + 2)
  } cases[] = {
      {"rule 0: largest key, continuous split member", 0, 5, 0, 0, 0, set_code(1), 2, 0.2},
      {"rule 0: largest key, its binary split member", 0, 5, 2, 0, 0, -2, 0, 0.5},
      {"rule 1: smallest key", 1, 5, 0, 0, 0, set_code(2), 6, 0.6},
      {"rule 1: smallest key, general split member", 1, 5, 6, 0, 0, 6, 0, 0.4},
      {"rule 2: largest left sum", 2, 5, 0, 0, 0, set_code(2), 6, 0.6},
      {"rule 3: largest key", 3, 5, 0, 0, 0, set_code(1), 2, 0.2},
      {"rule 3: equal keys, larger left sum", 3, 4, 0, 0, 0, set_code(2), 6, 0.6},
      {"rule 7: as rule 3", 7, 5, 0, 0, 0, set_code(1), 2, 0.2},
      {"rule 5: larger down estimate", 5, 5, 0, 10, 0, set_code(1), 2, 0.2},
      {"rule 5: larger up estimate", 5, 5, 0, 10, 20, -set_code(2), 6, 0.6},
      // Own costs of set 2 replace its sums: D = 0.6 * 30 (its up cost on
      // the left sum), U = 0.4 * 1, score 36.4 over set 1's 4.
      {"rule 5: a set's own pseudo costs", 5, 5, 0, 10, 0, set_code(2), 6, 0.6, 1, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    costs({c.cost_a, 1, 2, 3, 4, 1, 2});
    const double x[] = {0.2, 0.5, 0.3, 0.3, 0.3, 0.4, 0.0};
    for (int j = 1; j <= 7; ++j) put(j, x[j - 1], 1.0);
    if (c.integer == 2) xjstat[2] = 0;
    if (c.integer == 6) xjstat[6] = -2;
    xpcl[1] = c.pcl_a;
    xpcl[6] = c.pcl_f;
    xpcl[xn + 2] = c.set2_down;
    xpcu[xn + 2] = c.set2_up;
    violated({1, 2});
    xbrheu = c.rule;
    xbrsel(xmbase);
    ASSERT_EQ(xrtcod, 0);
    EXPECT_EQ(xjbrvar, c.code);
    EXPECT_EQ(xbrval, c.value);
    EXPECT_NEAR(xerre1, c.word, 1e-12);
    if (std::abs(c.code) > xn + xm) {
      EXPECT_EQ(xbrspl, c.value);
    }
  }
}

TEST_F(SetBranching, CliqueRowsOfRuleFive) {
  // Row "cap" marked as a clique row, its first four members at 0.25: split
  // at the second, D = 0.25 below U = 0.75 (down costs 1), score 0.25 + 2 *
  // 0.75, sign -. Unmarked, or with clique-row branching off, the row is not
  // looked at.
  for (int j = 1; j <= 7; ++j) {
    xpcl[j] = 1.0f;
    xkey[j] &= ~kKeyS2;
  }
  const int first = xirp[1];
  for (int p = first; p < first + 4; ++p) put(xja[p], 0.25, 1.0);
  const int split = xja[first + 1];
  for (int on = 0; on <= 1; ++on) {
    for (int marked = 0; marked <= 1; ++marked) {
      SCOPED_TRACE(testing::Message() << on << marked);
      xclsos = on;
      xrkey[1] = marked ? (xrkey[1] | kRowClique) : (xrkey[1] & ~kRowClique);
      xbrheu = 5;
      xbrsel(xmbase);
      ASSERT_EQ(xrtcod, on && marked ? 0 : -1);
      if (on && marked) {
        EXPECT_EQ(xjbrvar, -(xn + xm + xnsose + 1));
        EXPECT_EQ(xbrval, split);
        EXPECT_EQ(xbrspl, split);
        EXPECT_NEAR(xerre1, 0.25, 1e-12);
      }
    }
  }
}

TEST_F(SetBranching, FallbackBranchesOnAViolatedSetWhenNoColumnIsLeft) {
  // Rules 4 and 6 never look at sets. With no free integer column left the
  // fallback still enforces a violated set: the first one that splits,
  // positive, as rule 3 branches; -1 only with nothing left to split.
  const double x[] = {0.0, 0.7, 0.0, 0.3, 0.3, 0.4, 0.0};
  for (int j = 1; j <= 7; ++j) put(j, x[j - 1], 1.0);
  struct Case {
    int rule;
    std::vector<int> sets;
    int free_column, rc, code;
  } cases[] = {
      {6, {1, 2}, 0, 0, set_code(2)},  // set 1 has one positive member: no split
      {4, {2}, 0, 0, set_code(2)},
      {6, {}, 0, -1, 0},
      {6, {2}, 3, 0, 3},               // a free integer column: the old fallback
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rule << " " << c.sets.size());
    for (int j = 1; j <= 7; ++j) xjstat[j] = j == c.free_column ? 0 : 1;
    violated(c.sets);
    xbrheu = c.rule;
    xbrsel(xmbase);
    EXPECT_EQ(xrtcod, c.rc);
    EXPECT_EQ(xjbrvar, c.code);
    if (c.code > xn) {
      EXPECT_EQ(xbrspl, 6);  // set 2 as in the rules' passes
      EXPECT_NEAR(xerre1, 0.6, 1e-12);
    }
  }
}

}  // namespace
