// The cost perturbation of the dual: the decision, the perturbation of each
// column, its application and the restore of the saved costs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/presolve/lpprep.h"
#include "engine/simplex/dual.h"
#include "engine/simplex/lpstate.h"
#include "platform/runtime/random.h"
#include "tests/engine/simplex/lp_kit.h"

namespace {

using namespace orbe;
using lpkit::kInf;

// The LP state of `rows` rows and `cols` columns on [0, inf) (every column
// in every row), slack basis.
void state(int rows, int cols) {
  lpkit::start();
  lpkit::DenseLp lp(rows, cols);
  for (int i = 1; i <= rows; ++i) {
    std::vector<double> coef(cols, 1.0);
    lp.row(i, -kInf, 1.0, coef);
  }
  ASSERT_EQ(lpkit::prepare(lp), 0);
}

void bounds(int j, double lb, double ub) {
  xlb[j] = lb;
  xub[j] = ub;
  std::int32_t k = xkey[j] & ~(kKeyFree | kKeyAtUpper | kKeyFixed | kKeyNoPrice);
  if (lb <= -kInf && ub >= kInf) k |= kKeyFree;
  if (lb <= -kInf && ub < kInf) k |= kKeyAtUpper;
  if (lb == ub) k |= kKeyFixed | kKeyNoPrice;
  xkey[j] = k;
}

bool logged(const std::string& line) {
  const auto& v = orbe_test::captured();
  return std::find(v.begin(), v.end(), line) != v.end();
}

// Few distinct costs relative to the columns left in the LP turn the
// perturbation on: 1.5 k <= m' and (m' >= 4000 or m' >= 4 k).
TEST(DualPerturbDecision, DistinctCostsAgainstTheColumnsLeft) {
  struct Case {
    std::string name;
    int n;
    int distinct;  // costs 1..distinct over the columns, cyclically
    int binar;     // columns removed by preprocessing
    int excluded;  // trailing columns made basic (not counted)
    int mod;
  };
  const std::vector<Case> table = {
      {"one cost", 5, 1, 0, 0, 1},
      {"two columns, two costs", 2, 2, 0, 0, 0},
      {"every cost different", 5, 5, 0, 0, 0},
      {"k 2 of 8 columns", 8, 3, 0, 0, 1},
      {"k 3 of 8 columns", 8, 4, 0, 0, 0},
      {"k 2 of 8, one removed", 8, 3, 1, 0, 0},
      {"basic columns do not count", 8, 8, 0, 5, 1},
      {"4000 columns left, k 1000", 4000, 1001, 0, 0, 1},
      {"3999 columns left, k 1000", 4000, 1001, 1, 0, 0},
      {"1.5 k = 3999", 4000, 2667, 0, 0, 1},
      {"1.5 k above 4000", 4000, 2668, 0, 0, 0},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    state(1, c.n);
    for (int j = 1; j <= c.n; ++j) xcost[j] = 1 + (j - 1) % c.distinct;
    for (int j = c.n - c.excluded + 1; j <= c.n; ++j) xkey[j] |= kKeyNoPrice;
    xbinar = c.binar;
    xdpact = 0;
    xdpmod = -1;
    xdptst();
    EXPECT_EQ(xdpmod, c.mod);
    EXPECT_EQ(xdpact, 1);
  }
}

class DualPerturb : public ::testing::Test {
 protected:
  void SetUp() override { state(12, 10); }
  // The perturbation limits for the current costs and xtold2.
  void limits(double& pmin, double& pmax) const {
    const double tol = xtold2;
    double sum = 0.0;
    int nc = 0;
    for (int j = 1; j <= xn; ++j) {
      if (xkey[j] & (kKeyNoPrice | kKeyFixed)) continue;
      if (std::fabs(xcost[j]) > xtolzr) {
        sum += std::fabs(xcost[j]);
        ++nc;
      }
    }
    pmin = std::min(0.01 * tol, 1e-5);
    pmax = std::max(1000.0 * tol, 1.0000000000000002e-06 * sum / nc);
  }
};

// The sign of each column's perturbation follows its bounds; free, basic and
// fixed columns and the logicals get none; every other size lies within the
// limits, a zero cost included.
TEST_F(DualPerturb, SignsAndSizesByColumn) {
  bounds(1, -kInf, kInf);  // free
  bounds(2, -kInf, 5);     // upper only
  bounds(3, 0, kInf);      // lower only
  bounds(4, -5, 3);        // boxed, |ub| <= |lb|
  bounds(5, 0, 4);         // boxed, |ub| > |lb|
  bounds(6, 2, 2);         // fixed
  bounds(7, 1, kInf);      // lower only, zero cost
  bounds(8, 0, kInf);      // basic
  xkey[8] |= kKeyNoPrice;
  const double c[11] = {0, 3, -2, 5, 1, 250, 7, 0, 4, -30, 12};
  for (int j = 1; j <= 10; ++j) xcost[j] = c[j];
  for (int j = 1; j <= xj; ++j) xpcost[j] = 99.0;
  xoutlv = 2;
  const int nd = xndprt;
  xdpact = 0;
  xcshft = 0;
  xdpert();
  EXPECT_EQ(xpcost[1], 0.0);
  EXPECT_LT(xpcost[2], 0.0);
  EXPECT_GT(xpcost[3], 0.0);
  EXPECT_LT(xpcost[4], 0.0);
  EXPECT_GT(xpcost[5], 0.0);
  EXPECT_EQ(xpcost[6], 0.0);
  EXPECT_GT(xpcost[7], 0.0);
  EXPECT_EQ(xpcost[8], 0.0);
  for (int i = 1; i <= xm; ++i) EXPECT_EQ(xpcost[xn + i], 0.0);
  double pmin, pmax;
  limits(pmin, pmax);
  for (int j = 1; j <= xn; ++j) {
    if (xpcost[j] == 0.0) continue;
    EXPECT_GE(std::fabs(xpcost[j]), pmin) << j;
    EXPECT_LE(std::fabs(xpcost[j]), pmax) << j;
  }
  EXPECT_EQ(xdpact, 1);
  EXPECT_EQ(xcshft, 1);
  EXPECT_EQ(xndprt, nd + 1);
  EXPECT_TRUE(logged(" - perturbation computed"));
  // The seed is set at every call: the same perturbation again.
  std::vector<double> first(xpcost + 1, xpcost + xj + 1);
  xdpert();
  for (int j = 1; j <= xj; ++j) EXPECT_EQ(xpcost[j], first[j - 1]) << j;
}

// When every cost is zero nothing is perturbed.
TEST_F(DualPerturb, EveryCostZeroPerturbsNothing) {
  bounds(2, -kInf, 5);
  for (int j = 1; j <= xn; ++j) xcost[j] = 0.0;
  xdpert();
  for (int j = 1; j <= xj; ++j) EXPECT_EQ(xpcost[j], 0.0) << j;
}

// The weight by column length, for lengths 0 to 10 and more, with the long
// columns measured against the shortest one of more than two entries; the
// weighted size is capped by the random limit (an algebraic minimum).
TEST_F(DualPerturb, LengthFactors) {
  // A tolerance of 1 and costs of 1000 keep every weighted size inside the
  // limits (no scaling by powers of ten): p = min(v (u1 + 1)/2 F, l (u2 + 1)/2)
  // with v = (0.1 1000 + 1e-8 + 1000) 1e-5 + 1 and l = 0.1 1000 + 1.
  xtold2 = 1.0;
  const double v = (0.1 * 1000.0 + 1e-8 + 1000.0) * 1e-5 + 1.0;
  const double l = 0.1 * 1000.0 + 1.0;
  struct Case {
    std::string name;
    std::vector<int> len;     // lengths of columns 1..10
    std::vector<double> fac;  // the weight each gets
  };
  const std::vector<Case> table = {
      {"shortest long column 3",
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 12},
       {0.0001, 0.01, 0.5, 1, 2, 5, 10, 20, 30, 100}},
      // Shortest of more than two entries 6: lengths above 3 are halved
      // (9 -> 4, 12 -> 6, 20 -> 10), but never below 3 (6 -> 3).
      {"shortest long column 6", {6, 9, 12, 20, 2, 1, 0, 6, 18, 19}, {1, 2, 10, 100, 0.5, 0.01, 0.0001, 1, 40, 40}},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    for (int j = 1; j <= xn; ++j) {
      xcost[j] = 1000.0;
      xnenta[j] = c.len[j - 1];
    }
    xdpert();
    std::int32_t seed = 737543885;
    for (int j = 1; j <= xn; ++j) {
      const double u1 = rt::uniform_seeded(seed);
      const double u2 = rt::uniform_seeded(seed);
      const double want = std::min(v * (0.5 * u1 + 0.5) * c.fac[j - 1], l * (0.5 * u2 + 0.5));
      EXPECT_NEAR(xpcost[j], want, 1e-12 * want) << j;
    }
  }
}

