// The solve entry and the LP optimize driver: failing set-up checks end the
// solve with the LP unsolved and every saved setting back; the message
// lines; the entries for the LP alone and for the integer phase alone.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "driver/progress.h"
#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/lu/lumem.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/primal.h"
#include "engine/solve/lpopt.h"
#include "platform/runtime/units.h"
#include "tests/engine/mip/mip_kit.h"
#include "tests/engine/simplex/lp_kit.h"

namespace {

using namespace orbe;
using lpkit::DenseLp;
using lpkit::kInf;

class LpOpt : public ::testing::Test {
 protected:
  // The LP driver's own steps, without LP preprocessing.
  void SetUp() override {
    lpkit::start();
    xlppre = -1;
  }
};

// 2 rows, 3 columns; column 3 integer (loaded with xlpmip 0, so the model is
// solved as an LP).
DenseLp small_lp() {
  DenseLp lp(2, 3);
  lp.row(1, -kInf, 4, {1, 1, 2});
  lp.row(2, -kInf, 5, {2, 0, 1});
  lp.c = {0, -3, -2, -4};
  return lp;
}

// The settings the LP driver saves, set to values no step of it chooses.
struct Settings {
  double tolx = 2e-4, tolx1 = 2e-6, tolx2 = 2e-5, told1 = 2e-7, told2 = 3e-7, tolr1 = 2e-10, tolr2 = 3e-10,
         pivlu = 0.2, dropf = 2e-12;
  int cycsw = 1, chztp = 0;
  void apply() const {
    xtolx = tolx;
    xtolx1 = tolx1;
    xtolx2 = tolx2;
    xtold1 = told1;
    xtold2 = told2;
    xtolr1 = tolr1;
    xtolr2 = tolr2;
    xpivlu = pivlu;
    xdropf = dropf;
    xcycsw = cycsw;
    xchztp = chztp;
  }
  void expect_back() const {
    EXPECT_EQ(xtolx, tolx);
    EXPECT_EQ(xtolx1, tolx1);
    EXPECT_EQ(xtolx2, tolx2);
    EXPECT_EQ(xtold1, told1);
    EXPECT_EQ(xtold2, told2);
    EXPECT_EQ(xtolr1, tolr1);
    EXPECT_EQ(xtolr2, tolr2);
    EXPECT_EQ(xpivlu, pivlu);
    EXPECT_EQ(xdropf, dropf);
    EXPECT_EQ(xcycsw, cycsw);  // the set-up made it xj for the run
    EXPECT_EQ(xchztp, chztp);
  }
};

struct FailCase {
  const char* what;
  std::function<void(DenseLp&)> model;  // changes of the dense model
  std::function<void()> edit;           // edits of the loaded arrays
  int message, index;
};

TEST_F(LpOpt, SetUpFailuresEndTheSolveWithTheLpUnsolved) {
  const FailCase cases[] = {
      {"integer column 3 on [2.7, 2.3]", [](DenseLp& lp) { lp.type[3] = 1; },
       [] {
         xlb[3] = 2.7;
         xub[3] = 2.3;
       },
       421, 3},
      {"row 2 fixed at an infinite value", [](DenseLp& lp) { lp.rl[2] = lp.ru[2] = kInf; }, nullptr, 420, 5},
      {"decreasing column starts", nullptr, [] { xjcp[3] = xjcp[2] - 1; }, 405, 2},
      {"logical bounds crossed", nullptr,
       [] {
         xlb[4] = 1.0;
         xub[4] = 0.0;
       },
       421, 1},  // the logical of row 1
  };
  // Engine types: 3 runs as 2 (the dual) and stays 2; the dual makes start
  // types 1, 4 and 5 into 0 and its pricing 3; the primal keeps both.
  struct Engine {
    int lptyp, start, djscl, lptyp_after, start_after, djscl_after;
  } engines[] = {{3, 1, 1, 2, 0, 3}, {2, 4, 0, 2, 0, 3}, {2, 5, 2, 2, 0, 3}, {1, 5, 0, 1, 5, 0}, {0, 2, 1, 0, 2, 1}};
  for (const FailCase& c : cases) {
    for (const Engine& e : engines) {
      for (int direction : {1, -1}) {
        SCOPED_TRACE(std::string(c.what) + " lptyp " + std::to_string(e.lptyp) + " start " +
                     std::to_string(e.start) + (direction < 0 ? " max" : " min"));
        lpkit::start();
        DenseLp lp = small_lp();
        if (c.model) c.model(lp);
        ASSERT_EQ(lpkit::load(lp), 0);
        if (c.edit) c.edit();
        const Settings s;
        s.apply();
        xlptyp = e.lptyp;
        xstart = e.start;
        xdjscl = e.djscl;
        xnallu = 1;  // LU arrays allocated: released at the end
        int status = -7, phase = -7;
        double objective = 0.0;
        xsolmp(direction, status, phase, objective);
        EXPECT_EQ(xrtcod, 2);
        EXPECT_EQ(xertyp, c.message);
        EXPECT_EQ(xerin1, c.index);
        EXPECT_EQ(status, 5);
        EXPECT_EQ(phase, 0);
        EXPECT_EQ(objective, direction < 0 ? -1e20 : 1e20);
        EXPECT_EQ(lpsta, 5);
        EXPECT_EQ(xlprst, 5);
        EXPECT_EQ(xsloc, 4);
        EXPECT_EQ(xmaxfl, direction < 0 ? 1 : 0);
        EXPECT_TRUE(xline1.is_blank());
        s.expect_back();
        EXPECT_EQ(xlptyp, e.lptyp_after);
        EXPECT_EQ(xstart, e.start_after);
        EXPECT_EQ(xdjscl, e.djscl_after);
        EXPECT_EQ(xnallu, 0);
        EXPECT_EQ(xprgev, nullptr);
      }
    }
  }
}

// An integer column on [2.3, 2.7] has no integer value: the solve ends
// without failure with the LP infeasible, and no integer phase runs.
TEST_F(LpOpt, IntegerColumnWithoutIntegerValueEndsTheSolveInfeasible) {
  for (int direction : {1, -1}) {
    SCOPED_TRACE(direction);
    lpkit::start();
    DenseLp lp = small_lp();
    lp.type[3] = 1;
    lp.lb[3] = 2.3;
    lp.ub[3] = 2.7;
    ASSERT_EQ(lpkit::load(lp), 0);
    int status = -7, phase = -7;
    double objective = 0.0;
    xsolmp(direction, status, phase, objective);
    EXPECT_EQ(xrtcod, 0);
    EXPECT_EQ(xertyp, 0);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(phase, 0);
    EXPECT_EQ(lpsta, 1);
    EXPECT_EQ(xline1.trimmed(), "- problem is infeasible");
    EXPECT_EQ(xprgev, nullptr);
  }
}

TEST_F(LpOpt, AValidLpIsSolvedAndTheSavedSettingsComeBack) {
  // max 3 x1 + 2 x2 + 4 x3 on the two rows: x = (2.5, 1.5, 0) with value
  // 10.5, certified by the duals (2, 0.5) of the rows.
  for (int check : {0, 1}) {
    SCOPED_TRACE(check);
    lpkit::start();
    xlppre = -1;
    ASSERT_EQ(lpkit::load(small_lp()), 0);
    xchksw = check;  // the model check passes on this model
    const Settings s;
    s.apply();
    int direction = 1, status = -7, phase = -7;
    double objective = 0.0;
    xsolmp(direction, status, phase, objective);
    EXPECT_EQ(xrtcod, 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(phase, 0);
    EXPECT_EQ(lpsta, 0);
    EXPECT_NEAR(objective, -10.5, 1e-9);
    EXPECT_NEAR(xlpfun, -10.5, 1e-9);
    s.expect_back();
    EXPECT_EQ(xprgev, nullptr);
    // The set-up check ran: the logicals are typed.
    EXPECT_EQ(xinact[1], 2);
  }
}

TEST_F(LpOpt, EngineTypeThreeSolvesAsTheDualAndLeavesTwo) {
  // Set before the load, as a profile or the host options do: the sizing must
  // make room for the dual's blocks, which the LP phase lays out once the
  // driver has turned type 3 into 2.
  xlptyp = 3;
  xiplpt = 0;
  ASSERT_EQ(lpkit::load(small_lp()), 0);
  int direction = 1, status = -7, phase = -7;
  double objective = 0.0;
  xsolmp(direction, status, phase, objective);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(objective, -10.5, 1e-9);
  EXPECT_EQ(xlptyp, 2);
}

TEST_F(LpOpt, TheDefaultPreprocessingSolvesToTheOptimum) {
  // The default xlppre 0 preprocesses the LP, solves the reduced one and
  // maps its answer back to the model: x = (2.5, 1.5, 0), duals (2, 0.5).
  ASSERT_EQ(xlppre, -1);  // the fixture's setting; the parameter default is 0
  xinipa();
  ASSERT_EQ(xlppre, 0);
  xoutun = rt::kStdoutUnit;
  xoutlv = 0;
  ASSERT_EQ(lpkit::load(small_lp()), 0);
  const Settings s;
  s.apply();
  int direction = 1, status = -7, phase = -7;
  double objective = 0.0;
  xsolmp(direction, status, phase, objective);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(phase, 0);
  EXPECT_EQ(lpsta, 0);
  EXPECT_NEAR(objective, -10.5, 1e-9);
  const double x[] = {2.5, 1.5, 0.0}, row_duals[] = {2.0, 0.5};
  for (int j = 1; j <= 3; ++j) EXPECT_NEAR(xlpsol[j], x[j - 1], 1e-9) << "column " << j;
  for (int i = 1; i <= 2; ++i) EXPECT_NEAR(std::fabs(xlpdj[3 + i]), row_duals[i - 1], 1e-9) << "row " << i;
  s.expect_back();
  EXPECT_EQ(xprgev, nullptr);
}

TEST_F(LpOpt, SolveWithoutAModel) {
  int direction = 1, status = -7, phase = -7;
  double objective = 0.5;
  xsolmp(direction, status, phase, objective);
  EXPECT_NE(xrtcod, 0);
  EXPECT_NE(xertyp, 0);
  EXPECT_EQ(phase, 0);
  EXPECT_EQ(xprgev, nullptr);
}

TEST_F(LpOpt, MessageLines) {
  xlpfun = -10.5;
  lpsta = 0;
  xlpmsg();
  EXPECT_EQ(xline1, "- LP solved - optimal value " + std::string(21, ' ') + "-10.5000000000");
  EXPECT_EQ(xline1.view().substr(0, 28), "- LP solved - optimal value ");
  const struct {
    int status;
    const char* text;
  } cases[] = {{1, "- problem is infeasible"},
               {2, "- problem is unbounded"},
               {3, "- problem is not solved"},
               {4, "- problem is not solved"},
               {5, "- problem is not solved"},
               {9, "- problem is not solved"}};
  for (const auto& c : cases) {
    lpsta = c.status;
    xlpmsg();
    EXPECT_EQ(xline1, c.text) << c.status;
  }
  // A value too wide for F31.10 prints as asterisks.
  lpsta = 0;
  xlpfun = 1e25;
  xlpmsg();
  EXPECT_EQ(xline1.view().substr(32, 31), std::string(31, '*'));
}

TEST_F(LpOpt, IntegerPhaseAlone) {
  // The LP not solved: -1, nothing else happens.
  lpsta = 5;
  xrtcod = 0;
  xsolip();
  EXPECT_EQ(xrtcod, -1);
  // An earlier failure stays.
  xrtcod = 4;
  xsolip();
  EXPECT_EQ(xrtcod, 4);
  // An optimal LP without integer structure: -2.
  ASSERT_EQ(lpkit::load(small_lp()), 0);
  lpsta = 0;
  xrtcod = 0;
  xsolip();
  EXPECT_EQ(xrtcod, -2);
  // With integer structure, on the state of an earlier solve, the integer
  // phase runs again: neither refusal (the integer driver's own tests say
  // what it reports).
  lpkit::start();
  xlppre = -1;
  ASSERT_EQ(mipkit::load_mip(mipkit::small_mip()), 0);
  int direction = -1, status = -7, phase = -7;
  double objective = 0.0;
  xsolmp(direction, status, phase, objective);
  ASSERT_EQ(phase, 1);
  xrtcod = 0;
  xsolip();
  EXPECT_NE(xrtcod, -1);
  EXPECT_NE(xrtcod, -2);
}

TEST_F(LpOpt, LpAlone) {
  ASSERT_EQ(lpkit::load(small_lp()), 0);
  xlptyp = 4;
  xfrlog = 5;
  xstart = 0;
  xsollp();
  EXPECT_EQ(xchksw, 1);
  EXPECT_EQ(xstart, 1);
  EXPECT_EQ(xfrlog, 5);
  EXPECT_EQ(xlptyp, 4);
  EXPECT_EQ(xmdflg, 0);
  EXPECT_EQ(xpbndh, 0);
  // The addresses of the input phase point at their blocks again.
  EXPECT_EQ(xa, xmbase + (xblktb[48].start - 1) - 1);
  EXPECT_EQ(static_cast<void*>(xbcost), static_cast<void*>(xmbase + (xblktb[52].start - 1) - 1));
}

}  // namespace
