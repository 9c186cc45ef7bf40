// Node selection: the next node of the table by one of six rules with
// interleaved best-bound picks, the lower tree bound, the compression and
// the moves to the node file when the table fills, the refill of an empty
// table from the upper partition or the node file; the node estimates.
#include "engine/mip/nodesel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/mip/dive.h"
#include "engine/mip/gaps.h"
#include "engine/mip/nodefile.h"
#include "engine/mip/nodecomp.h"
#include "engine/mip/nodelp.h"
#include "engine/mip/nodepick.h"
#include "engine/mip/noderec.h"
#include "engine/mip/nodes.h"
#include "engine/mip/nodetable.h"
#include "engine/mip/pseudocost.h"
#include "engine/mip/result.h"

namespace orbe {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Steps 1 to 3: the rule of this selection, 0 when the strategy is unknown.
int strategy() {
  const double g =
      xzubnd >= xinf ? 100.0 * xinf : 100.0 * std::fabs(xzubnd - xzlbnd) / (std::fabs(xzubnd) + 1.0);
  int s = std::abs(xnodse);
  // 2. Interleaved best-bound picks.
  double interval = -1.0;
  if (xnodbf > 0) {
    interval = xnodbf;
  } else if (xnodbf == 0 && zbest < xinf) {
    interval = g < 10.0 ? 100.0 : 10.0 * std::round(g);
  }
  if (interval >= 0.0 && static_cast<double>(xnodes) >= interval + xlstbb) {
    xlstbb = xnodes;
    return 1;
  }
  // 3. The strategy as it stands now.
  if ((s == 3 || s == 6 || s == 7) && xnints <= 0) s = 2;
  if (s == 7) s = 5;
  if (s == 6 && g > 5.0) s = 5;
  return s >= 1 && s <= 6 ? s : 0;
}

// Raises xzlbnd to the best bound of the waiting nodes, the node file's
// included, when that lies above it by more than xtolin.
void raise_bound(double least) {
  if (xparnd > 0) least = std::min(least, xupbmn);
  if (xndfnn > 0 && xndfbd < least) {
    if (xndfbd > xzlbnd + xtolin) xzlbnd = xndfbd;
  } else if (least > xzlbnd + xtolin) {
    xzlbnd = least;
  }
}

enum class Next { kDone, kAgain, kEmpty };

// Step 6: the table is 90 % in use by candidates: compression, and when the
// table or the save area is still (nearly) full the worst nodes go to the
// node file and the table is compressed again.
Next make_room() {
  const double chosen = xnodfc[nodac];
  int mode = 0;
  xcmnod(mode);
  int code = xrtcod;
  if (code > 0 && xdvact > 0) {
    xrtcod = 1;
    return Next::kDone;
  }
  // Every node was dropped at the cut-off: the table is empty.
  if (code == 1) return Next::kEmpty;
  if (code > 0 && xbbphs == 2) return Next::kDone;
  if (code >= 2 && code <= 4) {
    const int nodes = nodetab::waiting();
    if (nodes > 1) {
      int k = std::max(1, code == 3 ? nodes / 4 : nodes / 2);
      xworno(k);
      if (xrtcod != 0) return Next::kDone;
      mode = 0;
      xcmnod(mode);
      code = xrtcod;
      if (code == 1) return Next::kEmpty;
    }
    // The node is chosen; a table still short of room is the next store's
    // to deal with (it moves nodes or stops with message 7).
    if (code >= 2 && code <= 4) code = xrtcod = 0;
  }
  if (code != 0) return Next::kDone;
  if (nodac > 0) return Next::kDone;
  // The chosen node lay at the cut-off, which selection accepts and
  // compression drops: choose again.
  if (!(chosen < xzubnd)) return Next::kAgain;
  xrtcod = 6;
  xertyp = 2045;
  return Next::kDone;
}

// Step 8, second item: the table is empty; the node file's best nodes come
// back when it holds any. True when the selection starts again.
bool reload() {
  nodetab::empty_table();
  xrtcod = 10;
  if (xndfnn <= 0) return false;
  const int held = xndfnn;
  int k = xmaxno / 3;
  xreano(k);
  if (xrtcod != 0) return false;
  // A read that brings nothing back must at least have given nodes up.
  if (xnnode < xnodlo && xndfnn >= held) {
    xrtcod = 6;
    xertyp = 2021;
    return false;
  }
  return true;
}

// The estimate of slot s: its bound plus the sum over its record's
// pseudo-cost section (last word p, the p pairs of column and fraction
// before it) of min(xpcl(j) * f, xpcu(j) * (1 - f)), in single precision.
double estimate(int s) {
  float sum = 0.0f;
  const std::int64_t end = std::llabs(static_cast<long long>(xnodrc[s])) + static_cast<std::int64_t>(xnodle[s]) - 1;
  if (xpcsec == 1 && end >= 1 && end <= xmaxni) {
    const std::int64_t p = xnodei[end];
    if (p >= 0 && 2 * p + 1 <= xnodle[s]) {
      for (std::int64_t w = end - 2 * p; w < end; w += 2) {
        const std::int32_t j = xnodei[w];
        if (j < 1 || j > xn) continue;
        const float f = noderec::word_float(xnodei[w + 1]);
        sum += std::min(xpcl[j] * f, xpcu[j] * (1.0f - f));
      }
    }
  }
  return xnodfc[s] + sum;
}

void trace() {
  if (xoutlv >= 3) {
    xlogfm("(A,T30,2I8,2G16.5)", {" - xselnd: rc nodac xzlbnd zbest", xrtcod, nodac, xzlbnd, zbest});
  }
}

}  // namespace

