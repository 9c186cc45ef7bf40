// The zero-half separator's parity system on models brought to their root
// by the root-pass kit: which rows it loads and how, the columns it drops
// before reducing, the column and row reductions on slacks and column
// values set by the test, the elimination through a tight row, a shrunk
// object that stops loading at its capacities, and the search's pair limit
// and the pool's refusal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/memory.h"
#include "engine/cuts/cpool.h"
#include "engine/cuts/rowstore.h"
#include "engine/cuts/sprow.h"
#include "engine/ipp/ippstate.h"
#include "engine/mip/cutpool.h"
#include "engine/pools/manager.h"
#include "engine/sepobjects/colwk.h"
#include "engine/sepobjects/zhobj.h"
#include "engine/separators/zhalf.h"
#include "engine/simplex/lpaccess.h"
#include "tests/engine/separators/rootpass_kit.h"

namespace {

using namespace orbe;
constexpr double kInf = 1e20;

// A model at its root with a zero-half object of its own sizes in a
// manager of the test's.
class ParitySystem : public testing::Test {
 protected:
  void start(const lpkit::DenseLp& lp, int nz = 0, int m = 0) {
    rootkit::Switches sw;
    sw.xstar = false;
    ASSERT_EQ(run.start(lp, sw), 0);
    mgr = xmmnew(10, 5);
    ASSERT_NE(mgr, nullptr);
    zhobj_create(mgr, o, nz != 0 ? nz : std::max(2000, 2 * xnzmax), m != 0 ? m : xm);
    ASSERT_NE(o, nullptr);
    zhobj_limits(o, xm, xnzero);
  }
  void TearDown() override {
    if (mgr != nullptr) {
      zhobj_destroy(mgr, o);
      EXPECT_EQ(mgr->inuse, 0);
      xmmdel(mgr);
    }
    run.end();
  }
  // Origin rows (model rows) of system row r, in stored order.
  std::vector<int> origin(int r) const {
    std::vector<int> v;
    for (int p = o->origin->start(r); p < o->origin->start(r) + o->origin->len(r); ++p) v.push_back(o->origin->col(p));
    return v;
  }
  int len(int r) const { return rowset_len(o->sys, r); }
  // A pool too small for any cut: it refuses every one (destroyed by the test).
  CutPool* refusing_pool() {
    std::int32_t nz = 3, cuts = 1;
    CutPool* p = nullptr;
    cpool_create(mgr, p, nz, cuts);
    if (p != nullptr) xcpini(p);
    return p;
  }
  double parity(int r) const { return rowset_rhs(o->sys, r); }

