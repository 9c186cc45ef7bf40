// The lifted multi-row separators HC, T1, T2 and T3: the sets of their plain
// twins, but every column's coefficient comes from its own ray, so that an
// integer column can take the smallest coefficient over a few integer
// shifts of its ray (the shifted ray is as good a direction for it as the
// ray itself). The k chosen rows are kept in a row store and, by column, in
// its transpose, so that a column's k entries come without a scan. Lifted
// SP is the plain split walk with the strengthened coefficient of an
// integer column.
#include "engine/separators/mrlift.h"

#include <algorithm>
#include <cmath>

#include "engine/core/model.h"
#include "engine/core/numeric.h"
#include "engine/cuts/rowset.h"
#include "engine/cuts/rowstore.h"
#include "engine/cuts/sprow.h"
#include "engine/separators/mrenum.h"
#include "engine/separators/mrframe.h"
#include "engine/separators/mrplain.h"
#include "engine/separators/tabsep.h"

namespace orbe {

namespace {

constexpr double kNoStep = 1e20;  // a facet parallel to the ray, or no facet met
constexpr double kShiftCap = 1e9;  // shifts beyond this are never tried (they fit no integer and give no coefficient)

inline double sgn_minus(std::int32_t bit) { return bit == 1 ? -1.0 : 1.0; }
inline double pow2(int e) { return std::ldexp(1.0, e); }

// lambda of a facet with distance d and facet value p.
inline double step_of(double d, double p) { return std::fabs(p) <= 1e-9 ? kNoStep : d / p; }

// The improvement rule: lam replaces cur when it lies in (0, 1e20) and is
// shorter by more than `improve`.
inline void improve_to(double& cur, double lam, double improve) {
  if (lam > 0.0 && lam < kNoStep && lam < cur - improve) cur = lam;
}

}  // namespace

void mrset_size(MrLiftSet& s, MrSet shape, int k) {
  s.shape = shape;
  s.k = k;
  s.sigma.assign(k + 1, 0.0);
  s.w.assign(k + 1, 1.0);
  s.bits.assign(k + 1, 0);
  s.row.assign(k + 1, 0);
  for (int q = 1; q <= k; ++q) s.row[q] = q;
  s.c.assign(static_cast<std::size_t>(k) * (k + 1) + 1, 0.0);
  s.h.assign(k + 2, 0.0);
  s.d.assign(k + 2, 0.0);
}

void mrset_build(MrLiftSet& s) {
  const int k = s.k;
  if (s.shape == MrSet::kHc) return;
  std::fill(s.c.begin(), s.c.end(), 0.0);
  auto c = [&](int t, int i) -> double& { return s.c[static_cast<std::size_t>(t - 1) * k + i]; };
  if (s.shape == MrSet::kT1) {
    for (int i = 1; i <= k; ++i) {
      const double si = sgn_minus(s.bits[i]);
      c(i, i) = -si;
      s.h[i] = 0.5;
      c(k + 1, i) = si;
    }
    s.h[k + 1] = 0.5 * k;
  } else {
    for (int t = 1; t <= k; ++t) {
      c(t, s.row[t]) = -sgn_minus(s.bits[t]);
      for (int q = 1; q < t; ++q) c(t, s.row[q]) += sgn_minus(s.bits[q]);
      s.h[t] = 0.5 * t;
    }
    for (int q = 1; q <= k; ++q) c(k + 1, s.row[q]) = sgn_minus(s.bits[q]);
    s.h[k + 1] = 0.5 * k;
    if (s.shape == MrSet::kT3) {
      for (int i = 1; i <= k; ++i) c(1, i) = 0.0;
      c(1, s.row[1]) = -3.0 * sgn_minus(s.bits[1]);
      c(1, s.row[2]) = -sgn_minus(s.bits[2]);
      s.h[1] = 1.0;
      c(k + 1, s.row[2]) = 2.0 * sgn_minus(s.bits[2]);
      s.h[k + 1] = 0.5 * (k + 1);
    }
  }
  for (int t = 1; t <= k + 1; ++t) {
    double cs = 0.0;
    for (int i = 1; i <= k; ++i) cs += c(t, i) * s.sigma[i];
    s.d[t] = s.h[t] - cs;
  }
}

bool mrset_inside(const MrLiftSet& s) {
  if (s.shape == MrSet::kHc) return true;
  for (int t = 1; t <= s.k + 1; ++t)
    if (s.d[t] <= 1e-9) return false;
  return true;
}

double mrset_lambda(const MrLiftSet& s, std::int64_t t, const double* r) {
  const int k = s.k;
  if (s.shape == MrSet::kHc) {
    // Facet t is the t-th subset of the Gray walk from the empty one.
    const std::uint64_t g = static_cast<std::uint64_t>(t - 1) ^ (static_cast<std::uint64_t>(t - 1) >> 1);
    double p = 0.0, d = 0.0;
    for (int i = 1; i <= k; ++i) {
      const double si = ((g >> (i - 1)) & 1u) ? 1.0 : -1.0;
      p += s.w[i] * si * r[i];
      d += s.w[i] * (0.5 - si * s.sigma[i]);
    }
    return step_of(d, p);
  }
  double p = 0.0;
  for (int i = 1; i <= k; ++i) p += s.c[static_cast<std::size_t>(t - 1) * k + i] * r[i];
  return step_of(s.d[t], p);
}

double mrset_step(const MrLiftSet& s, const double* r, double improve, const double* shift) {
  const int k = s.k;
  const double* v = r;
  if (shift != nullptr) {
    s.shifted.assign(k + 1, 0.0);
    for (int i = 1; i <= k; ++i) s.shifted[i] = r[i] + shift[i];
    v = s.shifted.data();
  }
  double cur = kNoStep;
  if (s.shape == MrSet::kHc) {
    // The Gray walk over the signs from all -1: each step flips the sign of
    // one row, moving the facet value and the distance by twice its term.
    std::vector<double>& sg = s.signs;
    sg.assign(k + 1, -1.0);
    double p = 0.0, d = 0.0;
    for (int i = 1; i <= k; ++i) {
      p -= s.w[i] * v[i];
      d += s.w[i] * (0.5 + s.sigma[i]);
    }
    improve_to(cur, step_of(d, p), improve);
    const std::uint64_t n = k >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << k);
    for (std::uint64_t t = 1; t < n; ++t) {
      int e = 1;
      for (std::uint64_t x = t; (x & 1u) == 0; x >>= 1) ++e;
      sg[e] = -sg[e];
      p += 2.0 * s.w[e] * sg[e] * v[e];
      d -= 2.0 * s.w[e] * sg[e] * s.sigma[e];
      improve_to(cur, step_of(d, p), improve);
    }
    return cur;
  }
  for (int t = 1; t <= k + 1; ++t) improve_to(cur, mrset_lambda(s, t, v), improve);
  return cur;
}

