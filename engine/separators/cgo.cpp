// The combined Gomory separator: row k of the tableau row set combined with
// two later rows by integer multipliers from integer relations of their
// fractions in hundredths.
#include "engine/separators/cgo.h"

#include <cmath>

#include "engine/core/numeric.h"
#include "engine/cuts/rowset.h"
#include "engine/cuts/rowstore.h"
#include "engine/cuts/sprow.h"
#include "engine/separators/tabsep.h"

namespace orbe {

namespace {

constexpr double kModulus = 100.0;  // multipliers are kept modulo this
constexpr int kMostPairs = 9;       // pairs (A, B) looked at per call

// The fractional part of x in hundredths.
double frac2(double x) {
  const double r = xrnddg(x, 2);
  return r - xflr9(r);
}

// The store cut to its rows 1..m: row m + 1 deleted, the rows after it
// dropped.
void keep_rows(RowStore* s, int m) {
  rowstore_delrow(s, m + 1);
  s->nextrow = m + 1;
  s->nextpos = s->start(m + 1);
}

// Applies f to every stored entry of rows `from`..last of the store.
template <class F>
void each_entry(RowStore* s, int from, F f) {
  for (int r = from; r < s->nextrow; ++r)
    for (int p = s->start(r); p < s->start(r) + s->len(r); ++p) s->val(p) = f(r, s->val(p));
}

}  // namespace

double xrnddg(double x, int d) {
  const double scale = std::pow(10.0, d);
  const double y = scale * x;
  return (y > 0.0 ? std::trunc(y + 0.5) : std::trunc(y - 0.5)) / scale;
}

double xcgores(double x, double m) {
  const double r = x - std::trunc(x / m) * m;
  if (std::fabs(r - m) < std::fabs(r)) return r - m;
  if (std::fabs(r + m) < std::fabs(r)) return r + m;
  return r;
}

bool xcgorel(CgoObj* obj, RowStore* store, int& m) {
  const int k = obj->k;
  int num[8] = {}, den[8] = {};
  int lcm = 1;
  m = 0;
  for (int c = 1; c <= k; ++c) {
    const double f = obj->mult(c);
    if (std::fabs(f) <= 1e-9) continue;
    int nu = 0, de = 0;
    if (!(xratrd(f, &nu, &de) & 1) || m >= 8) return false;
    num[m] = nu;
    den[m] = de;
    ++m;
    lcm = xlcm(lcm, de);
    if (lcm == 0) return false;
  }
  for (int c = 1; c <= m; ++c) {
    obj->intmult(c) = static_cast<double>(lcm / den[c - 1]) * num[c - 1];
    obj->denom(c) = lcm;
  }
  obj->intmult(m + 1) = lcm;
  rowstore_init(store);
  return rowstore_fill(obj->intmult.data - 1, m + 1, store);
}

void xcgoflp(RowStore* store, double d1) {
  each_entry(store, 1, [d1](int r, double v) { return r == 1 ? d1 - v : -v; });
}

void xcgomod(RowStore* store, double m) {
  each_entry(store, 1, [m](int, double v) { return xcgores(v, m); });
}

bool xcgocmb(CgoObj* obj, double& phi) {
  RowStore* r1 = obj->store[0];
  SparseRow* s1 = obj->work[0];
  SparseRow* s2 = obj->work[1];
  const int k = obj->k;
  for (int c = 1; c <= k; ++c) {
    if (c < r1->nextrow) {
      rowstore_getrow(r1, s2, c);
      sprow_axpy(s1, s2, 1.0, obj->mult(c));
      sprow_clear(s2);
    }
    obj->mult(c) = 0.0;
  }
  phi = 0.0;
  bool unresolved = false;
  for (int p = 1; p <= sprow_nnz(s1); ++p) {
    const int t = sprow_index(s1, p);
    double v = sprow_get(s1, t);
    v -= xflr9(v);
    if (t == 1) {
      phi = v;
    } else if (std::fabs(v) > 1e-9 && t - 1 <= k) {
      obj->mult(t - 1) = v;
      unresolved = true;
    }
  }
  sprow_clear(s1);
  return unresolved;
}

bool xcgozro(const RowStore* store, double m) {
  for (int r = 1; r < store->nextrow; ++r)
    for (int p = store->start(r); p < store->start(r) + store->len(r); ++p) {
      if (store->col(p) == 1) continue;
      const double q = store->val(p) / m;
      if (std::fabs(q - std::round(q)) * m > 1e-9) return false;
    }
  return true;
}

bool xcgoupd(RowStore* r1, RowStore* r2, const double* f, int k, SparseRow* s1, SparseRow* s2, SparseRow* s3,
             double sigma) {
  // 1. An empty row of R2 at each resolved position t, the rows from t on
  //    moving down by one.
  sprow_clear(s3);
  for (int t = 1; t <= k; ++t) {
    if (std::fabs(f[t]) > 1e-9) continue;
    if (!rowstore_append(r2, s3)) return false;
    for (int p = r2->nextrow - 1; p > t; --p) rowstore_swap(r2, p, p - 1);
  }
  // 2. Every candidate row of R1 through the relation.
  bool ok = true;
  for (int r = 1; r < r1->nextrow && ok; ++r) {
    rowstore_getrow(r1, s1, r);
    sprow_set(s2, 1, sprow_get(s1, 1));
    for (int p = 1; p <= sprow_nnz(s1); ++p) {
      const int t = sprow_index(s1, p);
      if (t == 1 || t - 1 >= r2->nextrow) continue;
      const double v = sprow_get(s1, t);
      rowstore_getrow(r2, s3, t - 1);
      sprow_axpy(s2, s3, 1.0, -v * sigma);
      sprow_clear(s3);
    }
    ok = rowstore_setrow(r1, s2, r);
    sprow_clear(s1);
    sprow_clear(s2);
  }
  // 3. R2 emptied.
  rowstore_init(r2);
  return ok;
}

void xcgo(CgoObj* obj, RowSetPair* set, CutPair* out, int k) {
  // 1. Row k as it stands.
  cutpair_init(out);
  rspair_getpair(set, out, k);
  if (obj == nullptr) return;
  CutPair* a = obj->first;
  CutPair* b = obj->second;
  RowStore* r1 = obj->store[0];
  RowStore* r2 = obj->store[1];
  RowStore* r3 = obj->store[2];
  RowStore* r4 = obj->store[3];
  const int kk = obj->k;
  const int n = rspair_nextrow(set) - 1;
  int pairs = 0;
  bool done = false, stop = false;
  // 2. The pairs of later rows.
  for (int i = k + 1; i <= n - 1 && !done && !stop; ++i) {
    for (int j = i + 1; j <= n && !done && !stop; ++j) {
      cutpair_init(a);
      cutpair_init(b);
      rspair_getpair(set, a, i);
      rspair_getpair(set, b, j);
      const double f0 = frac2(out->scalar), f1 = frac2(a->scalar), f2 = frac2(b->scalar);
      if (++pairs > kMostPairs) {
        stop = true;
        break;
      }
      // 3. An integral value (in hundredths) takes no part.
      if (std::fabs(f0) <= 1e-9 || std::fabs(f1) <= 1e-9 || std::fabs(f2) <= 1e-9) continue;
      // 4.-5. The relation of the three values.
      obj->mult(1) = f0;
      obj->mult(2) = f1;
      obj->mult(3) = f2;
      int m = 0;
      if (!xcgorel(obj, r3, m)) {
        stop = true;
        break;
      }
      // 6.-7. Fixed up, modulo 100, by component into R1 (rows 1..m).
      xcgoflp(r3, obj->denom(1));
      xcgomod(r3, kModulus);
      rowstore_init(r1);
      rowstore_transp(r3, r1);
      rowstore_unlink(r1, r3, m + 1);
      keep_rows(r1, m);
      int processed = 0;
      // 8. The columns listed in all three rows with fractional coefficients.
      for (int p = 1; p <= cutpair_nnz(out) && !done && !stop; ++p) {
        const int col = cutpair_index(out, p);
        if (!cutpair_marked(a, col) || !cutpair_marked(b, col)) continue;
        const double c0 = frac2(cutpair_get(out, col)), c1 = frac2(cutpair_get(a, col)),
                     c2 = frac2(cutpair_get(b, col));
        if (std::fabs(c0) <= 1e-9 || std::fabs(c1) <= 1e-9 || std::fabs(c2) <= 1e-9) continue;
        // 9.-10. The candidates' fractions on the column.
        obj->mult(1) = c0;
        obj->mult(2) = c1;
        obj->mult(3) = c2;
        double phi = 0.0;
        if (!xcgocmb(obj, phi)) continue;
        // 11. The relation of the fractions left, and the candidates updated.
        int m2 = 0;
        if (!xcgorel(obj, r4, m2)) continue;
        rowstore_init(r2);
        rowstore_transp(r4, r2);
        keep_rows(r2, m2);
        rowstore_init(r4);
        const double sigma = xflr9(phi * obj->denom(1));
        if (!xcgoupd(r1, r2, obj->mult.data - 1, kk, obj->work[0], obj->work[1], obj->work[2], sigma)) {
          stop = true;
          break;
        }
        // 12. Modulo 100; by candidate into R3.
        xcgomod(r1, kModulus);
        rowstore_init(r3);
        rowstore_transp(r1, r3);
        ++processed;
        done = xcgozro(r1, kModulus) || processed == kk;
      }
    }
  }
  // 13. The combination of candidate 1.
  if (done) {
    SparseRow* s = obj->work[1];
    sprow_clear(s);
    rowstore_getrow(r3, s, 1);
    const double u1 = sprow_get(s, 1), u2 = sprow_get(s, 2), u3 = sprow_get(s, 3);
    sprow_clear(s);
    cutpair_round(out, u1);
    cutpair_addmul(out, a, u2);
    cutpair_addmul(out, b, u3);
  }
  cutpair_init(a);
  cutpair_init(b);
}

}  // namespace orbe
