// The extended coefficient reduction: each free binary probed at zero and at
// one; a row that a probe leaves slack takes the binary in with the
// coefficient that uses up the slack.
//
// For a >= row with limit L on its activity, slack d = xam - L > 0 with the
// binary at 0 turns act >= L into act + d.x >= L + d; slack with it at 1
// (d = L - xam < 0) into act + d.x >= L. A <= row with limit U mirrors:
// at 0, d = xap - U < 0 gives act + d.x <= U + d; at 1, d = U - xap > 0
// gives act + d.x <= U. Both values of the binary keep every point the probe
// allows, and the side the probe took loses the slack.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/sorts.h"
#include "engine/core/state.h"
#include "engine/ipp/activity.h"
#include "engine/ipp/eucl.h"
#include "engine/ipp/fixprop.h"
#include "engine/ipp/ippstate.h"
#include "engine/ipp/rowcopy.h"
#include "engine/lu/lufile.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodelp.h"
#include "platform/runtime/fmt.h"

namespace orbe {

namespace {

inline constexpr double kNoCandidate = 0.001;  // xbcost of a row without a candidate

// Free-format trace of the deepest output level.
void trace(std::initializer_list<rt::Item> items) {
  if (xoutlv >= 4) xlogln(rt::list_directed(items));
}

// The rows the propagation collected (xrstrt(1 .. count), count in
// xrstrt(xmmax + 1)): their marks cleared and the list emptied.
void drop_collected() {
  const int count = xrstrt[xmmax + 1];
  for (int p = 1; p <= count; ++p) xcstrt[xrstrt[p]] = 0;
  xrstrt[xmmax + 1] = 0;
}

// One probe of column j: code 4 at zero, 3 at one. `in_row` marks the rows
// of j (stamp j). Records the candidates of the collected rows and undoes
// the probe; false when the probe is infeasible.
bool probe(int j, int code, const std::vector<int>& in_row) {
  const double t = xtolx;
  const bool at_zero = code == 4;
  const int mark = xnjstk;
  xprmod = 1;
  int c = j, jst = code;
  xassgt(c, jst);
  bool feasible = xrtcod <= 0;
  const int count = xrstrt[xmmax + 1];
  for (int p = 1; p <= count && feasible; ++p) {
    const int i = xrstrt[p];
    const int state = xinact[i], s = xn + i;
    if ((state != 2 && state != 3) || (xkey[s] & kKeyRanged) != 0 || in_row[i] == j) continue;
    if (state == 3) {
      if (xaminf[i] != 0) continue;
      const double lo = -xub[s];
      if (xam[i] > lo + t) {
        const double d = at_zero ? xam[i] - lo : lo - xam[i];
        if (std::fabs(d) > std::fabs(xbcost[i]) + t) {
          xchgst[i] = at_zero ? -j : j;
          xbcost[i] = d;
          trace({at_zero ? " 1 new aij " : " 3 new aij ", i, xchgst[i], d});
        }
      }
      if (xap[i] + xtolfx < lo) feasible = false;
    } else {
      if (xapinf[i] != 0) continue;
      const double up = -xlb[s];
      if (xap[i] < up - t) {
        const double d = at_zero ? xap[i] - up : up - xap[i];
        if (std::fabs(d) > std::fabs(xbcost[i]) + t) {
          xchgst[i] = at_zero ? -j : j;
          xbcost[i] = d;
          trace({at_zero ? " 2 new aij " : " 4 new aij ", i, xchgst[i], d});
        }
      }
      if (xam[i] - xtolfx > up) feasible = false;
    }
  }
  drop_collected();
  xclear(mark);
  xrtcod = 0;
  return feasible;
}

// Fixes j for good at its upper (dir 2) or lower (dir 1) bound; false when
// that proves the model infeasible. The rows the fixing collected are
// dropped: with xnored 99 they are not tested.
bool fix_for_good(int j, int dir) {
  trace({dir == 2 ? " fix variable to one" : " fix variable to zero", j});
  xprmod = 0;
  int c = j, d = dir;
  xassgt(c, d);
  drop_collected();
  return xrtcod <= 0;
}

// Probes every free binary; false when a fixing failed (xrtcod 7).
bool probe_columns() {
  std::vector<int> in_row(static_cast<std::size_t>(xm) + 1, 0);
  for (int j = 1; j <= xn; ++j) {
    if (xjstat[j] != 0) continue;
    for (int k = xjcp[j]; k < xjcp[j] + xnenta[j]; ++k) in_row[xia[k]] = j;
    if (!probe(j, 4, in_row)) {
      if (!fix_for_good(j, 2)) return false;
      continue;
    }
    if (xub[j] - xlb[j] <= xtolfx) continue;
    if (!probe(j, 3, in_row) && !fix_for_good(j, 1)) return false;
  }
  return true;
}

// Places the candidates in front of their rows' entries, at most as many as
// the matrix has room for (the rows from xm down first); returns the number
// placed.
int insert_candidates() {
  int wanted = 0;
  for (int i = 1; i <= xm; ++i)
    if (xchgst[i] != 0) ++wanted;
  const std::int64_t space = static_cast<std::int64_t>(xnzmax) - xjcp[xn + 1] + 1;
  const std::int64_t rowroom = static_cast<std::int64_t>(xnzmax) - (xirp[xm + 1] - 1);
  const int n = static_cast<int>(std::max<std::int64_t>(0, std::min<std::int64_t>({wanted, space, rowroom})));
  if (n == 0) return 0;
  std::vector<int> got;
  int shift = n, next = xirp[xm + 1];
  xirp[xm + 1] += n;
  for (int i = xm; i >= 1 && shift > 0; --i) {
    const int first = xirp[i];
    for (int k = next - 1; k >= first; --k) {
      xja[k + shift] = xja[k];
      xar[k + shift] = xar[k];
    }
    if (xchgst[i] != 0) {
      --shift;
      xja[first + shift] = std::abs(xchgst[i]);
      xar[first + shift] = xbcost[i];
      got.push_back(i);
    }
    xirp[i] = first + shift;
    next = first;
  }
  for (int i : got) {
    const int s = xn + i;
    int count = 0;
    xrwcmp(xirp[i], xirp[i + 1] - 1, count);
    xrentr[i] = count;
    if (count >= 2) xsrtab(xar, xja, xirp[i], xirp[i] + count - 1);
    if ((xkey[s] & kKeyClique) != 0) xclmrk = 0;
    if (xchgst[i] < 0) {
      if (xinact[i] == 2 && xbcost[i] < 0.0) {
        xlb[s] -= xbcost[i];
        trace({" < new rhs i ", i, -xlb[s]});
      } else if (xinact[i] == 3 && xbcost[i] > 0.0) {
        xub[s] -= xbcost[i];
        trace({" > new rhs i ", i, -xub[s]});
      }
    }
  }
  return n;
}

}  // namespace

void xextcr(double* work) {
  ++xecrct;
  const int saved = xnored;
  const auto restore = [saved] {
    xnored = saved;
    xprmod = 0;
  };
  int n = 0;
  xcamap();
  if (xrtcod == 0) {
    // Probing in collect mode: the propagation lists the rows whose
    // activity bounds moved instead of testing them.
    xnored = 99;
    for (int i = 1; i <= xm; ++i) {
      xbcost[i] = kNoCandidate;
      xchgst[i] = 0;
      xcstrt[i] = 0;
    }
    xrstrt[xmmax + 1] = 0;
    bool ok = probe_columns();
    if (ok) {
      n = insert_candidates();
      xcrimr();
      xcamap();
      if (xrtcod != 0 && xoutlv >= 3) xlogfm("(A,T30,I8)", {" infeas. in xcamap", xrtcod});
      ok = xrtcod == 0;
    }
    if (!ok) {
      if (xrtcod <= 0) xrtcod = 7;
      if (xoutlv >= 2) xlogln(" problem infeasible - in enhanced coefficient reduction");
      restore();
      return;
    }
  }
  xrtcod = 0;
  xslvlp(work);
  if (xrtcod != 0 && xrtcod != 8 && xoutlv >= 3) xlogfm("(A,T30,I8)", {" rc after xslvlp", xrtcod});
  if (xoutlv >= 2) xlogfm("(1X,A,3I7)", {"  ext. coeff. reduc.: added, modified, deleted coeff.:", n, 0, 0});
  xnecrd += n;
  xnchg += n;
  restore();
}

}  // namespace orbe
