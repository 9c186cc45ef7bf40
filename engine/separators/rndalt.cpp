// The alternative cut-row roundings: two-step, Gomory mixed-integer and the
// two lifted ones, each a preparation and a rounding step of the shared
// loop of rndloop.h.
#include "engine/separators/rndalt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/model.h"
#include "engine/core/numeric.h"
#include "engine/core/params.h"
#include "engine/core/sorts.h"
#include "engine/cuts/sprow.h"
#include "engine/ipp/ippstate.h"
#include "engine/separators/rndloop.h"
#include "engine/simplex/lpaccess.h"

namespace orbe {

namespace {

// Column-indexed views (1..xj) of a per-variable array.
inline std::int32_t* by_column(const PooledArray<Int4, 1>& a) { return a.data - 1; }

// ---- the modules that measure columns from bounds (xrndca, xrndcb, xrndcd) ----

// Non-integer columns first, every column measured from a bound, then the
// candidates; -1 when a column has no bound.
template <class Obj>
int prepare_bounded(Obj* wk, CutRow* base) {
  cutrow_sortix(base, wk->firstint);
  if (!cutrow_mirrnd(base, by_column(wk->bndside), by_column(wk->bndcol), (wk->varbnd & 1) != 0, wk->bndwt))
    return -1;
  int n = 1;
  wk->cands(1) = 1.0;
  if (wk->fromrow & 1) xrndrc(wk->cands, wk->candlim, base, n);
  return n;
}

// The >= form of the prepared row for the divisor d: t_j = -d s_j a_j.
template <class Obj>
struct GeForm {
  const Obj* wk;
  const CutRow* base;
  double d;
  double t(int j) const { return -d * wk->bndside(j) * cutrow_get(base, j); }
  int side(int j) const { return wk->bndside(j); }
};

// The coefficient g of the >= form added to column j of the cut: -s_j g,
// with its bound term on the right-hand side (simple bounds: the integer
// columns are measured from them).
void add_ge(CutRow* row, int j, int s, double g) {
  if (g == 0.0) return;
  const double c = -s * g;
  cutrow_set(row, j, cutrow_get(row, j) + c);
  row->rhs += c * (s == 1 ? xgetlb(j) : xgetub(j));
}

// Continuous columns (positions 1 to first - 1) of the >= form: t_j > 0
// gives -s_j t_j, put back from its simple or variable bound (a variable
// bound's integer column corrected after its own entry); the others nothing.
template <class Obj>
void continuous_part(const Obj* wk, const CutRow* base, CutRow* row, double d) {
  const GeForm<Obj> ge{wk, base, d};
  for (int k = 1; k < wk->firstint; ++k) {
    const int j = base->row->ind(k);
    const double t = ge.t(j);
    if (!(t > 0.0)) continue;
    const int s = ge.side(j);
    const double c = -s * t;
    cutrow_set(row, j, cutrow_get(row, j) + c);
    const int vb = wk->bndcol(j);
    if (vb <= 0) {
      row->rhs += c * (s == 1 ? xgetlb(j) : xgetub(j));
    } else {
      row->rhs += c * (s == 1 ? xvlbc[j] : xvubc[j]);
      cutrow_set(row, vb, cutrow_get(row, vb) - c * (s == 1 ? xvlbs[j] : xvubs[j]));
    }
  }
}

// ---- the classes of the lifted roundings (xrndca, xrndcd) ----

// The integer columns of the prepared row in their classes for the divisor
// d: positive (t_j >= 0, mark 1, or 2 when t_j + S > 0), negative (mark -1)
// and, among the negative ones, large (t_j < beta' with a finite width u_j,
// mark -2; S the sum of their t_j u_j), the large class by increasing t_j
// with each member's rank. For every positive column: the stop index K into
// the large class and the last count L of its member K, with the sums over
// the members before K of t_k u_k (P) and of u_k (U), handed to `each` in
// the order of increasing t_j.
struct Lift {
  int npos = 0, nneg = 0, nbig = 0;
};

template <class Obj, class Each>
Lift lift_classes(Obj* wk, const CutRow* base, double d, double betap, Each&& each) {
  const GeForm<Obj> ge{wk, base, d};
  Lift c;
  double S = 0.0;
  const int nnz = base->row->nnz;
  for (int k = wk->firstint; k <= nnz; ++k) {
    const int j = base->row->ind(k);
    const double t = ge.t(j);
    if (t >= 0.0) {
      wk->poslist(++c.npos) = j;
      wk->mark(j) = 1;
      continue;
    }
    wk->neglist(++c.nneg) = j;
    wk->mark(j) = -1;
    const double u = xbdwid(j, ge.side(j));
    if (t < betap && std::fabs(u) < kCutInf) {
      wk->mark(j) = -2;
      wk->biglist(++c.nbig) = j;
      S += t * u;
    }
  }
  double* val = base->row->val.data - 1;
  const std::int32_t* side = by_column(wk->bndside);
  // The large class most negative first; the positive class by increasing
  // t_j, so that the stop index only moves forward along the large class.
  if (c.nbig > 1) xsrtwx(val, wk->biglist.data - 1, side, -d, 1, c.nbig);
  for (int r = 1; r <= c.nbig; ++r) wk->rank(wk->biglist(r)) = r;
  if (c.npos == 0) return c;
  for (int i = 1; i <= c.npos; ++i) {
    const int j = wk->poslist(i);
    if (ge.t(j) + S > 0.0) wk->mark(j) = 2;
  }
  if (c.nbig == 0) {
    for (int i = 1; i <= c.npos; ++i) {
      const int j = wk->poslist(i);
      wk->kstop(j) = 0;
      wk->lcount(j) = 0;
      each(j, ge.t(j), 0.0, 0.0, 0.0, 0.0);
    }
    return c;
  }
  if (c.npos > 1) xsrtwx(val, wk->poslist.data - 1, side, -d, 1, c.npos);
  const auto tk = [&](int r) { return ge.t(wk->biglist(r)); };
  const auto uk = [&](int r) { const int j = wk->biglist(r); return xbdwid(j, ge.side(j)); };
  // The sums before the last member, for the columns that the whole large
  // class does not cancel.
  double plast = 0.0, ulast = 0.0;
  for (int r = 1; r < c.nbig; ++r) plast += tk(r) * uk(r), ulast += uk(r);
  int k = 0;  // members passed whole: v stays above 0 after each
  double P = 0.0, U = 0.0;
  for (int i = 1; i <= c.npos; ++i) {
    const int j = wk->poslist(i);
    const double t = ge.t(j);
    int K;
    double L;
    if (wk->mark(j) != 2) {
      while (k < c.nbig && t + P + tk(k + 1) * uk(k + 1) > 0.0) {
        P += tk(k + 1) * uk(k + 1);
        U += uk(k + 1);
        ++k;
      }
      if (k == c.nbig) wk->mark(j) = 2;  // run past the class by rounding: as if t_j + S > 0
    }
    if (wk->mark(j) == 2) {
      K = c.nbig;
      L = std::round(uk(K) + 0.5);
      each(j, t, plast, ulast, tk(K), L);
    } else {
      K = k + 1;
      // The least n with v' + n t_K <= 0, v' = t + P >= 0.
      const double vp = t + P, tK = tk(K);
      L = std::ceil(vp / -tK);
      if (L > 0 && vp + (L - 1) * tK <= 0.0) L -= 1;
      if (vp + L * tK > 0.0) L += 1;
      each(j, t, P, U, tK, L);
    }
    wk->kstop(j) = K;
    wk->lcount(j) = static_cast<std::int32_t>(L);
  }
  return c;
}

// ---- the steps of each module ----

// The two modules with a second parameter: for each divisor d its list
// (collect), then one rounding per listed value.
template <class Obj, void (*Collect)(Obj*, const CutRow*, double, int&),
          void (*Round)(Obj*, const CutRow*, CutRow*, double, double)>
struct PairSteps {
  Obj* wk;
  int prepare(CutRow* base) { return prepare_bounded(wk, base); }
  double scale(int i) const { return 1.0 / wk->cands(i); }
  void round(const CutRow* base, double d, RoundingKeep& keep) {
    int n = 0;
    Collect(wk, base, d, n);
    for (int i = 1; i <= n; ++i) {
      Round(wk, base, wk->work, d, wk->second(i));
      keep.offer();
    }
  }
};

struct StepsC {
  RndcObj* wk;
  // Complemented by the LP status; the multipliers.
  int prepare(CutRow* base) {
    for (int k = 1; k <= base->row->nnz; ++k) {
      const int j = base->row->ind(k);
      if (xkybas(j) || cutrow_get(base, j) == 0.0) continue;
      // A nonbasic column at a missing bound is not >= 0 after the
      // complementing: no Gomory cut of the row holds.
      if (xkyatu(j) ? xgetub(j) >= kCutInf : xgetlb(j) <= -kCutInf) return -1;
    }
    cutrow_cmplmt(base);
    int n = 1;
    wk->cands(1) = 1.0;
    if (!(wk->many & 1)) return n;
    const int room = wk->cands.extent[0];
    if (!(wk->fromrow & 1)) {
      for (double m = 2.0; n < std::min(4, room); m *= 2.0) wk->cands(++n) = m;
      return n;
    }
    const int limit = std::min<int>(wk->candlim, room);
    for (int k = 1; k <= base->row->nnz && n < limit; ++k) {
      const int j = base->row->ind(k);
      if (j > xn || !(xkyint(j) & 1)) continue;
      // A coefficient within 1e-9 of 0 (a tableau row's rounding noise)
      // would give a multiplier near 1e16, at which the fractional parts
      // of m a_j are lost in the floating point and the cut no longer holds.
      const double a = cutrow_get(base, j);
      if (std::fabs(a) <= 1e-9) continue;
      const double m = std::fabs(xcei9(1.0 / a));
      bool fresh = true;
      for (int i = 1; i <= n && fresh; ++i) fresh = std::fabs(m - wk->cands(i)) > 1e-9;
      if (fresh) wk->cands(++n) = m;
    }
    return n;
  }
  double scale(int i) const { return wk->cands(i); }
  void round(const CutRow* base, double m, RoundingKeep& keep) {
    xrndmc(base, wk->work, m);
    cutrow_uncmpl(wk->work);
    keep.offer();
  }
};

struct StepsD {
  RnddObj* wk;
  int prepare(CutRow* base) { return prepare_bounded(wk, base); }
  double scale(int i) const { return 1.0 / wk->cands(i); }
  void round(const CutRow* base, double d, RoundingKeep& keep) {
    xrndmd(wk, base, wk->work, d);
    keep.offer();
  }
};

}  // namespace

double xbdwid(int j, int s) {
  if (s == 1) {
    const double ub = xgetub(j);
    return ub >= kCutInf ? kCutInf : ub - xgetlb(j);
  }
  if (s == -1) {
    const double lb = xgetlb(j);
    return lb <= -kCutInf ? kCutInf : xgetub(j) - lb;
  }
  return -kCutInf;
}

double xmirfd(double delta, double a, double c) {
  double r = a - delta * xflr9(a / delta);
  double rc = c - delta * xflr9(c / delta);
  if (std::fabs(r) <= 1e-9) r = 0.0;
  if (std::fabs(rc) <= 1e-9) rc = 0.0;
  return xflr9(c / delta) * r + std::min(r, rc);
}

bool xalfok(double alpha, double phi) {
  if (!(alpha > 1e-9) || !(phi > alpha)) return false;
  const double beta = phi - alpha * xflr9(phi / alpha);
  return beta > 1e-9 && xcei9(phi / alpha) <= 1.0 / alpha;
}

// ---- two-step rounding ----

void xalfcb(RndbObj* wk, const CutRow* base, double d, int& n) {
  n = 0;
  const GeForm<RndbObj> ge{wk, base, d};
  const double betap = -d * base->rhs;
  const double phi = betap - xflr9(betap);
  const int limit = std::min<int>(wk->seclim, wk->second.extent[0]);
  for (int k = wk->firstint; k <= base->row->nnz && n < limit; ++k) {
    const int j = base->row->ind(k);
    const double t = ge.t(j);
    if (std::fabs(t) <= 1e-9) continue;
    const double f = t - xflr9(t);
    if (!(phi / 100.0 <= f && f < phi)) continue;
    double alpha = f;
    bool ok = xalfok(alpha, phi);
    for (int q = 2; !ok && q <= 1000 && phi / alpha <= 100.0; ++q) {
      alpha /= q;
      ok = xalfok(alpha, phi);
    }
    if (!ok) continue;
    bool fresh = true;
    for (int i = 1; i <= n && fresh; ++i) fresh = std::fabs(alpha - wk->second(i)) > 1e-9;
    if (fresh) wk->second(++n) = alpha;
  }
}

void xrndmb(RndbObj* wk, const CutRow* base, CutRow* row, double d, double alpha) {
  cutrow_clear(row);
  const double betap = -d * base->rhs;
  const double phi = betap - xflr9(betap);
  const double tau = xcei9(phi / alpha);
  const double beta = phi - alpha * xflr9(phi / alpha);
  if (!(alpha > 0.0 && alpha < phi && beta > 1e-9)) return;
  row->rhs = -(tau * beta) * xcei9(betap);
  row->lhs = -kCutInf;
  const GeForm<RndbObj> ge{wk, base, d};
  for (int k = wk->firstint; k <= base->row->nnz; ++k) {
    const int j = base->row->ind(k);
    const double t = ge.t(j);
    const double F = xflr9(t);
    const double f = t - F;
    const double kk = std::min(tau - 1.0, xflr9(f / alpha));
    add_ge(row, j, ge.side(j), (F * tau + kk) * beta + std::min(beta, f - kk * alpha));
  }
  continuous_part(wk, base, row, d);
}

void xrndcb(RndbObj* wk, CutRow* base, SeparatedCut* cut) {
  PairSteps<RndbObj, xalfcb, xrndmb> steps{wk};
  xrndlp(steps, wk->work, wk->mineff, base, cut);
}

// ---- Gomory mixed-integer rounding ----

void xrndmc(const CutRow* base, CutRow* row, double m) {
  cutrow_clear(row);
  const double mb = m * base->rhs;
  const double f0 = mb - xflr9(mb);
  row->rhs = -f0;
  row->lhs = -kCutInf;
  for (int k = 1; k <= base->row->nnz; ++k) {
    const int j = base->row->ind(k);
    if (xkybas(j)) continue;
    const double t = m * cutrow_get(base, j);
    double g;
    if (xkyint(j)) {
      const double f = t - xflr9(t);
      g = f - f0 <= 1e-9 ? -f : (1.0 - f) * f0 / (f0 - 1.0);
    } else {
      g = t >= 0.0 ? -t : t * f0 / (1.0 - f0);
    }
    if (g != 0.0) cutrow_set(row, j, g);
  }
}

void xrndcc(RndcObj* wk, CutRow* base, SeparatedCut* cut) {
  StepsC steps{wk};
  xrndlp(steps, wk->work, wk->mineff, base, cut);
}

// ---- lifted roundings ----

void xrndmd(RnddObj* wk, const CutRow* base, CutRow* row, double d) {
  cutrow_clear(row);
  row->lhs = -kCutInf;
  const double betap = -d * base->rhs;
  if (betap > 0.0) return;
  const GeForm<RnddObj> ge{wk, base, d};
  // Positive class: min(v, 0) with v = t_j - beta' + P + t_K L, less what
  // the large members before K (whole) and K (L of it) pass on.
  const Lift c = lift_classes(wk, base, d, betap, [&](int j, double t, double P, double U, double tK, double L) {
    const double v = t - betap + P + tK * L;
    const double pass = (P - betap * U) + L * (tK - betap);
    add_ge(row, j, ge.side(j), std::min(v, 0.0) - pass);
  });
  // Negative class: the large members t_j - beta', the others nothing.
  for (int i = 1; i <= c.nneg; ++i) {
    const int j = wk->neglist(i);
    if (wk->mark(j) == -2) add_ge(row, j, ge.side(j), ge.t(j) - betap);
  }
  continuous_part(wk, base, row, d);
}

void xrndcd(RnddObj* wk, CutRow* base, SeparatedCut* cut) {
  StepsD steps{wk};
  xrndlp(steps, wk->work, wk->mineff, base, cut);
}

void xdltca(RndaObj* wk, const CutRow* base, double d, int& n) {
  n = 0;
  const GeForm<RndaObj> ge{wk, base, d};
  const double betap = -d * base->rhs;
  double M = -kCutInf;
  const int nnz = base->row->nnz;
  for (int k = wk->firstint; k <= nnz; ++k) {
    const double t = ge.t(base->row->ind(k));
    if (t < 0.0 && t < betap) M = std::max(M, t);
  }
  const int limit = std::min<int>(wk->seclim, wk->second.extent[0]);
  for (int k = 1; k <= nnz && n < limit; ++k) {
    const double delta = std::fabs(ge.t(base->row->ind(k)));
    if (delta <= 1e-9 || xflr9(betap / delta) * delta < M) continue;
    bool fresh = true;
    for (int i = 1; i <= n && fresh; ++i) fresh = std::fabs(delta - wk->second(i)) > 1e-9;
    if (fresh) wk->second(++n) = delta;
  }
}

void xrndma(RndaObj* wk, const CutRow* base, CutRow* row, double d, double delta) {
  cutrow_clear(row);
  row->lhs = -kCutInf;
  const double betap = -d * base->rhs;
  if (betap > 0.0) return;
  const double B = -betap;
  const double FB = xmirfd(delta, B, B);
  row->rhs = B - FB;
  const GeForm<RndaObj> ge{wk, base, d};
  // Positive class: t_j + F(min(B, v)) + W, v = -t_j - (P + t_K L),
  // W = U + L, less what the large members before K and K pass on.
  const Lift c = lift_classes(wk, base, d, betap, [&](int j, double t, double P, double U, double tK, double L) {
    const double v = -t - (P + tK * L);
    const double W = U + L;
    const double pass = P + tK * L + FB * W;
    add_ge(row, j, ge.side(j), t + xmirfd(delta, B, std::min(B, v)) + W - pass);
  });
  for (int i = 1; i <= c.nneg; ++i) {
    const int j = wk->neglist(i);
    const double t = ge.t(j);
    add_ge(row, j, ge.side(j), wk->mark(j) == -2 ? t + FB : t + xmirfd(delta, B, -t));
  }
  continuous_part(wk, base, row, d);
}

void xrndca(RndaObj* wk, CutRow* base, SeparatedCut* cut) {
  PairSteps<RndaObj, xdltca, xrndma> steps{wk};
  xrndlp(steps, wk->work, wk->mineff, base, cut);
}

}  // namespace orbe
