#include "engine/cuts/cutrow.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/numeric.h"
#include "engine/core/params.h"
#include "engine/core/sorts.h"
#include "engine/ipp/ippstate.h"
#include "engine/simplex/lpaccess.h"

namespace orbe {

namespace {

bool finite_rhs(double v) { return v < kCutInf; }
bool finite_lhs(double v) { return v > -kCutInf; }

// The bound a tiny coefficient a of column j is moved into the rhs by: the
// lower bound for a > 0, the upper one for a < 0; a bound within 1e-9 of 0
// counts as -1 (+1), so that the rhs is relaxed by |a|.
double tiny_bound(int j, double a) {
  if (a > 0.0) {
    const double lb = xgetlb(j);
    return std::fabs(lb) <= 1e-9 ? -1.0 : lb;
  }
  const double ub = xgetub(j);
  return std::fabs(ub) <= 1e-9 ? 1.0 : ub;
}

// Largest and smallest |a| over the entries with |a| > 1e-9; the ratio
// (0 when there is none).
double dynamism(const CutRow* c) {
  double mx = 0.0;
  double mn = kCutInf;
  for (int k = 1; k <= c->row->nnz; ++k) {
    const double a = std::fabs(cutrow_get(c, c->row->ind(k)));
    if (a <= 1e-9) continue;
    mx = std::max(mx, a);
    mn = std::min(mn, a);
  }
  return mx / mn;
}

// Both sides missing: the caller drops the cut.
void void_cut(CutRow* c) {
  c->rhs = kCutInf;
  c->lhs = -kCutInf;
}

// Shifts the finite sides by -d.
void shift_sides(CutRow* c, double d) {
  if (finite_rhs(c->rhs)) c->rhs -= d;
  if (finite_lhs(c->lhs)) c->lhs -= d;
}

// Whether variable j is complemented: it is nonbasic and the bound it sits
// at (upper or lower, into `bound`) is finite. A variable at an infinite
// bound is left as it is.
bool nonbasic_bound(int j, double& bound, bool& upper) {
  if (xkybas(j) != 0) return false;
  upper = xkyatu(j) != 0;
  bound = upper ? xgetub(j) : xgetlb(j);
  return upper ? bound < kCutInf : bound > -kCutInf;
}


// Complements (dir 1) or undoes the complementation (dir -1) of every
// nonbasic variable at a finite bound: at upper, a := -a and the sides move
// by -a ub (with the current a, which undoes itself); at lower the sides
// move by -dir a lb.
void complement(CutRow* c, double dir) {
  for (int k = 1; k <= c->row->nnz; ++k) {
    const int j = c->row->ind(k);
    double bound;
    bool upper;
    if (!nonbasic_bound(j, bound, upper)) continue;
    const double a = cutrow_get(c, j);
    if (upper) cutrow_setval(c, j, -a);
    shift_sides(c, (upper ? 1.0 : dir) * a * bound);
  }
}

// Shifts every column to a finite bound (dir 1) or back (dir -1): with a
// finite lower bound the rhs moves by -dir a lb; else with a finite upper
// bound by -a ub and a := -a (with the current a, which undoes itself);
// false when a column has neither (it is left as it is).
bool shift_to_bounds(CutRow* c, double dir) {
  bool ok = true;
  for (int k = 1; k <= c->row->nnz; ++k) {
    const int j = c->row->ind(k);
    const double a = cutrow_get(c, j);
    const double lb = xgetlb(j);
    const double ub = xgetub(j);
    if (lb > -kCutInf) {
      if (finite_rhs(c->rhs)) c->rhs -= dir * a * lb;
    } else if (ub < kCutInf) {
      if (finite_rhs(c->rhs)) c->rhs -= a * ub;
      cutrow_setval(c, j, -a);
    } else {
      ok = false;
    }
  }
  return ok;
}

}  // namespace

void cutrow_clear(CutRow* c) {
  sprow_clear(c->row);
  c->rhs = 0.0;
  c->lhs = 0.0;
  c->id = -1;
}

bool cutrow_isempty(const CutRow* c) {
  return c->id == -1 && std::fabs(c->rhs) <= 1e-9 && std::fabs(c->lhs) <= 1e-9 && sprow_isempty(c->row);
}

bool cutrow_inact(int i) { return xinact[i] < 2; }

void cutrow_frommod(CutRow* c, int i) {
  c->row->nnz = 0;
  c->id = i;
  const double lb = xgetlb(xn + i);
  const double ub = xgetub(xn + i);
  c->rhs = lb <= -kCutInf ? kCutInf : -lb;
  c->lhs = ub >= kCutInf ? -kCutInf : -ub;
  for (int p = xirp[i]; p < xirp[i] + xrentr[i]; ++p) sprow_set(c->row, xja[p], xar[p]);
}

void cutrow_comb(CutRow* y, const CutRow* x, double a, double b) {
  // 1. y's sides times a (a negative a swaps them).
  double r = y->rhs;
  double l = y->lhs;
  if (a > 1e-9) {
    if (finite_rhs(r)) r *= a;
    if (finite_lhs(l)) l *= a;
  } else if (a < -1e-9) {
    const double nl = finite_rhs(r) ? a * r : -kCutInf;
    const double nr = finite_lhs(l) ? a * l : kCutInf;
    r = nr;
    l = nl;
  }
  // 2. Plus b times x's sides (a negative b takes x's opposite side).
  if (b > 1e-9) {
    r = finite_rhs(r) && finite_rhs(x->rhs) ? r + b * x->rhs : kCutInf;
    l = finite_lhs(l) && finite_lhs(x->lhs) ? l + b * x->lhs : -kCutInf;
  } else if (b < -1e-9) {
    const double nr = finite_rhs(r) && finite_lhs(x->lhs) ? r + b * x->lhs : kCutInf;
    const double nl = finite_lhs(l) && finite_rhs(x->rhs) ? l + b * x->rhs : -kCutInf;
    r = nr;
    l = nl;
  }
  y->rhs = r;
  y->lhs = l;
  // 3. The coefficients.
  sprow_axpy(y->row, x->row, a, b);
}

bool cutrow_clnsml(CutRow* c) {
  c->lhs = -kCutInf;
  if (std::fabs(c->rhs) >= kCutInf) return false;
  bool kept = true;
  const int count = c->row->nnz;
  for (int k = 1; k <= count; ++k) {
    const int j = c->row->ind(k);
    const double a = cutrow_get(c, j);
    if (!(std::fabs(a) > 0.0 && std::fabs(a) <= 1e-7)) continue;
    const double t = tiny_bound(j, a);
    c->rhs -= a * t;
    if (std::fabs(t) >= 1e5) kept = false;
    cutrow_setval(c, j, 0.0);
  }
  if (!kept) c->rhs = kCutInf;
  return kept;
}

bool cutrow_clean(CutRow* c) {
  if (!cutrow_clnsml(c)) return false;
  sprow_compact(c->row);
  if (dynamism(c) > 1e6) {
    void_cut(c);
    return false;
  }
  return true;
}

bool cutrow_dynchk(CutRow* c) {
  if (dynamism(c) <= 1e6) return true;
  void_cut(c);
  return false;
}

void cutrow_subslk(CutRow* c) {
  SparseRow* row = c->row;
  const int count = row->nnz;
  for (int k = 1; k <= count; ++k) {
    const int j = row->ind(k);
    if (j <= xn) continue;
    const double a = sprow_get(row, j);
    const int i = j - xn;
    for (int p = xirp[i]; p < xirp[i] + xrentr[i]; ++p) sprow_set(row, xja[p], sprow_get(row, xja[p]) - xar[p] * a);
    sprow_setval(row, j, 0.0);
  }
}

void cutrow_cmplmt(CutRow* c) { complement(c, 1.0); }
void cutrow_uncmpl(CutRow* c) { complement(c, -1.0); }

void cutrow_sortix(CutRow* c, int& first) {
  SparseRow* row = c->row;
  if (row->nnz > 1) xsrtky(row->ind.data - 1, row->nnz);
  first = 1;
  while (first <= row->nnz && xkyint(row->ind(first)) == 0) ++first;
}

double cutrow_dist(const CutRow* c) {
  if (c->row->nnz == 0) return -kCutInf;
  double act = 0.0;
  double sq = 0.0;
  for (int k = 1; k <= c->row->nnz; ++k) {
    const int j = c->row->ind(k);
    const double a = cutrow_get(c, j);
    act += a * xgetx(j);
    sq += a * a;
  }
  if (!(sq > 0.0)) return -kCutInf;  // every value 0: no direction to measure along
  return (act - c->rhs) / std::sqrt(sq);
}

double cutrow_viol(const CutRow* c) {
  if (c->row->nnz == 0) return -kCutInf;
  return sprow_lpsum(c->row) - c->rhs;
}

bool cutrow_dense(const CutRow* c) {
  std::int64_t sum = 0;
  for (int k = 1; k <= c->row->nnz; ++k) {
    const int j = c->row->ind(k);
    sum += j > xn ? 1 : xnenta[j];
  }
  return sum > 6 * static_cast<std::int64_t>(xn);
}

bool cutrow_same(const CutRow* x, const CutRow* y) {
  return std::fabs(x->rhs - y->rhs) <= 1e-9 && std::fabs(x->lhs - y->lhs) <= 1e-9 && sprow_same(x->row, y->row);
}

bool cutrow_inttst(const CutRow* c) {
  if (finite_rhs(c->rhs) && xisint(c->rhs, nullptr) == 0) return false;
  if (finite_lhs(c->lhs) && xisint(c->lhs, nullptr) == 0) return false;
  return sprow_inttst(c->row);
}

void cutrow_mod2(CutRow* c) {
  if (finite_rhs(c->rhs)) c->rhs = xintpr(c->rhs) != 0 ? 0.0 : 1.0;
  if (finite_lhs(c->lhs)) c->lhs = xintpr(c->lhs) != 0 ? 0.0 : 1.0;
  sprow_mod2(c->row);
}

double cutrow_sclfac(const CutRow* c) {
  double s = 0.0;
  int counted = 0;
  double mx = 0.0;
  double mn = kCutInf;
  bool wide = false;  // a counted column has a bound of magnitude 1e5 or more
  for (int k = 1; k <= c->row->nnz; ++k) {
    const int j = c->row->ind(k);
    const double v = cutrow_get(c, j);
    const double a = std::fabs(v);
    s += v * v;
    const bool bounded = std::fabs(xgetlb(j)) < 1e5 && std::fabs(xgetub(j)) < 1e5;
    if (!(bounded ? a > 1e-7 : a > 1e-13)) continue;
    ++counted;
    mx = std::max(mx, a);
    mn = std::min(mn, a);
    wide = wide || !bounded;
  }
  if (counted == 0) return -1.0;
  const double ms = s / counted;
  const double f = s > 100.0 * counted ? 10.0 * std::sqrt(ms) : s < 0.5 * counted ? 0.5 * std::sqrt(ms) : 1.0;
  if (f < 0.02 || f >= 50.0) return -1.0;
  if (mx > (wide ? 1e13 : 1e6) * mn) return -1.0;
  return f;
}

bool cutrow_clnscl(CutRow* c) {
  const double f = cutrow_sclfac(c);
  if (f < 0.0) return false;
  c->lhs = -kCutInf;
  if (finite_rhs(c->rhs)) c->rhs /= f;
  for (int k = 1; k <= c->row->nnz; ++k) {
    const int j = c->row->ind(k);
    const double a = cutrow_get(c, j) / f;
    cutrow_setval(c, j, a);
    if (!(std::fabs(a) > 0.0 && std::fabs(a) <= 1e-7)) continue;
    const double t = tiny_bound(j, a);
    if (std::fabs(t) < 1e5) {
      if (finite_rhs(c->rhs)) c->rhs -= a * t;
      cutrow_setval(c, j, 0.0);
    } else if (std::fabs(a) <= 1e-13) {
      cutrow_setval(c, j, 0.0);
    }
  }
  return true;
}

bool cutrow_intprj(CutRow* c) {
  if (!finite_rhs(c->rhs)) return false;
  int nonint = 0;
  for (int k = 1; k <= c->row->nnz; ++k) {
    const int j = c->row->ind(k);
    if (xkyint(j) != 0) continue;
    ++nonint;
    const double a = cutrow_get(c, j);
    if (a > 0.0 && xgetlb(j) <= -kCutInf) return false;
    if (a < 0.0 && xgetub(j) >= kCutInf) return false;
  }
  if (nonint == 0) return true;
  if (nonint == c->row->nnz) return false;
  c->lhs = -kCutInf;
  for (int k = 1; k <= c->row->nnz; ++k) {
    const int j = c->row->ind(k);
    if (xkyint(j) != 0) continue;
    const double a = cutrow_get(c, j);
    if (a > 0.0) c->rhs -= a * xgetlb(j);
    if (a < 0.0) c->rhs -= a * xgetub(j);
    cutrow_setval(c, j, 0.0);
  }
  sprow_dropz(c->row);
  return true;
}

void cutrow_dropcn(CutRow* c) {
  bool set = false;
  for (int k = 1; k <= c->row->nnz; ++k) {
    const int j = c->row->ind(k);
    if (xkyint(j) != 0) continue;
    cutrow_setval(c, j, 0.0);
    set = true;
  }
  if (set) sprow_dropz(c->row);
}

bool cutrow_bndshf(CutRow* c) { return shift_to_bounds(c, 1.0); }
void cutrow_bnduns(CutRow* c) { shift_to_bounds(c, -1.0); }

void cutrow_print(CutRow* c) {
  xlogln("printing row");
  xlogfm("(A,I8)", {"id: ", c->id});
  xlogfm("(A,1PE16.8)", {"rhs: ", c->rhs});
  xlogfm("(A,1PE16.8)", {"lhs: ", c->lhs});
  sprow_print(c->row);
}

}  // namespace orbe
