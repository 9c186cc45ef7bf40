// engine/separators/mrframe.h — what the ten multi-row separators share:
// the choice of the rows a call combines, the coefficient rule of an
// intersection cut, and the finishing and acceptance of a candidate.
//
// The tableau row set as the tableau cut driver prepares it for these
// families: pair i holds the tableau row of one fractional basic integer
// variable over the xj columns, basic entries out, integer entries reduced
// modulo 1 and every nonbasic column complemented to the bound it sits at,
// so that a column's entry is its ray in the space of the k rows; the
// pair's scalar sigma(i) = frac(-rhs) - 1/2 lies in [-1/2, 1/2) and places
// the LP point relative to the centre of the unit box around it.
//
// A lattice-free set is given by facets (c, h) over the k chosen rows; the
// distance of a facet is d = h - sum c(i) sigma(i) > 0 and the coefficient
// of column j is psi(j) = the largest ratio (sum c(i) a(i, j)) / d over the
// facets whose numerator is positive (none when no numerator is). The cut
// is then sum psi(j) y(j) >= 1 over the complemented columns y.
//
// Every generator builds its candidate in an output row (a CutRow of xj
// columns, cleared), with psi(j) > 0 for the columns that get one, and
// hands it to one of the three acceptance rules below, which finish it,
// judge it and clear the output row.
#pragma once

#include <cstdint>

#include "engine/cuts/cutrow.h"
#include "engine/cuts/rows.h"
#include "engine/cuts/rowset.h"
#include "engine/cuts/sepcut.h"
#include "engine/cuts/sprow.h"
#include "engine/pools/pooled.h"
#include "engine/separators/mrenum.h"

