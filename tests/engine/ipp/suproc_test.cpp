// Root processing on small MIPs: the rules of the pass loop and of the
// reduction loop counted from the lines of output level 3, the exits
// (interrupt, empty columns, a root that decides the search), the lines of a
// maximisation, the first cut-off from xlpgap, and a second call.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <tuple>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/close.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/progress.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/ipp/activity.h"
#include "engine/ipp/ippstate.h"
#include "engine/ipp/sepstage.h"
#include "engine/ipp/suproc.h"
#include "engine/lu/lufile.h"
#include "engine/mip/cutpool.h"
#include "engine/mip/ipinit.h"
#include "engine/mip/ipopt.h"
#include "engine/mip/locbra.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodelp.h"
#include "engine/mip/result.h"
#include "engine/mip/strategy.h"
#include "engine/pools/manager.h"
#include "engine/simplex/dual.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/cuts/cuts_kit.h"
#include "tests/engine/mip/mip_kit.h"
#include "tests/engine/mip/phase_kit.h"
#include "tests/engine/simplex/lp_kit.h"
#include "tests/support/test_support.h"

namespace {

using namespace orbe;

constexpr double kInf = lpkit::kInf;

// Every cut family and the stage's reductions off, no pool: the passes run
// the reduction loop and the stage's bookkeeping only.
void families_off() {
  xgomct = 0;
  xclict = 0;
  ximpli = 0;
  xcovct = 0;
  xflwct = 0;
  xflwpa = 0;
  xmirct = 0;
  xzhcut = 0;
  xeucrd = 0;
  xprlev = 0;
  xusepl = 0;
  xheutp = 0;
}

// Counts of the calls made through the stage's table.
struct Counts {
  int passes = 0;  // row-class builds: one per pass
  int solves = 0;  // LP re-solves
};
Counts g_count;

void count_pass() {
  ++g_count.passes;
  xsetvb();
}
void count_solve(double* a) {
  ++g_count.solves;
  xslvlp(a);
}

// Brings `lp` to root processing as the integer driver does; `configure`
// sets parameters (after families_off), `stubs` changes entries of the
// stage's table. The phase ends with the fixture.
class RootProcessing : public testing::Test {
 protected:
  void TearDown() override {
    xsigst = 0;
    if (xmmhdl != nullptr) xmmdel(xmmhdl);
    if (xipmgr != nullptr && xcutpl != 0) cpool_destroy(xipmgr, xcutpl);
    xcutpl = 0;
    xcpcut = 0;
    if (xipmgr != nullptr) xmmdel(xipmgr);
  }