void mrset_window(const MrLiftSet& s, int q, double& lo, double& hi) {
  const int k = s.k;
  const double sg = sgn_minus(s.bits[q]);
  switch (s.shape) {
    case MrSet::kHc:
      lo = -0.5 * k;
      hi = 0.5 * k;
      return;
    case MrSet::kT1:
      lo = -0.5;
      hi = k - 0.5;
      break;
    case MrSet::kT2: {
      const double p = pow2(q - 1);
      const double g = 1.0 - 1.0 / pow2(k - 1);
      lo = 0.5 - p;
      hi = p * g + 0.5;
      break;
    }
    case MrSet::kT3: {
      const double pk = pow2(k);
      if (q == 1) {
        lo = -(3.0 * pk + 2.0) / (2.0 * pk + 12.0);
        hi = (3.0 * pk + 2.0) / (2.0 * pk + 4.0);
      } else if (q == 2) {
        lo = -1.0;
        hi = (7.0 * pk - 6.0) / (2.0 * pk + 12.0);
      } else {
        lo = 0.5 - 0.375 * pow2(q);
        hi = (pow2(q - 1) + pow2(k - 1) + 3.0 * pow2(q + k - 3)) / pk;
      }
      break;
    }
  }
  if (sg < 0.0) {
    const double l = lo;
    lo = -hi;
    hi = -l;
  }
}

void mrlift_shifts(RadixEnum* walk, PooledArray<Int4, 2>& tab, PooledArray<Int4, 1>& cnt,
                   const PooledArray<Real8, 1>& lo, const PooledArray<Real8, 1>& hi, const double* r, int k, int limit) {
  radix_setn(walk, k);
  radix_init(walk);
  for (int i = 1; i <= k; ++i) {
    const double first = std::max(xcei9(lo(i) - r[i]), -kShiftCap);
    const double last = std::min(xflr9(hi(i) - r[i]), kShiftCap);
    int n = 1;
    tab(i, 1) = 0;
    for (double v = first; v <= last && n < limit; v += 1.0)
      if (v != 0.0) tab(i, ++n) = static_cast<std::int32_t>(v);
    cnt(i) = n;
    radix_setsize(walk, i, n);
  }
}

