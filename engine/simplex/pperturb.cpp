// engine/simplex/pperturb.cpp — the bound perturbation of the primal
// simplex against stalling at degenerate vertices, and its undo.
//
// A basic variable sitting at a bound gets that bound moved outwards by
// xppert * r (r drawn from xrandm), in the model bounds and in the basic
// bounds of its position; bit 3 (lower) or bit 4 (upper) marks it, so a bound
// moves at most once until the undo. Every moved bound keeps its earlier
// value, and the undo puts exactly that value back. Perturbations live within
// one call of the simplex driver, which undoes them before it hands the LP to
// the dual simplex and on every exit; so they are made only when the dual's
// blocks are laid out.
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/clock.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/primal.h"

namespace orbe {

namespace {

// A moved bound and its value before the move.
struct MovedBound {
  int var;
  bool upper;
  double before;
};
std::vector<MovedBound> g_moved;  // moved bounds of the perturbations in force
std::int32_t g_seed = 1;          // seed of the perturbation amounts

constexpr int kDualRowStarts = 82;  // block xdirp, laid out only when the dual simplex can run

}  // namespace

// Perturbs the bounds at which basic variables sit.
void xpperb() {
  // 1. Only when the dual simplex can finish the LP after the undo (its
  //    blocks are laid out). Trace; a first perturbation starts the amounts
  //    from seed 1.
  if (xblktb[kDualRowStarts].len < 1) return;
  if (xoutlv >= 2) xlogfm("(1X,A)", {"- perturb model - primal"});
  if (xnpprt == 0) {
    g_seed = 1;
    g_moved.clear();
  }
  ++xnpprt;
  // 2. Basic variables at a finite bound of a proper range; a big-M logical
  //    keeps the bounds the treatment relaxed.
  for (int i = 1; i <= xm; ++i) {
    const int j = xh[i];
    if (xusebm > 0 && j > xn && xcost[j] != 0.0) continue;
    const double l = xlb[j], u = xub[j], x = xbxx[i];
    const bool lo = l > -xinf, up = u < xinf;
    std::int32_t& key = xkey[j];
    if (lo && l < u && std::fabs(x - xblb[i]) <= xtolzr) {
      if (key & kKeyLbPerturbed) continue;
      const double r = xrandm(g_seed);
      g_moved.push_back({j, false, l});
      xlb[j] = xblb[i] = l - xppert * r;
      key |= kKeyLbPerturbed;
    } else if (up && (!lo || l < u) && std::fabs(x - xbub[i]) <= xtolzr) {
      if (key & kKeyUbPerturbed) continue;
      const double r = xrandm(g_seed);
      g_moved.push_back({j, true, u});
      xub[j] = xbub[i] = u + xppert * r;
      key |= kKeyUbPerturbed;
    }
  }
}

// Puts every perturbed bound back to its value before the perturbation.
void xpundo() {
  if (xnpprt <= 0) return;
  if (xoutlv >= 2) xlogfm("(1X,A)", {"- undo primal pertubation"});
  // 1. Basic bounds of the positions that hold a perturbed variable.
  std::vector<int> where(static_cast<std::size_t>(xj) + 1, 0);
  for (int i = 1; i <= xm; ++i) where[xh[i]] = i;
  for (const MovedBound& b : g_moved) {
    const int i = where[b.var];
    if (i == 0 || !(xkey[b.var] & kKeyBasic)) continue;
    if (b.upper) {
      if (xbub[i] == xub[b.var]) xbub[i] = b.before;
    } else if (xblb[i] == xlb[b.var]) {
      xblb[i] = b.before;
    }
  }
  // 2. Model bounds and marks; a nonbasic variable that sits at a perturbed
  //    bound moves with it.
  for (const MovedBound& b : g_moved) {
    std::int32_t& key = xkey[b.var];
    const bool basic = (key & kKeyBasic) != 0;
    if (b.upper) {
      xub[b.var] = b.before;
      if (!basic && (key & kKeyAtUpper)) xx[b.var] = b.before;
      key &= ~kKeyUbPerturbed;
    } else {
      xlb[b.var] = b.before;
      if (!basic && !(key & kKeyAtUpper)) xx[b.var] = b.before;
      key &= ~kKeyLbPerturbed;
    }
  }
  g_moved.clear();
  xnpprt = 0;
}

}  // namespace orbe