  // 0 when the phase was brought to root processing.
  int begin(const lpkit::DenseLp& lp, const std::function<void()>& configure = {},
            const std::function<void()>& stubs = {}) {
    lpkit::start();
    xlppre = -1;
    families_off();
    if (configure) configure();
    xderpa();
    if (mipkit::load_mip(lp) != 0) return -10;
    if (phasekit::solve_relaxation(lp.maximise) != 0) return -11;
    if (!xipbeg(xmbase)) return -12;
    g_count = {};
    xspcal.setvb = &count_pass;
    xspcal.slvlp = &count_solve;
    if (stubs) stubs();
    orbe_test::captured().clear();
    return 0;
  }
  // begin() and root processing; xrtcod.
  int run(const lpkit::DenseLp& lp, const std::function<void()>& configure = {},
          const std::function<void()>& stubs = {}) {
    const int rc = begin(lp, configure, stubs);
    if (rc != 0) return rc;
    xsupro(xmbase);
    return xrtcod;
  }
  static int lines(const std::string& part) { return static_cast<int>(mipkit::lines_with(part).size()); }
};

// The value in the count field of a line laid out from column 46.
double value_of(const std::string& line) { return std::stod(line.substr(45)); }

// ---- the pass loop ----

// A stand-in for the stage's closing activity bounds that lifts the LP
// value by `gain` times the pass number in the first `lifted` passes; the
// pass's re-solves set the value afresh before it, so each lifted pass
// gains `gain` over the one before.
int g_lifted = 0;
double g_gain = 0.0;
void lifting_camap() {
  xcamap();
  if (g_count.passes <= g_lifted) xlpobj += g_gain * g_count.passes;
}

TEST_F(RootProcessing, PassesRunWhileTheyGain) {
  struct Case {
    const char* what;
    int mxpsu, lifted;
    double gain;
    int passes;
  };
  const double tol = 1e-4;
  for (const Case c : {Case{"no gain", 10, 0, 0.0, 1}, Case{"three gains, then none", 10, 3, 1.0, 4},
                       Case{"a gain of xtolx is none", 10, 3, 0.5 * tol, 1},
                       Case{"xmxpsu 0 runs one pass", 0, 5, 1.0, 1}, Case{"xmxpsu 1 runs one pass", 1, 5, 1.0, 1},
                       Case{"xmxpsu 2 stops a gaining loop", 2, 5, 1.0, 2}}) {
    SCOPED_TRACE(c.what);
    g_lifted = c.lifted;
    g_gain = c.gain;
    ASSERT_EQ(run(
                  phasekit::mixed_mip(),
                  [&] {
                    xoutlv = 3;
                    xmxpsu = c.mxpsu;
                    xtolx = tol;
                    xbndrd = 0;
                  },
                  [] { xspcal.camap = &lifting_camap; }),
              0);
    EXPECT_EQ(lines("  LP-value after pass"), c.passes);
    EXPECT_EQ(lines(" - xsupre: rc ipsta ert"), c.passes);
    EXPECT_EQ(g_count.passes, c.passes);
    EXPECT_EQ(lines("- xsupro: rc ipsta ert xzlbnd"), 1);
    EXPECT_EQ(xertyp, 0);
    TearDown();
  }
}

// The stage's extended coefficient reduction keeps the passes going while
// it changes rows, without any gain.
int g_inserting = 0;
void inserting_extcr(double*) {
  ++xecrct;
  xnchg = xecrct <= g_inserting ? 1 : 0;
}

TEST_F(RootProcessing, TheExtendedReductionKeepsPassesGoingWhileItInserts) {
  for (const int inserts : {0, 2, 20}) {
    SCOPED_TRACE(inserts);
    g_inserting = inserts;
    ASSERT_EQ(run(
                  phasekit::mixed_mip(),
                  [] {
                    xoutlv = 3;
                    xcored = 2;
                    xbndrd = 0;
                  },
                  [] { xspcal.extcr = &inserting_extcr; }),
              0);
    // At most xmxecr + 1 runs of the reduction (its gate), then one more
    // pass without it; and never beyond xmxpsu.
    const int expected = std::min(std::min(inserts, xmxecr + 1) + 1, xmxpsu);
    EXPECT_EQ(lines("  LP-value after pass"), expected);
    TearDown();
  }
}

// ---- the reduction loop ----

// An LP re-solve that always reports one change: the sweeps go on until
// their limit.
void changing_solve(double* a) {
  count_solve(a);
  ++xnchg;
}

TEST_F(RootProcessing, SweepsStopAtTheirLimitOrWithoutChange) {
  struct Case {
    int mxecr;
    bool changing;
    int sweeps;  // -1: fewer than the limit
  };
  for (const Case c : {Case{10, false, -1}, Case{3, true, 4}, Case{0, true, 1}, Case{10, true, 11}}) {
    SCOPED_TRACE(testing::Message() << "xmxecr " << c.mxecr << (c.changing ? " changing" : ""));
    ASSERT_EQ(run(
                  phasekit::mixed_mip(),
                  [&] {
                    xoutlv = 3;
                    xmxpsu = 1;
                    xmxecr = c.mxecr;
                    xbndrd = 2;
                  },
                  [&] {
                    if (c.changing) xspcal.slvlp = &changing_solve;
                  }),
              0);
    // One duality-fixing trace per sweep; each sweep re-solves after the
    // bound reduction and at its end.
    if (c.sweeps > 0) {
      EXPECT_EQ(lines(" - xfixcj: rc ipsta ert fixed"), c.sweeps);
    } else {
      // On its own the loop ends once a sweep changes nothing.
      EXPECT_GE(lines(" - xfixcj: rc ipsta ert fixed"), 1);
      EXPECT_LT(lines(" - xfixcj: rc ipsta ert fixed"), c.mxecr + 1);
    }
    EXPECT_EQ(lines(" - xsupre:"), 1);
    TearDown();
  }
}

// ---- the exits ----

TEST_F(RootProcessing, AnInterruptEndsAtThePassStartWithTheFinalLines) {
  ASSERT_EQ(run(phasekit::mixed_mip(), [] { xoutlv = 3; }, [] { xsigst = 1; }), 1);
  EXPECT_EQ(xertyp, 10);
  // No pass ran and no LP was solved, yet the closing lines and the page.
  EXPECT_EQ(g_count.passes, 0);
  EXPECT_EQ(g_count.solves, 0);
  EXPECT_EQ(lines(" - xsupre:"), 0);
  EXPECT_EQ(lines("- LP-value after supernode processing"), 1);
  EXPECT_EQ(lines("- xsupro: rc ipsta ert xzlbnd"), 1);
  EXPECT_EQ(xmmhdl, nullptr);
  EXPECT_EQ(xbbphs, xsupbp);
  EXPECT_EQ(xnfix, xnjstk);
}

// The mixed MIP with two extra columns that no row holds.
lpkit::DenseLp with_empty_columns(double c6, double lb6, double ub6, double c7, double lb7, double ub7) {
  const lpkit::DenseLp base = phasekit::mixed_mip();
  lpkit::DenseLp lp(base.m, base.n + 2);
  for (int i = 1; i <= base.m; ++i) {
    for (int j = 1; j <= base.n; ++j) lp.at(i, j) = base.at(i, j);
    lp.rl[i] = base.rl[i];
    lp.ru[i] = base.ru[i];
  }
  for (int j = 1; j <= base.n; ++j) {
    lp.c[j] = base.c[j];
    lp.lb[j] = base.lb[j];
    lp.ub[j] = base.ub[j];
    lp.type[j] = base.type[j];
  }
  lp.c[6] = c6;
  lp.lb[6] = lb6;
  lp.ub[6] = ub6;
  lp.c[7] = c7;
  lp.lb[7] = lb7;
  lp.ub[7] = ub7;
  lp.type[6] = 0;
  lp.type[7] = 1;
  return lp;
}

// The integer set-up fixes an empty column already; root processing meets
// one when a column loses its last entry on the way. Here the columns get
// their bounds back after the set-up, free again, and the re-solves stand
// still (the LP would be unbounded with some of these bounds).
void no_solve(double*) { ++g_count.solves; }

struct EmptyCase {
  const char* what;
  double c6, lb6, ub6, c7, lb7, ub7;
  double at6, at7;
};

// The phase of with_empty_columns(...) at root processing, the two columns
// free again on the case's bounds.
void free_empty_columns(const EmptyCase& c) {
  for (const auto& [j, lo, up] : {std::tuple{6, c.lb6, c.ub6}, std::tuple{7, c.lb7, c.ub7}}) {
    ASSERT_EQ(xnenta[j], 0) << j;
    xlb[j] = lo <= -kInf ? -xinf : lo;
    xub[j] = up >= kInf ? xinf : up;
    xjstat[j] = j == 6 ? -1 : -2;
    xkey[j] &= ~kKeyFixed;
  }
}

TEST_F(RootProcessing, EmptyColumnsAreFixedWhereTheirCostDrivesThem) {
  for (const EmptyCase& c :
       {EmptyCase{"cost up, cost down", 2.0, 1.5, 8.0, -1.0, 0.0, 4.0, 1.5, 4.0},
        EmptyCase{"no cost: the lower bound, else the upper one", 0.0, -3.0, 5.0, 0.0, -kInf, 6.0, -3.0, 6.0},
        EmptyCase{"a free column without cost goes to zero", 0.0, -kInf, kInf, 0.0, 1.0, 2.0, 0.0, 1.0}}) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(begin(with_empty_columns(c.c6, 0.0, 10.0, c.c7, 0.0, 10.0), {}, [] { xspcal.slvlp = &no_solve; }), 0);
    free_empty_columns(c);
    xsupro(xmbase);
    EXPECT_EQ(xrtcod, 0);
    EXPECT_EQ(xertyp, 0);
    for (const auto& [j, at] : {std::pair{6, c.at6}, std::pair{7, c.at7}}) {
      EXPECT_EQ(xlb[j], at) << j;
      EXPECT_EQ(xub[j], at) << j;
      EXPECT_GT(xjstat[j], 0) << j;
      if (c.lb6 <= -kInf && c.ub6 >= kInf && j == 6) {
        EXPECT_NE(xkey[j] & kKeyFixed, 0);
        EXPECT_EQ(xkey[j] & kKeyFree, 0);
      }
    }
    TearDown();
  }
}

