// The initial heuristic's pieces that stand on their own: the adaptation of
// the fixing fractions by its table, the dual's row copy with a column out of
// the LP, and the heuristics events of a report step read through the
// progress list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/state.h"
#include "engine/lu/lufile.h"
#include "engine/mip/dive.h"
#include "engine/mip/heurfix.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodes.h"
#include "engine/mip/result.h"
#include "engine/simplex/dual.h"
#include "engine/simplex/lpstate.h"
#include "engine/ipp/ippstate.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/progress.h"
#include "engine/core/retcode.h"
#include "engine/mip/fixrepair.h"
#include "engine/mip/heuri.h"
#include "tests/engine/ipp/ipp_kit.h"
#include "tests/engine/mip/bcloop_kit.h"
#include "tests/engine/mip/heuri_kit.h"
#include "tests/engine/mip/mip_kit.h"
#include "tests/engine/mip/phase_kit.h"
#include "tests/engine/simplex/lp_kit.h"

namespace {

using namespace orbe;

// The words the adaptation reads and writes.
struct Adapt {
  int p, nints, nfxd, adst;
  double rdlb, rdub, chbd;
  int nods;
};

struct AdaptCase {
  const char* what;
  int type, vrins;
  Adapt in, out;
  int rc;
};

TEST(HeuriAdapt, Table) {
  const std::vector<AdaptCase> cases = {
      {"1: always on", 1, 1, {2, 2, 0, 0, 0.3, 0.7, 0.05, 3}, {2, 2, 0, 0, 0.3, 0.7, 0.05, 3}, 0},
      {"2: nothing fixed ends", 2, 1, {1, 1, 0, 3, 0.3, 0.7, 0.05, 3}, {1, 1, 0, 3, 0.3, 0.7, 0.05, 3}, 1},
      {"2: new solutions", 2, 1, {1, 3, 5, 2, 0.3, 0.7, 0.05, 3}, {3, 3, 5, 0, 0.3, 0.7, 0.05, 3}, 0},
      {"2: none new widens next", 2, 1, {3, 3, 5, 2, 0.3, 0.7, 0.05, 3}, {3, 3, 1, 2, 0.3, 0.7, 0.05, 3}, 0},
      {"3: first solution, xvrins 0", 3, 0, {0, 1, 4, 2, 0.3, 0.7, 0.025, 0}, {0, 1, 4, 2, 0.1, 0.7, 0.05, 3}, 0},
      {"3: first solution, xvrins 1", 3, 1, {0, 1, 4, 2, 0.3, 0.7, 0.025, 0}, {0, 1, 4, 2, 0.25, 0.7, 0.025, 0}, 0},
      {"3: more solutions", 3, 0, {1, 2, 4, 2, 0.3, 0.7, 0.025, 0}, {1, 2, 4, 2, 0.25, 0.7, 0.025, 0}, 0},
      {"3: none new, fixed", 3, 1, {2, 2, 4, 0, 0.3, 0.7, 0.025, 3}, {2, 2, 4, 1, 0.275, 0.7, 0.025, 3}, 0},
      {"3: none new, fixed, below 0", 3, 1, {2, 2, 4, 0, 0.02, 0.7, 0.025, 3}, {2, 2, 4, 1, -0.005, 0.7, 0.025, 3},
       1},
      {"3: none new, nothing fixed", 3, 1, {2, 2, 0, 1, 0.3, 0.7, 0.025, 3}, {2, 2, 0, 0, 0.35, 0.7, 0.025, 3}, 0},
      {"3: none new, nothing fixed, past 0.5", 3, 1, {2, 2, 0, 1, 0.48, 0.7, 0.025, 3},
       {2, 2, 0, 0, 0.53, 0.7, 0.025, 3}, 1},
      {"3: otherwise ends", 3, 1, {2, 2, 2, -1, 0.3, 0.7, 0.025, 3}, {2, 2, 2, -1, 0.3, 0.7, 0.025, 3}, 1},
      {"5: fixed after narrowing ends", 5, 1, {0, 0, 3, 1, 0.4, 0.6, 0.05, 3}, {0, 0, 3, 1, 0.4, 0.6, 0.05, 3}, 1},
      {"4: fixed widens", 4, 1, {0, 0, 3, 0, 0.4, 0.6, 0.05, 3}, {0, 0, 3, 0, 0.35, 0.65, 0.05, 3}, 0},
      {"5: widened below 0 only", 5, 1, {0, 0, 3, 0, -0.01, 0.9, 0.05, 3}, {0, 0, 3, 0, -0.06, 0.95, 0.05, 3}, 0},
      {"6: widened past both ends", 6, 1, {0, 0, 3, -1, 0.02, 0.99, 0.05, 3}, {0, 0, 3, -1, -0.03, 1.04, 0.05, 3},
       1},
      {"4: nothing fixed narrows", 4, 1, {0, 0, 0, 0, 0.4, 0.6, 0.05, 3}, {0, 0, 0, 0, 0.45, 0.55, 0.05, 3}, 0},
      {"4: narrowed across", 4, 1, {0, 0, 0, 1, 0.48, 0.52, 0.05, 3}, {0, 0, 0, 1, 0.53, 0.47, 0.05, 3}, 1},
      {"5: nothing fixed after widening ends", 5, 1, {0, 0, 0, -1, 0.4, 0.6, 0.05, 3},
       {0, 0, 0, -1, 0.4, 0.6, 0.05, 3}, 1},
  };
  for (const AdaptCase& c : cases) {
    SCOPED_TRACE(c.what);
    xheutp = c.type;
    xvrins = c.vrins;
    int p = c.in.p;
    xnints = c.in.nints;
    xhnfxd = c.in.nfxd;
    xhadst = c.in.adst;
    xhrdlb = c.in.rdlb;
    xhrdub = c.in.rdub;
    xhchbd = c.in.chbd;
    xhnods = c.in.nods;
    xrtcod = 5;
    xhadpt(p);
    EXPECT_EQ(xrtcod, c.rc);
    EXPECT_EQ(p, c.out.p);
    EXPECT_EQ(xnints, c.out.nints);
    EXPECT_EQ(xhnfxd, c.out.nfxd);
    EXPECT_EQ(xhadst, c.out.adst);
    EXPECT_NEAR(xhrdlb, c.out.rdlb, 1e-12);
    EXPECT_NEAR(xhrdub, c.out.rdub, 1e-12);
    EXPECT_NEAR(xhchbd, c.out.chbd, 1e-12);
    EXPECT_EQ(xhnods, c.out.nods);
  }
  xnints = 0;
}

// The dual's row copy holds exactly the active entries of the columns in the
// LP, each row within its own span: a column out of the LP leaves no gap
// that the next row's reader would run into, whatever the copy held before.
TEST(HeuriRows, DualRowCopy) {
  lpkit::DenseLp lp(3, 4);
  lp.row(1, -lpkit::kInf, 4, {1, 2, 0, 3});
  lp.row(2, -lpkit::kInf, 4, {0, -1, 5, 1});
  lp.row(3, 1, lpkit::kInf, {2, 0, 1, -4});
  for (int out : {0, 1, 4}) {
    SCOPED_TRACE("column out of the LP: " + std::to_string(out));
    lpkit::start();
    ASSERT_EQ(ippkit::load(lp, true), 0);
    if (out != 0) xkey[out] |= kKeyOutOfLp;
    for (int q = 1; q <= 12; ++q) {
      xdja[q] = 99;
      xdar[q] = -7.0;
    }
    xhdrow();
    EXPECT_EQ(phasekit::dual_row_copy(), phasekit::transposed_columns());
    for (int i = 1; i < xm; ++i) EXPECT_EQ(xdirp[i] + xdentr[i], xdirp[i + 1]) << i;
  }
}

// What a flush hands to the host: the heuristics events with their payloads,
// and the kinds of all events pending.
struct Flushed {
  std::vector<HeuristicsPayload> heur;
  std::vector<int> other;
};
Flushed g_flushed;
void capture(ProgressList* list) {
  if (list == nullptr || list->head == nullptr) return;
  ProgressEvent* e = list->head;
  do {
    if (e->heuristics != nullptr) {
      g_flushed.heur.push_back(*e->heuristics);
    } else {
      g_flushed.other.push_back(e->nodeline != nullptr ? kEvNode : -1);
    }
    e = e->next;
  } while (e != list->head);
}

// Report steps: one event of the step's kind with the new solutions, the
// bounds and the incumbent, flushed and dropped again; nothing without new
// solutions or without integer-phase events; other events stay queued.
TEST(HeuriEvents, ReportSteps) {
  static const ProgressSink sink{&capture, nullptr};
  lpkit::start();
  const ProgressSink* before = progress_sink();
  set_progress_sink(&sink);
  xevnew(xprgev);
  ASSERT_NE(xprgev, nullptr);
  struct Case {
    const char* what;
    int displ, kind, start, nints;
    int events;  // heuristics events flushed
  };
  for (const Case& c : {Case{"rounding", 2, -1, 0, 2, 1}, Case{"cycles", 4, 6, 2, 5, 1}, Case{"closing", 2, -2, 1, 2, 1},
                        Case{"none new", 2, 3, 4, 4, 0}, Case{"display off", 0, 4, 0, 3, 0}}) {
    SCOPED_TRACE(c.what);
    g_flushed = Flushed{};
    xdispl = c.displ;
    xoutfn = 0;
    xnints = c.nints;
    xzlbnd = -12.5;
    xzubnd = -9.0;
    zbest = -10.0;
    xevnod(xprgev, 1.0, 7, c.nints, xzlbnd, xzubnd, zbest, 0);
    xhevnt(c.kind, c.start);
    ASSERT_EQ(static_cast<int>(g_flushed.heur.size()), c.events);
    if (c.events == 1) {
      const HeuristicsPayload& h = g_flushed.heur[0];
      EXPECT_EQ(h.time, 0.0);
      EXPECT_EQ(h.heur, c.kind);
      EXPECT_EQ(h.nsol, c.nints - c.start);
      EXPECT_EQ(h.lobnd, -12.5);
      EXPECT_EQ(h.upbnd, -9.0);
      EXPECT_EQ(h.incumb, -10.0);
      EXPECT_EQ(g_flushed.other.size(), 1u);  // the node event went along, still queued
    }
    // No heuristics event stays in the list; the node events do.
    int heur = 0, nodes = 0;
    ProgressEvent* e = xprgev->head;
    for (int k = 0; k < xevcnt(xprgev); ++k, e = e->next) {
      heur += e->heuristics != nullptr;
      nodes += e->nodeline != nullptr;
    }
    EXPECT_EQ(heur, 0);
    EXPECT_GE(nodes, 1);
    xdlnod(xprgev);
  }
  xevfre(xprgev);
  set_progress_sink(before);
  xnints = 0;
}

// The settings of the heuristic's sub-searches: each takes its heuristic
// value; the time limit runs xhtlim (10 minutes unset) past the minutes
// elapsed, but never past the user's own limit.
TEST(HeuriSettings, SubSearchSettings) {
  struct Case {
    const char* what;
    int type;
    double htlim, mxmin, minutes;
    int mxj, hjlim;
    double want_mxmin;
    int want_locs, want_lotst;
  };
  for (const Case& c : {Case{"type 6, unset time", 6, -1.0, 380.0, 2.0, 10, 0, 12.0, 4, 0},
                        Case{"type 4", 4, 1.5, 380.0, 0.5, 10, 0, 2.0, 0, 0},
                        Case{"the user's limit is shorter", 5, 30.0, 5.0, 1.0, 10, 0, 5.0, 0, 0},
                        Case{"unset time past a short limit", 3, -1.0, 4.0, 0.0, 10, 0, 4.0, 0, 0},
                        Case{"node bound reduction kept", 2, 1.0, 380.0, 0.0, 10, 10, 1.0, 0, 2}}) {
    SCOPED_TRACE(c.what);
    lpkit::start();
    xheutp = c.type;
    xhtlim = c.htlim;
    xmxmin = c.mxmin;
    xmxj = c.mxj;
    xhjlim = c.hjlim;
    xlotst = 2;
    xlocs = 2;
    xdvpos = 0.75;
    xnlbab = 1000;
    xmnheu = 77;
    xhgap = 0.03;
    xhnods = 4;
    xbbheu = 2;
    xparnd = -2;
    xpcini = 1;
    xnodbf = 3;
    xpcfrw = 1;
    xprmod = 2;
    xlufdm = 0;
    xrtcod = 3;
    xertyp = 12;
    xhrnds = 4;
    xhadst = -1;
    xhset(c.minutes);
    EXPECT_DOUBLE_EQ(xmxmin, c.want_mxmin);
    EXPECT_EQ(xlocs, c.want_locs);
    EXPECT_EQ(xlotst, c.want_lotst);
    EXPECT_EQ(xdvpos, c.type == 6 ? 1.0 : 0.75);
    EXPECT_EQ(xnlbab, c.type == 6 ? 5 : 1000);
    EXPECT_EQ(xbbphs, 2);
    EXPECT_EQ(xmxnod, 77);
    EXPECT_EQ(xparnd, 0);
    EXPECT_EQ(xglgap, 0.03);
    EXPECT_EQ(xabgap, 0.03);
    EXPECT_EQ(xpcini, 0);
    EXPECT_EQ(xnodse, 4);
    EXPECT_EQ(xbrheu, 2);
    EXPECT_EQ(xnodbf, 0);
    EXPECT_EQ(xpcfrw, 0);
    EXPECT_EQ(xprmod, 0);
    EXPECT_EQ(xlufdm, 1);
    EXPECT_EQ(xrtcod, 0);
    EXPECT_EQ(xertyp, 0);
    EXPECT_EQ(xhrnds, 0);
    EXPECT_EQ(xhadst, 0);
  }
}

// Every word the heuristic swaps, with distinctive values.
struct Words {
  double glgap, abgap, mxmin, dvpos, zlbnd, lpobj;
  int bbphs, mxnod, parnd, locs, pcini, nodse, brheu, nodbf, pcfrw, nlbab, lotst, drwws;
  static Words now() {
    return {xglgap, xabgap, xmxmin, xdvpos, xzlbnd, xlpobj, xbbphs, xmxnod, xparnd, xlocs, xpcini, xnodse,
            xbrheu, xnodbf, xpcfrw, xnlbab, xlotst, xdrwws};
  }
  void put() const {
    xglgap = glgap, xabgap = abgap, xmxmin = mxmin, xdvpos = dvpos, xzlbnd = zlbnd, xlpobj = lpobj;
    xbbphs = bbphs, xmxnod = mxnod, xparnd = parnd, xlocs = locs, xpcini = pcini, xnodse = nodse;
    xbrheu = brheu, xnodbf = nodbf, xpcfrw = pcfrw, xnlbab = nlbab, xlotst = lotst, xdrwws = drwws;
  }
};
void expect_same(const Words& a, const Words& b) {
  EXPECT_EQ(a.glgap, b.glgap);
  EXPECT_EQ(a.abgap, b.abgap);
  EXPECT_EQ(a.mxmin, b.mxmin);
  EXPECT_EQ(a.dvpos, b.dvpos);
  EXPECT_EQ(a.zlbnd, b.zlbnd);
  EXPECT_EQ(a.lpobj, b.lpobj);
  EXPECT_EQ(a.bbphs, b.bbphs);
  EXPECT_EQ(a.mxnod, b.mxnod);
  EXPECT_EQ(a.parnd, b.parnd);
  EXPECT_EQ(a.locs, b.locs);
  EXPECT_EQ(a.pcini, b.pcini);
  EXPECT_EQ(a.nodse, b.nodse);
  EXPECT_EQ(a.brheu, b.brheu);
  EXPECT_EQ(a.nodbf, b.nodbf);
  EXPECT_EQ(a.pcfrw, b.pcfrw);
  EXPECT_EQ(a.nlbab, b.nlbab);
  EXPECT_EQ(a.lotst, b.lotst);
  EXPECT_EQ(a.drwws, b.drwws);
}

// A run without integer columns returns at once and changes nothing.
TEST(HeuriExits, NoIntegerColumns) {
  lpkit::start();
  const Words before = Words::now();
  xmxj = 0;
  xheutp = 4;
  xnodes = 3;
  xheuri(xmbase);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xnodes, 3);
  EXPECT_EQ(xhrnds, 0);
  expect_same(Words::now(), before);
}