  rootkit::RootRun run;
  SizeClassManager* mgr = nullptr;
  ZhObj* o = nullptr;
};

// Binaries x1..x5, x6 an integer column in [0, 1], x7 free.
lpkit::DenseLp loading_model() {
  lpkit::DenseLp lp(7, 7);
  lp.maximise = true;
  for (int j = 1; j <= 7; ++j) {
    lp.c[j] = 1.0 + 0.1 * j;
    lp.ub[j] = 1.0;
    lp.type[j] = 1;
  }
  lp.lb[7] = -kInf;
  lp.ub[7] = kInf;
  lp.c[7] = 0.0;
  lp.row(1, -kInf, 1.0, {1, 1, 0, 0, 0, 0, 0});      // loaded: parity 1, two columns
  lp.row(2, -kInf, 2.0, {1.5, 0, 1, 0, 0, 0, 0});    // a fractional coefficient: never loaded
  lp.row(3, -kInf, 1.0, {0, 0, 1, 0, 0, 0, 1});      // a free column: never loaded
  lp.row(4, 1.0, kInf, {0, 1, 1, 0, 0, 0, 0});       // lower side only: negated, parity 1
  lp.row(5, -kInf, 2.0, {2, 0, 0, 2, 0, 0, 0});      // even coefficients and rhs: an empty even row
  lp.row(6, -kInf, 3.0, {1, 0, 0, 2, 2, 0, 0});      // one odd column, parity 1
  lp.row(7, -kInf, 1.5, {0, 0, 0, 0, 1, 1, 0});      // a fractional rhs: never loaded
  return lp;
}

TEST_F(ParitySystem, LoadsTheIntegralRowsAsParities) {
  ASSERT_NO_FATAL_FAILURE(start(loading_model()));
  xzhbld(o);
  struct Want {
    int row;
    int len;
    double parity;
  };
  const std::vector<Want> want = {{1, 2, 1.0}, {4, 2, 1.0}, {5, 0, 0.0}, {6, 1, 1.0}};
  ASSERT_EQ(rowset_nextrow(o->sys) - 1, static_cast<int>(want.size()));
  for (int r = 1; r <= static_cast<int>(want.size()); ++r) {
    EXPECT_EQ(origin(r), std::vector<int>{want[r - 1].row}) << r;
    EXPECT_EQ(len(r), want[r - 1].len) << r;
    EXPECT_EQ(parity(r), want[r - 1].parity) << r;
    for (int p = rowset_start(o->sys, r); p < rowset_start(o->sys, r) + len(r); ++p)
      EXPECT_EQ(rowset_val(o->sys, p), 1.0);
  }
  // Slacks at the LP point: rhs less the activity in the shifted columns.
  EXPECT_NEAR(o->slack(1), 1.0 - xgetx(1) - xgetx(2), 1e-12);
  EXPECT_NEAR(o->slack(2), -1.0 + xgetx(2) + xgetx(3), 1e-12);
  EXPECT_NEAR(o->slack(4), 3.0 - xgetx(1) - 2 * xgetx(4) - 2 * xgetx(5), 1e-12);
  // The transposed store lists each column's rows.
  EXPECT_EQ(rowset_tlen(o->sys, 2), 2);
  EXPECT_EQ(rowset_tlen(o->sys, 4), 0);
  EXPECT_EQ(rowset_tlen(o->sys, 7), 0);
  EXPECT_NEAR(o->xbar(7), -kInf, 0.0);
}

// A column at its bound leaves before any reduction; the columns of the
// system stay active.
TEST_F(ParitySystem, ColumnsAtABoundLeave) {
  ASSERT_NO_FATAL_FAILURE(start(loading_model()));
  xzhbld(o);
  xzhact(o);
  EXPECT_EQ(o->nrows, 4);
  EXPECT_EQ(o->ncols, 7);
  xzhbnd(o);
  for (int j = 1; j <= 6; ++j) {
    const bool at = std::fabs(xgetx(j) - xgetlb(j)) <= 1e-9;
    EXPECT_EQ(o->colpos(j) == 0, at) << j;
    if (at) {
      EXPECT_EQ(rowset_tlen(o->sys, j), 0) << j;
    }
  }
  for (int k = 1; k <= o->ncols; ++k) EXPECT_EQ(o->colpos(o->actcols(k)), k);
}

// x1 + x2 <= 1, x2 + x3 <= 1, x1 + x3 <= 1, 2x1 + 2x2 <= 2, 2x2 + 2x3 <= 3,
// x1 + x4 <= 1 over binaries, max x1 + x2 + x3 + x4 / 10 (the LP point
// 1/2 everywhere).
lpkit::DenseLp reduction_model() {
  lpkit::DenseLp lp(6, 4);
  lp.maximise = true;
  for (int j = 1; j <= 4; ++j) {
    lp.c[j] = j == 4 ? 0.1 : 1.0;
    lp.ub[j] = 1.0;
    lp.type[j] = 1;
  }
  lp.row(1, -kInf, 1.0, {1, 1, 0, 0});
  lp.row(2, -kInf, 1.0, {0, 1, 1, 0});
  lp.row(3, -kInf, 1.0, {1, 0, 1, 0});
  lp.row(4, -kInf, 2.0, {2, 2, 0, 0});
  lp.row(5, -kInf, 3.0, {0, 2, 2, 0});
  lp.row(6, -kInf, 1.0, {1, 0, 0, 1});
  return lp;
}

// The singleton x4 folds its value into row 6's slack: the row stays at
// 0.4 and goes above it; the empty even row goes, the empty odd row stays
// up to slack 0.4; a row of slack 0.41 goes.
TEST_F(ParitySystem, FoldsAndRowReductions) {
  ASSERT_NO_FATAL_FAILURE(start(reduction_model()));
  struct Case {
    double xbar4, slack6, slack5, slack1;
    bool row6, row5, row1;
  };
  const Case cases[] = {
      {0.3, 0.1, 0.4, 0.0, true, true, true},
      {0.31, 0.1, 0.41, 0.41, false, false, false},
  };
  for (const Case& c : cases) {
    xzhbld(o);
    xzhact(o);
    ASSERT_EQ(o->nrows, 6);
    o->xbar(4) = c.xbar4;
    o->slack(6) = c.slack6;
    o->slack(5) = c.slack5;
    o->slack(1) = c.slack1;
    for (int r : {2, 3, 4}) o->slack(r) = 0.0;
    EXPECT_TRUE(xzhcrd(o));
    EXPECT_EQ(o->colpos(4), 0);
    if (c.row6) {
      EXPECT_NEAR(o->slack(6), c.xbar4 + c.slack6, 1e-12);
    }
    EXPECT_EQ(o->rowpos(6) != 0, c.row6);
    EXPECT_TRUE(xzhrrd(o));
    EXPECT_EQ(o->rowpos(4), 0);  // empty and even
    EXPECT_EQ(o->rowpos(5) != 0, c.row5);
    EXPECT_EQ(o->rowpos(1) != 0, c.row1);
    EXPECT_FALSE(xzhrrd(o));  // nothing left to remove
    for (int k = 1; k <= o->nrows; ++k) EXPECT_EQ(o->rowpos(o->actrows(k)), k);
  }
}

// A tight row pivots its column out of the others: x2 leaves row 1 through
// row 2 (x1 + x2 + x2 + x3 = x1 + x3 mod 2, origins {1, 2}, slack kept) and
// row 2 is moved to the front.
TEST_F(ParitySystem, EliminationThroughATightRow) {
  ASSERT_NO_FATAL_FAILURE(start(reduction_model()));
  xzhbld(o);
  xzhact(o);
  for (int r = 1; r <= 6; ++r) o->slack(r) = r == 2 ? 0.0 : 0.2;
  for (int j = 1; j <= 4; ++j) o->xbar(j) = j == 2 ? 0.9 : 0.1 * j;
  ASSERT_TRUE(xzhelm(o));
  EXPECT_EQ(o->actrows(1), 2);
  std::vector<int> sum = origin(1);
  std::sort(sum.begin(), sum.end());
  EXPECT_EQ(sum, (std::vector<int>{1, 2}));
  EXPECT_EQ(len(1), 2);
  EXPECT_DOUBLE_EQ(parity(1), 0.0);
  EXPECT_EQ(rowset_tlen(o->sys, 2), 1);  // x2 in its pivot only
  EXPECT_NEAR(o->slack(1), 0.2, 1e-12);
}

// An object shrunk below the model: loading stops at its two rows (the
// limits say six) and no slack is written beyond them.
TEST_F(ParitySystem, AShrunkObjectStopsAtItsCapacity) {
  ASSERT_NO_FATAL_FAILURE(start(reduction_model(), 2000, 2));
  EXPECT_EQ(o->rowlim, 6);
  xzhbld(o);
  EXPECT_EQ(rowset_nextrow(o->sys) - 1, 2);
  xzhact(o);
  EXPECT_EQ(o->nrows, 2);
}

}  // namespace

