// Clique branching (rule 7) on hand-made clique tables over twelve binary
// columns: which cliques qualify (10 free literals, 2 fractional), the split
// member, its key, the marks and codes of a clique entry, the column pass
// when no clique qualifies, and the failure when a clique has no free
// literal before its split. Rule 7 lies outside the parameter's range, so
// the branching choice is called with the value set directly.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/basis.h"
#include "engine/mip/branch.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodelp.h"
#include "engine/separators/sepstate.h"
#include "tests/engine/mip/bound_kit.h"
#include "tests/engine/mip/mip_kit.h"

namespace {

using namespace orbe;
constexpr int kCols = 12;

class CliqueBranching : public ::testing::Test {
 protected:
  void SetUp() override {
    lpkit::start();
    lpkit::DenseLp lp(1, kCols);
    lp.row(1, -lpkit::kInf, 1.0, std::vector<double>(kCols, 1.0));
    lp.c.assign(kCols + 1, -1.0);
    lp.lb.assign(kCols + 1, 0.0);
    lp.ub.assign(kCols + 1, 1.0);
    lp.type.assign(kCols + 1, 1);
    ASSERT_EQ(boundkit::node(lp), 0);
    for (int j = 1; j <= kCols; ++j) {
      ASSERT_EQ(xjstat[j], 0);
      xkey[j] |= kKeySos;
      put(j, 0.0);
    }
    saved_ = {xclrpt, xclcpt, xclar, xclac};
    nclq_ = xnclq;
    xoutlv = 2;
  }
  void TearDown() override {
    xclrpt = saved_[0];
    xclcpt = saved_[1];
    xclar = saved_[2];
    xclac = saved_[3];
    xnclq = nclq_;
  }
  static double unit(int j) { return xscflg > 1 ? xdscal[j] : 1.0; }
  static void put(int j, double x) { xx[j] = x * unit(j); }
  static void costs(const std::vector<double>& c) {
    for (int j = 1; j <= kCols; ++j) xcost[j] = c[j - 1] / unit(j);
  }
  // The clique table of `cliques` (signed literals), 1-based.
  void table(const std::vector<std::vector<int>>& cliques) {
    rpt_.assign(1, 0);
    ar_.assign(1, 0);
    for (const auto& c : cliques) {
      rpt_.push_back(static_cast<int>(ar_.size()));
      ar_.insert(ar_.end(), c.begin(), c.end());
    }
    rpt_.push_back(static_cast<int>(ar_.size()));
    cpt_.assign(1, 0);
    ac_.assign(1, 0);
    for (int j = 1; j <= kCols + 1; ++j) {
      cpt_.push_back(static_cast<int>(ac_.size()));
      for (std::size_t c = 0; c < cliques.size() && j <= kCols; ++c)
        for (int lit : cliques[c])
          if (std::abs(lit) == j) ac_.push_back(lit < 0 ? -static_cast<int>(c + 1) : static_cast<int>(c + 1));
    }
    xclrpt = rpt_.data();
    xclar = ar_.data();
    xclcpt = cpt_.data();
    xclac = ac_.data();
    xnclq = static_cast<int>(cliques.size());
    for (int c = 1; c <= xnclq; ++c) xwork[c] = 0;
  }
  // The fractional list in clique mode: columns at their values.
  static void fractional(const std::vector<std::pair<int, double>>& cols) {
    xnfrac = static_cast<int>(cols.size());
    for (int k = 1; k <= xnfrac; ++k) {
      const auto [j, v] = cols[k - 1];
      put(j, v);
      xlink[k] = j;
      xxint[j] = v;
      xfrac[k] = v - std::floor(v);
    }
    xnfrbn = -xnfrac;
    xnfrgn = 0;
    xnsvio = 0;
    xbrheu = 7;
  }
  static std::vector<int> range(int from, int to) {
    std::vector<int> v;
    for (int j = from; j <= to; ++j) v.push_back(j);
    return v;
  }