// A failure on the way (the root snapshot finds no room in the save area)
// keeps its code and message and puts every swapped setting back.
TEST(HeuriExits, FailurePutsTheSettingsBack) {
  for (int type : {1, 4, 6}) {
    SCOPED_TRACE("xheutp " + std::to_string(type));
    lpkit::start();
    ASSERT_TRUE(heurkit::start(heurkit::knapsacks(), 0, 1));
    xheutp = type;
    const Words before{0.002, 0.5, 123.0, 0.6, -40.0, -42.0, 1, 5000, 3, 2, 2, 5, 4, 2, 1, 700, 3, 1};
    before.put();
    xhgap = 0.04;
    xhtlim = 2.0;
    xmaxni = 1;
    xoutlv = 3;
    xheuri(xmbase);
    EXPECT_EQ(xrtcod, 6);
    EXPECT_EQ(xertyp, 2012);
    expect_same(Words::now(), before);
    std::string label = " - xheuri: rc ipsta lpsta ert";
    label.resize(29, ' ');
    const std::string trace = label + mipkit::rjust("6", 8) +
                              mipkit::rjust(std::to_string(ipsta), 8) + mipkit::rjust(std::to_string(lpsta), 8) +
                              mipkit::rjust("2012", 8);
    EXPECT_EQ(mipkit::lines_with(" - xheuri:"), std::vector<std::string>{trace});
    EXPECT_EQ(mipkit::lines_with("MIP-heuristic"), std::vector<std::string>{" - MIP-heuristic"});
    heurkit::release();
  }
}

