// The T2 and T3 multi-row separators: intersection cuts of two kinds of
// lattice-free simplices with k + 1 facets in the space of the k chosen
// basic integer variables. The shape of a simplex depends on an order of the
// k rows (which row sits at which position) and on a sign per row, so every
// call walks all k! orders by plain changes and, inside each order, all 2^k
// sign vectors by a Gray code, and keeps the deepest cut.
//
// The k + 1 facet rows of the current simplex (for every column the
// numerator sum c_t(i) a(i, j) of facet t) live in the object's dense
// accumulator, the facet distances in its break array; a Gray step changes
// one sign and updates them with that one tableau row. The cut under
// construction is the cut row of the object's work pair, so a pair is only
// ever read into an empty pair, and the pair is emptied again before the
// cut is filled.
#include "engine/separators/mrt23.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/model.h"
#include "engine/core/logwr.h"
#include "engine/core/params.h"
#include "engine/cuts/rowset.h"
#include "engine/separators/mrenum.h"
#include "engine/separators/mrframe.h"
#include "engine/separators/tabsep.h"

namespace orbe {

namespace {

enum class Simplex { kT2, kT3 };

inline double sign_of(const GrayEnum* g, int p) { return gray_bit(g, p) == 1 ? -1.0 : 1.0; }

// Facet t of the accumulator and its distance take f times the row in the
// pair (a(j) for every listed column j, sigma the pair's scalar): the
// numerators grow by f a(j), the distance falls by f sigma.
void add_to_facet(Mtrt2Obj& o, int t, double f) {
  MultiRowAcc* acc = o.acc;
  const SparseRow* a = o.pair->cut->row;
  o.breaks(t) -= f * cutpair_scal(o.pair);
  for (int q = 1; q <= a->nnz; ++q) {
    const int j = a->ind(q);
    dacc_set(acc, t, j, dacc_get(acc, t, j) + f * a->val(j));
  }
}

// The row in the pair, at position rho with sign s, enters the facets with
// the factor g: 1 from the starting distances, 2 on a Gray step (the row's
// contribution under -s is replaced by that under s).
void contribute(Mtrt2Obj& o, Simplex shape, int rho, double s, double g) {
  const int k = o.used;
  const double gs = g * s;
  if (shape == Simplex::kT3 && rho == 1) {
    add_to_facet(o, 1, -3.0 * gs);
  } else {
    add_to_facet(o, rho, -gs);
    if (shape == Simplex::kT3 && rho == 2) add_to_facet(o, 1, -gs);
  }
  for (int t = rho + 1; t <= k + 1; ++t)
    add_to_facet(o, t, (shape == Simplex::kT3 && rho == 2 && t == k + 1) ? 2.0 * gs : gs);
}

// Chosen pair p into the (empty) work pair, its contribution at its position
// under its current sign, the work pair emptied.
void apply_pair(Mtrt2Obj& o, RowSetPair* set, Simplex shape, int p, double g) {
  mr_getpair(set, o.pair, o.rowlist(p));
  contribute(o, shape, perm_at(o.order, p), sign_of(o.sign, p), g);
  cutpair_init(o.pair);
}

// The coefficients of the current simplex into the work pair's cut row: for
// every column the largest ratio numerator / distance over the facets with a
// positive numerator.
void fill_cut(Mtrt2Obj& o) {
  CutRow* out = o.pair->cut;
  SparseRow* row = o.comb;
  for (int t = 1; t <= o.used + 1; ++t) {
    dacc_getrow(o.acc, row, t);
    const double b = o.breaks(t);
    for (int q = 1; q <= row->nnz; ++q) {
      const int j = row->ind(q);
      const double v = row->val(j);
      if (v <= 0.0) continue;
      const double r = v / b;
      if (r > cutrow_get(out, j)) cutrow_set(out, j, r);
    }
    sprow_clear(row);
  }
}

bool inside(const Mtrt2Obj& o) {
  for (int t = 1; t <= o.used + 1; ++t)
    if (o.breaks(t) <= 1e-9) return false;
  return true;
}

void generate(Mtrt2Obj& o, RowSetPair* set, SeparatedCut* cut, Simplex shape) {
  const int k = o.used;
  MultiRowAcc* acc = o.acc;
  for (int t = 1; t <= k + 1; ++t) dacc_setcount(acc, t, 0);
  gray_setn(o.sign, k);
  perm_setn(o.order, k);
  perm_init(o.order);
  cutpair_init(o.pair);
  double best = kMrMinDist;
  do {
    gray_init(o.sign);
    acc->width = xj;
    dacc_setnextrow(acc, k + 2);
    for (int t = 1; t <= k + 1; ++t) o.breaks(t) = 0.5 * t;
    if (shape == Simplex::kT2)
      o.breaks(k + 1) = 0.5 * k;
    else
      o.breaks(1) = 1.0;
    for (int p = k; p >= 1; --p) apply_pair(o, set, shape, p, 1.0);
    for (;;) {
      if (shape == Simplex::kT2 || inside(o)) {
        fill_cut(o);
        mr_keep_best(o.pair->cut, cut, best);
        cutpair_init(o.pair);
      }
      if (!gray_next(o.sign)) break;
      apply_pair(o, set, shape, gray_last(o.sign), 2.0);
    }
    dacc_reset(acc);
  } while (perm_next(o.order));
}

// ---- the self-checks ----

// The facet rows (normal over the k rows, then h) of the simplex of order
// `pos` (pos[p] the position of row p, 1-based) and signs `s`.
std::vector<std::vector<double>> facets_of(Simplex shape, int k, const std::vector<int>& pos,
                                           const std::vector<double>& s) {
  std::vector<int> row(k + 1);  // row at each position
  for (int p = 1; p <= k; ++p) row[pos[p]] = p;
  std::vector<std::vector<double>> f(k + 1, std::vector<double>(k + 1, 0.0));
  for (int t = 1; t <= k; ++t) {
    std::vector<double>& c = f[t - 1];
    c[row[t] - 1] = -s[row[t]];
    for (int q = 1; q < t; ++q) c[row[q] - 1] += s[row[q]];
    c[k] = 0.5 * t;
  }
  std::vector<double>& last = f[k];
  for (int q = 1; q <= k; ++q) last[row[q] - 1] = s[row[q]];
  last[k] = 0.5 * k;
  if (shape == Simplex::kT3) {
    std::vector<double>& first = f[0];
    std::fill(first.begin(), first.end(), 0.0);
    first[row[1] - 1] = -3.0 * s[row[1]];
    first[row[2] - 1] = -s[row[2]];
    first[k] = 1.0;
    last[row[2] - 1] = 2.0 * s[row[2]];
    last[k] = 0.5 * (k + 1);
  }
  return f;
}

// Every (order, sign vector) simplex of k rows, counted by the pairs of
// them that hold the same facet rows.
int count_duplicates(Simplex shape, int k) {
  std::map<std::vector<std::vector<double>>, int> seen;
  std::vector<int> pos(k + 1);
  std::vector<double> s(k + 1);
  std::vector<int> perm(k);
  for (int i = 0; i < k; ++i) perm[i] = i + 1;
  do {
    for (int p = 1; p <= k; ++p) pos[p] = perm[p - 1];
    for (std::uint32_t bits = 0; bits < (1u << k); ++bits) {
      for (int p = 1; p <= k; ++p) s[p] = ((bits >> (p - 1)) & 1u) ? -1.0 : 1.0;
      std::vector<std::vector<double>> f = facets_of(shape, k, pos, s);
      std::sort(f.begin(), f.end());
      ++seen[f];
    }
  } while (std::next_permutation(perm.begin(), perm.end()));
  int pairs = 0;
  for (const auto& e : seen) pairs += e.second * (e.second - 1) / 2;
  return pairs;
}

int report_duplicates(Simplex shape, int k, const char* text) {
  const int n = count_duplicates(shape, k);
  if (xoutlv >= 4) xlogfm("(1X,A,I7)", {text, n});
  return n;
}

}  // namespace

void mrt2_gen(Mtrt2Obj* obj, RowSetPair* set, SeparatedCut* cut) { generate(*obj, set, cut, Simplex::kT2); }
void mrt3_gen(Mtrt3Obj* obj, RowSetPair* set, SeparatedCut* cut) { generate(*obj, set, cut, Simplex::kT3); }

void xmrt2(Mtrt2Obj* obj, RowSetPair* set, SeparatedCut* cut, int k0, int s0) {
  mr_entry(obj, set, cut, k0, s0, mrt2_gen);
}
void xmrt3(Mtrt3Obj* obj, RowSetPair* set, SeparatedCut* cut, int k0, int s0) {
  mr_entry(obj, set, cut, k0, s0, mrt3_gen);
}
void xmrt2l(Mtrt2Obj* obj, RowSetPair* set, SeparatedCut* cut, const std::int32_t* cand, int ncand) {
  mr_listentry(obj, set, cut, cand, ncand, mrt2_gen);
}
void xmrt3l(Mtrt3Obj* obj, RowSetPair* set, SeparatedCut* cut, const std::int32_t* cand, int ncand) {
  mr_listentry(obj, set, cut, cand, ncand, mrt3_gen);
}

int mrt2_dupchk() { return report_duplicates(Simplex::kT2, 3, " T2 duplicates: "); }
int mrt3_dupchk() { return report_duplicates(Simplex::kT3, 6, " T3 duplicates: "); }

}  // namespace orbe
