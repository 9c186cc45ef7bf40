// The crossover driver: start-up, the candidate list of each pass, the
// pass loop with its feasibility rule, and the steps it shares with the
// passes (infeasibility count, basic value update, refactorization rule,
// the candidate sort).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/core/blocks.h"
#include "engine/core/clock.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lusolve.h"
#include "engine/lu/reinv.h"
#include "engine/simplex/basrenew.h"
#include "engine/simplex/crossover.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lplog.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/xoverw.h"

namespace orbe {

namespace {

void trace(const char* text) {
  if (xoutlv >= 2) xlogfm("(1X,A)", {text});
}

// Distance of variable k to its nearer bound (huge when both are open).
double distance(int k) { return std::min(xx[k] - xlb[k], xub[k] - xx[k]); }

// Step 7 of xxcand: a nonbasic variable that is no candidate takes a side.
void put_on_side(int k, double t) {
  bool upper;
  if (xub[k] - xlb[k] <= t) {
    upper = xdjsc[k] < 0.0;
  } else {
    upper = xub[k] - xx[k] <= xx[k] - xlb[k];
  }
  if (upper) {
    xkey[k] |= kKeyAtUpper;
  } else {
    xkey[k] &= ~kKeyAtUpper;
  }
}

// The primal passes (steps 4 and 5 of xxover); false when the crossover is
// to end at once (a failure, or an unbounded step).
bool primal_passes() {
  const double t0 = xtolx2;
  // 4. Counters; a factorization before the first pass.
  xsuinf = 0.0;
  xnif = 0;
  xlufdm = 1;
  bool first = true;
  for (;;) {
    // 5.1 Candidates of pass p.
    const int p = xxpass;
    xxcand(p);
    ++xxpass;
    if (xrtcod != 0) return false;
    // 5.2 Farthest from its bounds first.
    if (xxncan > 0) {
      for (int u = 1; u <= xxncan; ++u) xgamma[u] = distance(xmdact[u]);
      xxsort(xmdact, xxncan, nullptr, xgamma);
    }
    // 5.3 The basic values as the point gives them.
    for (int i = 1; i <= xm; ++i) xbxx[i] = xx[xh[i]];
    // 5.4 A pending factorization. A basis file gives the basic variables
    //     no values: its first factorization computes them instead.
    if (xlufdm > 0) {
      xreinv();
      if (xrtcod != 0) return false;
      if (first && xxbcmp == 1) xrcbas();
      xover::reset_solve_statistics();
      if (xoutlv >= 2) xover::log_line(xpxitr);
      xxinfc();
      xlufdm = 0;
    }
    first = false;
    // 5.5 The pass.
    if (xxncan > 0) {
      if (xoutlv >= 2) xlogfm("(1X,A,I12)", {"- primal x-over pass", p + 1});
      xpxovr();
      if (xrtcod != 0 || lpsta == 2) return false;
    }
    // 5.6 Basic values into the point; bounds and costs by position.
    xscatb();
    for (int i = 1; i <= xm; ++i) {
      const int v = xh[i];
      xblb[i] = xlb[v];
      xbub[i] = xub[v];
      xbcost[i] = xcost[v];
    }
    // 5.7 Infeasibility with the nonbasic variables where they are ...
    xxbrhs(0);
    xftbas();
    xxinfc();
    const double s1 = xsuinf;
    // 5.8 ... and on their bound sides.
    xxbrhs(1);
    xftbas();
    xxinfc();
    const double s2 = xsuinf;
    const int c2 = xnif;
    // 5.9 Another pass while the bounds still cost feasibility.
    if (s2 >= 1.1 * s1 && c2 > 0 && s2 > t0) {
      if (xxpass <= 5) continue;
      return true;
    }
    xxpass = 10;
    return true;
  }
}

}  // namespace

// The crossover.
void xxover() {
  const double entry = xclock();
  // 1. Engine type for the solves; state of the run.
  trace("- basis purification");
  const int lptyp0 = xlptyp;
  if (xlptyp == 4) xlptyp = xipxov >= 3 ? 1 : 0;
  trace(xlptyp == 1 ? "- hypersparse ftran" : "- normal ftran");
  const int ovph0 = xxovph;
  const int frinv0 = xfrinv;
  const int iter0 = xiter;
  xxnpiv = 0;
  xpxitr = 0;
  xdxitr = 0;
  xrtcod = 0;
  xxpass = 0;
  xxncan = 0;
  xxovph = 1;
  lpsta = 5;
  xxrinv = frinv0;
  // 2. Work vectors; the refactorization frequency.
  xxinit();
  // 3. Start-type set-ups.
  if (xstart == 4) {
    xxst4();
  } else if (xstart == 5) {
    xxst5();
  }
  // 4.-5. The primal passes; 6. the finish and the dual pass.
  if (xrtcod == 0 && primal_passes()) {
    for (int i = 1; i <= xm; ++i) xy2[i] = 0.0;
    xlpfun = xmaxfl == 1 ? -xlpobj : xlpobj;
    if (xoutlv >= 2) {
      xlogfm("(1X,A,I12,2X,F20.5)", {"- primal x-over finished. primal iter. ", xpxitr, xlpfun});
    }
    xrtcod = 0;
    if (xipxov >= 3) {
      trace("- dual x-over");
      xdxovr();
    }
  }
  // 7. End, also after a failure: time, page, the settings of the caller.
  xbitim = xclock() - entry;
  if (xoutlv >= 2 && xbbphs == 0) {
    const int rc = xrtcod, ert = xertyp;
    xstbid();
    if (rc != 0) {
      xrtcod = rc;
      xertyp = ert;
    }
  }
  xlptyp = lptyp0;
  xiter = iter0 + xnditr + xpxitr + xdxitr;
  xnpivs += xxnpiv;
  xfrinv = frinv0;
  xxovph = ovph0;
  if (xipxov == 3 && 4 * static_cast<long long>(xpxitr) < xdxitr) {
    xipxov = 4;
    if (xoutlv >= 2) xlogfm("(1X,A,I12)", {"- overwrite xipxov to", 4});
  }
}

// Candidate list of pass p.
void xxcand(int p) {
  const double t = xtolx2;
  int basic = 0;
  xxncan = 0;
  for (int k = xj; k >= 1; --k) {
    std::int32_t& key = xkey[k];
    // 1. Fixed by its bounds.
    if (std::fabs(xub[k] - xlb[k]) <= xtolfx) {
      key |= kKeyFixed | kKeyNoPrice;
      xub[k] = xlb[k];
      xx[k] = xlb[k];
    } else {
      key &= ~(kKeyFixed | kKeyNoPrice);
    }
    // 2. Basic.
    if (key & kKeyBasic) {
      key |= kKeyNoPrice;
      ++basic;
      continue;
    }
    // 3. Removed by the preprocessing.
    if (xstat[k] <= -2) {
      xx[k] = 0.0;
      key |= kKeyOutOfLp | kKeyNoPrice;
      continue;
    }
    // 4. Free or fixed.
    if (key & kKeyFree) {
      key &= ~kKeyAtUpper;
      continue;
    }
    if (key & kKeyFixed) continue;
    // 5. Near a bound: on that side.
    if (xub[k] < xinf && std::fabs(xub[k] - xx[k]) <= t) {
      key |= kKeyAtUpper;
      continue;
    }
    if (xlb[k] > -xinf && std::fabs(xx[k] - xlb[k]) <= t) {
      key &= ~kKeyAtUpper;
      continue;
    }
    // 6. Away from both bounds: a candidate unless the pass holds it back.
    const double d = distance(k);
    bool held = xstat[k] <= 0;
    if (p >= 1) held = held && std::fabs(xdjsc[k]) >= d;
    if (p >= 2) held = held && d <= 10.0 * t;
    if (p >= 3) held = held && d <= 5.0 * t;
    if (p >= 4) held = held && d <= 2.0 * t;
    if ((p >= 5 && d > t) || (d >= t && !held)) {
      key &= ~kKeyNoPrice;
      xmdact[++xxncan] = k;
      continue;
    }
    // 7. Any other variable on a side, its value as it is.
    put_on_side(k, t);
  }
  // 8. The basic count.
  xover::check_basic_count(basic);
  // 9. Superbasic marks: basic logicals whose reduced cost is large against
  //    the tolerance and against their distance to a bound.
  for (int j = 1; j <= xn; ++j) xkey[j] &= ~kKeySuperbasic;
  for (int i = 1; i <= xm; ++i) {
    const int k = xn + i;
    const double dj = std::fabs(xdjsc[k]);
    if ((xkey[k] & kKeyBasic) && dj > xtold2 && dj > distance(k)) {
      xkey[k] |= kKeySuperbasic;
    } else {
      xkey[k] &= ~kKeySuperbasic;
    }
  }
}

// Right-hand side of the basic system.
void xxbrhs(int flag) {
  const double t = xtolx2;
  // 1. Rows: the logical's value, or its side with flag 1.
  for (int i = 1; i <= xm; ++i) {
    const int k = xn + i;
    const std::int32_t key = xkey[k];
    if (key & kKeyOutOfLp) {
      xy2[i] = 0.0;
    } else if (key & kKeyBasic) {
      xy2[i] = xmrhs[i];
    } else {
      double v = xx[k];
      if (flag == 1 && !(key & kKeyFree)) {
        const double b = xover::side_bound(k);
        if (std::fabs(xx[k] - b) <= t) {
          v = b;
        } else if (xx[k] < b - t) {
          v = b - t;
        } else {
          v = b + t;
        }
      }
      xy2[i] = xmrhs[i] - v;
    }
  }
  // 2. Nonbasic structurals in the LP.
  for (int j = 1; j <= xn; ++j) {
    const std::int32_t key = xkey[j];
    if (key & (kKeyBasic | kKeyOutOfLp)) continue;
    double v = xx[j];
    if (flag == 1 && !(key & kKeyFree)) v = xover::side_bound(j);
    if (std::fabs(v) <= xtolzr) continue;
    const int s = xjcp[j], e = s + xnenta[j];
    for (int q = s; q < e; ++q) xy2[xia[q]] -= v * xa[q];
  }
}

// ---- steps ----

// Start-up of the crossover.
void xxinit() {
  for (int i = 1; i <= xm; ++i) {
    xy[i] = 0.0;
    xpi2[i] = 0.0;
    xpi3[i] = 0.0;
    xlink[i] = 0;
    xwork[i] = 0;
    xiwork[i] = 0;
    xistck[i] = 0;
    xdfstk[i] = 0;
    xlist[i] = 0;
    xnext[i] = 0;
    xystck[i] = 0;
    xmark[i] = 0;
  }
  xnfrac = 0;
  xnywrk = 0;
  xnpi3 = 0;
  xover::reset_solve_statistics();
  if (xfrinv == 0) {
    xfrinv = std::min(xm / 200 + 100, 800);
    if (xoutlv >= 2) xlogfm("(1X,A,I10)", {"  xfrinv redefined to", xfrinv});
  }
}

// Start type 4: the slack basis with the fixed logicals marked.
void xxst4() {
  for (int i = 1; i <= xm; ++i) {
    const int k = xn + i;
    xh[i] = k;
    std::int32_t key = (xkey[k] | kKeyBasic | kKeyNoPrice) & ~kKeyAtUpper;
    if (std::fabs(xub[k] - xlb[k]) <= xtolfx) {
      key = (key | kKeyFixed) & ~kKeyFree;
      xub[k] = xlb[k];
      xx[k] = xlb[k];
    } else {
      key &= ~kKeyFixed;
    }
    xkey[k] = key;
  }
  for (int j = 1; j <= xn; ++j) xkey[j] &= ~kKeyBasic;
}

// Start type 5: the variables the preprocessing keeps basic, then logicals
// in row order up to xm positions. More selected variables than positions
// fail with 1020 instead of writing past the basis head.
void xxst5() {
  if (xoutlv >= 2) xlogfm("(1X,A)", {"- crash x-over"});
  for (int i = 1; i <= xm; ++i) xh[i] = 0;
  for (int k = 1; k <= xj; ++k) xkey[k] &= ~kKeyBasic;
  int filled = 0;
  int wanted = 0;
  const auto make_basic = [&](int k) {
    xkey[k] = (xkey[k] | kKeyBasic) & ~kKeyAtUpper;
    xh[++filled] = k;
  };
  for (int k = 1; k <= xj; ++k) {
    const bool selected = (k > xn && xstat[k] <= -2) || xstat[k] >= 2;
    if (!selected) continue;
    ++wanted;
    if (filled < xm) make_basic(k);
  }
  if (wanted > xm) {
    xrtcod = 6;
    xertyp = 1020;
    xerin1 = wanted;
    xerin2 = xm;
    return;
  }
  for (int i = 1; i <= xm && filled < xm; ++i) {
    if (!(xkey[xn + i] & kKeyBasic)) make_basic(xn + i);
  }
  xrtcod = 0;
}

// Primal infeasibility count over the basis positions. A free or
// out-of-LP basic variable is never infeasible.
void xxinfc() {
  const double t = xnif != 0 ? xtolx1 : xtolx2;
  int count = 0;
  double sum = 0.0;
  for (int i = 1; i <= xm; ++i) {
    xchgst[i] = 1;
    if (xkey[xh[i]] & (kKeyOutOfLp | kKeyFree)) continue;
    if (xbxx[i] < xblb[i] - t) {
      xchgst[i] = 2;
      sum += (xblb[i] - t) - xbxx[i];
      ++count;
    } else if (xbxx[i] > xbub[i] + t) {
      xchgst[i] = 3;
      sum += xbxx[i] - (xbub[i] + t);
      ++count;
    }
  }
  xnif = count;
  xsuinf = sum;
}

// Bound flip of the entering variable.
void xxflip() {
  if (xdirin == 1) {
    xkey[xin] |= kKeyAtUpper;
    xx[xin] = xubpv;
  } else {
    xkey[xin] &= ~kKeyAtUpper;
    xx[xin] = xlbpv;
  }
  xxbupd();
  xover::clear_spike();
}

// Basic values along the entering column.
void xxbupd() {
  const double t = xtheta;
  xover::for_listed([t](int i) { xbxx[i] -= xy[i] * t; });
}

// Refactorization due by the pass's rules.
bool xxrfdc() {
  const double size = static_cast<double>(xnlfac) + xnufac;
  if (xxnpiv > xxrinv) {
    xxrinv += 2 * xfrinv;
    xlufdm = size < xlutot ? 6 : 7;
    return true;
  }
  if (static_cast<double>(xlutot) / std::max(size, static_cast<double>(std::max(xm, 1))) >= xluctr) {
    xlufdm = 2;
    return true;
  }
  return false;
}

// Heap sort of a list with its keys.
void xxsort(int* list, int n, int* ikey, double* rkey) {
  // a comes before b: smaller integer key, or equal and larger real key.
  const auto before = [&](int a, int b) {
    const int ia = ikey != nullptr ? ikey[a] : 0;
    const int ib = ikey != nullptr ? ikey[b] : 0;
    if (ia != ib) return ia < ib;
    return rkey != nullptr && rkey[a] > rkey[b];
  };
  const auto swap = [&](int a, int b) {
    std::swap(list[a], list[b]);
    if (ikey != nullptr) std::swap(ikey[a], ikey[b]);
    if (rkey != nullptr) std::swap(rkey[a], rkey[b]);
  };
  // Sifts position r down within 1..end of a heap whose top comes last.
  const auto sift = [&](int r, int end) {
    for (;;) {
      int c = 2 * r;
      if (c > end) return;
      if (c + 1 <= end && before(c, c + 1)) ++c;
      if (!before(r, c)) return;
      swap(r, c);
      r = c;
    }
  };
  for (int r = n / 2; r >= 1; --r) sift(r, n);
  for (int end = n; end >= 2; --end) {
    swap(1, end);
    sift(1, end - 1);
  }
}

}  // namespace orbe
