// Root passes on hand-made models through the root-pass kit: with every
// family off a pass reaches no stand-in, keeps the root LP and stores
// nothing; a cut a stand-in separator hands to the pool is seen as stored
// and selected into the LP; a family turned on reaches its stand-in loudly.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/model.h"
#include "engine/core/placeholder.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/cuts/cpool.h"
#include "engine/ipp/ippstate.h"
#include "engine/ipp/sepstage.h"
#include "engine/mip/cutpool.h"
#include "engine/separators/tabsep.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/mip/phase_kit.h"
#include "tests/engine/separators/rootpass_kit.h"
#include "tests/support/mipcheck_kit.h"

namespace {

using namespace orbe;

// min -5x1 - 4x2 - 3x3 - 2y1 - 3y2 (phasekit::mixed_mip): its optimum,
// found by enumerating the integer points of its box.
double mixed_optimum() {
  const mipcheck::Enumerated e = mipcheck::enumerate(phasekit::mixed_mip());
  EXPECT_TRUE(e.found);
  return e.value;
}

TEST(RootPass, EveryFamilyOffKeepsTheRootLp) {
  rootkit::Switches sw;
  sw.fstar = mixed_optimum();
  rootkit::RootRun run;
  ASSERT_EQ(run.start(phasekit::mixed_mip(), sw), 0);
  ASSERT_TRUE(run.has_xstar());
  EXPECT_NE(xmmhdl, nullptr);
  EXPECT_NE(xcutpl, 0);
  EXPECT_EQ(xbbphs, 3);
  const double root = xlpobj;
  EXPECT_LT(root, run.fstar_internal());
  ASSERT_EQ(run.passes(3), 3);
  for (const rootkit::Pass& p : run.history()) {
    SCOPED_TRACE(p.number);
    EXPECT_EQ(p.rc, 0) << p.placeholder;
    EXPECT_EQ(p.placeholder, "");
    EXPECT_EQ(p.lp_before, root);
    EXPECT_EQ(p.lp_after, root);
    EXPECT_EQ(p.x_after, p.x_before);
    EXPECT_TRUE(p.cuts.empty());
    EXPECT_TRUE(p.rows.empty());
    EXPECT_TRUE(p.would_stop);
  }
  EXPECT_EQ(cpool_at(xcutpl)->selno, 4);  // three selections from the empty pool
  EXPECT_EQ(cpool_at(xcutpl)->added, 0);
  EXPECT_TRUE(run.rows_above_xmold().empty());
  run.end();
  EXPECT_EQ(xmmhdl, nullptr);
  EXPECT_EQ(xcutpl, 0);
  EXPECT_EQ(xbbphs, 1);
}

// The objective cut c.x >= f, handed to the pool as a MIR cut would be.
void hand_objective_cut(double f) {
  SeparatedCut* s = static_cast<SeparatedCut*>(xhb8t4(xcpcut));
  sepcut_init(s);
  for (int j = 1; j <= xn; ++j)
    if (xgetc(j) != 0.0) sepcut_set(s, j, -xgetc(j));
  sepcut_setrhs(s, -f);
  sepcut_setlhs(s, -1e20);
  sepcut_setsep(s, 6);
  xcpadd(cpool_at(xcutpl), s);
  sepcut_init(s);
  xrtcod = 0;
}

// A stand-in for the MIR separator hands the objective cut c.x >= f*
// (valid at every integer point) to the pool: the observer shows it as
// stored, the selection appends it and the LP value rises to f*; x*
// satisfies both.
void objective_cut(double*) { hand_objective_cut(mixed_optimum()); }

TEST(RootPass, ACutHandedToThePoolIsSeenAndSelected) {
  rootkit::Switches sw;
  sw.mirct = 1;
  sw.fstar = mixed_optimum();
  rootkit::RootRun run;
  ASSERT_EQ(run.start(phasekit::mixed_mip(), sw), 0);
  xspcal.mircu = objective_cut;
  const int m = xm;
  const rootkit::Pass& p = run.pass();
  ASSERT_EQ(p.rc, 0);
  ASSERT_EQ(p.cuts.size(), 1u);
  EXPECT_EQ(p.cuts[0].family, 6);
  EXPECT_EQ(p.cuts[0].a.size(), 5u);
  ASSERT_EQ(p.rows.size(), 1u);
  EXPECT_EQ(p.rows[0].index, m + 1);
  // The row as the LP keeps it, through a scaling and descaling since.
  ASSERT_EQ(p.rows[0].a.size(), p.cuts[0].a.size());
  for (const auto& [j, v] : p.cuts[0].a) EXPECT_NEAR(p.rows[0].a.at(j), v, 1e-12 * std::fabs(v)) << j;
  EXPECT_NEAR(p.rows[0].hi, p.cuts[0].rhs, 1e-12 * std::fabs(p.cuts[0].rhs));
  EXPECT_NEAR(p.lp_after, run.fstar_internal(), 1e-6);
  EXPECT_GT(p.lp_after, p.lp_before);
  EXPECT_FALSE(p.would_stop);
  EXPECT_EQ(run.rows_above_xmold().size(), 1u);
  EXPECT_EQ(rootkit::joined(run.xstar_faults()), "");
}

// A cut that x* violates is reported, and so is its row.
void cut_off_the_optimum(double*) { hand_objective_cut(mixed_optimum() + 1.0); }

TEST(RootPass, XStarFaultsNameTheCutsAndRowsThatCutItOff) {
  rootkit::Switches sw;
  sw.mirct = 1;
  sw.fstar = mixed_optimum();
  rootkit::RootRun run;
  ASSERT_EQ(run.start(phasekit::mixed_mip(), sw), 0);
  xspcal.mircu = cut_off_the_optimum;
  EXPECT_EQ(run.pass().rc, 0);
  const std::vector<std::string> faults = run.xstar_faults();
  ASSERT_EQ(faults.size(), 2u) << rootkit::joined(faults);
  EXPECT_NE(faults[0].find("pass 1, cut 1 (family 6)"), std::string::npos) << faults[0];
  EXPECT_NE(faults[1].find("row 4"), std::string::npos) << faults[1];
}

// A family turned on whose separator is not built ends the pass loudly.
// Every separator is built: a stand-in that reports itself not built takes
// lift-and-project's place.
void lap_not_built(LapObj*, CutPair*, const SparseRow*) { xplace("xlap"); }

TEST(RootPass, AFamilyNotBuiltEndsThePassByName) {
  struct Case {
    const char* what;
    rootkit::Switches sw;
    const char* routine;
  };
  rootkit::Switches tableau;
  tableau.tableau = true;
  tableau.more = [] { xlapct = 1; };  // Gomory (on by default) is built; lift-and-project stands in
  for (const Case& c : {Case{"tableau (lift & project)", tableau, "xlap"}}) {
    SCOPED_TRACE(c.what);
    rootkit::RootRun run;
    ASSERT_EQ(run.start(phasekit::mixed_mip(), c.sw), 0);
    xtscal.lap = lap_not_built;
    EXPECT_EQ(run.passes(3), 1);
    xtscal = kTabSepCalls;
    const rootkit::Pass& p = run.history().back();
    EXPECT_EQ(p.rc, 6);
    EXPECT_EQ(p.ertyp, 500);
    EXPECT_EQ(p.placeholder, c.routine);
  }
}

}  // namespace