namespace {

// ---- the generator ----

template <class O>
struct Lifted {
  O& o;
  RowSetPair* set;
  SeparatedCut* cut;
  MrLiftSet fs;
  std::vector<double> ray;    // the current column's entries in the chosen rows (1..k)
  std::vector<double> shift;  // the current tuple's shifts (1..k)
  double best = kMrMinDist;

  int k() const { return o.used; }

  // The chosen rows into the row store and its transpose; the columns they
  // hold into the integer and the other list, in order of first appearance.
  void load() {
    const int n = k();
    if constexpr (requires { o.mult; })
      for (int i = 1; i <= n; ++i) o.mult(i) = 1.0;
    for (int j = 1; j <= xj; ++j) o.colmark(j) = 0;
    rowstore_init(o.store);
    rowstore_init(o.tstore);
    o.nsupport = 0;
    for (int i = 1; i <= n; ++i) {
      mr_getpair(set, o.pair, o.rowlist(i));
      o.rowval(i) = cutpair_scal(o.pair);
      const SparseRow* a = o.pair->cut->row;
      rowstore_append(o.store, a);
      for (int q = 1; q <= a->nnz; ++q) {
        const int j = a->ind(q);
        if (o.colmark(j) != 0) continue;
        o.colmark(j) = 1;
        o.support(++o.nsupport) = j;
      }
    }
    cutpair_init(o.pair);
    rowstore_transp(o.store, o.tstore);
    o.nenum = o.nother = 0;
    const bool lift = (o.intsw & 1) != 0;
    for (int p = 1; p <= o.nsupport; ++p) {
      const int j = o.support(p);
      if (lift && (xkyint(j) & 1) != 0)
        o.enumcol(++o.nenum) = j;
      else
        o.othercol(++o.nother) = j;
    }
    ray.assign(n + 1, 0.0);
    shift.assign(n + 1, 0.0);
  }

  // Column j's ray from the transposed store.
  void column(int j) {
    std::fill(ray.begin(), ray.end(), 0.0);
    SparseRow* v = o.colv;
    rowstore_getrow(o.tstore, v, j);
    for (int q = 1; q <= v->nnz; ++q) {
      const int i = v->ind(q);
      ray[i] = v->val(i);
    }
    sprow_clear(v);
  }

  // The windows of the current signs.
  void windows() {
    for (int q = 1; q <= k(); ++q) {
      const int i = fs.shape == MrSet::kT2 || fs.shape == MrSet::kT3 ? fs.row[q] : q;
      double lo = 0.0, hi = 0.0;
      mrset_window(fs, q, lo, hi);
      o.rlo(i) = lo;
      o.rhi(i) = hi;
    }
  }

  void shift_lists() { mrlift_shifts(o.radix, o.candtab, o.candcnt, o.rlo, o.rhi, ray.data(), k(), o.candlim); }

  // The coefficients of the current set into the pair's cut row, then the
  // candidate finished and judged: HC alone by depth, the others against
  // the deepest so far. The row is cleared.
  void candidate() {
    CutRow* out = o.pair->cut;
    for (int p = 1; p <= o.nother; ++p) {
      const int j = o.othercol(p);
      column(j);
      const double lam = mrset_step(fs, ray.data(), o.improve);
      if (lam > 0.0 && lam < kNoStep) cutrow_set(out, j, 1.0 / lam);
    }
    for (int p = 1; p <= o.nenum; ++p) {
      const int j = o.enumcol(p);
      column(j);
      shift_lists();
      do {
        for (int i = 1; i <= k(); ++i) {
          o.candval(i) = o.candtab(i, radix_digit(o.radix, i));
          shift[i] = o.candval(i);
        }
        const double lam = mrset_step(fs, ray.data(), o.improve, shift.data());
        if (lam > 0.0 && lam < kNoStep) {
          const double coef = 1.0 / lam;
          if (!cutrow_marked(out, j) || coef < cutrow_get(out, j)) cutrow_set(out, j, coef);
        }
        if (radix_index(o.radix) >= o.comblim) break;
      } while (radix_next(o.radix));
    }
    if (fs.shape == MrSet::kHc)
      mr_keep_once(out, cut);
    else
      mr_keep_best(out, cut, best);
    cutpair_init(o.pair);
  }

  // The current signs (and order) into the set.
  void take_signs() {
    for (int i = 1; i <= k(); ++i) fs.bits[i] = gray_bit(o.sign, i);
    if constexpr (requires { o.order; })
      for (int q = 1; q <= k(); ++q) fs.row[q] = perm_at(o.order, q);
    mrset_build(fs);
  }