TEST_F(RootProcessing, AnEmptyColumnWithoutItsFavouredBoundFails) {
  // Column 6 costs and has no lower bound; column 7 behind it is still fixed.
  const EmptyCase c{"", 2.0, -kInf, 8.0, -1.0, 0.0, 4.0, 0.0, 4.0};
  ASSERT_EQ(begin(with_empty_columns(c.c6, 0.0, 10.0, c.c7, 0.0, 10.0), [] { xoutlv = 2; },
                  [] { xspcal.slvlp = &no_solve; }),
            0);
  free_empty_columns(c);
  xsupro(xmbase);
  EXPECT_EQ(xrtcod, 6);
  EXPECT_EQ(xertyp, 2006);
  EXPECT_EQ(xlb[7], 4.0);
  EXPECT_EQ(xub[7], 4.0);
  EXPECT_EQ(xub[6], 8.0);
  EXPECT_LE(xjstat[6], 0);
  EXPECT_EQ(lines("- LP-value after supernode processing"), 1);
  EXPECT_EQ(xmmhdl, nullptr);
  EXPECT_EQ(xbbphs, xsupbp);
}

// ---- the lines and the cut-off ----

TEST_F(RootProcessing, AMaximisationShowsItsValuesInItsOwnSense) {
  // The mixed MIP maximising the negated costs; xlpgap gives the first
  // cut-off.
  lpkit::DenseLp lp = phasekit::mixed_mip();
  for (double& c : lp.c) c = -c;
  lp.maximise = true;
  ASSERT_EQ(run(lp, [] {
              xoutlv = 2;
              xlpgap = 0.25;
            }),
            0);
  const double value = -xlpobj;  // the user's value
  ASSERT_GT(value, 1.0);
  const std::vector<std::string> passes = mipkit::lines_with("  LP-value after pass");
  ASSERT_FALSE(passes.empty());
  EXPECT_NEAR(value_of(passes.back()), value, 1e-5);
  const std::vector<std::string> after = mipkit::lines_with("- LP-value after supernode processing");
  ASSERT_EQ(after.size(), 1u);
  EXPECT_NEAR(value_of(after[0]), -xzlbnd, 1e-5);
  EXPECT_EQ(lines("- upper bound for ip-solution"), 0);
  const std::vector<std::string> cutoff = mipkit::lines_with("- lower bound for ip-solution");
  ASSERT_EQ(cutoff.size(), 1u);
  EXPECT_NEAR(value_of(cutoff[0]), -xzubnd, 1e-5);
  // The cut-off lies the gap factor beyond the root's bound (internal sense).
  EXPECT_NEAR(xzubnd, xfunaf + 0.25 * std::fabs(xfunaf), 1e-9);
}

