// The postsolve core: the presolve history replayed backwards, giving every
// removed variable a value, a reduced cost and a basic/nonbasic decision and
// every removed row a dual, so that with the reduced LP's solution they make
// a solution of the model before the presolve.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/presolve/lpprep.h"

namespace orbe {

namespace {

constexpr double kTiny = 1e-36;

// What the replay works on: the model's sizes, the constants and the
// driver's scratch (row activities, coefficient list, removal steps).
struct Replay {
  int n = 0, m = 0, nhist = 0;
  double big = 0.0;
  std::int32_t bit = 0;  // integer status bit (0: none)
  double* act = nullptr;      // A(i), 1-based
  double* coef = nullptr;     // coefficient list, 1-based over J
  std::int32_t* step = nullptr;  // s(v), 1-based over J

  bool lower_finite(double v) const { return v > -big; }
  bool upper_finite(double v) const { return v < big; }

  // Calls f(row, value) for the entries of column j: the LP file's in rows
  // up to xmact, then after a compaction the removed-entry file's in rows
  // up to m.
  template <class F>
  void entries(int j, F f) const {
    for (std::int32_t k = xjcp[j]; k < xjcp[j + 1]; ++k)
      if (xia[k] <= xmact) f(xia[k], xa[k]);
    if (xlpcpd > 0)
      for (std::int32_t k = xjcpin[j]; k < xjcpin[j + 1]; ++k)
        if (xia[k] <= m) f(xia[k], xa[k]);
  }

  // Column j's coefficient in row r, the LP file searched first.
  double coefficient(int j, int r) const {
    for (std::int32_t k = xjcp[j]; k < xjcp[j + 1]; ++k)
      if (xia[k] == r && r <= xmact) return xa[k];
    if (xlpcpd > 0)
      for (std::int32_t k = xjcpin[j]; k < xjcpin[j + 1]; ++k)
        if (xia[k] == r && r <= m) return xa[k];
    return 0.0;
  }

  // c_j - sum of a_ij pi_i over both files.
  double reduced_cost(int j) const {
    double d = xcost[j];
    entries(j, [&](int i, double a) { d -= a * xpi[i]; });
    return d;
  }

