// engine/mip/branchrules.h — what the branching rules (engine/mip/branch.h)
// share: the candidates' values, the choice they leave, and the two scans
// that several rules run.
#pragma once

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
#include "engine/lu/basis.h"
#include "engine/mip/branch.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodelp.h"
#include "engine/mip/pseudocost.h"
#include "engine/mip/rcfix.h"
#include "engine/simplex/lpstate.h"

namespace orbe::branchrules {

// The column at position k of the fractional list (a negated entry by its
// magnitude), 0 when the entry names no column.
inline int column(int k) {
  const int j = std::abs(xlink[k]);
  return j >= 1 && j <= xn ? j : 0;
}
// The unscaled objective coefficient of column j.
inline double cost(int j) { return xscflg > 1 ? xcost[j] * xdscal[j] : xcost[j]; }
// d(v) of column j: the distance of its value to the nearest integer.
inline double distance(int j) {
  double v = xxint[j];
  return xdstin(v);
}
// d(v) / |v|.
inline double relative_distance(int j) {
  const double v = std::fabs(xxint[j]);
  return v > 0.0 ? distance(j) / v : distance(j);
}
// True when the value of column j rounds up.
inline bool rounds_up(int j) { return std::round(xxint[j]) > xxint[j]; }

// A bound as a branching value, kept inside the 32-bit range.
inline int as_value(double b) {
  if (!(b > -2147483647.0)) return -2147483647;
  if (b > 2147483646.0) return 2147483646;
  return static_cast<int>(b);
}
// The branching value of column j: floor(v + xtolin).
inline int branch_value(int j) { return as_value(xflrtl(xxint[j])); }
// The value at which the fallback splits column j: its lower bound, unscaled
// and rounded; an infinite lower bound splits below the upper bound, two
// infinite bounds at 0.
inline int split_at_lower(int j) {
  const double f = xscflg > 1 ? xdscal[j] : 1.0;
  const double l = xlb[j], u = xub[j];
  if (l > -xinf) return as_value(std::round(l / f));
  if (u < xinf) return as_value(std::round(u / f) - 1.0);
  return 0;
}

// Leaves the choice: the signed code, the fraction word and, for a column
// choice that carries one, the branching value of the column.
inline void choose(int code, double word, bool value) {
  xjbrvar = code;
  xerre1 = word;
  if (value) xbrval = branch_value(std::abs(code));
}

// The free column among the first `count` list entries (free binaries alone
// with `binaries`) with the largest cost (dir -1) or the smallest (dir +1),
// the first of equals; 0 when none competes.
inline int cost_pass(int dir, int count, bool binaries) {
  double best = xinf * dir;
  int pick = 0;
  for (int k = 1; k <= count; ++k) {
    const int j = column(k);
    if (j == 0 || xjstat[j] > 0 || (binaries && xjstat[j] != 0)) continue;
    const double key = cost(j);
    if ((key - best) * dir < 0.0) {
      best = key;
      pick = j;
    }
  }
  return pick;
}

// The free column of the list with the largest key(j), the first of
// equals; 0 when none is free.
template <class KeyFn>
int largest_pass(KeyFn key) {
  double best = -xinf;
  int pick = 0;
  for (int k = 1; k <= xnfrac; ++k) {
    const int j = column(k);
    if (j == 0 || xjstat[j] > 0) continue;
    const double v = key(j);
    if (v > best) {
      pick = j;
      best = v;
    }
  }
  return pick;
}

// The two classes of rules 3 and 7 over free binary j: once a first-class
// column (kKeyFirstClass) is seen the plain ones no longer compete (false),
// and the first first-class column resets the comparison value `best`.
inline bool class_competes(int j, bool& first_class, double& best) {
  if (xkey[j] & kKeyFirstClass) {
    if (!first_class) best = -xinf;
    first_class = true;
    return true;
  }
  return !first_class;
}

// A pseudo-cost score with the sign of its branching.
struct Score {
  double value;
  int sign;
};
// The column a pseudo-cost scan chose (0: none), its sign and its f.
struct Scored {
  int j = 0;
  int sign = 1;
  double f = 0.0;
};
// Scans the free columns of the list with D = xpcl(j) * f and U = xpcu(j) *
// (1 - f) (single-precision costs, double products) and score(D, U): a score
// above the best by more than xtolx wins; one within xtolx (`closed`: also at
// exactly xtolx) wins with a larger d(v).
template <class ScoreFn>
Scored pseudo_cost_pass(ScoreFn score, bool closed) {
  Scored s;
  double best = -xinf, best_d = 0.0;
  for (int k = 1; k <= xnfrac; ++k) {
    const int j = column(k);
    if (j == 0 || xjstat[j] > 0) continue;
    const double f = xfrac[k];
    const double down = static_cast<double>(xpcl[j]) * f;
    const double up = static_cast<double>(xpcu[j]) * (1.0 - f);
    const Score sc = score(down, up);
    const double d = distance(j), gap = std::fabs(sc.value - best);
    if (sc.value - best > xtolx || ((closed ? gap <= xtolx : gap < xtolx) && d > best_d)) {
      s = Scored{j, sc.sign, f};
      best = sc.value;
      best_d = d;
    }
  }
  return s;
}

// The node LP's solution as the trials of the strong-branching rules find
// it: status words, values, reduced costs, basic values, dual weights and
// lpsta. Each rule restores the status words its own way; the rest comes
// back by put_values.
struct LpValues {
  std::vector<std::int32_t> key;
  std::vector<double> x, bx, dj, beta;
  int status = 0;
  void take() {
    key.assign(xkey + 1, xkey + 1 + xj);
    x.assign(xx + 1, xx + 1 + xj);
    bx.assign(xbxx + 1, xbxx + 1 + xm);
    dj.assign(xdjsc + 1, xdjsc + 1 + xj);
    if (xbeta != nullptr) beta.assign(xbeta + 1, xbeta + 1 + xm);
    status = lpsta;
  }
  void put_values() const {
    std::copy(x.begin(), x.end(), xx + 1);
    std::copy(bx.begin(), bx.end(), xbxx + 1);
    std::copy(dj.begin(), dj.end(), xdjsc + 1);
    if (xbeta != nullptr) std::copy(beta.begin(), beta.end(), xbeta + 1);
    lpsta = status;
  }
};

}  // namespace orbe::branchrules