// A sub-search that fails (its node LP here) ends the heuristic with that
// failure after the nonbasic fixing was made permanent: the settings and the
// root bounds come back, and every column off the undo list is at them.
TEST(HeuriExits, FailedSubSearchUndoesTheNonbasicFixing) {
  ASSERT_TRUE(heurkit::start(heurkit::knapsacks(), 0, 1, [] { xheutp = 5; }));
  xhnbpt = 1.0;  // the nonbasic fixing takes every candidate
  const Words before = Words::now();
  const heurkit::State bounds = heurkit::State::now();
  bckit::install();  // the loop's node LP fails (6, 999): its script is empty
  xheuri(xmbase);
  ASSERT_EQ(xrtcod, 6);
  ASSERT_EQ(xertyp, 999);
  EXPECT_GT(xhnnbf, 0);
  expect_same(Words::now(), before);
  const heurkit::State after = heurkit::State::now();
  EXPECT_EQ(after.lbsav, bounds.lbsav);
  EXPECT_EQ(after.ubsav, bounds.ubsav);
  for (int j = 1; j <= xn; ++j) {
    if (xmarkj[j] != 1) continue;
    EXPECT_EQ(xlb[j], xlbsav[j]) << j;
    EXPECT_EQ(xub[j], xubsav[j]) << j;
    EXPECT_EQ(xjstat[j], bounds.jstat[j]) << j;
  }
  heurkit::release();
}

