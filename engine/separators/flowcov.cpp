// Flow cover inequalities: the cover chosen by a 0-1 knapsack, the two
// variants of the inequality with their lifting, and the staging.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/memview.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/presolve/lpprep.h"
#include "engine/separators/flow.h"
#include "engine/separators/knapsack.h"
#include "engine/separators/sepstate.h"

namespace orbe {

namespace {

std::string col_name(int j) { return (xflbin(j) ? "y" : "x") + std::to_string(j); }

inline bool in_cover(int k) { return xlink[k] == 1; }

// ---- traces at output level 5 ----

void trace_row(int i, int len, double b) {
  const FlowWork& w = xflwk;
  xlogln("row: " + std::to_string(i));
  for (int t = 1; t <= len; ++t) {
    const int c = w.rowj[t];
    if (xflbin(c)) {
      xlogln(xflnum(w.rowaj[t]) + " y" + std::to_string(c) + " y*:" + xflnum(xx[c]));
      continue;
    }
    xlogln(xflnum(w.rowaj[t]) + " x" + std::to_string(c) + " u:" + xflnum(xub[c]) + " l:" + xflnum(xlb[c]) + " x*:" +
           xflnum(xx[c]));
    if (w.vubi[c] != 0)
      xlogln("          x" + std::to_string(c) + " <= " + xflnum(w.vubv[c]) + " y" + std::to_string(w.vubi[c]) +
             " y*:" + xflnum(xx[w.vubi[c]]));
    if (w.vuli[c] != 0)
      xlogln("          x" + std::to_string(c) + " >= " + xflnum(w.vulv[c]) + " y" + std::to_string(w.vuli[c]) +
             " y*:" + xflnum(xx[w.vuli[c]]));
  }
  xlogln("<=" + xflnum(b));
}

void trace_items(int i, int k, double b) {
  const FlowWork& w = xflwk;
  xlogln("transformed from: " + std::to_string(i));
  for (int q = 1; q <= k; ++q) {
    xlogln(std::string(w.inn1[q] == 1 ? " 1" : " -1") + xflnum(w.astr[q]) + " x" + std::to_string(w.xstrj[q]) +
           xflnum(w.gstr[q]) + " y" + std::to_string(w.ystrj[q]) + " u':" + xflnum(w.ustr[q]) + " l':" + xflnum(w.lstr[q]) +
           " inN1:" + std::to_string(w.inn1[q]));
  }
  xlogln("<=" + xflnum(b));
}

void trace_knapsack(int k, const char* rel, double cap) {
  std::string p = "max ", q = "    ";
  for (int t = 1; t <= k; ++t) {
    p += xflnum(xpi[t]);
    q += xflnum(xpi3[t]);
  }
  xlogln(p);
  xlogln(q);
  xlogln(std::string("     ") + rel + xflnum(cap));
}

void trace_cut(const char* head, int i) {
  const FlowWork& w = xflwk;
  xlogln(head + std::to_string(i));
  for (int t = 1; t <= w.ncut; ++t) xlogln(xflnum(w.cutaj[t]) + " " + col_name(w.cutj[t]));
  xlogln("<=" + xflnum(w.cutrhs));
}

// Swaps knapsack entries s and t (the profits and weights in the borrowed
// LP arrays, the ratio, status, item and flag).
void swap_entries(int s, int t, std::int32_t* flag) {
  FlowWork& w = xflwk;
  std::swap(xpi[s], xpi[t]);
  std::swap(xpi3[s], xpi3[t]);
  std::swap(w.r[s], w.r[t]);
  std::swap(w.knpsta[s], w.knpsta[t]);
  std::swap(w.pos[s], w.pos[t]);
  std::swap(flag[s], flag[t]);
}

// The candidates 1 .. nk by non-increasing ratio, the later first among
// equal ratios (what an insertion sort that passes ratios not larger
// gives), in n log n: a permutation sorted, then applied to every array of
// the entries.
void sort_candidates(int nk, std::int32_t* flag) {
  FlowWork& w = xflwk;
  static std::vector<int> perm;
  static std::vector<double> pv, wv, rv;
  static std::vector<std::int32_t> sv, ov, fv;
  perm.resize(static_cast<std::size_t>(nk));
  for (int q = 0; q < nk; ++q) perm[q] = q + 1;
  std::sort(perm.begin(), perm.end(), [&w](int a, int b) { return w.r[a] != w.r[b] ? w.r[a] > w.r[b] : a > b; });
  pv.assign(xpi + 1, xpi + nk + 1);
  wv.assign(xpi3 + 1, xpi3 + nk + 1);
  rv.assign(w.r + 1, w.r + nk + 1);
  sv.assign(w.knpsta + 1, w.knpsta + nk + 1);
  ov.assign(w.pos + 1, w.pos + nk + 1);
  fv.assign(flag + 1, flag + nk + 1);
  for (int q = 1; q <= nk; ++q) {
    const int from = perm[q - 1] - 1;
    xpi[q] = pv[from];
    xpi3[q] = wv[from];
    w.r[q] = rv[from];
    w.knpsta[q] = sv[from];
    w.pos[q] = ov[from];
    flag[q] = fv[from];
  }
}

// The cover inflow's terms, common to both variants: y~ + (u' - lambda)(1 - x)
// when its capacity exceeds lambda.
void cover_inflow(int q, double lambda) {
  FlowWork& w = xflwk;
  const int y = w.xstrj[q], x = w.ystrj[q];
  const double a = w.astr[q], g = w.gstr[q], u = w.ustr[q];
  if (y != 0 && a > xdropm) xflapd(y, a);
  if (x != 0 && std::fabs(g) > xdropm) xflmrg(x, g);
  if (u > lambda + xdropm && x != 0) {
    if (std::fabs(g) <= xdropm) xflmrg(x, g);
    xflmrg(x, lambda - u);
    w.cutrhs += lambda - u;
  }
}

// The outflow's own terms -a y - g x.
void outflow_terms(int q) {
  const FlowWork& w = xflwk;
  const int y = w.xstrj[q], x = w.ystrj[q];
  if (y != 0 && w.astr[q] > xdropm) xflapd(y, -w.astr[q]);
  if (x != 0 && std::fabs(w.gstr[q]) > xdropm) xflmrg(x, -w.gstr[q]);
}

// beta of variant A for an inflow outside the cover with capacity z.
double beta(int q, double z, int m, double bbar, double lambda, const double* bigm) {
  const double flow = xflflo(q), xbar = xflxbr(q);
  if (z <= bigm[m] - lambda + xdropm) {
    for (int i = 1; i <= m; ++i) {
      const double c = bigm[i] - i * lambda;
      if (bigm[i] - lambda < z && z <= bigm[i] && flow - xbar * c > 0.0 && c > xdropm) return c;
    }
    return 0.0;
  }
  const double c = bigm[m] - lambda * m;
  if (z < bbar - xdropm && bigm[m] - lambda < z && z <= bigm[m] && flow - xbar * c > 0.0 && c > xdropm) return c;
  return 0.0;
}

}  // namespace

double xflvio() {
  const FlowWork& w = xflwk;
  double v = 0.0;
  for (int t = 1; t <= w.ncut; ++t) v += w.cutaj[t] * xx[w.cutj[t]];
  return v - w.cutrhs;
}

// ---- the cover ----

bool xflsel(int k, double b, double& lambda) {
  FlowWork& w = xflwk;
  const double t = xtolin;
  // The duals the knapsack borrows, kept (in M, free until variant A). The
  // knapsack takes one entry behind its items, which the rows' array xpi
  // (xmmax entries) must hold.
  if (k + 1 > xmmax) return false;
  for (int q = 1; q <= k + 1; ++q) w.bigm[q - 1] = xpi[q];
  const auto restore = [&] {
    for (int q = 1; q <= k + 1; ++q) xpi[q] = w.bigm[q - 1];
  };
  // Flags by knapsack entry while the entries move (in rho, free too).
  std::int32_t* flag = as_ints(w.rho);
  // 1. Profits, weights, ratios.
  for (int q = 1; q <= k; ++q) {
    const double u = w.ustr[q];
    double xt = 0.0;
    if (w.ystrj[q] != 0)
      xt = xx[w.ystrj[q]];
    else if (u > 0.0 && u < xinf)
      xt = xflflo(q) / u;
    const bool in = w.inn1[q] == 1;
    xpi[q] = in ? xt - 1.0 : xt;
    xpi3[q] = in ? -u : u;
    w.r[q] = std::fabs(xpi3[q]) > t ? xpi[q] / xpi3[q] : 0.0;
    w.pos[q] = q;
    flag[q] = 0;
    w.knpsta[q] = 0;
  }
  // 2.
  if (xoutlv >= 5) trace_knapsack(k, "<", -b);
  // 3. Forced, excluded and complemented entries.
  double cap = -b;
  for (int q = 1; q <= k; ++q) {
    double& p = xpi[q];
    double& wt = xpi3[q];
    if (w.ustr[q] >= xinf) {
      w.knpsta[q] = 5;
    } else if (std::fabs(p) <= t) {
      if (wt < -t) {
        w.knpsta[q] = 3;
        flag[q] = 1;
        cap -= wt;
      } else {
        w.knpsta[q] = 5;
      }
    } else if (p > t) {
      if (wt <= t) {
        w.knpsta[q] = 3;
        flag[q] = 1;
        cap -= wt;
      }
    } else if (wt < -t) {
      w.knpsta[q] = 1;
      p = -p;
      wt = -wt;
      cap += wt;
    } else {
      w.knpsta[q] = 2;
    }
  }
  // 4. Candidates heavier than the capacity.
  const double capacity = cap - t - t / 10.0;
  if (capacity > t) {
    for (int q = 1; q <= k; ++q) {
      const int s = w.knpsta[q];
      if ((s == 0 || s == 1) && xpi3[q] > capacity) {
        flag[q] = s == 1 ? 1 : 0;
        w.knpsta[q] = 4;
      }
    }
  }
  // 5. The candidates to the front, in their order, then by non-increasing
  //    ratio (among equal ratios the later first).
  const auto candidate = [&](int q) { return w.knpsta[q] == 0 || w.knpsta[q] == 1; };
  int nk = 0;
  for (int q = 1; q <= k; ++q) {
    if (!candidate(q)) continue;
    ++nk;
    if (q != nk) swap_entries(q, nk, flag);
  }
  sort_candidates(nk, flag);
  if (xoutlv >= 5) {
    trace_knapsack(k, "<=", capacity);
    std::string line = " knpsta";
    for (int q = 1; q <= k; ++q) line += " " + std::to_string(w.knpsta[q]);
    xlogln(line);
  }
  // 6. The knapsack.
  if (nk >= 2) {
    const int level = xoutlv;
    xoutlv = level - 2;
    double z = 0.0;
    xknaps(nk, capacity, xtolin, z);
    xoutlv = level;
    if (xrtcod != 0) {
      xrtcod = 0;
      restore();
      return false;
    }
    for (int q = 1; q <= nk; ++q) flag[q] = xlink[q];
  } else if (nk == 1) {
    flag[1] = capacity > xpi3[1] ? 1 : 0;
  }
  // 7. Complemented entries inverted; the flags by item.
  for (int q = 1; q <= k; ++q)
    if (w.knpsta[q] == 1) flag[q] = 1 - flag[q];
  for (int q = 1; q <= k; ++q) xlink[w.pos[q]] = flag[q];
  restore();
  // 8. The excess.
  lambda = -b;
  for (int q = 1; q <= k; ++q) {
    if (!in_cover(q)) continue;
    lambda += w.inn1[q] == 1 ? w.ustr[q] : -w.ustr[q];
  }
  return lambda > xtolin;
}

// ---- the lifting functions ----

double xflalf(double z, int p, int m, double bbar, double lambda, double s, const double* bigm, const double* rho) {
  if (z > bbar) {
    const double a = z - bigm[m] + lambda * m;
    return a <= xdropm ? 0.0 : a;
  }
  for (int i = 0; i <= p - 1; ++i)
    if (bigm[i] <= z && z <= bigm[i + 1] - lambda) return i * lambda;
  for (int i = 1; i <= p - 1; ++i)
    if (bigm[i] - lambda <= z && z <= bigm[i]) return z - bigm[i] + i * lambda;
  for (int i = p; i <= m - 1; ++i)
    if (bigm[i] - lambda <= z && z <= bigm[i] - lambda + s + rho[i]) return z - bigm[i] + i * lambda;
  for (int i = p; i <= m - 1; ++i)
    if (bigm[i] - lambda + s + rho[i] <= z && z <= bigm[i + 1] - lambda) return i * lambda;
  if (bigm[m] - lambda <= z && z <= bbar) return z - bigm[m] + lambda * m;
  return 0.0;
}

namespace {

// The tests of phi for one k; true with the value when one holds.
bool phi_at(double k, double z, double u, double lambda, double& v) {
  if (z < k * u - lambda) {
    v = z - u + lambda;
  } else if (k * u <= z && z <= (k + 1) * u - lambda) {
    v = k * lambda;
  } else if (-k * u <= z && z <= (1 - k) * u - lambda) {
    v = -k * lambda;
  } else if (k * u - lambda < z && z < k * u) {
    v = z - k * (u - lambda);
  } else if (-(lambda + k * u) < z && z < -k * u) {
    v = z + k * (u - lambda);
  } else {
    return false;
  }
  return true;
}

bool psi_at(double k, double z, double u, double lambda, double& v) {
  if (z < k * u - lambda) {
    v = std::max(0.0, std::max(u, z) - lambda);
  } else if (k * u <= z && z <= (k + 1) * u - lambda) {
    v = z - k * lambda;
  } else if (k * u - lambda < z && z < k * u) {
    v = k * (u - lambda);
  } else {
    return false;
  }
  return true;
}

// The first k (from `first` on) whose tests hold. No k below the interval
// of z, floor((z + lambda) / u) - 1, can hold a test when z is above
// u - lambda, so the search starts there; a few steps settle the ends of
// the intervals.
template <class At>
double first_match(At at, int first, double z, double u, double lambda) {
  double v = 0.0;
  if (at(static_cast<double>(first), z, u, lambda, v)) return v;
  double k0 = first + 1.0;
  if (u > 0.0 && z > u - lambda) k0 = std::max(k0, std::floor((z + lambda) / u) - 1.0);
  for (int step = 0; step < 8; ++step, k0 += 1.0)
    if (at(k0, z, u, lambda, v)) return v;
  return v;
}

}  // namespace

double xflphi(double z, double u, double lambda) { return first_match(phi_at, 0, z, u, lambda); }

double xflpsi(double z, double u, double lambda) { return first_match(psi_at, 1, z, u, lambda); }

// ---- the variants ----

void xflvra(int k, double lambda, double b) {
  FlowWork& w = xflwk;
  xflclr();
  w.cutrhs = b;
  double s = 0.0, bbar = b, minu = xinf;
  int m = 0, c1 = 0;
  // The first loop.
  for (int q = 1; q <= k; ++q) {
    const double u = w.ustr[q];
    const bool in = w.inn1[q] == 1;
    if (in && in_cover(q)) {
      cover_inflow(q, lambda);
      if (u > lambda + xdropm) {
        w.indm[++m] = q;
        ++c1;
        minu = std::min(minu, u);
      } else {
        s += u;
      }
    } else if (!in && in_cover(q)) {
      bbar += u;
      w.cutrhs += u;
    } else if (!in) {
      bbar += u;
      if (xflflo(q) > xflxbr(q) * lambda) {
        if (w.ystrj[q] != 0)
          xflmrg(w.ystrj[q], -lambda);
        else
          w.cutrhs += lambda;
        w.indm[++m] = q;
      } else {
        outflow_terms(q);
        s += u;
      }
    }
  }
  if (xflwct < 4 || m == 0 || c1 < 1) return;
  // The lifting: M and rho.
  s = std::min(s, lambda);
  // By non-increasing capacity, the later item first among equal ones (the
  // order an insertion sort that passes capacities not larger gives; the
  // list holds items in increasing order).
  std::sort(w.indm + 1, w.indm + m + 1, [&w](int p1, int p2) {
    return w.ustr[p1] != w.ustr[p2] ? w.ustr[p1] > w.ustr[p2] : p1 > p2;
  });
  w.bigm[0] = 0.0;
  for (int i = 1; i <= m; ++i) w.bigm[i] = w.bigm[i - 1] + w.ustr[w.indm[i]];
  int p = m;
  for (int i = 1; i <= m; ++i) {
    if (std::fabs(w.ustr[w.indm[i]] - minu) <= xdropm) {
      p = i;
      break;
    }
  }
  for (int i = p; i <= m - 1; ++i) w.rho[i] = std::max(0.0, w.ustr[w.indm[i + 1]] - (minu + s - lambda));
  // The second loop.
  for (int q = 1; q <= k; ++q) {
    const bool in = w.inn1[q] == 1;
    const int x = w.ystrj[q];
    if (!in && in_cover(q)) {
      const double al = xflalf(w.ustr[q], p, m, bbar, lambda, s, w.bigm, w.rho);
      if (x != 0 && al > xdropm) {
        xflmrg(x, -al);
        w.cutrhs -= al;
      }
    } else if (in && !in_cover(q)) {
      const double be = beta(q, w.ustr[q], m, bbar, lambda, w.bigm);
      if (be <= xdropm) continue;
      if (w.xstrj[q] != 0 && w.astr[q] > xdropm) xflapd(w.xstrj[q], w.astr[q]);
      if (x == 0)
        w.cutrhs += be;
      else
        xflmrg(x, w.gstr[q] - be, std::fabs(w.gstr[q] - be) > xdropm);
    }
  }
}

bool xflvrb(int k, double lambda, double b) {
  FlowWork& w = xflwk;
  const bool lifted = xflwct >= 5;
  double ubar = 0.0;
  for (int q = 1; q <= k; ++q)
    if (w.inn1[q] == 1 && in_cover(q) && w.ustr[q] > lambda) ubar = std::max(ubar, w.ustr[q]);
  if (ubar <= xdropm) return false;
  xflclr();
  w.cutrhs = b;
  for (int q = 1; q <= k; ++q) {
    const bool in = w.inn1[q] == 1;
    const int y = w.xstrj[q], x = w.ystrj[q];
    const double u = w.ustr[q], a = w.astr[q], g = w.gstr[q];
    const double flow = xflflo(q), xbar = xflxbr(q);
    if (in && in_cover(q)) {
      cover_inflow(q, lambda);
    } else if (in) {
      const double d1 = std::max(0.0, std::max(ubar, u) - lambda);
      const double be = lifted ? std::min(xflpsi(u, ubar, lambda), d1) : d1;
      if (flow - xbar * be >= 0.0) {
        if (y != 0 && a > xdropm) xflapd(y, a);
        const double c = g - d1;
        if (x == 0 || std::fabs(c) <= xdropm)
          w.cutrhs -= c;
        else
          xflmrg(x, c);
      }
    } else if (!in_cover(q)) {
      const double d = u - ubar + lambda;
      const double ga = lifted ? std::min(std::max(lambda, d), -xflphi(-u, ubar, lambda)) : std::max(lambda, d);
      if (xbar * ga <= flow) {
        if (x == 0 || std::fabs(ga) <= xdropm)
          w.cutrhs += ga;
        else
          xflmrg(x, -ga);
      } else {
        outflow_terms(q);
      }
    } else {
      w.cutrhs += u;
      const double d = u - ubar + lambda;
      const double de = lifted ? std::max(std::min(lambda, d), xflphi(u, ubar, lambda)) : std::min(lambda, d);
      if (x != 0 && std::fabs(de) > xdropm) {
        xflmrg(x, -de);
        w.cutrhs -= de;
      }
    }
  }
  return true;
}

// ---- the derivation ----

void xflcov(int i, int len, double b) {
  FlowWork& w = xflwk;
  // 1. A fractional binary.
  if (!xflfrb(len)) return;
  // 2.
  if (xoutlv >= 5) trace_row(i, len, b);
  // 3. Lower bounds.
  for (int t = 1; t <= len; ++t) {
    const int c = w.rowj[t];
    const double lo = w.vuli[c] != 0 ? w.vulv[c] : xlb[c];
    if (lo < -xtolzr) return;
  }
  // 4. The flow set, consistent.
  const int k = xfltrf(len);
  for (int q = 1; q <= k; ++q) {
    if (w.lstr[q] < -xtolzr || w.ustr[q] < -xtolzr || w.lstr[q] > w.ustr[q] + xtolzr) return;
  }
  if (xoutlv >= 5) trace_items(i, k, b);
  // 5. The cover.
  double lambda = 0.0;
  if (!xflsel(k, b, lambda)) return;
  // 6. The variants of the level; the more violated one staged.
  const int c0 = xnflcs, z0 = xnzstg;
  double best = -1e20;
  const int first = xflwct == 2 || xflwct == 5 ? 2 : 1;
  const int last = xflwct == 1 || xflwct == 4 ? 1 : 2;
  for (int variant = first; variant <= last; ++variant) {
    if (variant == 1)
      xflvra(k, lambda, b);
    else if (!xflvrb(k, lambda, b))
      continue;
    if (xoutlv >= 5) trace_cut("cut created from: ", i);
    if (w.ncut < 2) continue;
    const double v = xflvio();
    if (xoutlv >= 5) xlogln("cut is violated by:" + xflnum(v));
    if (v <= xtolin || v <= best + xtolin) continue;
    if (xm + c0 > xmmax || static_cast<std::int64_t>(z0) + w.ncut > xnzmax ||
        static_cast<std::int64_t>(z0) + w.ncut > xnenmx) {
      xnflcs = c0;
      xnzstg = z0;
      break;
    }
    xnzstg = z0;
    for (int t = 1; t <= w.ncut; ++t) {
      if (std::fabs(w.cutaj[t]) <= xdropm) continue;
      ++xnzstg;
      xrowi[xnzstg] = c0 + 1;
      xcoli[xnzstg] = w.cutj[t];
      xluval[xnzstg] = w.cutaj[t];
    }
    xy2[c0 + 1] = w.cutrhs;
    xy1[c0 + 1] = -xinf;
    xnflcs = c0 + 1;
    best = v;
  }
  xflclr();
}

}  // namespace orbe
