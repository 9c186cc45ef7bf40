// The row-wise copy follows the matrix when the node LP scales or descales
// it: after the integer set-up of an unscaled model whose root LP scales it,
// the copy holds the scaled rows, and node bound reduction over it derives
// the bounds of the model, not of a mix of units.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/ipp/ippstate.h"
#include "engine/mip/ipinit.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodbr.h"
#include "engine/mip/nodelp.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/mip/bound_kit.h"
#include "tests/engine/mip/phase_kit.h"

namespace {

using namespace orbe;

class RowCopyScale : public ::testing::Test {
 protected:
  void SetUp() override { lpkit::start(); }
  void TearDown() override { lpkit::start(); }
};

// The active part of every row of the row-wise copy: the transpose of the
// columns as they stand, by non-increasing |a|.
testing::AssertionResult copy_matches_columns() {
  const phasekit::RowPairs cols = phasekit::transposed_columns();
  for (int i = 1; i <= xm; ++i) {
    std::vector<std::pair<int, double>> row;
    for (int p = xirp[i]; p < xirp[i] + xrentr[i]; ++p) {
      row.emplace_back(xja[p], xar[p]);
      if (p > xirp[i] && std::fabs(xar[p]) > std::fabs(xar[p - 1]))
        return testing::AssertionFailure() << "row " << i << " not by decreasing |a| at " << p;
    }
    std::sort(row.begin(), row.end());
    if (row.size() != cols[i].size()) return testing::AssertionFailure() << "row " << i << ": entry count";
    for (std::size_t k = 0; k < row.size(); ++k) {
      if (row[k].first != cols[i][k].first || std::fabs(row[k].second - cols[i][k].second) > 1e-12)
        return testing::AssertionFailure() << "row " << i << " column " << row[k].first << ": copy holds "
                                           << row[k].second << ", the column " << cols[i][k].second;
    }
  }
  return testing::AssertionSuccess();
}

// Unscaled column bounds.
double unscaled(double v, int j) { return xscflg > 1 ? v / xdscal[j] : v; }

// The root LP of the set-up scales the model (xscale 2, 3); a phase that
// descales after each LP (xbbphs 3) gives the copy the model's units back.
TEST_F(RowCopyScale, CopyFollowsTheNodeLpScaling) {
  for (int scale : {0, 2, 3}) {
    SCOPED_TRACE(scale);
    lpkit::start();
    ASSERT_EQ(phasekit::prepare(boundkit::fractional_mip(), [scale] { xscale = scale; }), 0);
    ASSERT_LE(xscflg, 1);  // the set-up works unscaled
    xipini(xmbase);
    ASSERT_EQ(xrtcod, 0);
    if (scale == 2) {
      ASSERT_GT(xscflg, 1);
    }
    EXPECT_TRUE(copy_matches_columns());
    // Descaled after the solve.
    xbbphs = 3;
    xslvlp(xmbase);
    xbbphs = 1;
    ASSERT_EQ(xertyp, 0);
    EXPECT_LE(xscflg, 1);
    EXPECT_TRUE(copy_matches_columns());
    // Scaled again by the next one.
    xslvlp(xmbase);
    ASSERT_EQ(xertyp, 0);
    if (scale == 2) {
      EXPECT_GT(xscflg, 1);
    }
    EXPECT_TRUE(copy_matches_columns());
  }
}

// Branching fixes x2 at 1 on the scaled model: 2x1 + 2x3 + 2x4 <= 1 leaves
// x1, x3, x4 at 0, and 3x1 + x2 + 5x3 + x4 + x5 <= 9 then x5 <= 8. Every
// integer point of the node stays inside the derived bounds.
TEST_F(RowCopyScale, NodeBoundsOnTheScaledModel) {
  const lpkit::DenseLp lp = boundkit::fractional_mip();
  ASSERT_EQ(phasekit::prepare(lp, [] { xscale = 2; }), 0);
  ASSERT_LE(xscflg, 1);
  std::vector<std::vector<int>> node;
  for (const auto& x : boundkit::points(lp, 12))
    if (x[2] == 1) node.push_back(x);
  ASSERT_FALSE(node.empty());
  xipini(xmbase);
  ASSERT_EQ(xrtcod, 0);
  ASSERT_GT(xscflg, 1);
  boundkit::take_root();
  boundkit::fix(2, xscflg > 1 ? xdscal[2] : 1.0);
  int col = 2;
  xnodbr(col);
  EXPECT_EQ(xrtcod, 0);
  for (int j : {1, 3, 4}) {
    EXPECT_NEAR(unscaled(xub[j], j), 0.0, 1e-9) << "column " << j;
    EXPECT_EQ(xjstat[j], 1) << "column " << j;
  }
  EXPECT_NEAR(unscaled(xub[5], 5), 8.0, 1e-9);
  for (const auto& x : node) {
    for (int j = 1; j <= lp.n; ++j) {
      EXPECT_GE(x[j], unscaled(xlb[j], j) - 1e-9) << "column " << j;
      EXPECT_LE(x[j], unscaled(xub[j], j) + 1e-9) << "column " << j;
    }
  }
  EXPECT_TRUE(boundkit::lists_clean());
}

}  // namespace
