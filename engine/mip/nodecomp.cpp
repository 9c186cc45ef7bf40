// Node table compression: erased nodes and nodes at the cut-off dropped, both
// partitions packed, the records packed in the save area when it runs full,
// the live nodes re-partitioned by their key, the lower tree bound and the
// gap test, and the capacity report for the callers that move nodes to the
// node file.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/numeric.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/mip/gaps.h"
#include "engine/mip/nodefile.h"
#include "engine/mip/nodecomp.h"
#include "engine/mip/dive.h"
#include "engine/mip/nodelp.h"
#include "engine/mip/nodes.h"
#include "engine/mip/nodesel.h"
#include "engine/mip/nodetable.h"
#include "engine/mip/result.h"

namespace orbe {

namespace {

// One slot's seven arrays, and whether it holds the active node.
struct Slot {
  double fc, fi, em;
  std::int32_t rc, bj, le;
  std::int16_t st;
};

Slot load(int s) { return {xnodfc[s], xnodif[s], xnodem[s], xnodrc[s], xnodbj[s], xnodle[s], xnodst[s]}; }

void store(int s, const Slot& v) {
  xnodfc[s] = v.fc;
  xnodif[s] = v.fi;
  xnodem[s] = v.em;
  xnodrc[s] = v.rc;
  xnodbj[s] = v.bj;
  xnodle[s] = v.le;
  xnodst[s] = v.st;
}

// Moves slot `from` onto `to`; the active node (`act`) follows.
void move(int from, int to, int& act) {
  if (from == to) return;
  store(to, load(from));
  if (act == from) act = to;
}

// Exchanges two slots; the active node follows.
void swap(int a, int b, int& act) {
  if (a == b) return;
  const Slot t = load(a);
  store(a, load(b));
  store(b, t);
  if (act == a) {
    act = b;
  } else if (act == b) {
    act = a;
  }
}

// Record starts and slots of the records to pack, kept between calls.
std::vector<std::pair<std::int32_t, std::int32_t>>& scratch() {
  static std::vector<std::pair<std::int32_t, std::int32_t>> v;
  return v;
}

// Step 3: one partition's pass. Lower: slots lo .. hi packed from lo upward;
// upper: slots hi .. lo packed from hi downward. A slot stays when it is live
// and its bound lies strictly below the cut-off; a live slot at or above it
// is erased, and erased slots are dropped. Returns the new end of the
// partition; `least` receives the smallest kept bound.
int pass(int lo, int hi, bool upward, int& act, double& least) {
  int w = upward ? lo - 1 : hi + 1;
  for (int k = 0; k <= hi - lo; ++k) {
    const int s = upward ? lo + k : hi - k;
    if (xnodrc[s] <= 0) {
      if (act == s) act = 0;
      continue;
    }
    if (!(xnodfc[s] < xzubnd)) {
      xnodrc[s] = -xnodrc[s];
      if (act == s) act = 0;
      continue;
    }
    w += upward ? 1 : -1;
    move(s, w, act);
    least = std::min(least, xnodfc[w]);
  }
  return w;
}

// Steps 6 and 7: re-partition by key around xkeyth. A lower node above the
// threshold (the active one excepted) changes places with an upper node at
// or below it, found from the top down; when none is left it goes to
// xnodup - 1 and the last lower node takes its slot (and is looked at in
// turn). The upper nodes not yet searched that lie at or below the
// threshold then join the lower partition.
void repartition(int& act) {
  const double th = xkeyth;
  int q = xmaxno;  // next upper slot the search looks at
  int i = xnodlo;
  while (i <= xnnode) {
    if (i == act || !nodetab::above(i, th)) {
      ++i;
      continue;
    }
    while (q >= xnodup && nodetab::above(q, th)) --q;
    if (q >= xnodup) {
      swap(i, q, act);
      --q;
      ++i;
      continue;
    }
    // No upper node to exchange with: i goes up, the last lower node down.
    const Slot t = load(i);
    move(xnnode, i, act);
    --xnnode;
    --xnodup;
    store(xnodup, t);
  }
  // The upper slots below the search position.
  while (q >= xnodup) {
    if (nodetab::above(q, th)) {
      --q;
      continue;
    }
    const Slot t = load(q);
    const bool was_act = act == q;
    move(xnodup, q, act);
    ++xnodup;
    ++xnnode;
    store(xnnode, t);
    if (was_act) act = xnnode;
  }
  // The key range and the upper partition's smallest bound, as the table
  // now stands.
  xkeymn = xinf;
  xkeymx = -xinf;
  xupbmn = xinf;
  const auto see = [](int s) {
    const double k = nodetab::key(s);
    xkeymn = std::min(xkeymn, k);
    xkeymx = std::max(xkeymx, k);
  };
  for (int s = xnodlo; s <= xnnode; ++s) see(s);
  for (int s = xnodup; s <= xmaxno; ++s) {
    see(s);
    xupbmn = std::min(xupbmn, xnodfc[s]);
  }
}

// Step 2: the base the records are packed above, or -1 when they stay.
int packing_base() {
  const bool pack = xcmpfl == 0 || static_cast<double>(xnodpt) / static_cast<double>(xmaxni) >= 0.9 ||
                    static_cast<std::int64_t>(xrecmx) + xnodpt >= xmaxni;
  if (!pack) return -1;
  // The root snapshot and the records of the nodes a dive keeps below xnodlo
  // stay; dives, local search and the heuristic's search run without
  // partitioning, so a partitioned table never meets them.
  assert(xparnd <= 0 || (xbbphs != 2 && xdvact <= 0));
  if (xbbphs == 2) return xnsabs;
  if (xdvact > 0) return std::max(xdvnsb, 0);
  return 0;
}

void trace() {
  if (xoutlv >= 3) xlogfm("(A,T30,2I8,F16.5)", {" - xcmnod: rc nodes xzlbnd ", xrtcod, xnnode - 1, xzlbnd});
}

}  // namespace

void xcpnod(int& from, int& to) {
  if (from == to) return;
  ++xntver;
  store(to, load(from));
}

void xexnod(int& a, int& b) {
  ++xntver;
  int none = 0;
  swap(a, b, none);
}

void xpknod(int& base) {
  auto& recs = scratch();
  recs.clear();
  bool ordered = true;
  const auto take = [&recs, &ordered](int s) {
    if (xnodrc[s] <= 0) return;
    if (!recs.empty() && recs.back().first > xnodrc[s]) ordered = false;
    recs.emplace_back(xnodrc[s], s);
  };
  for (int s = xnodlo; s <= xnnode; ++s) take(s);
  for (int s = xnodup; s <= xmaxno; ++s) take(s);
  if (!ordered) std::sort(recs.begin(), recs.end());
  for (const auto& [start, s] : recs) {
    // A length reaching past the area is cut at its end (xtstnt reports it).
    const std::int64_t len = std::min<std::int64_t>(std::max(xnodle[s], 0), static_cast<std::int64_t>(xmaxni) - start + 1);
    if (start <= base) {
      base = static_cast<int>(std::max<std::int64_t>(base, start + len - 1));
      continue;
    }
    if (start != base + 1) {
      // Forward, word by word: the ranges may overlap.
      std::int32_t* to = xnodei + base + 1;
      const std::int32_t* from = xnodei + start;
      for (std::int64_t w = 0; w < len; ++w) to[w] = from[w];
      xnodrc[s] = base + 1;
    }
    base += static_cast<int>(len);
  }
}

void xcmnod(int& mode) {
  ++xntver;
  // Without a node table area no node waits.
  if (xnodrc == nullptr || xmaxno < 1) {
    xrtcod = 1;
    return trace();
  }
  const double zl0 = xzlbnd;
  // 1. Counters; the active node is followed through the moves.
  if (mode != 2) ++xntcmp;
  xupbmn = xinf;
  if (xparnd == 1 && mode == 1) xkeymx = xzubnd;
  int act = nodac;
  nodac = 0;
  xlstcm = xnodes;
  // 2. Whether the records are packed, and above which word.
  const int pack = packing_base();
  int base = pack < 0 ? xnodpt : pack;
  const int before = nodetab::waiting();
  // 3. Both partitions without holes.
  double least = xinf;
  xnnode = pass(xnodlo, xnnode, true, act, least);
  xnodup = pass(xnodup, xmaxno, false, act, least);
  // 4. The records.
  if (pack >= 0) xpknod(base);
  // 5. - 7. The partitions by key, around a threshold of the key range
  //    (mode 2 takes the caller's).
  if (xparnd > 0) {
    if (mode != 2) {
      if (xparnd >= 2) xestup();
      nodetab::set_threshold(xnints > 0 ? xptrsh : 0.1);
    }
    repartition(act);
  }
  nodac = act;
  const int after = nodetab::waiting();
  // 8. The lower tree bound from the kept nodes or the node file.
  if (xintob == 1) least = xceitl(least);
  if (xndfnn > 0 && xndfbd < least) {
    if (xndfbd > xzlbnd + xtolin) xzlbnd = xndfbd;
  } else if (after >= 2 && least > xzlbnd + xtolin) {
    xzlbnd = least;
  }
  if (xoutlv >= 3 && xparnd >= 1 && after > 0) {
    xlogfm("(1X,A,I8,A,I5,A,I5)", {"- node", xnodes, " candidate", xnnode, " waiting", xmaxno - xnodup + 1});
  }
  // 9. A re-partition of a table with nodes ends here.
  xrtcod = 0;
  if (mode == 2 && after > 0) {
    xnodpt = base;
    return trace();
  }
  // 10. The gap test.
  xtglgp();
  if (xrtcod == 9) {
    if (xdvact <= 0) {
      nodetab::empty_table();
      if (xzlbnd > zl0 + xtolx) xbndln();
    } else {
      xnodpt = base;
    }
    return trace();
  }
  // 11. What is left of the table and the save area.
  const int lower = xnnode - xnodlo + 1 + (xmaxno - xnodup + 1);
  if (after >= xmaxno) {
    xrtcod = 2;
  } else if (xdvact > 0 ? lower <= 0 : after <= 0) {
    xrtcod = 1;
  } else if (static_cast<std::int64_t>(base) + xrecmx >= xmaxni) {
    xrtcod = 3;
  } else if (static_cast<double>(after + 1) / static_cast<double>(xmaxno) >= 0.9) {
    xrtcod = 4;
  }
  const int dropped = before - after;
  const int freed = xnodpt - base;
  xnodpt = base;
  if (xoutlv >= 3 && (dropped > 0 || freed > 0)) {
    xlogfm("(1X,A,I5,A,I5,A,I8,A,I5)",
           {"- node table comp.", xntcmp, " nodes del.", dropped, " nsa del. ", freed, "  nodes left", after});
    const double use = xmaxni > 0 ? 100.0 * static_cast<double>(xnodpt) / static_cast<double>(xmaxni) : 0.0;
    xlogfm("(1X,A,F6.2)", {"- node save area usage %", std::min(99.9, use)});
  }
  if (xrtcod != 1 && xzlbnd > zl0 + xtolx) xbndln();
  trace();
}

namespace nodetab {

void set_threshold(double phi) {
  if (xparnd == 1 && xnints <= 0) {
    xkeyth = std::fabs(xkeymn) * (1.0 + 0.1 * (xzlbnd < 0.0 ? -1.0 : 1.0));
  } else {
    xkeyth = xkeymn + phi * (xkeymx - xkeymn);
  }
}

void empty_table() {
  ++xntver;
  xnnode = xnodlo - 1;
  if (xdvact > 0 && xnodlo > 1) {
    xnodpt = std::max(xnsabs, xdvnsb);
    return;
  }
  xnodup = xmaxno + 1;
  xnodpt = xnsabs;
}

}  // namespace nodetab

}  // namespace orbe
