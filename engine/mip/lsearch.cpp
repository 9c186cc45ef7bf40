// Local search phases: their start in the better part of the gap, the
// restriction of each type, and their end with the node table's state put
// back.
#include "engine/mip/lsearch.h"

#include <cmath>
#include <cstdint>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/ipp/ippstate.h"
#include "engine/mip/dive.h"
#include "engine/mip/dvsch.h"
#include "engine/mip/gaps.h"
#include "engine/mip/heurfix.h"
#include "engine/mip/heuri.h"
#include "engine/mip/locbra.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodbr.h"
#include "engine/mip/nodecomp.h"
#include "engine/mip/nodefile.h"
#include "engine/mip/noderec.h"
#include "engine/mip/nodetable.h"
#include "engine/mip/result.h"
#include "engine/simplex/lpstate.h"

namespace orbe {

namespace {

using noderec::unit;

// A free integer column (0-1, general integer or semicontinuous).
bool free_integer(int j) { return xjstat[j] == 0 || xjstat[j] < -1; }

// Fixes column j for the phase: at its lower bound (xjstat 4), at its upper
// bound (3) or, with `value` given, at that stored value (3); pushed on the
// undo list, fixed bit set, free bit cleared.
enum class At { kLower, kUpper, kValue };
void fix(int j, At at, double value = 0.0) {
  undo_push(j);
  if (at == At::kLower) {
    xub[j] = xlb[j];
    xjstat[j] = 4;
  } else {
    if (at == At::kValue) xub[j] = value;
    xlb[j] = xub[j];
    xjstat[j] = 3;
  }
  xkey[j] = (xkey[j] | kKeyFixed) & ~kKeyFree;
}

// Node bound reduction from the rows of column j: false (xrtcod 7) when the
// subproblem became empty.
bool propagate(int j) {
  int col = j;
  xnodbr(col);
  return xrtcod == 0;
}

// Step 7: the end of a phase (started: it had put its subproblem in place).
void phase_end(const DiveSave& s, bool started, bool exhausted, bool forced) {
  xrtcod = 0;
  if (started && xoutlv >= 3) xlogln(" - End Heuristic.");
  double bound = s.bound;
  xsetzl(bound);
  xcutup();
  xdvlst = xnodes;
  xparnd = s.parnd;
  // The phase's nodes and records go when it is exhausted, and always for
  // local branching, whose nodes lean on the row relaxed here.
  if (exhausted || xlocs == 2) {
    xnnode = s.nnode;
    xnodpt = xdvnsb;
  }
  if (xlocs == 2) xlbrlx();
  xdvrst(s);
  if (started) ++xdvcnt;
  if (xparnd < 0 && xnnode > xmaxno / 2) xparnd = -xparnd;
  if (xnints != s.nints || forced || xparnd > 0) xdvcmp();
}

}  // namespace

// Starts or ends a local search phase.
void xlsrch(DiveSave& s) {
  // 1. A phase runs: its end by the node step's code or its node limit.
  if (xdvact == 1) {
    const int code = xrtcod;
    const bool exhausted = code >= 9;
    const bool forced = code >= 1 && code <= 6;
    if (!exhausted && !forced && xnodes <= xdvlst + xnlstr) return;
    phase_end(s, true, exhausted, forced);
    return;
  }
  // 2. A new phase only at a node in the better part of the gap; a closed
  //    gap (or none) starts nothing.
  if (xnints <= 0) return;
  const double gap = std::fabs(zbest - xzlbnd);
  if (!(gap > 0.0)) return;
  const double r = std::fabs(xlpobj - xzlbnd) / gap;
  if (!(xnodes > xdvlst + xnlbab && r < xdvpos)) return;
  int newsol = xnints > s.nints ? 1 : 0;
  xrtcod = 0;
  // 3. The heuristic gap reached, or enough solutions: local search is over.
  if (xrelgp() <= xhgap || xnints >= xlbpar) {
    if (xoutlv >= 3) xlogln(" Heuristic Gap reached");
    xdvact = -1;
    if (xlocs == 2) xlbrem();
    return;
  }
  // 4. The phase starts on top of the waiting nodes.
  s.nnode = xnnode;
  xnodlo = xnnode + 1;
  s.parnd = xparnd;
  xparnd = 0;
  s.ndfnn = xndfnn;
  xndfnn = 0;
  s.nodac = nodac;
  nodac = 0;
  xdvlst = xnodes;
  xdvnsb = xnodpt;
  xhnfxd = 0;
  s.cmpfl = xcmpfl;
  xcmpfl = 1;
  s.probl = xprobl;
  xprobl = 0;
  s.bound = xzlbnd;
  s.nints = xnints;
  xdvact = 1;
  // 5. The restriction of the type.
  if (xlocs == 1) {
    xlsfx1(xnints > 0 ? xintso : xlpsol);
  } else if (xlocs == 2) {
    if (xlptyp == 2 || xiplpt >= 2) {
      locBra(newsol);
    } else {
      locBra2(newsol);
    }
  } else if (xlocs == 3) {
    xlsfx3();
  }
  // 6. Something restricted: the loop solves the phase's first LP.
  s.nints = xnints;
  if (xrtcod == 0 && xhnfxd != 0) {
    xrtcod = -1;
    if (xoutlv >= 3) xlogln(" - Start Heuristic.");
    heur_ran(HeurRun::kPhase);
    return;
  }
  phase_end(s, false, false, false);
}

// The type 1 step.
void xlsfx1(const double* ref) {
  xrtcod = 0;
  int count = 0;
  for (int j = 1; j <= xn; ++j) {
    if (!free_integer(j)) continue;
    const double d = unit(j);
    const double x = xx[j] / d;
    const double n = std::round(x);
    if (std::fabs(n - x) > xtolin || std::fabs(x - ref[j]) > xtolin) continue;
    if (std::fabs(x - xlb[j] / d) <= xtolin) {
      fix(j, At::kLower);
    } else if (std::fabs(x - xub[j] / d) <= xtolin) {
      fix(j, At::kUpper);
    } else if (xjstat[j] != 0) {
      fix(j, At::kValue, n * d);
    } else {
      continue;
    }
    ++count;
    if (!propagate(j)) {
      xhnfxd = 0;
      return;
    }
  }
  xhnfxd = count;
}

void xlsfxs() { xlsfx1(xintso); }

// The type 3 step.
void xlsfx3() {
  xrtcod = 0;
  const double start = xlbdel;
  int count = 0;
  bool failed = false;
  for (int pass = 0; !failed; ++pass) {
    // The window of this pass, from the start value in steps of 0.1.
    const double w = start + 0.1 * pass;
    xlbdel = w;
    for (int i = 1; i <= xm && !failed; ++i) {
      const int j = xh[i];
      if (j < 1 || j > xn || !free_integer(j)) continue;
      const double d = unit(j);
      const double x = xbxx[i] / d;
      const double n = std::round(x);
      if (std::fabs(x - n) - w > xtolin) continue;
      if (xjstat[j] == 0 && n == 0.0) {
        fix(j, At::kLower);
      } else if (xjstat[j] == 0 && n == 1.0) {
        fix(j, At::kUpper);
      } else if (xjstat[j] == -2) {
        fix(j, At::kValue, n * d);
      } else {
        continue;
      }
      ++count;
      if (xlotst > 0 && !propagate(j)) failed = true;
    }
    if (count > 0 || w >= 0.5 - 1e-9) break;
  }
  xlbdel = start;
  xhnfxd = failed ? 0 : count;
}

void xlsfxw() { xlsfx3(); }

}  // namespace orbe
