// Branching rule 6: pseudo-cost scores with strong branching on the
// unreliable candidates.
#include "engine/mip/brrel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/numeric.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/sorts.h"
#include "engine/ipp/ippstate.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/mip/branch.h"
#include "engine/mip/branchrules.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodbr.h"
#include "engine/mip/nodelp.h"
#include "engine/mip/nodes.h"
#include "engine/mip/pseudocost.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/simplex.h"

namespace orbe {

namespace {

using branchrules::column;

constexpr int kFewObservations = 4;  // a count at or below it leaves a column unreliable
constexpr int kMisses = 4;           // scored candidates in a row below the best that end the trials

// Five sixths on the smaller estimate, one sixth on the larger; a tie
// inside xtolzr counts the first as the smaller.
double weigh(double down, double up) {
  return down - up > xtolzr ? down / 6.0 + 5.0 * up / 6.0 : 5.0 * down / 6.0 + up / 6.0;
}

// The node's LP as the trials find it: status words, primal and basic
// values, reduced costs, the dual's weights, lpsta, the basis head, the
// fractional list with its values and the violated sets behind the rows
// (the LU takes xlink as scratch). Kept here, not in xlpsnp, which holds the
// root LP's values that the heuristics take as their reference.
struct NodeLp : branchrules::LpValues {
  std::vector<std::int32_t> head, link, sets;
  std::vector<double> frac, value;
  int nfrac = 0, nsvio = 0;
  double obj = 0.0;

  void take() {
    LpValues::take();
    head.assign(xh + 1, xh + 1 + xm);
    nfrac = xnfrac;
    nsvio = xnsvio;
    link.assign(xlink + 1, xlink + 1 + nfrac);
    frac.assign(xfrac + 1, xfrac + 1 + nfrac);
    value.resize(static_cast<std::size_t>(nfrac));
    for (int k = 1; k <= nfrac; ++k) {
      const int j = column(k);
      value[static_cast<std::size_t>(k) - 1] = j > 0 ? xxint[j] : 0.0;
    }
    sets.assign(xlink + xm + 1, xlink + xm + 1 + nsvio);
    obj = xlpobj;
  }

