// engine/simplex/lpcert.cpp — the check of an optimal LP answer against the
// model as given, and the clean-up passes of the simplex after a failed one.
#include "engine/simplex/lpcert.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lusolve.h"
#include "engine/simplex/bigm.h"
#include "engine/simplex/dual.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/simplex.h"

namespace orbe {

namespace {

constexpr int kPasses = 6;           // clean-up passes after failed checks
constexpr int kRefinements = 2;      // refinement steps of the basic values before a check
constexpr double kTolFloor = 1e-15;  // the scaled tolerances are never tightened below this
constexpr double kRounding = std::numeric_limits<double>::epsilon();  // relative accuracy a figure
                                     // computed in double arithmetic can be held to, at best
constexpr double kMargin = 0.5;      // a tightened tolerance keeps the worst offender this far inside
constexpr double kPivotSteps[] = {0.5, 0.9, 0.99};  // threshold pivoting of the clean-up factorizations

bool finite(double v) { return v > -xinf && v < xinf; }

// Scale factor of variable j in the current scaling state: columns carry
// theirs in state 2, logicals in states 1 and 2.
double factor(int j) {
  if (xscflg > 1 || (xscflg == 1 && j > xn)) return xdscal[j];
  return 1.0;
}

// True when a and b differ by no more than the rounding of a scaling round
// trip (a few units of the last place).
bool close(double a, double b) {
  return std::fabs(a - b) <= 4.0 * std::numeric_limits<double>::epsilon() * std::fabs(b);
}

// Violation of [lo, hi] by v, 0 inside; open bounds never violated.
double outside(double v, double lo, double hi) {
  if (finite(lo) && v < lo) return lo - v;
  if (finite(hi) && v > hi) return v - hi;
  return 0.0;
}

// The reduced cost d of a variable at value v with bounds [lo, hi], by the
// sign its position asks for: 0 when the sign is right (fixed variables and
// ranges narrower than the tolerance take any sign), else its magnitude.
double wrong_sign(double d, double v, double lo, double hi, double tolx) {
  if (finite(lo) && finite(hi) && hi - lo <= xtolfx) return 0.0;
  const bool at_lb = finite(lo) && std::fabs(v - lo) <= tolx;
  const bool at_ub = finite(hi) && std::fabs(v - hi) <= tolx;
  if (at_lb && at_ub) return 0.0;
  if (at_lb) return std::max(-d, 0.0);
  if (at_ub) return std::max(d, 0.0);
  return std::fabs(d);
}

// The model's bound `given` when the scaled bound `now` of variable j is
// that bound scaled (the scaling multiplied it by the factor, so the product
// is the same to the last bit), else the scaled bound unscaled: a value at
// the bound then reads exactly the model's figure.
double unscaled_bound(int j, double now, double given) {
  const double d = factor(j);
  return finite(given) && now == given * d ? given : now / d;
}

// The unscaled value of variable j from its scaled value v: a nonbasic
// variable at one of its bounds takes that bound as unscaled_bound gives it.
double unscaled_value(const LpGiven& given, int j, double v) {
  if (!(xkey[j] & kKeyBasic)) {
    if (v == xlb[j]) return unscaled_bound(j, xlb[j], given.lb[j]);
    if (v == xub[j]) return unscaled_bound(j, xub[j], given.ub[j]);
  }
  return v / factor(j);
}

// Notes the violation `viol` of variable v, computed from figures of
// magnitude `size`, in the part of a check with tolerance `tol`. An offender
// counts for the clean-up when the tolerance lies above the rounding of
// those figures: below it no basis does better.
void note(LpPart& part, int v, double viol, double size, double tol) {
  if (viol > part.worst) {
    part.worst = viol;
    part.at = v;
  }
  if (viol > tol && tol > kRounding * size) {
    const double f = factor(v);
    part.low = part.open ? std::min(part.low, f) : f;
    part.high = part.open ? std::max(part.high, f) : f;
    part.open = true;
  }
}

// Every value in scaled terms: the nonbasic ones from xx, the basic ones from
// xbxx by position.
std::vector<double> scaled_values() {
  std::vector<double> xs(static_cast<std::size_t>(xj) + 1, 0.0);
  for (int j = 1; j <= xj; ++j) xs[j] = (xkey[j] & kKeyBasic) ? 0.0 : xx[j];
  for (int p = 1; p <= xm; ++p) xs[xh[p]] = xbxx[p];
  return xs;
}

// Residuals of the row equations a_i.x + s_i = xmrhs(i) in scaled terms,
// summed in extended precision; rows out of the LP count 0. Returns the
// largest magnitude.
double residuals(const std::vector<double>& xs, std::vector<double>& r) {
  const int n = xn, m = xm;
  std::vector<long double> sum(static_cast<std::size_t>(m) + 1, 0.0L);
  for (int i = 1; i <= m; ++i) sum[i] = static_cast<long double>(xmrhs[i]) - xs[n + i];
  for (int j = 1; j <= n; ++j) {
    const long double v = xs[j];
    if (v == 0.0L) continue;
    const int p0 = xjcp[j], p1 = xjcp[j] + xnenta[j];
    for (int p = p0; p < p1; ++p) sum[xia[p]] -= static_cast<long double>(xa[p]) * v;
  }
  r.assign(static_cast<std::size_t>(m) + 1, 0.0);
  double worst = 0.0;
  for (int i = 1; i <= m; ++i) {
    if (xkey[n + i] & kKeyOutOfLp) continue;
    r[i] = static_cast<double>(sum[i]);
    worst = std::max(worst, std::fabs(r[i]));
  }
  return worst;
}

// Iterative refinement of the basic values: B d = r for the residuals r of
// the row equations, x_B += d, kept only while the residuals shrink.
void refine() {
  const int m = xm;
  std::vector<double> r, after, d(static_cast<std::size_t>(m) + 1, 0.0);
  std::vector<double> xs = scaled_values();
  double worst = residuals(xs, r);
  for (int step = 0; step < kRefinements && worst > 0.0; ++step) {
    // 1. The correction from the current factors (xy2 right-hand side and work).
    for (int i = 1; i <= m; ++i) xy2[i] = r[i];
    double* const values = xbxx;
    xbxx = d.data();
    xftbas();
    xbxx = values;
    for (int i = 1; i <= m; ++i) xy2[i] = 0.0;
    // 2. Taken only when the residuals shrink.
    for (int p = 1; p <= m; ++p) xs[xh[p]] = xbxx[p] + d[p];
    const double now = residuals(xs, after);
    if (!(now < worst)) break;
    for (int p = 1; p <= m; ++p) xbxx[p] = xs[xh[p]];
    worst = now;
    r.swap(after);
  }
}

// Catalogue 43 with the figures of the check: the primal part when it
// failed, else the dual part.
void raise_inaccurate(const LpCheck& c, double tolx, double told1) {
  const bool primal = c.primal.worst > tolx;
  const LpPart& part = primal ? c.primal : c.dual;
  const int v = part.at;
  xrtcod = 4;
  xertyp = 43;
  xerin1 = (primal ? 1 : 3) + (v > xn ? 1 : 0);
  xerin2 = v > xn ? v - xn : v;
  xerre1 = part.worst;
  xerre2 = primal ? tolx : told1;
  lpsta = primal ? 5 : 3;
}

// What a variable is called in the log: "column j" or "row i".
std::string variable_name(int v) {
  return v > xn ? "row " + std::to_string(v - xn) : "column " + std::to_string(v);
}

// The log lines of one check.
void log_check(const LpCheck& c, double tolx, double told1) {
  const bool primal_ok = c.primal.worst <= tolx, dual_ok = c.dual.worst <= told1;
  if (primal_ok && dual_ok) {
    if (xoutlv >= 2) {
      xlogfm("(1X,A,D12.4,A,D12.4)", {"- unscaled check passed: primal", c.primal.worst, " dual", c.dual.worst});
    }
    return;
  }
  if (xoutlv < 1) return;
  if (!primal_ok) {
    xlogfm("(1X,A,A,A,D12.4,A,D12.4)",
           {"- unscaled check failed: ", variable_name(c.primal.at), " outside its bounds by", c.primal.worst,
            " xtolx", tolx});
  }
  if (!dual_ok) {
    xlogfm("(1X,A,A,A,D12.4,A,D12.4)",
           {"- unscaled check failed: reduced cost of ", variable_name(c.dual.at), " of the wrong sign by",
            c.dual.worst, " xtold1", told1});
  }
}

// Tightens a group of scaled tolerances to the level `want`, or by a factor
// of 10 when they are there already; never below the floor. True when one
// of them changed.
bool tighten(double want, std::initializer_list<double*> tols) {
  double now = xinf;
  for (double* t : tols) now = std::min(now, *t);
  if (want >= now) want = 0.1 * now;
  want = std::max(want, kTolFloor);
  bool changed = false;
  for (double* t : tols) {
    if (want < *t) {
      *t = want;
      changed = true;
    }
  }
  return changed;
}

// The next step of the threshold pivoting above the current one; false when
// it is at the last step already.
bool steadier_pivots() {
  for (double step : kPivotSteps) {
    if (xpivlu < step) {
      xpivlu = step;
      return true;
    }
  }
  return false;
}

// The model's bound in scaled terms, as the scaling made it.
double scaled_bound(int j, double given) { return finite(given) ? given * factor(j) : given; }

// True when the simplex ran on bounds other than the model's (the bound
// reduction for the dual keeps its tightened bounds).
bool bounds_moved(const LpGiven& given) {
  for (int j = 1; j <= xj; ++j) {
    if (xlb[j] != scaled_bound(j, given.lb[j]) || xub[j] != scaled_bound(j, given.ub[j])) return true;
  }
  return false;
}

// One clean-up pass of the primal simplex from the basis in hand, on the
// model's bounds and costs, without big-M: of the LP's own kind when that is
// a primal one, else the dense one. Its phase 1 sees every violation beyond
// its tolerance, however small (the dual's pricing measures squares).
void clean_up(const LpGiven& given) {
  // 1. The model's bounds and costs in scaled terms; big-M costs are gone.
  for (int j = 1; j <= xj; ++j) {
    xlb[j] = scaled_bound(j, given.lb[j]);
    xub[j] = scaled_bound(j, given.ub[j]);
    xcost[j] = given.cost[j] / factor(j);
  }
  xbmact = 0;
  // 2. The method, on a fresh factorization.
  const int lptyp = xlptyp, djscl = xdjscl, usebm = xusebm;
  xlptyp = lptyp <= 1 ? lptyp : 0;
  if (lptyp > 1) xdjscl = 1;
  xusebm = 0;
  xlufdm = 1;
  if (xoutlv >= 2) {
    xlogfm("(1X,A,D12.4,A,D12.4,A,F6.2)",
           {"- clean-up by the primal simplex: xtolx", xtolx, " xtold1", xtold1, " xpivlu", xpivlu});
  }
  xsiplx();
  xlptyp = lptyp;
  xdjscl = djscl;
  xusebm = usebm;
}

// The certified answer keeps the model's costs in force (a cost a run left,
// such as a big-M penalty, goes), and its objective follows the refined
// values.
void certified(const LpGiven& given) {
  const std::vector<double> xs = scaled_values();
  double z = xobjcn;
  for (int j = 1; j <= xj; ++j) {
    xcost[j] = given.cost[j] / factor(j);
    z += given.cost[j] * unscaled_value(given, j, xs[j]);
  }
  for (int p = 1; p <= xm; ++p) xbcost[p] = xcost[xh[p]];
  xbmact = 0;
  xlpobj = z;
  if (xbbphs == 0) xlpfun = xmaxfl == 1 ? -z : z;
}

}  // namespace

// The model's bounds and costs, unscaled.
void xcrtgv(LpGiven& given) {
  const int nj = xj;
  given.lb.assign(static_cast<std::size_t>(nj) + 1, 0.0);
  given.ub.assign(static_cast<std::size_t>(nj) + 1, 0.0);
  given.cost.assign(static_cast<std::size_t>(nj) + 1, 0.0);
  for (int j = 1; j <= nj; ++j) {
    const double d = factor(j);
    given.lb[j] = finite(xlb[j]) ? xlb[j] / d : xlb[j];
    given.ub[j] = finite(xub[j]) ? xub[j] / d : xub[j];
    given.cost[j] = j <= xn ? xcost[j] * d : 0.0;
  }
  given.taken = true;
}

// pi solves B' pi = c_B with the model's costs, in scaled terms.
void xcrtpi(const LpGiven& given) {
  for (int p = 1; p <= xm; ++p) {
    const int v = xh[p];
    xpi[p] = given.cost[v] / factor(v);
  }
  xbtrpi();
}

// Measures the answer in hand against the model as given.
LpCheck xcrtms(const LpGiven& given, double tolx, double told1) {
  const int n = xn, m = xm;
  LpCheck c;
  const std::vector<double> xs = scaled_values();
  auto primal = [&](int v, double viol, double size) { note(c.primal, v, viol, size, tolx); };
  auto dual = [&](int v, double viol, double size) { note(c.dual, v, viol, size, told1); };
  // 1. Column values within their bounds; the row activities a_i.x from the
  //    scaled entries and values come out times the row factors, and so do
  //    the sums of their terms' magnitudes.
  std::vector<double> act(static_cast<std::size_t>(m) + 1, 0.0), terms(static_cast<std::size_t>(m) + 1, 0.0);
  for (int j = 1; j <= n; ++j) {
    const double v = xs[j], x = unscaled_value(given, j, v);
    primal(j, outside(x, given.lb[j], given.ub[j]), std::fabs(x));
    if (v == 0.0) continue;
    const int p0 = xjcp[j], p1 = xjcp[j] + xnenta[j];
    for (int p = p0; p < p1; ++p) {
      const double t = xa[p] * v;
      act[xia[p]] += t;
      terms[xia[p]] += std::fabs(t);
    }
  }
  // 2. Row activities within the row bounds: a_i.x + s_i = xmrhs(i) with the
  //    logical s_i on [lb, ub] puts a_i.x on [xmrhs(i) - ub, xmrhs(i) - lb].
  //    The gap between the activity and the logical's value is the
  //    residual of the row.
  for (int i = 1; i <= m; ++i) {
    const int v = n + i;
    const double r = factor(v);
    const double a = act[i] / r, shift = xmrhs[i] / r;
    const double lo = finite(given.ub[v]) ? shift - given.ub[v] : -xinf;
    const double hi = finite(given.lb[v]) ? shift - given.lb[v] : xinf;
    primal(v, outside(a, lo, hi), terms[i] / r + std::fabs(shift));
    if (!(xkey[v] & kKeyOutOfLp)) c.residual = std::max(c.residual, std::fabs(shift - unscaled_value(given, v, xs[v]) - a));
  }
  // 3. Reduced costs c_j - pi.a_j of the nonbasic variables, unscaled by
  //    the factor of their variable, against the position of its value. A
  //    basic variable's reduced cost is 0 by the solve that gives pi, and
  //    variables out of the LP are not priced.
  for (int j = 1; j <= n; ++j) {
    if (xkey[j] & (kKeyOutOfLp | kKeyBasic)) continue;
    const double d = factor(j);
    double dj = given.cost[j] / d, size = std::fabs(dj);
    const int p0 = xjcp[j], p1 = xjcp[j] + xnenta[j];
    for (int p = p0; p < p1; ++p) {
      const double t = xpi[xia[p]] * xa[p];
      dj -= t;
      size += std::fabs(t);
    }
    dual(j, wrong_sign(dj * d, unscaled_value(given, j, xs[j]), given.lb[j], given.ub[j], tolx), size * d);
  }
  for (int i = 1; i <= m; ++i) {
    const int v = n + i;
    if (xkey[v] & (kKeyOutOfLp | kKeyBasic)) continue;
    const double r = factor(v), d = -xpi[i] * r;
    dual(v, wrong_sign(d, unscaled_value(given, v, xs[v]), given.lb[v], given.ub[v], tolx), std::fabs(d));
  }
  return c;
}

// Certifies an LP the simplex reported optimal, or cleans it up.
void xcrtfy(const LpGiven& given, double tolx, double told1) {
  xcrtrs = 0;
  bool idle = false;  // the last pass made no iteration
  // A basis found on tightened bounds names bounds the model does not have:
  // a first pass on the model's bounds puts it right, whatever its check.
  bool moved = bounds_moved(given);
  for (int pass = 0;; ++pass) {
    // 1. Basic values refined and duals solved afresh from the model's
    //    costs, then the check. The objective follows the refined values.
    refine();
    xcrtpi(given);
    const LpCheck c = xcrtms(given, tolx, told1);
    log_check(c, tolx, told1);
    if (c.primal.worst <= tolx && c.dual.worst <= told1 && !moved) {
      certified(given);
      return;
    }
    // 2. After the last pass the answer is reported inaccurate.
    if (pass == kPasses) {
      raise_inaccurate(c, tolx, told1);
      return;
    }
    // 3. The scaled tolerances tightened by the factors of the offenders a
    //    tighter tolerance can mend: a value is its scaled value divided by
    //    its factor, a reduced cost its scaled one times its factor. Row
    //    equations the factors do not satisfy closely enough ask for
    //    steadier pivots; the pass itself brings fresh factors.
    bool changed = moved;
    if (moved && xoutlv >= 2) xlogln(" - the simplex ran on tightened bounds: a pass on the model's bounds");
    moved = false;
    if (c.primal.open) changed |= tighten(kMargin * tolx * c.primal.low, {&xtolx, &xtolx1, &xtolx2});
    if (c.dual.open) changed |= tighten(kMargin * told1 / c.dual.high, {&xtold1, &xtold2});
    if (c.residual > kMargin * tolx) changed |= steadier_pivots();
    //    A pass without an iteration, followed by nothing new to try, would
    //    only repeat itself.
    if (idle && !changed) {
      raise_inaccurate(c, tolx, told1);
      return;
    }
    // 4. The clean-up pass.
    const int iterations = xiter;
    clean_up(given);
    idle = xiter == iterations;
    ++xcrtrs;
    // 5. A limit or a failure of the pass stands; a pass that ends without
    //    an optimal basis leaves the last answer uncertified.
    if (xrtcod != 0) return;
    if (lpsta != 0) {
      raise_inaccurate(c, tolx, told1);
      lpsta = 5;
      return;
    }
  }
}

// After descaling: every bound that is the model's own up to the rounding
// of the scaling round trip takes the model's figure again, and so does the
// value of a nonbasic variable that sits at it.
void xcrtsn(const LpGiven& given) {
  for (int j = 1; j <= xj; ++j) {
    const bool nonbasic = !(xkey[j] & kKeyBasic);
    if (finite(given.lb[j]) && close(xlb[j], given.lb[j])) {
      if (nonbasic && xx[j] == xlb[j]) xx[j] = given.lb[j];
      xlb[j] = given.lb[j];
    }
    if (finite(given.ub[j]) && close(xub[j], given.ub[j])) {
      if (nonbasic && xx[j] == xub[j]) xx[j] = given.ub[j];
      xub[j] = given.ub[j];
    }
  }
}

}  // namespace orbe
