#include "engine/core/sorts.h"

#include <cmath>
#include <type_traits>
#include <algorithm>

#include "engine/core/model.h"
#include "engine/core/params.h"

namespace orbe {

namespace {

// Shell sort with increments 3h+1 over elements 1..n. `ops` reads an element
// (with its companions) as a value, writes one back, and tells whether a
// taken element must stand strictly before another.
template <class Ops>
void shell(Ops ops, int lo, int hi) {
  const long long n = static_cast<long long>(hi) - lo + 1;
  // 1. Largest increment: the first of 1, 4, 13, 40, ... beyond n.
  long long h = 1;
  do {
    h = 3 * h + 1;
  } while (h <= n);
  // 2. Diminish it by thirds; an increment not below n is skipped.
  for (;;) {
    h /= 3;
    if (h < 1) break;
    if (h >= n) continue;
    // 3. One gapped insertion pass.
    for (long long i = h + 1; i <= n; ++i) {
      auto t = ops.get(i);
      long long j = i;
      while (j > h && ops.before(t, ops.get(j - h))) {
        ops.set(j, ops.get(j - h));
        j -= h;
      }
      ops.set(j, t);
    }
  }
}

// An index array sorted by a key of the indexed entry.
template <class Key, class Order>
struct IndexOps {
  std::int32_t* ix;
  Key key;
  Order order;
  std::int32_t get(long long i) const { return ix[i]; }
  void set(long long i, std::int32_t v) const { ix[i] = v; }
  bool before(std::int32_t t, std::int32_t u) const { return order(key(t), key(u)); }
};
template <class Key, class Order>
void sort_index(std::int32_t* ix, int lo, int hi, Key key, Order order) {
  shell(IndexOps<Key, Order>{ix, key, order}, lo, hi);
}

// A key array with up to two companions moved along.
template <class K, class C1, class C2, class Order>
struct CompanionOps {
  struct Rec {
    K k;
    C1 c1;
    C2 c2;
  };
  K* k;
  C1* c1;  // may be null
  C2* c2;  // may be null
  Order order;
  Rec get(long long i) const { return Rec{k[i], c1 ? c1[i] : C1(), c2 ? c2[i] : C2()}; }
  void set(long long i, const Rec& r) const {
    k[i] = r.k;
    if (c1) c1[i] = r.c1;
    if (c2) c2[i] = r.c2;
  }
  bool before(const Rec& t, const Rec& u) const { return order(t.k, u.k); }
};
template <class K, class C1 = int, class C2 = int, class Order>
void sort_keys(K* k, std::type_identity_t<C1>* c1, std::type_identity_t<C2>* c2, int lo, int hi, Order order) {
  shell(CompanionOps<K, C1, C2, Order>{k, c1, c2, order}, lo, hi);
}

const auto kIncreasing = [](auto a, auto b) { return a < b; };
const auto kDecreasing = [](auto a, auto b) { return a > b; };

}  // namespace

void xsrtdx(const double* v, std::int32_t* ix, int lo, int hi) {
  sort_index(ix, lo, hi, [v](std::int32_t j) { return v[j]; }, kDecreasing);
}

void xsrtda(const double* v, std::int32_t* ix, int lo, int hi) {
  sort_index(ix, lo, hi, [v](std::int32_t j) { return std::fabs(v[j]); }, kDecreasing);
}

void xsrtax(const double* v, std::int32_t* ix, int lo, int hi) {
  sort_index(ix, lo, hi, [v](std::int32_t j) { return v[j]; }, kIncreasing);
}

void xsrtwx(const double* v, std::int32_t* ix, const std::int32_t* w, double s, int lo, int hi) {
  sort_index(ix, lo, hi, [v, w, s](std::int32_t j) { return w[j] * s * v[j]; }, kIncreasing);
}

void xsrtky(std::int32_t* ix, int n) {
  // Integer variables (xkyint true) go behind the others.
  sort_index(ix, 1, n, [](std::int32_t j) { return xkyint(j) & 1; }, kIncreasing);
}

void xsrtpr(double* a, std::int32_t* c, int lo, int hi) {
  sort_keys<double, std::int32_t>(a, c, nullptr, lo, hi, kIncreasing);
}

void xsrtr2(double* a, std::int32_t* c, int lo, int hi) {
  sort_keys<double, std::int32_t>(a, c, nullptr, lo, hi, kDecreasing);
}

void xsrtkr(double* a, std::int32_t* k, int lo, int hi) {
  sort_keys<std::int32_t, double>(k, a, nullptr, lo, hi, kDecreasing);
}

void xsrtrk(double* a, std::int32_t* k, int lo, int hi) {
  sort_keys<std::int32_t, double>(k, a, nullptr, lo, hi, kIncreasing);
}

void xsrtid(std::int32_t* k, int lo, int hi) {
  sort_keys<std::int32_t>(k, nullptr, nullptr, lo, hi, kDecreasing);
}

void xsrtir(std::int32_t* k, int lo, int hi) { xsrtid(k, lo, hi); }

void xsrtia(std::int32_t* k, int lo, int hi) {
  sort_keys<std::int32_t>(k, nullptr, nullptr, lo, hi, kIncreasing);
}

void xsrti2(std::int32_t* k, std::int32_t* c, int lo, int hi) {
  sort_keys<std::int32_t, std::int32_t>(k, c, nullptr, lo, hi, kIncreasing);
}

void xsrti3(std::int32_t* k, std::int32_t* c, double* r, int lo, int hi) {
  sort_keys<std::int32_t, std::int32_t, double>(k, c, r, lo, hi, kIncreasing);
}

void xsrtra(double* a, int lo, int hi) { sort_keys<double>(a, nullptr, nullptr, lo, hi, kIncreasing); }

// Exchange sort by decreasing magnitude with increments 2^j - 1.
void xsrtab(double* a, std::int32_t* c, int lo, int hi) {
  // 1. Fewer than two elements stay as they are.
  const long long n = static_cast<long long>(hi) - lo + 1;
  if (n < 2) return;
  // 2. Start from the smallest power of two above n.
  long long h = 1;
  while (h <= n) h *= 2;
  for (h = (h - 1) / 2; h > 0; h = (h - 1) / 2) {
    // 3. Sink each larger magnitude backwards by exchanges over distance h.
    for (long long i = lo; i <= hi - h; ++i) {
      for (long long j = i; j >= lo && std::fabs(a[j]) < std::fabs(a[j + h]); j -= h) {
        double t = a[j];
        a[j] = a[j + h];
        a[j + h] = t;
        std::int32_t u = c[j];
        c[j] = c[j + h];
        c[j + h] = u;
      }
    }
  }
}

void xgathr(int n, double* a, const std::int32_t* p, double* w) {
  if (n < 1) return;
  for (int i = 1; i <= n; ++i) w[i] = a[p[i]];
  for (int i = 1; i <= n; ++i) a[i] = w[i];
}

void xpermv(int n, std::int32_t* a, const std::int32_t* p, std::int32_t* w) {
  if (n < 1) return;
  for (int i = 1; i <= n; ++i) w[i] = a[p[i]];
  for (int i = 1; i <= n; ++i) a[i] = w[i];
}

void xzero(double* a, std::int64_t bytes) {
  std::int64_t n = bytes / 8;
  for (std::int64_t i = 1; i <= n; ++i) a[i] = 0.0;
}

void xcopy(double* d, std::int64_t bytes, const double* s) {
  std::int64_t n = bytes / 8;
  for (std::int64_t i = 1; i <= n; ++i) d[i] = s[i];
}

double xnrmax(const double* a) {
  double m = 0.0;
  for (int i = 1; i <= xm; ++i) m = std::max(m, std::fabs(a[i]));
  return m;
}

void xnoop() {}

}  // namespace orbe