  void run(MrSet shape) {
    load();
    const int n = k();
    mrset_size(fs, shape, n);
    for (int i = 1; i <= n; ++i) fs.sigma[i] = o.rowval(i);
    if constexpr (requires { o.mult; })
      for (int i = 1; i <= n; ++i) fs.w[i] = o.mult(i);
    if (shape == MrSet::kHc) {
      windows();
      candidate();
    } else if (shape == MrSet::kT1) {
      gray_setn(o.sign, n);
      gray_init(o.sign);
      do {
        take_signs();
        windows();
        candidate();
      } while (gray_next(o.sign));
    } else {
      if constexpr (requires { o.order; }) {
        gray_setn(o.sign, n);
        perm_setn(o.order, n);
        perm_init(o.order);
        do {
          gray_init(o.sign);
          do {
            take_signs();
            if (shape == MrSet::kT2 || mrset_inside(fs)) {
              windows();
              candidate();
            }
          } while (gray_next(o.sign));
        } while (perm_next(o.order));
      }
    }
    rowstore_init(o.store);
    rowstore_init(o.tstore);
  }
};

template <class O>
void generate(O* obj, RowSetPair* set, SeparatedCut* cut, MrSet shape) {
  Lifted<O> g{*obj, set, cut, {}, {}, {}};
  g.run(shape);
}

}  // namespace

void lmrsp_gen(MtlspObj* obj, RowSetPair* set, SeparatedCut* cut) { mr_split(obj, set, cut, (obj->intsw & 1) != 0); }
void xlmrsp(MtlspObj* obj, RowSetPair* set, SeparatedCut* cut, int k0, int s0) {
  mr_entry(obj, set, cut, k0, s0, lmrsp_gen);
}
void xlmrspl(MtlspObj* obj, RowSetPair* set, SeparatedCut* cut, const std::int32_t* cand, int ncand) {
  mr_listentry(obj, set, cut, cand, ncand, lmrsp_gen);
}

void lmrhc_gen(MtlgoObj* obj, RowSetPair* set, SeparatedCut* cut) { generate(obj, set, cut, MrSet::kHc); }
void lmrt1_gen(Mtlt1Obj* obj, RowSetPair* set, SeparatedCut* cut) { generate(obj, set, cut, MrSet::kT1); }
void lmrt2_gen(Mtlt2Obj* obj, RowSetPair* set, SeparatedCut* cut) { generate(obj, set, cut, MrSet::kT2); }
void lmrt3_gen(Mtlt3Obj* obj, RowSetPair* set, SeparatedCut* cut) { generate(obj, set, cut, MrSet::kT3); }

void xlmrhc(MtlgoObj* obj, RowSetPair* set, SeparatedCut* cut, int k0, int s0) {
  mr_entry(obj, set, cut, k0, s0, lmrhc_gen);
}
void xlmrt1(Mtlt1Obj* obj, RowSetPair* set, SeparatedCut* cut, int k0, int s0) {
  mr_entry(obj, set, cut, k0, s0, lmrt1_gen);
}
void xlmrt2(Mtlt2Obj* obj, RowSetPair* set, SeparatedCut* cut, int k0, int s0) {
  mr_entry(obj, set, cut, k0, s0, lmrt2_gen);
}
void xlmrt3(Mtlt3Obj* obj, RowSetPair* set, SeparatedCut* cut, int k0, int s0) {
  mr_entry(obj, set, cut, k0, s0, lmrt3_gen);
}
void xlmrhcl(MtlgoObj* obj, RowSetPair* set, SeparatedCut* cut, const std::int32_t* cand, int ncand) {
  mr_listentry(obj, set, cut, cand, ncand, lmrhc_gen);
}
void xlmrt1l(Mtlt1Obj* obj, RowSetPair* set, SeparatedCut* cut, const std::int32_t* cand, int ncand) {
  mr_listentry(obj, set, cut, cand, ncand, lmrt1_gen);
}
void xlmrt2l(Mtlt2Obj* obj, RowSetPair* set, SeparatedCut* cut, const std::int32_t* cand, int ncand) {
  mr_listentry(obj, set, cut, cand, ncand, lmrt2_gen);
}
void xlmrt3l(Mtlt3Obj* obj, RowSetPair* set, SeparatedCut* cut, const std::int32_t* cand, int ncand) {
  mr_listentry(obj, set, cut, cand, ncand, lmrt3_gen);
}

}  // namespace orbe