// Local branching and rins without a solution compare with the LP solution:
// its values go into the incumbent's own block, which stays where it is; the
// LP result stays as it was.
TEST(HeuriStep, WithoutASolutionTheStepComparesWithTheLp) {
  for (int type : {2, 3}) {
    SCOPED_TRACE("xheutp " + std::to_string(type));
    lpkit::start();
    ASSERT_TRUE(heurkit::start(heurkit::knapsacks(), 0, 1));
    xheutp = type;
    xvrins = 1;
    ASSERT_EQ(xnints, 0);
    double* const block = xintso;
    const std::vector<double> lp(xlpsol + 1, xlpsol + xj + 1);
    int p = 0;
    bool total = false;
    xhstep(p, xmbase, total);
    EXPECT_FALSE(total);
    EXPECT_EQ(xintso, block);
    for (int j = 1; j <= xn; ++j) EXPECT_EQ(xintso[j], lp[j - 1]) << j;
    EXPECT_EQ(std::vector<double>(xlpsol + 1, xlpsol + xj + 1), lp);
    heurkit::release();
  }
}

// Runs of the heuristic as the integer driver calls it, with the heuristics
// events the host would see: every incumbent is feasible and no better than
// the optimum, the events add up to the solutions found, and afterwards the
// swapped settings, the bounds (at the permanent depth, the nonbasic fixing
// undone), the root bounds and the undo list are as before, xnodes is 0 and
// the node records start after the root basis.
struct Run {
  const char* what;
  lpkit::DenseLp lp;
  int type, vrins, scale;
  int rounds;  // most cycles the run may make (0 when the gap target is met before), -1: any number
  bool prelim;  // the preliminary rounding may run (at most a quarter of the rows equalities)
  int mnheu = 50;  // node limit of the sub-searches
};

