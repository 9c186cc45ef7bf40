// Set branching: the split of a member list and the set passes of the
// branching rules.
#include "engine/mip/setbr.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/ipp/ippstate.h"
#include "engine/lu/basis.h"
#include "engine/mip/branch.h"
#include "engine/mip/branchrules.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodelp.h"
#include "engine/mip/pseudocost.h"

namespace orbe {

using namespace branchrules;

void xsetsp(int& k, int& first, int& last, int& mode, int& split, int& nleft, int& nright, double& lpc,
            double& rpc) {
  const auto member = [mode](int p) { return mode == 1 ? xsovar[p] : xja[p]; };
  // A member's weight: its unscaled value, relative to its upper bound when
  // that is finite (relative to an infinite one every member would weigh 0
  // and no set with open members could be split).
  const auto weight = [](int j) {
    const double f = xscflg > 1 ? xdscal[j] : 1.0;
    const double x = xx[j] / f, ub = xub[j] / f;
    return ub > 0.0 && xub[j] < xinf ? x / ub : x;
  };
  // 1. Count, sum and largest weight of the positive members, the first and
  //    the last of them.
  int p = 0, first_positive = 0, last_positive = 0;
  double sum = 0.0, largest = 0.0;
  for (int q = first; q <= last; ++q) {
    const double w = weight(member(q));
    if (w <= xtolin) continue;
    ++p;
    sum += w;
    largest = std::max(largest, w);
    if (first_positive == 0) first_positive = q;
    last_positive = q;
  }
  // 2. A row needs four positive members.
  xrtcod = 0;
  if (mode == 0 && p < 4) {
    xrtcod = 1;
    return;
  }
  // 3. The threshold and the split position, the first member whose running
  //    weight sum reaches it.
  const double t = largest >= sum / 2.0 ? largest + xtolin : sum / 2.0;
  double running = 0.0;
  int at = 0;
  for (int q = first; q <= last && at == 0; ++q) {
    running += weight(member(q));
    if (running >= t) at = q;
  }
  // The child of the left part keeps the split's predecessor free when the
  // split member is of an S2 set: a left part whose only positive member is
  // that predecessor would leave the node's point in that child, which
  // would then split the same way again. The split moves up to the second
  // member after the first positive one (a violated S2 set has a positive
  // member that far on).
  if (at != 0 && (xkey[member(at)] & kKeyS2) && at < first_positive + 2 && first_positive + 2 <= last_positive)
    at = first_positive + 2;
  // 4. The left part before the split position, the right part from it on.
  double left_cost = -xinf, right_cost = -xinf, left_sum = 0.0, lp = 0.0, rp = 0.0;
  int left = 0;
  for (int q = first; q <= last && at != 0; ++q) {
    const int j = member(q);
    const double w = weight(j);
    const bool positive = w > xtolin;
    if (q < at) {
      left_cost = std::max(left_cost, cost(j));
      if (positive) {
        ++left;
        lp += static_cast<double>(xpcl[j]) * w;
        left_sum += w;
      }
    } else {
      right_cost = std::max(right_cost, cost(j));
      if (positive) rp += static_cast<double>(xpcl[j]) * w;
    }
  }
  // 5. The split.
  if (at == 0) {
    xrtcod = 1;
    return;
  }
  nleft = left;
  nright = p - left;
  lpc = lp;
  rpc = rp;
  split = member(at);
  xcospi[split] = std::max(left_cost, right_cost);
  xfrac[k] = left_sum;
}

namespace {

// A set or row the pass may branch on.
struct Split {
  int code = 0;   // branching code of the set or row (0: none)
  int split = 0;  // split member
  int k = 0;      // list position of its left sum in xfrac
  int p = 0;      // positive members
  double lpc = 0.0, rpc = 0.0;
  double key = 0.0;   // xcospi(split) as the split wrote it
  double left = 0.0;  // the left part's weight sum
};

// Evaluates set s at list position k, or row r (mode 0) into the scratch
// position k; false when it cannot be split.
bool evaluate(int id, int k, int mode, Split& out) {
  int first = mode == 1 ? xsoptr[id] : xirp[id];
  int last = mode == 1 ? xsoptr[id + 1] - 1 : xirp[id] + xrentr[id] - 1;
  int split = 0, nleft = 0, nright = 0;
  double lpc = 0.0, rpc = 0.0;
  xsetsp(k, first, last, mode, split, nleft, nright, lpc, rpc);
  if (xrtcod != 0) {
    xrtcod = 0;
    return false;
  }
  out.code = mode == 1 ? xn + xm + id : xn + xm + xnsose + id;
  out.split = split;
  out.k = k;
  out.p = nleft + nright;
  out.lpc = lpc;
  out.rpc = rpc;
  out.key = xcospi[split];
  out.left = xfrac[k];
  return true;
}

// Branches on a set or row: the signed code, the split member as the value.
void choose_split(const Split& s, int sign) {
  xjbrvar = sign * s.code;
  xbrval = s.split;
  xbrspl = s.split;
  xcospi[s.split] = s.key;
  xfrac[s.k] = s.left;
  xerre1 = s.left;
}

// The better of two candidates by `better`, over the violated sets (and,
// when `rows`, the clique-marked rows); the winner's split, code 0 when none.
template <class Better>
Split best_split(bool rows, Better better) {
  Split best, cand;
  for (int i = 1; i <= xnsvio; ++i) {
    const int s = xlink[xm + i];
    if (s < 1 || s > xnsose) continue;
    if (evaluate(s, xm + i, 1, cand) && (best.code == 0 || better(cand, best))) best = cand;
  }
  if (rows) {
    // The rows' left sums go to the position after the violated sets.
    const int scratch = xm + xnsvio + 1;
    for (int r = 1; r <= xm; ++r) {
      if ((xrkey[r] & kRowClique) && evaluate(r, scratch, 0, cand) && (best.code == 0 || better(cand, best)))
        best = cand;
    }
  }
  return best;
}

// Rule 5's estimates of a split: D = its left sum, U = its right sum of
// pseudo-cost weights, or, when set s has pseudo costs of its own at index
// xn + s, its left weight sum times its up cost and the rest times its down
// cost.
void estimates(const Split& s, double& d, double& u) {
  d = s.lpc;
  u = s.rpc;
  const int set = s.code - xn - xm;
  if (set < 1 || set > xnsose) return;
  const float down = xpcl[xn + set], up = xpcu[xn + set];
  if (down > 0.0f && up > 0.0f && std::isfinite(down) && std::isfinite(up)) {
    d = s.left * static_cast<double>(up);
    u = (1.0 - s.left) * static_cast<double>(down);
  }
}

}  // namespace

bool xsetfs(int rule) {
  if (xnsvio <= 0) return false;
  xbrsos(rule);
  return true;
}

void xbrsvf() {
  xjbrvar = 0;
  xrtcod = 0;
  Split s;
  for (int i = 1; i <= xnsvio; ++i) {
    const int set = xlink[xm + i];
    if (set >= 1 && set <= xnsose && evaluate(set, xm + i, 1, s)) {
      choose_split(s, 1);
      return;
    }
  }
}

namespace {

void set_pass(int rule) {
  xjbrvar = 0;
  xrtcod = 0;
  switch (rule) {
    case 0:
    case 1: {
      // The split member with the largest (rule 0) or smallest key, first of
      // equals, as an ordinary column while it is a free integer column.
      const int dir = rule == 0 ? -1 : 1;
      const Split s = best_split(false, [dir](const Split& a, const Split& b) {
        return (a.key - b.key) * dir < 0.0;
      });
      if (s.code == 0) return;
      const int j = s.split;
      if (xjstat[j] == 0 || xjstat[j] == -2) {
        choose(dir * j, distance(j), true);
      } else {
        // A continuous or fixed member cannot be split as a column without
        // losing points of the set's region: the set itself is split.
        choose_split(s, 1);
      }
      return;
    }
    case 2: {
      // The largest left sum; within xtolin the smaller key.
      const Split s = best_split(false, [](const Split& a, const Split& b) {
        return a.left > b.left + xtolin || (std::fabs(a.left - b.left) <= xtolin && a.key < b.key);
      });
      if (s.code != 0) choose_split(s, 1);
      return;
    }
    case 3:
    case 7: {
      // The largest key; within xtolzr the larger left sum.
      const Split s = best_split(false, [](const Split& a, const Split& b) {
        return a.key - b.key > xtolzr || (std::fabs(a.key - b.key) <= xtolzr && a.left > b.left);
      });
      if (s.code != 0) choose_split(s, 1);
      return;
    }
    case 5: {
      // Rule 5's weighted score of the two estimates; within xtolx the more
      // positive members.
      const auto score = [](const Split& s, int& sign) {
        double d = 0.0, u = 0.0;
        estimates(s, d, u);
        sign = d > u ? 1 : -1;
        return d > u ? xbrwhi * d + xbrwlo * u : xbrwlo * d + xbrwhi * u;
      };
      const Split s = best_split(xclsos == 1, [&score](const Split& a, const Split& b) {
        int sa = 0, sb = 0;
        const double va = score(a, sa), vb = score(b, sb);
        return va - vb > xtolx || (std::fabs(va - vb) <= xtolx && a.p > b.p);
      });
      if (s.code == 0) return;
      int sign = 1;
      score(s, sign);
      choose_split(s, sign);
      return;
    }
    default:
      return;
  }
}

}  // namespace

void xbrsos(int& rule) {
  set_pass(rule);
  if (xoutlv >= 3) xlogfm("(A,T30,3I8)", {" - xbrsos: rule j value", rule, xjbrvar, xbrval});
}

}  // namespace orbe
