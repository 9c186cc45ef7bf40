// Clique branching: the clique entries of the fractional list and rule 7.
#include "engine/mip/clqbr.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/basis.h"
#include "engine/mip/branch.h"
#include "engine/mip/branchrules.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodelp.h"
#include "engine/mip/setbr.h"
#include "engine/separators/sepstate.h"

namespace orbe {

using namespace branchrules;

namespace {

constexpr int kCliqueModule = 2040;  // message of a failure in clique branching

// The unscaled LP value of column j.
double value(int j) { return xscflg > 1 ? xx[j] / xdscal[j] : xx[j]; }
// A literal's value: x, or 1 - x for a complemented column.
double literal_value(int lit) {
  const double x = value(std::abs(lit));
  return lit < 0 ? 1.0 - x : x;
}

// What a walk over a clique's literals found.
struct Walk {
  int free = 0, frac = 0;
  double frac_sum = 0.0, v = 0.0, w = 0.0;
};
// Walks clique c with the weights size - 1 down to 0.
Walk walk(int c) {
  Walk s;
  const int first = xclrpt[c], last = xclrpt[c + 1] - 1;
  for (int p = first; p <= last; ++p) {
    const int lit = xclar[p], col = std::abs(lit);
    if (col < 1 || col > xn || xjstat[col] > 0) continue;
    ++s.free;
    double x = value(col);
    const double d = xdstin(x);
    if (d <= xtolin) continue;
    ++s.frac;
    s.frac_sum += d;
    const double lv = literal_value(lit);
    s.v += lv;
    s.w += lv * (last - p);
  }
  return s;
}

// Cliques the xwork block can mark.
int markable() { return std::min(xnclq, 2 * static_cast<int>(std::min<std::int64_t>(xblktb[62].len, 1 << 29))); }

void clear_marks() {
  for (int c = 1; c <= markable(); ++c) xwork[c] = 0;
}

}  // namespace

void xgetcl() {
  xrtcod = 0;
  int entries = 0;
  const int cliques = markable();
  for (int k = 1; k <= xnfrbn; ++k) {
    const int j = column(k);
    if (j == 0 || xjstat[j] > 0 || !(xkey[j] & kKeySos)) continue;
    // 1. The free clique of j with the most free literals, at least 10 of
    //    them and 2 fractional; equal counts go to the larger fractional sum.
    int best = 0;
    Walk bw;
    for (int p = xclcpt[j]; p < xclcpt[j + 1]; ++p) {
      const int c = std::abs(xclac[p]);
      if (c < 1 || c > cliques || xwork[c] != 0 || xclrpt[c + 1] - xclrpt[c] < kCliqueBranchSize) continue;
      const Walk s = walk(c);
      if (s.free < kCliqueBranchSize || s.frac < kCliqueBranchFrac) continue;
      if (best == 0 || s.free > bw.free || (s.free == bw.free && s.frac_sum - bw.frac_sum > xtolzr)) {
        best = c;
        bw = s;
      }
    }
    if (best == 0) continue;
    const double r = std::fabs(1.0 - bw.v) > xtolin ? bw.w / bw.v : bw.w;
    // 2. The free literals weighing more than r form the left part, the
    //    others the right part; the split member is the last free literal
    //    before the first one on the right.
    const int first = xclrpt[best], last = xclrpt[best + 1] - 1;
    double cost_left = 0.0, cost_right = 0.0, sum_left = 0.0, sum_right = 0.0;
    int split = 0;
    bool right = false;
    for (int p = first; p <= last; ++p) {
      const int lit = xclar[p], col = std::abs(lit);
      if (col < 1 || col > xn || xjstat[col] > 0) continue;
      right = right || (last - p) <= r;
      if (right) {
        cost_right += cost(col);
        sum_right += literal_value(lit);
      } else {
        cost_left += cost(col);
        sum_left += literal_value(lit);
        split = col;
      }
    }
    if (split == 0) {
      if (xoutlv >= 2)
        xlogfm("(1X,A,2I8)", {"-  error in xgetcl: no free var. in left                       part of clq", xnodes, k});
      clear_marks();
      xrtcod = 6;
      xertyp = kCliqueModule;
      return;
    }
    // 3. The entry: its clique, the part with the larger cost sum.
    xrowst[k] = best;
    xlink[k] = -xlink[k];
    const bool by_right = cost_right > cost_left;
    xcospi[split] = by_right ? cost_right : cost_left;
    xwork[best] = by_right ? -split : split;
    xfrac[k] = by_right ? sum_right : sum_left;
    ++entries;
  }
  if (xoutlv >= 3) xlogfm("(A,T30,2I8)", {" - xgetcl: rc entries", xrtcod, entries});
}

void xbrclq() {
  xjbrvar = 0;
  // 1. Violated sets first, as rule 3 takes them; the columns only without.
  if (xsetfs(7)) return;
  int code = 0, clique = 0, pick = 0;
  double best = -xinf, best_tie = 0.0;
  const auto take = [&](double key, double tie) {
    if (key - best > xtolzr || (std::fabs(key - best) <= xtolzr && tie > best_tie)) {
      best = key;
      best_tie = tie;
      return true;
    }
    return false;
  };
  if (xnfrbn > 0) {
    // 2. Clique entries before columns, first-class binaries before the rest.
    bool clique_seen = false, first_class = false;
    for (int k = 1; k <= xnfrbn; ++k) {
      if (xlink[k] < 0) {
        const int c = xrowst[k];
        const int q = (c >= 1 && c <= markable()) ? xwork[c] : 0;
        if (q == 0) continue;
        xwork[c] = 0;
        if (!clique_seen) {
          best = -xinf;
          best_tie = 0.0;
        }
        clique_seen = true;
        if (take(xcospi[std::abs(q)], xfrac[k])) {
          code = q < 0 ? q - xn : xn + q;
          clique = c;
          pick = 0;
        }
        continue;
      }
      if (clique_seen) continue;
      const int j = column(k);
      if (j == 0 || xjstat[j] != 0) continue;
      if (!class_competes(j, first_class, best)) continue;
      if (take(cost(j), distance(j))) {
        code = -j;
        pick = j;
      }
    }
  } else if (xnfrgn > 0) {
    // 3. Only general integer columns are fractional.
    for (int k = 1; k <= xnfrgn; ++k) {
      const int j = column(k);
      if (j == 0 || xjstat[j] > 0) continue;
      if (take(cost(j), distance(j))) {
        code = -j;
        pick = j;
      }
    }
  }
  // 4. The choice.
  if (code != 0) {
    xjbrvar = code;
    xerre1 = best_tie;
    xbrval = pick > 0 ? branch_value(pick) : clique;
  }
  if (xoutlv >= 3) xlogfm("(A,T30,2I8)", {" - xbrclq: j value", xjbrvar, xbrval});
}

}  // namespace orbe