  // Everything back; a column fixed meanwhile (a forced change or node bound
  // reduction) keeps its fixed bit, in the copy too. Fresh factors follow.
  void put() {
    for (int v = 1; v <= xj; ++v) {
      std::int32_t& saved = key[static_cast<std::size_t>(v) - 1];
      if (xkey[v] & kKeyFixed) saved |= kKeyFixed;
      xkey[v] = saved;
    }
    put_values();
    std::copy(head.begin(), head.end(), xh + 1);
    std::copy(link.begin(), link.end(), xlink + 1);
    std::copy(frac.begin(), frac.end(), xfrac + 1);
    for (int k = 1; k <= nfrac; ++k) {
      const int j = column(k);
      if (j > 0) xxint[j] = value[static_cast<std::size_t>(k) - 1];
    }
    std::copy(sets.begin(), sets.end(), xlink + xm + 1);
    xnfrac = nfrac;
    xnsvio = nsvio;
    xlpobj = obj;
    xlufdm = 1;
  }
};

// One trial LP: column j limited to x <= b (down) or x >= b + 1 (up)
// directly, not through the undo list, then the bound put back and its fixed
// bit cleared. The code, lpsta and the LP value it reached.
struct TrialEnd {
  int code;
  int status;
  double obj;
};
TrialEnd trial(double* a, int j, bool up, int b) {
  const double unit = xscflg > 1 ? xdscal[j] : 1.0;
  double& bound = up ? xlb[j] : xub[j];
  const double kept = bound;
  bound = (up ? b + 1.0 : static_cast<double>(b)) * unit;
  xkey[j] &= ~kKeyFree;
  if (std::fabs(xub[j] - xlb[j]) <= xtolfx) xkey[j] |= kKeyFixed;
  xrtcod = 0;
  xrltry(a);
  const TrialEnd end{xrtcod, lpsta, xlpobj};
  bound = kept;
  xkey[j] &= ~kKeyFixed;
  return end;
}

// A trial's gain as an observation of column j in its direction, averaged
// in single precision over the count; a gain below xtolfx records nothing.
// The gain (0 below xtolfx).
double observe(int j, bool up, double gain, double f) {
  if (gain < xtolfx) return 0.0;
  const double moved = up ? 1.0 - f : f;
  if (!(moved > 0.0)) return gain;
  std::int32_t& count = up ? xpcinu[j] : xpcinl[j];
  float& cost = up ? xpcu[j] : xpcl[j];
  ++count;
  const float c = static_cast<float>(count);
  cost = ((c - 1.0f) * cost + static_cast<float>(gain / moved)) / c;
  return gain;
}

// How the trials of one candidate ended.
enum class Tried {
  kScored,   // both trials gave a gain: the candidate has a score
  kUnscored, // cut off, integral or forced: no score
  kEmpty,    // the node is empty
  kFailed,   // a trial solve failed with a message (xrtcod kept)
};

// A trial code that is none of xlsub's outcomes: a failure with a message.
bool failed(int code) { return code > 9 || (code != 0 && code < 7); }

// Both trials of candidate j (branching value b, fractional part f) against
// the node's value z0, the node's LP put back after each; forced counts the
// changes forced at the node, gain receives the down and up gains of a
// scored candidate.
Tried trials(double* a, int j, int b, double f, double z0, NodeLp& node, double gain[2], int& forced) {
  bool scored = true;
  for (int t = 0; t < 2; ++t) {
    const bool up = t == 1;
    const TrialEnd e = trial(a, j, up, b);
    if (failed(e.code)) {
      node.put();
      xrtcod = e.code;
      return Tried::kFailed;
    }
    if (e.code > 7) {
      // Integral (recorded by the solve): observed, no score, no second trial.
      if (xoutlv >= 3) xlogln("INT");
      observe(j, up, e.obj - z0, f);
      node.put();
      return Tried::kUnscored;
    }
    if (e.code < 7) {
      gain[t] = observe(j, up, e.obj - z0, f);
      node.put();
      continue;
    }
    if (e.status != 1) {
      // Cut off by the bound: nothing observed; the other trial still runs.
      node.put();
      scored = false;
      continue;
    }
    // The trial child is empty: the node takes the other side (on its undo
    // list) and node bound reduction runs from the column.
    int col = j, value = b, sign = up ? -1 : 1, flag = 1;
    if (xjstat[j] == 0) sign = -sign;
    xrtcod = 0;
    lpsta = 0;
    xapbrn(col, value, sign, flag);
    if (xrtcod == 0) {
      ++forced;
      xnodbr(col);
    }
    const bool empty = xrtcod == 7;
    xrtcod = 0;
    node.put();
    if (empty) return Tried::kEmpty;
    if (up) return Tried::kUnscored;
    // After the down trial the node LP again with the change in force; its
    // rise is in neither trial's direction, so it is not observed.
    xrltry(a);
    const int rc = xrtcod;
    xrtcod = 0;
    node.put();
    if (failed(rc)) {
      xrtcod = rc;
      return Tried::kFailed;
    }
    if (rc > 7 && xoutlv >= 3) xlogln("INT");
    return rc == 7 ? Tried::kEmpty : Tried::kUnscored;
  }
  return scored ? Tried::kScored : Tried::kUnscored;
}

}  // namespace

void xbrrel(double* a) {
  xrtcod = 0;
  xjbrvar = 0;
  // Phase 1: pseudo-cost scores, missing costs replaced by the means; the
  // unreliable candidates listed with `list`.
  float down_mean = 0.0f, up_mean = 0.0f;
  const auto mean = [](float& cache, int mode) {
    if (cache < xtolzr) xpcavg(mode, cache);
    return cache;
  };
  int pick = 0, pick_k = 0, unreliable = 0;
  const auto phase1 = [&](bool list) {
    double best = -xinf;
    pick = pick_k = 0;
    for (int k = 1; k <= xnfrac; ++k) {
      const int j = column(k);
      if (j == 0 || xjstat[j] > 0) continue;
      const double f = static_cast<float>(xfrac[k]);
      const double p = xpcinl[j] != 0 ? xpcl[j] : mean(down_mean, 1);
      const double q = xpcinu[j] != 0 ? xpcu[j] : mean(up_mean, 2);
      const double score = weigh(f * p, (1.0 - f) * q);
      if (score - best > xtolx) {
        pick = j;
        pick_k = k;
        best = score;
      }
      if (list && (xpcinl[j] <= kFewObservations || xpcinu[j] <= kFewObservations) && unreliable < xmmax) {
        // The candidate list by list position, its scores beside it (per-row
        // blocks: a fractional list holds at most as many columns as rows).
        ++unreliable;
        xapinf[unreliable] = k;
        xam[unreliable] = score;
      }
    }
  };
  phase1(true);
  int tried = 0;
  int forced = 0;  // changes forced at the node by infeasible trials
  if (unreliable > 0 && xnfrac > 1) {
    // Phase 2: strong branching on the unreliable candidates, best first.
    xsrtab(xam, xapinf, 1, unreliable);
    const int lptyp = xlptyp, djscl = xdjscl, level = xoutlv;
    xlufdm = 1;
    xlptyp = 2;
    xdjscl = 3;
    if (xnodes == 0 && xpcini != 2) xsbits = xsblps = 0;
    const double per_lp =
        (static_cast<double>(xiter) - xsbits) / std::max(1.0, static_cast<double>(xnprlp) + xndulp - xsblps);
    xsblim = std::max(2, branchrules::as_value(xceitl(per_lp)));
    const int iter0 = xiter, lps0 = xnprlp + xndulp;
    if (xoutlv > 1) xoutlv -= 1;
    NodeLp node;
    node.take();
    const double z0 = node.obj;
    double sb_best = -xinf, sb_d = 0.0;
    int misses = 0;
    Tried end = Tried::kScored;
    for (int c = 1; c <= unreliable && misses < kMisses; ++c) {
      const int k = xapinf[c];
      const int j = column(k);
      if (j == 0 || xjstat[j] > 0) continue;
      ++tried;
      const double v = xxint[j], f = xfrac[k], d = branchrules::distance(j);
      const int b = branchrules::as_value(xflrtl(v));
      double gain[2] = {0.0, 0.0};
      end = trials(a, j, b, f, z0, node, gain, forced);
      if (end == Tried::kEmpty || end == Tried::kFailed) break;
      if (end != Tried::kScored) continue;
      // The candidate's score against the best so far.
      const double sb = weigh(gain[0], gain[1]);
      if (sb - sb_best > xtolx || (std::fabs(sb - sb_best) <= xtolx && d > sb_d)) {
        pick = j;
        pick_k = k;
        sb_best = sb;
        sb_d = d;
        misses = 0;
      } else if (sb < sb_best - xtolx) {
        ++misses;
      }
    }
    // Cleanup.
    xlptyp = lptyp;
    xoutlv = level;
    xlpobj = z0;
    xdjscl = djscl;
    xnfrac = node.nfrac;
    xsblim = 0;
    xsbits += xiter - iter0;
    xsblps += xnprlp + xndulp - lps0;
    if (end == Tried::kEmpty) {
      int depth = xnfix;
      xrstbd(depth);
      xrtcod = 7;
    }
    if (end == Tried::kEmpty || end == Tried::kFailed) {
      if (xoutlv >= 3) xlogfm("(A,T30,3I8)", {" - xbrrel: rc j tried", xrtcod, 0, tried});
      return;
    }
  }
  // Final step: the chosen column, its side by its own estimates. A phase-1
  // choice that a forced change fixed meanwhile cannot be branched on (both
  // children would be dropped with the node's region): the best phase-1
  // score among the columns still free takes its place.
  xrtcod = 0;
  if (pick > 0 && xjstat[pick] > 0) phase1(false);
  if (pick == 0 && forced > 0) {
    // The forced changes fixed every fractional column: the node's LP as it
    // now stands decides, which may be integral, empty or fractional again
    // (without a choice the node would be closed unsolved).
    xslvlp(a);
    if (xrtcod == 0) {
      phase1(false);
    } else {
      if (xrtcod >= 7) xrtcod = 7;  // solved or empty: nothing to branch on
      if (xoutlv >= 3) xlogfm("(A,T30,3I8)", {" - xbrrel: rc j tried", xrtcod, 0, tried});
      return;
    }
  }
  if (pick > 0) {
    const double v = xxint[pick], f = xfrac[pick_k];
    xbrval = branchrules::branch_value(pick);
    xerre1 = v - std::trunc(v);
    xjbrvar = f * xpcl[pick] - (1.0 - f) * xpcu[pick] > xtolzr ? pick : -pick;
  }
  if (xoutlv >= 3) xlogfm("(A,T30,3I8)", {" - xbrrel: rc j tried", xrtcod, xjbrvar, tried});
}

}  // namespace orbe
