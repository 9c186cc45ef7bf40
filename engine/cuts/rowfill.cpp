// Unimodular row reduction: Euclid's algorithm on the entries of a vector,
// the row operations accumulated in a row store.
#include <cmath>
#include <cstdint>

#include "engine/core/numeric.h"
#include "engine/cuts/rowstore.h"
#include "engine/cuts/sprow.h"
#include "engine/pools/registry.h"
#include "engine/pools/workarr.h"

namespace orbe {

namespace {

// The work of one reduction: the current row r, the reducing row s, the
// vector v = U a and the 1-norm w of every row of U.
struct Work {
  SparseRow* r;
  SparseRow* s;
  SparseRow* v;
  WorkArray<Real8, 1>& w;
};

double zero_small(double x) { return std::fabs(x) <= 1e-9 ? 0.0 : x; }

// Row i := e_i for i = 1..n; v := a. False when a row does not fit.
bool unit_rows(const double* a, int n, RowStore* store, Work& k) {
  for (int i = 1; i <= n; ++i) {
    sprow_set(k.v, i, zero_small(a[i]));
    k.w(i) = 1.0;
    sprow_set(k.r, i, 1.0);
    const bool fits = rowstore_append(store, k.r);
    sprow_clear(k.r);
    if (!fits) return false;
  }
  return true;
}

// Reduces v to one entry; false when a reduced row does not fit (v then
// keeps what it held before that step) or values that are not numbers stop
// the scan from finding two entries.
bool reduce(RowStore* store, Work& k) {
  sprow_dropz(k.v);
  while (k.v->nnz > 1) {
    // 1. The largest entry p and the second q; among seconds of equal
    //    magnitude the row of smaller weight.
    int p = 0, q = 0;
    double vp = 0.0, vq = 0.0, wq = 1e20;
    for (int e = 1; e <= k.v->nnz; ++e) {
      const int j = k.v->ind(e);
      const double x = k.v->val(j);
      const double ax = std::fabs(x);
      if (ax > std::fabs(vp)) {
        q = p;
        vq = vp;
        wq = p != 0 ? k.w(p) : 1e20;
        p = j;
        vp = x;
      } else if (ax > std::fabs(vq) || (ax == std::fabs(vq) && k.w(j) < wq)) {
        q = j;
        vq = x;
        wq = k.w(j);
      }
    }
    if (p == 0 || q == 0) return false;
    // 2.-3. Row p less the nearest-integer multiple of row q.
    const double t = xflr9(vp / vq + 0.5);
    rowstore_getrow(store, k.r, p);
    rowstore_getrow(store, k.s, q);
    sprow_axpy(k.r, k.s, 1.0, -t);
    const bool fits = rowstore_setrow(store, k.r, p);
    if (fits) {
      // 4.-5. Its weight, and the entry reduced in v.
      double norm = 0.0;
      for (int e = 1; e <= k.r->nnz; ++e) norm += std::fabs(k.r->val(k.r->ind(e)));
      k.w(p) = norm;
      sprow_set(k.v, p, zero_small(vp - t * vq));
      sprow_dropz(k.v);
    }
    sprow_clear(k.r);
    sprow_clear(k.s);
    if (!fits) return false;
  }
  return true;
}

// The row of v's remaining entry into row 1, negated when the entry is
// negative (stored only while nothing failed); g its magnitude.
bool finish(RowStore* store, Work& k, bool ok, double* g) {
  if (k.v->nnz == 0) {
    if (g != nullptr) *g = 0.0;
    return ok;
  }
  const int j = k.v->ind(1);
  const double x = k.v->val(j);
  if (g != nullptr) *g = std::fabs(x);
  if (j >= 2) rowstore_swap(store, 1, j);
  if (x < -1e-9) {
    rowstore_getrow(store, k.r, 1);
    sprow_scale(k.r, -1.0);
    if (ok) ok = rowstore_setrow(store, k.r, 1);
    sprow_clear(k.r);
  }
  return ok;
}

}  // namespace

bool rowstore_fill(const double* a, int n, RowStore* store, double* g) {
  if (n < 1) {
    if (g != nullptr) *g = 0.0;
    return true;
  }
  AllocRegistry* reg = nullptr;
  xrgnew(reg);
  if (reg == nullptr) return false;
  SparseRow* r = nullptr;
  SparseRow* s = nullptr;
  SparseRow* v = nullptr;
  WorkArray<Real8, 1> w;
  xwvnew(reg, r, n);
  if (r != nullptr) xwvnew(reg, s, n);
  if (s != nullptr) xwvnew(reg, v, n);
  if (v != nullptr) xga8al(reg, w, n);
  bool ok = w.associated;
  if (ok) {
    Work k{r, s, v, w};
    // A unit row that does not fit ends it all: there is no row 1..n to
    // finish with.
    ok = unit_rows(a, n, store, k);
    if (ok) ok = finish(store, k, reduce(store, k), g);
  }
  xga8rl(reg, w);
  xwvdel(reg, v);
  xwvdel(reg, s);
  xwvdel(reg, r);
  xrgdel(reg);
  return ok;
}

}  // namespace orbe
