// Implication cuts: the four forms on a hand-made implication table (the
// zero side first, fixed columns, conditional bounds and infinite bounds
// passed over), the row limit, the pool or the model's rows; and on probed
// random models every cut violated at its LP point and valid at every
// integer point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/cuts/cpool.h"
#include "engine/cuts/cutrow.h"
#include "engine/ipp/activity.h"
#include "engine/ipp/fixprop.h"
#include "engine/ipp/impcut.h"
#include "engine/ipp/ippstate.h"
#include "engine/mip/cutpool.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodelp.h"
#include "engine/separators/clique.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/ipp/rowpts_kit.h"
#include "tests/engine/mip/bound_kit.h"
#include "tests/engine/separators/rootpass_kit.h"
#include "tests/support/test_support.h"

namespace {

using namespace orbe;
constexpr double kInf = lpkit::kInf;

using Coefs = std::map<int, double>;
struct Cut {
  Coefs a;
  double rhs;
  // Equal up to the rounding the descaled model carries.
  bool operator==(const Cut& o) const {
    const auto near = [](double x, double y) { return std::fabs(x - y) <= 1e-9 * std::max(1.0, std::fabs(y)); };
    bool ok = a.size() == o.a.size() && near(rhs, o.rhs);
    for (auto p = a.begin(), q = o.a.begin(); ok && p != a.end(); ++p, ++q) ok = p->first == q->first && near(p->second, q->second);
    return ok;
  }
};
std::ostream& operator<<(std::ostream& o, const Cut& c) {
  for (const auto& [j, v] : c.a) o << v << " x" << j << " ";
  return o << "<= " << c.rhs;
}

double activity(const Coefs& a, const std::vector<double>& x) {
  double s = 0.0;
  for (const auto& [j, v] : a) s += v * x[j];
  return s;
}

// The rows above m0 as cuts a.x <= hi.
std::vector<Cut> rows_above(const rootkit::RootRun& run, int m0) {
  std::vector<Cut> out;
  for (const rootkit::Row& r : run.rows_above_xmold())
    if (r.index > m0) out.push_back({r.a, r.hi});
  return out;
}

// max x1 + x2 + x3 + x4 + x5 - x6 + x7 - x8 with x1, x7 binary, x2, x3,
// x4, x6 integer on [0, 4], x5 continuous on [0, 2.5], x8 continuous on
// (-inf, 5], x9 integer fixed at 2:
//   2x1 <= 1, x2 <= 3, x3 <= 1, x4 <= 3, x7 <= 1, x8 >= -2, x9 <= 2,
//   x5 + x6 <= 10
// The LP point: x1 = 0.5, x2 = 3, x3 = 1, x4 = 3, x5 = 2.5, x6 = 0, x7 = 1,
// x8 = -2, x9 = 2.
lpkit::DenseLp singletons() {
  lpkit::DenseLp lp(8, 9);
  boundkit::column(lp, 1, 0, 1, true);
  for (int j : {2, 3, 4, 6}) boundkit::column(lp, j, 0, 4, true);
  boundkit::column(lp, 5, 0, 2.5);
  boundkit::column(lp, 7, 0, 1, true);
  boundkit::column(lp, 8, -kInf, 5);
  boundkit::column(lp, 9, 2, 2, true);
  const auto unit = [](int j, double v) {
    std::vector<double> a(9, 0.0);
    a[j - 1] = v;
    return a;
  };
  lp.row(1, -kInf, 1, unit(1, 2));
  lp.row(2, -kInf, 3, unit(2, 1));
  lp.row(3, -kInf, 1, unit(3, 1));
  lp.row(4, -kInf, 3, unit(4, 1));
  lp.row(5, -kInf, 1, unit(7, 1));
  lp.row(6, -2, kInf, unit(8, 1));
  lp.row(7, -kInf, 2, unit(9, 1));
  lp.row(8, -kInf, 10, {0, 0, 0, 0, 1, 1, 0, 0, 0});
  lp.c = {0, 1, 1, 1, 1, 1, -1, 1, -1, 0};
  lp.maximise = true;
  return lp;
}

// One implication entry: signed column, value, kind.
struct Imp {
  int col;
  double v;
  int kind;
};
// Lays the table out: for each column its one-side entries, then its
// zero-side ones, from the first implication position on.
void table(const std::map<int, std::pair<std::vector<Imp>, std::vector<Imp>>>& by_col) {
  int p = ximfst();
  const auto put = [&p](const std::vector<Imp>& side) {
    for (const Imp& e : side) {
      xclar[p] = e.col;
      ximval[p] = e.v;
      ximind[p] = e.kind;
      ++p;
    }
  };
  for (int j = 1; j <= xn; ++j) {
    ximpt1[j] = p;
    const auto it = by_col.find(j);
    if (it != by_col.end()) put(it->second.first);
    ximpt0[j] = p;
    if (it != by_col.end()) put(it->second.second);
  }
  ximpt1[xn + 1] = p;
  xnimcl = 1;
}

// x1 = 1 fixes x3 at 3, x4 at 0, x5 at 2; x1 = 0 fixes x2 at 1, x6 at 2, the
// fixed x9 at 0, and bounds x2 (a conditional bound); x7 = 1 fixes x8 (no
// lower bound) at 3.
void singleton_table() {
  table({{1, {{{3, 3, kImpFixing}, {-4, 0, kImpFixing}, {5, 2, kImpFixing}},
              {{2, 1, kImpFixing}, {6, 2, kImpFixing}, {-9, 0, kImpFixing}, {2, 1, kImpBound}}}},
         {7, {{{8, 3, kImpFixing}}, {}}}});
}

// The cuts of the table at the LP point, zero side first.
const std::vector<Cut> kExpected = {
    {{{2, 1}, {1, -3}}, 1},     // x1 = 0 => x2 = 1:  x2 <= 1 + 3x1
    {{{6, -1}, {1, -2}}, -2},   // x1 = 0 => x6 = 2:  x6 >= 2 - 2x1
    {{{3, -1}, {1, 3}}, 0},     // x1 = 1 => x3 = 3:  x3 >= 3x1
    {{{1, 4}, {4, 1}}, 4},      // x1 = 1 => x4 = 0:  x4 <= 4 - 4x1
    {{{5, 1}, {1, 0.5}}, 2.5},  // x1 = 1 => x5 = 2:  x5 <= 2.5 - 0.5x1
};

class ImplicationCuts : public ::testing::Test {
 protected:
  void start(int usepl) {
    rootkit::Switches sw;
    sw.xstar = false;
    sw.usepl = usepl;
    ASSERT_EQ(run.start(singletons(), sw), 0);
    xcamap();
    ASSERT_EQ(xrtcod, 0);
    singleton_table();
    xjstat[9] = 1;  // x9 as a fixing of the root leaves it
    m0 = xm;
    xslvlp(xmbase);
    xscatb();
    x0.assign(xx, xx + xn + 1);
    ASSERT_NEAR(x0[1], 0.5, 1e-9);
    ASSERT_NEAR(x0[8], -2, 1e-9);
  }
  rootkit::RootRun run;
  int m0 = 0;
  std::vector<double> x0;
};

TEST_F(ImplicationCuts, AsRowsInTheOrderOfTheScan) {
  start(0);
  const int nimct = xnimct;
  xoutlv = 2;
  orbe_test::captured().clear();
  xchimp(xmbase);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(rows_above(run, m0), kExpected);
  EXPECT_EQ(xnimct, nimct + 5);
  for (const Cut& c : kExpected) EXPECT_GT(activity(c.a, x0), c.rhs + xtolin);
  char line[96];
  std::snprintf(line, sizeof line, " %-44s%31d", "  implication cuts added", 5);
  EXPECT_EQ(orbe_test::captured(), (std::vector<std::string>{line}));
  EXPECT_EQ(lpsta, 0);  // solved with them
}

std::vector<std::pair<Cut, int>>* g_stored = nullptr;
void keep(const CutRow* c, int family) {
  Cut cut;
  for (int k = 1; k <= cutrow_nnz(c); ++k) cut.a[cutrow_index(c, k)] = cutrow_get(c, cutrow_index(c, k));
  cut.rhs = cutrow_rhs(c);
  g_stored->push_back({cut, family});
}

TEST_F(ImplicationCuts, ToThePoolAsFamilyTwo) {
  start(1);
  ASSERT_NE(xcutpl, 0);
  std::vector<std::pair<Cut, int>> stored;
  g_stored = &stored;
  xcpobs = keep;
  const int nimct = xnimct;
  xchimp(xmbase);
  xcpobs = nullptr;
  g_stored = nullptr;
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xm, m0);
  EXPECT_EQ(xnimct, nimct + 5);
  ASSERT_EQ(stored.size(), 5u);
  for (const auto& [cut, family] : stored) {
    EXPECT_EQ(family, 2);
    EXPECT_GT(activity(cut.a, x0), cut.rhs);  // violated whatever the pool's scaling
    EXPECT_EQ(cut.a.count(8), 0u);
  }
}

