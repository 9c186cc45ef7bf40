// The check of an optimal LP answer against the model as given: an optimum
// the simplex accepted on the scaled LP that fails unscaled (a reduced cost
// of a column with a large factor, a row with a small factor) is cleaned up
// before the LP is reported optimal; an answer that cannot be made to pass
// is reported inaccurate, never optimal.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/messages.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/simplex/lpcert.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/simplex.h"
#include "engine/solve/lpopt.h"
#include "tests/engine/simplex/lp_kit.h"

namespace {

using namespace orbe;
using lpkit::DenseLp;
using lpkit::kInf;

// min (or max) c2 x2 s.t. x1 + 1e4 x2 <= 1e6, x1 in [0, 1], x2 >= 0. The
// scaling gives column 2 a factor of 100: its reduced cost 5e-6 at the slack
// start becomes 5e-8 scaled, inside the dual tolerance 1e-7, so the simplex
// stops there; the optimum is x2 = 100.
DenseLp huge_column(bool maximise) {
  DenseLp lp(1, 2);
  lp.row(1, -kInf, 1e6, {1, 1e4});
  lp.ub = {0, 1, kInf};
  lp.c = {0, 0, maximise ? 5e-6 : -5e-6};
  lp.maximise = maximise;
  return lp;
}

// min -x1 s.t. 1000 x1 <= 1000 (1 - 5e-6), x1 in [0, 1]. Scaled by its
// largest entry the row is violated by 5e-6 at the slack start x1 = 1,
// inside the primal tolerance 1e-5 of the dual's pricing; unscaled the
// violation is 5e-3, beyond xtolx 1e-4. The optimum is x1 = 1 - 5e-6.
DenseLp small_row() {
  DenseLp lp(1, 1);
  lp.row(1, -kInf, 1000 * (1 - 5e-6), {1000});
  lp.ub = {0, 1};
  lp.c = {0, -1};
  return lp;
}

struct Solved {
  int rc = 0, ertyp = 0, status = 0;
  double objective = 0.0;
  std::vector<std::string> checks;  // the log lines of the checks and the clean-up passes, in order
};

// Solves `lp` from a fresh engine with the simplex methods `methods` (the
// engine's own when null).
Solved solve(const DenseLp& lp, int scale, const SimplexMethods* methods = nullptr) {
  Solved s;
  lpkit::start();
  xlppre = -1;  // the certificate of the LP as loaded
  if (methods != nullptr) xsimth = *methods;
  EXPECT_EQ(lpkit::load(lp), 0);
  xscale = scale;
  xoutlv = 2;
  int direction = lp.maximise ? -1 : 1, phase = -7;
  s.status = -7;
  xsolmp(direction, s.status, phase, s.objective);
  s.rc = xrtcod;
  s.ertyp = xertyp;
  for (const std::string& l : orbe_test::captured()) {
    if (l.find("unscaled check") != std::string::npos || l.find("clean-up") != std::string::npos) {
      s.checks.push_back(l);
    }
  }
  return s;
}

bool has(const std::vector<std::string>& lines, std::size_t k, const std::string& text) {
  return k < lines.size() && lines[k].find(text) != std::string::npos;
}

TEST(LpCertificate, AnOptimumThatFailsUnscaledIsCleanedUpBeforeItIsReported) {
  struct Case {
    std::string name;
    std::function<DenseLp()> lp;
    int scale;
    std::string failed;  // the first check's finding; empty: it passes at once
    int column;
    double value, objective;
  };
  const double x1 = 1 - 5e-6;
  const std::vector<Case> cases = {
      {"huge column, min", [] { return huge_column(false); }, 2, "reduced cost of column 2 of the wrong sign", 2,
       100, -5e-4},
      {"huge column, max", [] { return huge_column(true); }, 2, "reduced cost of column 2 of the wrong sign", 2,
       100, 5e-4},
      {"huge column unscaled", [] { return huge_column(false); }, 0, "", 2, 100, -5e-4},
      {"small row", small_row, 1, "row 1 outside its bounds", 1, x1, -x1},
      {"small row, rows and columns", small_row, 2, "row 1 outside its bounds", 1, x1, -x1},
      {"small row unscaled", small_row, 0, "", 1, x1, -x1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DenseLp lp = c.lp();
    const Solved s = solve(lp, c.scale);
    EXPECT_EQ(s.rc, 0) << "message " << s.ertyp;
    EXPECT_EQ(s.status, 0);
    EXPECT_NEAR(xx[c.column], c.value, 1e-9 * c.value);
    EXPECT_NEAR(s.objective, c.objective, 1e-12);
    // The answer the host gets is certified by the kit's own check, tightly.
    const lpkit::CheckResult r = lpkit::check(lp, lpkit::engine_solution(), 1e-9);
    EXPECT_TRUE(r.ok()) << r.text();
    EXPECT_EQ(xline1.trimmed().substr(0, 27), "- LP solved - optimal value");
    // The log: a failed check, a clean-up pass, then the check that passes;
    // an answer that holds at once has one passing check and no pass.
    if (c.failed.empty()) {
      EXPECT_EQ(xcrtrs, 0);
      ASSERT_EQ(s.checks.size(), 1u);
      EXPECT_TRUE(has(s.checks, 0, "unscaled check passed"));
    } else {
      EXPECT_EQ(xcrtrs, 1);
      ASSERT_EQ(s.checks.size(), 3u);
      EXPECT_TRUE(has(s.checks, 0, "unscaled check failed: " + c.failed)) << s.checks[0];
      EXPECT_TRUE(has(s.checks, 1, "clean-up by the primal simplex")) << s.checks[1];
      EXPECT_TRUE(has(s.checks, 2, "unscaled check passed")) << s.checks[2];
    }
    // The tightened tolerances do not outlive the LP.
    EXPECT_EQ(xtolx, 1e-4);
    EXPECT_EQ(xtold1, 1e-7);
    EXPECT_EQ(xpivlu, 0.1);
  }
}

// Scaling by factors that are not powers of two and descaling again can move
// a bound by a unit of its last place: the answer at an upper bound reads the
// model's own figure, and so does the bound, to the last bit.
TEST(LpCertificate, AnAnswerAtABoundReadsTheModelsFigure) {
  lpkit::start();
  xlppre = -1;  // the certificate of the LP as loaded
  const double u = 0.01 + 0.00337 * 15 * 15;  // a bound the round trip of this LP's factors moves
  DenseLp lp(2, 2);
  lp.row(1, -kInf, 10, {3.3, 7.1});
  lp.row(2, -kInf, 9, {5.7, 2.9});
  lp.ub = {0, u, 1.3};
  lp.c = {0, -1, -1};
  ASSERT_EQ(lpkit::load(lp), 0);
  int direction = 1, status = -7, phase = -7;
  double objective = 0.0;
  xsolmp(direction, status, phase, objective);
  ASSERT_EQ(xrtcod, 0);
  ASSERT_EQ(status, 0);
  ASSERT_TRUE(xkey[1] & kKeyAtUpper);
  EXPECT_EQ(xub[1], u);
  EXPECT_EQ(xx[1], u);
}

// A simplex that declares the slack basis optimal without an iteration: the
// check finds the wrong reduced cost, every clean-up pass ends the same way,
// and the LP ends inaccurate with the figures of the last check.
TEST(LpCertificate, AClaimedOptimumThatStillFailsIsReportedInaccurate) {
  const SimplexMethods claimed{lpkit::claim_optimal, lpkit::claim_optimal, xsimth.undo};
  for (bool maximise : {false, true}) {
    SCOPED_TRACE(maximise ? "max" : "min");
    const Solved s = solve(huge_column(maximise), 2, &claimed);
    EXPECT_EQ(s.rc, 4);
    EXPECT_EQ(s.ertyp, 43);
    EXPECT_EQ(s.status, 3);  // the primal part of the check holds
    EXPECT_EQ(xlprst, 3);
    EXPECT_GE(xcrtrs, 1);
    EXPECT_LE(xcrtrs, 6);
    ASSERT_FALSE(s.checks.empty());
    EXPECT_TRUE(has(s.checks, s.checks.size() - 1, "reduced cost of column 2 of the wrong sign by  0.5000D-05"));
    EXPECT_TRUE(xline1.is_blank());  // no "LP solved" line
    xwrmsg();
    EXPECT_EQ(xline1.trimmed(), "0043 LP solution inaccurate - largest violation: 0.50000D-05");
    EXPECT_EQ(xline2.trimmed(), "     reduced cost of column 2 tolerance: 0.10000D-06");
  }
}

}  // namespace