void run_heuristic(const Run& r) {
  SCOPED_TRACE(std::string(r.what) + " xheutp " + std::to_string(r.type) + " xscale " + std::to_string(r.scale));
  const double best = heurkit::optimum(r.lp);
  ASSERT_TRUE(heurkit::start(r.lp, r.scale, 1, [&] {
    xheutp = r.type;
    xvrins = r.vrins;
    xmnheu = r.mnheu;
  }));
  static const ProgressSink sink{&capture, nullptr};
  const ProgressSink* host = progress_sink();
  set_progress_sink(&sink);
  xevnew(xprgev);
  xdispl = 2;
  g_flushed = Flushed{};
  const Words before = Words::now();
  const heurkit::State bounds = heurkit::State::now();
  xheuri(xmbase);
  EXPECT_TRUE(xrtcod == 0 || xrtcod == 9) << xrtcod << " " << xertyp;
  EXPECT_EQ(xertyp, 0);
  EXPECT_TRUE(heurkit::incumbent_sound(r.lp, best));
  int reported = 0;
  for (const HeuristicsPayload& h : g_flushed.heur) {
    EXPECT_TRUE(h.heur == r.type || (h.heur == -1 && r.prelim)) << h.heur;
    EXPECT_GT(h.nsol, 0);
    reported += h.nsol;
  }
  EXPECT_EQ(reported, xnints);
  if (r.rounds >= 0) {
    EXPECT_LE(xhrnds, r.rounds);
  }
  expect_same(Words::now(), before);
  EXPECT_TRUE(heurkit::State::now() == bounds);
  EXPECT_EQ(xnodes, 0);
  EXPECT_LE(xhnnod, xmnheu);
  EXPECT_EQ(xnsabs, xsnbas);
  xevfre(xprgev);
  set_progress_sink(host);
  heurkit::release();
}

