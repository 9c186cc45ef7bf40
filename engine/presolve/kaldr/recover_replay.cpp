// The replay of a presolve history over a ReplayView: the shared work of the
// engine's postsolve core and the package's own recovery. The history is
// undone here entry by entry, code by code; the moves of the multipliers
// that the side records ask for are in engine/presolve/kaldr/dualmove.cpp.
#include "engine/presolve/kaldr/recover_replay.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/presolve/kaldr/dualmove.h"
#include "engine/presolve/kaldr/siderec.h"

namespace orbe {

namespace {

using namespace replay;

// A value this close (relative) to an integer is taken as that integer when
// an integer column is rounded to the next one: the rounding of the row
// arithmetic that gave it.
constexpr double kIntegralSlack = 1e-9;

// Chain of the columns a forcing row fixed: the sign P (0 when none) and
// the history position e of its last column.
struct Chain {
  double sign = 0.0;
  int end = 0;
};

// A removed row v = n + r at history position h.
void replay_row(const Replay& p, Chain& chain, int h, int v) {
  const int n = p.n, r = v - n, c = p.stat(v);
  std::int32_t d = 1;
  // Value of the logical.
  if (c == -11) {
    if (p.lower_finite(p.lb[v])) {
      p.x[v] = p.lb[v];
      p.mrhs[r] -= p.lb[v];
    } else {
      p.x[v] = 0.0;
    }
  } else {
    p.x[v] = p.act[r] - p.mrhs[r];
  }
  // The forcing row of a pending chain takes the dual that keeps the most
  // extreme column's reduced cost at zero.
  if (std::fabs(chain.sign) > kTiny) {
    if (h < chain.end) {
      double y = 0.0;
      int chosen = 0;
      for (int q = h + 1; q <= chain.end; ++q) {
        const int u = p.prehis[q];
        const double a = p.coefficient(u, r);
        p.coef[q - h] = a;
        if (std::fabs(a) > kTiny && chain.sign * (p.djsc[u] / a) > chain.sign * y) {
          y = p.djsc[u] / a;
          chosen = u;
        }
      }
      p.pi[r] = y;
      if (chosen > 0) {
        p.mdact[chosen] = 1;
        d = 0;
      }
      for (int q = h + 1; q <= chain.end; ++q) {
        p.djsc[p.prehis[q]] -= y * p.coef[q - h];
        p.coef[q - h] = 0.0;
      }
    } else {
      p.pi[r] = 0.0;
    }
    chain = Chain{};
  }
  p.mdact[v] = d;
  if (c <= -14 && c >= -13 - n) {
    // Singleton row of column j: its bound records hold the coefficient when
    // the row set j's upper (ub) or lower (lb) bound.
    const int j = -13 - c;
    p.mdact[v] = 1;
    const double au = p.ub[v], al = p.lb[v];
    auto take = [&](double a) {
      if (!p.integer(j) && p.mdact[j] == 0) {
        p.mdact[j] = 1;
        p.mdact[v] = 0;
      }
      // The row's entry as the replay holds it, in the units of djsc and pi
      // (the record keeps the unscaled coefficient, the set-aside entries of
      // removed rows carry the column's factor only).
      const double held = p.coefficient(j, r);
      const double entry = std::fabs(held) > kTiny ? held : (p.dscal != nullptr ? a / p.dscal[j] : a);
      p.pi[r] = p.djsc[j] / entry;
      p.djsc[j] = 0.0;
    };
    // The row holds a multiplier only while j sits at the bound the row
    // set: a column left inside its range (a bound relaxed since, a reduced
    // cost of rounding noise) keeps the row basic. A nonbasic j with no
    // bound at all on the side its reduced cost presses toward had that
    // bound moved away since (a two-entry row's record freed it): only this
    // row can hold it there.
    const bool open_up = !p.upper_finite(p.ub[j]) && p.mdact[j] == 0;
    const bool open_low = !p.lower_finite(p.lb[j]) && p.mdact[j] == 0;
    if (std::fabs(au) > kTiny && p.djsc[j] < 0.0 && (sits_at(p.x[j], p.ub[j]) || open_up)) take(au);
    if (std::fabs(al) > kTiny && p.djsc[j] > 0.0 && (sits_at(p.x[j], p.lb[j]) || open_low)) take(al);
    if (p.row_set != nullptr) p.row_set[j] |= (std::fabs(al) > kTiny ? 1 : 0) | (std::fabs(au) > kTiny ? 2 : 0);
    p.lb[v] = p.ub[v] = p.x[v];
  } else if (c <= -20 - n && c >= -19 - n - p.m) {
    // Duplicate of row k: the dual moves to r when the type says r set the
    // bound of k that the dual's sign asks for (1 lower, 2 upper, 3 both).
    const int k = -19 - n - c;
    const double t = p.lb[v], q = p.ub[v], y = p.pi[k];
    const bool set_lower = t > 0.5 && (t < 1.5 || t > 2.5), set_upper = t > 1.5;
    // A nonbasic k with a zero dual at a limit r set moves too (its
    // activity is not at a limit of k's own).
    const int w = n + k;
    const bool held = y == 0.0 && p.mdact[w] == 0 &&
                      ((set_lower && p.lower_finite(p.lb[w]) && sits_at(p.x[w], p.lb[w])) ||
                       (set_upper && p.upper_finite(p.ub[w]) && sits_at(p.x[w], p.ub[w])));
    const bool move = (set_lower && y > 0.0) || (set_upper && y < 0.0) || held;
    if (move) {
      p.mdact[v] = p.mdact[n + k];
      p.mdact[n + k] = 1;
      p.pi[r] = y * (p.dscal != nullptr ? p.dscal[n + k] : 1.0) / q;
      p.pi[k] = 0.0;
    }
    p.lb[v] = p.ub[v] = p.x[v];
  }
}

// Column singleton (-4) or aggregator elimination (-10): its row follows it.
double replay_pivot_column(const Replay& p, int h, int v) {
  const int n = p.n;
  const int r = p.prehis[h + 1] - n;
  double ar = 0.0, g = p.cost[v];
  p.entries(v, [&](int i, double a) {
    if (i == r) {
      ar += a;
    } else {
      g -= a * p.pi[i];
    }
  });
  if (std::fabs(ar) <= kTiny) return p.x[v];  // no pivot entry: nothing to solve for
  p.pi[r] = g / ar;
  const double x = (p.mrhs[r] - p.act[r]) / ar;
  p.djsc[v] = 0.0;
  p.mdact[v] = 1;
  p.mdact[n + r] = 0;
  if (p.lower_finite(p.lb[n + r])) {
    p.x[n + r] = p.lb[n + r];
    p.mrhs[r] -= p.lb[n + r];
  } else {
    p.x[n + r] = 0.0;
  }
  p.mrhs[r] -= x * ar;
  // A two-entry equality that tightened a bound of k2 through v (a column
  // singleton's record, or the aggregator's transfer before it eliminated
  // v): k2 at that bound is held there by the row, not by a bound of its
  // own. When its reduced cost presses it there (or is zero), k2 becomes
  // basic and v nonbasic at the bound of its own that implied k2's, and the
  // row's dual moves so that k2's reduced cost is zero; v's reduced cost
  // takes what k2's had, with the sign v's bound asks for.
  const std::int32_t type = p.pretyp[v];
  if (type >= 5) {
    const int f = type % 4, k2 = type / 4;
    if (f >= 1 && k2 >= 1 && k2 <= n && p.mdact[k2] == 0) {
      const double xk = p.x[k2], lo = p.lb[k2], up = p.ub[k2], dk = p.djsc[k2];
      const double ak = p.coefficient(k2, r);
      // k2 sits at the bound v implied when v sits at the bound of its own
      // that gave it (x_k2 falls as x_v rises when a_k2 and a_v share a
      // sign): a later reduction may have moved k2's bounds elsewhere (a
      // doubleton row frees them), so k2's own bounds in the view need not
      // show it.
      const bool v_low = p.lower_finite(p.lb[v]) && sits_at(x, p.lb[v]);
      const bool v_up = p.upper_finite(p.ub[v]) && sits_at(x, p.ub[v]);
      const bool same = ak * ar > 0.0;
      const bool held_low = sits_at(xk, lo) || (same ? v_up : v_low);
      const bool held_up = sits_at(xk, up) || (same ? v_low : v_up);
      const bool at_lower = (f & 1) && held_low && dk >= 0.0;
      const bool at_upper = (f & 2) && held_up && dk <= 0.0;
      if ((at_lower || at_upper) && std::fabs(ak) > kTiny) {
        const double delta = dk / ak;
        p.pi[r] += delta;
        p.djsc[k2] = 0.0;
        p.djsc[v] = -ar * delta;
        p.mdact[k2] = 1;
        p.mdact[v] = 0;
      }
    }
  }
  return x;
}

// Column fixed by the cheap dual test (-6) with the rows it made redundant
// behind it: their bounds may pull the value inside its range.
double replay_cheap_dual(const Replay& p, int h, int v) {
  const int n = p.n;
  const double fixed = p.lb[v], other = p.ub[v];
  p.lb[v] = std::min(fixed, other);
  p.ub[v] = std::max(fixed, other);
  double lo = fixed, up = other;
  // Column v's coefficients by row, for the rows behind it.
  p.entries(v, [&](int i, double a) { p.coef[i] += a; });
  int last = 0;     // history position of the last row whose bound replaced lo or up
  bool lower = false;
  int q = h + 1;
  for (; q <= p.nhist; ++q) {
    const int w = p.prehis[q];
    if (w <= n || p.stat(w) != -6) break;
    const int r = w - n;
    const double a = p.coef[r];
    const double rest = p.mrhs[r] - p.act[r];
    if (a != 0.0) {
      if (p.lower_finite(p.lb[w])) {
        const double t = (rest + p.lb[w]) / a;
        if (a > 0.0 && t > lo) {
          lo = t, last = q, lower = true;
        } else if (a < 0.0 && t < up) {
          up = t, last = q, lower = false;
        }
      }
      if (p.upper_finite(p.ub[w])) {
        const double t = (rest + p.ub[w]) / a;
        if (a > 0.0 && t < up) {
          up = t, last = q, lower = false;
        } else if (a < 0.0 && t > lo) {
          lo = t, last = q, lower = true;
        }
      }
    }
    p.mdact[w] = 1;
  }
  double x;
  if (last == 0) {
    const double z = fixed >= -p.big ? fixed : other;
    x = z <= p.big ? z : 0.0;
    p.mdact[v] = 0;
  } else {
    x = lower ? lo : up;
    // An integer column goes on to the next integer the same way: every row
    // behind it only gains by that (they all pull it one way), and its bound
    // on that side is the infinite one.
    if (p.integer(v)) {
      const double tol = kIntegralSlack * (1.0 + std::fabs(x));
      x = lower ? std::ceil(x - tol) : std::floor(x + tol);
    }
    p.mdact[p.prehis[last]] = 0;
    p.mdact[v] = 1;
  }
  p.x[v] = x;
  p.djsc[v] = p.reduced_cost(v);
  for (int s = h + 1; s < q; ++s) {
    const int r = p.prehis[s] - n;
    p.x[n + r] += x * p.coef[r];
    p.mrhs[r] -= x * p.coef[r];
  }
  p.entries(v, [&](int i, double) { p.coef[i] = 0.0; });
  return x;
}

// Duplicate v of column k (a_v = f a_k, f = cost(v)): the merged value is
// split between the two by the ranges the records keep.
double replay_duplicate(const Replay& p, int v, int k) {
  const double inf = p.inf, big = p.big;
  const double f = p.cost[v];
  const bool scaled = p.dscal != nullptr;
  const double s = scaled ? p.dscal[k] : 1.0;
  auto unscale = [&](double b) { return std::fabs(b) < inf ? b / s : b; };
  auto rescale = [&](double b) { return std::fabs(b) < inf ? b * s : b; };
  // 1. k in its own units.
  p.lb[k] = unscale(p.lb[k]);
  p.ub[k] = unscale(p.ub[k]);
  p.x[k] /= s;
  p.cost[k] *= s;
  p.djsc[k] *= s;
  // 2. The ranges of f x_v ([l1, u1]) and of x_k ([l2, u2]).
  const std::int32_t type = p.pretyp[v];
  double l1, l2, u1, u2;
  if (type == 4 || type == 12) {
    l1 = -inf;
    l2 = p.lb[v];
  } else {
    l1 = p.lb[v];
    l2 = p.lower_finite(p.lb[k]) && p.lower_finite(p.lb[v]) ? p.lb[k] - p.lb[v] : -inf;
  }
  if (type == 8 || type == 12) {
    u1 = inf;
    u2 = p.ub[v];
  } else {
    u1 = p.ub[v];
    u2 = p.upper_finite(p.ub[k]) && p.upper_finite(p.ub[v]) ? p.ub[k] - p.ub[v] : inf;
  }
  p.lb[k] = l2;
  p.ub[k] = u2;
  auto per = [&](double b) { return std::fabs(b) > big ? b : b / std::fabs(f); };
  if (f > 0.0) {
    p.lb[v] = per(l1);
    p.ub[v] = per(u1);
  } else {
    p.lb[v] = per(-u1);
    p.ub[v] = per(-l1);
  }
  // 3. v's share w of the merged value y.
  const double y = p.x[k];
  double w = 0.0;
  bool transfer = false;
  if (p.lower_finite(l1)) {
    w = l1;
  } else if (p.upper_finite(u1)) {
    w = u1;
  } else if (p.lower_finite(l2)) {
    w = y - l2;
    transfer = true;
  } else if (p.upper_finite(u2)) {
    w = y - u2;
    transfer = true;
  }
  double xk = y - w;
  if (xk < l2) {
    xk = l2;
    transfer = true;
  }
  if (xk > u2) {
    xk = u2;
    transfer = true;
  }
  w = y - xk;
  const double xv = w / f;
  p.djsc[v] = f * p.djsc[k];
  p.cost[v] = f * p.cost[k];
  p.x[k] = xk;
  if (transfer) {
    p.mdact[v] = p.mdact[k];
    p.mdact[k] = 0;
  } else {
    p.mdact[v] = 0;
  }
  // 4. k scaled again; the share leaves k's rows, scaled like k.
  if (scaled) {
    p.lb[k] = rescale(p.lb[k]);
    p.ub[k] = rescale(p.ub[k]);
    p.x[k] *= s;
    p.cost[k] /= s;
    p.djsc[k] /= s;
  }
  const double ws = w * s;
  if (ws != 0.0)
    p.entries(k, [&](int i, double a) {
      if (p.step[p.n + i] > p.step[v]) {
        p.mrhs[i] -= ws * a;
      } else {
        p.act[i] -= ws * a;
      }
    });
  return xv;
}

}  // namespace

void replay_history(const ReplayView& view) {
  Replay p(view);
  p.row_set = static_cast<std::int32_t*>(std::calloc(static_cast<std::size_t>(view.n) + 1, sizeof(std::int32_t)));
  const int n = p.n, m = p.m, jn = n + m;
  double* act = p.act;
  double* coef = p.coef;
  std::int32_t* step = p.step;
  // 1. Decisions: the kept variables' from the solution, the removed ones'
  //    status until the replay sets them; removal steps; activities 0.
  for (int v = 1; v <= jn; ++v) {
    const std::int32_t s = p.stat(v);
    p.mdact[v] = s > -2 ? p.basic[v] : s;
    step[v] = s == -3 ? 0 : p.nhist + 1;
    coef[v] = 0.0;
  }
  for (int h = 1; h <= p.nhist; ++h) step[p.prehis[h]] = h;
  for (int i = 1; i <= m; ++i) act[i] = 0.0;
  // 2. Rows removed at entry give back their lower bound; removed rows have
  //    no dual yet.
  for (int i = 1; i <= m; ++i) {
    if (step[n + i] == 0 && p.lower_finite(p.lb[n + i])) p.mrhs[i] -= p.lb[n + i];
    if (p.stat(n + i) < -1) p.pi[i] = 0.0;
  }
  // 3. Kept columns and columns fixed at entry into the activities.
  for (int j = 1; j <= n; ++j) {
    if (step[j] != 0 && step[j] <= p.nhist) continue;
    if (step[j] == 0 && p.pretyp[j] != 0) {
      p.x[j] = p.lb[j];
      p.entries(j, [&](int i, double a) { p.mrhs[i] += a * p.lb[j]; });
    }
    const double x = p.x[j];
    p.entries(j, [&](int i, double a) { act[i] += x * a; });
  }
  // 4. Logicals of the kept rows and of those removed at entry.
  for (int i = 1; i <= m; ++i)
    if (step[n + i] == 0 || step[n + i] > p.nhist) p.x[n + i] = act[i] - p.mrhs[i];
  // 5. Variables marked removed without a record.
  for (int j = 1; j <= n; ++j)
    if (p.stat(j) == -2) {
      p.djsc[j] = p.reduced_cost(j);
      p.mdact[j] = 0;
    }
  for (int i = 1; i <= m; ++i)
    if (p.stat(n + i) == -2) p.mdact[n + i] = 1;
  // 6. The history backwards, each side record undone before the entry
  //    that was the last one when it was written.
  Chain chain;
  int side = p.sideint != nullptr && p.sideval != nullptr ? p.nside : 0;
  p.undone = side + 1;
  for (int h = p.nhist; h >= 1; --h) {
    side = undo_side_records(p, side, h);
    const int v = p.prehis[h];
    if (v > n) {
      replay_row(p, chain, h, v);
      continue;
    }
    const int c = p.stat(v);
    double x = p.x[v];
    if (c == -3 || c == -7 || c == -8 || c == -5) {
      x = p.lb[v];
      p.djsc[v] = p.reduced_cost(v);
      p.mdact[v] = 0;
      if (c == -5 && std::fabs(chain.sign) < kTiny) {
        chain.sign = p.ub[v];
        chain.end = h;
      }
    } else if ((c == -4 || c == -10) && h < p.nhist && p.prehis[h + 1] > n) {
      x = replay_pivot_column(p, h, v);
    } else if (c == -6) {
      x = replay_cheap_dual(p, h, v);
    } else if (c <= -20 && c >= -19 - n) {
      x = replay_duplicate(p, v, -19 - c);
    }
    p.accumulate(v, x);
  }
  undo_side_records(p, side, 0);
  // 7. Variables fixed at entry.
  for (int j = 1; j <= n; ++j)
    if (step[j] == 0) {
      p.djsc[j] = p.reduced_cost(j);
      p.mdact[j] = 0;
    }
  for (int i = 1; i <= m; ++i)
    if (step[n + i] == 0) {
      p.x[n + i] = act[i] - p.mrhs[i];
      p.mdact[n + i] = 1;
    }
}

}  // namespace orbe