  // The shift rule: column v's value x in a row that outlived it goes back
  // into the row's shift, otherwise into the row's activity.
  void accumulate(int v, double x) const {
    xx[v] = x;
    if (x == 0.0) return;
    entries(v, [&](int i, double a) {
      if (step[n + i] > step[v]) {
        xmrhs[i] += x * a;
      } else {
        act[i] += x * a;
      }
    });
  }
};

// Chain of the columns a forcing row fixed: the sign P (0 when none) and
// the history position e of its last column.
struct Chain {
  double sign = 0.0;
  int end = 0;
};

// A removed row v = n + r at history position h.
void replay_row(const Replay& p, Chain& chain, int h, int v) {
  const int n = p.n, r = v - n, c = xstat[v];
  std::int32_t d = 1;
  // Value of the logical.
  if (c == -11) {
    if (p.lower_finite(xlb[v])) {
      xx[v] = xlb[v];
      xmrhs[r] -= xlb[v];
    } else {
      xx[v] = 0.0;
    }
  } else {
    xx[v] = p.act[r] - xmrhs[r];
  }
  // The forcing row of a pending chain takes the dual that keeps the most
  // extreme column's reduced cost at zero.
  if (std::fabs(chain.sign) > kTiny) {
    if (h < chain.end) {
      double y = 0.0;
      int chosen = 0;
      for (int q = h + 1; q <= chain.end; ++q) {
        const int u = prehis[q];
        const double a = p.coefficient(u, r);
        p.coef[q - h] = a;
        if (std::fabs(a) > kTiny && chain.sign * (xdjsc[u] / a) > chain.sign * y) {
          y = xdjsc[u] / a;
          chosen = u;
        }
      }
      xpi[r] = y;
      if (chosen > 0) {
        xmdact[chosen] = 1;
        d = 0;
      }
      for (int q = h + 1; q <= chain.end; ++q) {
        xdjsc[prehis[q]] -= y * p.coef[q - h];
        p.coef[q - h] = 0.0;
      }
    } else {
      xpi[r] = 0.0;
    }
    chain = Chain{};
  }
  xmdact[v] = d;
  if (c <= -14 && c >= -13 - n) {
    // Singleton row of column j: its bound records hold the coefficient when
    // the row set j's upper (xub) or lower (xlb) bound.
    const int j = -13 - c;
    xmdact[v] = 1;
    const double au = xub[v], al = xlb[v];
    auto take = [&](double a) {
      if (!(xkey[j] & p.bit) && xmdact[j] == 0) {
        xmdact[j] = 1;
        xmdact[v] = 0;
      }
      xpi[r] = xdjsc[j] / a;
      xdjsc[j] = 0.0;
    };
    if (std::fabs(au) > kTiny && xdjsc[j] < 0.0) take(au);
    if (std::fabs(al) > kTiny && xdjsc[j] > 0.0) take(al);
    xlb[v] = xub[v] = xx[v];
  } else if (c <= -20 - n && c >= -19 - n - p.m) {
    // Duplicate of row k: the dual moves to r when the type says r set the
    // bound of k that the dual's sign asks for (1 lower, 2 upper, 3 both).
    const int k = -19 - n - c;
    const double t = xlb[v], q = xub[v], y = xpi[k];
    const bool move = (t > 0.5 && t < 1.5 && y > 0.0) || (t > 1.5 && t <= 2.5 && y < 0.0) || (t > 2.5 && y != 0.0);
    if (move) {
      xmdact[v] = xmdact[n + k];
      xmdact[n + k] = 1;
      xpi[r] = y * (xscflg > 0 ? xdscal[n + k] : 1.0) / q;
      xpi[k] = 0.0;
    }
    xlb[v] = xub[v] = xx[v];
  }
}

// Column singleton (-4) or aggregator elimination (-10): its row follows it.
double replay_pivot_column(const Replay& p, int h, int v) {
  const int n = p.n, c = xstat[v];
  const int r = prehis[h + 1] - n;
  double ar = 0.0, g = xcost[v];
  p.entries(v, [&](int i, double a) {
    if (i == r) {
      ar += a;
    } else {
      g -= a * xpi[i];
    }
  });
  if (std::fabs(ar) <= kTiny) return xx[v];  // no pivot entry: nothing to solve for
  xpi[r] = g / ar;
  const double x = (xmrhs[r] - p.act[r]) / ar;
  xdjsc[v] = 0.0;
  xmdact[v] = 1;
  xmdact[n + r] = 0;
  if (p.lower_finite(xlb[n + r])) {
    xx[n + r] = xlb[n + r];
    xmrhs[r] -= xlb[n + r];
  } else {
    xx[n + r] = 0.0;
  }
  xmrhs[r] -= x * ar;
  // A doubleton equality that tightened a bound of k2 through v: k2 leaves
  // the bound it is nearer to no longer.
  const std::int32_t type = pretyp[v];
  if (c == -4 && type >= 5) {
    const int f = type % 4, k2 = type / 4;
    if (f >= 1 && k2 >= 1 && k2 <= n && xmdact[k2] == 0) {
      const double xk = xx[k2], lo = xlb[k2], up = xub[k2];
      if (((f & 1) && xk - lo < up - xk) || ((f & 2) && up - xk < xk - lo)) xmdact[k2] = 1;
      xmdact[v] = xmdact[k2] == 1 ? 0 : 1;
    }
  }
  return x;
}

// Column fixed by the cheap dual test (-6) with the rows it made redundant
// behind it: their bounds may pull the value inside its range.
double replay_cheap_dual(const Replay& p, int h, int v) {
  const int n = p.n;
  const double fixed = xlb[v], other = xub[v];
  xlb[v] = std::min(fixed, other);
  xub[v] = std::max(fixed, other);
  double lo = fixed, up = other;
  // Column v's coefficients by row, for the rows behind it.
  p.entries(v, [&](int i, double a) { p.coef[i] += a; });
  int last = 0;     // history position of the last row whose bound replaced lo or up
  bool lower = false;
  int q = h + 1;
  for (; q <= p.nhist; ++q) {
    const int w = prehis[q];
    if (w <= n || xstat[w] != -6) break;
    const int r = w - n;
    const double a = p.coef[r];
    const double rest = xmrhs[r] - p.act[r];
    if (a != 0.0) {
      if (p.lower_finite(xlb[w])) {
        const double t = (rest + xlb[w]) / a;
        if (a > 0.0 && t > lo) {
          lo = t, last = q, lower = true;
        } else if (a < 0.0 && t < up) {
          up = t, last = q, lower = false;
        }
      }
      if (p.upper_finite(xub[w])) {
        const double t = (rest + xub[w]) / a;
        if (a > 0.0 && t < up) {
          up = t, last = q, lower = false;
        } else if (a < 0.0 && t > lo) {
          lo = t, last = q, lower = true;
        }
      }
    }
    xmdact[w] = 1;
  }
  double x;
  if (last == 0) {
    const double z = fixed >= -p.big ? fixed : other;
    x = z <= p.big ? z : 0.0;
    xmdact[v] = 0;
  } else {
    x = lower ? lo : up;
    xmdact[prehis[last]] = 0;
    xmdact[v] = 1;
  }
  xx[v] = x;
  xdjsc[v] = p.reduced_cost(v);
  for (int s = h + 1; s < q; ++s) {
    const int r = prehis[s] - n;
    xx[n + r] += x * p.coef[r];
    xmrhs[r] -= x * p.coef[r];
  }
  p.entries(v, [&](int i, double) { p.coef[i] = 0.0; });
  return x;
}

// Duplicate v of column k (a_v = f a_k, f = xcost(v)): the merged value is
// split between the two by the ranges the records keep.
double replay_duplicate(const Replay& p, int v, int k) {
  const double inf = xinf, big = p.big;
  const double f = xcost[v];
  const bool scaled = xscflg > 0;
  const double s = scaled ? xdscal[k] : 1.0;
  auto unscale = [&](double b) { return std::fabs(b) < inf ? b / s : b; };
  auto rescale = [&](double b) { return std::fabs(b) < inf ? b * s : b; };
  // 1. k in its own units.
  xlb[k] = unscale(xlb[k]);
  xub[k] = unscale(xub[k]);
  xx[k] /= s;
  xcost[k] *= s;
  xdjsc[k] *= s;
  // 2. The ranges of f x_v ([l1, u1]) and of x_k ([l2, u2]).
  const std::int32_t type = pretyp[v];
  double l1, l2, u1, u2;
  if (type == 4 || type == 12) {
    l1 = -inf;
    l2 = xlb[v];
  } else {
    l1 = xlb[v];
    l2 = p.lower_finite(xlb[k]) && p.lower_finite(xlb[v]) ? xlb[k] - xlb[v] : -inf;
  }
  if (type == 8 || type == 12) {
    u1 = inf;
    u2 = xub[v];
  } else {
    u1 = xub[v];
    u2 = p.upper_finite(xub[k]) && p.upper_finite(xub[v]) ? xub[k] - xub[v] : inf;
  }
  xlb[k] = l2;
  xub[k] = u2;
  auto per = [&](double b) { return std::fabs(b) > big ? b : b / std::fabs(f); };
  if (f > 0.0) {
    xlb[v] = per(l1);
    xub[v] = per(u1);
  } else {
    xlb[v] = per(-u1);
    xub[v] = per(-l1);
  }
  // 3. v's share w of the merged value y.
  const double y = xx[k];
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
  xdjsc[v] = f * xdjsc[k];
  xcost[v] = f * xcost[k];
  xx[k] = xk;
  if (transfer) {
    xmdact[v] = xmdact[k];
    xmdact[k] = 0;
  } else {
    xmdact[v] = 0;
  }
  // 4. k scaled again; the share leaves k's rows, scaled like k.
  if (scaled) {
    xlb[k] = rescale(xlb[k]);
    xub[k] = rescale(xub[k]);
    xx[k] *= s;
    xcost[k] /= s;
    xdjsc[k] /= s;
  }
  const double ws = w * s;
  if (ws != 0.0)
    p.entries(k, [&](int i, double a) {
      if (p.step[p.n + i] > p.step[v]) {
        xmrhs[i] -= ws * a;
      } else {
        p.act[i] -= ws * a;
      }
    });
  return xv;
}

}  // namespace

void xpscor(double* act, double* coef, std::int32_t* step, int bit) {
  Replay p;
  p.n = xpsn;
  p.m = xpsm;
  p.nhist = xnhist;
  p.big = 0.9 * xinf;
  p.bit = bit > 0 ? static_cast<std::int32_t>(1u << bit) : 0;
  p.act = act;
  p.coef = coef;
  p.step = step;
  const int n = p.n, m = p.m, jn = n + m;
  // 1. Decisions from the statuses; removal steps; activities 0.
  xpstny = kTiny;
  for (int v = 1; v <= jn; ++v) {
    xmdact[v] = xstat[v];
    step[v] = xstat[v] == -3 ? 0 : p.nhist + 1;
    coef[v] = 0.0;
  }
  for (int h = 1; h <= p.nhist; ++h) step[prehis[h]] = h;
  for (int i = 1; i <= m; ++i) act[i] = 0.0;
  // 2. Rows removed at entry give back their lower bound; removed rows have
  //    no dual yet.
  for (int i = 1; i <= m; ++i) {
    if (step[n + i] == 0 && p.lower_finite(xlb[n + i])) xmrhs[i] -= xlb[n + i];
    if (xstat[n + i] < -1) xpi[i] = 0.0;
  }
  // 3. Kept columns and columns fixed at entry into the activities.
  for (int j = 1; j <= n; ++j) {
    if (step[j] != 0 && step[j] <= p.nhist) continue;
    if (step[j] == 0 && pretyp[j] != 0) {
      xx[j] = xlb[j];
      p.entries(j, [&](int i, double a) { xmrhs[i] += a * xlb[j]; });
    }
    const double x = xx[j];
    p.entries(j, [&](int i, double a) { act[i] += x * a; });
  }
  // 4. Logicals of the kept rows and of those removed at entry.
  for (int i = 1; i <= m; ++i)
    if (step[n + i] == 0 || step[n + i] > p.nhist) xx[n + i] = act[i] - xmrhs[i];
  // 5. Variables marked removed without a record.
  for (int j = 1; j <= n; ++j)
    if (xstat[j] == -2) {
      xdjsc[j] = p.reduced_cost(j);
      xmdact[j] = 0;
    }
  for (int i = 1; i <= m; ++i)
    if (xstat[n + i] == -2) xmdact[n + i] = 1;
  // 6. The history backwards.
  Chain chain;
  for (int h = p.nhist; h >= 1; --h) {
    const int v = prehis[h];
    if (v > n) {
      replay_row(p, chain, h, v);
      continue;
    }
    const int c = xstat[v];
    double x = xx[v];
    if (c == -3 || c == -7 || c == -8 || c == -5) {
      x = xlb[v];
      xdjsc[v] = p.reduced_cost(v);
      xmdact[v] = 0;
      if (c == -5 && std::fabs(chain.sign) < kTiny) {
        chain.sign = xub[v];
        chain.end = h;
      }
    } else if ((c == -4 || c == -10) && h < p.nhist && prehis[h + 1] > n) {
      x = replay_pivot_column(p, h, v);
    } else if (c == -6) {
      x = replay_cheap_dual(p, h, v);
    } else if (c <= -20 && c >= -19 - n) {
      x = replay_duplicate(p, v, -19 - c);
    }
    p.accumulate(v, x);
  }
  // 7. Variables fixed at entry.
  for (int j = 1; j <= n; ++j)
    if (step[j] == 0) {
      xdjsc[j] = p.reduced_cost(j);
      xmdact[j] = 0;
    }
  for (int i = 1; i <= m; ++i)
    if (step[n + i] == 0) {
      xx[n + i] = act[i] - xmrhs[i];
      xmdact[n + i] = 1;
    }
}

}  // namespace orbe
