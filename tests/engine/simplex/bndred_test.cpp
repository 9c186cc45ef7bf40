// Bound reduction for the dual simplex: the worked examples and the limits
// of its rules as a table, the LU room path, the trace lines, the LP
// driver's condition for running it, and LPs solved through the solve entry
// with it to the optimum they have without it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/lufile.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/simplex.h"
#include "engine/solve/lpopt.h"
#include "tests/engine/simplex/lp_kit.h"

namespace {

using namespace orbe;
using lpkit::DenseLp;
using lpkit::kInf;

constexpr std::int32_t kBit21 = 0x200000, kBit30 = 0x40000000;

bool logged(const std::string& line) {
  for (const std::string& l : orbe_test::captured())
    if (l == line) return true;
  return false;
}
bool logged_prefix(const std::string& prefix) {
  for (const std::string& l : orbe_test::captured())
    if (l.rfind(prefix, 0) == 0) return true;
  return false;
}
std::string i10(int v) {
  std::string s = std::to_string(v);
  return std::string(10 - s.size(), ' ') + s;
}

class BoundReduction : public ::testing::Test {
 protected:
  void SetUp() override { lpkit::start(); }
  void TearDown() override { lpkit::start(); }
};

struct Case {
  const char* what;
  DenseLp lp;
  std::vector<double> lb, ub;  // structural bounds afterwards (1-based)
  int nl, nu;                  // accepted candidates the trace reports
};

std::vector<Case> cases() {
  std::vector<Case> cs;
  {
    // x1 + x2 >= 10, x1 in [0, 4], x2 in [0, inf): one infinite maximum
    // contribution (x2), slack 10 - 4 = 6.
    DenseLp lp(1, 2);
    lp.row(1, 10, kInf, {1, 1});
    lp.ub[1] = 4;
    cs.push_back({"lower bound through one infinite contribution", lp, {0, 0, 6}, {0, 4, kInf}, 1, 0});
  }
  {
    // x1 + x2 <= 10, x1 in [0, inf), x2 in [0, 3]: no infinite minimum
    // contribution, slack 10 - 0; x2's candidate 10 is no improvement.
    DenseLp lp(1, 2);
    lp.row(1, -kInf, 10, {1, 1});
    lp.ub[2] = 3;
    cs.push_back({"upper bound with every contribution finite", lp, {0, 0, 0}, {0, 10, 3}, 0, 1});
  }
  {
    // The same as the first with x2 >= 5.95: the candidate 6 improves by 0.05.
    DenseLp lp(1, 2);
    lp.row(1, 10, kInf, {1, 1});
    lp.ub[1] = 4;
    lp.lb[2] = 5.95;
    cs.push_back({"improvement of 0.05 not taken", lp, {0, 0, 5.95}, {0, 4, kInf}, 0, 0});
  }
  {
    // x1 + x2 >= 2e10 + 4, x1 in [0, 4]: the candidate 2e10 is beyond 1e10.
    DenseLp lp(1, 2);
    lp.row(1, 2e10 + 4, kInf, {1, 1});
    lp.ub[1] = 4;
    cs.push_back({"candidate of 2e10 not taken", lp, {0, 0, 0}, {0, 4, kInf}, 0, 0});
  }
  {
    // A free x2 is never bounded through its infinite contribution.
    DenseLp lp(1, 2);
    lp.row(1, 10, kInf, {1, 1});
    lp.ub[1] = 4;
    lp.lb[2] = -kInf;
    cs.push_back({"free column left alone", lp, {0, 0, -kInf}, {0, 4, kInf}, 0, 0});
  }
  {
    // Two infinite contributions: the row bounds nothing.
    DenseLp lp(1, 2);
    lp.row(1, 10, kInf, {1, 1});
    cs.push_back({"two infinite contributions", lp, {0, 0, 0}, {0, kInf, kInf}, 0, 0});
  }
  {
    // x1 - x2 <= -3 with x1 in [0, 8], x2 in [0, 5] gives x2 >= 3 (a
    // negative entry); the equality 2 x1 + x3 = 4 with x3 in [0, inf) gives
    // x3 <= 4 (an infinite bound becomes finite) and x1 <= 2.
    DenseLp lp(2, 3);
    lp.row(1, -kInf, -3, {1, -1, 0});
    lp.row(2, 4, 4, {2, 0, 1});
    lp.ub = {0, 8, 5, kInf};
    cs.push_back({"negative entries and an equality", lp, {0, 0, 3, 0}, {0, 2, 5, 4}, 1, 2});
  }
  {
    // A candidate crossing the opposite bound is counted but not applied:
    // x1 + x2 >= 20 with x1 in [0, 4], x2 in [0, 7] gives x2 >= 16.
    DenseLp lp(1, 2);
    lp.row(1, 20, kInf, {1, 1});
    lp.ub = {0, 4, 7};
    cs.push_back({"crossing candidate dropped", lp, {0, 0, 0}, {0, 4, 7}, 1, 0});
  }
  return cs;
}

TEST_F(BoundReduction, WorkedExamplesTable) {
  for (const Case& c : cases()) {
    lpkit::start();
    ASSERT_EQ(lpkit::prepare(c.lp), 0) << c.what;
    xoutlv = 2;
    std::vector<double> lb0(xn + 1), ub0(xn + 1);
    for (int j = 1; j <= xn; ++j) {
      lb0[j] = xlb[j];
      ub0[j] = xub[j];
      xkey[j] |= kBit21 | kBit30;  // stale marks are cleared
    }
    xbdrdu();
    ASSERT_EQ(xrtcod, 0) << c.what;
    for (int j = 1; j <= xn; ++j) {
      EXPECT_DOUBLE_EQ(xlb[j], c.lb[j]) << c.what << " lb " << j;
      EXPECT_DOUBLE_EQ(xub[j], c.ub[j]) << c.what << " ub " << j;
      EXPECT_EQ((xkey[j] & kBit21) != 0, xlb[j] != lb0[j]) << c.what << " bit 21 of " << j;
      EXPECT_EQ((xkey[j] & kBit30) != 0, xub[j] != ub0[j]) << c.what << " bit 30 of " << j;
    }
    EXPECT_TRUE(logged(" - ext. bound reduction for dual")) << c.what;
    EXPECT_EQ(logged(" - lb increased " + i10(c.nl)), c.nl > 0) << c.what;
    EXPECT_EQ(logged(" - ub decreased " + i10(c.nu)), c.nu > 0) << c.what;
    EXPECT_EQ(logged_prefix(" - lb increased "), c.nl > 0) << c.what;
    EXPECT_EQ(logged_prefix(" - ub decreased "), c.nu > 0) << c.what;
  }
}

// Without room for the row copy no bound changes, and the LP (the driver
// passes over message 5) is solved as it stands.
TEST_F(BoundReduction, WithoutLuRoomNothingChanges) {
  DenseLp lp(1, 2);
  lp.row(1, 10, kInf, {1, 1});
  lp.c = {0, 1, 3};
  lp.ub[1] = 4;
  ASSERT_EQ(lpkit::prepare(lp), 0);
  const int len = xlenlu;
  xlenlu = xnzero - 1;
  xbdrdu();
  EXPECT_EQ(xrtcod, 1);
  EXPECT_EQ(xertyp, 5);
  EXPECT_EQ(xerin1, xnzero);
  EXPECT_EQ(xerin2, xnzero - 1);
  EXPECT_EQ(xlb[2], 0.0);
  EXPECT_EQ(xub[1], 4.0);
  xlenlu = len;
  xrtcod = xertyp = 0;
  xlptyp = 2;
  xdstat = 1;
  xlufdm = 1;
  xsiplx();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(lpsta, 0);
  EXPECT_NEAR(xlpfun, 22, 1e-9);
  EXPECT_EQ(xlb[2], 0.0);
}

// ---------------------------------------------------------------------------
// Through the solve entry with the dual simplex.

struct Solve {
  int rc, status;
  double objective;
  bool reduced;  // the trace of the reduction was written
  lpkit::CheckResult check;
};
// Solves the LP through xsolmp after the parameter settings; the answer is
// checked against `against` (the model with the bounds the run ended with
// when the reduction kept tightened ones).
Solve solve(const DenseLp& lp, int lptyp, int bndha, bool tightened_check) {
  lpkit::start();
  xlppre = -1;  // the reduction runs on the LP as loaded
  EXPECT_EQ(lpkit::load(lp), 0);
  xoutlv = 2;
  xlptyp = lptyp;
  xbndha = bndha;
  xtolx2 = 1e-8;
  int sense = lp.maximise ? -1 : 1, status = 0, phase = 0;
  double obj = 0;
  xsolmp(sense, status, phase, obj);
  Solve s{xrtcod, status, obj, logged(" - ext. bound reduction for dual"), {}};
  // The reported duals refer to the bounds the LP was solved with.
  DenseLp against = lp;
  if (tightened_check && xrtcod == 0) {
    for (int j = 1; j <= lp.n; ++j) {
      EXPECT_GE(xlb[j], lp.lb[j]);
      EXPECT_LE(xub[j], lp.ub[j]);
      against.lb[j] = xlb[j];
      against.ub[j] = xub[j];
    }
  }
  if (xrtcod == 0) s.check = lpkit::check(against, lpkit::engine_solution(), 1e-6);
  return s;
}

TEST_F(BoundReduction, RunsOnlyForTheDualWithContinuousColumnsAndLevelTwo) {
  DenseLp lp(2, 2);
  lp.row(1, 10, kInf, {1, 1});
  lp.row(2, -kInf, 20, {1, 2});
  lp.c = {0, 1, 3};
  lp.ub[1] = 4;
  EXPECT_TRUE(solve(lp, 2, 2, true).reduced);
  EXPECT_FALSE(solve(lp, 2, 1, false).reduced);
  EXPECT_FALSE(solve(lp, 1, 2, false).reduced);
  // All columns 0-1.
  DenseLp bin(1, 2);
  bin.row(1, 1, kInf, {1, 1});
  bin.ub = {0, 1, 1};
  bin.type = {0, 1, 1};
  bin.c = {0, 1, 2};
  EXPECT_FALSE(solve(bin, 2, 2, false).reduced);
}

TEST_F(BoundReduction, LpsKeepTheirOptimum) {
  struct Lp {
    const char* what;
    DenseLp lp;
    double optimum;
  };
  std::vector<Lp> lps;
  {
    // min x1 + 3 x2, x1 + x2 >= 10, x1 + 2 x2 <= 20, x1 <= 4: x2 >= 6 then
    // optimum 4 + 18 = 22.
    DenseLp lp(2, 2);
    lp.row(1, 10, kInf, {1, 1});
    lp.row(2, -kInf, 20, {1, 2});
    lp.c = {0, 1, 3};
    lp.ub[1] = 4;
    lps.push_back({"covering row", lp, 22});
  }
  {
    // max x1 + x2 + x3 over x1 + x2 <= 10, x2 - x3 >= -2, x3 <= 3,
    // 2 x1 + x3 <= 14: x3 = 3, x1 = 5.5, x2 = 4.5 gives 13.
    DenseLp lp(3, 3);
    lp.row(1, -kInf, 10, {1, 1, 0});
    lp.row(2, -2, kInf, {0, 1, -1});
    lp.row(3, -kInf, 14, {2, 0, 1});
    lp.c = {0, 1, 1, 1};
    lp.ub[3] = 3;
    lp.maximise = true;
    lps.push_back({"maximisation with chained bounds", lp, 13});
  }
  {
    // min -x1 - x2 over x1 + x2 = 6, x2 <= 4 with x1 in [1, 5] and x2 in
    // (-inf, 100]: x2 >= 1, x2 <= 4, x1 >= 2 on the way; optimum -6.
    DenseLp lp(2, 2);
    lp.row(1, 6, 6, {1, 1});
    lp.row(2, -kInf, 4, {0, 1});
    lp.c = {0, -1, -1};
    lp.lb = {0, 1, -kInf};
    lp.ub = {0, 5, 100};
    lps.push_back({"equality with a column open below", lp, -6});
  }
  for (const Lp& t : lps) {
    const Solve with = solve(t.lp, 2, 2, true);
    const Solve without = solve(t.lp, 2, 0, false);
    ASSERT_EQ(with.rc, 0) << t.what;
    ASSERT_EQ(without.rc, 0) << t.what;
    EXPECT_EQ(with.status, 0) << t.what;
    EXPECT_TRUE(with.reduced) << t.what;
    EXPECT_NEAR(with.objective, t.optimum, 1e-7) << t.what;
    EXPECT_NEAR(without.objective, t.optimum, 1e-7) << t.what;
    EXPECT_TRUE(with.check.ok()) << t.what << "\n" << with.check.text();
    EXPECT_NEAR(with.check.objective, t.optimum, 1e-7) << t.what;
  }
}

}  // namespace
