// Row sets, row-set pairs and cut pairs: their edge cases, the parallel and
// dominated row filters, and the cut pair combination whose second row
// keeps the multipliers of its cut row.
#include "engine/cuts/rowset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/cuts/rowobj.h"
#include "engine/pools/pooled.h"
#include "tests/engine/cuts/cuts_kit.h"

namespace {

using namespace orbe;
using Entries = std::vector<std::pair<int, double>>;

constexpr double kInf = 1e20;

class RowSets : public cutkit::FrameTest {
 protected:
  void SetUp() override {
    cutkit::FrameTest::SetUp();
    vars_ = std::make_unique<cutkit::Vars>(6, 0);
    cutrow_create(mgr, cut_, xj);
    cutpair_create(mgr, pair_, xj);
    cutpair_create(mgr, other_, xj);
    ASSERT_TRUE(cut_ && pair_ && other_);
  }
  void TearDown() override {
    cutrow_free(mgr, cut_);
    cutpair_free(mgr, pair_);
    cutpair_free(mgr, other_);
    vars_.reset();
    cutkit::FrameTest::TearDown();
  }
  // Loads a cut row (cleared) with its entries and sides.
  static void load(CutRow* c, const Entries& e, double lhs, double rhs) {
    cutkit::load(c->row, e);
    c->lhs = lhs;
    c->rhs = rhs;
    c->id = -1;
  }
  // Appends the rows (with their sides) to a row set.
  static void fill(RowSet* s, CutRow* c, const std::vector<std::pair<Entries, double>>& rows) {
    for (const auto& [e, rhs] : rows) {
      load(c, e, -kInf, rhs);
      ASSERT_TRUE(rowset_addcut(s, c));
    }
  }
  std::unique_ptr<cutkit::Vars> vars_;
  CutRow* cut_ = nullptr;
  CutPair* pair_ = nullptr;
  CutPair* other_ = nullptr;
};

TEST_F(RowSets, CutsGoInAndComeBackWithTheirSides) {
  RowSet* s = nullptr;
  rowset_create(mgr, s, 20, 4, 20, xn);
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->transposed, nullptr);
  load(cut_, {{1, 1.0}, {3, 2.0}}, -1.0, 4.0);
  ASSERT_TRUE(rowset_addcut(s, cut_));
  load(cut_, {{3, 5.0}}, -kInf, 7.0);
  ASSERT_TRUE(rowset_addcut(s, cut_));
  EXPECT_EQ(rowset_nextrow(s), 3);
  EXPECT_EQ(rowset_lhs(s, 1), -1.0);
  EXPECT_EQ(rowset_rhs(s, 2), 7.0);
  // Back into a cut: added to what it holds, sides and id from the set.
  load(cut_, {{2, 9.0}}, 0.0, 0.0);
  rowset_getcut(s, cut_, 1);
  EXPECT_EQ(cutrow_nnz(cut_), 3);
  EXPECT_EQ(cutrow_get(cut_, 2), 9.0);
  EXPECT_EQ(cutrow_get(cut_, 3), 2.0);
  EXPECT_EQ(cut_->lhs, -1.0);
  EXPECT_EQ(cut_->rhs, 4.0);
  EXPECT_EQ(cut_->id, 1);
  // Replacing row 1 stores its sides too.
  load(cut_, {{4, 1.0}}, -kInf, 2.0);
  ASSERT_TRUE(rowset_setcut(s, cut_, 1));
  EXPECT_EQ(rowset_rhs(s, 1), 2.0);
  EXPECT_EQ(rowset_lhs(s, 1), -kInf);
  // The transposed rows, a column as a tagged row; unlinking row 2 before
  // deleting it leaves no reference to it.
  rowstore_transp(s->rows, s->transposed);
  TaggedRow* t = nullptr;
  tagrow_create(mgr, t, 4);
  ASSERT_NE(t, nullptr);
  rowset_tgetrow(s, t, 3);
  EXPECT_EQ(t->tag, 3);
  EXPECT_EQ(tagrow_nnz(t), 1);
  EXPECT_EQ(tagrow_index(t, 1), 2);
  rowset_unlink(s, 2);
  rowset_delrow(s, 2);
  for (int c = 1; c <= xn; ++c)
    for (int p = rowset_tstart(s, c); p < rowset_tstart(s, c) + rowset_tlen(s, c); ++p) EXPECT_NE(rowset_tcol(s, p), 2);
  EXPECT_EQ(rowset_tlen(s, 4), 1);
  tagrow_free(mgr, t);
  rowset_init(s);
  EXPECT_EQ(rowset_nextrow(s), 1);
  EXPECT_EQ(rowset_tnextrow(s), 1);
  rowset_free(mgr, s);
  EXPECT_EQ(s, nullptr);
}

