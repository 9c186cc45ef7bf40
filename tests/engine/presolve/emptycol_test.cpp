// Columns the preprocessing leaves empty without removing them: the bound
// check fixes each at the bound its cost asks for and takes it out of the
// LP, and the reported point and objective must carry that value (a column
// out of the LP is never set by a simplex step).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/params.h"
#include "engine/presolve/lpprep.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/presolve/kaldr/kaldr_kit.h"
#include "tests/engine/presolve/lpprep_kit.h"
#include "tests/engine/simplex/lp_kit.h"

namespace {

using namespace orbe;
using lpkit::kInf;

struct Case {
  std::string what;
  lpkit::DenseLp lp;
  int mask;  // the presolve passes that leave a column empty
  double optimum;
  std::vector<double> x;  // the optimal point (unique)
};

TEST(EmptyColumnsAfterPreprocessing, KeepTheirFixedValueInThePointAndTheObjective) {
  const std::vector<Case> cases = {
      // Row singletons leave x1 in [0, 3] with no row; its cost -1 fixes it at 3.
      {"row singletons", kaldrkit::make_lp({-1, 3, -2}, {{-kInf, 3, {1, 0, 0}}, {-kInf, 5, {1, 0, 0}}}, {0, 2, -5}, {10, 10, 4}),
       1, -5.0, {3, 2, 4}},
      // The aggregator takes x4 = 4 - x5 out, the sparser turns row 2 into
      // -x5 <= -2, its singleton bound leaves x5 in [2, 4] with cost 3 and no
      // row: fixed at 2, so x4 = 2 (x4 = 4 violates row 2).
      {"eliminations, sparser and row singletons",
       kaldrkit::make_lp({-1, 0, 1, -2, 1},
                         {{3, 3, {1, 1, 1, 0, 0}},
                          {-kInf, 5, {1, 1, 1, 1, 0}},
                          {4, 4, {0, 0, 0, 1, 1}},
                          {-kInf, 2, {0, 1, 1, 0, 0}}},
                         {0, 0, 0, 0, -10}, {10, 10, 10, 10, 10}),
       1024 + 256 + 1, -5.0, {3, 0, 0, 2, 2}},
  };
  for (const Case& c : cases) {
    for (int engine : {2, 1}) {
      SCOPED_TRACE(c.what + (engine == 2 ? ", dual simplex" : ", primal simplex"));
      lpkit::start();
      const int mask = c.mask;
      const prepkit::Solve s = prepkit::solve(c.lp, 0, [mask, engine] {
        xpreme = mask;
        xlptyp = engine;
      });
      ASSERT_EQ(s.rc, 0);
      ASSERT_EQ(s.status, 0);
      EXPECT_NEAR(s.objective, c.optimum, 1e-9);
      for (std::size_t j = 0; j < c.x.size(); ++j) EXPECT_NEAR(s.answer.x[j + 1], c.x[j], 1e-9) << "x" << j + 1;
      const lpkit::CheckResult r = lpkit::check(c.lp, s.answer, 1e-7);
      for (const lpkit::Fault& f : r.faults)
        if (f.kind != lpkit::Fault::kDualSign) ADD_FAILURE() << f.text;
      EXPECT_NEAR(r.objective, c.optimum, 1e-9);
    }
  }
  lpkit::start();
}

}  // namespace
