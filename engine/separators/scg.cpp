// The strong Chvatal-Gomory separator: bound move, divisors, the strong CG
// rounding of the integer part, logicals back to their rows, the farthest
// cut.
#include "engine/separators/scg.h"

#include <algorithm>
#include <cmath>

#include "engine/core/numeric.h"
#include "engine/core/params.h"
#include "engine/cuts/sepcut.h"
#include "engine/ipp/ippstate.h"
#include "engine/separators/tabsep.h"
#include "engine/simplex/lpaccess.h"

namespace orbe {

namespace {

bool on(std::int32_t l) { return (l & 1) != 0; }

}  // namespace

bool xscgbs(ScgObj* obj, CutPair* row) {
  CutRow* c = row->cut;
  c->lhs = -kCutInf;
  const double w = obj->bndwt;
  // The count grows as variable-bound columns are appended; they are visited too.
  for (int t = 1; t <= cutrow_nnz(c); ++t) {
    const int j = cutrow_index(c, t);
    const double a = cutrow_get(c, j);
    const double x = xgetx(j);
    double lb = xgetlb(j), ub = xgetub(j);
    int vlbcol = -1, vubcol = -1;
    const bool integer = xkyint(j) & 1;
    const bool structural = j <= xn;
    // 2. Variable bounds of a continuous structural column, when tighter.
    if (!integer && structural && on(obj->varbnd)) {
      if (xvlbj[j] > 0) {
        const double lv = xgetx(xvlbj[j]) * xvlbs[j] + xvlbc[j];
        if (lv > -kCutInf && lv - lb > 1e-9) {
          lb = lv;
          vlbcol = xvlbj[j];
        }
      }
      if (xvubj[j] > 0) {
        const double uv = xgetx(xvubj[j]) * xvubs[j] + xvubc[j];
        if (uv < kCutInf && uv - ub < -1e-9) {
          ub = uv;
          vubcol = xvubj[j];
        }
      }
    }
    // 3. The bound the column needs.
    if (!integer && ((a > 0.0 && lb <= -kCutInf) || (a < 0.0 && ub >= kCutInf))) return false;
    if (integer && lb <= -kCutInf && ub >= kCutInf) return false;
    // 4. The side.
    bool lower;
    if (!integer) {
      lower = a > 0.0;
    } else if (structural) {
      const double d = x - (1.0 - w) * lb - w * ub;
      lower = !(d > 1e-9);
    } else {
      lower = lb > -kCutInf && !(ub < kCutInf && a < 0.0);
    }
    // 5.-6. The move.
    const int vb = lower ? vlbcol : vubcol;
    obj->bndside(j) = lower ? 1 : -1;
    obj->bndcol(j) = vb;
    if (vb >= 1) {
      const double s = lower ? xvlbs[j] : xvubs[j];
      const double k = lower ? xvlbc[j] : xvubc[j];
      cutrow_set(c, vb, cutrow_get(c, vb) + s * a);
      c->rhs -= k * a;
    } else if (a != 0.0) {
      c->rhs -= a * (lower ? lb : ub);
    }
  }
  return true;
}

void xscgdv(ScgObj* obj, const CutRow* row, int& n) {
  const int room = obj->divisors.extent[0];
  n = 1;
  obj->divisors(1) = 1.0;
  if (!on(obj->manydiv)) return;
  const int limit = std::min<int>(obj->divlim, room);
  for (int p = 1; p <= cutrow_nnz(row) && n < limit; ++p) {
    const int j = cutrow_index(row, p);
    if (j > xn || !(xkyint(j) & 1)) continue;
    const double a = std::fabs(cutrow_get(row, j));
    if (a <= 1e-9) continue;
    bool fresh = true;
    for (int i = 1; i <= n && fresh; ++i) fresh = std::fabs(a - obj->divisors(i)) > 1e-9;
    if (fresh) obj->divisors(++n) = a;
  }
}

bool xscgcu(ScgObj* obj, const CutRow* row, double delta, int first) {
  CutRow* s = obj->work;
  cutrow_clear(s);
  // 1.-2. The scaled rhs must be fractional enough.
  const double scale = 1.0 / delta;
  if (!(std::fabs(scale) > 1e-9 && std::fabs(scale) < kCutInf)) return false;
  const double beta = row->rhs * scale;
  const double f = beta - xflr9(beta);
  if (!(f > obj->minfrac - 1e-9 && 1.0 - f > obj->minfrac - 1e-9)) return false;
  // 3. rhs floor(beta), open lower side; the strong CG parameter k.
  s->rhs = xflr9(beta);
  s->lhs = -kCutInf;
  const double k = xcei9(1.0 / f) - 1.0;
  // 4. The integer columns, put back from their bounds.
  for (int p = first; p <= cutrow_nnz(row); ++p) {
    const int j = cutrow_index(row, p);
    const int sgn = obj->bndside(j);
    const double v = cutrow_get(row, j) * scale * sgn;
    const double fl = xflr9(v);
    const double g = v - fl - f;
    const double c = g <= 1e-9 ? sgn * fl : sgn * (fl + xcei9(g * k / (1.0 - f)) / (k + 1.0));
    cutrow_set(s, j, c);
    s->rhs += c * (sgn == 1 ? xgetlb(j) : xgetub(j));
  }
  return true;
}

void xscg(ScgObj* obj, CutPair* row, SeparatedCut* cut) {
  CutRow* c = row->cut;
  // 1. Non-integer columns first.
  int first = 1;
  cutrow_sortix(c, first);
  // 2. Every column at a bound.
  if (!xscgbs(obj, row)) {
    cutrow_clear(c);
    return;
  }
  // 3.-4. Each divisor's cut; the farthest kept.
  int n = 0;
  xscgdv(obj, c, n);
  CutRow* s = obj->work;
  double best = 0.0;
  for (int i = 1; i <= n; ++i) {
    if (xscgcu(obj, c, obj->divisors(i), first)) {
      cutrow_subslk(s);
      if (cutrow_clean(s)) {
        const double d = cutrow_dist(s);
        if (d > best) {
          best = d;
          sepcut_init(cut);
          for (int p = 1; p <= cutrow_nnz(s); ++p) {
            const int j = cutrow_index(s, p);
            sepcut_set(cut, j, cutrow_get(s, j));
          }
          sepcut_setrhs(cut, s->rhs);
          sepcut_setlhs(cut, s->lhs);
          sepcut_setdist(cut, d);
        }
      }
    }
    cutrow_clear(s);
  }
  // 5. Only a cut far enough from the LP point stays.
  if (best <= obj->mineff) sepcut_init(cut);
}

}  // namespace orbe
