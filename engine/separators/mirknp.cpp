// The mixed knapsack of a work row and its c-MIR rounding: the integer part
// with accumulated coefficients, one nonnegative continuous quantity s from
// row slacks and bound-substituted continuous columns, divisor and
// complementation trials, and s brought back to the model's columns.
#include <cmath>
#include <cstdint>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/numeric.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/sorts.h"
#include "engine/ipp/ippstate.h"
#include "engine/separators/mircut.h"

namespace orbe {

namespace {

inline bool integer_column(int j) { return (xkey[j] & (kKeyInteger | kKeyBinary)) != 0; }

void trace(const char* text) {
  if (xoutlv >= 4) xlogln(rt::list_directed({text}));
}

// Adds v to the coefficient of column k in a list with dense values and
// membership marks (appending k on first sight).
inline void accumulate(std::int32_t* list, int& n, double* val, std::int32_t* mark, int k, double v) {
  if (mark[k] == 0) {
    mark[k] = 1;
    list[++n] = k;
    val[k] = v;
  } else {
    val[k] += v;
  }
}

// Empties a list with dense values (and marks, when given) through the list.
inline void clear_list(const std::int32_t* list, int& n, double* val, std::int32_t* mark) {
  for (int p = 1; p <= n; ++p) {
    val[list[p]] = 0.0;
    if (mark) mark[list[p]] = 0;
  }
  n = 0;
}

void print_knapsack() {
  MirWork& w = xmirwk;
  xlogfm("(A,F10.2)", {"Mixed Knapsack", w.bk});
  for (int p = 1; p <= w.nk; ++p) {
    const int k = w.miknj[p];
    xlogfm("(A,I31,A,F10.2,A,F10.2,A,F10.2,A,F10.2)",
           {" Index:", k, " Koeff.", w.miknaj[k], " UB", xub[k], " LB", xlb[k], " xlp", xx[k]});
  }
  xlogln(rt::list_directed({"Variables in s"}));
  for (int p = 1; p <= w.ns; ++p) xlogfm("(A,I31,A,F10.2)", {" Index:", w.jins[p], " Koeff.", w.ajins[p]});
}

// The best cut := the cut just rounded (values, list and marks).
void keep_best() {
  MirWork& w = xmirwk;
  clear_list(w.bcutj, w.nb, w.bcutaj, w.bcutel);
  for (int p = 1; p <= w.nc; ++p) accumulate(w.bcutj, w.nb, w.bcutaj, w.bcutel, w.cutj[p], w.cutaj[w.cutj[p]]);
}

}  // namespace

double xmirlb(int j) {
  double lb = xlb[j];
  if (xvlbj[j] > 0) lb = std::fmax(lb, xvlbs[j] * xx[xvlbj[j]] + xvlbc[j]);
  return lb;
}

double xmirub(int j) {
  double ub = xub[j];
  if (xvubj[j] > 0) ub = std::fmin(ub, xvubs[j] * xx[xvubj[j]] + xvubc[j]);
  return ub;
}

bool xmirlow(int j, double a, int bsub) {
  const double x = xx[j], lb = xmirlb(j), ub = xmirub(j);
  if (bsub == 1) return x - lb < ub - x;
  if (ub >= xinf || x == lb) return true;
  if (lb <= -xinf || x == ub) return false;
  return a > 0.0;
}

double xmirsv(int i) {
  const int s = xn + i;
  if (xinact[i] == 2) return xx[s] - xlb[s];
  if (xinact[i] == 3) return xub[s] - xx[s];
  return 0.0;
}

void xmirknp(int bsub) {
  MirWork& w = xmirwk;
  // 1. A fresh knapsack.
  clear_list(w.miknj, w.nk, w.miknaj, nullptr);
  w.ns = 0;
  w.sstar = 0.0;
  w.bk = w.bw;
  xrtcod = 0;
  // 2. The entries of W.
  for (int p = 1; p <= w.nw; ++p) {
    const int j = w.rowj[p];
    const double a = w.rowaj[j];
    if (j > xn) {
      // A row slack: only a negative term needs s.
      if (a < -xdropm) {
        w.jins[++w.ns] = j;
        w.ajins[w.ns] = a;
        w.sstar += -a * xmirsv(j - xn);
      }
    } else if (std::fabs(xub[j] - xlb[j]) <= xtolfx) {
      w.bk -= a * xlb[j];
    } else if (integer_column(j)) {
      accumulate(w.miknj, w.nk, w.miknaj, w.bcutel, j, a);
    } else {
      const double lb = xmirlb(j), ub = xmirub(j);
      if (lb <= -xinf && ub >= xinf) {
        trace("Infinite Bounds detected,               cannot form Mixed Knapsack");
        for (int q = 1; q <= w.nk; ++q) w.bcutel[w.miknj[q]] = 0;
        xrtcod = 1;
        return;
      }
      if (xmirlow(j, a, bsub)) {
        if (xvlbj[j] == 0) {
          w.bk -= a * lb;
        } else {
          accumulate(w.miknj, w.nk, w.miknaj, w.bcutel, xvlbj[j], xvlbs[j] * a);
          w.bk -= a * xvlbc[j];
        }
        if (a < -xdropm) {
          w.jins[++w.ns] = j;
          w.ajins[w.ns] = a;
          w.sstar += -a * (xx[j] - lb);
        }
      } else {
        if (xvubj[j] == 0) {
          w.bk -= a * ub;
        } else {
          accumulate(w.miknj, w.nk, w.miknaj, w.bcutel, xvubj[j], xvubs[j] * a);
          w.bk -= a * xvubc[j];
        }
        if (a > xdropm) {
          w.jins[++w.ns] = j;
          w.ajins[w.ns] = -a;
          w.sstar += a * (ub - xx[j]);
        }
      }
    }
  }
  // 3. s by increasing column.
  if (w.ns > 1) xsrtrk(w.ajins, w.jins, 1, w.ns);
  // 4. Marks off; tiny knapsack coefficients bounded away.
  int kept = 0;
  for (int p = 1; p <= w.nk; ++p) {
    const int k = w.miknj[p];
    w.bcutel[k] = 0;
    const double c = w.miknaj[k];
    if (std::fabs(c) > xdropm) {
      w.miknj[++kept] = k;
      continue;
    }
    if (c > 0.0) w.bk -= c * xlb[k];
    if (c < 0.0) w.bk -= c * xub[k];
    w.miknaj[k] = 0.0;
  }
  if (kept < w.nk) {
    w.nk = kept;
    if (w.nk > 1) xsrtid(w.miknj, 1, w.nk);
  }
  // 5. The failures.
  if (std::fabs(w.bk) >= xinf) {
    xrtcod = 1;
    return;
  }
  if (w.ns == 0) {
    trace("No continuous variables in s");
    xrtcod = 1;
    return;
  }
  if (w.nk == 0) {
    trace("Mixed Knapsack is empty");
    xrtcod = 1;
    return;
  }
  for (int p = 1; p <= w.nk; ++p) {
    if (std::fabs(xlb[w.miknj[p]]) > xdropm) {
      trace("Integer variable with lower           bound that is not equal to zero");
      xrtcod = 1;
      return;
    }
  }
  // 6. The knapsack at the deepest trace level.
  if (xoutlv >= 4) print_knapsack();
}

void xmirrnd(double bp, double sstar, double delta) {
  MirWork& w = xmirwk;
  if (xmirobs) xmirobs(bp, delta);
  // 1. A fresh cut.
  clear_list(w.cutj, w.nc, w.cutaj, nullptr);
  w.rc = 0.0;
  w.eff = 0.0;
  w.phi = 0.0;
  // 2. The fractional part of the right-hand side.
  const double beta = bp / delta;
  const double f0 = beta - xflrtl(beta);
  if (f0 <= xtolin || 1.0 - f0 <= xtolin) return;
  // 3.-4. The rounded integer part.
  w.rc = xflrtl(beta);
  double norm = 0.0;
  for (int p = 1; p <= w.nk; ++p) {
    const int k = w.miknj[p];
    double alpha = w.miknaj[k] / delta;
    if (w.uj[k] == 1) alpha = -alpha;
    const double fl = xflrtl(alpha);
    const double d = alpha - fl - f0;
    const double g = d > xdropm ? fl + d / (1.0 - f0) : fl;
    if (std::fabs(g) > xdropm) {
      w.cutj[++w.nc] = k;
      if (w.uj[k] == 1) {
        w.cutaj[k] = -g;
        w.rc -= g * xub[k];
      } else {
        w.cutaj[k] = g;
      }
      norm += g * g;
    } else if (g > 0.0) {
      w.rc -= g * xlb[k];
    } else if (g < 0.0) {
      w.rc -= g * xub[k];
    }
  }
  // 5.-6. The factor of -s and the efficacy at the LP point.
  w.phi = 1.0 / (delta * (1.0 - f0));
  double act = 0.0;
  for (int p = 1; p <= w.nc; ++p) act += w.cutaj[w.cutj[p]] * xx[w.cutj[p]];
  w.eff = (act - w.phi * sstar - w.rc) / std::sqrt(w.phi * w.phi + norm);
}

void xmircmi(int bsub) {
  MirWork& w = xmirwk;
  // 1. A fresh output.
  clear_list(w.cutj, w.nc, w.cutaj, nullptr);
  w.rc = 0.0;
  w.eff = 0.0;
  xrtcod = 0;
  double bp = w.bk;
  // 2. The initial complementation and its candidates.
  w.ntc = 0;
  for (int p = 1; p <= w.nk; ++p) {
    const int k = w.miknj[p];
    w.uj[k] = 0;
    if (xub[k] >= xinf) continue;
    if (xx[k] >= xub[k] / 2.0) {
      w.uj[k] = 1;
      bp -= w.miknaj[k] * xub[k];
    } else if (xx[k] > xdropm && xx[k] <= xub[k]) {
      w.tcj[++w.ntc] = k;
      w.tcv[k] = std::fabs(xx[k] - xub[k] / 2.0);
    }
  }
  double best = 0.0, brhs = 0.0, bphi = 0.0, bdelta = 0.0;
  const auto round_with = [&](double b, double delta) {
    xmirrnd(b, w.sstar, delta);
    if (w.eff <= best) return false;
    best = w.eff;
    brhs = w.rc;
    bphi = w.phi;
    bdelta = delta;
    keep_best();
    return true;
  };
  const auto finish = [&](bool cut) {
    for (int p = 1; p <= w.ntc; ++p) w.tcv[w.tcj[p]] = 0.0;
    w.ntc = 0;
    clear_list(w.bcutj, w.nb, w.bcutaj, w.bcutel);
    if (!cut) {
      clear_list(w.cutj, w.nc, w.cutaj, nullptr);
      w.rc = 0.0;
      xrtcod = 1;
    }
  };
  // 3. No knapsack, no cut.
  if (w.nk == 0) return finish(false);
  // 4. Divisors: the coefficients of the columns strictly inside, a value
  //    equal to the one tried just before not again.
  bool tried = false;
  double last = 0.0;
  for (int p = 1; p <= w.nk; ++p) {
    const int k = w.miknj[p];
    const double c = w.miknaj[k];
    if (!(xx[k] > xdropm && xx[k] <= xub[k] && c > xdropm)) continue;
    if (tried && c == last) continue;
    tried = true;
    last = c;
    round_with(bp, c);
  }
  // 5. Nothing efficacious.
  if (best == 0.0) return finish(false);
  // 6. The best divisor halved, quartered and eighthed.
  const double d0 = bdelta;
  for (double q : {2.0, 4.0, 8.0}) round_with(bp, d0 / q);
  // 7. Complementations, nearest to half their range first.
  if (w.ntc > 1) xsrtax(w.tcv, w.tcj, 1, w.ntc);
  for (int p = 1; p <= w.ntc; ++p) {
    const int k = w.tcj[p];
    w.uj[k] = 1;
    const double b = bp - w.miknaj[k] * xub[k];
    if (round_with(b, bdelta)) {
      bp = b;
    } else {
      w.uj[k] = 0;
    }
  }
  // 8. s back to the model's columns, each with the bound it was
  //    substituted with.
  double rhs = brhs;
  const auto add = [&](int j, double v) { accumulate(w.bcutj, w.nb, w.bcutaj, w.bcutel, j, v); };
  for (int p = 1; p <= w.ns; ++p) {
    const int j = w.jins[p];
    const double c = w.ajins[p] * bphi;
    if (j > xn) {
      const int i = j - xn;
      const double rho = xinact[i] == 2 ? xmrhs[i] - xlb[j] : xmrhs[i] - xub[j];
      const double sign = xinact[i] == 2 ? -1.0 : 1.0;
      for (int q = xirp[i]; q < xirp[i] + xrentr[i]; ++q) add(xja[q], sign * c * xar[q]);
      rhs += sign * c * rho;
    } else if (xmirlow(j, w.rowaj[j], bsub)) {
      if (xvlbj[j] == 0) {
        add(j, c);
        rhs += c * xlb[j];
      } else {
        add(xvlbj[j], -c * xvlbs[j]);
        add(j, c);
        rhs += c * xvlbc[j];
      }
    } else {
      if (xvubj[j] == 0) {
        add(j, -c);
        rhs -= c * xub[j];
      } else {
        add(xvubj[j], c * xvubs[j]);
        add(j, -c);
        rhs -= c * xvubc[j];
      }
    }
  }
  // 9. The final cut without tiny coefficients (their terms bounded).
  clear_list(w.cutj, w.nc, w.cutaj, nullptr);
  double norm = 0.0, act = 0.0;
  for (int p = 1; p <= w.nb; ++p) {
    const int j = w.bcutj[p];
    const double c = w.bcutaj[j];
    if (std::fabs(c) > xdropm) {
      w.cutj[++w.nc] = j;
      w.cutaj[j] = c;
      norm += c * c;
      act += c * xx[j];
    } else if (c > 0.0) {
      rhs -= c * xlb[j];
    } else if (c < 0.0) {
      rhs -= c * xub[j];
    }
  }
  w.rc = rhs;
  w.eff = norm > 0.0 ? (act - rhs) / std::sqrt(norm) : 0.0;
  // 10. Accepted above the zero tolerance.
  finish(w.eff > xdropm);
}

}  // namespace orbe
