// Integral scaling and rounding of cut rows: the factor search of
// sprow_intscl, the scaling and inward rounding of cutrow_round and the
// rounding of cutrow_cground, as tables of cases.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/model.h"
#include "engine/cuts/cutrow.h"
#include "engine/cuts/rowobj.h"
#include "tests/engine/cuts/cuts_kit.h"

namespace {

using namespace orbe;
using Entries = std::vector<std::pair<int, double>>;

// One cut row over a small set of variables serves a whole table of cases, being reloaded for
// each. Columns 1 and 2 and the logical 5 are integer, 3 and 4 continuous, so a case picks its
// kinds by its column numbers.
class Rounding : public cutkit::FrameTest {
 protected:
  void SetUp() override {
    cutkit::FrameTest::SetUp();
    vars_ = std::make_unique<cutkit::Vars>(4, 1);
    vars_->integer(1).integer(2).integer(5);  // 3 and 4 continuous
    for (int j = 1; j <= 4; ++j) vars_->bounds(j, 0.0, 5.0);
    // The row is created with length xj, which the variable set has just made 5, so the set must
    // exist first.
    cutrow_create(mgr, cut_, xj);
    ASSERT_NE(cut_, nullptr);
  }
  void TearDown() override {
    // Undone in reverse: the row goes back while its manager still exists, and the engine is
    // restarted before the pools are torn down.
    cutrow_free(mgr, cut_);
    vars_.reset();
    cutkit::FrameTest::TearDown();
  }
  // Refills the shared row and sets both sides; a side of -1e20 or 1e20 means there is none. The
  // markers of the previous case are cleared on the way, so cases do not affect one another.
  CutRow* load(const Entries& e, double lhs, double rhs) {
    cutkit::load(cut_->row, e);
    cut_->lhs = lhs;
    cut_->rhs = rhs;
    return cut_;
  }
  std::unique_ptr<cutkit::Vars> vars_;
  CutRow* cut_ = nullptr;
};

TEST_F(Rounding, FactorSearch) {
  // The limit caps the factor and is itself allowed: 0.01 needs 100, found with limit 100 and
  // refused with 50. For 1/13 and 1/17 the factor is 13 * 17 = 221, so 100 is too low and 300
  // enough. For 1/23 and 1/29 it is 23 * 29 = 667, reached with maxden 300 but not with maxden 1.
  struct Case {
    std::string name;
    Entries row;
    int maxden;
    double limit;
    bool all;
    bool found;
    double factor;
  } cases[] = {
      {"0.5, 0.25: from 1/0.25", {{1, 0.5}, {2, 0.25}}, 300, 100, false, true, 4},
      {"0.25, 1/3: odd factor 3", {{1, 0.25}, {2, 1.0 / 3}}, 300, 100, false, true, 12},
      {"0.2, 0.3: doubled", {{1, 0.2}, {2, 0.3}}, 300, 100, false, true, 10},
      {"a continuous entry only: 1/m at once", {{3, 0.3}}, 300, 100, false, true, 1 / 0.3},
      {"1/13, 1/17 past limit 100 in every search", {{1, 1.0 / 13}, {2, 1.0 / 17}}, 300, 100, false, false, 0},
      {"1/13, 1/17 with limit 300", {{1, 1.0 / 13}, {2, 1.0 / 17}}, 300, 300, false, true, 221},
      {"1/23, 1/29 by the rational search", {{1, 1.0 / 23}, {2, 1.0 / 29}}, 300, 1000, false, true, 667},
      {"1/23, 1/29 without a rational search", {{1, 1.0 / 23}, {2, 1.0 / 29}}, 1, 1000, false, false, 0},
      {"continuous 0.7 ignored", {{1, 0.5}, {3, 0.7}}, 300, 100, false, true, 2},
      {"continuous 0.7 taken with all columns", {{1, 0.5}, {3, 0.7}}, 300, 100, true, true, 10},
      {"entries of 1e-10 are never considered", {{1, 0.5}, {2, 1e-10}}, 300, 100, false, true, 2},
      {"the logical of an integral row counts", {{5, 0.5}, {1, 1.0}}, 300, 100, false, true, 2},
      {"0.01 needs 100", {{1, 0.01}, {2, 1.0}}, 300, 100, false, true, 100},
      {"0.01 within limit 50: none", {{1, 0.01}, {2, 1.0}}, 300, 50, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load(c.row, -1e20, 1.0);
    // Starts at a value no case expects, so a search that leaves the factor unwritten is caught,
    // including one that finds nothing and must give 0.
    double f = -7.0;
    EXPECT_EQ(cutrow_intscl(cut_, c.maxden, c.limit, f, c.all), c.found);
    // The tolerance is relative to the expected factor, so where none is found it shrinks to zero
    // and the result must be exactly 0.
    EXPECT_NEAR(f, c.factor, 1e-9 * c.factor);
    if (c.found) {
      for (const auto& [j, a] : c.row) {
        // Only the entries the search has to make integral are checked. With 0.5 in column 1 and
        // 0.7 in column 3, factor 2 suffices while the continuous column is left out (0.7 becomes
        // 1.4); with all columns taken, 10 gives 5 and 7.
        if (std::fabs(a) > 1e-9 && (c.all || xkyint(j))) {
          EXPECT_NEAR(a * f, std::round(a * f), 1e-9) << "column " << j;
        }
      }
    }
  }
}

TEST_F(Rounding, ScaleSnapAndRoundTheSides) {
  // The expected factor ef is separate from f because a negative one comes back positive: f = -1
  // turns lhs 2 into rhs -2 and returns 1. Sides are rounded inward only when the row is integral
  // on integer columns. In the first snapping case 2 * 1.0000000004 becomes 2, 2 * 0.5 becomes 1,
  // and the side 2 * 2.25 = 4.5 then drops to 4; with 1.25 scaled to 2.5 the side stays at 7.4.
  struct Case {
    std::string name;
    Entries row;
    double lhs, rhs, f;
    bool rnd, all;
    Entries expect;
    double elhs, erhs, ef;
  } cases[] = {
      {"f = -1 turns a >=-row into a <=-row",
       {{1, 1.0}, {2, -2.0}},
       2.0,
       1e20,
       -1.0,
       false,
       false,
       {{1, -1.0}, {2, 2.0}},
       -1e20,
       -2.0,
       1.0},
      {"all-integer rhs 3.7 rounds down",
       {{1, 1.0}, {2, 2.0}},
       -1e20,
       3.7,
       1.0,
       false,
       false,
       {{1, 1.0}, {2, 2.0}},
       -1e20,
       3.0,
       1.0},
      {"all-integer rhs 3.9999995 rounds to 4",
       {{1, 1.0}},
       -1e20,
       3.9999995,
       1.0,
       false,
       false,
       {{1, 1.0}},
       -1e20,
       4.0,
       1.0},
      {"all-integer lhs 2.2 rounds up", {{1, 3.0}}, 2.2, 1e20, 1.0, false, false, {{1, 3.0}}, 3.0, 1e20, 1.0},
      {"a continuous column keeps the sides",
       {{1, 1.0}, {3, 2.0}},
       0.5,
       3.7,
       1.0,
       false,
       false,
       {{1, 1.0}, {3, 2.0}},
       0.5,
       3.7,
       1.0},
      {"a fractional value keeps the sides", {{1, 1.25}}, -1e20, 3.7, 2.0, false, false, {{1, 2.5}}, -1e20, 7.4, 2.0},
      {"f = 2 snaps 1.0000000004 to 2",
       {{1, 1.0000000004}, {2, 0.5}},
       -1e20,
       2.25,
       2.0,
       true,
       false,
       {{1, 2.0}, {2, 1.0}},
       -1e20,
       4.0,
       2.0},
      {"without the rounding option no snap",
       {{1, 1.0000000004}},
       -1e20,
       10.0,
       2.0,
       false,
       false,
       {{1, 2.0000000008}},
       -1e20,
       20.0,
       2.0},
      {"a continuous column is snapped only when its value is integral",
       {{3, 0.5}, {4, 1.0000000002}},
       -1e20,
       1.0,
       3.0,
       true,
       false,
       {{3, 1.5}, {4, 3.0}},
       -1e20,
       3.0,
       3.0},
      {"changes within 1e-9 are not written",
       {{1, 1.0000000004}},
       -1e20,
       1.0,
       1.0,
       true,
       true,
       {{1, 1.0000000004}},
       -1e20,
       1.0,
       1.0},
      {"a value scaled to 0 stays listed",
       {{1, 1.0}, {2, 0.25}},
       -1e20,
       1.0,
       0.0,
       false,
       false,
       {{1, 0.0}, {2, 0.0}},
       -1e20,
       0.0,
       0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load(c.row, c.lhs, c.rhs);
    // The call may rewrite the factor, so it works on a copy and the table keeps its input.
    double f = c.f;
    cutrow_round(cut_, f, c.rnd, c.all);
    EXPECT_EQ(f, c.ef);
    // The left side is compared exactly, as an absent one must stay precisely -1e20. The right
    // side gets a small tolerance for products such as 2 * 3.7.
    EXPECT_EQ(cut_->lhs, c.elhs);
    EXPECT_NEAR(cut_->rhs, c.erhs, 1e-12);
    // A fatal check, because the loop below reads positions up to the expected count. It also
    // shows that entries scaled to 0 were not dropped from the list.
    ASSERT_EQ(cut_->row->nnz, static_cast<int>(c.expect.size()));
    for (std::size_t k = 0; k < c.expect.size(); ++k) {
      EXPECT_EQ(cut_->row->ind(static_cast<int>(k) + 1), c.expect[k].first);
      // The tolerance is far below the 8e-10 between 2.0000000008 and 2, so a snapped value cannot
      // pass for an unsnapped one.
      EXPECT_NEAR(cutrow_get(cut_, c.expect[k].first), c.expect[k].second, 1e-15);
    }
  }
}

TEST_F(Rounding, ChvatalGomoryRounding) {
  // Gives the columns different kinds of bounds: 1 keeps [0, 5], 2 has a nonzero lower bound, 3
  // only an upper bound, and 4 none, so there is nothing to shift it by.
  vars_->bounds(2, 1.0, 4.0).bounds(3, -1e20, 3.0).bounds(4, -1e20, 1e20);
  // In the first case x2 is shifted by its lower bound 1, giving 2.5 x1 + 0.5 (x2 - 1) <= 4, which
  // floors to 2 x1 <= 4. The turned row 2.5 x1 >= 1 becomes -2.5 x1 <= -1, and flooring -2.5 gives
  // -3. Rows that are refused list their input again as the expected result.
  struct Case {
    std::string name;
    Entries row;
    double lhs, rhs;
    bool ok;
    Entries expect;
    double erhs;
  } cases[] = {
      {"floors the coefficients", {{1, 2.5}, {2, 0.5}}, -1e20, 4.5, true, {{1, 2.0}, {2, 0.0}}, 4.0},
      // 2.5 x1 + 1.5 (x2 - 1) <= 6 - 1.5: 2 x1 + (x2 - 1) <= 4
      {"shifted by a lower bound 1", {{1, 2.5}, {2, 1.5}}, -1e20, 6.0, true, {{1, 2.0}, {2, 1.0}}, 5.0},
      // 1.5 x3 with x3 <= 3: -1.5 (3 - x3) <= 2 - 4.5; floor: -2 (3 - x3) <= -3: 2 x3 <= 3
      {"shifted by an upper bound", {{3, 1.5}}, -1e20, 2.0, true, {{3, 2.0}}, 3.0},
      {"a >=-row is turned first", {{1, 2.5}}, 1.0, 1e20, true, {{1, -3.0}}, -1.0},
      {"no side", {{1, 1.0}}, -1e20, 1e20, false, {{1, 1.0}}, 1e20},
      {"a free column", {{1, 1.0}, {4, 0.5}}, -1e20, 1.0, false, {{1, 1.0}, {4, 0.5}}, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load(c.row, c.lhs, c.rhs);
    EXPECT_EQ(cutrow_cground(cut_), c.ok);
    // The left side is checked only on success, when the result must be a pure <=-row.
    if (c.ok) {
      EXPECT_EQ(cut_->lhs, -1e20);
    }
    // Runs for refused rows too, where it and the loop below verify that the right side and the
    // coefficients were left as loaded.
    EXPECT_NEAR(cut_->rhs, c.erhs, 1e-9);
    for (const auto& [j, a] : c.expect) EXPECT_NEAR(cutrow_get(cut_, j), a, 1e-9) << "column " << j;
  }
}

}  // namespace