// Without an lhs array only the rhs is stored, and getcut leaves the cut's
// lhs as it is; a row that does not fit stores nothing.
TEST_F(RowSets, SidesGoWhereArraysExist) {
  RowSet* s = nullptr;
  rowset_create(mgr, s, 4, 2, 0, 0, false, false, false, true);
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->lhs.associated);
  EXPECT_TRUE(s->rhs.associated);
  EXPECT_EQ(s->transposed, nullptr);
  load(cut_, {{1, 1.0}}, -3.0, 4.0);
  ASSERT_TRUE(rowset_addcut(s, cut_));
  load(cut_, {}, 5.0, 6.0);
  rowset_getcut(s, cut_, 1);
  EXPECT_EQ(cut_->lhs, 5.0);
  EXPECT_EQ(cut_->rhs, 4.0);
  load(cut_, {{2, 1.0}}, -3.0, 5.0);
  ASSERT_TRUE(rowset_addcut(s, cut_));
  load(cut_, {{1, 1.0}, {2, 1.0}, {3, 1.0}}, -1.0, 8.0);
  EXPECT_FALSE(rowset_addcut(s, cut_));  // no third row
  EXPECT_EQ(rowset_nextrow(s), 3);
  EXPECT_FALSE(rowset_setcut(s, cut_, 1));  // row 2 behind it, 3 + 3 > 4 positions at the end
  EXPECT_EQ(rowset_rhs(s, 1), 4.0);
  EXPECT_EQ(rowset_len(s, 1), 1);
  rowset_free(mgr, s);
}

TEST_F(RowSets, ParallelRowsGoTheWeakerFirst) {
  RowSet* s = nullptr;
  rowset_create(mgr, s, 60, 8, 60, xn);
  ASSERT_NE(s, nullptr);
  fill(s, cut_,
       {{{{1, 1.0}, {2, 2.0}}, 4.0},
        {{{2, 4.0}, {1, 2.0}}, 6.0},    // twice row 1 with rhs 3: tighter, row 1 goes
        {{{1, 3.0}, {2, 6.0}}, 12.0},   // three times with rhs 4: weaker than row 2
        {{{1, -1.0}, {2, -2.0}}, 1.0},  // opposite direction: not parallel
        {{{1, 1.0}, {3, 2.0}}, 1.0},
        {{{1, 1.0}, {2, 2.000001}}, 1.0}});  // not proportional
  rowstore_transp(s->rows, s->transposed);
  std::vector<std::pair<int, int>> told;
  EXPECT_EQ(rowset_duprow(s, [&](int d, int k) { told.emplace_back(d, k); }), 2);
  EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{1, 2}, {3, 2}}));
  EXPECT_EQ(rowset_len(s, 1), 0);
  EXPECT_EQ(rowset_len(s, 3), 0);
  EXPECT_EQ(rowset_len(s, 4), 2);
  for (int p = rowset_tstart(s, 1); p < rowset_tstart(s, 1) + rowset_tlen(s, 1); ++p) {
    EXPECT_NE(rowset_tcol(s, p), 1);
    EXPECT_NE(rowset_tcol(s, p), 3);
  }
  rowset_free(mgr, s);
}

