// tests/engine/presolve/kaldr/replay_kit.h — hand-built replays of a
// presolve history: the view of a record's arrays, the replay with its side
// records, and the model's optimality conditions checked on the duals it
// left.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "engine/presolve/kaldr/recover_replay.h"

namespace replaykit {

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

// Replays r with its nside side records (sideint, sideval), and the rows
// and columns of a reduced basis inverse when given.
template <class R>
void replay_with_sides(R& r, int n, int m, int nhist, int nside, bool (*basis_row)(int, double*) = nullptr,
                       int (*basis_column)(int, std::int32_t*, double*) = nullptr) {
  ReplayView v = view_of(r, n, m, nhist);
  v.nside = nside;
  v.sideint = r.sideint.data();
  v.sideval = r.sideval.data();
  v.basis_row = basis_row;
  v.basis_column = basis_column;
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

}  // namespace replaykit