void xselnd() {
  const double zl0 = xzlbnd;
  xrtcod = 0;
  // 1. - 3. The rule.
  const int s = strategy();
  if (s == 0) {
    xrtcod = 2;
    xertyp = 764;
    return trace();
  }
  for (;;) {
    // 4. The candidates; estimates renewed every 20 nodes for the rules
    //    that read them.
    if ((s == 5 || s == 6) && xnodes % 20 == 0) xestup();
    const nodepick::Pick p = nodepick::pick(s);
    Next next = Next::kEmpty;
    if (p.slot > 0) {
      // 5. Found; the lower tree bound follows.
      nodac = p.slot;
      xrtcod = 0;
      raise_bound(p.least);
      if (static_cast<double>(100 * static_cast<std::int64_t>(p.count)) / static_cast<double>(xmaxno) >= 90.0) {
        // 6. The table fills.
        next = make_room();
      } else {
        // 7. The gap test after a rise of the lower tree bound.
        next = Next::kDone;
        if (xzlbnd > zl0 + xtolx) {
          xtglgp();
          if (xrtcod == 9) {
            nodetab::empty_table();
          } else {
            xbndln();
          }
        }
      }
    }
    if (next == Next::kAgain) continue;
    if (next == Next::kDone) return trace();
    // 8. Nothing found: the upper partition, else the node file.
    if (xparnd > 0 && xnodup <= xmaxno) {
      xmrgnd();
      if (xrtcod == 0 && xnnode >= xnodlo) continue;
    }
    if (!reload()) return trace();
  }
}

void xmrgnd() {
  xrtcod = 0;
  nodac = 0;
  if (xnodup > xmaxno) return;
  if (xparnd >= 2) xestup();
  for (int round = 1; round <= 2; ++round) {
    if (round == 1) {
      if (xparnd == 1) {
        xkeymn = xinf;
        xkeymx = -xinf;
        for (int s = xnodup; s <= xmaxno; ++s) {
          if (xnodrc[s] <= 0) continue;
          xkeymn = std::min(xkeymn, nodetab::key(s));
          xkeymx = std::max(xkeymx, nodetab::key(s));
        }
      }
      nodetab::set_threshold(xnints > 0 ? 2.0 * xptrsh : 0.1);
    } else {
      // The threshold left every node above it: take them all.
      xkeyth = -kInf;
      for (int s = xnodup; s <= xmaxno; ++s) {
        if (xnodrc[s] > 0) xkeyth = std::max(xkeyth, nodetab::key(s));
      }
    }
    nodac = 0;
    int mode = 2;
    xcmnod(mode);
    if (xrtcod != 0 || xnnode >= xnodlo || xnodup > xmaxno) return;
  }
}

void xestup() {
  ++xntver;
  const auto renew = [](int s) { xnodem[s] = estimate(s); };
  // Without partitioning: the lower partition's live nodes.
  if (xparnd < 1) {
    for (int s = xnodlo; s <= xnnode; ++s) {
      if (xnodrc[s] >= 0) renew(s);
    }
    return;
  }
  // With partitioning: both partitions; nodes at the cut-off are erased.
  double lo = xinf, hi = -xinf;
  const auto visit = [&renew, &lo, &hi](int s) {
    if (xnodrc[s] <= 0) return;
    if (!(xnodfc[s] < xzubnd)) {
      xnodrc[s] = -xnodrc[s];
      return;
    }
    renew(s);
    lo = std::min(lo, nodetab::key(s));
    hi = std::max(hi, nodetab::key(s));
  };
  for (int s = 1; s <= xnnode; ++s) visit(s);
  for (int s = xmaxno; s >= xnodup; --s) visit(s);
  if (xparnd == 2 || xparnd == 3) {
    xkeymn = lo;
    xkeymx = hi;
  }
}

}  // namespace orbe