TEST_F(RowSets, DominatedRowsGo) {
  for (int j = 1; j <= 3; ++j) vars_->bounds(j, 0.0, 10.0);
  vars_->bounds(4, -5.0, 5.0);
  RowSet* s = nullptr;
  rowset_create(mgr, s, 60, 8);
  ASSERT_NE(s, nullptr);
  fill(s, cut_,
       {{{{1, 2.0}, {2, 2.0}}, 2.0},            // x1 + x2 <= 1
        {{{1, 1.0}, {2, 0.5}}, 2.0},            // dominated by row 1 (x >= 0)
        {{{1, 1.0}, {4, 1.0}}, 4.0},            // x4 may be negative: kept
        {{{1, 1.0}, {2, 1.0}, {3, 1.0}}, 0.5},  // dominates nothing of the above
        {{{3, 1.0}}, -1.0}});                   // a negative rhs: not compared
  std::vector<std::pair<int, int>> told;
  EXPECT_EQ(rowset_domrow(s, [&](int d, int k) { told.emplace_back(d, k); }), 2);
  // Row 1 (x1 + x2 <= 1) is itself implied by row 4 (x1 + x2 + x3 <= 0.5).
  EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{1, 4}, {2, 4}}));
  EXPECT_EQ(rowset_len(s, 3), 2);
  EXPECT_EQ(rowset_len(s, 5), 1);
  rowset_free(mgr, s);
}

TEST_F(RowSets, SameConstraintUpToScaling) {
  RowSet* s = nullptr;
  rowset_create(mgr, s, 60, 8);
  ASSERT_NE(s, nullptr);
  const struct {
    Entries e;
    double lhs, rhs;
  } rows[] = {
      {{{1, 1.0}, {2, 2.0}}, -kInf, 4.0},    // 1
      {{{1, 2.0}, {2, 4.0}}, -kInf, 8.0},    // 2: row 1 times 2
      {{{1, -1.0}, {2, -2.0}}, -4.0, kInf},  // 3: row 1 reversed
      {{{1, 1.0}, {2, 2.0}}, -kInf, 5.0},    // 4: another rhs
      {{{1, 1.0}, {2, 2.0}}, 0.0, 0.0},      // 5: rhs 0
      {{{1, 3.0}, {2, 6.0}}, 0.0, 0.0},      // 6: rhs 0, scaled coefficients
      {{{1, 1.0}, {2, 2.0}}, 1.0, 4.0},      // 7: row 1 with an lhs
      {{{1, 2.0}, {2, 4.0}}, 2.0, 8.0},      // 8: row 7 times 2
  };
  for (const auto& r : rows) {
    load(cut_, r.e, r.lhs, r.rhs);
    ASSERT_TRUE(rowset_addcut(s, cut_));
  }
  EXPECT_TRUE(rowset_parrow(s, 1, 2));
  EXPECT_TRUE(rowset_parrow(s, 3, 1));
  EXPECT_FALSE(rowset_parrow(s, 1, 4));
  EXPECT_TRUE(rowset_parrow(s, 5, 5));
  EXPECT_FALSE(rowset_parrow(s, 5, 6));  // with rhs 0 the coefficients are compared as they stand
  EXPECT_TRUE(rowset_parrow(s, 7, 8));
  EXPECT_FALSE(rowset_parrow(s, 1, 7));
  rowset_free(mgr, s);
}

// ---- row-set pairs ----