TEST_F(RootProcessing, TheFirstCutOffComesFromTheGapFactor) {
  struct Case {
    const char* what;
    double lpgap, cutoff;  // cutoff: xzubnd before (kInf: none)
    bool line;
  };
  for (const Case c : {Case{"no factor, no cut-off", kRealMax, 1e30, false},
                       Case{"a factor of 0.1", 0.1, 1e30, true}, Case{"a cut-off stays", 0.1, 100.0, true}}) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(begin(phasekit::mixed_mip(), [&] {
                xoutlv = 2;
                xlpgap = c.lpgap;
              }),
              0);
    xzubnd = c.cutoff;
    xsupro(xmbase);
    ASSERT_EQ(xrtcod, 0);
    const double v = xfunaf;  // the root's bound, internal sense (negative here)
    if (c.cutoff < 1e20) {
      EXPECT_EQ(xzubnd, c.cutoff);
    } else if (c.lpgap < 1e20) {
      EXPECT_NEAR(xzubnd, v + c.lpgap * std::fabs(v), 1e-9);
    } else {
      EXPECT_GE(std::fabs(xzubnd), xinf);
    }
    const std::vector<std::string> l = mipkit::lines_with("- upper bound for ip-solution");
    ASSERT_EQ(l.size(), c.line ? 1u : 0u);
    if (c.line) {
      EXPECT_NEAR(value_of(l[0]), xzubnd, 1e-5);
    }
    TearDown();
  }
}

