// The MIR separator's start rows, row selection and aggregation on small
// models held in the engine's words, and whole calls through root passes
// (the root-pass kit): its switches, its hand-over to the model or the pool,
// and the validity of every cut at every feasible point of small MIPs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/progress.h"
#include "engine/cuts/cpool.h"
#include "engine/mip/cutpool.h"
#include "engine/core/retcode.h"
#include "engine/ipp/ippstate.h"
#include "engine/ipp/rowclass.h"
#include "engine/ipp/sepstage.h"
#include "engine/presolve/lpprep.h"
#include "engine/separators/mircut.h"
#include "engine/separators/sepstate.h"
#include "tests/engine/mip/ipopt_kit.h"
#include "tests/engine/separators/mir_kit.h"
#include "tests/engine/separators/rootpass_kit.h"
#include "tests/support/mipcheck_kit.h"

namespace {

using namespace orbe;
using mirkit::MiniModel;

constexpr double kInf = lpkit::kInf;

// ---- row selection (the path rule) ----

// Columns: 1 integer; 2 y1 at 3, 3 y2 at 5 (both in [0, 10]); 4 at its
// lower bound; 5 at its variable upper bound 2 x1 (x1 = 1); 6 y6 at 6.
struct Paths : MiniModel {
  explicit Paths(int rows) : MiniModel(6, rows) {
    col(1, 0, 4, 1, true);
    col(2, 0, 10, 3, false);
    col(3, 0, 10, 5, false);
    col(4, 0, 10, 0, false);
    col(5, 0, 10, 2, false);
    col(6, 0, 10, 6, false);
    vub(5, 1, 2, 0);
  }
};

TEST(MirSelection, FarthestColumnThenTheFirst) {
  struct Case {
    const char* what;
    mirkit::Entries r;
    int row;
    double lambda;
  };
  const std::vector<Case> cases = {
      {"y2 lies farther inside than y1", {{1, 1}, {2, 1}, {3, 2}}, 2, 1.0},
      {"equal distances: the first in R", {{1, 1}, {3, 1}, {2, 1}}, 2, 0.5},
      {"columns at a bound, effective or not, never lead", {{1, 1}, {4, 1}, {5, 1}}, 0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Paths m(3);
    m.col(2, 0, 10, c.row == 2 && c.lambda == 0.5 ? 5 : 3, false);
    m.row(1, 2, 20, {{2, 1}, {4, 1}});          // y1 (and column 4)
    m.row(2, 2, 20, {{3, 2}, {5, 1}});          // y2 (and column 5)
    m.row(3, 2, 20, {{2, 1}, {3, 1}}, 6);       // class 6: never a candidate
    m.finish();
    m.aggregated(c.r, 1);
    double lambda = 0.0;
    EXPECT_EQ(xmirsel(lambda), c.row);
    EXPECT_DOUBLE_EQ(lambda, c.lambda);
    if (c.row > 0) {
      EXPECT_EQ(xmirwk.aggrow[c.row], 1);
      EXPECT_EQ(xmirwk.aggstck[xmirwk.nstk], c.row);
    }
  }
}

TEST(MirSelection, TightRowsFirstThenTheLargerDualThenTheFirstMet) {
  struct Case {
    const char* what;
    double dual3, dual4;
    int row;
  };
  // y2 in rows 1 (slack 5, dual 9), 2 (an inactive row), 3 (an equality)
  // and 4 (tight, state 2).
  const std::vector<Case> cases = {
      {"the larger dual among the tight rows", 1, 2, 4},
      {"equal duals: the first met", 2, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Paths m(4);
    m.row(1, 2, 15, {{3, 2}}, 5, 9);
    m.row(2, 1, 0, {{3, 1}}, 5, 99);
    m.row(3, 4, 5, {{3, 1}}, 4, c.dual3);
    m.row(4, 2, 20, {{3, 4}}, 4, c.dual4);
    m.finish();
    EXPECT_GT(xmirsv(1), 0.0);
    EXPECT_EQ(xmirsv(4), 0.0);
    m.aggregated({{1, 1}, {3, 2}}, 1);
    double lambda = 0.0;
    EXPECT_EQ(xmirsel(lambda), c.row);
    EXPECT_DOUBLE_EQ(lambda, c.row == 4 ? 0.5 : 2.0);
  }
}

TEST(MirSelection, RowsThatAreNoCandidates) {
  struct Case {
    const char* what;
    int state, cls;
    double a;
    std::function<void()> words;  // after the model is set
  };
  const std::vector<Case> cases = {
      {"a candidate", 4, 4, 1, {}},
      {"already aggregated", 4, 4, 1, [] { xmirwk.aggrow[1] = 1; }},
      {"an inactive row", 1, 4, 1, {}},
      {"an integer equality (class 7)", 4, 7, 1, {}},
      {"a row not of interest", 4, -1, 1, {}},
      {"a tiny coefficient", 4, 4, 1e-8, {}},
      {"a multiplier at the tolerance", 4, 4, 1e7, {}},
      {"a row appended after the last classification", 4, 4, 1, [] { xrwtm = 0; }},
      {"a row above xmold below level 3", 4, 4, 1, [] { xmirct = 2, xmold = 0; }},
      {"single rows only (xmirss 0)", 4, 4, 1, [] { xmirss = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lpkit::start();
    xmold = 1;
    {
      Paths m(1);
      m.row(1, c.state, 5, {{3, c.a}}, c.cls);
      m.finish();
      m.aggregated({{1, 1}, {3, 1}}, 1);
      if (c.words) c.words();
      double lambda = 0.0;
      EXPECT_EQ(xmirsel(lambda), c.words || c.a != 1 || c.cls != 4 || c.state != 4 ? 0 : 1);
    }
    lpkit::start();
  }
}

TEST(MirSelection, TheThirtyFirstCandidateIsNotEvaluated) {
  // y2 (at 4) in rows 1 .. 31 with slacks 31, 30, ..., 1: the thirty-first
  // (slack 1) is not weighed, row 30 (slack 2) wins; y6 (at 5), farther
  // inside but later in R, ends at its first candidate (row 32, tight)
  // unweighed.
  Paths m(32);
  m.col(3, 0, 10, 4, false);
  m.col(6, 0, 10, 5, false);
  for (int i = 1; i <= 31; ++i) m.row(i, 2, 4 + (32 - i), {{3, 1}}, 5);
  m.row(32, 2, 5, {{6, 1}}, 5);
  m.finish();
  m.aggregated({{1, 1}, {3, 1}, {6, 1}}, 1);
  double lambda = 0.0;
  EXPECT_EQ(xmirsel(lambda), 30);
  // With 30 candidates the last is weighed.
  xmirwk.aggrow[30] = 0;
  xmirwk.aggrow[1] = 1;
  EXPECT_EQ(xmirsel(lambda), 31);
}

TEST(MirRows, LoadingAndCleaning) {
  MiniModel m(3, 3);
  m.col(1, 0, 4, 1, true);
  m.col(2, -5, 10, 1, false);
  m.col(3, -kInf, 10, 1, false);
  m.row(1, 2, 7, {{1, 3}, {2, 1e-8}, {3, -1}});  // the tiny y2 bounded by its lower bound -5
  m.row(2, 3, 2, {{1, 1}, {3, 1e-8}});           // y3's tiny term has no lower bound
  m.row(3, 4, 4, {{1, 2}, {2, 0.0}, {3, 1}});    // an exact zero just goes
  m.finish();
  xmirlod(1);
  EXPECT_FALSE(xmircln());
  EXPECT_NEAR(xmirwk.br, 7 + 5e-8, 1e-15);  // 7 - xlb(logical 0) - 1e-8 * (-5)
  ASSERT_EQ(xmirwk.nr, 3);
  EXPECT_EQ(xmirwk.agrwj[1], 1);
  EXPECT_EQ(xmirwk.agrwj[2], 3);
  EXPECT_EQ(xmirwk.agrwj[3], 4);  // the logical, +1
  EXPECT_EQ(xmirwk.agrwaj[4], 1.0);
  EXPECT_EQ(xmirwk.agrwel[2], 0);
  xmirlod(2);
  EXPECT_TRUE(xmircln());
  EXPECT_EQ(xmirwk.agrwaj[5], -1.0);  // state 3: -1
  EXPECT_EQ(xmirwk.agrwel[4], 0);     // the previous R is gone
  xmirlod(3);
  EXPECT_FALSE(xmircln());
  EXPECT_EQ(xmirwk.nr, 2);  // no logical for an equality
  EXPECT_EQ(xmirwk.br, 4.0);
  m.aggregated({{1, 1}}, 1e20);
  EXPECT_TRUE(xmircln());
}

TEST(MirRows, AnAggregationThatSpoilsRIsUndone) {
  // Start row 1: 2 x1 + z + w <= 2.5 with z and w free (no knapsack in
  // either pass). z leads; row 2 (tight) leaves 5e-8 w, which no bound of w
  // can take: undone, still marked; row 3 (slack 0.2) is aggregated. From
  // R1 - R3 = 2 x1 + 2 w + sigma1 - sigma3 <= 2.3 w leads, but both its
  // rows are marked.
  lpkit::start();
  MiniModel m(4, 3);
  m.col(1, 0, 3, 1.25, true);
  m.col(2, -kInf, kInf, 0, false);  // z
  m.col(3, -kInf, kInf, 0, false);  // w
  m.row(1, 2, 2.5, {{1, 2}, {2, 1}, {3, 1}});
  m.row(2, 2, 0, {{2, 1}, {3, 1 - 5e-8}}, 5);
  m.row(3, 2, 0.2, {{2, 1}, {3, -1}}, 5);
  m.finish();
  xmirwk.nstk = 0;
  xmirone(1);
  ASSERT_EQ(xmirwk.nstk, 3);
  EXPECT_EQ(xmirwk.aggstck[2], 2);
  EXPECT_EQ(xmirwk.aggstck[3], 3);
  EXPECT_EQ(xmirwk.aggrow[2], 1);
  EXPECT_EQ(xmirwk.ncut, 0);
  // R = R1 - R3: x1, w and the two slacks.
  EXPECT_NEAR(xmirwk.br, 2.3, 1e-12);
  EXPECT_EQ(xmirwk.agrwel[2], 0);
  EXPECT_NEAR(xmirwk.agrwaj[1], 2.0, 1e-12);
  EXPECT_NEAR(xmirwk.agrwaj[3], 2.0, 1e-12);
  EXPECT_NEAR(xmirwk.agrwaj[4 + 1], 1.0, 1e-12);
  EXPECT_NEAR(xmirwk.agrwaj[4 + 3], -1.0, 1e-12);
  EXPECT_EQ(xmirwk.agrwaj[4 + 2], 0.0);
}

// ---- whole calls through root passes ----

// The MIR switches of a run: the family alone, rows or pool, xoutlv.
rootkit::Switches mir_only(int usepl, std::function<void()> more = {}) {
  rootkit::Switches sw;
  sw.mirct = 3;
  sw.usepl = usepl;
  sw.more = std::move(more);
  return sw;
}

// The rows the separator took as start rows, from its level-4 lines.
std::vector<int> start_rows() {
  std::vector<int> rows;
  for (const std::string& l : orbe_test::captured()) {
    int r = 0;
    if (std::sscanf(l.c_str(), "New row with index %d", &r) == 1) rows.push_back(r);
  }
  return rows;
}

int count_lines(const std::string& text) {
  int n = 0;
  for (const std::string& l : orbe_test::captured()) n += l.find(text) != std::string::npos ? 1 : 0;
  return n;
}

// A model with rows of every start kind: max 2 x1 + 2 x2 - y1 - y2 with x1,
// x2 integer on [0, 3], y1, y2 on [0, 10].
lpkit::DenseLp start_kinds() {
  lpkit::DenseLp lp(5, 4);
  lp.row(1, -kInf, 2.5, {2, 0, -1, -1});  // mixed (class 4)
  lp.row(2, -kInf, 3.0, {0, 2, -1, -1});  // mixed
  lp.row(3, -kInf, 3.5, {1, 1, 0, 0});    // integer inequality (class 6)
  lp.row(4, -kInf, 6.0, {0, 0, 1, 1});    // continuous (class 5) with a variable-bounded column
  lp.row(5, -kInf, 0.0, {-4, 0, 0, 1});   // y2 <= 4 x1 (class 1)
  lp.c = {0, 2, 2, -1, -1};
  lp.lb = {0, 0, 0, 0, 0};
  lp.ub = {0, 3, 3, 10, 10};
  lp.type = {0, 1, 1, 0, 0};
  lp.maximise = true;
  return lp;
}

TEST(MirCalls, StartRowsInTheirOrderAndAtMostXmxfrr) {
  struct Case {
    const char* what;
    std::function<void()> more;
    std::vector<int> rows;
  };
  const std::vector<Case> cases = {
      {"mix, then covb, then inte", [] {}, {1, 2, 4, 3}},
      {"the first xmxfrr", [] { xmxfrr = 3; }, {1, 2, 4}},
      {"xmirag 0: none", [] { xmirag = 0; }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rootkit::RootRun run;
    ASSERT_EQ(run.start(start_kinds(), mir_only(1, [&] {
                          c.more();
                          xoutlv = 4;
                        })),
              0);
    orbe_test::captured().clear();
    const rootkit::Pass& p = run.pass();
    EXPECT_EQ(p.rc, 0) << p.placeholder;
    EXPECT_EQ(start_rows(), c.rows);
    if (c.rows.empty()) {
      EXPECT_TRUE(p.cuts.empty());
      EXPECT_EQ(xnmir, 0);
    }
  }
}

TEST(MirCalls, NoStartRowNoCut) {
  // Only an integer equality and continuous rows without variable bounds.
  lpkit::DenseLp lp(2, 4);
  lp.row(1, 3.5, 3.5, {0, 0, 1, 1});
  lp.row(2, 3, 3, {2, 2, 0, 0});
  lp.c = {0, -1, -2, 1, 2};
  lp.lb = {0, 0, 0, 0, 0};
  lp.ub = {0, 5, 5, 10, 10};
  lp.type = {0, 1, 1, 0, 0};
  rootkit::RootRun run;
  ASSERT_EQ(run.start(lp, mir_only(0, [] { xoutlv = 4; })), 0);
  orbe_test::captured().clear();
  const rootkit::Pass& p = run.pass();
  EXPECT_EQ(p.rc, 0) << p.placeholder;
  EXPECT_TRUE(start_rows().empty());
  EXPECT_TRUE(p.rows.empty());
  EXPECT_EQ(xnmirp, 0);
}

// The cut of a start row that cuts in its first pass: the second pass still
// runs (both knapsacks traced) and no aggregation follows.
TEST(MirCalls, BothPassesOfAStartRowAndNoAggregationAfterACut) {
  // 2 x1 - 2 x2 - y1 + y2 = 1 with x1, x2 on [0, 3], y1, y2 on [0, 10].
  lpkit::DenseLp lp(1, 4);
  lp.row(1, 1, 1, {2, -2, -1, 1});
  lp.c = {0, -1, 1, 0.5, 0.5};
  lp.lb = {0, 0, 0, 0, 0};
  lp.ub = {0, 3, 3, 10, 10};
  lp.type = {0, 1, 1, 0, 0};
  rootkit::RootRun run;
  ASSERT_EQ(run.start(lp, mir_only(0, [] { xoutlv = 4; })), 0);
  orbe_test::captured().clear();
  const rootkit::Pass& p = run.pass();
  // 9: the LP with the cuts is integral.
  ASSERT_TRUE(p.rc == 0 || p.rc == 9) << p.rc << p.placeholder;
  EXPECT_EQ(start_rows(), std::vector<int>{1});
  EXPECT_EQ(count_lines("Mixed Knapsack"), 2);
  EXPECT_GE(p.rows.size(), 1u);
  EXPECT_EQ(count_lines("Coefficient"), 0);
}

TEST(MirCalls, RowsWithoutAPoolCutsToThePoolWithOne) {
  for (int usepl : {0, 1}) {
    SCOPED_TRACE(usepl);
    rootkit::RootRun run;
    ASSERT_EQ(run.start(start_kinds(), mir_only(usepl, [] { xoutlv = 2; })), 0);
    const int m0 = xm;
    orbe_test::captured().clear();
    const rootkit::Pass& p = run.pass();
    ASSERT_EQ(p.rc, 0) << p.placeholder;
    ASSERT_GT(xnmir, 0);
    EXPECT_EQ(xnmir, xnmirp);
    if (usepl == 0) {
      EXPECT_TRUE(p.cuts.empty());
      EXPECT_EQ(static_cast<int>(p.rows.size()), xnmir);
      EXPECT_EQ(xm, m0 + xnmir);
      EXPECT_EQ(count_lines("  mir cuts added"), 1);
    } else {
      EXPECT_EQ(static_cast<int>(p.cuts.size()), xnmir);
      for (const rootkit::Cut& c : p.cuts) EXPECT_EQ(c.family, 6);
      EXPECT_EQ(count_lines("  mir cuts added"), 0);
    }
    // The LP was solved again with the cuts.
    EXPECT_GT(p.lp_after, p.lp_before + 1e-7);
  }
}

TEST(MirCalls, MemoryShortage) {
  rootkit::RootRun run;
  ASSERT_EQ(run.start(start_kinds(), mir_only(1, [] { xoutlv = 2; })), 0);
  const int melem = xmelem, fresp = xfresp, frind = xfrind;
  xmelem = xbsize + 100;
  orbe_test::captured().clear();
  xmircu(xmbase);
  const int rc = xrtcod, ertyp = xertyp;
  xmelem = melem;
  EXPECT_EQ(rc, 1);
  EXPECT_EQ(ertyp, 19);
  // The blocks end at xbsize + 3 xj + 4 (xj/2 + 1) + 5 xn + 7 (xn/2 + 1) + 6 (xm/2 + 1).
  const long end = xbsize + 3L * xj + 4L * (xj / 2 + 1) + 5L * xn + 7L * (xn / 2 + 1) + 6L * (xm / 2 + 1);
  EXPECT_EQ(xmemmb, static_cast<int>(end * 8.0 / 1048576.0 + 1.0));
  EXPECT_EQ(xfresp, fresp);
  EXPECT_EQ(xfrind, frind);
  EXPECT_EQ(xblktb[frind].len, 0);
  ASSERT_EQ(orbe_test::captured().size(), 1u);
  const std::string& line = orbe_test::captured()[0];
  EXPECT_EQ(line.rfind(" - warning insuff. memory to derive cuts - set xmreal to: ", 0), 0u);
  ASSERT_EQ(line.size(), 76u);  // the number in columns 65 .. 76
  EXPECT_EQ(std::stoi(line.substr(64)), xmemmb);
  xrtcod = xertyp = 0;
  // Through the stage: MIR stops for the rest of the root processing.
  xspcal.mircu = [](double* w) {
    const int keep = xmelem;
    xmelem = xbsize + 100;
    xmircu(w);
    xmelem = keep;
  };
  const rootkit::Pass& p = run.pass();
  EXPECT_EQ(p.rc, 0);
  EXPECT_EQ(xmirsp, 1);
  EXPECT_TRUE(p.cuts.empty());
}

TEST(MirCalls, BlocksReleasedAndTheCallsCutsCounted) {
  rootkit::RootRun run;
  ASSERT_EQ(run.start(start_kinds(), mir_only(1)), 0);
  xsetrt();
  xsetvb();
  const int fresp = xfresp, frind = xfrind, bsize = xbsize;
  xmircu(xmbase);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_GT(xnmirp, 0);
  EXPECT_EQ(xnmir, xnmirp);
  EXPECT_EQ(xfresp, fresp);
  EXPECT_EQ(xfrind, frind);
  EXPECT_EQ(xbsize, bsize);
  for (int k = frind; k < frind + kMirBlocks; ++k) {
    EXPECT_EQ(xblktb[k].len, 0) << k;
    EXPECT_EQ(xblktb[k].name.view(), "        ") << k;
  }
  EXPECT_EQ(xmirwk.rowaj, nullptr);
  const int first = xnmirp;
  xmircu(xmbase);
  EXPECT_EQ(xnmir, first + xnmirp);
}

TEST(MirCalls, AStopEndsTheCall) {
  rootkit::RootRun run;
  ASSERT_EQ(run.start(start_kinds(), mir_only(1, [] { xoutlv = 4; })), 0);
  xsetrt();
  xsetvb();
  {
    SCOPED_TRACE("asked for before the call: nothing happens");
    xsigst = 1;
    xnmirp = -1;
    orbe_test::captured().clear();
    xmircu(xmbase);
    xsigst = 0;
    EXPECT_EQ(xrtcod, 0);
    EXPECT_EQ(xnmirp, -1);
    EXPECT_TRUE(orbe_test::captured().empty());
  }
  {
    SCOPED_TRACE("asked for during the first start row: its cuts are handed over");
    xmirobs = [](double, double) { xsigst = 1; };
    orbe_test::captured().clear();
    xmircu(xmbase);
    xmirobs = nullptr;
    xsigst = 0;
    EXPECT_EQ(xrtcod, 0);
    EXPECT_EQ(start_rows(), std::vector<int>{1});
    EXPECT_GT(xnmirp, 0);
    EXPECT_EQ(xnmir, xnmirp);
    EXPECT_EQ(cpool_at(xcutpl)->accepted, xnmirp);
  }
}

TEST(MirCalls, StagingStopsAtItsCapacity) {
  struct Case {
    const char* what;
    int mmax, nenmx;  // 0: as they stand
    int most;         // most cuts staged
  };
  const std::vector<Case> cases = {
      {"one cut", 1, 0, 1},
      {"no entry room", 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rootkit::RootRun run;
    ASSERT_EQ(run.start(start_kinds(), mir_only(1)), 0);
    xsetrt();
    xsetvb();
    const int mmax = xmmax, nenmx = xnenmx;
    if (c.mmax > 0) xmmax = c.mmax;
    if (c.nenmx > 0) xnenmx = c.nenmx;
    xmircu(xmbase);
    const int rc = xrtcod;
    xmmax = mmax;
    xnenmx = nenmx;
    EXPECT_EQ(rc, 0);
    EXPECT_LE(xnmirp, c.most);
    EXPECT_LE(xnzstg, c.nenmx > 0 ? c.nenmx : xnenmx);
    if (c.most > 0) {
      EXPECT_EQ(xnmirp, c.most);
    }
  }
}

// ---- validity ----

// max x1 + x2 over 2 x1 + 2 x2 - y1 <= 2, 2 y1 - 2 y2 <= 0, y2 - y1 / 2 <= 1/4
// (x1, x2 integer on [0, 3]): neither a row nor two of them give a cut
// (integral beta, or no positive divisor); all three give 2 x1 + 2 x2 -
// y1 / 2 <= 2.25 and so x1 + x2 - 2/7 y1 <= 1, violated at the LP point
// x1 + x2 = 1.25, y1 = 0.5.
lpkit::DenseLp three_rows() {
  lpkit::DenseLp lp(3, 4);
  lp.row(1, -kInf, 2, {2, 2, -1, 0});
  lp.row(2, -kInf, 0, {0, 0, 2, -2});
  lp.row(3, -kInf, 0.25, {0, 0, -0.5, 1});
  lp.c = {0, 1, 1, 0, 0};
  lp.lb = {0, 0, 0, 0, 0};
  lp.ub = {0, 3, 3, 10, 10};
  lp.type = {0, 1, 1, 0, 0};
  lp.maximise = true;
  return lp;
}

TEST(MirCalls, ACutThatNeedsThreeAggregatedRows) {
  struct Case {
    const char* what;
    std::function<void()> more;
    bool cut;
  };
  const std::vector<Case> cases = {
      {"single rows only", [] { xmirss = 0; }, false},
      {"at most two rows", [] { xmirag = 2; }, false},
      {"three rows", [] { xmirag = 3; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rootkit::RootRun run;
    ASSERT_EQ(run.start(three_rows(), mir_only(0, c.more)), 0);
    const rootkit::Pass& p = run.pass();
    ASSERT_EQ(p.rc, 0) << p.placeholder;
    if (!c.cut) {
      EXPECT_TRUE(p.rows.empty());
      continue;
    }
    ASSERT_EQ(p.rows.size(), 1u);
    const rootkit::Row& r = p.rows[0];
    ASSERT_EQ(r.a.size(), 3u);
    EXPECT_NEAR(r.a.at(2) / r.a.at(1), 1.0, 1e-9);
    EXPECT_NEAR(r.a.at(3) / r.a.at(1), -2.0 / 7.0, 1e-9);
    EXPECT_NEAR(r.hi / r.a.at(1), 1.0, 1e-9);
    EXPECT_NEAR(p.lp_after, -8.0 / 7.0, 1e-7);  // x1 = 1 + 2/7 y1 at y1 = 1/2 (internal sense)
  }
}

struct Fixture {
  const char* name;
  lpkit::DenseLp lp;
};

// Binaries with variable upper bounds: max y1 + y2 - 2 x1 - 2 x2, y_k <= 4 x_k,
// y1 + y2 <= 6.
lpkit::DenseLp vub_binaries() {
  lpkit::DenseLp lp(3, 4);
  lp.row(1, -kInf, 0, {-4, 0, 1, 0});
  lp.row(2, -kInf, 0, {0, -4, 0, 1});
  lp.row(3, -kInf, 6, {0, 0, 1, 1});
  lp.c = {0, -2, -2, 1, 1};
  lp.lb = {0, 0, 0, 0, 0};
  lp.ub = {0, 1, 1, 10, 10};
  lp.type = {0, 1, 1, 0, 0};
  lp.maximise = true;
  return lp;
}

// General integers with an equality and a ranged row: min -3 x1 - 2 x2 + y1
// + y2, 2 x1 + 3 x2 - y1 = 8.5, 1 <= x1 - x2 + y2 / 2 <= 3.
lpkit::DenseLp equality_ranged() {
  lpkit::DenseLp lp(2, 4);
  lp.row(1, 8.5, 8.5, {2, 3, -1, 0});
  lp.row(2, 1, 3, {1, -1, 0, 0.5});
  lp.c = {0, -3, -2, 1, 1};
  lp.lb = {0, 0, 0, 0, 0};
  lp.ub = {0, 5, 5, 10, 10};
  lp.type = {0, 1, 1, 0, 0};
  return lp;
}

TEST(MirValidity, EveryCutHoldsAtEveryFeasiblePoint) {
  const std::vector<Fixture> fixtures = {
      {"mip_general.mps", ipkit::fixture("mip_general.mps")},
      {"binaries with variable upper bounds", vub_binaries()},
      {"equality and ranged row", equality_ranged()},
      {"three aggregated rows", three_rows()},
      {"rows of every start kind", start_kinds()},
  };
  for (const Fixture& f : fixtures) {
    SCOPED_TRACE(f.name);
    const mipcheck::Enumerated e = mipcheck::enumerate(f.lp);
    ASSERT_TRUE(e.found);
    rootkit::Switches sw = mir_only(0);
    sw.fstar = e.value;
    rootkit::RootRun run;
    ASSERT_EQ(run.start(f.lp, sw), 0);
    run.passes(4);
    int rows = 0;
    for (const rootkit::Pass& p : run.history()) {
      // 8 and 9: the LP came out integral, which ends the phase.
      EXPECT_TRUE(p.rc == 0 || p.rc == 8 || p.rc == 9) << p.rc << p.placeholder;
      rows += static_cast<int>(p.rows.size());
      // No pass goes below the optimum.
      EXPECT_LE(p.lp_after, run.fstar_internal() + 1e-7);
    }
    EXPECT_GT(rows, 0);
    long points = 0;
    EXPECT_EQ(rootkit::joined(mirkit::invalid_cuts(f.lp, run.history(), &points)), "");
    EXPECT_GT(points, 0);
    EXPECT_EQ(rootkit::joined(mirkit::weak_cuts(run.history(), 1e-7)), "");
    EXPECT_EQ(rootkit::joined(run.xstar_faults(1e-9)), "");
    // The first pass cuts its LP point off by more than 1e-7.
    double most = 0.0;
    const rootkit::Pass& first = run.history().front();
    for (const rootkit::Row& r : first.rows) {
      double act = 0.0;
      for (const auto& [j, v] : r.a) act += v * first.x_before[j];
      most = std::max(most, act - r.hi);
    }
    EXPECT_GT(most, 1e-7);
  }
}

}  // namespace
