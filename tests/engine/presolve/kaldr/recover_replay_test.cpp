// The shared replay on hand-built records, the undo code by code: the
// decisions a singleton row's replay takes depend on where its column sits,
// not only on the sign of its reduced cost; a duplicate row at the limit it
// set; a column the cheap dual test freed comes back integral when it is an
// integer one. The moves the side records ask for are tested with their
// unit (dualmove_test.cpp).
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/presolve/kaldr/recover_replay.h"
#include "tests/engine/presolve/kaldr/replay_kit.h"

namespace {

using orbe::ReplayView;
using replaykit::view_of;

// One kept column (cost -1, bounds [0, 3]) with the entry 2 in row 1, a
// singleton row removed by the presolve that set the column's upper bound
// (2 x <= 6): the history holds the row alone, its bound record the
// coefficient. The column's value, reduced cost and basic flag come from
// the reduced LP.
struct SingletonRow {
  std::vector<std::int32_t> colstart{0, 1, 2}, rowind{0, 1}, colstat{0, 0}, rowstat{0, -14}, prehis{0, 2},
      pretyp{0, 0}, basic{0, 0, 0}, mdact{0, 0, 0}, step{0, 0, 0};
  std::vector<double> colval{0, 2}, lb{0, 0, 0}, ub{0, 3, 2}, cost{0, -1}, mrhs{0, 0}, x{0, 0, 0}, djsc{0, 0},
      pi{0, 0}, act{0, 0}, coef{0, 0, 0};
  SingletonRow(double value, double reduced_cost, double upper) {
    x[1] = value;
    djsc[1] = reduced_cost;
    ub[1] = upper;
  }
  void replay() { orbe::replay_history(view_of(*this, 1, 1, 1)); }
};

TEST(ReplayHistory, ASingletonRowTakesItsColumnsMultiplierOnlyWhereTheColumnSitsAtTheRowsBound) {
  const struct Case {
    const char* what;
    double x, d, upper;  // upper: the column's upper bound in the view
    bool row_takes;
  } cases[] = {
      {"at the row's bound, pressed there", 3.0, -1.0, 3.0, true},
      // A column left nonbasic inside its range (a bound relaxed since) with
      // a reduced cost of rounding noise: the row is not at its limit, so
      // it keeps no multiplier and stays basic.
      {"inside its range, noise", 1.5, -1e-13, 3.0, false},
      // A later two-entry row's record moved the bound the row set onto its
      // other column and freed this one: nothing but the row holds it.
      {"its bound moved away since", 3.0, -1.0, 1e30, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SingletonRow r(c.x, c.d, c.upper);
    r.replay();
    EXPECT_DOUBLE_EQ(r.x[2], 2 * c.x);  // the row's logical: its activity
    if (c.row_takes) {
      EXPECT_DOUBLE_EQ(r.pi[1], c.d / 2);
      EXPECT_EQ(r.djsc[1], 0.0);
      EXPECT_EQ(r.mdact[1], 1);
      EXPECT_EQ(r.mdact[2], 0);
    } else {
      EXPECT_EQ(r.pi[1], 0.0);
      EXPECT_EQ(r.djsc[1], c.d);
      EXPECT_EQ(r.mdact[1], 0);
      EXPECT_EQ(r.mdact[2], 1);
    }
  }
}

// Row 1 (x <= 4) is half of row 2 (2 x <= 20) and set its upper limit: the
// reduced LP has row 2 with the limit 8, nonbasic there with a zero dual
// (degenerate), x basic at 4. Row 2 sits at a limit that is row 1's, not its
// own: row 1 takes the nonbasic place, row 2 becomes basic.
struct DuplicateRowAtItsLimit {
  std::vector<std::int32_t> colstart{0, 1, 3}, rowind{0, 1, 2}, colstat{0, 0}, rowstat{0, -22, 0}, prehis{0, 2},
      pretyp{0, 0}, basic{0, 1, 0, 0}, mdact{0, 0, 0, 0}, step{0, 0, 0, 0};
  std::vector<double> colval{0, 1, 2}, lb{0, 0, 2, -1e30}, ub{0, 10, 0.5, 8}, cost{0, 0}, mrhs{0, 0, 0},
      x{0, 4, 0, 0}, djsc{0, 0}, pi{0, 0, 0}, act{0, 0, 0}, coef{0, 0, 0, 0};
  void replay() { orbe::replay_history(view_of(*this, 1, 2, 1)); }
};

TEST(ReplayHistory, ADuplicateRowTakesTheNonbasicPlaceAtTheLimitItSetAlsoWithAZeroDual) {
  DuplicateRowAtItsLimit r;
  r.replay();
  EXPECT_EQ(r.mdact[1], 1);      // x
  EXPECT_EQ(r.mdact[1 + 1], 0);  // row 1, at its own limit 4
  EXPECT_EQ(r.mdact[1 + 2], 1);  // row 2, inside its own limit 20
  EXPECT_DOUBLE_EQ(r.x[1 + 1], 4.0);
  EXPECT_EQ(r.pi[1], 0.0);
  EXPECT_EQ(r.pi[2], 0.0);
}

// A free column without cost that the cheap dual test removed with its one
// row a x >= L (a x <= U with a < 0 pulls it down): the row is all that
// holds it, and the column comes back where the row starts to hold, L / a;
// an integer one at the next integer that way (a value within the rounding
// of an integer at that integer).
struct CheapDualRow {
  std::vector<std::int32_t> colstart{0, 1, 2}, rowind{0, 1}, colstat{0, -6}, rowstat{0, -6}, prehis{0, 1, 2},
      pretyp{0, 0}, basic{0, 0, 0}, mdact{0, 0, 0}, step{0, 0, 0}, key{0, 0, 0};
  std::vector<double> colval{0, 6}, lb{0, -1e30, 0}, ub{0, 1e30, 1e30}, cost{0, 0}, mrhs{0, 0}, x{0, 0, 0},
      djsc{0, 0}, pi{0, 0}, act{0, 0}, coef{0, 0, 0};
  CheapDualRow(double a, double lo, double hi, bool integer) {
    colval[1] = a;
    lb[2] = lo;
    ub[2] = hi;
    key[1] = integer ? 1 << 19 : 0;
  }
  void replay() {
    ReplayView v = view_of(*this, 1, 1, 2);
    v.key = key.data();
    v.bit = 1 << 19;
    orbe::replay_history(v);
  }
};

TEST(ReplayHistory, AColumnTheCheapDualTestFreedComesBackIntegralWhenItIsAnIntegerColumn) {
  const struct Case {
    const char* name;
    double a, lo, hi;
    bool integer;
    double x;
  } cases[] = {
      {"continuous, 6 x >= 12.6", 6, 12.6, 1e30, false, 2.1},
      {"integer, 6 x >= 12.6", 6, 12.6, 1e30, true, 3.0},
      {"integer, 6 x >= 18 up to rounding", 6, 18 - 1e-12, 1e30, true, 3.0},
      {"integer, -6 x >= -12.6", -6, -12.6, 1e30, true, 2.0},
      {"integer, -6 x <= 12.6", -6, -1e30, 12.6, true, -2.0},
      {"integer, 6 x <= -12.6", 6, -1e30, -12.6, true, -3.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CheapDualRow r(c.a, c.lo, c.hi, c.integer);
    r.replay();
    EXPECT_NEAR(r.x[1], c.x, 1e-12);
    // The row's activity is the column's share and meets the row.
    EXPECT_NEAR(r.x[2], c.a * r.x[1], 1e-12);
    EXPECT_GE(r.x[2], c.lo - 1e-9);
    EXPECT_LE(r.x[2], c.hi + 1e-9);
    EXPECT_EQ(r.mdact[1], 1);  // the column basic, the row's logical not
    EXPECT_EQ(r.mdact[2], 0);
  }
}

}  // namespace
