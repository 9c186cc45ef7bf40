// The moves of the replay's multipliers that the side records ask for, one
// hand-built record each (the entries, records and reduced solution as the
// presolve and the reduced LP leave them, the model as given beside them):
// a sparser combination's share goes back onto its equality row; the
// equality row's basic logical first leaves the basis by a degenerate dual
// step; a kept implied bound's multiplier moves onto the row that implied it,
// with the pivot rows of the columns eliminated since, and through the
// entries later combinations took away. Each replay leaves duals that meet
// the model's optimality conditions, from its own matrix.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/presolve/kaldr/recover_replay.h"
#include "engine/presolve/kaldr/siderec.h"
#include "tests/engine/presolve/kaldr/replay_kit.h"

namespace {

using orbe::ReplayView;
using replaykit::expect_model_duals;
using replaykit::replay_with_sides;
using replaykit::view_of;

// min -x1 - 2 x3 s.t. row 1: x1 + x2 = 2, row 2: x1 + x2 + x3 <= 5, all
// columns in [0, 10]. The sparser took row 1 from row 2 (record at history
// count 0: row 2 is x3 <= 3, with the constant -2). The reduced LP: x1 and
// x3 basic at 2 and 3, x2 at 0 with reduced cost 1, duals -1 and -2. The
// model's row 1 takes row 2's dual times -1 on top of its own: 1.
struct SparserCombination {
  std::vector<std::int32_t> colstart{0, 1, 2, 3, 4}, rowind{0, 1, 1, 2}, colstat{0, 1, 0, 1}, rowstat{0, 0, 0},
      prehis{0}, pretyp{0, 0, 0, 0}, basic{0, 1, 0, 1, 0, 0}, mdact{0, 0, 0, 0, 0, 0}, step{0, 0, 0, 0, 0, 0},
      sideint{0, 0, orbe::kSideSparser, 1, 2};
  std::vector<double> colval{0, 1, 1, 1}, lb{0, 0, 0, 0, 2, -1e30}, ub{0, 10, 10, 10, 2, 5}, cost{0, -1, 0, -2},
      mrhs{0, 0, -2}, x{0, 2, 0, 3, 2, 5}, djsc{0, 0, 1, 0}, pi{0, -1, -2}, act{0, 0, 0}, coef{0, 0, 0, 0, 0, 0},
      sideval{0, -1, -2, 0};
  void replay() { replay_with_sides(*this, 3, 2, 0, 1); }
};

TEST(DualMove, ASparserCombinationsShareGoesBackOntoItsEqualityRow) {
  SparserCombination r;
  r.replay();
  const double a[2][3] = {{1, 1, 0}, {1, 1, 1}};
  const double c[3] = {-1, 0, -2};
  expect_model_duals(r, a, c);
  EXPECT_DOUBLE_EQ(r.pi[1], 1.0);
  EXPECT_DOUBLE_EQ(r.pi[2], -2.0);
  EXPECT_DOUBLE_EQ(r.mrhs[2], 0.0);  // the row's constant given back
  EXPECT_EQ(r.mdact[3 + 1], 0);
}

// min -x1 s.t. row 1: x1 + x2 <= 4, x1 in [0, 10], x2 in [1, 10]. The bound
// check kept x1 <= 3 from row 1 (record at history count 0). The reduced
// LP: x1 at that bound with reduced cost -1, x2 at its bound 1, row 1's
// logical basic at its limit. The multiplier belongs to row 1: its dual
// becomes -1, x1 enters for the row's logical, x2 prices at 1 at its lower
// bound, and x1 gets its own bound back.
struct KeptImpliedBound {
  std::vector<std::int32_t> colstart{0, 1, 2, 3}, rowind{0, 1, 1}, colstat{0, 0, 0}, rowstat{0, 0}, prehis{0},
      pretyp{0, 0, 0}, basic{0, 0, 0, 1}, mdact{0, 0, 0, 0}, step{0, 0, 0, 0},
      sideint{0, 0, orbe::kSideUpper, 1, 1};
  std::vector<double> colval{0, 1, 1}, lb{0, 0, 1, -1e30}, ub{0, 3, 10, 4}, cost{0, -1, 0}, mrhs{0, 0},
      x{0, 3, 1, 4}, djsc{0, -1, 0}, pi{0, 0}, act{0, 0}, coef{0, 0, 0, 0}, sideval{0, 1, 10, 3};
  void replay() { replay_with_sides(*this, 2, 1, 0, 1); }
};

TEST(DualMove, AKeptImpliedBoundsMultiplierMovesOntoItsRow) {
  KeptImpliedBound r;
  r.replay();
  const double a[1][2] = {{1, 1}};
  const double c[2] = {-1, 0};
  expect_model_duals(r, a, c);
  EXPECT_DOUBLE_EQ(r.pi[1], -1.0);
  EXPECT_EQ(r.mdact[1], 1);      // x1 enters
  EXPECT_EQ(r.mdact[2 + 1], 0);  // for the row's logical
  EXPECT_DOUBLE_EQ(r.djsc[2], 1.0);
  EXPECT_EQ(r.ub[1], 10.0);
}

// min -x1 s.t. row 1: x1 + x2 + x3 <= 4, row 2: x2 - x3 = 0, all columns in
// [0, 10]. The bound check kept x1 <= 4 from row 1 (record at history count
// 0). The reduced LP is degenerate: x1 at that bound with reduced cost -1,
// x2 and x3 basic at 0, both logicals nonbasic, duals 0. Row 1's dual alone
// taking x1's multiplier would price both x2 and x3 out of the basis with
// only x1 to enter; one of them leaves and the other stays basic through
// row 2's dual, which an equality row may carry with either sign.
struct KeptImpliedBoundOfADegenerateRow {
  std::vector<std::int32_t> colstart{0, 1, 2, 4, 6}, rowind{0, 1, 1, 2, 1, 2}, colstat{0, 0, 0, 0},
      rowstat{0, 0, 0}, prehis{0}, pretyp{0, 0, 0, 0}, basic{0, 0, 1, 1, 0, 0}, mdact{0, 0, 0, 0, 0, 0},
      step{0, 0, 0, 0, 0, 0}, sideint{0, 0, orbe::kSideUpper, 1, 1};
  std::vector<double> colval{0, 1, 1, 1, 1, -1}, lb{0, 0, 0, 0, -1e30, 0}, ub{0, 4, 10, 10, 4, 0},
      cost{0, -1, 0, 0}, mrhs{0, 0, 0}, x{0, 4, 0, 0, 4, 0}, djsc{0, -1, 0, 0}, pi{0, 0, 0}, act{0, 0, 0},
      coef{0, 0, 0, 0, 0, 0}, sideval{0, 1, 10, 4};
  void replay() { replay_with_sides(*this, 3, 2, 0, 1); }
};

TEST(DualMove, AKeptImpliedBoundsMoveLeavesTheBasisFullWhenItsRowKeepsSeveralColumnsBasic) {
  KeptImpliedBoundOfADegenerateRow r;
  r.replay();
  const double a[2][3] = {{1, 1, 1}, {0, 1, -1}};
  const double c[3] = {-1, 0, 0};
  expect_model_duals(r, a, c);
  int basics = 0;
  for (int v = 1; v <= 3 + 2; ++v) basics += r.mdact[v] == 1 ? 1 : 0;
  EXPECT_EQ(basics, 2);  // one basic variable per row
  EXPECT_EQ(r.mdact[1], 1);  // x1 enters
  EXPECT_EQ(r.mdact[2] + r.mdact[3], 1);  // for one of x2 and x3
  EXPECT_NEAR(r.pi[1], -1.0, 1e-12);
  EXPECT_EQ(r.ub[1], 10.0);
}

// Row v of the inverse of a reduced basis of four rows whose basic
// variables are x2, x3, x4 and row 4's logical (variable `logical`), the
// rows in that order; false for a variable off that basis.
bool inverse_row_of(const double (&rows)[4][4], int logical, int v, double* y) {
  const int k = v >= 2 && v <= 4 ? v - 2 : v == logical ? 3 : -1;
  if (k < 0) return false;
  for (int i = 1; i <= 4; ++i) y[i] = rows[k][i - 1];
  return true;
}

// min -x1 s.t. row 1: x1 + x2 + x3 <= 4, row 2: x3 + x4 = 0, row 3: x3 >= 0,
// row 4: x4 <= 5, all columns in [0, 10]. The bound check kept x1 <= 4 from
// row 1 (record at history count 0). The reduced LP is degenerate: x1 at
// that bound with reduced cost -1; x2, x3, x4 and row 4's logical basic, the
// other logicals nonbasic, all duals 0. Row 1's dual alone would price x2
// and x3 out. Keeping x3 basic through row 2, the equality row a holding
// row is first sought in, moves row 2's dual and prices x4, which no row
// can hold (row 4's logical is basic), out too. The row of the basis inverse
// for x2, (1, 0, -1, 0), keeps x3 through row 3 instead: x1 enters for x2
// with the duals (-1, 0, 1, 0).
struct KeptImpliedBoundHeldByTheBasisInverse {
  std::vector<std::int32_t> colstart{0, 1, 2, 3, 6, 8}, rowind{0, 1, 1, 1, 2, 3, 2, 4},
      colstat{0, 0, 0, 0, 0}, rowstat{0, 0, 0, 0, 0}, prehis{0}, pretyp{0, 0, 0, 0, 0},
      basic{0, 0, 1, 1, 1, 0, 0, 0, 1}, mdact{0, 0, 0, 0, 0, 0, 0, 0, 0}, step{0, 0, 0, 0, 0, 0, 0, 0, 0},
      sideint{0, 0, orbe::kSideUpper, 1, 1};
  std::vector<double> colval{0, 1, 1, 1, 1, 1, 1, 1}, lb{0, 0, 0, 0, 0, -1e30, 0, 0, -1e30},
      ub{0, 4, 10, 10, 10, 4, 0, 1e30, 5}, cost{0, -1, 0, 0, 0}, mrhs{0, 0, 0, 0, 0},
      x{0, 4, 0, 0, 0, 4, 0, 0, 0}, djsc{0, -1, 0, 0, 0}, pi{0, 0, 0, 0, 0}, act{0, 0, 0, 0, 0},
      coef{0, 0, 0, 0, 0, 0, 0, 0, 0}, sideval{0, 1, 10, 4};
  // The rows of the reduced basis inverse (basis x2, x3, x4, row 4's
  // logical), by basic variable.
  static constexpr double kRows[4][4] = {{1, 0, -1, 0}, {0, 0, 1, 0}, {0, 1, -1, 0}, {0, -1, 1, 1}};
  static bool inverse_row(int v, double* y) { return inverse_row_of(kRows, 4 + 4, v, y); }
  void replay(bool with_inverse) { replay_with_sides(*this, 4, 4, 0, 1, with_inverse ? inverse_row : nullptr); }
};

TEST(DualMove, AKeptImpliedBoundsMoveTakesTheRowOfTheBasisInverseWhereHoldingRowsSpread) {
  const double a[4][4] = {{1, 1, 1, 0}, {0, 0, 1, 1}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  const double c[4] = {-1, 0, 0, 0};
  auto basics = [](const KeptImpliedBoundHeldByTheBasisInverse& r) {
    int b = 0;
    for (int v = 1; v <= 4 + 4; ++v) b += r.mdact[v] == 1 ? 1 : 0;
    return b;
  };
  KeptImpliedBoundHeldByTheBasisInverse r;
  r.replay(true);
  expect_model_duals(r, a, c);
  EXPECT_EQ(basics(r), 4);  // one basic variable per row
  EXPECT_EQ(r.mdact[1], 1);  // x1 enters
  EXPECT_EQ(r.mdact[2], 0);  // for x2
  EXPECT_EQ(r.mdact[3] + r.mdact[4] + r.mdact[4 + 4], 3);
  const double duals[4] = {-1, 0, 1, 0};
  for (int i = 1; i <= 4; ++i) EXPECT_NEAR(r.pi[i], duals[i - 1], 1e-12) << i;
  EXPECT_EQ(r.ub[1], 10.0);
  // Without the factorization the holding rows fall short of a basis.
  KeptImpliedBoundHeldByTheBasisInverse alone;
  alone.replay(false);
  EXPECT_LT(basics(alone), 4);
}

// The case above with one more row the aggregator took away: row 3 is
// x3 - x5 >= 0 in the model, and row 5, x5 - x6 = 0, eliminated x5 (history:
// x5, row 5), so the reduced LP's row 3 reads x3 - x6 >= 0 (x6 nonbasic at
// 0; the reduced basis and its inverse are those above). After the history
// x5 is basic with its pivot row's logical nonbasic. The row of the reduced
// inverse for x2 raises row 3's dual, which prices x5: row 5's dual must
// rise with it (the elimination's substitution, undone), or x5 leaves the
// basis too and x1 alone cannot replace both. The duals (-1, 0, 1, 0, 1).
struct KeptImpliedBoundThroughAnEliminatedColumn {
  std::vector<std::int32_t> colstart{0, 1, 2, 3, 6, 8, 10, 12}, rowind{0, 1, 1, 1, 2, 3, 2, 4, 3, 5, 3, 5},
      colstat{0, 0, 0, 0, 0, -10, 0}, rowstat{0, 0, 0, 0, 0, -10}, prehis{0, 5, 6 + 5},
      pretyp{0, 0, 0, 0, 0, 0, 0}, basic{0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0}, mdact = std::vector<std::int32_t>(12, 0),
      step = std::vector<std::int32_t>(12, 0), sideint{0, 0, orbe::kSideUpper, 1, 1};
  std::vector<double> colval{0, 1, 1, 1, 1, 1, 1, 1, -1, 1, -1, -1},
      lb{0, 0, 0, 0, 0, 0, 0, -1e30, 0, 0, -1e30, 0}, ub{0, 4, 10, 10, 10, 10, 10, 4, 0, 1e30, 5, 0},
      cost{0, -1, 0, 0, 0, 0, 0}, mrhs{0, 0, 0, 0, 0, 0}, x{0, 4, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0},
      djsc{0, -1, 0, 0, 0, 0, 0}, pi{0, 0, 0, 0, 0, 0}, act{0, 0, 0, 0, 0, 0}, coef = std::vector<double>(12, 0.0),
      sideval{0, 1, 10, 4};
  // The rows of the reduced basis inverse (basis x2, x3, x4, row 4's
  // logical), by basic variable; row 5 is not in the reduced LP.
  static bool inverse_row(int v, double* y) {
    return inverse_row_of(KeptImpliedBoundHeldByTheBasisInverse::kRows, 6 + 4, v, y);
  }
  void replay() { replay_with_sides(*this, 6, 5, 2, 1, inverse_row); }
};

TEST(DualMove, AKeptImpliedBoundsMoveAlongTheInverseMovesThePivotRowsOfColumnsEliminatedSince) {
  const double a[5][6] = {
      {1, 1, 1, 0, 0, 0}, {0, 0, 1, 1, 0, 0}, {0, 0, 1, 0, -1, 0}, {0, 0, 0, 1, 0, 0}, {0, 0, 0, 0, 1, -1}};
  const double c[6] = {-1, 0, 0, 0, 0, 0};
  KeptImpliedBoundThroughAnEliminatedColumn r;
  r.replay();
  expect_model_duals(r, a, c);
  const std::int32_t decided[12] = {0, 1, 0, 1, 1, 1, 0, 0, 0, 0, 1, 0};  // x1 for x2; x5 stays basic
  for (int v = 1; v <= 6 + 5; ++v) EXPECT_EQ(r.mdact[v], decided[v]) << v;
  const double duals[5] = {-1, 0, 1, 0, 1};
  for (int i = 1; i <= 5; ++i) EXPECT_NEAR(r.pi[i], duals[i - 1], 1e-12) << i;
  EXPECT_EQ(r.ub[1], 10.0);
}

// The case of the basis inverse above where the sparser had added row 2 to
// row 3 (record at history count 0, written after the bound's): the model's
// row 3 is -x4 >= 0, the files and the reduced LP hold the combined row
// x3 >= 0, so the reduced basis and its inverse stay as above. The row of
// the inverse prices the combined rows; in the model's rows the equality
// row 2 takes row 3's share of the move (as its dual took it when the
// record was undone), or x4, basic, is priced out with x2. The model's
// duals (-1, 1, 1, 0).
struct KeptImpliedBoundAfterACombination : KeptImpliedBoundHeldByTheBasisInverse {
  KeptImpliedBoundAfterACombination() {
    sideint = {0, 0, orbe::kSideUpper, 1, 1, 0, orbe::kSideSparser, 2, 3};
    sideval = {0, 1, 10, 4, 1, 0, 0};
  }
  void replay() { replay_with_sides(*this, 4, 4, 0, 2, inverse_row); }
};

// min -x1 + x5 s.t. row 1: x1 + x2 + x3 <= 4, row 2: x3 + x4 = 0, row 3:
// x3 + x5 >= 0, row 4: -x5 <= 0, all columns in [0, 10]. Two kept bounds,
// both before any history entry: x1 <= 4 from row 1 (record 1), and x5 >= 0
// from row 4 (record 2, undone first). The reduced LP: x1 at 4 (reduced cost
// -1), x5 at 0 (reduced cost 1), x2, x3, x4 and row 4's logical basic, duals
// 0. Record 2 moves x5's multiplier onto row 4, whose logical leaves for x5.
// Record 1 then needs a row of the inverse (as in the cases above), that of
// x2, but of the basis after that exchange, (1, 0, -1, -1): the row the
// factorization holds, (1, 0, -1, 0), prices x5, basic now. The model's
// duals (-1, 0, 1, 0); x1 and x5 in for x2 and row 4's logical.
struct KeptImpliedBoundsOneAfterTheOthersExchange {
  std::vector<std::int32_t> colstart{0, 1, 2, 3, 6, 7, 9}, rowind{0, 1, 1, 1, 2, 3, 2, 3, 4}, colstat{0, 0, 0, 0, 0, 0},
      rowstat{0, 0, 0, 0, 0}, prehis{0}, pretyp{0, 0, 0, 0, 0, 0}, basic{0, 0, 1, 1, 1, 0, 0, 0, 0, 1},
      mdact = std::vector<std::int32_t>(10, 0), step = std::vector<std::int32_t>(10, 0),
      sideint{0, 0, orbe::kSideUpper, 1, 1, 0, orbe::kSideLower, 5, 4};
  std::vector<double> colval{0, 1, 1, 1, 1, 1, 1, 1, -1}, lb{0, 0, 0, 0, 0, 0, -1e30, 0, 0, -1e30},
      ub{0, 4, 10, 10, 10, 10, 4, 0, 1e30, 0}, cost{0, -1, 0, 0, 0, 1}, mrhs{0, 0, 0, 0, 0},
      x{0, 4, 0, 0, 0, 0, 4, 0, 0, 0}, djsc{0, -1, 0, 0, 0, 1}, pi{0, 0, 0, 0, 0}, act{0, 0, 0, 0, 0},
      coef = std::vector<double>(10, 0.0), sideval{0, 1, 10, 4, -1, -10, 0};
  // The rows of the inverse of the reduced basis x2, x3, x4, row 4's logical.
  static constexpr double kRows[4][4] = {{1, 0, -1, 0}, {0, 0, 1, 0}, {0, 1, -1, 0}, {0, 0, 0, 1}};
  static bool inverse_row(int v, double* y) { return inverse_row_of(kRows, 5 + 4, v, y); }
  void replay() { replay_with_sides(*this, 5, 4, 0, 2, inverse_row); }
};

TEST(DualMove, AKeptImpliedBoundsMoveAlongTheInverseSeesTheBasisAsTheMovesBeforeLeftIt) {
  {
    SCOPED_TRACE("a sparser combination undone before");
    const double a[4][4] = {{1, 1, 1, 0}, {0, 0, 1, 1}, {0, 0, 0, -1}, {0, 0, 0, 1}};
    const double c[4] = {-1, 0, 0, 0};
    KeptImpliedBoundAfterACombination r;
    r.replay();
    expect_model_duals(r, a, c);
    const std::int32_t decided[9] = {0, 1, 0, 1, 1, 0, 0, 0, 1};  // x1 for x2
    for (int v = 1; v <= 4 + 4; ++v) EXPECT_EQ(r.mdact[v], decided[v]) << v;
    const double duals[4] = {-1, 1, 1, 0};
    for (int i = 1; i <= 4; ++i) EXPECT_NEAR(r.pi[i], duals[i - 1], 1e-12) << i;
  }
  {
    SCOPED_TRACE("an exchange made by the move before");
    const double a[4][5] = {{1, 1, 1, 0, 0}, {0, 0, 1, 1, 0}, {0, 0, 1, 0, 1}, {0, 0, 0, 0, -1}};
    const double c[5] = {-1, 0, 0, 0, 1};
    KeptImpliedBoundsOneAfterTheOthersExchange r;
    r.replay();
    expect_model_duals(r, a, c);
    const std::int32_t decided[10] = {0, 1, 0, 1, 1, 1, 0, 0, 0, 0};
    for (int v = 1; v <= 5 + 4; ++v) EXPECT_EQ(r.mdact[v], decided[v]) << v;
    const double duals[4] = {-1, 0, 1, 0};
    for (int i = 1; i <= 4; ++i) EXPECT_NEAR(r.pi[i], duals[i - 1], 1e-12) << i;
    EXPECT_EQ(r.ub[1], 10.0);
    EXPECT_EQ(r.lb[5], -10.0);
  }
}

// min -x1 + 0.5 x3 s.t. row 1: x1 + x2 - x3 <= 4, row 2: x3 + x4 = 0, all
// columns in [0, 10]. The bound check kept x1 <= 4 from row 1 (record at
// history count 0). The reduced LP: x1 at that bound with reduced cost -1,
// x3 at 0 with 0.5, x2 and x4 basic at 0, duals 0; its basis is the unit
// matrix. The row of the inverse for x2 (row 1's dual falling by 1) takes
// x3's reduced cost to -0.5 at its lower bound, and no holding row helps
// (x2 has no row but row 1). x3 must enter too, for x4: the rows of x2 and
// x4 combined so that the reduced costs of x1 and x3 are zero give the duals
// (-1, -0.5).
struct KeptImpliedBoundExchangingTwo {
  std::vector<std::int32_t> colstart{0, 1, 2, 3, 5, 6}, rowind{0, 1, 1, 1, 2, 2}, colstat{0, 0, 0, 0, 0},
      rowstat{0, 0, 0}, prehis{0}, pretyp{0, 0, 0, 0, 0}, basic{0, 0, 1, 0, 1, 0, 0}, mdact{0, 0, 0, 0, 0, 0, 0},
      step{0, 0, 0, 0, 0, 0, 0}, sideint{0, 0, orbe::kSideUpper, 1, 1};
  std::vector<double> colval{0, 1, 1, -1, 1, 1}, lb{0, 0, 0, 0, 0, -1e30, 0}, ub{0, 4, 10, 10, 10, 4, 0},
      cost{0, -1, 0, 0.5, 0}, mrhs{0, 0, 0}, x{0, 4, 0, 0, 0, 4, 0}, djsc{0, -1, 0, 0.5, 0}, pi{0, 0, 0},
      act{0, 0, 0}, coef{0, 0, 0, 0, 0, 0, 0}, sideval{0, 1, 10, 4};
  // The reduced basis x2 (row 1), x4 (row 2): its inverse is the unit matrix.
  static bool inverse_row(int v, double* y) {
    if (v != 2 && v != 4) return false;
    y[v == 2 ? 1 : 2] = 1.0;
    return true;
  }
  static int inverse_column(int j, std::int32_t* var, double* val) {
    static const double a[2][4] = {{1, 1, -1, 0}, {0, 0, 1, 1}};
    int count = 0;
    for (int i = 0; i < 2; ++i)
      if (a[i][j - 1] != 0.0) {
        var[count] = i == 0 ? 2 : 4;
        val[count++] = a[i][j - 1];
      }
    return count;
  }
  void replay(bool with_inverse) {
    if (with_inverse) {
      replay_with_sides(*this, 4, 2, 0, 1, inverse_row, inverse_column);
    } else {
      replay_with_sides(*this, 4, 2, 0, 1);
    }
  }
};

TEST(DualMove, AKeptImpliedBoundsMoveAlongTheInverseBringsInTheColumnItWouldTakePastZero) {
  const double a[2][4] = {{1, 1, -1, 0}, {0, 0, 1, 1}};
  const double c[4] = {-1, 0, 0.5, 0};
  KeptImpliedBoundExchangingTwo r;
  r.replay(true);
  expect_model_duals(r, a, c);
  const std::int32_t decided[7] = {0, 1, 0, 1, 0, 0, 0};  // x1 and x3 for x2 and x4
  for (int v = 1; v <= 4 + 2; ++v) EXPECT_EQ(r.mdact[v], decided[v]) << v;
  EXPECT_NEAR(r.pi[1], -1.0, 1e-12);
  EXPECT_NEAR(r.pi[2], -0.5, 1e-12);
  EXPECT_EQ(r.ub[1], 10.0);
  // Without the factorization x3's reduced cost is left of the wrong sign.
  KeptImpliedBoundExchangingTwo alone;
  alone.replay(false);
  EXPECT_LT(alone.djsc[3], -1e-9);
}

// min -x1 s.t. row 1: x1 + x2 + x3 <= 4, row 2: 0.5 x1 + x3 - x4 <= 2, all
// columns in [0, 10]. The bound check kept x1 <= 4 from row 1 (record at
// history count 0); then the dual bounds fixed x4 at 0 (history: x4), so
// the replay knows no side of x4 its reduced cost could take. The reduced
// LP: x1 at 4 (reduced cost -1), x2 and x3 basic at 0, both rows at their
// limits, duals 0; the inverse rows (1, -1) for x2, (0, 1) for x3. Every
// single move fails: x2's row takes row 2's dual above zero, x3's gives x4 a
// reduced cost, and so do the holding rows. A short dual simplex gets
// there: x2's row is stopped at once by row 2's logical, which enters for
// x2; in that basis x3's row, (1, 0), brings x1's reduced cost to zero and
// x1 enters for x3. The duals (-1, 0), row 2's logical and x1 basic.
struct KeptImpliedBoundByAShortDualSimplex {
  std::vector<std::int32_t> colstart{0, 1, 3, 4, 6, 7}, rowind{0, 1, 2, 1, 1, 2, 2}, colstat{0, 0, 0, 0, -7},
      rowstat{0, 0, 0}, prehis{0, 4}, pretyp{0, 0, 0, 0, 0}, basic{0, 0, 1, 1, 0, 0, 0},
      mdact = std::vector<std::int32_t>(7, 0), step = std::vector<std::int32_t>(7, 0),
      sideint{0, 0, orbe::kSideUpper, 1, 1};
  std::vector<double> colval{0, 1, 0.5, 1, 1, 1, -1}, lb{0, 0, 0, 0, 0, -1e30, -1e30}, ub{0, 4, 10, 10, 10, 4, 2},
      cost{0, -1, 0, 0, 0}, mrhs{0, 0, 0}, x{0, 4, 0, 0, 0, 4, 2}, djsc{0, -1, 0, 0, 0}, pi{0, 0, 0},
      act{0, 0, 0}, coef = std::vector<double>(7, 0.0), sideval{0, 1, 10, 4};
  // The reduced basis x2, x3 over rows 1 and 2: [1 1; 0 1].
  static bool inverse_row(int v, double* y) {
    if (v != 2 && v != 3) return false;
    y[1] = v == 2 ? 1.0 : 0.0;
    y[2] = v == 2 ? -1.0 : 1.0;
    return true;
  }
  static int inverse_column(int j, std::int32_t* var, double* val) {
    static const double a[6][2] = {{1, 0.5}, {1, 0}, {1, 1}, {0, -1}, {1, 0}, {0, 1}};  // x1..x4, the logicals
    const double z3 = a[j - 1][1], z2 = a[j - 1][0] - z3;
    int count = 0;
    if (z2 != 0.0) var[count] = 2, val[count++] = z2;
    if (z3 != 0.0) var[count] = 3, val[count++] = z3;
    return count;
  }
  void replay(bool with_inverse) {
    if (with_inverse) {
      replay_with_sides(*this, 4, 2, 1, 1, inverse_row, inverse_column);
    } else {
      replay_with_sides(*this, 4, 2, 1, 1);
    }
  }
};

TEST(DualMove, AKeptImpliedBoundsMoveWalksThroughABlockingLogical) {
  const double a[2][4] = {{1, 1, 1, 0}, {0.5, 0, 1, -1}};
  const double c[4] = {-1, 0, 0, 0};
  KeptImpliedBoundByAShortDualSimplex r;
  r.replay(true);
  expect_model_duals(r, a, c);
  const std::int32_t decided[7] = {0, 1, 0, 0, 0, 0, 1};  // x1 and row 2's logical
  for (int v = 1; v <= 4 + 2; ++v) EXPECT_EQ(r.mdact[v], decided[v]) << v;
  EXPECT_NEAR(r.pi[1], -1.0, 1e-12);
  EXPECT_NEAR(r.pi[2], 0.0, 1e-12);
  EXPECT_EQ(r.ub[1], 10.0);
  // Without the factorization the move leaves the basis short.
  KeptImpliedBoundByAShortDualSimplex alone;
  alone.replay(false);
  int basics = 0;
  for (int v = 1; v <= 4 + 2; ++v) basics += alone.mdact[v] == 1 ? 1 : 0;
  EXPECT_LT(basics, 2);
}

// A kept upper bound of column 1, tightened by the bound check through row 1
// before any history entry, then eliminations: the records and entries as
// the presolve left them (each entry as it was when its row or its column
// left), the reduced LP's solution, and the model as given (costs, bounds,
// rows dense) with its optimal point.
struct KeptBound {
  const char* what;
  int n, m, nhist;
  std::vector<std::int32_t> colstart, rowind, colstat, rowstat, prehis, basic;
  std::vector<double> colval, lb, ub, cost, mrhs, x, djsc, pi;
  double v1, v2;
  std::vector<double> model_cost, model_lo, model_up, point;
  std::vector<std::vector<double>> model_rows;
  int leaves;  // the eliminated column that leaves the basis at its bound
};

// A case replayed, with the replay's scratch.
struct KeptBoundRun : KeptBound {
  std::vector<std::int32_t> pretyp, mdact, step, sideint;
  std::vector<double> act, coef, sideval;
  explicit KeptBoundRun(const KeptBound& c)
      : KeptBound(c),
        pretyp(n + 1, 0),
        mdact(n + m + 1, 0),
        step(n + m + 1, 0),
        sideint{0, 0, orbe::kSideUpper, 1, 1},
        act(m + 1, 0.0),
        coef(n + m + 1, 0.0),
        sideval{0, 1, v1, v2} {
    ReplayView v = view_of(*this, n, m, nhist);
    v.nside = 1;
    v.sideint = sideint.data();
    v.sideval = sideval.data();
    orbe::replay_history(v);
  }
};

std::vector<KeptBound> kept_bounds() {
  std::vector<KeptBound> t;
  // min -x1 + x4 subject to row 1: x1 + x2 + x3 = 4 and row 2: x2 + x4 = 0,
  // all columns from 0 (x1 up to 10, x2 and x4 up to 5, x3 up to 10). The
  // aggregator eliminated x2 through row 1 and x3 through row 2, which then
  // read -x1 - x3 + x4 = -4: x3's entry in row 2 is a fill-in of the first
  // elimination, so row 2 as the model has it does not hold x3. The reduced
  // LP keeps x1 at 4 (reduced cost -1) and x4 at 0 (reduced cost 1). Row
  // 1's dual takes x1's multiplier; x3 then prices at 1, which no move of
  // row 2's dual can undo (the two pivot rows hold each other's columns only
  // through that fill-in), so x3 leaves the basis at its bound 0.
  t.push_back({"two eliminations whose pivot rows hold each other's columns", 4, 2, 4,
               {0, 1, 3, 5, 7, 8}, {0, 1, 2, 1, 2, 1, 2, 2}, {0, 0, -10, -10, 0}, {0, -10, -10}, {0, 2, 5, 3, 6},
               {0, 0, 0, 0, 0, 0, 0}, {0, 1, -1, 1, 1, 1, -1, 1}, {0, 0, 0, 0, 0, 0, 0}, {0, 4, 5, 10, 5, 0, 0},
               {0, -1, 0, 0, 1}, {0, 4, -4}, {0, 4, 0, 0, 0, 0, 0}, {0, -1, 0, 0, 1}, {0, 0, 0}, 10, 4,
               {0, -1, 0, 0, 1}, {0, 0, 0, 0, 0}, {0, 10, 5, 10, 5}, {0, 4, 0, 0, 0},
               {{0, 1, 1, 1, 0}, {0, 0, 1, 0, 1}}, 3});
  // min -x1 subject to row 1: x1 + x2 <= 4 and row 2: x2 - x3 = -3, all
  // columns in [0, 10]. The aggregator eliminated x2 through row 2 and
  // substituted it into row 1 (x1 + x3 <= 7, kept); the reduced LP keeps x1
  // at 4 (reduced cost -1) and x3 basic at 3, inside its bounds. Row 1's
  // dual takes x1's multiplier; x2, at its bound 0, leaves the basis with
  // the reduced cost 1 rather than staying basic through row 2, whose move
  // would price x3.
  t.push_back({"an eliminated column at its bound", 3, 2, 2, {0, 1, 2, 4, 6}, {0, 1, 1, 2, 1, 2},
               {0, 0, -10, 0}, {0, 0, -10}, {0, 2, 5}, {0, 0, 0, 1, 0, 0}, {0, 1, 1, 1, 1, -1},
               {0, 0, 0, 0, -1e30, 0}, {0, 4, 10, 10, 0, 0}, {0, -1, 0, 0}, {0, 7, -3}, {0, 4, 0, 3, 0, 0},
               {0, -1, 0, 0}, {0, 0, 0}, 10, 4, {0, -1, 0, 0}, {0, 0, 0, 0}, {0, 10, 10, 10}, {0, 4, 0, 3},
               {{0, 1, 1, 0}, {0, 0, 1, -1}}, 2});
  return t;
}

TEST(DualMove, AKeptBoundsMultiplierMovedOntoItsRowLeavesValidDualsForTheColumnsEliminatedSince) {
  for (const KeptBound& c : kept_bounds()) {
    SCOPED_TRACE(c.what);
    const KeptBoundRun r(c);
    EXPECT_EQ(r.ub[1], r.v1);  // column 1's own bound back
    EXPECT_NEAR(r.pi[1], -1.0, 1e-12);
    EXPECT_EQ(r.mdact[r.leaves], 0);
    for (int j = 1; j <= r.n; ++j) {
      SCOPED_TRACE("column " + std::to_string(j));
      EXPECT_NEAR(r.x[j], r.point[j], 1e-12);
      double d = r.model_cost[j];
      for (int i = 1; i <= r.m; ++i) d -= r.model_rows[i - 1][j] * r.pi[i];
      EXPECT_NEAR(r.djsc[j], d, 1e-12);
      if (r.mdact[j] == 1 || (r.x[j] > r.model_lo[j] && r.x[j] < r.model_up[j])) {
        EXPECT_EQ(r.mdact[j], 1);
        EXPECT_NEAR(d, 0.0, 1e-12);
      } else {
        EXPECT_GE(d * (r.x[j] == r.model_lo[j] ? 1.0 : -1.0), -1e-12);
      }
    }
  }
}

// min x2 + x3 s.t. row 1: x1 + x2 = 0, row 2: x1 + 2 x2 + x3 >= 1, all
// columns in [0, 10]. The presolve added -1 times row 1 to row 2 (record at
// history count 0: row 2 became x2 + x3 >= 1), then row 1 forced x1 and x2
// to 0 (history: row 1, x1, x2; each fixed column keeps its value in lb and
// the row's direction in ub). The reduced LP: x3 basic at 1, row 2 at its
// limit with dual 1. The forcing row's chain finds both reduced costs at 0
// and keeps its logical basic; the model's dual of row 1 is then -1 (the
// combination's share), which a basic logical cannot carry: it must leave
// the basis for x1 or x2, whose reduced costs are zero.
struct SparserOntoForcingRow {
  std::vector<std::int32_t> colstart{0, 1, 2, 4, 5}, rowind{0, 1, 1, 2, 2}, colstat{0, -5, -5, 0},
      rowstat{0, -5, 0}, prehis{0, 4, 1, 2}, pretyp{0, 0, 0, 0}, basic{0, 0, 0, 1, 0, 0},
      mdact{0, 0, 0, 0, 0, 0}, step{0, 0, 0, 0, 0, 0}, sideint{0, 0, 1, 1, 2};
  std::vector<double> colval{0, 1, 1, 1, 1}, lb{0, 0, 0, 0, 0, 1}, ub{0, -1, -1, 10, 0, 1e30},
      cost{0, 0, 1, 1}, mrhs{0, 0, 0}, x{0, 0, 0, 1, 0, 1}, djsc{0, 0, 0, 0}, pi{0, 0, 1}, act{0, 0, 0},
      coef{0, 0, 0, 0, 0, 0}, sideval{0, -1, 0, 0};
  void replay() { replay_with_sides(*this, 3, 2, 3, 1); }
};

TEST(DualMove, ASparserCombinationOntoALaterForcingRowLeavesNoBasicLogicalWithADual) {
  SparserOntoForcingRow r;
  r.replay();
  // The model's optimality conditions, from its own matrix.
  const double a[2][3] = {{1, 1, 0}, {1, 2, 1}};
  const double c[3] = {0, 1, 1};
  int basics = 0;
  for (int j = 1; j <= 3; ++j) {
    const double d = c[j - 1] - a[0][j - 1] * r.pi[1] - a[1][j - 1] * r.pi[2];
    SCOPED_TRACE(j);
    EXPECT_NEAR(r.djsc[j], d, 1e-12);
    if (r.mdact[j] == 1) {
      ++basics;
      EXPECT_NEAR(d, 0.0, 1e-12);
    } else {
      EXPECT_GE(d, -1e-12);  // every column sits at its lower bound 0
    }
  }
  EXPECT_DOUBLE_EQ(r.pi[1], -1.0);
  EXPECT_DOUBLE_EQ(r.pi[2], 1.0);
  EXPECT_EQ(r.mdact[3 + 1], 0);  // row 1's logical left the basis
  EXPECT_EQ(r.mdact[3 + 2], 0);
  EXPECT_EQ(basics + r.mdact[4] + r.mdact[5], 2);  // still a basis of two rows
  EXPECT_DOUBLE_EQ(r.x[1], 0.0);
  EXPECT_DOUBLE_EQ(r.x[2], 0.0);
}

// min -x1 s.t. row 1: x1 + x2 + x3 <= 6, row 2: x2 + x3 = 2, x1 in [0, 10],
// x2 and x3 in [1, 10]. The bound check kept x1 <= 4 from row 1 (record 1),
// then the sparser took row 2 from row 1 (record 2: row 1 is x1 <= 4 with
// the constant -2), so row 1 holds no entry of x2 or x3 any more. The
// reduced LP: x1 at its kept bound with reduced cost -1, x2 and row 1's
// logical basic, x3 at its bound. Undoing record 1 moves x1's multiplier
// onto row 1 as the model has it: x2 and x3 are priced through the entries
// the combination took away.
struct BoundBeforeCombination {
  std::vector<std::int32_t> colstart{0, 1, 2, 3, 4}, rowind{0, 1, 2, 2}, colstat{0, 1, 1, 0}, rowstat{0, 1, 0},
      prehis{0}, pretyp{0, 0, 0, 0}, basic{0, 0, 1, 0, 1, 0}, mdact{0, 0, 0, 0, 0, 0}, step{0, 0, 0, 0, 0, 0},
      sideint{0, 0, orbe::kSideUpper, 1, 1, 0, orbe::kSideSparser, 2, 1};
  std::vector<double> colval{0, 1, 1, 1}, lb{0, 0, 1, 1, -1e30, 2}, ub{0, 4, 10, 10, 6, 2}, cost{0, -1, 0, 0},
      mrhs{0, -2, 0}, x{0, 4, 1, 1, 0, 0}, djsc{0, -1, 0, 0}, pi{0, 0, 0}, act{0, 0, 0}, coef{0, 0, 0, 0, 0, 0},
      sideval{0, 1, 10, 4, -1, -2, 0};
  void replay() { replay_with_sides(*this, 3, 2, 0, 2); }
};

TEST(DualMove, AKeptBoundsMoveReachesTheEntriesALaterCombinationTookAway) {
  BoundBeforeCombination r;
  r.replay();
  const double a[2][3] = {{1, 1, 1}, {0, 1, 1}};
  const double c[3] = {-1, 0, 0};
  expect_model_duals(r, a, c);
  EXPECT_DOUBLE_EQ(r.pi[1], -1.0);
  EXPECT_EQ(r.mdact[1], 1);
  EXPECT_EQ(r.ub[1], 10.0);  // the kept bound given back
}

// min -x3 s.t. row 1: x1 = 1, row 2: x1 + x2 = 3, row 3: x2 + x3 <= 4, x2 in
// [2, 10], x1 and x3 in [0, 10]. The bound check kept x3 <= 2 from row 3
// (record 1); then the sparser took row 1 from row 2 (record 2: x2 = 2) and
// that row from row 3 (record 3: x3 <= 2). Undoing record 1 prices row 3 as
// the model has it, x2 + x3: row 2 as record 3 took it (x2 alone), not row 2
// as the model has it (record 2, written before record 3, had already
// taken row 1 out of it).
struct BoundBeforeChainedCombinations {
  std::vector<std::int32_t> colstart{0, 1, 2, 3, 4}, rowind{0, 1, 2, 3}, colstat{0, 1, 1, 0}, rowstat{0, 1, 1, 1},
      prehis{0}, pretyp{0, 0, 0, 0}, basic{0, 1, 1, 0, 0, 0, 1}, mdact{0, 0, 0, 0, 0, 0, 0},
      step{0, 0, 0, 0, 0, 0, 0},
      sideint{0, 0, orbe::kSideUpper, 3, 3, 0, orbe::kSideSparser, 1, 2, 0, orbe::kSideSparser, 2, 3};
  std::vector<double> colval{0, 1, 1, 1}, lb{0, 0, 2, 0, 1, 3, -1e30}, ub{0, 10, 10, 2, 1, 3, 4}, cost{0, 0, 0, -1},
      mrhs{0, 0, -1, -2}, x{0, 1, 2, 2, 0, 0, 0}, djsc{0, 0, 0, -1}, pi{0, 0, 0, 0}, act{0, 0, 0, 0},
      coef{0, 0, 0, 0, 0, 0, 0}, sideval{0, 1, 10, 2, -1, -1, 0, -1, -2, 0};
  void replay() { replay_with_sides(*this, 3, 3, 0, 3); }
};

TEST(DualMove, AKeptBoundsMoveTakesAChainOfCombinationsInTheOrderTheyWereMade) {
  BoundBeforeChainedCombinations r;
  r.replay();
  const double a[3][3] = {{1, 0, 0}, {1, 1, 0}, {0, 1, 1}};
  const double c[3] = {0, 0, -1};
  expect_model_duals(r, a, c);
  EXPECT_DOUBLE_EQ(r.pi[3], -1.0);
  EXPECT_EQ(r.mdact[3], 1);
}

// min x2 + x3 s.t. row 1: x1 + x2 = 0, row 2: x1 + 2 x2 + x3 >= 1, row 3:
// x1 <= 0, all columns in [0, 10]. The sparser took row 1 from row 2
// (record at history count 0: x2 + x3 >= 1), then the singleton row 3 set
// x1's upper bound 0, which met its own lower bound: x1 left fixed (history:
// row 3, x1). The reduced LP: x3 basic at 1, row 2 at its limit with dual 1,
// row 1's logical basic. Its step out of the basis meets x1, which sits at
// its own lower bound (the row set only the upper one).
struct SparserStepPastAFixedColumn {
  std::vector<std::int32_t> colstart{0, 1, 3, 5, 6}, rowind{0, 1, 3, 1, 2, 2}, colstat{0, -3, 1, 0},
      rowstat{0, 1, 1, -14}, prehis{0, 6, 1}, pretyp{0, 0, 0, 0}, basic{0, 0, 0, 1, 1, 0, 0},
      mdact{0, 0, 0, 0, 0, 0, 0}, step{0, 0, 0, 0, 0, 0, 0}, sideint{0, 0, orbe::kSideSparser, 1, 2};
  std::vector<double> colval{0, 1, 1, 1, 1, 1}, lb{0, 0, 0, 0, 0, 1, 0}, ub{0, 0, 10, 10, 0, 1e30, 1},
      cost{0, 0, 1, 1}, mrhs{0, 0, 0, 0}, x{0, 0, 0, 1, 0, 0, 0}, djsc{0, 0, 0, 0}, pi{0, 0, 1, 0},
      act{0, 0, 0, 0}, coef{0, 0, 0, 0, 0, 0, 0}, sideval{0, -1, 0, 0};
  void replay() { replay_with_sides(*this, 3, 3, 2, 1); }
};

TEST(DualMove, ASparserSourcesStepMayPassAColumnASingletonRowFixedAtItsOwnBound) {
  SparserStepPastAFixedColumn r;
  r.replay();
  const double a[3][3] = {{1, 1, 0}, {1, 2, 1}, {1, 0, 0}};
  const double c[3] = {0, 1, 1};
  expect_model_duals(r, a, c);
  EXPECT_DOUBLE_EQ(r.pi[1], -1.0);
  EXPECT_EQ(r.mdact[3 + 1], 0);  // row 1's logical left the basis
}

}  // namespace
