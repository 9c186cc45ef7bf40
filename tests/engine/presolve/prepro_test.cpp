// The pass over inactive rows of an LP without preprocessing.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/presolve/lpprep.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/presolve/scale_kit.h"
#include "tests/engine/simplex/lp_kit.h"

namespace {

using namespace orbe;
using lpkit::kInf;

TEST(InactiveRows, FreeAndInactiveRowsMoveBehindTheActiveEntries) {
  lpkit::DenseLp lp = pskit::random_lp(6, 7, 17u, 0.6);
  for (int i = 1; i <= 6; ++i) lp.at(i, 7) = 0.0;
  lp.at(4, 7) = 2.5;  // column 7 lies in the free row 4 only
  lp.type[2] = 1;
  lp.lb[2] = 0.0, lp.ub[2] = 1.0;
  ASSERT_EQ(pskit::ready(lp, -1), 0);
  ASSERT_EQ(xinact[4], 1);
  xinact[1] = -3;  // a row already inactive
  xnhist = 7;
  using Pair = std::pair<int, double>;
  std::vector<std::vector<Pair>> before(xn + 1);
  for (int j = 1; j <= xn; ++j)
    for (int k = xjcp[j]; k < xjcp[j + 1]; ++k) before[j].push_back({xia[k], xa[k]});
  const std::vector<std::int32_t> starts(xjcp, xjcp + xn + 2);

  xinrow();
  EXPECT_EQ(xnirow, 2);
  EXPECT_EQ(xnhist, 0);
  EXPECT_EQ(xnzstg, xnzero);
  EXPECT_EQ(xmxjac, xmxj);
  EXPECT_EQ(xnbin, xnbinv);
  EXPECT_EQ(xbinar, 0);
  EXPECT_EQ(xmxj, 1);
  EXPECT_EQ(xnbinv, 1);
  // The free row is marked and its type negated; the inactive one keeps its type.
  EXPECT_EQ(xstat[xn + 4], -3);
  EXPECT_EQ(xinact[4], -1);
  EXPECT_EQ(xstat[xn + 1], -3);
  EXPECT_EQ(xinact[1], -3);
  for (int i : {2, 3, 5, 6}) {
    EXPECT_EQ(xstat[xn + i], 0) << i;
    EXPECT_GE(xinact[i], 2) << i;
  }
  // Every column: the same pairs, those in active rows first.
  for (int j = 1; j <= xn; ++j) {
    EXPECT_EQ(xjcp[j], starts[j]);
    std::vector<Pair> now;
    int active = 0;
    for (int k = xjcp[j]; k < xjcp[j + 1]; ++k) {
      now.push_back({xia[k], xa[k]});
      const bool in_active_row = xia[k] != 1 && xia[k] != 4;
      EXPECT_EQ(in_active_row, k < xjcp[j] + xnenta[j]) << "column " << j << ", row " << xia[k];
      active += in_active_row;
    }
    EXPECT_EQ(xnenta[j], active) << j;
    std::sort(now.begin(), now.end());
    std::sort(before[j].begin(), before[j].end());
    EXPECT_EQ(now, before[j]) << "column " << j;
  }
  EXPECT_EQ(xnenta[7], 0);
}

}  // namespace
