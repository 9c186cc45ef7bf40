// The plain multi-row separators of types HC, T1 and SP. Each combines the
// k chosen rows of the tableau row set with one sign per row and walks the
// 2^k sign vectors in Gray-code order, so that a step flips one sign and
// updates the combined row and its distance by one tableau row instead of
// rebuilding them from all k.
//
//   HC  the cross-polytope sum s(i) z(i) <= k/2 over all s at once: one
//       cut per call, kept whatever its depth;
//   T1  per s the simplex s.z <= k/2, s(i) z(i) >= -1/2: the deepest of
//       the 2^k cuts;
//   SP  per s the split k/2 - 1 <= s.z <= k/2: the deepest of the 2^k
//       cuts whose split holds the LP point strictly inside.
//
// z is the position of the k basic integer variables relative to the
// centre of their unit box (z = sigma at the LP point), each nonbasic
// column's entries its ray (engine/separators/mrframe.h).
#include "engine/separators/mrplain.h"

#include "engine/cuts/sprow.h"
#include "engine/separators/mrenum.h"
#include "engine/separators/mrframe.h"
#include "engine/separators/tabsep.h"

namespace orbe {

namespace {

// The sign of row i from its Gray bit: HC and T1 read bit 1 as +1 (the
// first vector is all -1), SP reads it as -1 (the first is all +1).
inline double sign_hc(const GrayEnum* g, int i) { return gray_bit(g, i) == 1 ? 1.0 : -1.0; }
inline double sign_sp(const GrayEnum* g, int i) { return gray_bit(g, i) == 1 ? -1.0 : 1.0; }

// The combined row sum w(i) s(i) a(i, .) and its distance sum w(i) (1/2 -
// s(i) sigma(i)) for the first sign vector of a fresh Gray walk over the
// k listed rows; `weight` gives w(i), `sign` the rule.
template <class Weight>
double combine(GrayEnum* g, SparseRow* comb, const RowSetPair* set, const PooledArray<Int4, 1>& rows, int k,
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

// One Gray step: the flipped row's contribution turned from -s into s (s
// its new sign); false when the walk is over.
template <class Weight>
bool step(GrayEnum* g, SparseRow* comb, const RowSetPair* set, const PooledArray<Int4, 1>& rows, double& beta,
          Weight weight, double (*sign)(const GrayEnum*, int)) {
  if (!gray_next(g)) return false;
  const int e = gray_last(g);
  const double w = weight(e);
  const double s = sign(g, e);
  beta -= 2.0 * w * s * mr_sigma(set, rows(e));
  mr_addrow(comb, set, rows(e), 2.0 * w * s);
  return true;
}

// HC: psi(j) = max over s of v(s, j) / beta(s), the facets (w s, sum w / 2).
void hc_generate(MtrgoObj* o, RowSetPair* set, SeparatedCut* cut) {
  const int k = o->used;
  for (int i = 1; i <= o->mult.extent[0]; ++i) o->mult(i) = 1.0;
  const auto w = [o](int i) { return o->mult(i); };
  CutRow* out = o->cut;
  cutrow_clear(out);
  double beta = combine(o->sign, o->comb, set, o->rowlist, k, w, sign_hc);
  do mr_ratios(out, o->comb, beta);
  while (step(o->sign, o->comb, set, o->rowlist, beta, w, sign_hc));
  sprow_clear(o->comb);
  mr_keep_hc(out, cut);
}

// T1: per s the facet (s, k/2) with distance beta(s) and the unit facets
// (-s(i) e(i), 1/2) with distances 1/2 + s(i) sigma(i).
void t1_generate(Mtrt1Obj* o, RowSetPair* set, SeparatedCut* cut) {
  const int k = o->used;
  const auto w = [](int) { return 1.0; };
  CutRow* out = o->cut;
  cutrow_clear(out);
  double best = kMrMinDist;
  double beta = combine(o->sign, o->comb, set, o->rowlist, k, w, sign_hc);
  do {
    mr_ratios(out, o->comb, beta);
    for (int i = 1; i <= k; ++i) {
      const double s = sign_hc(o->sign, i);
      const int p = o->rowlist(i);
      mr_pairratios(out, set, p, -s, 0.5 + s * mr_sigma(set, p));
    }
    mr_keep_best(out, cut, best);
  } while (step(o->sign, o->comb, set, o->rowlist, beta, w, sign_hc));
  sprow_clear(o->comb);
}

// SP: per s the split of s.z between k/2 - 1 and k/2, distances beta(s)
// and 1 - beta(s); a column gets v / beta above and -v / (1 - beta) below.
void sp_generate(MtrspObj* o, RowSetPair* set, SeparatedCut* cut) {
  const int k = o->used;
  for (int i = 1; i <= o->mult.extent[0]; ++i) o->mult(i) = 1;
  const auto w = [o](int i) { return static_cast<double>(o->mult(i)); };
  CutRow* out = o->cut;
  cutrow_clear(out);
  const double tol = o->seltol;
  double best = kMrMinDist;
  double beta = combine(o->sign, o->comb, set, o->rowlist, k, w, sign_sp);
  do {
    if (beta > tol && 1.0 - beta > tol) {
      const SparseRow* comb = o->comb;
      for (int t = 1; t <= sprow_nnz(comb); ++t) {
        const int j = sprow_index(comb, t);
        const double v = sprow_get(comb, j);
        if (v > 0.0) cutrow_set(out, j, v / beta);
        if (v < 0.0) cutrow_set(out, j, v / (beta - 1.0));
      }
      mr_keep_best(out, cut, best);
    }
  } while (step(o->sign, o->comb, set, o->rowlist, beta, w, sign_sp));
  sprow_clear(o->comb);
}

}  // namespace

void xmrhc(MtrgoObj* obj, RowSetPair* set, SeparatedCut* cut, int k0, int s0) {
  mr_entry(obj, set, cut, k0, s0, hc_generate);
}
void xmrt1(Mtrt1Obj* obj, RowSetPair* set, SeparatedCut* cut, int k0, int s0) {
  mr_entry(obj, set, cut, k0, s0, t1_generate);
}
void xmrsp(MtrspObj* obj, RowSetPair* set, SeparatedCut* cut, int k0, int s0) {
  mr_entry(obj, set, cut, k0, s0, sp_generate);
}

void xmrhcl(MtrgoObj* obj, RowSetPair* set, SeparatedCut* cut, const std::int32_t* cand, int ncand) {
  mr_listentry(obj, set, cut, cand, ncand, hc_generate);
}
void xmrt1l(Mtrt1Obj* obj, RowSetPair* set, SeparatedCut* cut, const std::int32_t* cand, int ncand) {
  mr_listentry(obj, set, cut, cand, ncand, t1_generate);
}
void xmrspl(MtrspObj* obj, RowSetPair* set, SeparatedCut* cut, const std::int32_t* cand, int ncand) {
  mr_listentry(obj, set, cut, cand, ncand, sp_generate);
}

}  // namespace orbe