TEST_F(RowSets, PairsGoInAndComeBackWithoutBounds) {
  RowSetPair* s = nullptr;
  rspair_create(mgr, s, 6, 3);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(rspair_isempty(s));
  // Stale columns behind the next positions count as occupied.
  for (int p = 1; p <= 6; ++p) s->first->col(p) = s->second->col(p) = 99;
  // An empty cut is no pair, whatever its second row holds.
  cutpair_2set(pair_, 2, 1.0);
  EXPECT_FALSE(rspair_add(s, pair_));
  load(pair_->cut, {{1, 2.0}, {3, 1.0}}, -1.0, 5.0);
  pair_->scalar = 1.5;
  ASSERT_TRUE(rspair_add(s, pair_));
  EXPECT_FALSE(rspair_isempty(s));
  EXPECT_EQ(rspair_scal(s, 1), 1.5);
  cutpair_init(other_);
  rspair_getpair(s, other_, 1);
  EXPECT_EQ(cutpair_rhs(other_), 0.0);
  EXPECT_EQ(cutpair_lhs(other_), 0.0);
  EXPECT_EQ(cutpair_id(other_), 1);
  EXPECT_EQ(cutpair_scal(other_), 1.5);
  EXPECT_EQ(cutpair_get(other_, 1), 2.0);
  EXPECT_EQ(cutpair_2get(other_, 2), 1.0);
  // Replacing pair 1; a pair too long for either store stores nothing.
  load(pair_->cut, {{4, 1.0}}, -kInf, 1.0);
  pair_->scalar = -2.0;
  ASSERT_TRUE(rspair_setpair(s, pair_, 1));
  EXPECT_EQ(rspair_scal(s, 1), -2.0);
  EXPECT_EQ(rspair_len(s, 1), 1);
  for (int j = 1; j <= 6; ++j) cutpair_2set(pair_, j, 1.0);
  for (int j = 1; j <= 5; ++j) cutpair_set(pair_, j, 1.0);
  pair_->scalar = 9.0;
  EXPECT_FALSE(rspair_add(s, pair_));
  EXPECT_EQ(rspair_nextrow(s), 2);
  cutpair_init(pair_);
  load(pair_->cut, {{1, 1.0}}, -kInf, 1.0);
  for (int j = 1; j <= 6; ++j) cutpair_2set(pair_, j, 1.0);  // fits the first store, not the second
  EXPECT_FALSE(rspair_setpair(s, pair_, 1));
  EXPECT_EQ(rspair_scal(s, 1), -2.0);
  EXPECT_EQ(rspair_len(s, 1), 1);
  // Without a scalar array the scalar comes back 0.
  xparel(mgr, s->scal);
  cutpair_init(other_);
  other_->scalar = 4.0;
  rspair_getpair(s, other_, 1);
  EXPECT_EQ(cutpair_scal(other_), 0.0);
  rspair_delpair(s, 1);
  EXPECT_EQ(rspair_len(s, 1), 0);
  EXPECT_EQ(s->second->len(1), 0);
  rspair_compress(s);
  EXPECT_EQ(rspair_nextpos(s), 1);
  rspair_init(s);
  EXPECT_TRUE(rspair_isempty(s));
  rspair_free(mgr, s);
  EXPECT_EQ(s, nullptr);
}

// A pair without a second store keeps its cut rows and scalars only.
TEST_F(RowSets, APairSetWithoutItsSecondStoreSkipsIt) {
  RowSetPair* s = nullptr;
  rspair_create(mgr, s, 10, 3);
  ASSERT_NE(s, nullptr);
  RowStore* second = s->second;
  s->second = nullptr;
  load(pair_->cut, {{1, 2.0}}, -kInf, 5.0);
  cutpair_2set(pair_, 2, 1.0);
  EXPECT_TRUE(rspair_add(s, pair_));
  EXPECT_TRUE(rspair_setpair(s, pair_, 1));
  cutpair_init(other_);
  rspair_getpair(s, other_, 1);
  EXPECT_EQ(other_->second->nnz, 0);
  EXPECT_EQ(cutpair_get(other_, 1), 2.0);
  s->second = second;
  rspair_free(mgr, s);
}

// ---- cut pairs ----

TEST_F(RowSets, CutPairEmptinessAndRounding) {
  EXPECT_TRUE(cutpair_isempty(pair_));
  pair_->scalar = 1e-10;
  EXPECT_TRUE(cutpair_isempty(pair_));
  cutpair_2set(pair_, 1, 1.0);
  EXPECT_FALSE(cutpair_isempty(pair_));
  cutpair_init(pair_);
  EXPECT_TRUE(cutpair_isempty(pair_));
  // Rounding scales the cut and the scalar by |f|, not the second row.
  load(pair_->cut, {{1, 1.0}, {2, -0.5}}, 2.0, kInf);
  cutpair_2set(pair_, 3, 4.0);
  pair_->scalar = 3.0;
  cutpair_round(pair_, -2.0);
  EXPECT_EQ(cutpair_get(pair_, 1), -2.0);
  EXPECT_EQ(cutpair_get(pair_, 2), 1.0);
  EXPECT_EQ(cutpair_rhs(pair_), -4.0);
  EXPECT_EQ(cutpair_lhs(pair_), -kInf);
  EXPECT_EQ(cutpair_scal(pair_), 6.0);
  EXPECT_EQ(cutpair_2get(pair_, 3), 4.0);
}

