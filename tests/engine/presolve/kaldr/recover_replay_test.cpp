// The shared replay on hand-built records: the decisions a singleton row's
// replay takes depend on where its column sits, not only on the sign of its
// reduced cost.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/presolve/kaldr/recover_replay.h"

namespace {

using orbe::ReplayView;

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
  SingletonRow(double value, double reduced_cost) {
    x[1] = value;
    djsc[1] = reduced_cost;
  }
  void replay() {
    ReplayView v;
    v.n = 1;
    v.m = 1;
    v.nhist = 1;
    v.big = 1e20;
    v.inf = 1e30;
    v.colstart = colstart.data();
    v.rowind = rowind.data();
    v.colval = colval.data();
    v.rowlimit = 1;
    v.colstat = colstat.data();
    v.rowstat = rowstat.data();
    v.prehis = prehis.data();
    v.pretyp = pretyp.data();
    v.lb = lb.data();
    v.ub = ub.data();
    v.cost = cost.data();
    v.mrhs = mrhs.data();
    v.x = x.data();
    v.djsc = djsc.data();
    v.pi = pi.data();
    v.basic = basic.data();
    v.mdact = mdact.data();
    v.act = act.data();
    v.coef = coef.data();
    v.step = step.data();
    orbe::replay_history(v);
  }
};

TEST(ReplayHistory, ASingletonRowTakesItsColumnsMultiplierOnlyWhereTheColumnSitsAtTheRowsBound) {
  const struct Case {
    const char* what;
    double x, d;
    bool row_takes;
  } cases[] = {
      {"at the row's bound, pressed there", 3.0, -1.0, true},
      // A column left nonbasic inside its range (a bound relaxed since) with
      // a reduced cost of rounding noise: the row is not at its limit, so
      // it keeps no multiplier and stays basic.
      {"inside its range, noise", 1.5, -1e-13, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SingletonRow r(c.x, c.d);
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

}  // namespace