// ---- outcomes ----

TEST_F(RootProcessing, TheStateAfterACleanEnd) {
  ASSERT_EQ(begin(phasekit::mixed_mip(), [] { xoutlv = 1; }), 0);
  const int stage = xstage;
  const int phase = xbbphs;
  xertyp = 77;  // a message without a code is none
  xsupro(xmbase);
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(xertyp, 0);
  EXPECT_EQ(xbbphs, phase);
  EXPECT_EQ(xstage, stage <= 2 ? stage + 3 : stage);
  EXPECT_EQ(xmmhdl, nullptr);
  EXPECT_EQ(xnfix, xnjstk);
  EXPECT_EQ(xzlbnd, xfunaf);
  EXPECT_GE(xsuptm, 0.0);
  EXPECT_GE(xsupit, 0);
  // xintob: the mixed MIP's costs are integral, so the bound is rounded up.
  if (xintob == 1) {
    EXPECT_EQ(xfunaf, std::ceil(xfunaf));
  }
  // The model is scaled back for the search (xscale 2 by default), with
  // fresh factors and a new row copy for the dual due.
  EXPECT_GT(xscflg, 1);
  EXPECT_EQ(xlufdm, 1);
  EXPECT_EQ(xdrwm, 0);
}

TEST_F(RootProcessing, TheLocalBranchingRowForTheHeuristicsThatUseIt) {
  for (const int kind : {0, 2}) {
    SCOPED_TRACE(kind);
    ASSERT_EQ(begin(phasekit::mixed_mip(), [&] { xheutp = kind; }), 0);
    const int m = xm;
    xsupro(xmbase);
    ASSERT_EQ(xrtcod, 0);
    if (kind == 2) {
      EXPECT_EQ(xlbrow, m + 1);
      EXPECT_EQ(xm, m + 1);
      // A second call keeps the row it has.
      xsupro(xmbase);
      ASSERT_EQ(xrtcod, 0);
      EXPECT_EQ(xlbrow, m + 1);
      EXPECT_EQ(xm, m + 1);
    } else {
      EXPECT_EQ(xlbrow, 0);
      EXPECT_EQ(xm, m);
    }
    TearDown();
  }
}

