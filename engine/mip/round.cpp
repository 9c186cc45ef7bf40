// The rounding heuristics: the dispatcher, its six column-choice rules, the
// lock-free completion and the fixing of nonbasic columns at their bounds.
#include "engine/mip/round.h"

#include <algorithm>
#include <cmath>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/numeric.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/ipp/ippstate.h"
#include "engine/lu/basis.h"
#include "engine/mip/branchrules.h"
#include "engine/mip/gaps.h"
#include "engine/mip/fixrepair.h"
#include "engine/mip/heurfix.h"
#include "engine/mip/heuri.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodbr.h"
#include "engine/mip/nodelp.h"
#include "engine/mip/noderec.h"
#include "engine/mip/nodes.h"
#include "engine/mip/pseudocost.h"
#include "engine/mip/result.h"

namespace orbe {

namespace {

using branchrules::cost;
using noderec::unit;

constexpr int kUp = 3;    // raise the lower bound
constexpr int kDown = 4;  // lower the upper bound

// Distance of v to its nearest integer (halves away from zero).
double nearest_gap(double v) { return std::fabs(v - std::round(v)); }
double down_value(double v) { return xflrtl(v); }
double up_value(double v) { return xceitl(v); }

// What one scan of the candidates found: per group the best list position
// and its score, and the lock-free candidates (count in `free`).
struct Scan {
  int pos[2] = {0, 0};  // 0: group A (binary), 1: group B
  double best[2];
  int dir[2] = {0, 0};  // direction the score was taken for (rules 5 and trend)
  int free = 0;
};

// How a rule scores a candidate: `score` gives false when the candidate is
// not scored; a larger score wins when `larger`, else a smaller one.
struct Rule {
  double start_a, start_b;
  bool larger;
};

// The scan of the common choice pattern. `score(j, v, s, dir)` scores a
// candidate that has locks both ways.
template <class Score>
Scan scan(const Rule& rule, Score score) {
  Scan s;
  s.best[0] = rule.start_a;
  s.best[1] = rule.start_b;
  const std::int32_t* up = xuplck();
  const std::int32_t* dn = xdnlck();
  for (int p = 1; p <= xnfrac; ++p) {
    const int j = xlink[p];
    if (xjstat[j] >= 1) continue;
    if (up[j] == 0 || dn[j] == 0) {
      // The per-row blocks hold xm entries; the list of a node LP never
      // holds more basic columns than that.
      if (s.free < xm) {
        ++s.free;
        xapinf[s.free] = j;
        xap[s.free] = p;
      }
      continue;
    }
    double value = 0.0;
    int dir = 0;
    if (!score(j, xxint[j], value, dir)) continue;
    const int g = (xkey[j] & kKeyBinary) ? 0 : 1;
    if (rule.larger ? value > s.best[g] : value < s.best[g]) {
      s.best[g] = value;
      s.pos[g] = p;
      s.dir[g] = dir;
    }
  }
  return s;
}

// The list position the scan chose (group A, else B, else the lock-free
// candidate nearest to an integer), whether it came from the lock-free list,
// and the direction its score was taken for; 0 when none.
int choose(const Scan& s, bool& from_free, int& dir) {
  from_free = false;
  for (int g = 0; g < 2; ++g) {
    if (s.pos[g] != 0) {
      dir = s.dir[g];
      return s.pos[g];
    }
  }
  int pos = 0;
  double best = xinf;
  for (int k = 1; k <= s.free; ++k) {
    const double d = nearest_gap(xxint[xapinf[k]]);
    if (d < best) {
      best = d;
      pos = static_cast<int>(xap[k]);
    }
  }
  from_free = pos != 0;
  dir = 0;
  return pos;
}

// Takes list position p out of the fractional list: the last entry moves in.
void take_out(int p) {
  xlink[p] = xlink[xnfrac];
  xfrac[p] = xfrac[xnfrac];
  --xnfrac;
}

// The value of a downward or upward rounding of v, the upward one only for
// a column with up-locks (rules 5 and trend).
double rounded(int j, double v, bool down) {
  return down || xuplck()[j] == 0 ? down_value(v) : up_value(v);
}

// Ends a rule: the chosen position p with direction dir and value (in the
// column's own units), or xrtcod -1 when p is 0.
void deliver(int p, int dir, double value, int& j, int& d, double& out) {
  if (p == 0) {
    j = 0;
    xrtcod = -1;
    return;
  }
  j = xlink[p];
  d = dir;
  out = value * unit(j);
  take_out(p);
}

// The trend rule and rule 5 give a lock-free pick direction 4 with the
// downward value when it has no up-lock, else direction 3 upward.
void free_pick(int j, double v, int& dir, double& value) {
  if (xuplck()[j] == 0) {
    dir = kDown;
    value = down_value(v);
  } else {
    dir = kUp;
    value = up_value(v);
  }
}

}  // namespace

namespace {

// One rule: the scan with the rule's score, then its direction and value for
// the chosen column (`decide`, told whether the pick came from the lock-free
// list and the direction its score was taken for), then the pick taken out
// of the list.
template <class Score, class Decide>
void pick(const Rule& rule, Score score, Decide decide, int& j, int& dir, double& value) {
  const Scan s = scan(rule, score);
  bool from_free = false;
  int d = 0;
  const int p = choose(s, from_free, d);
  if (p == 0) return deliver(0, 0, 0.0, j, dir, value);
  const int c = xlink[p];
  double v = xxint[c];
  decide(c, from_free, d, v);
  deliver(p, d, v, j, dir, value);
}

// Direction and value of rules 5 and trend: a scored pick rounds the way its
// score was taken, a lock-free one by its up-locks.
void scored_direction(int c, bool from_free, int& d, double& v) {
  if (from_free) {
    free_pick(c, v, d, v);
  } else {
    v = rounded(c, v, d == kDown);
  }
}

// A downward (direction 4) or upward (3) rounding of v.
void round_way(bool down, int& d, double& v) {
  d = down ? kDown : kUp;
  v = down ? down_value(v) : up_value(v);
}

}  // namespace

void xrndlk(int& j, int& dir, double& value) {
  const std::int32_t* up = xuplck();
  const std::int32_t* dn = xdnlck();
  // Fewest locks; among equal counts the candidate nearest to an integer.
  // The score folds both: the count first, the distance (below 1) after it.
  pick(
      Rule{xm + 1.0, xm + 1.0, false},
      [&](int c, double v, double& sc, int&) {
        sc = std::min(up[c], dn[c]) + nearest_gap(v) * 0.5;
        return true;
      },
      [&](int c, bool, int& d, double& v) { round_way(up[c] > dn[c] || up[c] == 0, d, v); }, j, dir, value);
}

void xrndnr(int& j, int& dir, double& value) {
  pick(
      Rule{1.001, 1.001, false},
      [](int, double v, double& sc, int&) {
        sc = nearest_gap(v);
        return true;
      },
      [](int c, bool, int& d, double& v) { round_way(nearest_gap(v) < 0.5 || xuplck()[c] == 0, d, v); }, j, dir,
      value);
}

void xrndob(int& j, int& dir, double& value) {
  pick(
      Rule{xinf, xinf, false},
      [](int c, double v, double& sc, int&) {
        const double shift = (std::round(v) - v) * cost(c);
        sc = xinf;
        const int p0 = xjcp[c], p1 = xjcp[c] + xnenta[c];
        for (int p = p0; p < p1; ++p) {
          double a = std::fabs(xa[p]);
          if (xscflg > 1) a *= xdscal[c] / xdscal[xn + xia[p]];
          if (a == 0.0) continue;
          sc = std::min(sc, shift / a);
        }
        return true;
      },
      [](int c, bool, int& d, double& v) { round_way(!(cost(c) >= 0.0 && xuplck()[c] != 0), d, v); }, j, dir,
      value);
}

void xrndin(int& j, int& dir, double& value) {
  pick(
      Rule{1.0001, xinf, false},
      [](int c, double v, double& sc, int&) {
        sc = std::fabs(xintso[c] - v);
        return true;
      },
      [](int c, bool, int& d, double& v) {
        // The incumbent's value becomes the upper bound below v, else the lower.
        d = xintso[c] - v < 0.0 || xuplck()[c] == 0 ? kDown : kUp;
        v = xintso[c];
      },
      j, dir, value);
}

void xrndpc(int& j, int& dir, double& value) {
  pick(
      Rule{-xinf, -xinf, true},
      [](int c, double v, double& sc, int& d) {
        const double dv = v - xlpsnp[c];
        const double f = nearest_gap(v);
        const double pu = xpcu[c], pd = xpcl[c];
        bool down;
        if (std::fabs(dv) <= 0.4) {
          down = f >= 0.3 ? pu - pd > xtolx : true;
        } else {
          down = dv > xtolx;
        }
        d = down ? kDown : kUp;
        sc = down ? pu * f / (pd + xtolx) : pd * f / (pu + xtolx);
        return true;
      },
      scored_direction, j, dir, value);
}

void xrndtr(int& j, int& dir, double& value) {
  pick(
      Rule{xinf, xinf, false},
      [](int c, double v, double& sc, int& d) {
        const double ref = xlpsnp[c];
        const double dv = v - ref;
        if (dv < -xtolzr) {
          d = kDown;
          sc = (v - down_value(v)) / (ref - v);
          return true;
        }
        if (dv > xtolx) {
          d = kUp;
          sc = (up_value(v) - v) / (v - ref);
          return true;
        }
        return false;
      },
      scored_direction, j, dir, value);
}

void xrndsw(int rule, int& j, int& dir, double& value) {
  switch (rule) {
    case kRoundLocks:
      return xrndlk(j, dir, value);
    case kRoundNearest:
      return xrndnr(j, dir, value);
    case kRoundObjective:
      return xrndob(j, dir, value);
    case kRoundIncumbent:
      return xrndin(j, dir, value);
    case kRoundPseudo:
      return xrndpc(j, dir, value);
    default:
      return xrndtr(j, dir, value);
  }
}

void xrndap(int j, int dir, double value) {
  undo_push(j);
  int status = xjstat[j];
  if (xkey[j] & kKeyBinary) {
    xlb[j] = xub[j] = value;
    xkey[j] |= kKeyFixed;
    status = dir;
  } else {
    const double old_ub = xub[j];
    if (dir == kUp) {
      xlb[j] = value;
    } else {
      xub[j] = value;
    }
    if (std::fabs(xub[j] - xlb[j]) <= xtolfx) {
      if (std::fabs(old_ub - xub[j]) <= xtolfx) {
        xlb[j] = xub[j];
        status = kUp;
      } else {
        xub[j] = xlb[j];
        status = kDown;
      }
      xkey[j] |= kKeyFixed;
    }
  }
  xkey[j] &= ~kKeyFree;
  xjstat[j] = status;
  if (xlotst > 0) {
    int col = j;
    xnodbr(col);
  }
}

void xsvfrl() {
  const int n = std::max(0, std::min(xnfrac, xm - 1));
  xaminf[1] = n;
  for (int t = 1; t <= n; ++t) {
    xaminf[t + 1] = xlink[t];
    xam[t + 1] = xxint[xlink[t]];
  }
}

void xrsfrl() {
  int n = xaminf[1];
  if (n < 0) n = 0;
  if (n > xm - 1) n = xm - 1;
  int k = 0;
  for (int t = 1; t <= n; ++t) {
    const int j = xaminf[t + 1];
    if (j < 1 || j > xn) continue;
    ++k;
    xlink[k] = j;
    xxint[j] = xam[t + 1];
    xfrac[k] = xam[t + 1] - xflrtl(xam[t + 1]);
  }
  xnfrac = k;
}

int xrndrd(int rule, bool& none) {
  const int k = xnfrac / 2 + 1;
  none = false;
  xrtcod = 0;
  for (int t = 0; t < k; ++t) {
    int j = 0, dir = 0;
    double value = 0.0;
    xrndsw(rule, j, dir, value);
    if (xrtcod == -1) {
      xrtcod = 0;
      none = true;
      return t;
    }
    xrndap(j, dir, value);
    if (xrtcod != 0) return t + 1;
  }
  return k;
}

void xrndlf(double* a) {
  xrtcod = 0;
  if (xnfrac < 1) return;
  const std::int32_t* up = xuplck();
  const std::int32_t* dn = xdnlck();
  for (int p = 1; p <= xnfrac; ++p) {
    const int j = xlink[p];
    if (up[j] != 0 && dn[j] != 0) return;
  }
  for (int p = 1; p <= xnfrac; ++p) {
    const int j = xlink[p];
    const double v = xxint[j];
    const bool upward = dn[j] != 0;
    const double r = (upward ? up_value(v) : down_value(v)) * unit(j);
    undo_push(j);
    xlb[j] = xub[j] = r;
    xjstat[j] = upward ? kUp : kDown;
    xkey[j] = (xkey[j] | kKeyFixed) & ~kKeyFree;
  }
  xslvlp(a);
}

void xround(int& rule, double* a) {
  const int r = rule;
  xrtcod = 0;
  // 1.-4. Rounds of choices, each followed by an LP solve.
  while (xrtcod == 0) {
    bool none = false;
    xrndrd(r, none);
    if (none || xrtcod != 0) break;
    xslvlp(a);
    if (xrtcod != 0) break;
    if (xhlkfr == 1) {
      xrndlf(a);
      if (xrtcod != 0) break;
    }
    if (xrelgp() <= xhgap) break;
  }
  // 5. Every bound change undone; the list (and in heuristic mode the root
  //    LP) back. The dive's code survives a successful restore.
  if (xrtcod == -1) xrtcod = 0;
  const int code = xrtcod;
  const int message = xertyp;
  int depth = 0;
  xrstbd(depth);
  if (xbbphs != 2) {
    xrsfrl();
    return;
  }
  if (code >= 8 && r >= 1 && r <= 4) ++xrndcn[r];
  xgtlpn();
  if (xrtcod != 0) return;
  xhfrac();
  if (xrtcod != 0) return;
  xrtcod = code;
  xertyp = message;
}

void xrounde(int& rule, double* a) { xround(rule, a); }

UndoList xswlst() {
  const UndoList kept{xjstck, xmarkj, xnjstk};
  xjstck = xhstck;
  xmarkj = xpmark;
  xnjstk = 0;
  return kept;
}

void xrslst(const UndoList& kept) {
  xjstck = kept.stack;
  xmarkj = kept.marks;
  xnjstk = kept.depth;
}

void xhfxbd() {
  xrtcod = 0;
  bool changed = false;
  for (int j = 1; j <= xn; ++j) {
    if (xjstat[j] != 0 && xjstat[j] != -2) continue;
    if (xkey[j] & kKeyBasic) continue;
    const bool upper = (xkey[j] & kKeyAtUpper) != 0;
    const double b = upper ? xub[j] : xlb[j];
    if (std::fabs(b) >= xinf) continue;
    undo_push(j);
    if (upper) {
      xlb[j] = b;
      xjstat[j] = kUp;
    } else {
      xub[j] = b;
      xjstat[j] = kDown;
    }
    xkey[j] = (xkey[j] | kKeyFixed) & ~kKeyFree;
    if (xlotst != 0) {
      mark_change(j, upper ? 1 : 2);
      changed = true;
    }
  }
  if (changed) {
    int col = 0;
    xnodbr(col);
  }
}

}  // namespace orbe