// Applying the perturbation changes the costs and the basic costs; the
// restore brings back the saved costs exactly and says whether it changed
// any.
TEST_F(DualPerturb, ApplyThenRestoreIsExact) {
  const double c[11] = {0, 0.1, 1.0 / 3.0, 5, 1e-9, 250, 7, 0, 4, 1e6, 12};
  for (int j = 1; j <= 10; ++j) xcost[j] = c[j];
  // Column 4 basic in place of the logical of row 2.
  xkey[xn + 2] &= ~kKeyBasic;
  xkey[4] |= kKeyBasic | kKeyNoPrice;
  xh[2] = 4;
  for (int i = 1; i <= xm; ++i) xbcost[i] = xcost[xh[i]];
  std::vector<double> saved(xcost + 1, xcost + xj + 1);
  xdsvcs();
  xdrcst();
  EXPECT_EQ(xrtcod, 0);  // nothing to restore
  xdpert();
  xoutlv = 2;
  xdpapl();
  EXPECT_TRUE(logged(" - perturb obj. function"));
  EXPECT_EQ(xcshft, 1);
  int changed = 0;
  for (int j = 1; j <= xn; ++j) changed += xcost[j] != saved[j - 1];
  EXPECT_GT(changed, 5);
  for (int i = 1; i <= xm; ++i) EXPECT_EQ(xbcost[i], xcost[xh[i]]);
  // A cost shift of a logical on top.
  xcost[xn + 3] += 1e-7;
  xdrcst();
  EXPECT_EQ(xrtcod, 1);
  EXPECT_EQ(xcrest, 1);
  for (int j = 1; j <= xj; ++j) EXPECT_EQ(xcost[j], saved[j - 1]) << j;
  for (int i = 1; i <= xm; ++i) EXPECT_EQ(xbcost[i], xcost[xh[i]]);
  xdrcst();
  EXPECT_EQ(xrtcod, 0);
}

}  // namespace
