// The shared replay on hand-built records: the decisions a singleton row's
// replay takes depend on where its column sits, not only on the sign of its
// reduced cost; a kept bound whose multiplier moves onto its row keeps the
// columns eliminated since valid for the model as given; a sparser
// combination onto an equality row that a later forcing row removed with a
// basic logical; a duplicate row at the limit it set; a column the cheap
// dual test freed comes back integral when it is an integer one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/presolve/kaldr/recover_replay.h"
#include "engine/presolve/kaldr/siderec.h"

namespace {

using orbe::ReplayView;

// The view of a hand-built replay r with n columns, m rows and nhist
// history entries (an uncompacted LP; side records set by the caller).
template <class R>
ReplayView view_of(R& r, int n, int m, int nhist) {
  ReplayView v;
  v.n = n;
  v.m = m;
  v.nhist = nhist;
  v.big = 1e20;
  v.inf = 1e30;
  v.colstart = r.colstart.data();
  v.rowind = r.rowind.data();
  v.colval = r.colval.data();
  v.rowlimit = m;
  v.colstat = r.colstat.data();
  v.rowstat = r.rowstat.data();
  v.prehis = r.prehis.data();
  v.pretyp = r.pretyp.data();
  v.lb = r.lb.data();
  v.ub = r.ub.data();
  v.cost = r.cost.data();
  v.mrhs = r.mrhs.data();
  v.x = r.x.data();
  v.djsc = r.djsc.data();
  v.pi = r.pi.data();
  v.basic = r.basic.data();
  v.mdact = r.mdact.data();
  v.act = r.act.data();
  v.coef = r.coef.data();
  v.step = r.step.data();
  return v;
}

// Replays r with its nside side records (sideint, sideval).
template <class R>
void replay_with_sides(R& r, int n, int m, int nhist, int nside) {
  ReplayView v = view_of(r, n, m, nhist);
  v.nside = nside;
  v.sideint = r.sideint.data();
  v.sideval = r.sideval.data();
  orbe::replay_history(v);
}

// The replay's reduced costs against the model's own matrix (rows of a,
// costs c) and the duals it left: equal, zero on basic columns, and not
// negative elsewhere (every nonbasic column at a lower bound).
template <class R, std::size_t M, std::size_t N>
void expect_model_duals(const R& r, const double (&a)[M][N], const double (&c)[N]) {
  for (std::size_t j = 1; j <= N; ++j) {
    SCOPED_TRACE(j);
    double d = c[j - 1];
    for (std::size_t i = 1; i <= M; ++i) d -= a[i - 1][j - 1] * r.pi[i];
    EXPECT_NEAR(r.djsc[j], d, 1e-12);
    if (r.mdact[j] == 1) {
      EXPECT_NEAR(d, 0.0, 1e-12);
    } else {
      EXPECT_GE(d, -1e-12);
    }
  }
}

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

TEST(ReplayHistory, AKeptBoundsMultiplierMovedOntoItsRowLeavesValidDualsForTheColumnsEliminatedSince) {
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

TEST(ReplayHistory, ASparserCombinationOntoALaterForcingRowLeavesNoBasicLogicalWithADual) {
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

TEST(ReplayHistory, AKeptBoundsMoveReachesTheEntriesALaterCombinationTookAway) {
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

TEST(ReplayHistory, AKeptBoundsMoveTakesAChainOfCombinationsInTheOrderTheyWereMade) {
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

TEST(ReplayHistory, ASparserSourcesStepMayPassAColumnASingletonRowFixedAtItsOwnBound) {
  SparserStepPastAFixedColumn r;
  r.replay();
  const double a[3][3] = {{1, 1, 0}, {1, 2, 1}, {1, 0, 0}};
  const double c[3] = {0, 1, 1};
  expect_model_duals(r, a, c);
  EXPECT_DOUBLE_EQ(r.pi[1], -1.0);
  EXPECT_EQ(r.mdact[3 + 1], 0);  // row 1's logical left the basis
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
