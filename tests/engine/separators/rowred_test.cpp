// The row reduction of a tableau row set (xrowred and its steps): the
// worked pair, orthogonal rows, a shrink of exactly 5 %, one row, a store
// that fills up after the first change, the stamps that look again only at
// pairs with a changed row, and seeded random sets: every row stays the
// integer combination its second row records, no continuous norm grows, and
// at the end no pair would shrink a norm by more than 5 %. The reduction of
// real tableau rows against the dense reference is in t3fam_test.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "engine/core/model.h"
#include "engine/cuts/rowobj.h"
#include "engine/cuts/rowset.h"
#include "engine/separators/rowred.h"
#include "engine/separators/tabsep.h"
#include "engine/sepobjects/parobj.h"
#include "tests/engine/cuts/cuts_kit.h"

namespace {

using namespace orbe;
using Coefs = std::map<int, double>;

// Variables 1..kCont continuous, kCont + 1 integer, the last kBasics the
// basic variables that the second rows name.
constexpr int kCont = 5;
constexpr int kInt = kCont + 1;
constexpr int kBasics = 8;
constexpr int kVars = kInt + kBasics;

struct Row {
  Coefs cut;
  Coefs second;  // empty: the row's own basic variable
  double scalar = 0.0;
  Row() = default;
  Row(Coefs c, Coefs s = {}, double v = 0.0) : cut(std::move(c)), second(std::move(s)), scalar(v) {}
};

class RowReduction : public cutkit::FrameTest {
 protected:
  void SetUp() override {
    cutkit::FrameTest::SetUp();
    vars_ = std::make_unique<cutkit::Vars>(kVars, 0);
    vars_->integer(kInt);
    cutpair_create(mgr, pair_, xj);
    ASSERT_NE(pair_, nullptr);
  }
  void TearDown() override {
    if (obj_ != nullptr) rasobj_destroy(mgr, obj_);
    if (set_ != nullptr) rspair_free(mgr, set_);
    cutpair_free(mgr, pair_);
    vars_.reset();
    cutkit::FrameTest::TearDown();
  }
  // The set of `rows` (row r with its basic variable kInt + r in its second
  // row unless given), with nz positions in each store, and the object.
  void build(const std::vector<Row>& rows, int nz = 1000) {
    rspair_create(mgr, set_, nz, static_cast<int>(rows.size()) + 1);
    ASSERT_NE(set_, nullptr);
    for (std::size_t r = 0; r < rows.size(); ++r) {
      cutpair_init(pair_);
      for (const auto& [j, a] : rows[r].cut) cutpair_set(pair_, j, a);
      if (rows[r].second.empty()) sprow_set(pair_->second, kInt + 1 + static_cast<int>(r), 1.0);
      for (const auto& [j, a] : rows[r].second) sprow_set(pair_->second, j, a);
      pair_->scalar = rows[r].scalar;
      ASSERT_TRUE(rspair_add(set_, pair_));
    }
    cutpair_init(pair_);
    rasobj_create(mgr, obj_, static_cast<int>(rows.size()));
    ASSERT_NE(obj_, nullptr);
  }
  Row row(int r) {
    cutpair_init(pair_);
    rspair_getpair(set_, pair_, r);
    Row out;
    for (int k = 1; k <= cutpair_nnz(pair_); ++k) {
      const int j = cutpair_index(pair_, k);
      if (cutpair_get(pair_, j) != 0.0) out.cut[j] = cutpair_get(pair_, j);
    }
    for (int k = 1; k <= sprow_nnz(pair_->second); ++k) {
      const int j = sprow_index(pair_->second, k);
      if (sprow_get(pair_->second, j) != 0.0) out.second[j] = sprow_get(pair_->second, j);
    }
    out.scalar = pair_->scalar;
    cutpair_init(pair_);
    return out;
  }
  std::unique_ptr<cutkit::Vars> vars_;
  CutPair* pair_ = nullptr;
  RowSetPair* set_ = nullptr;
  RasObj* obj_ = nullptr;
};

double cont_norm(const Coefs& c) {
  double s = 0.0;
  for (const auto& [j, a] : c)
    if (j != kInt) s += a * a;
  return s;
}

void expect_near(const Coefs& got, const Coefs& want, double tol = 1e-12) {
  for (const auto& [j, a] : want) EXPECT_NEAR(got.count(j) ? got.at(j) : 0.0, a, tol) << "column " << j;
  for (const auto& [j, a] : got) EXPECT_TRUE(want.count(j) || std::fabs(a) <= tol) << "column " << j << ": " << a;
}

TEST(RowMultiplier, TheWorkedPairAndTheEdges) {
  double lambda = 0, shrink = 0;
  // Row 1 (1, 0) reduced by row 2 (0.9, 0.1): d 0.9, nQ 0.82, t 1.
  xrowmul(0.9, 1.0, 0.82, lambda, shrink);
  EXPECT_EQ(lambda, 1.0);
  EXPECT_NEAR(shrink, 0.98, 1e-12);
  // t + 1 leaves the smaller norm: d / nQ = 1.75.
  xrowmul(1.75, 4.0, 1.0, lambda, shrink);
  EXPECT_EQ(lambda, 2.0);
  EXPECT_NEAR(shrink, 4.0 - (4.0 + 4.0 - 7.0), 1e-12);
  // Orthogonal: nothing; nQ at most 1e-9: nothing.
  xrowmul(0.0, 1.0, 1.0, lambda, shrink);
  EXPECT_EQ(lambda, 0.0);
  EXPECT_EQ(shrink, 0.0);
  xrowmul(1.0, 1.0, 1e-10, lambda, shrink);
  EXPECT_EQ(lambda, 0.0);
  EXPECT_EQ(shrink, 0.0);
  // Negative products give negative multipliers.
  xrowmul(-0.9, 1.0, 0.82, lambda, shrink);
  EXPECT_EQ(lambda, -1.0);
}

TEST_F(RowReduction, TheWorkedPairAsOneStep) {
  build({{{{1, 1.0}, {kInt, 0.5}}, {}, 2.5}, {{{1, 0.9}, {2, 0.1}, {kInt, 0.25}}, {}, 1.25}});
  xrowini(obj_, set_);
  bool changed = false;
  ASSERT_TRUE(xrowstp(obj_, set_, 1, 2, changed));
  EXPECT_TRUE(changed);
  const Row r1 = row(1);
  // The integer coefficient changes unjudged; the second row and scalar alike.
  expect_near(r1.cut, {{1, 0.1}, {2, -0.1}, {kInt, 0.25}});
  expect_near(r1.second, {{kInt + 1, 1.0}, {kInt + 2, -1.0}});
  EXPECT_NEAR(r1.scalar, 1.25, 1e-12);
  EXPECT_NEAR(obj_->norm(1), 0.02, 1e-12);
  EXPECT_EQ(obj_->rowstamp(1), 1);
  EXPECT_EQ(obj_->nred, 1);
  EXPECT_EQ(obj_->pairstamp(1, 2), 0);
  // Examined again in the same round: row 1 changed in it, so it is looked
  // at, but nothing more is gained.
  changed = false;
  ASSERT_TRUE(xrowstp(obj_, set_, 1, 2, changed));
  EXPECT_FALSE(changed);
  // A later round with neither row changed since: skipped.
  obj_->stamp = 1;
  obj_->pairstamp(1, 2) = 1;
  ASSERT_TRUE(xrowstp(obj_, set_, 1, 2, changed));
  EXPECT_EQ(obj_->pairstamp(1, 2), 1);
  EXPECT_EQ(obj_->nred, 1);
}

TEST_F(RowReduction, CasesWhereNothingChanges) {
  const struct {
    const char* what;
    std::vector<Row> rows;
  } cases[] = {
      {"orthogonal continuous parts", {{{{1, 1.0}, {kInt, 0.3}}}, {{{2, 1.0}, {kInt, 0.7}}}}},
      // nP 20, Q of norm 1 with d 1: lambda 1, shrink 1 = 5 % of 20.
      {"a shrink of exactly 5 %", {{{{1, 4.0}, {2, 2.0}}}, {{{2, 0.5}, {3, 0.5}, {4, 0.5}, {5, 0.5}}}}},
      {"one row", {{{{1, 1.0}, {2, 1.0}}}}},
      {"a continuous part of norm below 1e-5 takes no part", {{{{1, 1.0}}}, {{{1, 0.003}, {kInt, 1.0}}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    build(c.rows);
    xrowred(obj_, set_);
    EXPECT_EQ(obj_->nred, 0);
    EXPECT_EQ(obj_->stamp, 1);  // one round
    for (std::size_t r = 0; r < c.rows.size(); ++r) {
      const Row got = row(static_cast<int>(r) + 1);
      expect_near(got.cut, c.rows[r].cut, 0.0);
      expect_near(got.second, {{kInt + 1 + static_cast<int>(r), 1.0}}, 0.0);
    }
    rasobj_destroy(mgr, obj_);
    rspair_free(mgr, set_);
  }
}

// Room for four entries in each store: the first change (row 1 less row 2) fits,
// the second (row 2 less 4 times the new row 1) needs a fifth position in
// the second store: the reduction ends there, row 1 reduced, row 2 as it was.
TEST_F(RowReduction, AFullStoreEndsTheReductionWithTheRowsSoFar) {
  build({{{{1, 1.0}, {2, 0.0}}, {}, 0.0}, {{{1, 0.9}, {2, 0.1}}, {}, 0.0}}, 5);
  // Row 1 needs its second entry listed for the in-place store.
  cutpair_init(pair_);
  rspair_getpair(set_, pair_, 1);
  ASSERT_EQ(cutpair_nnz(pair_), 2);
  cutpair_init(pair_);
  xrowred(obj_, set_);
  EXPECT_EQ(obj_->nred, 2);  // the second was applied but not stored
  EXPECT_EQ(obj_->stamp, 1);
  const Row r1 = row(1), r2 = row(2);
  expect_near(r1.cut, {{1, 0.1}, {2, -0.1}});
  expect_near(r1.second, {{kInt + 1, 1.0}, {kInt + 2, -1.0}});
  expect_near(r2.cut, {{1, 0.9}, {2, 0.1}}, 0.0);
  expect_near(r2.second, {{kInt + 2, 1.0}}, 0.0);
}

// With room the same pair reduces until no pair gains: row 2 becomes
// (0.5, 0.5) by 4 times the new row 1, and so on.
TEST_F(RowReduction, RoundsUntilNothingChanges) {
  build({{{{1, 1.0}}, {}, 0.0}, {{{1, 0.9}, {2, 0.1}}, {}, 0.0}});
  xrowred(obj_, set_);
  EXPECT_GE(obj_->nred, 2);
  expect_near(row(1).cut, {{1, 0.1}, {2, -0.1}});
  expect_near(row(2).cut, {{1, 0.5}, {2, 0.5}});
  expect_near(row(2).second, {{kInt + 1, -4.0}, {kInt + 2, 5.0}});
}

// Seeded random sets of 12 rows over the five continuous columns and the
// integer one: each row equals its second row's combination of the rows it
// started as, its scalar likewise, its norm did not grow, and no directed
// pair would still shrink a norm by more than 5 %.
TEST_F(RowReduction, RandomSetsStayIntegerCombinations) {
  std::mt19937 gen(17);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int trial = 0; trial < 20; ++trial) {
    SCOPED_TRACE(trial);
    std::vector<Row> rows(kBasics);
    for (Row& r : rows) {
      // Nearly parallel rows: a common direction plus noise.
      for (int j = 1; j <= kCont; ++j) r.cut[j] = (j == 1 ? 1.0 : 0.3 * j) + 0.2 * u(gen);
      r.cut[kInt] = u(gen);
      r.scalar = 5.0 * u(gen);
    }
    build(rows);
    xrowred(obj_, set_);
    for (int r = 1; r <= kBasics; ++r) {
      const Row got = row(r);
      Coefs want;
      double scalar = 0.0;
      for (const auto& [b, mult] : got.second) {
        EXPECT_EQ(mult, std::round(mult));
        const Row& orig = rows[b - kInt - 1];
        for (const auto& [j, a] : orig.cut) want[j] += mult * a;
        scalar += mult * orig.scalar;
      }
      expect_near(got.cut, want, 1e-9);
      EXPECT_NEAR(got.scalar, scalar, 1e-9);
      EXPECT_LE(cont_norm(got.cut), cont_norm(rows[r - 1].cut) + 1e-12);
      EXPECT_NEAR(obj_->norm(r), cont_norm(got.cut), 1e-9);
    }
    for (int a = 1; a <= kBasics; ++a)
      for (int b = 1; b <= kBasics; ++b) {
        if (a == b || obj_->norm(a) <= 1e-5 || obj_->norm(b) <= 1e-5) continue;
        const Row ra = row(a), rb = row(b);
        double d = 0.0;
        for (const auto& [j, x] : ra.cut)
          if (j != kInt && rb.cut.count(j)) d += x * rb.cut.at(j);
        double lambda = 0, shrink = 0;
        xrowmul(d, obj_->norm(a), obj_->norm(b), lambda, shrink);
        EXPECT_LE(shrink / obj_->norm(a), 0.05 + 1e-9) << a << " by " << b;
      }
    rasobj_destroy(mgr, obj_);
    rspair_free(mgr, set_);
  }
}

}  // namespace
