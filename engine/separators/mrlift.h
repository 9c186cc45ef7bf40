// engine/separators/mrlift.h — the lattice-free sets of the lifted
// multi-row separators (xlmrhc, xlmrt1, xlmrt2, xlmrt3, engine/separators/
// tabsep.h) and the step length of a ray to their boundary.
//
// The lifted separators give each nonbasic column j the coefficient 1 /
// lambda*, lambda* the step along the column's ray r (its entries in the k
// chosen tableau rows) from the LP point to the boundary of the current set;
// an integer column takes the smallest such coefficient over a few integer
// shifts r + w of its ray. A set is described by facets (c_t, h_t) over the
// k chosen rows: lambda_t = (h_t - c_t . sigma) / (c_t . r), taken as 1e20
// when |c_t . r| <= 1e-9; lambda* is the smallest lambda_t in (0, 1e20), met
// in facet order, where a later facet wins only when it is shorter by more
// than the improvement tolerance. So among nearly equal step lengths the
// earlier facet decides.
//
// Facet orders (s the sign vector of the Gray bits b, r(q) the row at
// position q of an order):
//   HC  the 2^k facets (w s, sum w / 2) in Gray order of s, s(i) = +1 for
//       b(i) = 1, else -1 (w the row weights, all 1 in the separator);
//   T1  (-s(i) e(i), 1/2) for i = 1..k, then (s, k/2), s(i) = -1 for b(i) = 1;
//   T2  t = 1..k: (-s(t) e(r(t)) + sum over q < t of s(q) e(r(q)), t/2), then
//       (sum of s(q) e(r(q)), k/2), the bits by position, s(q) = -1 for b(q) = 1;
//   T3  as T2 but facet 1 (-3 s(1) e(r(1)) - s(2) e(r(2)), 1) and facet k + 1
//       with twice s(2) e(r(2)) and h = (k + 1) / 2.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/cuts/rowset.h"
#include "engine/pools/pooled.h"
#include "engine/cuts/sepcut.h"
#include "engine/sepobjects/mrobj.h"

namespace orbe {

enum class MrSet { kHc, kT1, kT2, kT3 };

// One set. The vectors are indexed 1..k (entry 0 unused); mrset_build fills
// the normals and distances from shape, k, sigma, w, bits and row.
struct MrLiftSet {
  MrSet shape = MrSet::kT2;
  int k = 0;
  std::vector<double> sigma;       // scalar of each chosen row (its fraction minus 1/2)
  std::vector<double> w;           // HC: weight of each row
  std::vector<std::int32_t> bits;  // Gray bits: by row (HC, T1) or by position (T2, T3)
  std::vector<std::int32_t> row;   // T2, T3: the row at each position
  // T1, T2, T3 after mrset_build: facet t's normal at c[(t - 1) * k + i],
  // its right-hand side h[t] and distance d[t] = h_t - c_t . sigma.
  std::vector<double> c, h, d;
  mutable std::vector<double> shifted, signs;  // scratch of mrset_step
};

// Sizes the vectors for k rows (bits 0, weights 1, the identity order).
void mrset_size(MrLiftSet& s, MrSet shape, int k);
// The normals and distances of the current bits and order (T1, T2, T3;
// nothing for HC, whose facets are walked as they are needed).
void mrset_build(MrLiftSet& s);
// Every facet distance above 1e-9 (the set holds the LP point strictly
// inside); HC and T1 always hold it for the chosen rows.
bool mrset_inside(const MrLiftSet& s);
// lambda_t of facet t (1-based, in facet order) for the ray r (1..k).
double mrset_lambda(const MrLiftSet& s, std::int64_t t, const double* r);
// lambda* of the ray r + shift (shift may be null) over the whole set, with
// the improvement tolerance `improve`; 1e20 when no facet bounds the ray.
double mrset_step(const MrLiftSet& s, const double* r, double improve, const double* shift = nullptr);
// The shift window [lo, hi] for the current signs of the row at position q
// (HC and T1: row q; T2 and T3: row row[q]).
void mrset_window(const MrLiftSet& s, int q, double& lo, double& hi);

// The shift lists of a ray r (1..k) of an integer column, and the walk over
// their tuples: row i's list into tab(i, 1 .. cnt(i)), 0 first and then the
// nonzero integers w with lo(i) <= r(i) + w <= hi(i) (within 1e-9) in
// increasing order while the list holds fewer than `limit`; the walk set to
// k positions, started and sized by the lists (its first tuple the zero
// shift, the last row's shifts varying fastest).
void mrlift_shifts(RadixEnum* walk, PooledArray<Int4, 2>& tab, PooledArray<Int4, 1>& cnt,
                   const PooledArray<Real8, 1>& lo, const PooledArray<Real8, 1>& hi, const double* r, int k, int limit);

// ---- the generators ----
// Over the rows the object lists (obj->rowlist(1 .. obj->used)): HC one
// candidate, T1 one per sign vector (Gray order from all bits 0), T2 and T3
// one per order and sign vector (plain changes; the Gray walk restarted
// from all bits 0 in every order), T3 only where the LP point lies strictly
// inside. A candidate gives every column 1 / lambda* of its ray, an integer
// column (lifting switch on) the smallest over the shift tuples tried; it
// is shown to xmrobs (engine/separators/mrframe.h) before finishing. HC
// keeps its candidate when kept by cleaning and deeper than 1e-5, the
// others the deepest candidate.
void lmrhc_gen(MtlgoObj* obj, RowSetPair* set, SeparatedCut* cut);
void lmrt1_gen(Mtlt1Obj* obj, RowSetPair* set, SeparatedCut* cut);
void lmrt2_gen(Mtlt2Obj* obj, RowSetPair* set, SeparatedCut* cut);
void lmrt3_gen(Mtlt3Obj* obj, RowSetPair* set, SeparatedCut* cut);
// Lifted SP: the plain SP splits over the Gray walk, the deepest candidate
// into the cut; while the object's lifting switch is on an integer column
// takes the strengthened coefficient min(frac(v) / beta, (1 - frac(v)) / (1
// - beta)) of its combined entry v.
void lmrsp_gen(MtlspObj* obj, RowSetPair* set, SeparatedCut* cut);
// List entries: the rows from the candidate pairs cand[0 .. ncand - 1].
void xlmrspl(MtlspObj* obj, RowSetPair* set, SeparatedCut* cut, const std::int32_t* cand, int ncand);
void xlmrhcl(MtlgoObj* obj, RowSetPair* set, SeparatedCut* cut, const std::int32_t* cand, int ncand);
void xlmrt1l(Mtlt1Obj* obj, RowSetPair* set, SeparatedCut* cut, const std::int32_t* cand, int ncand);
void xlmrt2l(Mtlt2Obj* obj, RowSetPair* set, SeparatedCut* cut, const std::int32_t* cand, int ncand);
void xlmrt3l(Mtlt3Obj* obj, RowSetPair* set, SeparatedCut* cut, const std::int32_t* cand, int ncand);

}  // namespace orbe
