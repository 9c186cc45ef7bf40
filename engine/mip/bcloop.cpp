// The branch-and-cut loop: one node step after another until a limit, a
// stop, the end of the search or a failure; the re-run of root processing
// and the node line as routines of their own.
#include "engine/mip/bcloop.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/clock.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/progress.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/cuts/cpool.h"
#include "engine/mip/cutpool.h"
#include "engine/mip/dive.h"
#include "engine/mip/gaps.h"
#include "engine/mip/heuri.h"
#include "engine/mip/ipopt.h"
#include "engine/mip/nodbr.h"
#include "engine/mip/nodecomp.h"
#include "engine/mip/nodefile.h"
#include "engine/mip/nodelp.h"
#include "engine/mip/nodes.h"
#include "engine/mip/nodesel.h"
#include "engine/mip/nodetable.h"
#include "engine/mip/result.h"
#include "engine/mip/strategy.h"
#include "engine/simplex/lpstate.h"

namespace orbe {

namespace {

bool in_search_proper() { return xbbphs != 2; }

// The objective range of the tree in the user's sense.
void user_range(double& lo, double& hi) {
  if (xmaxfl == 1) {
    lo = -xzubnd;
    hi = std::max(-xzubnd, -xzlbnd);
  } else {
    lo = xzlbnd;
    hi = std::max(xzlbnd, xzubnd);
  }
}

// Nodes waiting: the node table's two partitions and the node file.
int waiting_nodes() { return xnnode + (xmaxno - xnodup + 1) + xndfnn; }

// One node line: the pending node events dropped, the new one appended,
// shown and dropped again, so that one flush shows exactly one line.
void show_node_line(int newinc) {
  double lo = 0.0, hi = 0.0;
  user_range(lo, hi);
  const double now = xclock();
  xdlnod(xprgev);
  xevnod(xprgev, now - xtmbeg, xnodes, xnints, lo, hi, zbest, newinc, waiting_nodes());
  xevflu(xprgev);
  xdlnod(xprgev);
  xbblnt = now;
}

bool node_lines_wanted() { return xdvact != 1 && in_search_proper() && (xdspmi() & 1) != 0; }

// A node store or a fetch that found no room left for nodes (codes 2 to 4
// of the compression, a full disk) is a resource stop. A node file that
// could not be opened, read or written is an output failure and keeps its
// code 3 and the message that names the file.
void no_room_stop() {
  if (xrtcod == 3 && ndf::file_failure()) return;
  xrtcod = 1;
  if (xertyp == 0) xertyp = 7;
}

// Start step 1: the node table empty above the root LP snapshot, the dive
// scheduler's state back at its start.
void reset_table() {
  xlfstp = xnodse;
  xnnode = 0;
  ++xntver;
  nodbr::forget();
  nodac = 0;
  xnodpt = xnsabs;
  xnodlo = 1;
  xkeymx = -xinf;
  xkeymn = xupbmn = xkeyth = xinf;
  xlstbb = 0;
  for (int k = 1; k <= 5; ++k) xlsnxt[k] = 10 * xnlbab;
  xdvlst = xdvcnt = xlsdvn = 0;
  xdvwin = -xinf;
}

// Start step 2: with an incumbent in the search proper, whether root
// processing runs again: yes when a reached heuristic gap ends the local
// search (its local-branching row removed) or none runs; no while local
// branching goes on. A failed removal ends the search with its code.
bool process_root_again() {
  const double g = xzubnd >= xinf ? xinf : std::fabs(xzubnd - xzlbnd) / (std::fabs(xzubnd) + 1.0);
  if (100.0 * xhgap > 100.0 * g && xlocs > 0) {
    if (xlocs == 2) {
      xlbrem();
      if (xrtcod != 0) return false;
    }
    xlocs = 0;
    return true;
  }
  return xlocs != 2;
}

// Start step 3: the memory of root processing goes to the node table. The
// root LP snapshot below the records survives the new allocation.
void renew_table() {
  if (xipmgr == nullptr && xcutpl == 0) return;
  if (xipmgr != nullptr && xcutpl != 0) cpool_destroy(xipmgr, xcutpl);
  xcutpl = 0;
  xcpcut = 0;
  if (xipmgr != nullptr) xmmdel(xipmgr);
  xipmgr = nullptr;
  std::vector<std::int32_t> snapshot;
  if (xnsabs > 0 && xnodei != nullptr) snapshot.assign(xnodei + 1, xnodei + 1 + xnsabs);
  xrtcod = 0;
  xertyp = 0;
  xacbab();
  if (xrtcod != 0) return;
  if (!snapshot.empty()) {
    if (static_cast<std::int64_t>(snapshot.size()) > xmaxni) {
      xrtcod = 6;
      xertyp = 2012;
      return;
    }
    std::copy(snapshot.begin(), snapshot.end(), xnodei + 1);
  }
}

}  // namespace

void xresup(double* work) {
  xbdcos();
  if (xmodcl > 1) xrcsum();
  xsupro(work);
  if (xrtcod != 0) return;
  xstlpn();
}

void xndlin(int newinc, int rose, int due) {
  if (!node_lines_wanted()) return;
  if (due != 0 || newinc != 0 || xevcnt(xprgev) == xevmax() - 1) {
    show_node_line(newinc);
  } else if (rose != 0) {
    double lo = 0.0, hi = 0.0;
    user_range(lo, hi);
    xevnod(xprgev, xclock() - xtmbeg, xnodes, xnints, lo, hi, zbest, 0, waiting_nodes());
  }
}

namespace {

// Where the loop goes next.
enum class Go { step, lp, fetch, end_test, limit_test, finish, end, no_room };

bool diving() { return xdvact > 0; }

// True when the node LP's point lies outside the bounds now in force by
// more than the feasibility tolerance: bounds changed after the LP was
// solved. A re-solve puts the point back inside, so this cannot repeat
// without new changes.
bool point_outside_bounds() {
  for (int j = 1; j <= xn; ++j) {
    if (xx[j] < xlb[j] - xtolx || xx[j] > xub[j] + xtolx) return true;
  }
  return false;
}

// Node step 1 and 2: the node LP, the branching and the children.
Go solve_and_branch(double* work, DiveSave& save) {
  // 1. The node LP.
  xbccal.slvlp(work);
  switch (xrtcod) {
    case 0: break;
    case 7: return Go::fetch;
    case 8: save.newsol = 1; return Go::fetch;
    case 9: return diving() ? Go::fetch : Go::end_test;
    default: return Go::finish;
  }
  // 2a. Missing pseudo costs by strong branching, 2b. reduced-cost fixing
  //     against the cut-off: 7 drops the node; a failure ends the search
  //     instead of passing for a dropped node.
  if (xpcini == 2 && xnpcun > 0) {
    xbccal.pcsbi(work);
    if (xrtcod == 7) return Go::fetch;
    if (xrtcod != 0) return Go::finish;
  }
  if (xbndrd >= 2 && xzubnd < xinf) {
    xbccal.bdcos();
    if (xrtcod == 7) return Go::fetch;
    if (xrtcod != 0) return Go::finish;
  }
  // 2c. The branching. Without a candidate the same LP would be solved again
  //     without end: the node is closed as a node done instead, unless
  //     steps 2a and 2b changed bounds since the LP was solved (fixings
  //     forced by strong branching can leave no column free) so that its
  //     point lies outside them: then the LP no longer answers for the node,
  //     and it is solved again over its new bounds, which may hold an integer
  //     solution.
  xbccal.brsel(work);
  if (xrtcod == -1) {
    if (point_outside_bounds()) {
      xrtcod = 0;
      return Go::lp;
    }
    xrtcod = 7;
    return Go::fetch;
  }
  if (xrtcod == 6) return Go::finish;
  if (xrtcod >= 7) return Go::fetch;
  // 2d. The children.
  xbccal.ptnod();
  const int rc = xrtcod;
  if (diving()) return rc == 0 || rc == 1 || rc == 9 ? Go::fetch : Go::finish;
  switch (rc) {
    case 0: return Go::fetch;
    case 1: return Go::finish;
    case 2:
    case 3:
    case 4: return Go::no_room;
    case 9: return Go::limit_test;
    default: return Go::end;
  }
}

// Node step 3 and 4: the dive scheduler, the time limit, the next node, its
// count, the node line, the interrupt and the limits.
Go fetch_and_count(double* work, DiveSave& save, int start_count, double start_bound) {
  for (;;) {
    // 3a. The dive scheduler; -1: it has put the next LP in place.
    if (xlocs > 0 || xlifo >= 0) {
      xbccal.dvsch(save, work);
      if (xrtcod == -1) {
        xrtcod = 0;
        return Go::lp;
      }
      if (xrtcod == 1 || xrtcod == 6 || xrtcod == 9) return Go::finish;
    }
    // 3b. The time limit, in minutes since the start of the LP.
    if ((xclock() - xtmbeg) / 60.0 > xmxmin) {
      xrtcod = 1;
      xertyp = 3;
      return Go::finish;
    }
    // 3c. The next node.
    xbccal.getnd();
    const int rc = xrtcod;
    if (rc == 0) break;
    if (diving()) {
      if (rc == 1 || rc == 9 || rc == 10) continue;
      return Go::finish;
    }
    if (rc == 3 || rc == 4) return Go::no_room;
    if (rc == 9 || rc == 10) return Go::limit_test;
    return Go::finish;
  }
  // 4a.-b. The node line: due (by the node interval, or after some seconds
  //        without one), a new incumbent, the tree bound risen.
  const int due = (xnoddu(xprgev, xnodes) & 1) != 0 || xclock() - xbblnt >= kNodeLineSeconds ? 1 : 0;
  xndlin(xnints > start_count ? 1 : 0, xzlbnd > start_bound + xtolx ? 1 : 0, due);
  // 4c. The interrupt.
  if (xintrp() & 1) {
    xrtcod = 1;
    xertyp = 10;
    return Go::finish;
  }
  // 4d. The node counted; the node limit (0: none).
  ++xnodes;
  ++xbbitn;
  if (xmxnod > 0 && xnodes >= xmxnod) {
    xrtcod = 1;
    xertyp = 6;
    return Go::finish;
  }
  // 4e. The solution limit.
  if (save.newsol != 0 && xnints >= xmxint) {
    xrtcod = 1;
    xertyp = 14;
    return Go::finish;
  }
  return Go::step;
}

// The end handling: the search's own ends (7 to 10) become 0 in the search
// proper, after an empty tree settles the bounds and a last node line.
void end_search(bool proper, int newinc) {
  // 1. Failures and limits, and every code in heuristic mode, as they are.
  if (xrtcod < 7 || xrtcod > 10 || !proper) return;
  // 2. Nothing left: the incumbent is the tree bound.
  if (xrtcod == 10 && xnints > 0) {
    xzlbnd = zbest;
    xcutup();
    xtglgp();
  }
  // 3. The last node line shown covers the count.
  if (xevlnd(xprgev) >= xnodes) {
    xrtcod = 0;
    return;
  }
  // 4. A last node line, then the interrupt.
  if (node_lines_wanted()) show_node_line(newinc);
  if (xintrp() & 1) {
    xrtcod = 1;
    xertyp = 10;
  } else {
    xrtcod = 0;
  }
}

}  // namespace

void xbcloop(double* work) {
  xrtcod = 0;
  xertyp = 0;
  const bool proper = in_search_proper();
  // Start 1. The node table and the dive scheduler.
  reset_table();
  // Start 2. With an incumbent, root processing again (with the switch on).
  if (proper && xnints > 0) {
    const bool again = process_root_again();
    if (xrtcod != 0) return;
    if (again && xipsw1 > 0) {
      xresup(work);
      if (xrtcod != 0) return;
    }
  }
  // Start 3. The phase's memory to the node table.
  if (proper) {
    renew_table();
    if (xrtcod != 0) return;
  }
  // Start 4. Empty upper partition; the dive state; the clock of the node
  //          lines.
  xnodup = xmaxno + 1;
  if (proper) xbblnt = xclock();
  xdvact = (xlocs == 0 || xlocs >= 4) && xlifo < 0 ? -1 : 0;
  // Start 5. The header line.
  if (xoutlv >= 2) {
    if (proper) {
      xlogfm("(A,2I5)", {" - B&B/C with node sel. and branching heuristic", xnodse, xbrheu});
    } else if (xhrnds == 1) {
      xlogfm("(A,2I5)", {" - B&B in heuristic - type and node sel.", xheutp, xnodse});
    }
  }
  // Start 6. No change marks.
  xclrmk();

  DiveSave save;
  int start_count = xnints;
  Go go = Go::step;
  double start_bound = xzlbnd;
  for (;;) {
    switch (go) {
      case Go::step:
        start_count = xnints;
        start_bound = xzlbnd;
        save.newsol = 0;
        go = Go::lp;
        break;
      case Go::lp:
        go = solve_and_branch(work, save);
        break;
      case Go::fetch:
        go = fetch_and_count(work, save, start_count, start_bound);
        break;
      case Go::end_test:
        // Nothing waits in the table, its upper partition or the node file.
        if (xnnode + (xmaxno - xnodup + 1) + xndfnn == 0) xrtcod = 10;
        go = Go::limit_test;
        break;
      case Go::limit_test:
        if (xnints >= xmxint) {
          xrtcod = 1;
          xertyp = 14;
          return;
        }
        go = Go::end;
        break;
      case Go::finish:
        // A running dive leaves its bound as the tree bound.
        if (xdvact == 1) {
          xzlbnd = save.bound;
          xcutup();
        }
        go = Go::end;
        break;
      case Go::end:
        end_search(proper, xnints > start_count ? 1 : 0);
        return;
      case Go::no_room:
        no_room_stop();
        return;
    }
  }
}

}  // namespace orbe
