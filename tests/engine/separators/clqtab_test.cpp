// The clique table: hand-made rows with the cliques they give (signs,
// numbering, source rows, incidence ranges); soundness by enumeration on
// seeded random MIPs; the limits of cliques and members; the workspace that
// does not fit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/ipp/activity.h"
#include "engine/ipp/ippstate.h"
#include "engine/mip/mipblocks.h"
#include "engine/separators/clique.h"
#include "engine/separators/sepstate.h"
#include "engine/separators/workspace.h"
#include "tests/engine/mip/bound_kit.h"
#include "tests/engine/separators/clique_kit.h"
#include "tests/support/mipcheck_kit.h"

namespace {

using namespace orbe;
using cliquekit::Clique;
constexpr double kInf = lpkit::kInf;

// ---- hand-made rows ----

struct RowCase {
  const char* name;
  std::function<lpkit::DenseLp()> model;
  std::vector<Clique> cliques;  // in table order
  std::vector<int> rows;        // their source rows
};

lpkit::DenseLp one_row(double lo, double hi, const std::vector<double>& a) {
  lpkit::DenseLp lp(1, static_cast<int>(a.size()));
  lp.row(1, lo, hi, a);
  cliquekit::binaries(lp);
  return lp;
}

// Column j of `lp` continuous on [lo, hi].
lpkit::DenseLp with_continuous(lpkit::DenseLp lp, int j, double lo, double hi) {
  lp.type[j] = 0;
  lp.lb[j] = lo;
  lp.ub[j] = hi;
  return lp;
}

const std::vector<RowCase>& row_cases() {
  static const std::vector<RowCase> cases = {
      {"set packing", [] { return one_row(-kInf, 1, {1, 1, 1}); }, {{1, 2, 3}}, {1}},
      {"greater-or-equal row on its lower side", [] { return one_row(-1, kInf, {-1, -1}); }, {{1, 2}}, {1}},
      {"prefix and extensions", [] { return one_row(-kInf, 3, {3, 2, 1, 0.5}); }, {{1, 2}, {1, 3}, {1, 4}}, {1, 1, 1}},
      {"negative coefficient", [] { return one_row(-kInf, 0, {1, -1}); }, {{1, -2}}, {1}},
      {"equality on both sides", [] { return one_row(1, 1, {1, 1}); }, {{1, 2}, {-1, -2}}, {1, 1}},
      {"equality with an unbounded column: upper side only",
       [] { return with_continuous(one_row(1, 1, {1, 1, 1}), 3, 0, kInf); }, {{1, 2}}, {1}},
      {"equality read from its lower side only",
       [] { return with_continuous(one_row(-1, -1, {-1, -1, -1}), 3, 0, kInf); }, {{1, 2}}, {1}},
      {"continuous column between binaries",
       [] { return with_continuous(one_row(-kInf, 3, {3, 2.5, 2, 1}), 2, 0, 1); }, {{1, 3}, {1, 4}}, {1, 1}},
      {"fixed column between binaries",
       [] {
         lpkit::DenseLp lp = one_row(-kInf, 3, {2, 1.5, 1, 1});
         lp.lb[2] = 1;  // fixed at 1: the slack is 1.5
         return lp;
       },
       {{1, 3, 4}}, {1}},
      {"general integer column passed over",
       [] {
         lpkit::DenseLp lp = one_row(-kInf, 1, {1, 2, 1});
         lp.ub[2] = 3;
         return lp;
       },
       {{1, 3}}, {1}},
      {"greater-or-equal row with a bounded continuous column",
       [] { return with_continuous(one_row(-1, kInf, {-1, -1, 1}), 3, 0, 0.5); }, {{1, 2}}, {1}},
      {"greater-or-equal row whose largest activity is infinite",
       [] { return with_continuous(one_row(-1, kInf, {-1, -1, 1}), 3, 0, kInf); }, {}, {}},
      {"one free 0-1 column", [] { return with_continuous(one_row(-kInf, 1, {1, 1}), 2, 0, 1); }, {}, {}},
      {"free row", [] { return one_row(-kInf, kInf, {1, 1}); }, {}, {}},
      {"no conflict", [] { return one_row(-kInf, 2, {1, 1, 1}); }, {}, {}},
      {"two rows sharing a column",
       [] {
         lpkit::DenseLp lp(2, 4);
         lp.row(1, -kInf, 1, {1, 1, 0, 0});
         lp.row(2, -kInf, 1, {0, 1, 1, 1});
         cliquekit::binaries(lp);
         return lp;
       },
       {{1, 2}, {2, 3, 4}}, {1, 2}},
  };
  return cases;
}

// Sorts the literals of each clique whose row has equal magnitudes, so that
// the order of ties in the row-wise copy does not matter.
std::vector<Clique> sorted(std::vector<Clique> qs) {
  for (Clique& q : qs) std::sort(q.begin(), q.end(), [](int a, int b) { return std::abs(a) < std::abs(b); });
  return qs;
}

TEST(CliqueTable, HandMadeRows) {
  for (const RowCase& c : row_cases()) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(cliquekit::build(c.model()), 0);
    EXPECT_EQ(xnclq, static_cast<int>(c.cliques.size()));
    EXPECT_EQ(sorted(cliquekit::cliques()), sorted(c.cliques));
    EXPECT_EQ(cliquekit::source_rows(), c.rows);
    EXPECT_TRUE(cliquekit::layout_holds());
    // The clique bit on the members alone.
    std::vector<bool> member(xn + 1, false);
    for (const Clique& q : c.cliques)
      for (int lit : q) member[std::abs(lit)] = true;
    for (int j = 1; j <= xn; ++j) EXPECT_EQ((xkey[j] & kKeySos) != 0, member[j]) << "column " << j;
  }
}

