// tests/engine/presolve/lpprep_kit.h — the LP preprocessing tests' fixtures:
// an LP set up as the LP driver has it when it preprocesses, and the reduced
// LP the preprocessing leaves, read from the engine's arrays.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/engine/simplex/lp_kit.h"

namespace prepkit {

// A fresh engine with LP preprocessing on (xlppre 0, the model laid out for
// it), the LP loaded, its direction set, xmorig = xm, the counters reset and
// the set-up check run, as the LP driver does before xprepr. `integer`
// gives the model integer structure (xlpmip 1; the LP's type codes mark the
// columns); `settings` runs before the load. Returns xrtcod.
int ready(const lpkit::DenseLp& lp, bool integer = false, const std::function<void()>& settings = {});

// The reduced LP in the engine's arrays after xprepr (xia pointed at the new
// block 49): the columns and rows whose xstat is above -2, their active
// entries, costs and bounds as they stand (scaled when the presolve scaled),
// rows as xmrhs(i) - xub(n + i) <= a_i.x <= xmrhs(i) - xlb(n + i); internal
// minimisation. col[k]/row[k]: the model's column and row of reduced k.
struct Reduced {
  lpkit::DenseLp lp{0, 0};
  std::vector<int> col, row;
};
Reduced reduced();

// The reduced LP's optimum plus xobjcn against the model's, both in the
// internal minimisation sense, within tol relative to 1 + |optimum|; the
// reference simplex of the presolve kit on both.
::testing::AssertionResult keeps_optimum(const lpkit::DenseLp& model, double tol = 1e-7);

// A solve through the solve entry of the model loaded into a fresh engine
// with xlppre = lppre after `settings`: return code, status, objective and
// the reported solution.
struct Solve {
  int rc = 0, status = 0;
  double objective = 0.0;
  lpkit::Solution answer;
};
Solve solve(const lpkit::DenseLp& lp, int lppre, const std::function<void()>& settings = {});

}  // namespace prepkit
