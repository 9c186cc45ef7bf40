// The initial heuristic's pieces that stand on their own: the adaptation of
// the fixing fractions by its table, the dual's row copy with a column out of
// the LP, and the heuristics events of a report step read through the
// progress list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/progress.h"
#include "engine/core/retcode.h"
#include "engine/mip/heur_deps_pending.h"
#include "engine/mip/heuri.h"
#include "engine/mip/mipstate.h"
#include "tests/engine/ipp/ipp_kit.h"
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
    lpkit::fresh_engine();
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
  lpkit::fresh_engine();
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

}  // namespace
