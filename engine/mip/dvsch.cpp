// The dive scheduler, the mixed LIFO dives, the rounding sub-search and the
// LP over the columns a rounding left free.
#include "engine/mip/dvsch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/numeric.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/ipp/ippstate.h"
#include "engine/lu/basis.h"
#include "engine/mip/dive.h"
#include "engine/mip/fixrepair.h"
#include "engine/mip/gaps.h"
#include "engine/mip/heurfix.h"
#include "engine/mip/heuri.h"
#include "engine/mip/lsearch.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodecomp.h"
#include "engine/mip/nodefile.h"
#include "engine/mip/noderec.h"
#include "engine/mip/nodelp.h"
#include "engine/mip/nodes.h"
#include "engine/mip/nodesel.h"
#include "engine/mip/nodetable.h"
#include "engine/mip/result.h"
#include "engine/mip/strategy.h"
#include "engine/presolve/lpprep.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/simplex.h"

namespace orbe {

namespace {

using noderec::unit;

// |xlpobj - xzlbnd| is below `part` of the gap to the incumbent; false
// without an incumbent or with a closed gap.
bool better_part(double part) {
  if (xnints <= 0) return false;
  const double gap = std::fabs(zbest - xzlbnd);
  if (!(gap > 0.0)) return false;
  return std::fabs(xlpobj - xzlbnd) / gap < part;
}

// A failure that carries a message (the caller must see it).
bool reported_failure() { return xrtcod != 0 && xertyp != 0; }

// Step 5 of xlsub: the node table after a new incumbent.
void settle_table() {
  if (xnodse == 0 || xnodes < 2 || xbbphs == 2 || xdvact == 1) return;
  int mode = 1;
  xcmnod(mode);
  if (xrtcod != 1) return;
  if (xertyp != 0) return;
  // No waiting node: the node file's best ones come back, if it has any.
  if (xndfnn < 1) {
    xrtcod = 9;
    return;
  }
  int k = xmaxno / 3;
  xreano(k);
  if (xrtcod == 1 && xertyp == 762) {
    // The file had none after all.
    xrtcod = 9;
    xertyp = 0;
    return;
  }
  if (xrtcod != 0) return;
  mode = 0;
  xcmnod(mode);
  if (xrtcod == 1 && xertyp == 0) xrtcod = 9;
}

}  // namespace

// The dive scheduler.
void xdvsch(DiveSave& save, double* a) {
  heur_ran(HeurRun::kScheduler);
  // 1. Local search.
  if (xlocs > 0) {
    if (xlocs <= 3 && xdvact != -1) {
      if (xrtcod == 0 || xdvact == 1) {
        xlsrch(save);
        if (xrtcod == -1) return;
      }
    } else {
      bool ran = false;
      if (xlocs == 4 && xnodse != 0 && xnodes >= xdvlst + xnlbab && xrtcod == 0) {
        xlsrnd(a);
        xdvlst = xnodes;
        ran = true;
      } else if (xlocs == 5 && xdvact != 1 && xrtcod == 0) {
        // The locks afresh: a rounding sub-search keeps its bounds in the
        // same blocks.
        xhlock();
        if (xnodes >= 5 * xnlbab + xlsdvn) {
          xlsdiv(a);
          xlsdvn = xnodes;
        } else if (xhlkfr == 1) {
          xlslck(a);
        } else {
          xlsdst(a);
        }
        ran = true;
      }
      if (ran) {
        // Limits and failures of a sub-search end the search.
        if (xrtcod >= 1 && xrtcod <= 6) return;
        if (xrtcod == 7) {
          xrtcod = 0;
        } else if (xrtcod >= 8) {
          xrtcod = 0;
          save.newsol = 1;
        }
      }
    }
  }
  // 2. The mixed LIFO rule under depth-first selection only.
  if (xnodse > 0) return;
  xdvlfo(save);
}

// The mixed LIFO rule.
void xdvlfo(DiveSave& save) {
  if (xlifo < 0 || xlifo > 2) return;
  if (xlifo == 2 && xzubnd < xinf) xdvwin = std::fabs(xzubnd - xzlbnd) * xdvgap;
  // 3. No dive: one starts at a branched node by the rule.
  if (xdvact == 0) {
    if (xrtcod != 0) return;
    const bool start = xlifo <= 1 ? xnodes > xdvlst + xnlbab && better_part(xdvpos)
                                  : xzubnd >= xinf || std::fabs(xlpobj - xzlbnd) < xdvwin;
    if (!start) return;
    // 4. The dive takes the node just stored and what grows above it.
    save.nnode = xnnode;
    save.ndfnn = xndfnn;
    save.nodac = nodac;
    save.cmpfl = xcmpfl;
    save.probl = xprobl;
    save.nints = xnints;
    save.bound = xzlbnd;
    xdvnsb = xnodpt;
    xnodlo = xnnode;
    xdvlst = xnodes;
    xdvact = 1;
    xcmpfl = 1;
    xrtcod = 0;
    xndfnn = 0;
    nodac = 0;
    xprobl = 0;
    xnodse = 0;
    return;
  }
  if (xdvact != 1) return;
  // 5. A dive runs: its end by the code or the rule.
  const int code = xrtcod;
  const bool leaf = code == 7 || code == 8;
  bool forced = false, end = false;
  if (code > 8) {
    // No node of the dive left: its part of the table and the save area go.
    xnnode = save.nnode;
    xnodpt = xdvnsb;
    end = true;
  } else if (code >= 1 && code <= 6) {
    end = forced = true;
  } else if (xlifo == 1) {
    end = leaf;
  } else if (xlifo == 0) {
    end = xnodes > xdvlst + xnlstr;
  } else {
    end = leaf || (xzubnd < xinf && std::fabs(xlpobj - xzlbnd) >= xdvwin);
  }
  if (!end) return;
  // 6. The end: the nodes it left behind wait with the others.
  xdvlst = xnodes;
  xrtcod = 0;
  ++xdvcnt;
  xdvrst(save);
  xnodse = xlfstp;
  if (xnints != save.nints || forced) xdvcmp();
}

void xdvrst(const DiveSave& save) {
  xndfnn = save.ndfnn;
  nodac = save.nodac;
  xcmpfl = save.cmpfl;
  xprobl = save.probl;
  xnodlo = 1;
  xdvact = 0;
}

void xdvcmp() {
  int mode = 0;
  xcmnod(mode);
  if (xrtcod >= 1 && xrtcod <= 4 && xertyp == 0) xrtcod = 0;
}

// The rounding sub-search.
void xlsrnd(double* a) {
  heur_ran(HeurRun::kRoundingSearch);
  // 1. The rounding mode.
  const bool nearest = xnints > 0 && xnodse != 1;
  // 2. Every free integer column rounded, its state kept, on the second
  //    undo list.
  const double lpobj = xlpobj;
  const int depth = xnjstk;
  xnjstk = 0;
  double z = xobjcn;
  for (int j = 1; j <= xn; ++j) {
    const int st = xjstat[j];
    if (st > 0) {
      z += xcost[j] * xx[j];
      continue;
    }
    if (st != 0 && st != -2) continue;
    xsavlb[j] = xlb[j];
    xsavub[j] = xub[j];
    xpmark[j] = static_cast<std::int16_t>(st);
    const double d = unit(j);
    const double x = xx[j] / d;
    const double f = x - xflrtl(x);
    const bool up = nearest ? f > 0.5 : !(f > 0.5);
    const double v = up ? xceitl(x) : xflrtl(x);
    xjstat[j] = up ? 3 : 4;
    xlb[j] = xub[j] = v * d;
    xhstck[++xnjstk] = j;
    xkey[j] = (xkey[j] | kKeyFixed) & ~kKeyFree;
    z += xcost[j] * v * d;
  }
  const int rounded = xnjstk;
  // 3. The rows over the rounded bounds, up to the first violated one.
  bool violated = false;
  for (int i = 1; i <= xm && !violated; ++i) {
    if (xinact[i] <= 1) continue;
    int row = i, code = 0, flag = 0;
    double amount = 0.0;
    xrwvio(row, code, flag, amount);
    violated = code != 0;
  }
  // 4. The LP over the other columns, unless the point is already lost.
  xrtcod = 0;
  if (violated || ((xmodcl == 1 || xmodcl == 4) && z > xzubnd)) {
    xrtcod = 7;
  } else {
    xlsub(a);
  }
  // 5. What the heuristic phase learns.
  if (xbbphs == 2) xhnfxd = rounded;
  // 6. Everything back.
  xlpobj = lpobj;
  for (int k = 1; k <= rounded; ++k) {
    const int j = xhstck[k];
    xlb[j] = xsavlb[j];
    xub[j] = xsavub[j];
    xkey[j] &= ~(kKeyFixed | kKeyFree);
    if (xlb[j] <= -xinf && xub[j] >= xinf) xkey[j] |= kKeyFree;
    xjstat[j] = xpmark[j];
    xpmark[j] = 1;
  }
  xnjstk = depth;
}

// The LP over the columns left free.
void xlsub(double* a) {
  // 1. The simplex one output level lower; its scratch in xwork cleared.
  const int level = xoutlv;
  if (level > 0) xoutlv = level - 1;
  xsiplx();
  xoutlv = level;
  if (xwork != nullptr) std::fill(xwork + 1, xwork + 1 + std::max(xm, 0), 0);
  // 2. Infeasible, failed, or not better than the cut-off.
  if (lpsta == 1) {
    xrtcod = 7;
    return;
  }
  if (xrtcod != 0 || lpsta != 0) {
    xrtcod = 0;
    xertyp = 0;
    return;
  }
  if (xlpobj >= xzubnd) {
    xrtcod = 7;
    return;
  }
  // 3. Integral?
  xscatb();
  xtsint();
  if (xrtcod != 8) return;
  // 4. A new incumbent.
  xrcclr();
  if (xiplpt == 0) {
    xnif = 0;
    xcmpdj();
  }
  xpstsl(a);
  if (xrtcod >= 1 && xrtcod <= 6) return;
  xbndln();
  // 5.-6. The node table after it.
  settle_table();
  if (xrtcod == 9 || reported_failure()) return;
  xrtcod = 8;
}

void xtsint() {
  const double tol = xtolin + 1e-12;
  for (int i = 1; i <= xm; ++i) {
    const int j = xh[i];
    if (j < 1 || j > xn) continue;
    if (xjstat[j] != 0 && xjstat[j] > -2) continue;
    const double v = xbxx[i] / unit(j);
    if (xkey[j] & (kKeySemiCont | kKeySemiInt)) {
      if (xsemig(j, v) > 0.0) {
        xrtcod = 0;
        return;
      }
      if (!(xkey[j] & kKeyInteger)) continue;
    }
    if (std::fabs(std::round(v) - v) > tol) {
      xrtcod = 0;
      return;
    }
  }
  xrtcod = xsemiv() ? 0 : 8;
}

void xrwvio(int& i, int& code, int& flag, double& amount) {
  code = 0;
  flag = 0;
  amount = 0.0;
  // Smallest and largest activity over the bounds; an infinite bound on the
  // side makes that side open.
  double lo = 0.0, hi = 0.0;
  bool lo_open = false, hi_open = false;
  const int first = xirp[i], end = xirp[i] + xrentr[i];
  for (int p = first; p < end; ++p) {
    const int j = xja[p];
    const double v = xar[p];
    if (xhstck != nullptr && xhstck[j] > 0) flag = 1;
    const double at_lo = v > 0.0 ? xlb[j] : xub[j];
    const double at_hi = v > 0.0 ? xub[j] : xlb[j];
    if (std::fabs(at_lo) >= xinf) {
      lo_open = true;
    } else {
      lo += v * at_lo;
    }
    if (std::fabs(at_hi) >= xinf) {
      hi_open = true;
    } else {
      hi += v * at_hi;
    }
  }
  // A ranged row, kept as type 2 with the ranged bit on its logical, is
  // bounded on both sides.
  const int type = xinact[i] == 2 && (xkey[xn + i] & kKeyRanged) ? 4 : xinact[i];
  if ((type == 2 || type == 4) && !lo_open) {
    const double limit = xmrhs[i] - xlb[xn + i];
    if (lo > limit + xtolx) {
      code = 1;
      amount = lo - limit;
      return;
    }
  }
  if ((type == 3 || type == 4) && !hi_open) {
    const double limit = xmrhs[i] - xub[xn + i];
    if (hi < limit - xtolx) {
      code = 2;
      amount = limit - hi;
    }
  }
}

}  // namespace orbe
