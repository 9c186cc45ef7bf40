// engine/simplex/bigm.cpp — the big-M treatment of infeasible basic logicals
// in the primal simplex: the start, the logical that leaves, the cleanup at
// the end of a phase and the increase of M.
#include "engine/simplex/bigm.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/lu/basis.h"
#include "engine/lu/lusolve.h"
#include "engine/simplex/basrenew.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/primal.h"
#include "engine/simplex/primwork.h"
#include "platform/runtime/fmt.h"
#include "platform/runtime/units.h"

namespace orbe {

namespace {

constexpr double kDensityLimit = 0.05;  // the treatment is for sparse matrices only
constexpr double kShareLimit = 0.4;     // nor for bases with this share of infeasible rows
constexpr int kCountLimit = 99999;      // nor for more big-M logicals than this

// True when position p holds a big-M logical.
bool bigm_at(int p) {
  const int v = xh[p];
  return v > xn && xcost[v] != 0.0;
}

// Gives up the start: off for the rest of the LP, and logicals that an
// earlier call relaxed get their true bounds and lose their costs.
void give_up() {
  xusebm = 0;
  for (int p = 1; p <= xm; ++p) {
    if (bigm_at(p)) {
      xbmrst();
      return;
    }
  }
}

}  // namespace

// Big-M start at iteration 0.
void xbmini() {
  // 1. Infeasible basic logicals, added to those relaxed before.
  xout = 0;
  int count = xbmact;
  for (int p = 1; p <= xm; ++p) {
    if (xh[p] <= xn || bigm_at(p)) continue;
    if (xbxx[p] < xblb[p] - xtolx2 || xbxx[p] > xbub[p] + xtolx2) ++count;
  }
  xbmact = count;
  // 2. A feasible basis needs no treatment.
  if (count < 1) {
    give_up();
    return;
  }
  // 3.-4. Only a sparse matrix with few infeasible rows.
  const double share = static_cast<double>(count) / (static_cast<double>(xm) + 1.0);
  const double density =
      static_cast<double>(xnzero) / (static_cast<double>(xm) * static_cast<double>(xn)) + xtolx;
  rt::write_list(rt::kStdoutUnit, {"xbminf ratio r", count, share, density});
  if (density >= kDensityLimit || share >= kShareLimit || count > kCountLimit) {
    give_up();
    return;
  }
  // 5. M from the largest structural cost.
  double cmax = 0.0;
  for (int j = 1; j <= xn; ++j) cmax = std::max(cmax, std::fabs(xcost[j]));
  xbigm = 30.0 * cmax + 1.0;
  if (xoutlv >= 2 && xlogop == 1) xlogln(rt::list_directed({"- bigM initialized to ", xbigm}));
  // 6. Penalty costs and relaxed bounds; the logicals relaxed by an earlier
  //    call count as they are.
  xbmact = 0;
  for (int p = 1; p <= xm; ++p) {
    const int v = xh[p];
    if (v <= xn) continue;
    if (xcost[v] != 0.0) {
      ++xbmact;
    } else if (xbxx[p] > xbub[p] + xtolx2) {
      xcost[v] = xbigm;
      xblb[p] = xbub[p];
      xbub[p] = xinf;
      ++xbmact;
    } else if (xbxx[p] < xblb[p] - xtolx2) {
      xcost[v] = -xbigm;
      xbub[p] = xblb[p];
      xblb[p] = -xinf;
      ++xbmact;
    }
  }
  // 7. The basis is feasible now: the phase check of this pass enters phase 2.
  xpnif = 0;
  xpsinf = 0.0;
}

// A big-M logical leaving the basis: it reached its relaxed bound, which is
// its true bound on the other side, and leaves there without its cost.
void xbmlvg() {
  if (xusebm > 0 && xout > xn && xcost[xout] != 0.0) {
    xsbinc = xcost[xout];
    xcost[xout] = 0.0;
    xdirot = -xdirot;
    --xbmact;
  } else {
    xsbinc = 0.0;
  }
}

// Cleanup at the end of a phase.
int xbmcln() {
  xrtcod = 0;
  bool changed = false, inside = false;
  for (int p = 1; p <= xm; ++p) {
    if (!bigm_at(p)) continue;
    const int v = xh[p];
    // 1. Still strictly inside its relaxed bounds: outside its true ones.
    //    (One that a long step has carried past its relaxed finite bound has
    //    moved towards its true range and counts as on that bound.)
    if (xbxx[p] > xblb[p] + xtolx2 && xbxx[p] < xbub[p] - xtolx2) {
      inside = true;
      continue;
    }
    // 2. On or past a bound: its true bounds back, its cost gone.
    xbub[p] = xub[v];
    xblb[p] = xlb[v];
    xcost[v] = 0.0;
    xbcost[p] = 0.0;
    --xbmact;
    changed = true;
  }
  // 3. Logicals still outside their true bounds: a larger M, if one helps.
  if (inside) {
    xbminc();
    changed = changed || xrtcod == 1;
  }
  return changed ? -1 : 0;
}

// Raises M to the next value at which a reduced cost changes sign.
void xbminc() {
  // 1. Ordinary basic costs in xy1, the big-M signs in xy2.
  for (int p = 1; p <= xm; ++p) {
    if (bigm_at(p)) {
      xy1[p] = 0.0;
      xy2[p] = xcost[xh[p]] > 0.0 ? 1.0 : -1.0;
    } else {
      xy1[p] = xcost[xh[p]];
      xy2[p] = 0.0;
    }
  }
  // 2. Their duals, each solved in the place of xpi.
  double* const pi = xpi;
  xpi = xy1;
  xbtrpi();
  xpi = xy2;
  xbtrpi();
  xpi = pi;
  // 3. d_j(M) = (c_j - a_j.pi_c) - M a_j.pi_M changes sign at t_j; the
  //    smallest t_j above M.
  double next = xinf;
  for (int j = 1; j <= xj; ++j) {
    if (xkey[j] & (kKeyBasic | kKeyOutOfLp | kKeyFixed)) continue;
    const double am = primal::col_dot(j, xy2);
    if (std::fabs(am) <= xtolzr) continue;
    const double c = j <= xn ? xcost[j] : 0.0;
    const double t = (c - primal::col_dot(j, xy1)) / am;
    if (t > xbigm) next = std::min(next, t);
  }
  for (int p = 1; p <= xm; ++p) {
    xy1[p] = 0.0;
    xy2[p] = 0.0;
  }
  // 4. A larger M: every big-M cost follows.
  if (next < xinf && next - xbigm > xtolzr) {
    xbigm = next * xpsfac;
    if (xoutlv >= 2 && xlogop == 1) xlogln(rt::list_directed({"- bigM increased: bigm,iter", xbigm, xpiter}));
    for (int v = xn + 1; v <= xj; ++v) {
      if (xcost[v] > 0.0) {
        xcost[v] = xbigm;
      } else if (xcost[v] < 0.0) {
        xcost[v] = -xbigm;
      }
    }
    xrtcod = 1;
    return;
  }
  // 5. No larger M helps: the big-M logicals left count as infeasibilities.
  xpnif = xbmact;
}

}  // namespace orbe
