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

#include <algorithm>

#include "engine/core/model.h"
#include "engine/core/numeric.h"

#include "engine/cuts/sprow.h"
#include "engine/separators/mrenum.h"
#include "engine/separators/mrframe.h"
#include "engine/separators/tabsep.h"

namespace orbe {

namespace {

// HC: psi(j) = max over s of v(s, j) / beta(s), the facets (w s, sum w / 2).
void hc_generate(MtrgoObj* o, RowSetPair* set, SeparatedCut* cut) {
  const int k = o->used;
  for (int i = 1; i <= o->mult.extent[0]; ++i) o->mult(i) = 1.0;
  const auto w = [o](int i) { return o->mult(i); };
  CutRow* out = o->cut;
  cutrow_clear(out);
  double beta = mr_combine(o->sign, o->comb, set, o->rowlist, k, w, mr_sign_hc);
  do mr_ratios(out, o->comb, beta);
  while (mr_step(o->sign, o->comb, set, o->rowlist, beta, w, mr_sign_hc));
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
  double beta = mr_combine(o->sign, o->comb, set, o->rowlist, k, w, mr_sign_hc);
  do {
    mr_ratios(out, o->comb, beta);
    for (int i = 1; i <= k; ++i) {
      const double s = mr_sign_hc(o->sign, i);
      const int p = o->rowlist(i);
      mr_pairratios(out, set, p, -s, 0.5 + s * mr_sigma(set, p));
    }
    mr_keep_best(out, cut, best);
  } while (mr_step(o->sign, o->comb, set, o->rowlist, beta, w, mr_sign_hc));
  sprow_clear(o->comb);
}

}  // namespace

// SP: per s the split of s.z between k/2 - 1 and k/2, distances beta(s)
// and 1 - beta(s); a column gets v / beta above and -v / (1 - beta) below.
// With `lift`, an integer column gets the strengthened min(frac(v) / beta,
// (1 - frac(v)) / (1 - beta)) instead.
template <class SpObj>
void mr_split(SpObj* o, RowSetPair* set, SeparatedCut* cut, bool lift) {
  const int k = o->used;
  for (int i = 1; i <= o->mult.extent[0]; ++i) o->mult(i) = 1;
  const auto w = [o](int i) { return static_cast<double>(o->mult(i)); };
  SparseRow* comb = o->comb;
  CutRow* out = o->cut;
  cutrow_clear(out);
  const double tol = o->seltol;
  double best = kMrMinDist;
  double beta = mr_combine(o->sign, comb, set, o->rowlist, k, w, mr_sign_sp);
  do {
    if (!(beta > tol && 1.0 - beta > tol)) continue;
    for (int t = 1; t <= sprow_nnz(comb); ++t) {
      const int j = sprow_index(comb, t);
      const double v = sprow_get(comb, j);
      if (v == 0.0) continue;
      if (lift && (xkyint(j) & 1) != 0) {
        // Within 1e-9 of an integer the two parts may come out a hair below 0.
        const double c = std::min((v - xflr9(v)) / beta, (xcei9(v) - v) / (1.0 - beta));
        if (c > 0.0) cutrow_set(out, j, c);
      } else {
        cutrow_set(out, j, v > 0.0 ? v / beta : v / (beta - 1.0));
      }
    }
    mr_keep_best(out, cut, best);
  } while (mr_step(o->sign, comb, set, o->rowlist, beta, w, mr_sign_sp));
  sprow_clear(comb);
}
template void mr_split(MtrspObj*, RowSetPair*, SeparatedCut*, bool);
template void mr_split(MtlspObj*, RowSetPair*, SeparatedCut*, bool);

namespace {

void sp_generate(MtrspObj* o, RowSetPair* set, SeparatedCut* cut) { mr_split(o, set, cut, false); }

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