TEST(CliqueTable, ExtensionsFollowTheRowOrderOfEqualCoefficients) {
  // 3x1 + 2x2 + x3 + x4 <= 3: the prefix {1, 2} stops at the first column of
  // coefficient 1 (2 + 1 is not more than 3); the extensions pair x1 with
  // each of the two in the order the row-wise copy lists them.
  ASSERT_EQ(cliquekit::build(one_row(-kInf, 3, {3, 2, 1, 1})), 0);
  const int third = xja[xirp[1] + 2], fourth = xja[xirp[1] + 3];
  EXPECT_EQ(cliquekit::cliques(), (std::vector<Clique>{{1, 2}, {1, third}, {1, fourth}}));
  EXPECT_EQ(std::min(third, fourth), 3);
  EXPECT_EQ(std::max(third, fourth), 4);
  // Column 1's + range lists the three cliques, the latest first.
  EXPECT_EQ(std::vector<int>(xclac + xclcpt[1], xclac + xclcmt[1]), (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(xclcmt[1], xclcpt[2]);
  EXPECT_EQ(xnclqe, 6);
  EXPECT_EQ(xclqfl, 6);
  EXPECT_EQ(xclrpt[4], 7);
}

TEST(CliqueTable, RebuiltByEveryCallAndFreeSpaceRestored) {
  ASSERT_EQ(cliquekit::build(one_row(-kInf, 1, {1, 1, 1})), 0);
  const int fresp = xfresp, frind = xfrind;
  EXPECT_EQ(xblktb[xfrind].name.trimmed(), "xorowcl");
  EXPECT_EQ(xblktb[xfrind].start, xbsize);
  EXPECT_EQ(xblktb[xfrind].len, 2 * xmmax);
  // A column fixed since: the next call sees two free columns.
  xjstat[2] = 1;
  xdercl(xmbase);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(sorted(cliquekit::cliques()), (std::vector<Clique>{{1, 3}}));
  EXPECT_TRUE(cliquekit::layout_holds());
  EXPECT_EQ(xfresp, fresp);
  EXPECT_EQ(xfrind, frind);
  // The bit stays on the column that left the table.
  EXPECT_NE(xkey[2] & kKeySos, 0);
}

TEST(CliqueTable, MembersOverImplicationEntriesEmptyThatTable) {
  // x1 + x2 + x3 <= 1 and x4 + x5 <= 1, with x4 fixed at first: one clique
  // of three members, and implication entries of column 1 behind it.
  lpkit::DenseLp lp(2, 5);
  lp.row(1, -kInf, 1, {1, 1, 1, 0, 0});
  lp.row(2, -kInf, 1, {0, 0, 0, 1, 1});
  cliquekit::binaries(lp);
  for (const bool grows : {false, true}) {
    SCOPED_TRACE(grows);
    ASSERT_EQ(cliquekit::build(lp), 0);
    xjstat[4] = 1;
    xdercl(xmbase);
    ASSERT_EQ(xclqfl, 3);
    for (int j = 1; j <= xn + 1; ++j) ximpt1[j] = 6;
    for (int j = 1; j <= xn; ++j) ximpt0[j] = 6;
    ximpt1[1] = 4;
    ximpt0[1] = 5;
    // Column 4 free again: five members, over the entries at 4 and 5; or
    // column 2 fixed: two members, the entries stay.
    xjstat[grows ? 4 : 2] = grows ? 0 : 1;
    xdercl(xmbase);
    EXPECT_EQ(xclqfl, grows ? 5 : 2);
    EXPECT_TRUE(cliquekit::layout_holds());
    EXPECT_EQ(ximlst(), grows ? 0 : 5);
    EXPECT_EQ(ximsd1(1).first, grows ? 0 : 4);
    EXPECT_EQ(ximsd0(1).last, grows ? -1 : 5);
  }
}

// ---- soundness by enumeration ----

// The feasible points of `lp`: every integer point of the box whose
// continuous slice is not empty, once per vertex of that slice, the
// continuous columns (at most two) held within +-1000 (a point outside the
// box is not tried).
std::vector<std::vector<double>> feasible_points(lpkit::DenseLp lp) {
  for (int j = 1; j <= lp.n; ++j) {
    if (lp.type[j] != 0) continue;
    lp.lb[j] = std::max(lp.lb[j], -1e3);
    lp.ub[j] = std::min(lp.ub[j], 1e3);
  }
  std::vector<std::vector<double>> out;
  mipcheck::each_mixed_point(lp, [&out](const std::vector<double>& x) { out.push_back(x); });
  return out;
}

// A random MIP of the bound kit whose integer columns are mostly 0-1 and
// with at most two continuous columns.
lpkit::DenseLp random_binary_mip(std::mt19937& gen, int m, int n) {
  lpkit::DenseLp lp = boundkit::random_mip(gen, m, n, true);
  int continuous = 0;
  for (int j = 1; j <= n; ++j) {
    if (lp.type[j] == 0 && continuous < 2) {
      ++continuous;
      continue;
    }
    lp.type[j] = 1;
    if (gen() % 5 != 0) {
      lp.lb[j] = 0;
      lp.ub[j] = 1;
    } else {
      lp.lb[j] = std::max(lp.lb[j], -2.0);
      lp.ub[j] = std::min(lp.ub[j], lp.lb[j] + 2);
    }
  }
  return lp;
}

TEST(CliqueTable, NoCliqueHasTwoTrueLiteralsAtAFeasiblePoint) {
  std::mt19937 gen(20240611);
  int models = 0, with_cliques = 0, cliques_seen = 0, complemented = 0;
  for (int trial = 0; trial < 800; ++trial) {
    const int m = 2 + static_cast<int>(gen() % 4), n = 3 + static_cast<int>(gen() % 6);
    const lpkit::DenseLp lp = random_binary_mip(gen, m, n);
    // A model its activity bounds prove infeasible gets no table.
    const int rc = cliquekit::build(lp);
    if (rc == 7) continue;
    ASSERT_EQ(rc, 0) << "trial " << trial;
    ++models;
    ASSERT_TRUE(cliquekit::layout_holds()) << "trial " << trial;
    const std::vector<Clique> qs = cliquekit::cliques();
    if (qs.empty()) continue;
    ++with_cliques;
    cliques_seen += static_cast<int>(qs.size());
    for (const Clique& q : qs)
      for (int lit : q) complemented += lit < 0;
    for (const std::vector<double>& x : feasible_points(lp)) {
      for (std::size_t k = 0; k < qs.size(); ++k)
        ASSERT_LE(cliquekit::true_literals(qs[k], x), 1) << "trial " << trial << " clique " << k + 1;
    }
  }
  // The seeded set reaches far enough: many models, cliques and complemented
  // literals.
  EXPECT_GT(models, 400);
  EXPECT_GT(with_cliques, 150);
  EXPECT_GT(cliques_seen, 250);
  EXPECT_GT(complemented, 200);
}

// ---- limits ----

TEST(CliqueTable, TheCliqueLimitStopsTheDerivation) {
  // Five pairs and triples over three columns, one clique each: the limit
  // is min(xmmax, xmncli, xn) = 3 here, and 1 when xmncli is 1.
  lpkit::DenseLp lp(5, 3);
  lp.row(1, -kInf, 1, {1, 1, 0});
  lp.row(2, -kInf, 1, {0, 1, 1});
  lp.row(3, -kInf, 1, {1, 0, 1});
  lp.row(4, -kInf, 1, {1, 1, 1});
  lp.row(5, -kInf, 1, {1, 1, 0});
  cliquekit::binaries(lp);
  ASSERT_EQ(cliquekit::build(lp), 0);
  EXPECT_EQ(cliquekit::source_rows(), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(cliquekit::layout_holds());
  xmncli = 1;
  xdercl(xmbase);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(cliquekit::source_rows(), (std::vector<int>{1}));
  EXPECT_EQ(sorted(cliquekit::cliques()), (std::vector<Clique>{{1, 2}}));
  EXPECT_TRUE(cliquekit::layout_holds());
  xmncli = 0;
  xdercl(xmbase);
  EXPECT_EQ(xnclq, 0);
  EXPECT_EQ(xclqfl, 0);
  EXPECT_EQ(xnclqe, 0);
  EXPECT_TRUE(cliquekit::layout_holds());
}

TEST(CliqueTable, MembersThatDoNotFitDropThatCliqueAndAllLater) {
  // Rows of 3, 2 and 3 members: positions 3, then 2, then 3. Each test
  // asks for the row's positions plus one.
  lpkit::DenseLp lp(3, 6);
  lp.row(1, -kInf, 1, {1, 1, 1, 0, 0, 0});
  lp.row(2, -kInf, 1, {0, 0, 0, 1, 1, 0});
  lp.row(3, -kInf, 1, {0, 0, 1, 0, 0, 1});
  cliquekit::binaries(lp);
  struct Case {
    int capacity;
    std::vector<Clique> kept;
  };
  for (const Case& c : std::vector<Case>{{3, {}}, {4, {{1, 2, 3}}}, {5, {{1, 2, 3}}}, {6, {{1, 2, 3}, {4, 5}}},
                                         {7, {{1, 2, 3}, {4, 5}}}, {8, {{1, 2, 3}, {4, 5}, {3, 6}}}}) {
    SCOPED_TRACE(c.capacity);
    // The capacity of the members: xclqsz, and never more than the table's
    // xmximp positions (a small xmximp set after the parameter set-up
    // leaves xclqsz as it was).
    for (const bool by_table : {false, true}) {
      lpkit::start();
      if (by_table) xmximp = c.capacity;  // before the layout: the blocks follow it
      ASSERT_EQ(boundkit::node(lp), 0);
      xcamap();
      xclqsz = by_table ? 100000 : c.capacity;
      xdercl(xmbase);
      EXPECT_EQ(xrtcod, 0);
      EXPECT_EQ(sorted(cliquekit::cliques()), sorted(c.kept)) << "by xmximp " << by_table;
      EXPECT_TRUE(cliquekit::layout_holds());
    }
  }
}

TEST(CliqueTable, AWorkspacePastTheMemoryTakesTheShortagePath) {
  for (const int level : {1, 2}) {
    SCOPED_TRACE(level);
    ASSERT_EQ(cliquekit::build(one_row(-kInf, 1, {1, 1, 1})), 0);
    ASSERT_EQ(xnclq, 1);
    const int melem = xmelem;
    const std::int64_t end = static_cast<std::int64_t>(xbsize) + 2 * static_cast<std::int64_t>(xmmax) - 1;
    // Exactly fitting works; one element less does not.
    xmelem = static_cast<int>(end);
    xdercl(xmbase);
    EXPECT_EQ(xrtcod, 0);
    xmelem = static_cast<int>(end - 1);
    xoutlv = level;
    xfresp = 77;
    xnclq = 5;  // the table stays as it was
    orbe_test::captured().clear();
    xdercl(xmbase);
    xmelem = melem;
    EXPECT_EQ(xrtcod, 1);
    EXPECT_EQ(xertyp, 19);
    EXPECT_EQ(xmemmb, static_cast<int>(end * 8 / 1048576 + 1));
    EXPECT_EQ(xnclq, 5);
    if (level >= 2) {
      const std::string text = "- warning insuff. memory to derive cuts - set xmreal to: ";
      char want[96];
      std::snprintf(want, sizeof want, " %-63s%12d", text.c_str(), xmemmb);
      ASSERT_EQ(orbe_test::captured().size(), 1u);
      EXPECT_EQ(orbe_test::captured()[0], want);
      EXPECT_EQ(xfresp, 0);
    } else {
      EXPECT_TRUE(orbe_test::captured().empty());
      EXPECT_EQ(xfresp, 77);
    }
  }
}

TEST(CliqueTable, TheWorkspaceFigureIsComputedInSixtyFourBits) {
  EXPECT_EQ(xwsmb(0), 1);
  EXPECT_EQ(xwsmb(131072), 2);
  EXPECT_EQ(xwsmb(131071), 1);
  EXPECT_EQ(xwsmb(static_cast<std::int64_t>(300) * 1000 * 1000), 2289);
}

}  // namespace