namespace {

// The hand-over of an origin set: the triangle's three rows at the LP point
// 1/2 give x1 + x2 + x3 <= 1 (violation 1/2), taken by the pool; above its
// least violation nothing is handed over and the stop flag stays clear; a
// set naming a row with a fractional coefficient gives no cut. The pair
// comes back cleared every time.
TEST_F(ParitySystem, TheHandOverOfAnOriginSet) {
  ASSERT_NO_FATAL_FAILURE(start(reduction_model()));
  ASSERT_NE(xcutpl, 0);
  CutPool* pool = cpool_at(xcutpl);
  ColumnWorkArea* wk = nullptr;
  colwk_create(mgr, wk);
  ASSERT_NE(wk, nullptr);
  struct Case {
    const char* what;
    std::vector<int> rows;
    double minviol;
    bool added;
  };
  const Case cases[] = {
      {"triangle", {1, 2, 3}, 0.3, true},
      {"triangle above its violation", {1, 2, 3}, 0.6, false},
      {"one row", {1}, 0.3, false},
  };
  for (const Case& c : cases) {
    const int before = pool->nactive;
    o->minviol = c.minviol;
    sprow_clear(o->pa->second);
    for (int i : c.rows) sprow_set(o->pa->second, i);
    bool stop = true;
    EXPECT_EQ(xzhadd(o, wk, pool, o->pa, o->pb->cut, stop), c.added) << c.what;
    EXPECT_FALSE(stop) << c.what;
    EXPECT_EQ(pool->nactive - before, c.added ? 1 : 0) << c.what;
    EXPECT_EQ(sprow_nnz(o->pa->second), 0) << c.what;
    EXPECT_EQ(cutrow_nnz(o->pa->cut), 0) << c.what;
  }
  colwk_destroy(mgr, wk);
}

TEST_F(ParitySystem, AFractionalOriginRowVoidsTheCut) {
  ASSERT_NO_FATAL_FAILURE(start(loading_model()));
  CutPool* pool = cpool_at(xcutpl);
  ColumnWorkArea* wk = nullptr;
  colwk_create(mgr, wk);
  ASSERT_NE(wk, nullptr);
  const int before = pool->nactive;
  sprow_clear(o->pa->second);
  for (int i : {1, 2, 4}) sprow_set(o->pa->second, i);
  bool stop = true;
  EXPECT_FALSE(xzhadd(o, wk, pool, o->pa, o->pb->cut, stop));
  EXPECT_FALSE(stop);
  EXPECT_EQ(pool->nactive, before);
  EXPECT_EQ(sprow_nnz(o->pa->second), 0);
  colwk_destroy(mgr, wk);
}

}  // namespace

