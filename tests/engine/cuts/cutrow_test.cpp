// The cut row: its edge cases on hand-made variables, its operations on the
// root LP of small MIPs against dense computations from the models, and the
// validity of cleaned, scaled and rounded rows by enumerating the integer
// points of small boxes.
#include "engine/cuts/cutrow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/state.h"
#include "engine/cuts/rowobj.h"
#include "engine/simplex/lpaccess.h"
#include "platform/runtime/units.h"
#include "tests/engine/cuts/cuts_kit.h"
#include "tests/engine/mip/mip_kit.h"
#include "tests/engine/mip/phase_kit.h"

namespace {

using namespace orbe;
using Entries = std::vector<std::pair<int, double>>;

constexpr double kInf = 1e20;

// ---- edge cases on hand-made variables ----

// Columns 1-3 structural (1 and 2 integer), 4-5 logicals.
class CutRowEdges : public cutkit::FrameTest {
 protected:
  void SetUp() override {
    cutkit::FrameTest::SetUp();
    vars_ = std::make_unique<cutkit::Vars>(3, 2);
    vars_->integer(1).integer(2);
    cutrow_create(mgr, cut_, xj);
    cutrow_create(mgr, other_, xj);
    ASSERT_NE(cut_, nullptr);
    ASSERT_NE(other_, nullptr);
    for (int j = 1; j <= xj; ++j) cut_->row->val(j) = other_->row->val(j) = 0.0;
  }
  void TearDown() override {
    cutrow_free(mgr, cut_);
    cutrow_free(mgr, other_);
    vars_.reset();
    cutkit::FrameTest::TearDown();
  }
  CutRow* load(CutRow* c, const Entries& e, double lhs, double rhs) {
    cutkit::load(c->row, e);
    c->lhs = lhs;
    c->rhs = rhs;
    return c;
  }
  std::unique_ptr<cutkit::Vars> vars_;
  CutRow* cut_ = nullptr;
  CutRow* other_ = nullptr;
};

TEST_F(CutRowEdges, CleanMovesTinyValuesAndVoidsWideRows) {
  vars_->bounds(1, 0.0, 5.0).bounds(2, 3.0, 5.0).bounds(3, -kInf, 4.0).bounds(4, -2.0, 0.0);
  struct Case {
    std::string name;
    Entries row;
    double rhs;
    bool kept;
    double erhs, elhs;
    Entries expect;  // list afterwards, in order
  } cases[] = {
      {"a missing rhs: false at once, nothing changes",
       {{1, 5e-8}, {2, 1.0}},
       kInf,
       false,
       kInf,
       -kInf,
       {{1, 5e-8}, {2, 1.0}}},
      {"5e-8 at lower bound 0 relaxes the rhs by 5e-8",
       {{1, 5e-8}, {2, 1.0}},
       1.0,
       true,
       1.0 + 5e-8,
       -kInf,
       {{2, 1.0}}},
      {"5e-8 at lower bound 3 lowers the rhs by 1.5e-7",
       {{2, 5e-8}, {1, 1.0}},
       1.0,
       true,
       1.0 - 1.5e-7,
       -kInf,
       {{1, 1.0}}},
      {"-5e-8 at upper bound 0 relaxes the rhs by 5e-8",
       {{4, -5e-8}, {1, 1.0}},
       1.0,
       true,
       1.0 + 5e-8,
       -kInf,
       {{1, 1.0}}},
      {"5e-8 without a lower bound voids the cut",
       {{3, 5e-8}, {1, 1.0}},
       1.0,
       false,
       kInf,
       -kInf,
       {{3, 0.0}, {1, 1.0}}},
      {"an exact 0 is compacted away, not moved",
       {{1, 1.0}, {3, 0.0}, {2, 2.0}},
       1.0,
       true,
       1.0,
       -kInf,
       {{2, 2.0}, {1, 1.0}}},
      {"1e-3 and 2000 void the cut", {{1, 1e-3}, {2, 2000.0}}, 1.0, false, kInf, -kInf, {{1, 1e-3}, {2, 2000.0}}},
      {"1e-3 and 900 keep it", {{1, 1e-3}, {2, 900.0}}, 1.0, true, 1.0, -kInf, {{1, 1e-3}, {2, 900.0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load(cut_, c.row, 0.5, c.rhs);
    EXPECT_EQ(cutrow_clean(cut_), c.kept);
    EXPECT_NEAR(cut_->rhs, c.erhs, 1e-15);
    EXPECT_EQ(cut_->lhs, c.elhs);
    ASSERT_EQ(cut_->row->nnz, static_cast<int>(c.expect.size()));
    for (std::size_t k = 0; k < c.expect.size(); ++k) {
      EXPECT_EQ(cut_->row->ind(static_cast<int>(k) + 1), c.expect[k].first);
      EXPECT_EQ(cutrow_get(cut_, c.expect[k].first), c.expect[k].second);
    }
  }
  // The dynamism test alone: both sides missing.
  load(cut_, {{1, 1e-3}, {2, 2000.0}, {3, 1e-10}}, 0.5, 1.0);
  EXPECT_FALSE(cutrow_dynchk(cut_));
  EXPECT_EQ(cut_->rhs, kInf);
  EXPECT_EQ(cut_->lhs, -kInf);
  load(cut_, {{1, 1e-3}, {2, 900.0}, {3, 1e-10}}, 0.5, 1.0);
  EXPECT_TRUE(cutrow_dynchk(cut_));
  load(cut_, {}, 0.5, 1.0);
  EXPECT_TRUE(cutrow_dynchk(cut_));
}

TEST_F(CutRowEdges, CombinationKeepsMissingSidesMissing) {
  struct Case {
    std::string name;
    double yl, yr, xl, xr, a, b, el, er;
  } cases[] = {
      {"a = -1 swaps and negates", -kInf, 5, 0, 0, -1, 0, -5, kInf},
      {"b = 2 with x's rhs missing", 1, 5, 2, kInf, 1, 2, 5, kInf},
      {"b = -1 takes x's lhs into the rhs", 1, 5, 2, 3, 1, -1, -2, 3},
      {"a = 2, b = 0.5", -1, 5, 2, 4, 2, 0.5, -1, 12},
      {"|a| <= 1e-9 keeps y's sides", 1, 5, 2, 4, 1e-10, 1, 3, 9},
      {"|b| <= 1e-9 adds nothing", 1, 5, -kInf, kInf, 1, 1e-10, 1, 5},
      {"a negative a with y's lhs missing", -kInf, kInf, 0, 0, -2, 0, -kInf, kInf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load(cut_, {{1, 1.0}}, c.yl, c.yr);
    load(other_, {{1, 1.0}, {2, 1.0}}, c.xl, c.xr);
    cutrow_comb(cut_, other_, c.a, c.b);
    EXPECT_EQ(cut_->lhs, c.el);
    EXPECT_EQ(cut_->rhs, c.er);
    const double a1 = (std::fabs(c.a - 1) > 1e-9 ? c.a : 1.0) + (std::fabs(c.b) > 1e-9 ? c.b : 0.0);
    EXPECT_EQ(cutrow_get(cut_, 1), a1);
  }
}

TEST_F(CutRowEdges, OrderTestsAndMeasures) {
  int first = 0;
  load(cut_, {{1, 1.0}, {3, 1.0}, {2, 1.0}}, -kInf, 1.0);
  cutrow_sortix(cut_, first);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(cut_->row->ind(1), 3);
  load(cut_, {{2, 1.0}, {1, 1.0}}, -kInf, 1.0);
  cutrow_sortix(cut_, first);
  EXPECT_EQ(first, 1);
  load(cut_, {{3, 1.0}, {4, 1.0}}, -kInf, 1.0);
  cutrow_sortix(cut_, first);
  EXPECT_EQ(first, 3);
  load(cut_, {}, -kInf, 1.0);
  cutrow_sortix(cut_, first);
  EXPECT_EQ(first, 1);
  // Density: column counts against 6 xn = 18.
  vars_->entries(1, 10).entries(2, 6).entries(3, 1);
  load(cut_, {{1, 1.0}, {2, 1.0}, {4, 1.0}}, -kInf, 1.0);  // 10 + 6 + 1 = 17
  EXPECT_FALSE(cutrow_dense(cut_));
  load(cut_, {{1, 1.0}, {2, 1.0}, {3, 1.0}, {4, 1.0}}, -kInf, 1.0);  // 18
  EXPECT_FALSE(cutrow_dense(cut_));
  load(cut_, {{1, 1.0}, {2, 1.0}, {3, 1.0}, {4, 1.0}, {5, 1.0}}, -kInf, 1.0);  // 19
  EXPECT_TRUE(cutrow_dense(cut_));
  // Distance and violation; empty and all-zero rows are never violated.
  vars_->value(1, 2.0).value(2, 1.0);
  load(cut_, {{1, 3.0}, {2, 4.0}}, -kInf, 5.0);
  EXPECT_DOUBLE_EQ(cutrow_viol(cut_), 5.0);
  EXPECT_DOUBLE_EQ(cutrow_dist(cut_), 1.0);
  load(cut_, {{1, 0.0}, {2, 0.0}}, -kInf, -1.0);
  EXPECT_EQ(cutrow_dist(cut_), -kInf);
  load(cut_, {}, -kInf, -1.0);
  EXPECT_EQ(cutrow_dist(cut_), -kInf);
  EXPECT_EQ(cutrow_viol(cut_), -kInf);
  // Integrality, parity, agreement, emptiness.
  load(cut_, {{1, 2.0}, {2, -3.0}}, 1.0000000003, 4.0);
  EXPECT_TRUE(cutrow_inttst(cut_));
  cut_->lhs = 0.5;
  EXPECT_FALSE(cutrow_inttst(cut_));
  cut_->lhs = -kInf;
  cut_->rhs = kInf;
  EXPECT_TRUE(cutrow_inttst(cut_));
  load(cut_, {{1, 2.0}, {3, 2.0}}, -kInf, 4.0);
  EXPECT_FALSE(cutrow_inttst(cut_));
  load(cut_, {{1, 2.0}, {2, -3.0}}, 3.0, 4.0);
  cutrow_mod2(cut_);
  EXPECT_EQ(cut_->lhs, 1.0);
  EXPECT_EQ(cut_->rhs, 0.0);
  EXPECT_EQ(cut_->row->nnz, 1);
  load(cut_, {{1, 2.0}}, -kInf, kInf);
  cutrow_mod2(cut_);
  EXPECT_EQ(cut_->lhs, -kInf);
  EXPECT_EQ(cut_->rhs, kInf);
  load(cut_, {{1, 1.0}}, -kInf, 2.0);
  load(other_, {{1, 1.0 + 5e-10}}, -kInf, 2.0 + 5e-10);
  EXPECT_TRUE(cutrow_same(cut_, other_));
  EXPECT_FALSE(cutrow_differ(cut_, other_));
  other_->rhs = 2.1;
  EXPECT_FALSE(cutrow_same(cut_, other_));
  EXPECT_TRUE(cutrow_differ(cut_, other_));
  cutrow_clear(cut_);
  EXPECT_TRUE(cutrow_isempty(cut_));
  EXPECT_EQ(cut_->id, -1);
  cut_->id = 0;
  EXPECT_FALSE(cutrow_isempty(cut_));
}

// Complementing and back: a variable at an infinite bound is left alone, a
// missing side stays missing, and the round trip is exact.
TEST_F(CutRowEdges, ComplementingSkipsInfiniteBounds) {
  vars_->bounds(1, 0.0, 4.0).at_upper(1);
  vars_->bounds(2, -1.0, 3.0).at_lower(2);
  vars_->bounds(3, -kInf, kInf).at_lower(3);  // free, nonbasic at 0
  vars_->bounds(4, 0.0, kInf).at_upper(4);    // its upper bound is infinite
  vars_->bounds(5, -2.0, 2.0).basic(5);
  load(cut_, {{1, 2.0}, {2, 3.0}, {3, 5.0}, {4, 7.0}, {5, 11.0}}, -kInf, 10.0);
  cutrow_cmplmt(cut_);
  EXPECT_EQ(cut_->lhs, -kInf);
  EXPECT_DOUBLE_EQ(cut_->rhs, 10.0 - 2.0 * 4.0 - 3.0 * -1.0);
  EXPECT_EQ(cutrow_get(cut_, 1), -2.0);
  EXPECT_EQ(cutrow_get(cut_, 2), 3.0);
  EXPECT_EQ(cutrow_get(cut_, 3), 5.0);
  EXPECT_EQ(cutrow_get(cut_, 4), 7.0);
  EXPECT_EQ(cutrow_get(cut_, 5), 11.0);
  cutrow_uncmpl(cut_);
  EXPECT_EQ(cut_->lhs, -kInf);
  EXPECT_EQ(cut_->rhs, 10.0);
  EXPECT_EQ(cutrow_get(cut_, 1), 2.0);
  EXPECT_EQ(cutrow_get(cut_, 4), 7.0);
  // A finite lhs moves with the rhs, a missing rhs stays missing.
  load(cut_, {{1, 2.0}, {4, 7.0}}, 1.0, kInf);
  cutrow_cmplmt(cut_);
  EXPECT_EQ(cut_->lhs, 1.0 - 8.0);
  EXPECT_EQ(cut_->rhs, kInf);
  cutrow_uncmpl(cut_);
  EXPECT_EQ(cut_->lhs, 1.0);
  EXPECT_EQ(cut_->rhs, kInf);
}

// The operations without a caller.
TEST_F(CutRowEdges, FurtherOperations) {
  vars_->bounds(1, 0.0, 5.0).bounds(2, 1.0, 4.0).bounds(3, -kInf, 2.0).bounds(4, -kInf, kInf);
  // Bounding the continuous column 3 (a < 0 uses its upper bound 2) into the rhs.
  load(cut_, {{1, 1.0}, {3, -2.0}}, 0.0, 5.0);
  EXPECT_TRUE(cutrow_intprj(cut_));
  EXPECT_EQ(cut_->rhs, 9.0);
  EXPECT_EQ(cut_->lhs, -kInf);
  EXPECT_EQ(cut_->row->nnz, 1);
  load(cut_, {{1, 1.0}, {3, 2.0}}, 0.0, 5.0);  // a > 0 without a lower bound
  EXPECT_FALSE(cutrow_intprj(cut_));
  load(cut_, {{3, -2.0}}, 0.0, 5.0);  // nothing integer left
  EXPECT_FALSE(cutrow_intprj(cut_));
  load(cut_, {{1, 1.0}}, 0.0, 5.0);  // nothing to project
  EXPECT_TRUE(cutrow_intprj(cut_));
  EXPECT_EQ(cut_->lhs, 0.0);
  load(cut_, {{1, 1.0}, {3, -2.0}, {5, 1.0}}, 0.0, 5.0);
  cutrow_dropcn(cut_);
  EXPECT_EQ(cut_->row->nnz, 1);
  EXPECT_EQ(cut_->row->ind(1), 1);
  // Shifting to bounds and back.
  load(cut_, {{1, 1.0}, {2, 2.0}, {3, 3.0}}, -kInf, 10.0);
  EXPECT_TRUE(cutrow_bndshf(cut_));
  EXPECT_EQ(cut_->rhs, 10.0 - 2.0 - 6.0);
  EXPECT_EQ(cutrow_get(cut_, 3), -3.0);
  cutrow_bnduns(cut_);
  EXPECT_EQ(cut_->rhs, 10.0);
  EXPECT_EQ(cutrow_get(cut_, 3), 3.0);
  load(cut_, {{4, 1.0}, {2, 2.0}}, -kInf, 10.0);
  EXPECT_FALSE(cutrow_bndshf(cut_));
  EXPECT_EQ(cut_->rhs, 8.0);  // the others are still shifted
  // The bound moves of the clean alone keep the zeros listed.
  load(cut_, {{1, 5e-8}, {2, 1.0}}, 0.0, 1.0);
  EXPECT_TRUE(cutrow_clnsml(cut_));
  EXPECT_EQ(cut_->row->nnz, 2);
  EXPECT_EQ(cutrow_get(cut_, 1), 0.0);
  // Scale factor: sum of squares 200 over 2 counted entries (100c < S is
  // not reached: f = 1); 0.5 c > S gives 0.5 sqrt(S / c).
  load(cut_, {{1, 10.0}, {2, 10.0}}, 0.0, 1.0);
  EXPECT_EQ(cutrow_sclfac(cut_), 1.0);
  load(cut_, {{1, 0.1}, {2, 0.1}}, 0.0, 1.0);
  EXPECT_DOUBLE_EQ(cutrow_sclfac(cut_), 0.05);
  load(cut_, {{1, 1e-3}, {2, 1e4}}, 0.0, 1.0);
  EXPECT_EQ(cutrow_sclfac(cut_), -1.0);  // f >= 50
  load(cut_, {{1, 1e-6}, {2, 2.0}}, 0.0, 1.0);
  EXPECT_EQ(cutrow_sclfac(cut_), -1.0);  // dynamism 2e6
  load(cut_, {{1, 1e-6}, {4, 2.0}}, 0.0, 1.0);
  EXPECT_EQ(cutrow_sclfac(cut_), 1.0);  // a free column allows 1e13
  // Divided by f = 0.05; the tiny value (not counted) moves by its lower bound 1.
  load(cut_, {{1, 0.1}, {2, 1e-9}}, 0.0, 1.0);
  EXPECT_TRUE(cutrow_clnscl(cut_));
  EXPECT_NEAR(cutrow_get(cut_, 1), 2.0, 1e-12);
  EXPECT_EQ(cutrow_get(cut_, 2), 0.0);
  EXPECT_NEAR(cut_->rhs, 20.0 - 2e-8, 1e-12);
  EXPECT_EQ(cut_->lhs, -kInf);
  load(cut_, {{1, 1e-3}, {2, 1e4}}, 0.0, 1.0);
  EXPECT_FALSE(cutrow_clnscl(cut_));
  EXPECT_EQ(cut_->lhs, 0.0);
}

TEST_F(CutRowEdges, PrintWritesTheListing) {
  load(cut_, {{2, 1.5}}, -kInf, 3.0);
  cut_->id = 7;
  cutrow_print(cut_);
  const auto& out = orbe_test::captured();
  ASSERT_GE(out.size(), 6u);
  EXPECT_EQ(out[out.size() - 6], "printing row");
  EXPECT_EQ(out[out.size() - 5], "id:        7");
  EXPECT_EQ(out[out.size() - 2], "#nz:       1");
}

// ---- on the root LP of small MIPs ----

class CutRowOnTheRoot : public cutkit::FrameTest {
 protected:
  // `f` on each model at its root LP with a cut row of length xj.
  void each_model(const std::function<void(const lpkit::DenseLp&, CutRow*)>& f) {
    for (const lpkit::DenseLp& lp : {phasekit::mixed_mip(), mipkit::small_mip()}) {
      ASSERT_EQ(cutkit::root_lp(lp), 0);
      ASSERT_EQ(xm, lp.m);
      CutRow* c = nullptr;
      cutrow_create(mgr, c, xj);
      ASSERT_NE(c, nullptr);
      f(lp, c);
      cutrow_free(mgr, c);
    }
  }
  // `f` on every model row i loaded into the cut row.
  void each_model_row(const std::function<void(const lpkit::DenseLp&, CutRow*, int)>& f) {
    each_model([&](const lpkit::DenseLp& lp, CutRow* c) {
      for (int i = 1; i <= xm; ++i) {
        SCOPED_TRACE(i);
        cutrow_clear(c);
        cutrow_frommod(c, i);
        f(lp, c, i);
      }
    });
  }
  // The activity of `e` at the LP point.
  static double activity(const Entries& e) {
    double s = 0.0;
    for (const auto& [j, a] : e) s += a * xgetx(j);
    return s;
  }
};

// Every model row loads with its user bounds as sides (the logical's
// bounds negated) and an activity of minus its logical's value; its entries
// are the model's coefficients.
TEST_F(CutRowOnTheRoot, ModelRowsLoadWithTheirSides) {
  each_model_row([](const lpkit::DenseLp& lp, CutRow* c, int i) {
    EXPECT_EQ(c->id, i);
    EXPECT_FALSE(cutrow_inact(i));
    if (lp.ru[i] >= kInf)
      EXPECT_EQ(c->rhs, kInf);
    else
      EXPECT_NEAR(c->rhs, lp.ru[i], 1e-12 * (1 + std::fabs(lp.ru[i])));
    if (lp.rl[i] <= -kInf)
      EXPECT_EQ(c->lhs, -kInf);
    else
      EXPECT_NEAR(c->lhs, lp.rl[i], 1e-12 * (1 + std::fabs(lp.rl[i])));
    const double act = sprow_lpsum(c->row);
    EXPECT_NEAR(act, -xgetx(xn + i), 1e-9 * (1 + std::fabs(act)));
    int count = 0;
    for (int j = 1; j <= lp.n; ++j) {
      if (lp.at(i, j) == 0.0) continue;
      ++count;
      EXPECT_NEAR(cutrow_get(c, j), lp.at(i, j), 1e-12) << "column " << j;
    }
    EXPECT_EQ(c->row->nnz, count);
  });
}

// Substituting the logicals keeps the activity at the LP point; the new
// coefficients are the structural ones less the logicals' rows.
TEST_F(CutRowOnTheRoot, SubstitutedLogicalsKeepTheActivity) {
  std::mt19937 gen(11);
  each_model([&](const lpkit::DenseLp& lp, CutRow* c) {
    for (int trial = 0; trial < 20; ++trial) {
      SCOPED_TRACE(trial);
      cutrow_clear(c);
      Entries e;
      std::vector<double> expect(static_cast<std::size_t>(xj) + 1, 0.0);
      for (int j = 1; j <= xj; ++j) {
        if (std::uniform_int_distribution<int>(0, 2)(gen) == 0) continue;
        const double a = std::uniform_int_distribution<int>(-4, 4)(gen) * 0.5;
        e.emplace_back(j, a);
        cutrow_set(c, j, a);
        if (j <= xn)
          expect[j] += a;
        else
          for (int k = 1; k <= lp.n; ++k) expect[k] -= a * lp.at(j - xn, k);
      }
      c->rhs = 3.0;
      const double before = activity(e);
      cutrow_subslk(c);
      EXPECT_NEAR(sprow_lpsum(c->row), before, 1e-9 * (1 + std::fabs(before)));
      EXPECT_EQ(c->rhs, 3.0);
      for (int j = 1; j <= xn; ++j) EXPECT_NEAR(cutrow_get(c, j), expect[j], 1e-12) << "column " << j;
      for (int j = xn + 1; j <= xj; ++j) EXPECT_EQ(cutrow_get(c, j), 0.0);
    }
  });
}

// Complementing shifts each nonbasic variable to its bound: the slack at the
// LP point is kept, and undoing gives back the coefficients and sides.
TEST_F(CutRowOnTheRoot, ComplementingKeepsTheSlackAndUndoes) {
  each_model_row([](const lpkit::DenseLp&, CutRow* c, int i) {
    cutrow_set(c, xn + 1 + i % xm, 0.75);  // and a logical
    const auto listed = cutkit::entries(c->row);
    const Entries before(listed.begin(), listed.end());
    const double rhs = c->rhs;
    const double lhs = c->lhs;
    const double slack = rhs - activity(before);
    cutrow_cmplmt(c);
    double shifted = 0.0;  // activity over the complemented variables
    for (const auto& [j, a] : cutkit::entries(c->row)) {
      double y = xgetx(j);
      if (!xkybas(j) && xkyatu(j) && xgetub(j) < kInf) y = xgetub(j) - xgetx(j);
      if (!xkybas(j) && !xkyatu(j) && xgetlb(j) > -kInf) y = xgetx(j) - xgetlb(j);
      shifted += a * y;
    }
    EXPECT_NEAR(c->rhs - shifted, slack, 1e-9 * (1 + std::fabs(rhs)));
    EXPECT_EQ(c->lhs <= -kInf, lhs <= -kInf);
    cutrow_uncmpl(c);
    EXPECT_NEAR(c->rhs, rhs, 1e-12 * (1 + std::fabs(rhs)));
    if (lhs <= -kInf) {
      EXPECT_EQ(c->lhs, lhs);
    }
    for (const auto& [j, a] : before) EXPECT_EQ(cutrow_get(c, j), a) << "column " << j;
  });
}

// Distance, violation and density against computations from the model.
TEST_F(CutRowOnTheRoot, MeasuresAgainstDenseComputations) {
  each_model_row([](const lpkit::DenseLp& lp, CutRow* c, int i) {
    c->rhs -= 0.25;  // cut off a little
    double act = 0.0, sq = 0.0;
    std::int64_t counts = 0;
    for (int j = 1; j <= lp.n; ++j) {
      if (lp.at(i, j) == 0.0) continue;
      act += lp.at(i, j) * xgetx(j);
      sq += lp.at(i, j) * lp.at(i, j);
      for (int r = 1; r <= lp.m; ++r) counts += lp.at(r, j) != 0.0;
    }
    EXPECT_NEAR(cutrow_viol(c), act - c->rhs, 1e-9);
    EXPECT_NEAR(cutrow_dist(c), (act - c->rhs) / std::sqrt(sq), 1e-9);
    EXPECT_EQ(cutrow_dense(c), counts > 6 * lp.n);
  });
}

// ---- validity by enumeration ----

// Random rows over four integer columns on small boxes (with tiny values
// and exact zeros among the coefficients): every integer point that
// satisfies a row satisfies it after cleaning, after scaling and rounding
// with the factor sprow_intscl finds, and the Chvatal-Gomory rounding of it.
TEST_F(CutRowEdges, CleanedAndRoundedRowsKeepEveryIntegerPoint) {
  constexpr int n = 4;
  cutkit::Vars vars(n, 0);
  for (int j = 1; j <= n; ++j) vars.integer(j);
  std::mt19937 gen(5);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
  const double values[] = {0.0, 5e-8, -5e-8, 0.5, -0.5, 1.0 / 3, -2.0 / 3, 1.25, 2.0, -3.0, 0.2};
  int kept = 0, scaled = 0, rounded = 0;
  for (int trial = 0; trial < 300; ++trial) {
    SCOPED_TRACE(trial);
    std::vector<int> lo(n + 1, 0), hi(n + 1, 0);
    for (int j = 1; j <= n; ++j) {
      lo[j] = pick(-2, 0);
      hi[j] = lo[j] + pick(0, 3);
      vars.bounds(j, lo[j], hi[j]);
    }
    Entries e;
    for (int j = 1; j <= n; ++j)
      if (pick(0, 3) > 0) e.emplace_back(j, values[pick(0, 10)]);
    const double rhs = pick(-6, 6) * 0.5 + (pick(0, 1) ? 0.0 : 0.3);
    const double lhs = pick(0, 1) ? -kInf : rhs - pick(1, 8) * 0.5;
    auto act = [](const CutRow* c, const std::vector<double>& x) {
      double s = 0.0;
      for (int k = 1; k <= c->row->nnz; ++k) s += cutrow_get(c, c->row->ind(k)) * x[c->row->ind(k)];
      return s;
    };
    // Clean.
    load(cut_, e, lhs, rhs);
    const bool k1 = cutrow_clean(cut_);
    kept += k1;
    // Scale and round.
    load(other_, e, lhs, rhs);
    double f = 0.0;
    const bool s1 = cutrow_intscl(other_, 300, 100, f, true);
    if (s1) {
      cutrow_round(other_, f, true, true);
      ++scaled;
    }
    // Chvatal-Gomory rounding of the <=-row.
    CutRow* cg = nullptr;
    cutrow_create(mgr, cg, xj);
    ASSERT_NE(cg, nullptr);
    load(cg, e, -kInf, rhs);
    const bool g1 = cutrow_cground(cg);
    rounded += g1;
    cutkit::each_point(lo, hi, [&](const std::vector<double>& x) {
      double a = 0.0;
      for (const auto& [j, v] : e) a += v * x[j];
      if (a > rhs + 1e-9) return;
      if (k1) {
        EXPECT_LE(act(cut_, x), cut_->rhs + 1e-9);
      }
      if (g1) {
        EXPECT_LE(act(cg, x), cg->rhs + 1e-9);
      }
      if (s1 && a >= lhs - 1e-9) {
        const double b = act(other_, x);
        EXPECT_LE(b, other_->rhs + 1e-7);
        if (other_->lhs > -kInf) {
          EXPECT_GE(b, other_->lhs - 1e-7);
        }
      }
    });
    cutrow_free(mgr, cg);
  }
  // Every path was taken.
  EXPECT_GT(kept, 30);
  EXPECT_GT(scaled, 30);
  EXPECT_GT(rounded, 30);
}

}  // namespace