// Pairs whose second rows are the multipliers of their cut rows over a few
// base rows: after pair += b other, the second row still holds the
// multipliers of the cut row, and the scalar is combined with b.
TEST_F(RowSets, CombinedPairsKeepTheirMultipliers) {
  const std::vector<Entries> base = {{{1, 1.0}, {2, 2.0}}, {{2, -1.0}, {3, 1.0}, {4, 3.0}}, {{1, 0.5}, {5, 1.0}}};
  const std::vector<double> base_rhs = {4.0, 1.0, 2.5};
  // Loads a pair as sum_t lambda_t base_t with second row lambda.
  auto make = [&](CutPair* p, const std::vector<double>& lambda, double scalar) {
    cutpair_init(p);
    double rhs = 0.0;
    for (std::size_t t = 0; t < base.size(); ++t) {
      if (lambda[t] == 0.0) continue;
      for (const auto& [j, a] : base[t]) cutpair_set(p, j, cutpair_get(p, j) + lambda[t] * a);
      cutpair_2set(p, static_cast<int>(t) + 1, lambda[t]);
      rhs += lambda[t] * base_rhs[t];
    }
    cutpair_dropz(p);
    cutpair_setrhs(p, rhs);
    cutpair_setlhs(p, -kInf);
    cutpair_setscal(p, scalar);
  };
  // The cut row equals the combination its second row names.
  auto consistent = [&](const CutPair* p) {
    std::vector<double> want(7, 0.0);
    double rhs = 0.0;
    for (std::size_t t = 0; t < base.size(); ++t) {
      const double l = cutpair_2get(p, static_cast<int>(t) + 1);
      for (const auto& [j, a] : base[t]) want[j] += l * a;
      rhs += l * base_rhs[t];
    }
    for (int j = 1; j <= 6; ++j)
      if (std::fabs(cutpair_get(p, j) - want[j]) > 1e-12) return false;
    // A <=-row less a multiple of another has no rhs left.
    return cutpair_rhs(p) >= kInf || std::fabs(cutpair_rhs(p) - rhs) <= 1e-12;
  };
  std::mt19937 gen(2);
  for (int trial = 0; trial < 20; ++trial) {
    SCOPED_TRACE(trial);
    std::vector<double> l1(3), l2(3);
    for (int t = 0; t < 3; ++t) {
      l1[t] = std::uniform_int_distribution<int>(0, 4)(gen) * 0.5;
      l2[t] = std::uniform_int_distribution<int>(0, 4)(gen) * 0.5;
    }
    make(pair_, l1, 1.0);
    make(other_, l2, 3.0);
    const double b = std::uniform_int_distribution<int>(-4, 4)(gen) * 0.75;
    cutpair_addmul(pair_, other_, b);
    EXPECT_TRUE(consistent(pair_));
    EXPECT_EQ(cutpair_rhs(pair_) >= kInf, b < 0.0);
    for (int t = 0; t < 3; ++t) EXPECT_DOUBLE_EQ(cutpair_2get(pair_, t + 1), l1[t] + b * l2[t]);
    EXPECT_DOUBLE_EQ(cutpair_scal(pair_), 1.0 + b * 3.0);
  }
  // b = 2 adds the other's second row twice; b = 1e-10 changes nothing.
  make(pair_, {1.0, 0.0, 0.0}, 1.0);
  make(other_, {0.0, 1.0, 0.0}, 3.0);
  cutpair_addmul(pair_, other_, 2.0);
  EXPECT_EQ(cutpair_2get(pair_, 2), 2.0);
  EXPECT_EQ(cutpair_scal(pair_), 7.0);
  cutpair_addmul(pair_, other_, 1e-10);
  EXPECT_EQ(cutpair_2get(pair_, 2), 2.0);
  EXPECT_EQ(cutpair_scal(pair_), 7.0);
  EXPECT_TRUE(consistent(pair_));
}

}  // namespace