namespace orbe {

// Candidates of a call must lie farther than this from the LP point.
inline constexpr double kMrMinDist = 1e-5;

inline void (*xmrobs)(const CutRow* out) = nullptr;  // sees each multi-row candidate unfinished (tests only)

// ---- the pairs ----
inline int mr_pairs(const RowSetPair* set) { return rspair_nextrow(set) - 1; }
// sigma(i), the pair's scalar (0 when the set keeps none).
inline double mr_sigma(const RowSetPair* set, int i) { return set->scal.associated ? set->scal(i) : 0.0; }
// Whether pair i has an entry on a nonbasic column that is not at a finite
// bound (a free column at 0): such a column moves both ways, so no cut of
// a combination with the pair may give it a coefficient.
bool mr_hasfree(const RowSetPair* set, int i);
// Whether pair i may be combined: |sigma(i)| < 1/2 - tol and no free
// nonbasic column (mr_hasfree).
bool mr_takes(const RowSetPair* set, int i, double tol);
// The rows of a call: with k0 >= 2, the first k0 pairs from s0 on that
// mr_takes accepts, into list(1..), fewer when the pairs run out; k0 is
// held to the list's room. `found` counts the pairs taken. Returns k, the
// rows to combine: 0 when k0 < 2 or fewer than 2 were found.
int mr_select(const RowSetPair* set, int k0, int s0, double tol, PooledArray<Int4, 1>& list, std::int32_t& found);
// The same over a list of candidate pair numbers cand[0 .. ncand - 1] (no
// count asked for: every accepted one while the list's room lasts; numbers
// outside the set are skipped); 0 when ncand < 2 or fewer than 2 qualify.
int mr_listsel(const RowSetPair* set, const std::int32_t* cand, int ncand, double tol, PooledArray<Int4, 1>& list,
               std::int32_t& found);
// Pair i read into `pair` (cleared first).
void mr_getpair(const RowSetPair* set, CutPair* pair, int i);
// comb(j) += f a(i, j) for every entry of pair i, read from the set's store
// (one pass over the pair's entries; entries that cancel stay listed at 0).
void mr_addrow(SparseRow* comb, const RowSetPair* set, int i, double f);

// ---- a Gray walk over signed rows ----
// The 2^k sign vectors of the k listed rows in Gray-code order: a step flips
// one sign and updates the combined row and its distance by one tableau row
// instead of rebuilding them from all k. The sign of row i from its Gray
// bit: HC, T1 (and lifted HC) read bit 1 as +1, so the first vector is all
// -1; SP reads it as -1, so the first is all +1.
inline double mr_sign_hc(const GrayEnum* g, int i) { return gray_bit(g, i) == 1 ? 1.0 : -1.0; }
inline double mr_sign_sp(const GrayEnum* g, int i) { return gray_bit(g, i) == 1 ? -1.0 : 1.0; }

// The combined row sum w(i) s(i) a(i, .) and its distance sum w(i) (1/2 -
// s(i) sigma(i)) for the first sign vector of a fresh walk over the k listed
// rows; `weight` gives w(i), `sign` the rule.
template <class Weight>
double mr_combine(GrayEnum* g, SparseRow* comb, const RowSetPair* set, const PooledArray<Int4, 1>& rows, int k,
                  Weight weight, double (*sign)(const GrayEnum*, int)) {
  gray_setn(g, k);
  gray_init(g);
  sprow_clear(comb);
  double beta = 0.0;
  for (int i = 1; i <= k; ++i) {
    const double w = weight(i);
    const double s = sign(g, i);
    beta += 0.5 * w - w * s * mr_sigma(set, rows(i));
    mr_addrow(comb, set, rows(i), w * s);
  }
  return beta;
}

// One step of the walk: the flipped row's contribution turned from -s into s
// (s its new sign); false when the walk is over.
template <class Weight>
bool mr_step(GrayEnum* g, SparseRow* comb, const RowSetPair* set, const PooledArray<Int4, 1>& rows, double& beta,
             Weight weight, double (*sign)(const GrayEnum*, int)) {
  if (!gray_next(g)) return false;
  const int e = gray_last(g);
  const double w = weight(e);
  const double s = sign(g, e);
  beta -= 2.0 * w * s * mr_sigma(set, rows(e));
  mr_addrow(comb, set, rows(e), 2.0 * w * s);
  return true;
}

// ---- the coefficient rule ----
// out(j) := r when r exceeds out(j) (0 when j is not listed).
inline void mr_raise(CutRow* out, int j, double r) {
  if (r > cutrow_get(out, j)) cutrow_set(out, j, r);
}
// mr_raise(out, j, v / d) for every listed column j of num with v > 0.
void mr_ratios(CutRow* out, const SparseRow* num, double d);
// The same for the facet c e(i) of one row: mr_raise(out, j, c a(i, j) / d)
// for every entry of pair i with c a(i, j) > 0.
void mr_pairratios(CutRow* out, const RowSetPair* set, int i, double c, double d);

// ---- finishing and acceptance ----
// Each of the three rules first shows the candidate to xmrobs when set.
// The cut sum psi(j) y(j) >= 1 as an upper bound: every coefficient
// negated, rhs -1, lhs -1e20; back to the uncomplemented columns, logicals
// replaced by their model rows, cleaned. True when cleaning kept it.
bool mr_finish(CutRow* out);
// The row's lhs, rhs and coefficients into the cut (not emptied first).
void mr_copyto(const CutRow* out, SeparatedCut* cut);
// HC: finished and copied whatever its depth; a row that cleaning rejects
// is emptied first, so the cut receives an empty row with both sides 0.
// The output row is cleared.
void mr_keep_hc(CutRow* out, SeparatedCut* cut);
// The deepest candidate of a call: finished, and when kept and its
// distance exceeds `best`, the cut re-initialised with it and best := its
// distance (the first of equals stays). best starts at kMrMinDist for a
// call. The output row is cleared. True when the candidate became the cut.
bool mr_keep_best(CutRow* out, SeparatedCut* cut, double& best);
// One candidate per call: finished and copied when kept and deeper than
// kMrMinDist. The output row is cleared.
bool mr_keep_once(CutRow* out, SeparatedCut* cut);

// ---- the entries ----
// An entry: the rows chosen (mr_select) into the object's row list, their
// number into obj->used (rows found into obj->collected), then the
// generator when there are at least two. Every working object has rowlist,
// seltol, used and collected.
template <class Obj>
void mr_entry(Obj* obj, RowSetPair* set, SeparatedCut* cut, int k0, int s0,
              void (*generate)(Obj*, RowSetPair*, SeparatedCut*)) {
  if (obj == nullptr || set == nullptr || cut == nullptr) return;
  obj->used = mr_select(set, k0, s0, obj->seltol, obj->rowlist, obj->collected);
  if (obj->used >= 2) generate(obj, set, cut);
}
// The list entry of a family: the rows from a list of candidate pairs.
template <class Obj>
void mr_listentry(Obj* obj, RowSetPair* set, SeparatedCut* cut, const std::int32_t* cand, int ncand,
                  void (*generate)(Obj*, RowSetPair*, SeparatedCut*)) {
  if (obj == nullptr || set == nullptr || cut == nullptr) return;
  obj->used = mr_listsel(set, cand, ncand, obj->seltol, obj->rowlist, obj->collected);
  if (obj->used >= 2) generate(obj, set, cut);
}

}  // namespace orbe
