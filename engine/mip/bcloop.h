// engine/mip/bcloop.h — the branch-and-cut loop: node LP, branching, storing
// the children, the dive scheduler, the fetch of the next node, node counts,
// node lines and the limits, in the search proper (xbbphs 1) and inside the
// heuristic driver (xbbphs 2).
#pragma once

#include "engine/ipp/suproc.h"
#include "engine/mip/branch.h"
#include "engine/mip/dive.h"
#include "engine/mip/locbra.h"
#include "engine/mip/nodelp.h"
#include "engine/mip/nodes.h"
#include "engine/mip/pseudocost.h"
#include "engine/mip/rcfix.h"

namespace orbe {

inline int xbbitn = 0;  // node steps since the last reset by the integer set-up or the heuristic driver

// Runs the search from the node in hand (`work` is element 1 of the work
// memory). xrtcod: 0 after a completed search; 1 with 3 (time), 6 (nodes),
// 10 (stop or interrupt), 14 (integer solutions) or 7 (no room for nodes);
// a failing callee's code and message. In heuristic mode the search's own
// ends 7 to 10 come back unchanged, the root is not processed again, the
// phase's memory is left alone and no node line is shown.
void xbcloop(double* work);
// Processes the root again before a search that starts with an incumbent:
// reduced-cost fixing, its root results settled (model class above 1), root
// processing and, when that returned 0, the root LP snapshot.
void xresup(double* work);
// The node line of a node step under the display rule (no dive running, the
// search proper, integer-phase events wanted): shown at once, one line per
// flush, when `due` or `newinc` is set or the event list is one short of its
// limit; otherwise the node event is only appended when `rose` is set.
void xndlin(int newinc, int rose, int due);

// A node line is due at the latest this many seconds of wall time after the
// last one shown (or the start of the search), however many nodes the node
// interval asks for: a long search shows its progress every few seconds.
inline constexpr double kNodeLineSeconds = 5.0;
inline double xbblnt = 0.0;  // clock (seconds) when the search proper started or last showed a node line

// The routines a node step calls, held by address so that the loop's routing
// can be run over stand-ins; the engine start puts the engine's own back.
struct BcCalls {
  void (*slvlp)(double*);          // node LP
  void (*pcsbi)(double*);          // strong-branching start of missing pseudo costs
  void (*bdcos)();                 // reduced-cost fixing
  void (*brsel)(double*);          // branching choice
  void (*ptnod)();                 // store the children
  void (*dvsch)(DiveSave&, double*);  // dive scheduler
  void (*getnd)();                 // fetch the next node
};
inline constexpr BcCalls kBcCalls{&xslvlp, &xpcsbi, &xbdcos, &xbrsel, &xptnod, &xdvsch, &xgetnd};  // the engine's own
inline BcCalls xbccal = kBcCalls;  // what the loop calls (reset at engine start)

}  // namespace orbe