// The statistics file: the root page, then the cut pool's page with a pool.
TEST_F(RootProcessing, TheStatisticsPages) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "orbe_suproc_pages";
  std::filesystem::create_directories(dir);
  for (const int pool : {1, 0}) {
    SCOPED_TRACE(pool);
    const std::filesystem::path sta = dir / ("run" + std::to_string(pool) + ".sta");
    std::filesystem::remove(sta);
    ASSERT_EQ(begin(phasekit::mixed_mip(), [&] {
                xoutlv = 1;
                xusepl = pool;
                xfnsta = sta.string();
              }),
              0);
    xsupro(xmbase);
    ASSERT_EQ(xrtcod, 0);
    xclose();
    const std::string text = orbe_test::read_file(sta);
    const std::size_t root = text.find(" Supernode processing level");
    ASSERT_NE(root, std::string::npos) << text;
    const std::size_t cuts = text.find("cut pool", root);
    EXPECT_EQ(cuts != std::string::npos, pool == 1) << text;
    TearDown();
  }
  std::filesystem::remove_all(dir);
}

TEST_F(RootProcessing, ASecondCallSkipsTheFirstCallSteps) {
  // The Euclidean reduction and the clique table run in the first pass of
  // the first call only.
  static std::vector<std::string> calls;
  calls.clear();
  ASSERT_EQ(begin(phasekit::mixed_mip(),
                  [] {
                    xoutlv = 2;
                    xeucrd = 1;
                    xclict = 1;
                  },
                  [] {
                    xspcal.eucl = [] { calls.push_back("eucl"); };
                    xspcal.dercl = [](double*) { calls.push_back("dercl"); };
                    xspcal.clqcu = [](double*) {};
                    xspcal.lifcl = [](double*) {};
                  }),
            0);
  ASSERT_GT(xnnunc, 0);
  xsupro(xmbase);
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(xsupct, 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"dercl", "eucl"}));
  calls.clear();
  const int passes = g_count.passes;
  xsupro(xmbase);
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(xsupct, 2);
  EXPECT_TRUE(calls.empty());
  EXPECT_GT(g_count.passes, passes);  // the same loop otherwise
  EXPECT_EQ(mipkit::lines_with("processing at supernode").back(), " - processing at supernode          2");
  EXPECT_EQ(lines("- LP-value after supernode processing"), 2);
}

// 0-1 columns a, b with a + b >= 1.5: bound reduction rounds both up to 1,
// which a + b + y <= 1.8 then refuses; the relaxation itself is feasible.
lpkit::DenseLp infeasible_at_the_root() {
  lpkit::DenseLp lp(2, 3);
  lp.row(1, 1.5, kInf, {1, 1, 0});
  lp.row(2, -kInf, 1.8, {1, 1, 1});
  lp.c = {0, 1, 1, -1};
  lp.lb = {0, 0, 0, 0};
  lp.ub = {0, 1, 1, 5};
  lp.type = {0, 1, 1, 0};
  return lp;
}

TEST_F(RootProcessing, ARootProvenInfeasibleEndsWithoutSolution) {
  EXPECT_EQ(run(infeasible_at_the_root(), [] { xoutlv = 2; }), 7);
  EXPECT_EQ(xnints, 0);
  EXPECT_EQ(lines("- LP-value after supernode processing"), 1);
  TearDown();
  // The whole integer phase says so.
  lpkit::start();
  xlppre = -1;
  families_off();
  xoutlv = 2;
  xderpa();
  ASSERT_EQ(mipkit::load_mip(infeasible_at_the_root()), 0);
  ASSERT_EQ(phasekit::solve_relaxation(false), 0);
  orbe_test::captured().clear();
  xipopt(xmbase);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xnints, 0);
  EXPECT_EQ(xline1.str().substr(0, 22), "- B&B-search completed");
  EXPECT_EQ(xline2.str().substr(0, 19), "- No solution found");
}

}  // namespace
