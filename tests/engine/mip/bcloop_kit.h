// tests/engine/mip/bcloop_kit.h — the branch-and-cut loop over scripted
// callees: each node-step routine the loop calls (node LP, strong branching,
// reduced-cost fixing, branching, store, dive scheduler, fetch) takes its
// outcome from a script of steps, so that every route of the loop can be
// walked without a search that happens to reach it; and a progress sink that
// records what each flush would show.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/mip/dive.h"

namespace bckit {

// One scripted call: the code it leaves in xrtcod (and xertyp), and what
// else it does to the engine's state.
struct Step {
  int rc = 0;
  int ert = 0;
  std::function<void()> effect;  // run before the code is set
};
// A step with code rc, message ert and an effect.
Step S(int rc, int ert = 0, std::function<void()> effect = {});

// The scripts, one per callee, and the calls made in order: a letter per
// callee (L node LP, S strong branching, R reduced-cost fixing, B branching,
// P store, D dive scheduler, G fetch) followed by the code it left, blank
// separated ("L0 B0 P0 G0 L7 G10"); the fetch's entry also shows the code it
// was called with ("G(7)10").
struct Script {
  std::deque<Step> lp, sb, rc, br, pt, dv, gn;
  std::string calls;
};
// The script the installed stand-ins read; a callee whose script ran out
// fails with code 6 and message 999, so that no walk runs away.
Script& script();

// The loop's save area as the dive scheduler's stand-in last received it
// (null before its first call), for effects that play the scheduler.
orbe::DiveSave* dive_save();

// Installs the stand-ins as the loop's callees (the engine start puts the
// engine's own back) and empties the script.
void install();

// A fresh engine, the integer phase of a small MIP up to its set-up (its
// relaxation solved, integer blocks laid out), display and log quiet, the
// stand-ins installed, xbbphs 1. `configure` sets parameters before the load.
void ready(const std::function<void()>& configure = {});

// What one flush of the progress list showed: per flush the node events it
// held (nodes, new-incumbent flag). Registered by watch_flushes(), which also
// makes a new event list (xprgev) with the node-line interval `interval`.
struct NodeShown {
  int nodes;
  int newinc;
  int waiting;
};
std::vector<std::vector<NodeShown>>& flushes();
void watch_flushes(int interval);
// Takes the sink and the list away again.
void unwatch_flushes();

}  // namespace bckit