namespace {

// A pool too small for the cut refuses it: the hand-over answers false
// with the stop flag set, and the pair comes back cleared.
TEST_F(ParitySystem, AFullPoolSetsTheStopFlag) {
  ASSERT_NO_FATAL_FAILURE(start(reduction_model()));
  std::int32_t nz = 3, cuts = 1;
  CutPool* tiny = nullptr;
  cpool_create(mgr, tiny, nz, cuts);
  ASSERT_NE(tiny, nullptr);
  xcpini(tiny);
  ColumnWorkArea* wk = nullptr;
  colwk_create(mgr, wk);
  ASSERT_NE(wk, nullptr);
  sprow_clear(o->pa->second);
  for (int i : {1, 2, 3}) sprow_set(o->pa->second, i);
  bool stop = false;
  EXPECT_FALSE(xzhadd(o, wk, tiny, o->pa, o->pb->cut, stop));
  EXPECT_TRUE(stop);
  EXPECT_EQ(sprow_nnz(o->pa->second), 0);
  colwk_destroy(mgr, wk);
  cpool_destroy(mgr, tiny);
}

}  // namespace

namespace {

// The columns of the cuts the pool stores while a test runs.
std::vector<std::vector<int>> g_stored;
void observe(const CutRow* c, int) {
  std::vector<int> cols;
  for (int k = 1; k <= cutrow_nnz(c); ++k) cols.push_back(cutrow_index(c, k));
  g_stored.push_back(cols);
}

// The search's pairs. Columns c, d (1, 2) carry twelve copies of the odd
// row x_c + x_d <= 1, columns e, f (3, 4) twelve copies of the even row
// x_e + x_f <= 2; then 55 blocks k of two columns a_k, b_k (4 + 2k - 1,
// 4 + 2k) with the odd row x_a + x_b <= 1 and the even row x_a - x_b <= 0.
// A block's two rows sum to 2 x_a <= 1: their pair is empty modulo 2 and,
// with both rows tight, promising; its cut x_a <= 0 is violated by 1/2 at
// x_a = x_b = 1/2 (the LP point of blocks 11 .. 55) and not at all at
// x_a = x_b = 0 (blocks 1 .. 10, made promising by hand). Every other pair
// of opposite parity spans four columns of x̄ 1/2. Two copies of the same
// row pair to an empty even row of slack 0 too, but their parities agree.
constexpr int kCopies = 12, kBlocks = 55, kDuds = 10;
int col_a(int k) { return 4 + 2 * k - 1; }

lpkit::DenseLp pairs_model() {
  const int n = 4 + 2 * kBlocks, m = 2 * kCopies + 2 * kBlocks;
  lpkit::DenseLp lp(m, n);
  lp.maximise = true;
  for (int j = 1; j <= n; ++j) {
    lp.ub[j] = 1.0;
    lp.type[j] = 1;
    lp.c[j] = 1.0;
  }
  int i = 0;
  std::vector<double> a(static_cast<std::size_t>(n), 0.0);
  const auto put = [&](double lo, double hi, std::vector<std::pair<int, double>> e) {
    std::fill(a.begin(), a.end(), 0.0);
    for (const auto& [j, v] : e) a[static_cast<std::size_t>(j - 1)] = v;
    lp.row(++i, lo, hi, a);
  };
  for (int t = 0; t < kCopies; ++t) put(-kInf, 1.0, {{1, 1.0}, {2, 1.0}});
  for (int t = 0; t < kCopies; ++t) put(-kInf, 2.0, {{3, 1.0}, {4, 1.0}});
  for (int k = 1; k <= kBlocks; ++k) {
    const int ja = col_a(k), jb = ja + 1;
    put(-kInf, 1.0, {{ja, 1.0}, {jb, 1.0}});
    put(-kInf, 0.0, {{ja, 1.0}, {jb, -1.0}});
    lp.c[ja] = k <= kDuds ? -1.0 : 1.0;
    lp.c[jb] = k <= kDuds ? -1.0 : 0.1;
  }
  return lp;
}

// The system of pairs_model with every row tight and the columns of the
// copies and the blocks 1 .. 10 at x̄ 1/2.
void tight_pairs(ZhObj* o) {
  xzhbld(o);
  xzhact(o);
  ASSERT_EQ(o->nrows, 2 * kCopies + 2 * kBlocks);
  for (int r = 1; r <= o->nrows; ++r) o->slack(r) = 0.0;
  for (int j = 1; j <= 4; ++j) o->xbar(j) = 0.5;
  for (int k = 1; k <= kDuds; ++k) o->xbar(col_a(k)) = o->xbar(col_a(k) + 1) = 0.5;
}

// Pairs are tried only when their parities differ (the copies' 132 pairs of
// equal parity would pass the slack test), and after the 50th hand-over no
// pair is tried, whatever came of the hand-overs: the ten blocks whose cut
// is not violated count, so the cuts are those of blocks 11 .. 50.
TEST_F(ParitySystem, PairsOfOppositeParityUpToTheFiftiethHandOver) {
  ASSERT_NO_FATAL_FAILURE(start(pairs_model()));
  ASSERT_NO_FATAL_FAILURE(tight_pairs(o));
  ColumnWorkArea* wk = nullptr;
  colwk_create(mgr, wk);
  ASSERT_NE(wk, nullptr);
  CutPool* pool = cpool_at(xcutpl);
  const int offered = pool->offered;
  g_stored.clear();
  xcpobs = observe;
  EXPECT_TRUE(xzhsrc(o, wk, pool));
  xcpobs = nullptr;
  std::vector<std::vector<int>> want;
  for (int k = kDuds + 1; k <= 50; ++k) want.push_back({col_a(k)});
  EXPECT_EQ(g_stored, want);
  EXPECT_EQ(pool->offered - offered, 50 - kDuds);
  // A pool that refuses the first cut stops the search there.
  CutPool* tiny = refusing_pool();
  ASSERT_NE(tiny, nullptr);
  ASSERT_NO_FATAL_FAILURE(tight_pairs(o));
  EXPECT_FALSE(xzhsrc(o, wk, tiny));
  EXPECT_EQ(tiny->offered, 1);
  EXPECT_EQ(tiny->fullcuts, 1);
  cpool_destroy(mgr, tiny);
  colwk_destroy(mgr, wk);
}

// Three rows 2 x_a + 2 x_b <= 1 are empty and odd with slack 0 at the LP
// point: each gives the cut x_a + x_b <= 0 (violated by 1/2 there). Written
// into the system as 0.4, 0.41 and 0, the first and the third are handed
// over and leave, the second stays; a pool that refuses the first cut ends
// the scan with it, the rows left in place.
TEST_F(ParitySystem, EmptyOddRowsUntilTheFirstRefusal) {
  lpkit::DenseLp lp(3, 6);
  lp.maximise = true;
  for (int j = 1; j <= 6; ++j) {
    lp.ub[j] = 1.0;
    lp.type[j] = 1;
    lp.c[j] = 1.0;
  }
  for (int i = 1; i <= 3; ++i) {
    std::vector<double> a(6, 0.0);
    a[2 * i - 2] = a[2 * i - 1] = 2.0;
    lp.row(i, -kInf, 1.0, a);
  }
  ASSERT_NO_FATAL_FAILURE(start(lp));
  ColumnWorkArea* wk = nullptr;
  colwk_create(mgr, wk);
  ASSERT_NE(wk, nullptr);
  CutPool* tiny = refusing_pool();
  ASSERT_NE(tiny, nullptr);
  for (CutPool* pool : {tiny, cpool_at(xcutpl)}) {
    const bool refuses = pool == tiny;
    SCOPED_TRACE(refuses ? "refusing pool" : "phase pool");
    xzhbld(o);
    xzhact(o);
    ASSERT_EQ(o->nrows, 3);
    for (int r = 1; r <= 3; ++r) {
      ASSERT_EQ(len(r), 0);
      ASSERT_EQ(parity(r), 1.0);
      ASSERT_NEAR(o->slack(r), 0.0, 1e-9);
    }
    if (!refuses) {
      o->slack(1) = 0.4;
      o->slack(2) = 0.41;
    }
    const int offered = pool->offered;
    EXPECT_EQ(xzhemp(o, wk, pool), !refuses);
    EXPECT_EQ(pool->offered - offered, refuses ? 1 : 2);
    ASSERT_EQ(o->nrows, refuses ? 3 : 1);
    if (!refuses) {
      EXPECT_EQ(o->actrows(1), 2);
    }
  }
  cpool_destroy(mgr, tiny);
  colwk_destroy(mgr, wk);
}

// A single odd row is handed over when its slack and its odd columns' x̄
// add up to at most 0.4: row 1, x1 + 2 x2 <= 1 (odd column x1), at the LP
// point x1 = 0, x2 = 1/2 gives x2 <= 0, violated by 1/2, whatever slack
// and x̄ the test writes into the system. Row 2 is even and never tried
// alone (its halved row would have an integral side and no violation).
TEST_F(ParitySystem, ASingleOddRowAtSlackAndColumnValues) {
  lpkit::DenseLp lp(2, 4);
  lp.maximise = true;
  for (int j = 1; j <= 4; ++j) {
    lp.ub[j] = 1.0;
    lp.type[j] = 1;
  }
  lp.c = {0.0, -1.0, 1.0, -1.0, 1.0};
  lp.row(1, -kInf, 1.0, {1, 2, 0, 0});
  lp.row(2, -kInf, 2.0, {0, 0, 1, 2});
  ASSERT_NO_FATAL_FAILURE(start(lp));
  ColumnWorkArea* wk = nullptr;
  colwk_create(mgr, wk);
  ASSERT_NE(wk, nullptr);
  CutPool* pool = cpool_at(xcutpl);
  struct Case {
    double slack, xbar;
    bool handed;
  };
  for (const Case& c : {Case{0.1, 0.3, true}, Case{0.1, 0.31, false}, Case{0.0, 0.4, true}, Case{0.4, 0.0, true},
                        Case{0.41, 0.0, false}}) {
    SCOPED_TRACE(testing::Message() << c.slack << " " << c.xbar);
    xzhbld(o);
    xzhact(o);
    ASSERT_EQ(o->nrows, 2);
    ASSERT_EQ(len(1), 1);
    ASSERT_EQ(parity(1), 1.0);
    ASSERT_EQ(parity(2), 0.0);
    o->levels = 1;
    o->slack(1) = c.slack;
    o->xbar(1) = c.xbar;
    o->slack(2) = 0.0;
    o->xbar(3) = 0.0;
    const int offered = pool->offered;
    g_stored.clear();
    xcpobs = observe;
    EXPECT_TRUE(xzhsrc(o, wk, pool));
    xcpobs = nullptr;
    EXPECT_EQ(pool->offered - offered, c.handed ? 1 : 0);
    EXPECT_EQ(g_stored, c.handed ? std::vector<std::vector<int>>{{2}} : std::vector<std::vector<int>>{});
  }
  colwk_destroy(mgr, wk);
}

}  // namespace
