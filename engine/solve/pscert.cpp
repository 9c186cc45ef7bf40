// engine/solve/pscert.cpp — the check of an optimal LP answer after LP
// preprocessing against the model as given, and the clean-up solve.
#include "engine/solve/pscert.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/memview.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/lufile.h"
#include "engine/lu/reinv.h"
#include "engine/presolve/lpprep.h"
#include "engine/report/solfile.h"
#include "engine/report/solstat.h"
#include "engine/simplex/dual.h"
#include "engine/simplex/lpcert.h"
#include "engine/simplex/lpsetup.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/simplex.h"

namespace orbe {

namespace {

// A figure computed in double arithmetic from terms whose magnitudes sum to
// s cannot be held closer than this to its exact value.
constexpr double kRounding = 8.0 * std::numeric_limits<double>::epsilon();
constexpr int kRepairRounds = 6;   // factorization rounds that bring dropped inside variables back
constexpr double kInside = 1e-9;   // a value farther than this (relative) from its bounds is inside them

bool finite(double v) { return v > -xinf && v < xinf; }

// Status digits of the LP report (engine/report/solstat.h).
enum : int { kBasic = 1, kAtLower = 2, kAtUpper = 3, kFixed = 4, kSuperbasic = 5 };
int digit(int v) { return lptyp[v] / 10; }

// Notes a violation `viol` of variable v; an offender beyond `tol`.
void note(PsPart& part, int v, double viol, double tol) {
  part.largest = std::max(part.largest, viol);
  if (!(viol > tol)) return;
  ++part.count;
  if (viol > part.worst) {
    part.worst = viol;
    part.at = v;
  }
}

// Violation of [lo, hi] by x, 0 inside; open bounds are never violated.
double outside(double x, double lo, double hi) {
  if (finite(lo) && x < lo) return lo - x;
  if (finite(hi) && x > hi) return x - hi;
  return 0.0;
}

// The primal and dual findings for one variable of the report: value x (a
// row's activity), its bounds [lo, hi] (a row's limits), its status digit
// and its reduced cost d in the internal minimisation (a row's dual); the
// tolerances with the rounding of the sums x and d come from.
void judge(PsCheck& c, int v, double x, double lo, double hi, int t, double d, double tolx, double told1) {
  note(c.primal, v, outside(x, lo, hi), tolx);
  // A variable at a finite bound the status names sits on it; at no finite
  // bound (a free one, or the status names an open side) its reduced cost
  // is 0.
  const bool fixed = t == kFixed;
  const bool at_lower = (t == kAtLower || fixed) && finite(lo);
  const bool at_upper = (t == kAtUpper || fixed) && finite(hi);
  if (at_lower) note(c.primal, v, std::fabs(x - lo), tolx);
  if (at_upper && !fixed) note(c.primal, v, std::fabs(x - hi), tolx);
  if (fixed) return;
  if (at_lower) {
    note(c.dual, v, -d, told1);
  } else if (at_upper) {
    note(c.dual, v, d, told1);
  } else if (t == kBasic || t == kSuperbasic || t == kAtLower || t == kAtUpper) {
    note(c.dual, v, std::fabs(d), told1);
  }
}

}  // namespace

bool PsCheck::passed() const { return primal.count == 0 && dual.count == 0 && gap <= gap_tol && basics == rows; }

// The model as given, from the LP as it stands before preprocessing.
void xcrtsv(LpModel& md) {
  const int n = xn, m = xm, jn = n + m;
  md.n = n;
  md.m = m;
  md.start.assign(static_cast<std::size_t>(n) + 2, 0);
  std::copy(xjcp + 1, xjcp + n + 2, md.start.begin() + 1);
  const int nz = xjcp[n + 1] - 1;
  md.row.assign(static_cast<std::size_t>(nz) + 1, 0);
  md.val.assign(static_cast<std::size_t>(nz) + 1, 0.0);
  std::copy(xia + 1, xia + 1 + nz, md.row.begin() + 1);
  std::copy(xa + 1, xa + 1 + nz, md.val.begin() + 1);
  auto take = [](auto& to, const auto* from, int count) {
    to.assign(static_cast<std::size_t>(count) + 1, {});
    std::copy(from + 1, from + 1 + count, to.begin() + 1);
  };
  take(md.lb, xlb, jn);
  take(md.ub, xub, jn);
  take(md.cost, xcost, jn);
  take(md.key, xkey, jn);
  take(md.stat, xstat, jn);
  take(md.inact, xinact, m);
  take(md.rhs, xmrhs, m);
  md.objcn = xobjcn;
  md.maxfl = xmaxfl;
  md.nzero = xnzero;
  md.nzmax = xnzmax;
  md.mxj = xmxj;
  md.nbinv = xnbinv;
  md.nsosv = xnsosv;
  md.bsize = xbsize;
  md.fresp = xfresp;
  md.a = xblktb[48];
  md.ia = xblktb[49];
  md.taken = true;
}

// Measures the report (xlpsol, xlpdj, lptyp, xlpfun) against the model.
PsCheck xcrtck(const LpModel& md, double tolx, double told1) {
  const int n = md.n, m = md.m;
  const double sense = md.maxfl == 1 ? -1.0 : 1.0;
  PsCheck c;
  c.basics = xpsbas;
  c.rows = m;
  // 1. Row activities and the sums of their terms' magnitudes, from the
  //    reported column values; the objective c.x + constant.
  std::vector<long double> act(static_cast<std::size_t>(m) + 1, 0.0L);
  std::vector<double> mag(static_cast<std::size_t>(m) + 1, 0.0);
  long double z = md.objcn;
  double zmag = std::fabs(md.objcn);
  for (int j = 1; j <= n; ++j) {
    const double x = xlpsol[j];
    z += static_cast<long double>(md.cost[j]) * x;
    zmag += std::fabs(md.cost[j] * x);
    if (x == 0.0) continue;
    for (int p = md.start[j]; p < md.start[j + 1]; ++p) {
      act[md.row[p]] += static_cast<long double>(md.val[p]) * x;
      mag[md.row[p]] += std::fabs(md.val[p] * x);
    }
  }
  // 2. Row duals in the internal minimisation (the report's are in the
  //    user's sense), and each row: its activity within its limits and as
  //    reported, its dual of the sign its status asks.
  std::vector<double> y(static_cast<std::size_t>(m) + 1, 0.0);
  for (int i = 1; i <= m; ++i) {
    const int v = n + i;
    y[i] = sense * xlpdj[v];
    const double a = static_cast<double>(act[i]);
    const double tol = tolx + kRounding * mag[i];
    const double lo = finite(md.ub[v]) ? -md.ub[v] : -xinf, hi = finite(md.lb[v]) ? -md.lb[v] : xinf;
    note(c.primal, v, std::fabs(xlpsol[v] - a), tol);
    judge(c, v, a, lo, hi, digit(v), y[i], tol, told1);
  }
  // 3. Each column: its value within its bounds, its reduced cost from the
  //    duals of the sign its status asks and, off the basis, as reported.
  for (int j = 1; j <= n; ++j) {
    double d = md.cost[j], dmag = std::fabs(d);
    for (int p = md.start[j]; p < md.start[j + 1]; ++p) {
      const double t = md.val[p] * y[md.row[p]];
      d -= t;
      dmag += std::fabs(t);
    }
    const int t = digit(j);
    const double tol = told1 + kRounding * dmag;
    judge(c, j, xlpsol[j], md.lb[j], md.ub[j], t, d, tolx, tol);
    if (t != kBasic) note(c.dual, j, std::fabs(sense * xlpdj[j] - d), tol);
  }
  // 4. The objective, in the user's sense.
  const double f = sense * static_cast<double>(z);
  c.gap = std::fabs(xlpfun - f);
  c.gap_tol = tolx * std::max(1.0, std::fabs(f)) + kRounding * zmag;
  return c;
}

namespace {

// What a variable is called in the log.
std::string variable_name(int v) { return v > xn ? "row " + std::to_string(v - xn) : "column " + std::to_string(v); }

void log_check(const PsCheck& c, double tolx, double told1) {
  if (c.passed()) {
    if (xoutlv >= 2) {
      xlogfm("(1X,A,D12.4,A,D12.4)", {"- check on the model as given passed: primal", c.primal.largest, " dual",
                                      c.dual.largest});
    }
    return;
  }
  if (xoutlv < 1) return;
  if (c.primal.count > 0) {
    xlogfm("(1X,A,A,A,D12.4,A,D12.4,A,I8)",
           {"- check on the model as given failed: ", variable_name(c.primal.at), " off by",
            c.primal.worst, " xtolx", tolx, " offenders", c.primal.count});
  }
  if (c.dual.count > 0) {
    xlogfm("(1X,A,A,A,D12.4,A,D12.4,A,I8)",
           {"- check on the model as given failed: reduced cost of ", variable_name(c.dual.at),
            " wrong by", c.dual.worst, " xtold1", told1, " offenders", c.dual.count});
  }
  if (c.gap > c.gap_tol) {
    xlogfm("(1X,A,D12.4,A,D12.4)", {"- check on the model as given failed: objective off c.x by", c.gap,
                                    " tolerance", c.gap_tol});
  }
  if (c.basics != c.rows) {
    xlogfm("(1X,A,I8,A,I8,A)", {"- check on the model as given failed:", c.basics, " basic variables for",
                                c.rows, " rows"});
  }
}

// Puts the model as given back into the LP: the state the road without
// preprocessing has before scaling, the rows of type below 2 out of the LP.
void restore_model(const LpModel& md, double* base) {
  const int n = md.n, m = md.m, jn = n + m;
  // 1. The counts and the matrix blocks as they stood; the LP neither
  //    preprocessed, compacted nor scaled.
  xm = m;
  xj = jn;
  xmorig = m;
  xmact = m;
  xlpcpd = 0;
  xaoff = 0;
  xnhist = 0;
  xnside = 0;
  xscflg = 0;
  xnzero = md.nzero;
  xnzmax = md.nzmax;
  xmxj = md.mxj;
  xnbinv = md.nbinv;
  xnsosv = md.nsosv;
  xblktb[48] = md.a;
  xblktb[49] = md.ia;
  xbsize = md.bsize;
  xfresp = md.fresp;
  xa = base1<double>(base + (md.a.start - 1));
  xia = base1<std::int32_t>(base + (md.ia.start - 1));
  // 2. Matrix, bounds, costs, status words, row types and constants.
  std::copy(md.start.begin() + 1, md.start.end(), xjcp + 1);
  std::copy(md.row.begin() + 1, md.row.end(), xia + 1);
  std::copy(md.val.begin() + 1, md.val.end(), xa + 1);
  for (int j = 1; j <= n; ++j) xnenta[j] = md.start[j + 1] - md.start[j];
  std::copy(md.lb.begin() + 1, md.lb.end(), xlb + 1);
  std::copy(md.ub.begin() + 1, md.ub.end(), xub + 1);
  std::copy(md.cost.begin() + 1, md.cost.end(), xcost + 1);
  std::copy(md.key.begin() + 1, md.key.end(), xkey + 1);
  std::copy(md.stat.begin() + 1, md.stat.end(), xstat + 1);
  std::copy(md.inact.begin() + 1, md.inact.end(), xinact + 1);
  std::copy(md.rhs.begin() + 1, md.rhs.end(), xmrhs + 1);
  std::fill(xdscal + 1, xdscal + 1 + jn, 1.0);
  xobjcn = md.objcn;
  // 3. The inactive rows out of the LP; fresh factors and row copy.
  xinrow();
  xlufdm = 1;
  xdrwm = 0;
}

// The answer's value of variable v in the LP's convention (a logical is
// minus its row's activity), unscaled.
double answer(int v) { return v > xn ? -xlpsol[v] : xlpsol[v]; }

// Distance of the answer's value to the nearer finite bound of the model,
// relative to its size (infinite for a free variable).
double room(const LpModel& md, int v) {
  const double x = answer(v);
  double d = std::numeric_limits<double>::infinity();
  if (finite(md.lb[v])) d = std::min(d, std::fabs(x - md.lb[v]));
  if (finite(md.ub[v])) d = std::min(d, std::fabs(md.ub[v] - x));
  return d / (1.0 + std::fabs(x));
}

// Makes v nonbasic at the bound of the model nearer to the answer's value.
void make_nonbasic(const LpModel& md, int v) {
  const double x = answer(v);
  xkey[v] &= ~(kKeyBasic | kKeyAtUpper | kKeySuperbasic);
  if (finite(md.ub[v]) && (!finite(md.lb[v]) || md.ub[v] - x < x - md.lb[v])) xkey[v] |= kKeyAtUpper;
}
void make_basic(int v) { xkey[v] = (xkey[v] & ~(kKeyAtUpper | kKeySuperbasic)) | kKeyBasic; }

// The postsolved basis on the restored LP, one basic variable per row.
void install_basis(const LpModel& md) {
  const int n = md.n, m = md.m, jn = n + m;
  const bool decided = xpskey.size() == static_cast<std::size_t>(jn) + 1;
  // 1. The postsolve's decisions: basic, nonbasic at the bound it named, a
  //    superbasic variable at the nearer bound.
  std::vector<int> basic, fillers;
  for (int v = 1; v <= jn; ++v) {
    const std::int32_t k = decided ? xpskey[v] : (v > n ? kKeyBasic : 0);
    if (k & kKeyBasic) {
      make_basic(v);
      basic.push_back(v);
    } else if (k & kKeySuperbasic) {
      make_nonbasic(md, v);
    } else {
      xkey[v] = (xkey[v] & ~(kKeyBasic | kKeyAtUpper | kKeySuperbasic)) | (k & kKeyAtUpper);
    }
  }
  if (static_cast<int>(basic.size()) > m) {
    // 2. A surplus leaves by the basic variables nearest to a bound.
    std::stable_sort(basic.begin(), basic.end(), [&](int a, int b) { return room(md, a) < room(md, b); });
    const std::size_t surplus = basic.size() - static_cast<std::size_t>(m);
    for (std::size_t k = 0; k < surplus; ++k) make_nonbasic(md, basic[k]);
    basic.erase(basic.begin(), basic.begin() + static_cast<std::ptrdiff_t>(surplus));
  } else if (static_cast<int>(basic.size()) < m) {
    // 3. A shortfall is made up by nonbasic variables, fixed columns never:
    //    first those whose reported reduced cost is zero (the duals stay),
    //    the ones strictly inside their bounds before those at a bound (the
    //    answer's values stay only with them basic), then the others by the
    //    size of their reduced costs.
    const double sense = md.maxfl == 1 ? -1.0 : 1.0;
    auto dj = [&](int v) { return std::fabs(sense * xlpdj[v]); };
    std::vector<int> rest;
    for (int v = 1; v <= jn; ++v) {
      const bool fixed = v <= n && finite(md.lb[v]) && finite(md.ub[v]) && md.ub[v] - md.lb[v] <= xtolfx;
      if (!(xkey[v] & kKeyBasic) && !fixed) rest.push_back(v);
    }
    std::stable_sort(rest.begin(), rest.end(), [&](int a, int b) {
      const bool za = dj(a) <= xtold1, zb = dj(b) <= xtold1;
      if (za != zb) return za;
      return za ? room(md, a) > room(md, b) : dj(a) < dj(b);
    });
    for (std::size_t k = 0; static_cast<int>(basic.size()) < m && k < rest.size(); ++k) {
      make_basic(rest[k]);
      basic.push_back(rest[k]);
      fillers.push_back(rest[k]);
    }
  }
  if (static_cast<int>(basic.size()) != m) return;
  std::sort(basic.begin(), basic.end());
  for (int p = 1; p <= m; ++p) xh[p] = basic[static_cast<std::size_t>(p - 1)];
  // 4. A variable strictly inside its bounds that the factorization drops
  //    as dependent would leave the answer's values: it comes back in the
  //    place of the last filler still basic, for a few rounds.
  for (int round = 0; round < kRepairRounds && !fillers.empty(); ++round) {
    xsetxx();
    xlufdm = 1;
    xreinv();
    if (xrtcod != 0) {
      xrtcod = 0;
      xertyp = 0;
      break;
    }
    std::vector<int> dropped;
    for (int v : basic)
      if (!(xkey[v] & kKeyBasic) && room(md, v) > kInside) dropped.push_back(v);
    if (dropped.empty()) break;
    for (int v : dropped) {
      while (!fillers.empty() && !(xkey[fillers.back()] & kKeyBasic)) fillers.pop_back();
      if (fillers.empty()) break;
      const int f = fillers.back();
      fillers.pop_back();
      std::replace(xh + 1, xh + 1 + m, f, v);
      make_nonbasic(md, f);
      make_basic(v);
    }
    basic.assign(xh + 1, xh + 1 + m);
  }
  xlufdm = 1;
}

// Writes the solution file of a certified answer.
void write_report() {
  if (xoutsl <= 0) return;
  if (xoutsl <= 2) {
    xwrsol();
  } else {
    xwrips();
  }
}

// The check of one run of the LP driver: the model, the tolerances, and
// what the last report's check found.
struct Session {
  const LpModel* model = nullptr;
  double tolx = 0.0, told1 = 0.0;
  PsCheck check;
  bool checked = false;  // the last postsolve reported an answer
  bool planted = false;  // the test's fault was planted
};
Session g_session;

// The report of a postsolved answer (the postsolve's xpsrep): the vectors
// and status codes, the check of the answer on the model as given, the
// solution file only when it passed.
void report_checked() {
  Session& s = g_session;
  // An answer that is no optimum (a clean-up solve that did not end
  // optimal) is reported as it stands.
  if (lpsta != 0) return xsolst();
  const int outsl = xoutsl;
  xoutsl = 0;
  xsolst();
  xoutsl = outsl;
  if (xcrthk.plant != nullptr && !s.planted) {
    s.planted = true;
    xcrthk.plant();
  }
  // Without preprocessing the basis is the simplex's own.
  if (xlppre < 0) {
    xpsbas = static_cast<int>(std::count_if(xkey + 1, xkey + 1 + xj, [](std::int32_t k) { return (k & kKeyBasic) != 0; }));
  }
  s.check = xcrtck(*s.model, s.tolx, s.told1);
  s.checked = true;
  log_check(s.check, s.tolx, s.told1);
  if (s.check.passed()) write_report();
}

// The clean-up solve on the model as given from the postsolved basis, with
// the unscaled check and clean-up passes of the road without preprocessing
// and its postsolve; `given` takes the model's bounds and costs for the
// descaling. Leaves xrtcod as that road does before its descaling.
void clean_up(const LpModel& md, double* base, double tolx, double told1, LpGiven& given) {
  // 1. The model as given, its solver blocks, the model's own bounds and
  //    costs for the unscaled check, the scaling.
  restore_model(md, base);
  xcrtgv(given);
  xacsol();
  if (xrtcod != 0) return;
  xsetpt(base);
  xscalm();
  if (xrtcod != 0) return;
  // 2. The postsolved basis and the primal simplex from it, then the
  //    unscaled check with its passes.
  install_basis(md);
  xusebm = 0;
  const int iterations = xiter, lptyp = xlptyp, djscl = xdjscl;
  xlptyp = lptyp <= 1 ? lptyp : 0;
  xdjscl = 1;
  xsiplx();
  xlptyp = lptyp;
  xdjscl = djscl;
  if (xrtcod == 0 && lpsta == 0) xcrtfy(given, tolx, told1);
  xcrtci = xiter - iterations;
  ++xcrtcu;
  if (xoutlv >= 1) {
    xlogfm("(1X,A,I8,A,I3,A,I4)", {"- clean-up solve on the model as given: iterations", xcrtci, " lpsta", lpsta,
                                   " rc", xrtcod});
  }
  // 3. Its postsolve; a failure of the simplex outranks one of the
  //    postsolve. The basis is the simplex's.
  const int rc = xrtcod, ert = xertyp;
  xrtcod = 0;
  xpstsl(base);
  if (rc != 0) {
    xrtcod = rc;
    xertyp = ert;
  }
}

// Catalogue 43 with the worst figure of a check that failed: a primal one,
// else a dual one, else the objective or the basis count.
void raise_inaccurate(const PsCheck& c, double tolx, double told1) {
  xrtcod = 4;
  xertyp = 43;
  const bool primal = c.primal.count > 0;
  const PsPart& part = primal ? c.primal : c.dual;
  if (part.count > 0) {
    const int v = part.at;
    xerin1 = (primal ? 1 : 3) + (v > xn ? 1 : 0);
    xerin2 = v > xn ? v - xn : v;
    xerre1 = part.worst;
    xerre2 = primal ? tolx : told1;
  } else if (c.gap > c.gap_tol) {
    xerin1 = 5;
    xerin2 = 0;
    xerre1 = c.gap;
    xerre2 = c.gap_tol;
  } else {
    xerin1 = 6;
    xerin2 = c.basics;
    xerin3 = c.rows;
    xerre1 = std::abs(c.basics - c.rows);
    xerre2 = 0.0;
  }
  lpsta = primal ? 5 : 3;
}

}  // namespace

void xcrtps(const LpModel& model, double* base, double tolx, double told1) {
  xcrtcu = 0;
  xcrtci = 0;
  g_session = Session{};
  g_session.model = &model;
  g_session.tolx = tolx;
  g_session.told1 = told1;
  xpsrep = report_checked;
  // 1. The postsolve; its report checks the answer.
  xpstsl(base);
  if (xrtcod != 0 || !g_session.checked) {
    xpsrep = nullptr;
    return;
  }
  // 2. A failed answer is not reported: the clean-up solve follows (unless
  //    a test forbids it), its answer checked by its report the same way.
  //    The preprocessing's record does not hold for the LP it leaves.
  if (!g_session.check.passed() && xcrthk.cleanup) {
    const int lppre = xlppre;
    xlppre = -1;
    LpGiven given;
    g_session.checked = false;
    clean_up(model, base, tolx, told1, given);
    // 3. The model back in its own form (the bounds the scaling round trip
    //    moved at the model's figures); a failure outranks the descaling's.
    const int rc = xrtcod, ert = xertyp;
    if (rc == 0 && xscflg > 0) {
      xdscl1();
      xcrtsn(given);
    }
    xlppre = lppre;
    xpsrep = nullptr;
    if (rc != 0) {
      xrtcod = rc;
      xertyp = ert;
    } else if (lpsta != 0 || !g_session.checked || !g_session.check.passed()) {
      raise_inaccurate(g_session.check, tolx, told1);
    }
    return;
  }
  xpsrep = nullptr;
  // 4. Descaling; an answer that failed ends the LP inaccurate.
  if (xstart >= 0 && xscflg > 0) xdscl1();
  if (xrtcod == 0 && !g_session.check.passed()) raise_inaccurate(g_session.check, tolx, told1);
}

}  // namespace orbe
