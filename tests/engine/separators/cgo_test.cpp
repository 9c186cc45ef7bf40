// The combined Gomory separator (xcgo and its steps): rounding to
// hundredths and the symmetric residue, the relation of three fractions,
// the rows that are never combined, the limit of 9 pairs, columns missing
// from a row, and on seeded sets of rows in hundredths: every result is
// u1 row k + u2 A + u3 B with integers u in [-50, 50]. The combinations of
// real tableau rows against the dense reference are in t3fam_test.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/model.h"
#include "engine/cuts/rowobj.h"
#include "engine/cuts/rowset.h"
#include "engine/cuts/rowstore.h"
#include "engine/separators/cgo.h"
#include "engine/separators/tabsep.h"
#include "tests/engine/cuts/cuts_kit.h"

namespace {

using namespace orbe;
using Coefs = std::map<int, double>;

TEST(CombinedGomorySteps, HundredthsAndResidues) {
  EXPECT_DOUBLE_EQ(xrnddg(-0.125, 2), -0.13);
  EXPECT_DOUBLE_EQ(xrnddg(0.125, 2), 0.13);
  EXPECT_DOUBLE_EQ(xrnddg(2.004, 2), 2.0);
  EXPECT_DOUBLE_EQ(xrnddg(0.0, 2), 0.0);
  EXPECT_EQ(xcgores(150, 100), 50);
  EXPECT_EQ(xcgores(-150, 100), -50);
  EXPECT_EQ(xcgores(170, 100), -30);
  EXPECT_EQ(xcgores(-170, 100), 30);
  EXPECT_EQ(xcgores(49, 100), 49);
  EXPECT_EQ(xcgores(200, 100), 0);
}

// Columns 1..3 integer (the shared columns), then one basic variable per row.
constexpr int kCols = 3;

struct Row {
  Coefs cut;  // without the basic variable's unit entry
  double value = 0.0;
};

class CombinedGomory : public cutkit::FrameTest {
 protected:
  void build(const std::vector<Row>& rows) {
    const int n = static_cast<int>(rows.size());
    vars_ = std::make_unique<cutkit::Vars>(kCols + n, 0);
    for (int j = 1; j <= kCols + n; ++j) vars_->integer(j);
    cutpair_create(mgr, pair_, xj);
    cutpair_create(mgr, out_, xj);
    rspair_create(mgr, set_, 20 * (n + 1), n + 1);
    cgoobj_create(mgr, obj_, 3);
    ASSERT_TRUE(pair_ && out_ && set_ && obj_);
    for (int r = 1; r <= n; ++r) {
      cutpair_init(pair_);
      for (const auto& [j, a] : rows[r - 1].cut) cutpair_set(pair_, j, a);
      cutpair_set(pair_, kCols + r, 1.0);
      sprow_set(pair_->second, kCols + r, 1.0);
      pair_->scalar = rows[r - 1].value;
      ASSERT_TRUE(rspair_add(set_, pair_));
    }
    cutpair_init(pair_);
    rows_ = rows;
  }
  void TearDown() override {
    if (obj_ != nullptr) cgoobj_destroy(mgr, obj_);
    if (set_ != nullptr) rspair_free(mgr, set_);
    if (out_ != nullptr) cutpair_free(mgr, out_);
    if (pair_ != nullptr) cutpair_free(mgr, pair_);
    vars_.reset();
    cutkit::FrameTest::TearDown();
  }
  // The multipliers of the result (its entries at the basic variables) when
  // it is an integer combination of at most three rows, k and two after
  // it, with multipliers in [-50, 50] and the scalar alike; a failure
  // otherwise.
  std::map<int, double> multipliers(int k) {
    const int n = static_cast<int>(rows_.size());
    std::map<int, double> u;
    for (int r = 1; r <= n; ++r) {
      const double m = cutpair_get(out_, kCols + r);
      if (m == 0.0) continue;
      EXPECT_EQ(m, std::round(m)) << "row " << r;
      EXPECT_LE(std::fabs(m), 50.0) << "row " << r;
      EXPECT_TRUE(r >= k) << "row " << r;
      u[r] = m;
    }
    EXPECT_LE(u.size(), 3u);
    for (int j = 1; j <= kCols; ++j) {
      double want = 0.0;
      for (const auto& [r, m] : u) want += m * (rows_[r - 1].cut.count(j) ? rows_[r - 1].cut.at(j) : 0.0);
      EXPECT_NEAR(cutpair_get(out_, j), want, 1e-9) << "column " << j;
    }
    return u;
  }
  bool is_row(int k) {
    if (cutpair_get(out_, kCols + k) != 1.0 || out_->scalar != rows_[k - 1].value) return false;
    for (int r = 1; r <= static_cast<int>(rows_.size()); ++r)
      if (r != k && cutpair_get(out_, kCols + r) != 0.0) return false;
    for (int j = 1; j <= kCols; ++j) {
      const double a = rows_[k - 1].cut.count(j) ? rows_[k - 1].cut.at(j) : 0.0;
      if (cutpair_get(out_, j) != a) return false;
    }
    return true;
  }
  std::unique_ptr<cutkit::Vars> vars_;
  std::vector<Row> rows_;
  CutPair* pair_ = nullptr;
  CutPair* out_ = nullptr;
  RowSetPair* set_ = nullptr;
  CgoObj* obj_ = nullptr;
};

// Three rows whose values and coefficients are fractional in hundredths.
std::vector<Row> combinable() {
  return {{{{1, 0.3}, {2, 0.45}, {3, 1.2}}, 2.5},
          {{{1, 0.7}, {2, 0.25}, {3, 0.6}}, 1.25},
          {{{1, 0.2}, {2, 0.5}, {3, 0.1}}, 3.75}};
}

TEST_F(CombinedGomory, RowsThatAreNeverCombined) {
  // Fewer than k + 2 rows: no pair.
  build(combinable());
  xcgo(obj_, set_, out_, 2);
  EXPECT_TRUE(is_row(2));
  xcgo(obj_, set_, out_, 3);
  EXPECT_TRUE(is_row(3));
  // Row k's value 2.004 is 2 in hundredths: every pair is skipped.
  std::vector<Row> rows = combinable();
  rows[0].value = 2.004;
  TearDown();
  cutkit::FrameTest::SetUp();
  build(rows);
  xcgo(obj_, set_, out_, 1);
  EXPECT_TRUE(is_row(1));
}

TEST_F(CombinedGomory, ThreeRowsCombine) {
  build(combinable());
  xcgo(obj_, set_, out_, 1);
  const auto u = multipliers(1);
  EXPECT_FALSE(is_row(1));
  // The scalar is the same combination of the values.
  double scalar = 0.0;
  for (const auto& [r, m] : u) scalar += m * rows_[r - 1].value;
  // cutpair_round scales the scalar by |u1|.
  const double u1 = u.count(1) ? u.at(1) : 0.0;
  EXPECT_NEAR(out_->scalar, scalar + (std::fabs(u1) - u1) * rows_[0].value, 1e-9);
  // The work pairs are left empty.
  EXPECT_EQ(cutpair_nnz(obj_->first), 0);
  EXPECT_EQ(cutpair_nnz(obj_->second), 0);
}

// A column missing from A or from B is not looked at: with column 3 the
// only fractional one and missing from B, the pair resolves nothing.
TEST_F(CombinedGomory, AColumnMissingFromARowIsSkipped) {
  build({{{{3, 0.3}}, 2.5}, {{{3, 0.7}}, 1.25}, {{{1, 0.2}}, 3.75}});
  xcgo(obj_, set_, out_, 1);
  EXPECT_TRUE(is_row(1));
}

// Row 2 integral, so every pair (2, j) is skipped: with 9 rows after it
// the ninth pair is (3, 4), which combines; with 20 the search ends at the
// tenth pair, (2, 12), before it.
TEST_F(CombinedGomory, AtMostNinePairs) {
  for (const int later : {9, 20}) {
    SCOPED_TRACE(later);
    std::vector<Row> rows = combinable();
    rows.insert(rows.begin() + 1, Row{{{1, 0.5}, {2, 0.5}, {3, 0.5}}, 4.0});
    while (static_cast<int>(rows.size()) < later + 1) rows.push_back({{{1, 0.1}, {2, 0.9}}, 1.0});
    build(rows);
    xcgo(obj_, set_, out_, 1);
    if (later == 9) {
      const auto u = multipliers(1);
      EXPECT_FALSE(is_row(1));
      for (const auto& [r, m] : u) EXPECT_TRUE(r == 1 || r == 3 || r == 4) << r;
    } else {
      EXPECT_TRUE(is_row(1));
    }
    TearDown();
    cutkit::FrameTest::SetUp();
  }
}

// Seeded sets of 6 rows in hundredths: every result of every k is an
// integer combination in [-50, 50] of row k and two later rows.
TEST_F(CombinedGomory, SeededSetsGiveIntegerCombinations) {
  std::mt19937 gen(23);
  int combined = 0;
  for (int trial = 0; trial < 40; ++trial) {
    SCOPED_TRACE(trial);
    std::vector<Row> rows(6);
    for (Row& r : rows) {
      for (int j = 1; j <= kCols; ++j)
        if (gen() % 4 != 0) r.cut[j] = static_cast<double>(static_cast<int>(gen() % 400) - 200) / 100.0;
      r.value = static_cast<double>(gen() % 1000) / 100.0;
    }
    build(rows);
    for (int k = 1; k <= 6; ++k) {
      xcgo(obj_, set_, out_, k);
      multipliers(k);
      if (!is_row(k)) ++combined;
    }
    TearDown();
    cutkit::FrameTest::SetUp();
  }
  std::printf("  %d of 240 rows combined\n", combined);
  EXPECT_GT(combined, 10);
}

TEST_F(CombinedGomory, RelationOfThreeFractions) {
  build(combinable());
  obj_->mult(1) = 0.5;
  obj_->mult(2) = 0.25;
  obj_->mult(3) = 0.75;
  int m = 0;
  RowStore* r3 = obj_->store[2];
  ASSERT_TRUE(xcgorel(obj_, r3, m));
  EXPECT_EQ(m, 3);
  // N = (2, 1, 3, 4) over L = 4; the rows are unimodular with row 1 giving
  // the gcd 1 and the others 0.
  EXPECT_EQ(obj_->denom(1), 4.0);
  const double n[] = {2, 1, 3, 4};
  for (int r = 1; r <= 4; ++r) {
    double dot = 0.0;
    for (int p = r3->start(r); p < r3->start(r) + r3->len(r); ++p) dot += r3->val(p) * n[r3->col(p) - 1];
    EXPECT_NEAR(dot, r == 1 ? 1.0 : 0.0, 1e-9) << "row " << r;
  }
  // Fixed up: row 1 from 4 less each entry, the others negated; then every
  // entry within [-50, 50].
  std::vector<double> before;
  for (int p = 1; p < r3->nextpos; ++p) before.push_back(r3->val(p));
  xcgoflp(r3, 4.0);
  for (int r = 1; r <= 4; ++r)
    for (int p = r3->start(r); p < r3->start(r) + r3->len(r); ++p)
      EXPECT_EQ(r3->val(p), r == 1 ? 4.0 - before[p - 1] : -before[p - 1]);
  r3->val(r3->start(2)) = 170;
  xcgomod(r3, 100);
  EXPECT_EQ(r3->val(r3->start(2)), -30);
  // A fraction without a denominator up to 100 fails.
  obj_->mult(1) = 1.0 / 101.0;
  EXPECT_FALSE(xcgorel(obj_, r3, m));
}

}  // namespace
