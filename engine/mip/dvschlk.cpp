// Local search type 5: the schedule of the rounding rules, the lock-free
// fixing and the lock-ordered rounding dive.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/numeric.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/ipp/ippstate.h"
#include "engine/lu/basis.h"
#include "engine/mip/dive.h"
#include "engine/mip/dvsch.h"
#include "engine/mip/fixrepair.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodbr.h"
#include "engine/mip/noderec.h"
#include "engine/mip/nodelp.h"
#include "engine/mip/nodes.h"
#include "engine/mip/round.h"
#include "engine/simplex/lpstate.h"

namespace orbe {

namespace {

using noderec::unit;
bool free_integer(int j) { return xjstat[j] == 0 || xjstat[j] < -1; }

// The lock counts (engine/mip/fixrepair.h).
int up_locks(int j) { return xuplck()[j]; }
int down_locks(int j) { return xdnlck()[j]; }

// Fixes column j at the stored value v with status st (3 or 4): pushed on
// the undo list, fixed bit set, free bit cleared.
void fix_at(int j, double v, int st) {
  undo_push(j);
  xlb[j] = xub[j] = v;
  xjstat[j] = st;
  xkey[j] = (xkey[j] | kKeyFixed) & ~kKeyFree;
}

// The start of both lock dives: the integral free columns fixed, then node
// bound reduction over the undo list when xlotst > 0. False when the node
// became empty.
bool start_dive() {
  xrtcod = 0;
  xlsfxi();
  if (xlotst <= 0) return true;
  int col = 0;
  xnodbr(col);
  return xrtcod == 0;
}

// Every bound above the root fixings back, the code kept.
void restore_root() {
  const int code = xrtcod;
  int depth = xnfix;
  xrstbd(depth);
  xrtcod = code;
}

// The cost of moving column j by `step` units (unscaled).
double cost_change(int j, double step) { return std::fabs(xcost[j] * unit(j) * step); }

}  // namespace

int xlsfxi() {
  int count = 0;
  for (int j = 1; j <= xn; ++j) {
    if (!free_integer(j)) continue;
    const double d = unit(j);
    const double v = xbbphs == 2 ? xlpsnp[j] : xx[j] / d;
    const double n = std::round(v);
    if (std::fabs(v - n) > xtolin) continue;
    fix_at(j, n * d, std::fabs(v - xub[j] / d) <= xtolin ? 3 : 4);
    ++count;
  }
  return count;
}

// The schedule of the rounding rules.
void xlsdst(double* a) {
  xrtcod = 0;
  bool due[6] = {false, false, false, false, false, false};
  bool any = false;
  for (int k = 1; k <= 5; ++k) {
    due[k] = xnodes >= xlsnxt[k] && (k != 4 || xnints > 0);
    any = any || due[k];
  }
  if (!any) return;
  // The nonbasic columns fixed at their bounds; an empty node undoes it.
  xhfxbd();
  if (xrtcod == 7) {
    restore_root();
    xrtcod = 0;
    return;
  }
  if (xrtcod != 0) return;
  // The fractional list kept for every rule, where each dive gives it back.
  xsvfrl();
  // The dives run on the second undo list.
  std::int32_t* const stack = xjstck;
  std::int16_t* const marks = xmarkj;
  const int depth = xnjstk;
  xjstck = xhstck;
  xmarkj = xpmark;
  xnjstk = 0;
  for (int k = 1; k <= 5; ++k) {
    if (!due[k]) continue;
    xrsfrl();
    int rule = k;
    xrounde(rule, a);
    if (xrtcod == 1 || xrtcod == 6) break;
    if (xrtcod > 7) ++xrndcn[k];
    xrtcod = 0;
    const int per = std::max(1, xnlbab);
    xlsnxt[k] = xnodes + std::max(10 * per, xnodes / ((xrndcn[k] + 1) * per));
  }
  xjstck = stack;
  xmarkj = marks;
  xnjstk = depth;
}

// The lock-free fixing with re-solves.
void xlslck(double* a) {
  if (!start_dive()) {
    restore_root();
    return;
  }
  for (bool first = true;; first = false) {
    // Every fractional free column to the side without locks; one locked
    // both ways ends the dive. The first LP also sees the start's fixings.
    int fixed = 0;
    bool locked = false;
    for (int t = 1; t <= xnfrac && !locked; ++t) {
      const int j = xlink[t];
      if (!free_integer(j)) continue;
      const double v = xxint[j], d = unit(j);
      if (down_locks(j) == 0) {
        fix_at(j, xflrtl(v) * d, 4);
      } else if (up_locks(j) == 0) {
        fix_at(j, xceitl(v) * d, 3);
      } else {
        locked = true;
        continue;
      }
      ++fixed;
    }
    if (locked || (fixed == 0 && !first)) break;
    xslvlp(a);
    if (xrtcod != 0) break;
  }
  restore_root();
}

// The lock-ordered rounding dive with row repair.
void xlsdiv(double* a) {
  if (!start_dive()) {
    restore_root();
    return;
  }
  // The candidates: the fractional free columns of the LP solution.
  std::vector<int> cands;
  std::vector<double> value(static_cast<std::size_t>(xn) + 1, 0.0);
  std::vector<char> is_cand(static_cast<std::size_t>(xn) + 1, 0);
  for (int t = 1; t <= xnfrac; ++t) {
    const int j = xlink[t];
    if (j < 1 || j > xn || !free_integer(j) || is_cand[j]) continue;
    cands.push_back(j);
    is_cand[j] = 1;
    value[j] = xxint[j];
  }
  std::vector<char> tested(static_cast<std::size_t>(std::max(xm, 0)) + 1, 0);
  std::vector<int> violated;  // rows found violated, waiting for a repair
  // Fixes candidate j up or down and tests the rows of j not tested before.
  const auto round_fix = [&](int j, bool up) {
    const double v = value[j];
    fix_at(j, (up ? xceitl(v) : xflrtl(v)) * unit(j), up ? 3 : 4);
    is_cand[j] = 0;
    for (int p = xjcp[j]; p < xjcp[j] + xnenta[j]; ++p) {
      int i = xia[p];
      if (i < 1 || i > xm || tested[i] || xinact[i] <= 1) continue;
      tested[i] = 1;
      int code = 0, flag = 0;
      double amount = 0.0;
      xrwvio(i, code, flag, amount);
      if (code != 0) violated.push_back(code == 1 ? i : -i);
    }
  };
  std::size_t left = cands.size();
  while (left > 0 || !violated.empty()) {
    if (!violated.empty()) {
      // The row's candidate whose repairing rounding has the fewest locks.
      const int signed_row = violated.back();
      violated.pop_back();
      const int i = std::abs(signed_row);
      const bool lower_activity = signed_row > 0;
      int best = 0;
      bool best_up = false;
      int best_locks = 0;
      double best_cost = 0.0;
      for (int p = xirp[i]; p < xirp[i] + xrentr[i]; ++p) {
        const int j = xja[p];
        if (!is_cand[j]) continue;
        const bool up = (xar[p] > 0.0) != lower_activity;
        const int locks = up ? up_locks(j) : down_locks(j);
        const double f = value[j] - xflrtl(value[j]);
        const double cost = cost_change(j, up ? 1.0 - f : f);
        if (best == 0 || locks < best_locks || (locks == best_locks && cost < best_cost)) {
          best = j;
          best_up = up;
          best_locks = locks;
          best_cost = cost;
        }
      }
      if (best == 0) {
        // Nothing left to repair the row with: no LP.
        xrtcod = 7;
        restore_root();
        return;
      }
      round_fix(best, best_up);
      --left;
      continue;
    }
    // The candidate with the largest lock count, toward fewer locks.
    int best = 0;
    bool best_up = false;
    int best_locks = -1;
    double best_cost = 0.0;
    for (const int j : cands) {
      if (!is_cand[j]) continue;
      const int up = up_locks(j), down = down_locks(j);
      const bool go_up = up < down;
      const double f = value[j] - xflrtl(value[j]);
      const double cost = cost_change(j, go_up ? 1.0 - f : f);
      const int locks = std::max(up, down);
      if (locks > best_locks || (locks == best_locks && cost < best_cost)) {
        best = j;
        best_up = go_up;
        best_locks = locks;
        best_cost = cost;
      }
    }
    if (best == 0) break;
    round_fix(best, best_up);
    --left;
  }
  // Everything rounded and no row violated: the LP decides.
  xslvlp(a);
  restore_root();
}

}  // namespace orbe
