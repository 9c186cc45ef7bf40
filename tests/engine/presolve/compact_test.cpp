// LP compaction: the two files hold every entry exactly once with its row
// renumbered, the row arrays and row references follow the permutation, the
// removed rows' data is saved for integer models, lack of scratch leaves the
// LP whole, and scaling after the compaction treats the set-aside entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/memview.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/presolve/compact.h"
#include "engine/presolve/lpprep.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpsetup.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/presolve/scale_kit.h"
#include "tests/engine/simplex/lp_kit.h"

namespace {

using namespace orbe;

class Compaction : public ::testing::Test {
 protected:
  void SetUp() override { lpkit::start(); }
  void TearDown() override { lpkit::start(); }
};

struct Entry {
  int row;
  double value;
  bool operator==(const Entry& o) const { return row == o.row && value == o.value; }
};

// The model as the preprocessing leaves it for the compaction: loaded with
// preprocessing on, set up, the given rows and columns marked removed, every
// column's entries in kept rows first (xnenta of them), then the bound check
// of a preprocessed model; no solver blocks yet. Row data made distinct: xmrhs(i) = i + 0.5 and the
// row factor 10 + i.
void preprocessed(const lpkit::DenseLp& lp, const std::vector<int>& rows, const std::vector<int>& cols) {
  lpkit::start();
  xlppre = 0;
  ASSERT_EQ(lpkit::load(lp), 0);
  xsetpt(xmbase);  // the LP phase's addresses, as the LP driver points them
  xmorig = xm;
  xlpcpd = xaoff = 0;  // as every LP optimize starts
  xrstlp();
  xchklp();
  ASSERT_EQ(xrtcod, 0);
  for (int j = 1; j <= xj; ++j) xdscal[j] = 1.0;
  for (int i = 1; i <= xm; ++i) {
    xmrhs[i] = i + 0.5;
    xdscal[xn + i] = 10.0 + i;
  }
  for (int i : rows) xstat[xn + i] = -3;
  for (int j : cols) xstat[j] = -5;
  for (int j = 1; j <= xn; ++j) {
    std::vector<Entry> kept, gone;
    for (int k = xjcp[j]; k < xjcp[j + 1]; ++k) (xstat[xn + xia[k]] >= -1 ? kept : gone).push_back({xia[k], xa[k]});
    int k = xjcp[j];
    for (const auto* part : {&kept, &gone})
      for (const Entry& e : *part) xia[k] = e.row, xa[k++] = e.value;
    xnenta[j] = static_cast<int>(kept.size());
  }
  xchbnd();
  ASSERT_EQ(xrtcod, 0);
}

// The entries of column j as they stand between positions lo and hi - 1.
std::vector<Entry> entries(int lo, int hi) {
  std::vector<Entry> e;
  for (int k = lo; k < hi; ++k) e.push_back({xia[k], xa[k]});
  return e;
}

// Row data of one row, to follow it through the permutation.
struct RowData {
  std::int32_t type, key, stat;
  double lb, ub, rhs, factor;
  bool operator==(const RowData& o) const {
    return type == o.type && key == o.key && stat == o.stat && lb == o.lb && ub == o.ub && rhs == o.rhs &&
           factor == o.factor;
  }
};
RowData row_data(int i) {
  return {xinact[i], xkey[xn + i], xstat[xn + i], xlb[xn + i], xub[xn + i], xmrhs[i], xdscal[xn + i]};
}

TEST_F(Compaction, BothFilesHoldEveryEntryOnceWithItsRowRenumbered) {
  struct Case {
    const char* name;
    std::vector<int> rows, cols;
    int lppre;
  };
  const Case cases[] = {
      {"rows 2 and 4 of 5 and column 3 removed", {2, 4}, {3}, 0},
      {"no row removed, columns 1 and 6 removed", {}, {1, 6}, 0},
      {"nothing removed", {}, {}, 0},
      {"every row removed", {1, 2, 3, 4, 5}, {}, 0},
      {"without preprocessing", {}, {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    preprocessed(pskit::random_lp(5, 7, 21u, 0.5), c.rows, c.cols);
    xlppre = c.lppre;
    const int m = xm, n = xn, end = xjcp[n + 1];
    std::vector<std::vector<Entry>> kept(n + 1), gone(n + 1);
    std::vector<RowData> rows(m + 1);
    for (int i = 1; i <= m; ++i) rows[i] = row_data(i);
    const std::vector<std::int32_t> starts(xjcp, xjcp + n + 2);
    // Duals by model row, and the reduced costs they give before.
    for (int i = 1; i <= m; ++i) xpi[i] = 0.25 * i - 1.0;
    const std::vector<double> pi(xpi, xpi + m + 1);
    xcmpdj();
    const std::vector<double> dj(xdjsc, xdjsc + n + 1);
    for (int j = 1; j <= n; ++j) {
      const bool out = xstat[j] < -1;
      for (int k = xjcp[j]; k < xjcp[j + 1]; ++k)
        (!out && k < xjcp[j] + xnenta[j] ? kept : gone)[j].push_back({xia[k], xa[k]});
    }
    const pskit::Snapshot before = pskit::take();

    xcmplp();
    ASSERT_EQ(xrtcod, 0);
    if (c.lppre < 0) {
      EXPECT_EQ(xmact, m);
      EXPECT_EQ(xlpcpd, 0);
      EXPECT_EQ(xm, m);
      EXPECT_EQ(pskit::compare(before, pskit::take(), "all", 0.0), "");
      continue;
    }
    const int a = m - static_cast<int>(c.rows.size());
    EXPECT_EQ(xlpcpd, 1);
    EXPECT_EQ(xmact, a);
    EXPECT_EQ(xm, a);
    EXPECT_EQ(xj, n + a);
    EXPECT_EQ(xmorig, m);
    // Kept rows to 1..a in order, removed rows from m down.
    for (int i = 1, next_kept = 0, next_gone = m + 1; i <= m; ++i) {
      const bool out = std::find(c.rows.begin(), c.rows.end(), i) != c.rows.end();
      EXPECT_EQ(xrperm[i], out ? --next_gone : ++next_kept) << i;
      EXPECT_EQ(row_data(xrperm[i]), rows[i]) << "row " << i << " at " << xrperm[i];
    }
    // The two files, column by column, rows renumbered, order kept.
    EXPECT_EQ(xjcpin[1], 1);
    EXPECT_EQ(xjcp[1], xaoff + 1);
    EXPECT_EQ(xjcpin[n + 1], xaoff + 1);
    EXPECT_EQ(xjcp[n + 1], end);
    int aside = 0;
    for (int j = 1; j <= n; ++j) {
      for (auto* part : {&kept[j], &gone[j]})
        for (Entry& e : *part) e.row = xrperm[e.row];
      EXPECT_EQ(entries(xjcpin[j], xjcpin[j + 1]), gone[j]) << "set-aside entries of column " << j;
      EXPECT_EQ(entries(xjcp[j], xjcp[j + 1]), kept[j]) << "LP entries of column " << j;
      EXPECT_EQ(xjcp[j + 1] - xjcp[j], xnenta[j]) << j;
      for (const Entry& e : kept[j]) EXPECT_LE(e.row, a);
      aside += static_cast<int>(gone[j].size());
    }
    EXPECT_EQ(xaoff, aside);
    // The compacted LP gives the same reduced costs for the same duals.
    for (int i = 1; i <= m; ++i)
      if (xrperm[i] <= a) xpi[xrperm[i]] = pi[i];
    xcmpdj();
    for (int j = 1; j <= n; ++j) EXPECT_DOUBLE_EQ(xdjsc[j], dj[j]) << j;
  }
}

TEST_F(Compaction, WorkedExampleRenumbersTheRowReferences) {
  preprocessed(pskit::random_lp(5, 6, 3u, 0.5), {2, 4}, {5});
  const int n = xn;
  xnhist = 4;
  prehis[1] = 5;        // a column
  prehis[2] = n + 2;    // row 2
  prehis[3] = n + 5;    // row 5
  prehis[4] = n + 4;    // row 4
  xstat[n + 2] = -(19 + n + 5);  // removed row 2 refers to row 5
  xstat[5] = -(19 + n + 2);      // a column's reference stays as it is
  xcmplp();
  ASSERT_EQ(xrtcod, 0);
  const std::vector<int> perm(xrperm + 1, xrperm + 6);
  EXPECT_EQ(perm, (std::vector<int>{1, 5, 2, 4, 3}));
  EXPECT_EQ(xm, 3);
  EXPECT_EQ(prehis[1], 5);
  EXPECT_EQ(prehis[2], n + 5);
  EXPECT_EQ(prehis[3], n + 3);
  EXPECT_EQ(prehis[4], n + 4);
  EXPECT_EQ(xstat[n + 5], -(19 + n + 3)) << "old row 2, now at 5, refers to row 5, now at 3";
  EXPECT_EQ(xstat[5], -(19 + n + 2));
  EXPECT_EQ(xmrhs[5], 2.5);  // old row 2
  EXPECT_EQ(xmrhs[4], 4.5);  // old row 4
  EXPECT_EQ(xmrhs[3], 5.5);  // old row 5
}

TEST_F(Compaction, RemovedRowsAreSavedOnlyForAnIntegerModelSolvedAsOne) {
  lpkit::DenseLp lp = pskit::random_lp(5, 6, 8u, 0.5);
  lp.type[2] = 1;
  struct Case {
    const char* name;
    int lpmip;
    std::vector<int> rows;
    bool saved;
  };
  const Case cases[] = {
      {"integer model, two rows removed", 1, {2, 4}, true},
      {"integer model solved as an LP", 0, {2, 4}, false},
      {"integer model, no row removed", 1, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    preprocessed(lp, c.rows, {});
    ASSERT_GE(xmxj, 1);
    xlpmip = c.lpmip;  // loaded as an LP (the integer layout is not built yet)
    for (int t = 1; t <= 5; ++t) {
      xstaol[t] = 99;
      xlbold[t] = xubold[t] = xscold[t] = xmrold[t] = -99.0;
    }
    const RowData row4 = row_data(4), row2 = row_data(2);
    xcmplp();
    ASSERT_EQ(xrtcod, 0);
    if (!c.saved) {
      EXPECT_EQ(xstaol[1], 99);
      EXPECT_EQ(xmrold[1], -99.0);
      continue;
    }
    // Position 4 holds old row 4, position 5 old row 2.
    int t = 1;
    for (const RowData* r : {&row4, &row2}) {
      EXPECT_EQ(xstaol[t], r->stat) << t;
      EXPECT_EQ(xlbold[t], r->lb) << t;
      EXPECT_EQ(xubold[t], r->ub) << t;
      EXPECT_EQ(xscold[t], r->factor) << t;
      EXPECT_EQ(xmrold[t], r->rhs) << t;
      ++t;
    }
    EXPECT_EQ(xstaol[3], 99);
  }
}

TEST_F(Compaction, TooLittleScratchLeavesTheLpWhole) {
  struct Case {
    const char* name;
    int which;  // 1: the row vectors do not fit, 2: the removed-entry file does not, 0: both fit exactly
  };
  const Case cases[] = {{"row vectors", 1}, {"removed-entry file", 2}, {"both fit exactly", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    preprocessed(pskit::random_lp(5, 8, 5u, 0.7), {2, 4}, {3});
    const int m = xm;
    const int rows_need = 6 * m, cols_need = xnzero + xnzero / 2 + 1;
    ASSERT_LT(rows_need, cols_need);  // the entries decide unless the rows fail first
    // The free space behind the blocks shrunk to what the case asks for.
    xbsize = xmelem - (c.which == 1 ? rows_need - 1 : c.which == 2 ? cols_need - 1 : cols_need);
    xfresp = xmelem - xbsize;
    const pskit::Snapshot before = pskit::take();
    std::vector<RowData> rows;
    for (int i = 1; i <= m; ++i) rows.push_back(row_data(i));
    xcmplp();
    if (c.which == 0) {
      EXPECT_EQ(xrtcod, 0);
      EXPECT_EQ(xlpcpd, 1);
      EXPECT_EQ(xm, 3);
      continue;
    }
    const long long e = static_cast<long long>(xbsize) + (c.which == 1 ? rows_need : cols_need);
    EXPECT_EQ(e, xmelem + 1LL);
    EXPECT_EQ(xrtcod, 1);
    EXPECT_EQ(xertyp, 19);
    EXPECT_EQ(xmemmb, static_cast<int>(8 * e / 1048576 + 1));
    EXPECT_EQ(xfresp, 0);
    EXPECT_EQ(xmact, m) << "every row stays visible";
    EXPECT_EQ(xm, m);
    EXPECT_EQ(xlpcpd, 0);
    EXPECT_EQ(pskit::compare(before, pskit::take(), "all", 0.0), "");
    for (int i = 1; i <= m; ++i) EXPECT_EQ(row_data(i), rows[i - 1]) << i;
  }
}

TEST_F(Compaction, ScalingAfterwardsDividesTheSetAsideEntriesByTheirColumnsOnly) {
  for (const std::vector<int>& removed : {std::vector<int>{2, 4}, std::vector<int>{1, 2, 3, 4, 5}}) {
    SCOPED_TRACE(std::to_string(removed.size()) + " rows removed");
    preprocessed(pskit::random_lp(5, 7, 13u, 0.5), removed, {6});
    xcmplp();
    ASSERT_EQ(xrtcod, 0);
    ASSERT_GT(xaoff, 0);
    std::vector<double> y1(xmmax + 1), y2(xmmax + 1);
    xy1 = y1.data();
    xy2 = y2.data();
    pskit::fill_solution(3u);
    const pskit::Snapshot before = pskit::take();
    xscale = 2;
    xscalm();  // xlppre 0: the method for preprocessed LPs
    ASSERT_EQ(xscflg, 2);
    for (int j = 1; j <= xn; ++j)
      for (int k = xjcpin[j]; k < xjcpin[j + 1]; ++k) {
        EXPECT_EQ(xia[k], before.aside[k - 1].row);
        EXPECT_DOUBLE_EQ(xa[k], before.aside[k - 1].value / xdscal[j]) << j;
      }
    xdscl1();
    EXPECT_EQ(pskit::compare(before, pskit::take(), "lp"), "");
    xy1 = xy2 = nullptr;
  }
}

}  // namespace