 private:
  std::vector<std::int32_t*> saved_;
  int nclq_ = 0;
  std::vector<std::int32_t> rpt_, ar_, cpt_, ac_;
};

TEST_F(CliqueBranching, QualifyingCliquesAndTheirSplit) {
  // Clique 1 = x1 .. x10 (weights 9 .. 0), x1 at 0.3 and x2 at 0.2:
  // r = (0.3 * 9 + 0.2 * 8) / 0.5 = 8.6, so x1 alone is on the left and is
  // the split member. With all costs -1 the left part (-1) is kept: mark
  // +1, key -1, sum 0.3, code xn + 1; with x1 at -5 and the rest at +1 the
  // right part (9) is: mark -1, key 9, sum 0.2, code -1 - xn. The entry of
  // x2 stays a column when its only clique is taken.
  struct Case {
    const char* what;
    std::vector<std::vector<int>> cliques;
    std::vector<std::pair<int, double>> list;
    double cost1;
    int code, clique, split;
    double key, word;
    bool second_clique;
  } cases[] = {
      {"left part", {range(1, 10)}, {{1, 0.3}, {2, 0.2}}, -1, kCols + 1, 1, 1, -1, 0.3, false},
      {"right part", {range(1, 10)}, {{1, 0.3}, {2, 0.2}}, -5, -1 - kCols, 1, 1, 9, 0.2, false},
      // A complemented x11 at 0.6 is a literal at 0.4: r = 2.7 / 0.7, the
      // left part x1 .. x6 (weights 9 .. 4, cost -6), the right part x7 ..
      // x9 and x11 (cost -4) is kept: split x6, key -4, sum 0.4.
      {"complemented literal", {[] {
         auto c = range(1, 9);
         c.push_back(-11);
         return c;
       }()},
       {{1, 0.3}, {11, 0.6}}, -1, -6 - kCols, 1, 6, -4, 0.4, false},
      // x1 in cliques of 10 and 11 literals takes the one with more free
      // literals; x2 then takes the other, whose equal key and sum do not
      // replace the first.
      {"more free literals win", {range(1, 10), range(1, 11)}, {{1, 0.3}, {2, 0.2}}, -1, kCols + 1, 2, 1, -1, 0.3,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    std::vector<double> cost(kCols, c.cost1 == -5 ? 1.0 : -1.0);
    cost[0] = c.cost1;
    costs(cost);
    table(c.cliques);
    fractional(c.list);
    xbrsel(xmbase);
    ASSERT_EQ(xrtcod, 0);
    EXPECT_EQ(xjbrvar, c.code);
    EXPECT_EQ(xbrval, c.clique);
    EXPECT_NEAR(xerre1, c.word, 1e-12);
    EXPECT_NEAR(xcospi[c.split], c.key, 1e-12);
    // The entry of the first column is the clique's; the second stays.
    EXPECT_EQ(xlink[1], -c.list[0].first);
    EXPECT_EQ(xrowst[1], c.clique);
    EXPECT_EQ(xlink[2], c.second_clique ? -c.list[1].first : c.list[1].first);
    EXPECT_NEAR(xfrac[1], c.word, 1e-12);
    // Rule 7 clears the marks it read.
    for (int q = 1; q <= xnclq; ++q) EXPECT_EQ(xwork[q], 0);
  }
}

TEST_F(CliqueBranching, SmallCliquesLeaveTheColumnPass) {
  // Nine literals, or ten with one of them fixed, or ten free with one
  // fractional: no clique entry; rule 7 branches on the free binary with
  // the largest cost, code -j, the value its floor, the word d(v).
  struct Case {
    const char* what;
    std::vector<int> clique;
    int fixed;
    std::vector<std::pair<int, double>> list;
  } cases[] = {
      {"nine literals", range(1, 9), 0, {{1, 0.3}, {2, 0.2}, {3, 0.4}}},
      {"ten literals, nine free", range(1, 10), 10, {{1, 0.3}, {2, 0.2}}},
      {"ten free, one fractional", range(1, 10), 0, {{1, 0.3}, {12, 0.2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    costs({-3, -2, -4, -5, -5, -5, -5, -5, -5, -5, -5, -1});
    table({c.clique});
    if (c.fixed) xjstat[c.fixed] = 4;
    fractional(c.list);
    xbrsel(xmbase);
    ASSERT_EQ(xrtcod, 0);
    const int j = c.list.back().first == 12 ? 12 : 2;
    EXPECT_EQ(xjbrvar, -j);
    EXPECT_EQ(xbrval, 0);
    EXPECT_NEAR(xerre1, 0.2, 1e-12);
    for (int k = 1; k <= xnfrac; ++k) EXPECT_GT(xlink[k], 0);
  }
}

TEST_F(CliqueBranching, NoFreeLiteralBeforeTheSplitFails) {
  // Clique x1 .. x11 with x1 fixed: x2 at 0.5 (weight 9) and an
  // out-of-range x3 at -0.25 (weight 8) give V = 0.25, W = 2.5, r = 10, so
  // no free literal weighs more: code 6 with the clique module's message and
  // the line with the node count and the list position; no mark is left.
  costs(std::vector<double>(kCols, -1.0));
  table({range(1, 11)});
  xjstat[1] = 4;
  fractional({{2, 0.5}, {3, -0.25}});
  xnodes = 17;
  xbrsel(xmbase);
  EXPECT_EQ(xrtcod, 6);
  EXPECT_EQ(xertyp, 2040);
  EXPECT_EQ(xwork[1], 0);
  const std::string line = " -  error in xgetcl: no free var. in left                       part of clq" +
                           mipkit::rjust("17", 8) + mipkit::rjust("1", 8);
  EXPECT_EQ(mipkit::lines_with("error in xgetcl"), std::vector<std::string>{line});
}

TEST_F(CliqueBranching, CliqueEntriesOnlyInCliqueMode) {
  // Without the clique mark of the fractional test (xnfrbn positive) rule 7
  // prepares no clique entries and chooses among the columns; other rules
  // never do.
  costs({-3, -2, -4, -5, -5, -5, -5, -5, -5, -5, -5, -1});
  for (int rule : {7, 3}) {
    SCOPED_TRACE(rule);
    table({range(1, 10)});
    fractional({{1, 0.3}, {2, 0.2}});
    xbrheu = rule;
    if (rule == 7) xnfrbn = 2;
    xbrsel(xmbase);
    ASSERT_EQ(xrtcod, 0);
    EXPECT_EQ(xjbrvar, -2);
    EXPECT_GT(xlink[1], 0);
  }
}

}  // namespace
