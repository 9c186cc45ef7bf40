// Integral scaling and rounding of cut rows.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/core/model.h"
#include "engine/core/numeric.h"
#include "engine/cuts/cutrow.h"
#include "engine/cuts/sprow.h"

namespace orbe {

namespace {

bool considered(int j, double a, bool all) { return std::fabs(a) > 1e-9 && (all || xkyint(j) != 0); }

// Grows the multiplier g from its start value until every considered entry
// a has a g integral and |a| g >= 0.5: by the first odd factor 3..19 that
// makes a g integral, else by 2. False when g passes the limit (or grows
// without end).
bool multiplier_search(const SparseRow* r, double g, double limit, bool all, double& factor) {
  if (g > limit) return false;
  for (int k = 1; k <= r->nnz; ++k) {
    const int j = r->ind(k);
    const double a = sprow_get(r, j);
    if (!considered(j, a, all)) continue;
    bool ok = xisipr(a, g, nullptr) != 0;
    while (g <= limit && std::isfinite(g)) {
      if (std::fabs(a) * g >= 0.5 && ok) break;
      int d = 3;
      while (d <= 19 && xisipr(a, g * d, nullptr) == 0) d += 2;
      g *= d <= 19 ? d : 2;
      ok = xisipr(a, g, nullptr) != 0;
    }
    if (!(g <= limit && std::isfinite(g))) return false;
  }
  factor = g;
  return true;
}

std::int64_t gcd64(std::int64_t a, std::int64_t b) {
  while (b != 0) {
    const std::int64_t t = a % b;
    a = b;
    b = t;
  }
  return a < 0 ? -a : a;
}

// The lcm of the denominators over the gcd of the numerators of the
// rational approximations (denominators up to maxden) of the considered
// entries, in 64-bit integers; false when an entry has none, when the
// quotient passes the limit or the lcm the 64-bit range.
bool rational_search(const SparseRow* r, int maxden, double limit, bool all, double& factor) {
  std::int64_t num = 0;
  std::int64_t den = 0;
  bool first = true;
  for (int k = 1; k <= r->nnz; ++k) {
    const int j = r->ind(k);
    const double a = sprow_get(r, j);
    if (!considered(j, a, all)) continue;
    int p = 0;
    int q = 0;
    if (xratap(a, maxden, &p, &q) == 0) return false;
    const std::int64_t ap = std::llabs(static_cast<std::int64_t>(p));
    if (first) {
      num = q;
      den = ap;
      first = false;
    } else {
      den = gcd64(den, ap);
      if (__builtin_mul_overflow(num, q / gcd64(num, q), &num)) return false;
    }
    // A numerator 0 (den 0) gives an infinite quotient.
    if (static_cast<double>(num) / static_cast<double>(den) > limit) return false;
  }
  if (first) return false;
  factor = static_cast<double>(num) / static_cast<double>(den);
  return true;
}

}  // namespace

bool sprow_intscl(const SparseRow* r, int maxden, double limit, double& factor, bool all) {
  factor = 0.0;
  // 1. The smallest magnitude above 1e-9 over all entries.
  double m = 1e20;
  for (int k = 1; k <= r->nnz; ++k) {
    const double a = std::fabs(sprow_get(r, r->ind(k)));
    if (a > 1e-9 && a < m) m = a;
  }
  // 2. Multipliers from 1/m, then from 1.
  double f = 0.0;
  if (multiplier_search(r, 1.0 / m, limit, all, f) || multiplier_search(r, 1.0, limit, all, f)) {
    factor = f;
    return true;
  }
  // 3.-4. Rational approximations.
  if (maxden <= 1 || !rational_search(r, maxden, limit, all, f)) return false;
  factor = f;
  return true;
}

void cutrow_round(CutRow* c, double& f, bool rnd, bool all) {
  // 1. The coefficients; the row stays all-integer while every entry is an
  //    integer column with an integral value.
  bool allint = true;
  for (int k = 1; k <= c->row->nnz; ++k) {
    const int j = c->row->ind(k);
    const double a = cutrow_get(c, j);
    double s = a * f;
    double r = 0.0;
    if (rnd && (xkyint(j) != 0 || all || xisint(s, nullptr) != 0) && xisipr(a, f, &r) != 0) s = r;
    if (std::fabs(s - a) > 1e-9) cutrow_setval(c, j, s);
    allint = allint && xkyint(j) != 0 && xisint(cutrow_get(c, j), nullptr) != 0;
  }
  // 2. A negative factor turns the row around.
  if (f < 0.0) {
    const double rhs = c->rhs;
    c->rhs = -c->lhs;
    c->lhs = -rhs;
  }
  f = std::fabs(f);
  // 3.-4. The finite sides, rounded inward on an all-integer row.
  double r = 0.0;
  if (c->lhs > -kCutInf) {
    const double t = c->lhs * f;
    c->lhs = xisint(t, &r) != 0 ? r : allint ? xcei6(t) : t;
  }
  if (c->rhs < kCutInf) {
    const double t = c->rhs * f;
    c->rhs = xisint(t, &r) != 0 ? r : allint ? xflr6(t) : t;
  }
}

bool cutrow_cground(CutRow* c) {
  // 1. The single side the rounding works on, as a <=-row.
  double s = 0.0;
  if (c->rhs < kCutInf)
    s = 1.0;
  else if (c->lhs > -kCutInf)
    s = -1.0;
  else
    return false;
  cutrow_round(c, s);
  c->lhs = -kCutInf;
  // 2. Every column shifted to a finite bound (nonnegative variables).
  if (!cutrow_bndshf(c)) {
    cutrow_bnduns(c);
    return false;
  }
  // 3. Rounded down.
  for (int k = 1; k <= c->row->nnz; ++k) {
    const int j = c->row->ind(k);
    cutrow_setval(c, j, xflr9(cutrow_get(c, j)));
  }
  c->rhs = xflr9(c->rhs);
  // 4. Shifted back.
  cutrow_bnduns(c);
  sprow_dropz(c->row);
  return true;
}

}  // namespace orbe