// Total rounding (type 1, and rins without a solution) runs one cycle, on
// every model and in both scalings; with many equality rows the preliminary
// rounding is left out.
TEST(HeuriRuns, TotalRounding) {
  for (int scale : {0, 2}) {
    run_heuristic({"knapsacks", heurkit::knapsacks(), 1, 1, scale, 1, true});
    run_heuristic({"binaries", heurkit::binaries(), 1, 1, scale, 1, true});
    run_heuristic({"generals", heurkit::generals(), 1, 1, scale, 1, true});
    run_heuristic({"equalities", heurkit::equalities(), 1, 1, scale, 1, false});
    run_heuristic({"equalities", heurkit::equalities(), 3, 0, scale, 1, false});
  }
}

// The cycles with their sub-searches (the loop in heuristic mode): rins with
// and without the LP as reference, rss, rss with the rounding sub-search and
// local branching,
// on every model and in both scalings, also with a node limit that the
// sub-searches reach together.
TEST(HeuriRuns, CyclesWithSubSearches) {
  const std::vector<std::pair<const char*, lpkit::DenseLp>> models = {{"knapsacks", heurkit::knapsacks()},
                                                                      {"binaries", heurkit::binaries()},
                                                                      {"generals", heurkit::generals()},
                                                                      {"equalities", heurkit::equalities()}};
  for (const auto& m : models) {
    const bool prelim = std::string(m.first) != "equalities";
    for (int scale : {0, 2}) {
      run_heuristic({m.first, m.second, 3, 0, scale, -1, prelim});
      run_heuristic({m.first, m.second, 3, 1, scale, -1, prelim});
      run_heuristic({m.first, m.second, 4, 1, scale, -1, prelim});
      run_heuristic({m.first, m.second, 5, 1, scale, -1, prelim});
      run_heuristic({m.first, m.second, 6, 1, scale, -1, prelim});
      // Local branching without its row (no root processing appended one):
      // the step changes nothing and the adaptation ends after one cycle.
      run_heuristic({m.first, m.second, 2, 1, scale, 1, prelim});
    }
  }
  for (int limit : {1, 3, 5, 9}) run_heuristic({"knapsacks, few nodes", heurkit::knapsacks(), 3, 1, 0, -1, true, limit});
}