TEST_F(ImplicationCuts, StopsWhereTheRowsRunOut) {
  start(0);
  const int mmax = xmmax;
  xmmax = xm + 2;
  xchimp(xmbase);
  xmmax = mmax;
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(rows_above(run, m0), std::vector<Cut>(kExpected.begin(), kExpected.begin() + 2));
}

TEST(ImplicationCutsOnProbedModels, ViolatedAtTheLpPointValidAtEveryIntegerPoint) {
  std::mt19937 gen(2812);
  int models = 0, cuts = 0;
  for (int round = 0; round < 400; ++round) {
    const lpkit::DenseLp lp = rowpts::binary_mip(gen, 5, 7);
    rootkit::Switches sw;
    sw.xstar = false;
    sw.usepl = 0;
    rootkit::RootRun run;
    if (run.start(lp, sw) != 0) continue;
    const auto pts = rowpts::points(4);
    xcamap();
    if (xrtcod != 0) continue;
    xdercl(xmbase);
    ASSERT_EQ(xrtcod, 0);
    xprobi();
    if (xrtcod != 0) {
      EXPECT_TRUE(pts.empty());
      continue;
    }
    ++models;
    const int m0 = xm;
    xslvlp(xmbase);
    if (xrtcod != 0 || lpsta != 0) continue;
    xscatb();
    const std::vector<double> x0(xx, xx + xn + 1);
    xchimp(xmbase);
    // The re-solve with the cuts may find the LP integral (8, 9) or, were a
    // cut wrong, infeasible.
    EXPECT_TRUE(xrtcod == 0 || xrtcod == 8 || xrtcod == 9 || (xrtcod == 7 && pts.empty()))
        << "round " << round << ": " << xrtcod;
    for (const Cut& c : rows_above(run, m0)) {
      ++cuts;
      EXPECT_GT(activity(c.a, x0), c.rhs + xtolin) << "round " << round;
      for (const auto& p : pts) EXPECT_LE(activity(c.a, rowpts::real(p)), c.rhs + 1e-9) << "round " << round;
    }
  }
  EXPECT_GT(models, 30);
  EXPECT_GT(cuts, 5);
  std::printf("xchimp on %d probed random models: %d cuts\n", models, cuts);
}

}  // namespace
