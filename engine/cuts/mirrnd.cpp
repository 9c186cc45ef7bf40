// Bound substitution of a base row: every column replaced by its distance
// from a simple or a variable bound, and the optional complementation of one
// column that brings the fractional part of the rhs into a window.
#include <cmath>
#include <cstdint>

#include "engine/core/model.h"
#include "engine/core/numeric.h"
#include "engine/core/params.h"
#include "engine/cuts/cutrow.h"
#include "engine/ipp/ippstate.h"
#include "engine/simplex/lpaccess.h"

namespace orbe {

namespace {

// The bounds a column may be substituted by: the simple ones, each replaced
// by a variable bound that is tighter at the LP point; vl and vu the integer
// column of the variable bound taken, -1 for a simple bound.
struct Bounds {
  double lb, ub;
  int vl = -1, vu = -1;
};

Bounds bounds_of(int j, bool usevb) {
  Bounds b{xgetlb(j), xgetub(j)};
  if (!usevb || j > xn || xkyint(j) != 0) return b;
  const int kl = xvlbj[j];
  const int ku = xvubj[j];
  const double lv = kl > 0 ? xgetx(kl) * xvlbs[j] + xvlbc[j] : -kCutInf;
  const double uv = ku > 0 ? xgetx(ku) * xvubs[j] + xvubc[j] : kCutInf;
  if (lv > -kCutInf && lv - b.lb > 1e-9) {
    b.lb = lv;
    b.vl = kl;
  }
  if (uv < kCutInf && uv - b.ub < -1e-9) {
    b.ub = uv;
    b.vu = ku;
  }
  return b;
}

// Whether the column goes to its lower bound: by the position of its LP
// value x between the bounds weighted by w, on a tie the lower bound unless
// only the lower one is a variable bound. A missing bound is never taken
// (with w at 0 or 1 the weighted point can ignore it): the other one is.
bool to_lower(const Bounds& b, double x, double w) {
  const double d = x - (1.0 - w) * b.lb - w * b.ub;
  bool lower;
  if (d < -1e-9)
    lower = true;
  else if (d > 1e-9)
    lower = false;
  else
    lower = b.vl == -1 || b.vu != -1;
  if (lower && b.lb <= -kCutInf) return false;
  if (!lower && b.ub >= kCutInf) return true;
  return lower;
}

// The column at a simple bound whose move to its other simple bound brings
// the fractional part of the rhs (f0 now) into [lo, hi] with the best
// rating; moves it. Nothing when no column does. The move is always to a
// simple bound, also where a variable bound was tighter on that side.
void complement_one(CutRow* c, std::int32_t* side, const std::int32_t* vbcol, double f0, double lo, double hi) {
  int best = 0;
  double bestv = -kCutInf;
  double bestf = 1.0;
  double bestmove = 0.0;
  for (int k = 1; k <= c->row->nnz; ++k) {
    const int j = c->row->ind(k);
    if (vbcol[j] >= 0) continue;
    const double lb = xgetlb(j);
    const double ub = xgetub(j);
    const int sd = side[j];
    if (sd == 1 ? ub >= kCutInf : lb <= -kCutInf) continue;
    const double a = cutrow_get(c, j);
    const double move = sd * a * (lb - ub);
    const double f = xfrac9(c->rhs + move);
    if (f < lo || f > hi) continue;
    const double x = xgetx(j);
    double g;
    double h;
    if (xkyint(j) != 0) {
      g = xfrac9(sd * a);
      h = xfrac9(-sd * a);
    } else {
      g = h = std::fabs(a);
    }
    const double v = sd == 1 ? (f - (ub - x) * h) - (f0 - (x - lb) * g) : (f - (x - lb) * h) - (f0 - (ub - x) * g);
    if (v > bestv + 1e-9 || (std::fabs(v - bestv) <= 1e-9 && f < bestf)) {
      best = j;
      bestv = v;
      bestf = f;
      bestmove = move;
    }
  }
  if (best == 0) return;
  c->rhs += bestmove;
  side[best] = -side[best];
}

}  // namespace

bool cutrow_mirrnd(CutRow* c, std::int32_t* side, std::int32_t* vbcol, bool usevb, double w, const double* lo,
                   const double* hi, const bool* cmpl) {
  c->lhs = -kCutInf;
  // The count is read again at every position: a column that a variable
  // bound appends is substituted in the same pass.
  for (int k = 1; k <= c->row->nnz; ++k) {
    const int j = c->row->ind(k);
    const Bounds b = bounds_of(j, usevb);
    if (b.lb <= -kCutInf && b.ub >= kCutInf) return false;
    const double a = cutrow_get(c, j);
    const bool lower = to_lower(b, xgetx(j), w);
    const int vb = lower ? b.vl : b.vu;
    side[j] = lower ? 1 : -1;
    vbcol[j] = vb;
    if (vb > 0) {
      cutrow_set(c, vb, cutrow_get(c, vb) + a * (lower ? xvlbs[j] : xvubs[j]));
      c->rhs -= a * (lower ? xvlbc[j] : xvubc[j]);
    } else {
      c->rhs -= a * (lower ? b.lb : b.ub);
    }
  }
  if (lo != nullptr && hi != nullptr && cmpl != nullptr && *cmpl) {
    const double f0 = xfrac9(c->rhs);
    if (f0 < *lo || f0 > *hi) complement_one(c, side, vbcol, f0, *lo, *hi);
  }
  return true;
}

}  // namespace orbe