// The preliminary rounding: with at most a quarter of the rows equalities it
// fixes the reference solution's integral columns, repairs the rest and
// solves the LP over them, which records the solution; then the bounds and
// the root LP are back. With more equalities it is left out (no LP solved),
// but the lock counts are computed either way.
TEST(HeuriPre, PreliminaryRounding) {
  struct Case {
    const char* what;
    lpkit::DenseLp lp;
    bool runs;
  };
  lpkit::DenseLp quarter = heurkit::knapsacks();  // one equality row of four
  quarter.rl[4] = quarter.ru[4] = 1.0;
  for (const Case& c : {Case{"knapsacks", heurkit::knapsacks(), true}, Case{"a quarter equalities", quarter, true},
                        Case{"equalities", heurkit::equalities(), false}}) {
    SCOPED_TRACE(c.what);
    const double best = heurkit::optimum(c.lp);
    ASSERT_TRUE(heurkit::start(c.lp, 0, 2));
    // The locks as worked out from the model, then garbage in their place.
    std::vector<int> up(xn + 1), down(xn + 1);
    for (int j = 1; j <= xn; ++j) {
      up[j] = xuplck()[j];
      down[j] = xdnlck()[j];
      xuplck()[j] = xdnlck()[j] = -5;
    }
    const heurkit::State bounds = heurkit::State::now();
    const std::vector<std::int32_t> basis = heurkit::basic_set();
    const int iterations = xiter;
    xhpre(xmbase);
    EXPECT_EQ(xrtcod, 0);
    for (int j = 1; j <= xn; ++j) {
      if (xjstat[j] >= 1 || xjstat[j] == -1) continue;
      EXPECT_EQ(xuplck()[j], up[j]) << j;
      EXPECT_EQ(xdnlck()[j], down[j]) << j;
    }
    EXPECT_EQ(xiter > iterations, c.runs);
    if (!c.runs) {
      EXPECT_EQ(xnints, 0);
    }
    EXPECT_TRUE(heurkit::incumbent_sound(c.lp, best));
    EXPECT_TRUE(heurkit::State::now() == bounds);
    EXPECT_EQ(heurkit::basic_set(), basis);
    heurkit::release();
  }
}

