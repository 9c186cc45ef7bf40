// Row classes and variable-bound tables on hand-made rows, the scaling of the
// implication values, the rescale after the LP phase for every scaling type
// (with a node LP solved by the dual on the rescaled model), and the reset of
// the random sequence.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/clock.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/ipp/activity.h"
#include "engine/ipp/binrec.h"
#include "engine/ipp/ippstate.h"
#include "engine/ipp/rowclass.h"
#include "engine/ipp/rowcopy.h"
#include "engine/lu/lufile.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/strategy.h"
#include "engine/presolve/lpprep.h"
#include "engine/separators/sepstate.h"
#include "engine/simplex/dual.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpstate.h"
#include "platform/runtime/random.h"
#include "tests/engine/ipp/ipp_kit.h"

namespace {

using namespace orbe;
constexpr double kInf = lpkit::kInf;

// Columns 1 x and 2 w integer on [0, 10], 3 y, 4 u, 5 v, 6 t continuous.
struct RowCase {
  const char* what;
  double rl, ru;
  std::vector<double> coef;  // x w y u v t
  int cls;
};
const std::vector<RowCase>& row_cases() {
  static const std::vector<RowCase> t = {
      {"-5x + y <= 0: y bounded above", -kInf, 0, {-5, 0, 1, 0, 0, 0}, 1},
      {"x + u <= 3: equal signs", -kInf, 3, {1, 0, 0, 1, 0, 0}, 4},
      {"x + u + v <= 3: two continuous", -kInf, 3, {1, 0, 0, 1, 1, 0}, 4},
      {"u + v <= 2: continuous only", -kInf, 2, {0, 0, 0, 1, 1, 0}, 5},
      {"x + w <= 4: integer only", -kInf, 4, {1, 1, 0, 0, 0, 0}, 6},
      {"x - w = 0: integer equality", 0, 0, {1, -1, 0, 0, 0, 0}, 7},
      {"x + w >= 1: integer only", 1, kInf, {1, 1, 0, 0, 0, 0}, 6},
      {"w - v >= 0: y bounded above from a >= row", 0, kInf, {0, 1, 0, 0, -1, 0}, 1},
      {"2x - t <= 1: t bounded below", -kInf, 1, {2, 0, 0, 0, 0, -1}, 2},
      {"-w + u >= 2: u bounded below", 2, kInf, {0, -1, 0, 1, 0, 0}, 2},
      {"3w - t = 1: both bounds", 1, 1, {0, 3, 0, 0, 0, -1}, 3},
      {"free row", -kInf, kInf, {1, 0, 1, 0, 0, 0}, -1},
      {"-2w + y <= 1: a second bound of y", -kInf, 1, {0, -2, 1, 0, 0, 0}, 1},
      {"empty row", -kInf, 5, {0, 0, 0, 0, 0, 0}, 5},
      {"x + u = 2: equal signs", 2, 2, {1, 0, 0, 1, 0, 0}, 4},
  };
  return t;
}

lpkit::DenseLp class_model() {
  const auto& t = row_cases();
  lpkit::DenseLp lp(static_cast<int>(t.size()), 6);
  for (std::size_t r = 0; r < t.size(); ++r) lp.row(static_cast<int>(r + 1), t[r].rl, t[r].ru, t[r].coef);
  for (int j = 1; j <= 6; ++j) lp.ub[j] = 10;
  lp.type[1] = lp.type[2] = 1;
  return lp;
}

class RowClass : public ::testing::Test {
 protected:
  void SetUp() override {
    lpkit::start();
    ASSERT_EQ(ippkit::load(class_model()), 0);
    xrwise();
  }
};

TEST_F(RowClass, ClassesOfTheHandMadeRows) {
  xsetrt();
  for (std::size_t r = 0; r < row_cases().size(); ++r) {
    EXPECT_EQ(xrwtyp[r + 1], row_cases()[r].cls) << row_cases()[r].what;
  }
  // An entry of at most xdropm counts for nothing: x + u + v <= 3 with v tiny.
  for (int k = xirp[3]; k < xirp[3] + xrentr[3]; ++k)
    if (xja[k] == 5) xar[k] = 0.5 * xdropm;
  xsetrt();
  EXPECT_EQ(xrwtyp[3], 4);  // still x + u: equal signs
  for (int k = xirp[1]; k < xirp[1] + xrentr[1]; ++k)
    if (xja[k] == 3) xar[k] = 0.5 * xdropm;
  xsetrt();
  EXPECT_EQ(xrwtyp[1], 6);  // only x is left
}

TEST_F(RowClass, VariableBoundsTheTightestAtTheLpPointFirstRowOnATie) {
  xsetrt();
  const int x = 1, w = 2, y = 3, u = 4, v = 5, t = 6;
  // x = 0.4, w = 0.5: both bounds of y are 2.0 at this point; the first row stays.
  xx[x] = 0.4;
  xx[w] = 0.5;
  for (int j = 1; j <= xn; ++j) xvubj[j] = xvlbj[j] = 99;  // cleared first
  xsetvb();
  EXPECT_EQ(xvubj[y], x);
  EXPECT_DOUBLE_EQ(xvubs[y], 5.0);
  EXPECT_DOUBLE_EQ(xvubc[y], 0.0);
  EXPECT_EQ(xvubj[v], w);  // w - v >= 0: v <= w
  EXPECT_DOUBLE_EQ(xvubs[v], 1.0);
  EXPECT_DOUBLE_EQ(xvubc[v], 0.0);
  EXPECT_EQ(xvlbj[u], w);  // -w + u >= 2: u >= w + 2
  EXPECT_DOUBLE_EQ(xvlbs[u], 1.0);
  EXPECT_DOUBLE_EQ(xvlbc[u], 2.0);
  EXPECT_EQ(xvubj[u], 0);
  // t >= 2x - 1 (-0.2 here) loses to t >= 3w - 1 (0.5); the equality also bounds t above.
  EXPECT_EQ(xvlbj[t], w);
  EXPECT_DOUBLE_EQ(xvlbs[t], 3.0);
  EXPECT_DOUBLE_EQ(xvlbc[t], -1.0);
  EXPECT_EQ(xvubj[t], w);
  EXPECT_DOUBLE_EQ(xvubs[t], 3.0);
  EXPECT_DOUBLE_EQ(xvubc[t], -1.0);
  EXPECT_EQ(xvubj[x], 0);
  EXPECT_EQ(xvlbj[y], 0);
  // x = 0.6: y <= 5x is 3.0, y <= 2w + 1 is 2.0 and wins.
  xx[x] = 0.6;
  xsetvb();
  EXPECT_EQ(xvubj[y], w);
  EXPECT_DOUBLE_EQ(xvubs[y], 2.0);
  EXPECT_DOUBLE_EQ(xvubc[y], 1.0);
}

TEST_F(RowClass, ImplicationValuesFollowTheScaleFactors) {
  // Two implication entries: column 2 from above, column 3 from below.
  ximpt1[xn + 1] = 3;
  xclar[1] = 2;
  xclar[2] = -3;
  xdscal[2] = 4.0;
  xdscal[3] = 0.5 * xtolzr;
  const auto set = [] {
    ximval[1] = 1.5;
    ximval[2] = -2.0;
  };
  set();
  xnoict = 0;
  ximscl();
  ximdsc();
  EXPECT_EQ(ximval[1], 1.5);
  EXPECT_EQ(ximval[2], -2.0);
  EXPECT_EQ(xdscal[3], 0.5 * xtolzr);
  xnoict = 1;
  ximscl();
  EXPECT_EQ(ximval[1], 6.0);
  EXPECT_EQ(ximval[2], -2.0 * 0.5 * xtolzr);
  set();
  ximdsc();
  EXPECT_EQ(ximval[1], 1.5 / 4.0);
  EXPECT_EQ(xdscal[3], 1.0);  // a vanishing factor becomes 1 first
  EXPECT_EQ(ximval[2], -2.0);
  // An empty table ends at ximpt1(xn + 1) = 0.
  ximpt1[xn + 1] = 0;
  set();
  ximscl();
  EXPECT_EQ(ximval[1], 1.5);
}

// A small MIP whose rows differ in scale: x1 integer on [1e-6, 0.999999].
lpkit::DenseLp rescale_model() {
  lpkit::DenseLp lp(3, 4);
  lp.row(1, -kInf, 1000, {100, 200, 300, 100});
  lp.row(2, -kInf, 6, {2, 1, 0, 0});
  lp.row(3, -kInf, 4, {0, 1, 1, 1});
  lp.c = {0, -1, -2, -1, -1};
  for (int j = 1; j <= 4; ++j) lp.ub[j] = 5;
  lp.type[1] = 1;
  return lp;
}

TEST_F(RowClass, RescaleForEveryScalingType) {
  struct Case {
    int scale;
    bool scales;     // the matrix changes
    int scflg;       // scaling state afterwards
    bool saves;      // xgen01 ran
    bool binary;     // column 1 became 0-1 (on an unscaled model only)
    bool requests;   // fresh factors and a new dual row copy asked for
  };
  const std::vector<Case> cases = {{0, false, 0, false, false, false},
                                   {1, true, 1, false, false, true},
                                   {2, true, 2, true, false, true},
                                   {3, false, 0, true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("xscale " + std::to_string(c.scale));
    lpkit::start();
    xlppre = -1;  // the scaling types of the LP as loaded
    ASSERT_EQ(ippkit::load(rescale_model(), true), 0);
    xlb[1] = 1e-6;
    xub[1] = 0.999999;
    for (int v = 1; v <= xj; ++v) xlbsav[v] = -777.0;
    ximpt1[xn + 1] = 2;
    xclar[1] = 2;
    ximval[1] = 3.0;
    xnoict = 2;
    const std::vector<double> a0(xa + xjcp[1], xa + xjcp[xn + 1]);
    xlufdm = 0;
    xdrwm = 7;
    xmodcl = 0;
    xscale = c.scale;
    ximrsc();
    EXPECT_EQ(xrtcod, 0);
    EXPECT_EQ(xscflg, c.scflg);
    const std::vector<double> a1(xa + xjcp[1], xa + xjcp[xn + 1]);
    EXPECT_EQ(a1 != a0, c.scales);
    EXPECT_EQ(xlbsav[2] != -777.0, c.saves);
    if (c.saves) {
      EXPECT_EQ(xlbsav[2], xlb[2]);
    }
    EXPECT_EQ(xlb[1] == 0.0 && xub[1] == 1.0, c.binary);
    EXPECT_EQ(ximval[1], c.saves ? 3.0 * xdscal[2] : 3.0);
    EXPECT_EQ(xlufdm, c.requests ? 1 : 0);
    EXPECT_EQ(xdrwm, c.requests ? 0 : 7);
    // Activity bounds and the row-wise copy of the matrix as it now stands.
    const ippkit::Lists rows = ippkit::transpose(ippkit::column_lists(), xm);
    for (int i = 1; i <= xm; ++i) {
      EXPECT_EQ(xrentr[i], static_cast<int>(rows[i].size()));
      ippkit::expect_activity(i, ippkit::brute(rows[i], xmrhs[i]));
    }
  }
  // A model already scaled is not scaled again.
  lpkit::start();
  ASSERT_EQ(ippkit::load(rescale_model(), true), 0);
  xscflg = 2;
  xscale = 2;
  xlufdm = 0;
  const std::vector<double> a0(xa + xjcp[1], xa + xjcp[xn + 1]);
  ximrsc();
  EXPECT_EQ(std::vector<double>(xa + xjcp[1], xa + xjcp[xn + 1]), a0);
  EXPECT_EQ(xlufdm, 0);
  EXPECT_EQ(xrentr[1], 4);
}

// Solves the loaded LP by the dual from its slack basis in the initial phase.
void solve_initial_lp() {
  xlptyp = 2;
  xbbphs = 0;
  xdstat = 1;
  xlufdm = 1;
  xlpobj = xlpfun = xinf * xsense;
  xtmbeg = xclock();
  xdual();
}

// max 3x1 + 5x2 + x3 + 1.5x4 with 100x1 + 200x2 + 300x3 + 100x4 <= 1000, the
// columns on [0, 5] and nine loose rows of their own: x1 = 5 and x2 = 2.5,
// x2 basic in the first row. A node that lowers x2's bound to 1.25 is solved
// by the dual from one sparse pivot row of the first row (x4 enters), whose
// row copy must carry the rescaled values.
lpkit::DenseLp node_model() {
  lpkit::DenseLp lp(10, 4);
  lp.row(1, -kInf, 1000, {100, 200, 300, 100});
  for (int i = 2; i <= 10; ++i) {
    std::vector<double> c(4, 0.0);
    c[(i - 2) % 4] = 1.0;
    lp.row(i, -kInf, 8 + i, c);
  }
  lp.c = {0, 3, 5, 1, 1.5};
  lp.maximise = true;
  for (int j = 1; j <= 4; ++j) lp.ub[j] = 5;
  return lp;
}

TEST_F(RowClass, NodeLpOnTheRescaledModelReachesAFreshSolvesOptimum) {
  const lpkit::DenseLp lp = node_model();
  lpkit::start();
  ASSERT_EQ(ippkit::load(lp, true), 0);
  solve_initial_lp();
  ASSERT_EQ(xrtcod, 0);
  ASSERT_EQ(lpsta, 0);
  xscatb();
  ASSERT_NE(xkey[2] & kKeyBasic, 0);
  ASSERT_NEAR(xx[2], 2.5, 1e-9);
  // The rescale by rows, then the node in the search phase.
  xscale = 1;
  xmodcl = 0;
  ximrsc();
  ASSERT_EQ(xrtcod, 0);
  ASSERT_EQ(xscflg, 1);
  xub[2] = 1.25;  // rows only scaled: column bounds as they were
  xbbphs = 1;
  xmiter = xiter + 100;  // a stale row copy would pivot without end
  xdual();
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(lpsta, 0);
  EXPECT_GE(xnrwpr, 1);  // pivot rows of this run formed from the row copy
  const double node = xlpobj;
  xdscl1();
  xscatb();
  lpkit::DenseLp tightened = lp;
  tightened.ub[2] = 1.25;
  const lpkit::CheckResult r = lpkit::check(tightened, lpkit::engine_solution());
  EXPECT_TRUE(r.ok()) << r.text();
  EXPECT_NEAR(r.objective, 25.0, 1e-7);
  // The same node solved from scratch.
  lpkit::start();
  ASSERT_EQ(ippkit::load(tightened, true), 0);
  solve_initial_lp();
  ASSERT_EQ(lpsta, 0);
  EXPECT_NEAR(node, xlpobj, 1e-7);
}

TEST(RandomReset, EveryRootProcessingDrawsTheSameSequence) {
  xsuprnd();
  std::vector<double> first;
  for (int k = 0; k < 5; ++k) first.push_back(rt::uniform());
  for (int k = 0; k < 17; ++k) rt::uniform();
  xsuprnd();
  for (int k = 0; k < 5; ++k) EXPECT_EQ(rt::uniform(), first[k]) << k;
}

}  // namespace
