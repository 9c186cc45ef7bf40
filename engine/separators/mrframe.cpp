/*
 * Picks tableau rows that can be combined, adds them up, turns facet numerators into cut
 * coefficients and converts the result into a cut on the model's columns. Selection fills a list
 * of pair numbers, the ratio functions raise coefficients in an output row, and an acceptance rule
 * passes that row through mr_finish before copying it. The output row is cleared after each
 * candidate, so one row serves them all.
 */
#include "engine/separators/mrframe.h"

#include <algorithm>
#include <cmath>

#include "engine/cuts/rowstore.h"
#include "engine/cuts/sprow.h"
#include "engine/simplex/lpaccess.h"

namespace orbe {

namespace {

// Nonbasic and not at a finite bound on the side it sits at: the
// complementing leaves such a column as it is, and it can move both ways.
bool free_nonbasic(int j) {
  // The bound tested is the one the column sits at: a column at its lower bound counts as free
  // when that bound is infinite, even if its upper bound is finite.
  if (xkybas(j) != 0) return false;
  return xkyatu(j) != 0 ? !(xgetub(j) < kCutInf) : !(xgetlb(j) > -kCutInf);
}

// Appends i to the list when it may be combined (the caller keeps to the
// list's room).
void take(const RowSetPair* set, int i, double tol, PooledArray<Int4, 1>& list, std::int32_t& found) {
  if (mr_takes(set, i, tol)) list(++found) = i;
}

}  // namespace

bool mr_hasfree(const RowSetPair* set, int i) {
  const RowStore* s = set->first;
  const int p0 = rowstore_start(s, i);
  for (int p = p0; p < p0 + rowstore_len(s, i); ++p)
    if (rowstore_val(s, p) != 0.0 && free_nonbasic(rowstore_col(s, p))) return true;
  return false;
}

bool mr_takes(const RowSetPair* set, int i, double tol) {
  return std::fabs(mr_sigma(set, i)) < 0.5 - tol && !mr_hasfree(set, i);
}

int mr_select(const RowSetPair* set, int k0, int s0, double tol, PooledArray<Int4, 1>& list, std::int32_t& found) {
  found = 0;
  if (k0 < 2) return 0;
  k0 = std::min(k0, list.extent[0]);
  const int n = mr_pairs(set);
  for (int i = std::max(s0, 1); i <= n && found < k0; ++i) take(set, i, tol, list, found);
  // A single accepted pair leaves found at 1 but returns 0, so callers can tell the two cases
  // apart.
  return found >= 2 ? found : 0;
}

int mr_listsel(const RowSetPair* set, const std::int32_t* cand, int ncand, double tol, PooledArray<Int4, 1>& list,
               std::int32_t& found) {
  found = 0;
  if (ncand < 2 || cand == nullptr) return 0;
  const int n = mr_pairs(set);
  for (int t = 0; t < ncand && found < list.extent[0]; ++t)
    if (cand[t] >= 1 && cand[t] <= n) take(set, cand[t], tol, list, found);
  return found >= 2 ? found : 0;
}

void mr_getpair(const RowSetPair* set, CutPair* pair, int i) {
  cutpair_init(pair);
  rspair_getpair(set, pair, i);
}

void mr_addrow(SparseRow* comb, const RowSetPair* set, int i, double f) {
  const RowStore* s = set->first;
  const int p0 = rowstore_start(s, i);
  for (int p = p0; p < p0 + rowstore_len(s, i); ++p) {
    const int j = rowstore_col(s, p);
    sprow_set(comb, j, sprow_get(comb, j) + f * rowstore_val(s, p));
  }
}

void mr_ratios(CutRow* out, const SparseRow* num, double d) {
  for (int k = 1; k <= sprow_nnz(num); ++k) {
    const int j = sprow_index(num, k);
    const double v = sprow_get(num, j);
    if (v > 0.0) mr_raise(out, j, v / d);
  }
}

void mr_pairratios(CutRow* out, const RowSetPair* set, int i, double c, double d) {
  const RowStore* s = set->first;
  const int p0 = rowstore_start(s, i);
  for (int p = p0; p < p0 + rowstore_len(s, i); ++p) {
    // Only entries with the sign of c count: c = -2, a = -0.3 and d = 0.5 give the ratio 1.2,
    // while a = 0.3 gives none.
    const double v = c * rowstore_val(s, p);
    if (v > 0.0) mr_raise(out, rowstore_col(s, p), v / d);
  }
}

bool mr_finish(CutRow* out) {
  for (int k = 1; k <= cutrow_nnz(out); ++k) {
    const int j = cutrow_index(out, k);
    cutrow_setval(out, j, -cutrow_get(out, j));
  }
  // The right-hand side -1 holds for the complemented columns only, so both sides are set before
  // cutrow_uncmpl. For example, 2 y1 + 0.5 y2 >= 1 becomes -2 y1 - 0.5 y2 <= -1.
  cutrow_setrhs(out, -1.0);
  cutrow_setlhs(out, -kCutInf);
  cutrow_uncmpl(out);
  cutrow_subslk(out);
  return cutrow_clean(out);
}

void mr_copyto(const CutRow* out, SeparatedCut* cut) {
  sepcut_setlhs(cut, cutrow_lhs(out));
  sepcut_setrhs(cut, cutrow_rhs(out));
  for (int k = 1; k <= cutrow_nnz(out); ++k) {
    const int j = cutrow_index(out, k);
    sepcut_set(cut, j, cutrow_get(out, j));
  }
}

void mr_keep_hc(CutRow* out, SeparatedCut* cut) {
  if (xmrobs != nullptr) xmrobs(out);
  if (!mr_finish(out)) cutrow_clear(out);
  mr_copyto(out, cut);
  cutrow_clear(out);
}

bool mr_keep_best(CutRow* out, SeparatedCut* cut, double& best) {
  if (xmrobs != nullptr) xmrobs(out);
  bool taken = false;
  if (mr_finish(out)) {
    const double d = cutrow_dist(out);
    if (d > best) {
      // mr_copyto only sets listed columns, so without this the coefficients of an earlier,
      // shallower winner would stay in the cut.
      sepcut_init(cut);
      mr_copyto(out, cut);
      best = d;
      taken = true;
    }
  }
  cutrow_clear(out);
  return taken;
}

bool mr_keep_once(CutRow* out, SeparatedCut* cut) {
  if (xmrobs != nullptr) xmrobs(out);
  bool taken = false;
  // The distance is taken only of a row that cleaning kept; on false the cut is left untouched.
  if (mr_finish(out) && cutrow_dist(out) > kMrMinDist) {
    mr_copyto(out, cut);
    taken = true;
  }
  cutrow_clear(out);
  return taken;
}

}  // namespace orbe