// The closing rounding phase: with the column limit xhjlim at its start
// value 0 it never runs; with room for the model's integer columns it fixes
// the nonbasic ones, dives by the rules 1 to 3 (4 once a solution exists),
// reports what it found as kind -2 and leaves the bounds and the root LP as
// it found them.
TEST(HeuriPost, ClosingRounding) {
  const lpkit::DenseLp lp = heurkit::binaries();
  const double best = heurkit::optimum(lp);
  for (int limit : {0, 100}) {
    SCOPED_TRACE("xhjlim " + std::to_string(limit));
    ASSERT_TRUE(heurkit::start(lp, 0, 2, [] { xheutp = 4; }));
    static const ProgressSink sink{&capture, nullptr};
    const ProgressSink* host = progress_sink();
    set_progress_sink(&sink);
    xevnew(xprgev);
    xdispl = 2;
    g_flushed = Flushed{};
    xhjlim = limit;
    xhgap = 0.0;
    const heurkit::State bounds = heurkit::State::now();
    const std::vector<std::int32_t> basis = heurkit::basic_set();
    const int iterations = xiter;
    xhpost(xmbase);
    EXPECT_EQ(xrtcod, 0);
    EXPECT_EQ(xiter > iterations, limit > 0);
    if (limit > 0) {
      EXPECT_GT(xnints, 0);
    }
    int reported = 0;
    for (const HeuristicsPayload& h : g_flushed.heur) {
      EXPECT_EQ(h.heur, -2);
      reported += h.nsol;
    }
    EXPECT_EQ(reported, xnints);
    EXPECT_TRUE(heurkit::incumbent_sound(lp, best));
    EXPECT_TRUE(heurkit::State::now() == bounds);
    EXPECT_EQ(heurkit::basic_set(), basis);
    xevfre(xprgev);
    set_progress_sink(host);
    heurkit::release();
  }
}

// The early ends after the preliminary rounding: the solution limit gives 1
// and 14, a gap target already met 0 and 0; no cycle runs either way, and the
// settings and bounds are put back.
TEST(HeuriRuns, EarlyEnds) {
  struct Case {
    const char* what;
    int mxint;
    double hgap;
    int rc, ert;
  };
  for (const Case& c : {Case{"solution limit", 1, 0.0, 1, 14}, Case{"gap target met", 2147483647, 1e30, 0, 0}}) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(heurkit::start(heurkit::knapsacks(), 0, 1, [] { xheutp = 4; }));
    xmxint = c.mxint;
    xhgap = c.hgap;
    xglgap = xabgap = -1.0;  // so that the gap test of the search proper finds nothing to end
    const Words before = Words::now();
    const heurkit::State bounds = heurkit::State::now();
    xheuri(xmbase);
    ASSERT_GT(xnints, 0);  // the preliminary rounding finds a solution of this model
    EXPECT_EQ(xrtcod, c.rc);
    EXPECT_EQ(xertyp, c.ert);
    EXPECT_EQ(xhrnds, 0);
    expect_same(Words::now(), before);
    EXPECT_TRUE(heurkit::State::now() == bounds);
    EXPECT_EQ(xnodes, 0);
    heurkit::release();
  }
}

// With 100000 integer columns or more total rounding is not run: the step
// ends the cycles as an infeasible one.
TEST(HeuriStep, TotalRoundingNeedsFewerColumns) {
  lpkit::start();
  xheutp = 1;
  xmxj = 100000;
  xstart = 1;
  int p = 0;
  bool total = false;
  xhstep(p, xmbase, total);
  EXPECT_TRUE(total);
  EXPECT_EQ(xrtcod, 7);
  EXPECT_EQ(xstart, 0);
}

}  // namespace
