// The cut-row rounding: order, bound substitution, divisor candidates, the
// mixed-integer rounding of each, logicals back to their rows, cleaning,
// and the cut farthest from the LP point.
#include "engine/separators/cutrnd.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/numeric.h"
#include "engine/core/params.h"
#include "engine/cuts/sprow.h"
#include "engine/ipp/ippstate.h"
#include "engine/separators/rndloop.h"
#include "engine/simplex/lpaccess.h"

namespace orbe {

namespace {

// Column-indexed views (1..xj) of the work area's bound arrays.
inline std::int32_t* by_column(const PooledArray<Int4, 1>& a) { return a.data - 1; }

// `dst` := `src` exactly: its coefficients, sides and nothing else.
void copy_row(CutRow* dst, const CutRow* src) {
  sprow_clear(dst->row);
  for (int k = 1; k <= src->row->nnz; ++k) {
    const int j = src->row->ind(k);
    sprow_set(dst->row, j, cutrow_get(src, j));
  }
  dst->rhs = src->rhs;
  dst->lhs = src->lhs;
}

// The steps of xrndcu in the shared loop.
struct MirSteps {
  ColumnWorkArea* wk;
  // 1. Non-integer columns first. 2. Every column measured from a bound; a
  // column without either bound leaves nothing to round. 3. The divisor
  // candidates.
  int prepare(CutRow* base) {
    cutrow_sortix(base, wk->firstint);
    if (!cutrow_mirrnd(base, by_column(wk->bndside), by_column(wk->bndcol), (wk->varbnd & 1) != 0, wk->bndwt))
      return -1;
    int n = 0;
    xrnddv(wk, base, n);
    return n;
  }
  double scale(int i) const { return 1.0 / wk->divisors(i); }
  void round(const CutRow* base, double d, RoundingKeep& keep) {
    xrndmi(wk, base, wk->work, d);
    keep.offer();
  }
};

}  // namespace

void RoundingKeep::offer() {
  cutrow_subslk(scratch_);
  if (cutrow_clean(scratch_)) {
    const double dist = cutrow_dist(scratch_);
    if (dist > best_) {
      best_ = dist;
      copy_row(cut_->cut, scratch_);
      sepcut_setdist(cut_, dist);
    }
  }
  cutrow_clear(scratch_);
}

void xrndrc(PooledArray<Real8, 1>& cands, int limit, const CutRow* base, int& n) {
  n = 1;
  cands(1) = 1.0;
  limit = std::min<int>(limit, cands.extent[0]);
  for (int k = 1; k <= base->row->nnz && n < limit; ++k) {
    const int j = base->row->ind(k);
    if (j > xn || !(xkyint(j) & 1)) continue;
    const double a = std::fabs(cutrow_get(base, j));
    if (a <= 1e-9) continue;
    bool fresh = true;
    for (int i = 1; i <= n && fresh; ++i) fresh = std::fabs(a - cands(i)) > 1e-9;
    if (fresh) cands(++n) = a;
  }
}

void xrnddv(ColumnWorkArea* wk, const CutRow* base, int& n) {
  n = 1;
  wk->divisors(1) = 1.0;
  if (!(wk->manydiv & 1)) return;
  if (wk->pow2 & 1) {
    // Divisors 2, 4, 8 after 1.
    const int room = wk->divisors.extent[0];
    for (double c = 0.5; n < std::min(4, room); c *= 0.5) wk->divisors(++n) = c;
    return;
  }
  xrndrc(wk->divisors, wk->divlim, base, n);
}

void xrndmi(const ColumnWorkArea* wk, const CutRow* base, CutRow* row, double d) {
  const std::int32_t* side = by_column(wk->bndside);
  const std::int32_t* vbcol = by_column(wk->bndcol);
  // 1. Empty, rhs floor(d b), lower side open.
  cutrow_clear(row);
  const double db = d * base->rhs;
  const double beta = xflr9(db);
  const double f0 = db - beta;
  double rhs = beta;
  const int nnz = base->row->nnz;
  const int first = wk->firstint;
  // 2. Integer columns, measured from their simple bounds: the MIR function
  //    of s d a_j, put back from the bound.
  for (int k = first; k <= nnz; ++k) {
    const int j = base->row->ind(k);
    const int s = side[j];
    const double t = s * d * cutrow_get(base, j);
    double f = xflr9(t);
    const double over = t - f - f0;
    if (over > 1e-9) f += over / (1.0 - f0);
    const double g = s * f;
    cutrow_set(row, j, g);
    rhs += g * (s == 1 ? xgetlb(j) : xgetub(j));
  }
  // 3. Continuous columns with a negative complemented coefficient; a
  //    variable bound's integer column, rounded in step 2 when the base row
  //    lists it, gets its correction on top.
  for (int k = 1; k < first; ++k) {
    const int j = base->row->ind(k);
    const int s = side[j];
    const double t = s * d * cutrow_get(base, j);
    if (t >= 0.0) continue;
    const double g = s * t / (1.0 - f0);
    cutrow_set(row, j, g);
    const int vb = vbcol[j];
    if (vb <= 0) {
      rhs += g * (s == 1 ? xgetlb(j) : xgetub(j));
    } else {
      const double sigma = s == 1 ? xvlbs[j] : xvubs[j];
      const double kappa = s == 1 ? xvlbc[j] : xvubc[j];
      rhs += g * kappa;
      cutrow_set(row, vb, cutrow_get(row, vb) - g * sigma);
    }
  }
  row->rhs = rhs;
  row->lhs = -kCutInf;
}

void xrndcu(ColumnWorkArea* wk, CutRow* base, SeparatedCut* cut) {
  // 4. The rounding of each candidate; the farthest cut is kept, the earlier
  // one on a tie. 5. Only a cut far enough from the LP point stays.
  MirSteps steps{wk};
  xrndlp(steps, wk->work, wk->mineff, base, cut);
}

}  // namespace orbe
