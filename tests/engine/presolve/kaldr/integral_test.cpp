// The presolve on integer columns: every reduction that moves a bound onto
// an integer column rounds it inward with the feasibility tolerance (the
// entry's own bounds, a column singleton's two-entry row, a doubleton row,
// the bound check), bounds that then cross stop the presolve as infeasible,
// a doubleton row between integer columns is eliminated only through an
// exactly integral quotient, and a special column (a set member or a
// semicontinuous column, flag 1) is kept from the reductions for continuous
// columns without its bounds being rounded.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/presolve/kaldr/kaldr_kit.h"

namespace {

using kaldrkit::Args;
using kaldrkit::make_lp;
using kaldrkit::with_integers;
using lpkit::kInf;

class IntegralColumns : public ::testing::Test {
 protected:
  void SetUp() override { kaldrkit::start(); }
  void TearDown() override { lpkit::start(); }
};

TEST_F(IntegralColumns, BoundsMovedOntoAnIntegerColumnAreRoundedInward) {
  struct Case {
    const char* name;
    lpkit::DenseLp lp;
    int mask;
    int special;  // a column flagged special instead of integer (0: none)
    int result;
    int column;  // whose bounds the case is about
    double lb, ub;
    const char* message;  // logged, or null
  };
  const lpkit::DenseLp row_x = make_lp({1, 1}, {{-kInf, 10, {1, 1}}}, {0.5, 0}, {3.7, 10});
  // min X s.t. 2 X - Z = 1, X integer and free, Z in [0, 10]: Z's range
  // gives X in [0.5, 5.5].
  const lpkit::DenseLp implied = with_integers(make_lp({1, 0}, {{1, 1, {2, -1}}}, {-kInf, 0}, {kInf, 10}), {1});
  // X - Z = 0 with Z in [2.99999999, 7.00000001]: 3 and 7, not 2 and 8.
  const lpkit::DenseLp near =
      with_integers(make_lp({1, 0}, {{0, 0, {1, -1}}}, {-kInf, 2.99999999}, {kInf, 7.00000001}), {1});
  // -3 X1 + 6.5 X2 = -16, X1 in [7.7, 7.75]: X2 in [1.0923, 1.1154].
  const lpkit::DenseLp empty = with_integers(make_lp({-6, 0}, {{-16, -16, {-3, 6.5}}}, {7.7, 0}, {7.75, 2}), {2});
  // X + 2 Y = 5, X in [0, 2]: X is freed and Y takes [1.5, 2.5], rounded [2, 2].
  const lpkit::DenseLp doubleton = with_integers(make_lp({1, 1}, {{5, 5, {1, 2}}}, {0, 0}, {2, 10}), {2});
  // X + Y <= 2.5 with Y in [0, 10] and X at least 0: X's implied upper bound 2.5.
  const lpkit::DenseLp bound = with_integers(make_lp({-1, 1}, {{-kInf, 2.5, {1, 1}}}, {0, 0}, {10, 10}), {1});
  const Case cases[] = {
      {"the entry rounds an integer column's own bounds", with_integers(row_x, {1}), 0, 0, 0, 1, 1, 3, nullptr},
      {"the entry: rounded bounds that cross", with_integers(make_lp({1}, {{-kInf, 10, {1}}}, {2.3}, {2.6}), {1}), 0,
       0, 4, 1, 3, 2, "Inconsistent bounds on variable 1"},
      {"the entry leaves a special column's bounds", with_integers(row_x, {1}), 0, 1, 0, 1, 0.5, 3.7, nullptr},
      {"a column singleton's two-entry row", implied, 2, 0, 0, 1, 1, 5, nullptr},
      {"2.99999999 rounds to 3, 7.00000001 to 7", near, 2, 0, 0, 1, 3, 7, nullptr},
      {"a two-entry row that leaves no integer value", empty, 2, 0, 4, 2, 2, 1, nullptr},
      {"a doubleton row", doubleton, 128, 0, 0, 2, 2, 2, nullptr},
      {"the bound check", bound, 32, 0, 0, 1, 0, 2, nullptr},
      {"the bound check leaves a special column's bound", bound, 32, 1, 0, 1, 0, 2.5, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kaldrkit::start();
    Args a = kaldrkit::lay_out(c.lp, {.mask = c.mask, .bndmode = 1});
    if (c.special != 0) a.mdact[c.special] = orbe::kSpecialColumn;
    a.run();
    EXPECT_EQ(a.result, c.result);
    EXPECT_EQ(a.lb[c.column], c.lb);
    EXPECT_EQ(a.ub[c.column], c.ub);
    if (c.message != nullptr) {
      EXPECT_TRUE(kaldrkit::was_logged(c.message));
    }
  }
}

// The doubleton row's records of the bounds it moved hold the rounded ones.
TEST_F(IntegralColumns, ADoubletonRowRecordsTheRoundedBounds) {
  const lpkit::DenseLp lp = with_integers(make_lp({1, 1}, {{5, 5, {1, 2}}}, {0, 0}, {2, 10}), {2});
  Args a = kaldrkit::lay_out(lp, {.mask = 128});
  a.run();
  ASSERT_EQ(a.result, 0);
  ASSERT_EQ(a.nside, 2);
  EXPECT_EQ(std::vector<int>(a.sideint.begin() + 1, a.sideint.begin() + 9),
            (std::vector<int>{0, orbe::kSideLower, 2, 1, 0, orbe::kSideUpper, 2, 1}));
  EXPECT_EQ(std::vector<double>(a.sideval.begin() + 1, a.sideval.begin() + 7),
            (std::vector<double>{2, 0, 2, 2, 10, 2}));
}

// Doubleton rows of two non-continuous columns: the integer column goes only
// through quotients that are integers (up to the rounding of the division);
// a special column's values need not be integral, so with one the row stays.
TEST_F(IntegralColumns, ADoubletonRowOfIntegerColumnsNeedsExactlyIntegralQuotients) {
  struct Case {
    const char* name;
    lpkit::DenseLp lp;
    int special;
    std::vector<std::pair<int, int>> eliminated;
  };
  const auto row = [](double a1, double a2, double b) {
    return with_integers(make_lp({1, 1}, {{b, b, {a1, a2}}, {-kInf, 8, {1, 1}}}, {0, 0}, {10, 10}), {1, 2});
  };
  const Case cases[] = {
      {"0.3 x1 + 0.1 x2 = 0.6: 3 and 6 up to rounding, x2 goes", row(0.3, 0.1, 0.6), 0, {{2, 1}}},
      {"3 x1 + 3.0000015 x2 = 6: a quotient 5e-7 off an integer is none", row(3, 3.0000015, 6), 0, {}},
      {"2 x1 + 4 x2 = 6 with x2 special", row(2, 4, 6), 2, {}},
      {"2 x1 + 4 x2 = 6 with x1 special", row(2, 4, 6), 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kaldrkit::start();
    Args a = kaldrkit::lay_out(c.lp, {.room = 8 * c.lp.m * c.lp.n + 64, .mask = 256});
    if (c.special != 0) a.mdact[c.special] = orbe::kSpecialColumn;
    a.run();
    ASSERT_EQ(a.result, 0);
    EXPECT_EQ(kaldrkit::eliminations(a), c.eliminated);
  }
}

}  // namespace
