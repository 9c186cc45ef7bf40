/*
 * Puts the engine's global arrays into a known search state and copies them out again for
 * comparison. A model must already be loaded, since the loops run over its xn columns and xj
 * variables. Opening the table saves the current bounds as root bounds, so it comes before a test
 * makes a node's own changes. Everything is 1-based, and the snapshots keep that indexing for
 * per-column data.
 */
#include "tests/engine/mip/node_kit.h"

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/lu/basis.h"
#include "engine/lu/lumem.h"
#include "engine/mip/dive.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodbr.h"
#include "engine/mip/nodecomp.h"
#include "engine/mip/nodes.h"
#include "engine/mip/nodesel.h"
#include "engine/mip/nodetable.h"
#include "engine/mip/pseudocost.h"
#include "engine/mip/result.h"
#include "tests/engine/simplex/lp_kit.h"

namespace nodekit {

using namespace orbe;

int open_table(int slots) {
  for (int v = 1; v <= xj; ++v) {
    xlbsav[v] = xlb[v];
    xubsav[v] = xub[v];
  }
  for (int j = 1; j <= xn; ++j) {
    xpcl[j] = xpcu[j] = 0.0f;
    xpcinl[j] = xpcinu[j] = 0;
  }
  xmaxno = slots;
  xntsav = 0;
  xacbab();
  // On failure the search state below keeps its former values.
  if (xrtcod != 0) return xrtcod;
  xnnode = 0;
  nodac = 0;
  xnodpt = xnsabs = xsnbas = xsnend = 0;
  xnodlo = 1;
  // Both slot ranges start empty: 1 .. 0 below and, with 20 slots, 21 .. 20 above.
  xnodup = xmaxno + 1;
  xkeymx = -xinf;
  xkeymn = xupbmn = xkeyth = xinf;
  xzubnd = xinf;
  xlfstp = xnodse;
  xparnd = 0;
  xlotst = 0;
  xbbphs = 1;
  xdebug = 0;
  xdvact = 0;
  xnfrac = 0;
  xintob = 0;
  return 0;
}

void close_table() {
  xntsiz = -1;
  xacbab();
}

void set_basis(const std::vector<int>& basic, const std::vector<int>& upper) {
  // Clearing both bits first leaves every unlisted variable nonbasic at its lower bound.
  for (int v = 1; v <= xj; ++v) xkey[v] &= ~(kKeyBasic | kKeyAtUpper);
  int k = 0;
  for (int v : basic) {
    xkey[v] |= kKeyBasic;
    xh[++k] = v;
  }
  for (int v : upper) xkey[v] |= kKeyAtUpper;
}

State take() {
  State s;
  static_cast<boundkit::Columns&>(s) = boundkit::columns();
  s.markj.assign(xmarkj, xmarkj + xn + 1);
  for (int v = 1; v <= xj; ++v) {
    // A variable with both bits set counts as basic only.
    if (xkey[v] & kKeyBasic) {
      s.basic.push_back(v);
    } else if (xkey[v] & kKeyAtUpper) {
      s.upper.push_back(v);
    }
  }
  s.head.assign(xh + 1, xh + xm + 1);
  return s;
}

std::vector<std::int32_t> basis_bits() {
  std::vector<std::int32_t> b(xj + 1, 0);
  for (int v = 1; v <= xj; ++v) b[v] = xkey[v] & (kKeyBasic | kKeyAtUpper);
  return b;
}

std::vector<std::int32_t> words(int first, int last) {
  return std::vector<std::int32_t>(xnodei + first, xnodei + last + 1);
}

void fix_propagated(int j, bool upper) {
  // Pushed while xjstat and the bounds still hold their old values.
  undo_push(j);
  if (upper) {
    xlb[j] = xub[j];
  } else {
    xub[j] = xlb[j];
  }
  xjstat[j] = upper ? 2 : 1;
  xkey[j] = (xkey[j] | kKeyFixed) & ~kKeyFree;
}

lpkit::DenseLp wide_mip(int n) {
  lpkit::DenseLp lp(3, n);
  std::vector<double> all(n, 1.0), head(n, 0.0), tail(n, 0.0);
  for (int j = 1; j <= n; ++j) {
    if (j <= 5) head[j - 1] = 1.0;
    if (j > n - 5) tail[j - 1] = 1.0;
    switch (j % 5) {
      case 0:
        lp.ub[j] = 8;
        break;
      case 1:
        lp.type[j] = 1;
        lp.ub[j] = 9;
        break;
      default:
        lp.type[j] = 1;
        lp.ub[j] = 1;
    }
    lp.c[j] = 1.0 + j % 3;
  }
  // No row binds: columns reach at most 9, and five consecutive ones sum to at most 9 + 1 + 1 + 1
  // + 8 = 20.
  lp.row(1, -lpkit::kInf, 10.0 * n, all);
  lp.row(2, -lpkit::kInf, 100, head);
  lp.row(3, -100, lpkit::kInf, tail);
  return lp;
}

}  // namespace nodekit
