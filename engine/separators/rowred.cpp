// The row reduction of a tableau row set: rounds over the directed pairs of
// rows with the stamps of the working object, then the set compressed.
#include "engine/separators/rowred.h"

#include <algorithm>
#include <cmath>

#include "engine/core/numeric.h"
#include "engine/separators/tabsep.h"

namespace orbe {

namespace {

bool on(std::int32_t l) { return (l & 1) != 0; }

// The squared norm of the pair's continuous part and the inner product of
// two continuous parts, by the object's norm option.
double sqnorm(const RasObj* obj, const CutPair* p) { return on(obj->skipint) ? cutpair_sqnrms(p) : cutpair_sqnrmc(p); }
double dot(const RasObj* obj, const CutPair* p, const CutPair* q) {
  return on(obj->skipint) ? cutpair_dots(p, q) : cutpair_dotc(p, q);
}

}  // namespace

int xrowcnt(const RasObj* obj, const RowSetPair* set) {
  const int rows = rspair_nextrow(set) - 1;
  return std::max(0, std::min(rows, std::min(obj->norm.extent[0], obj->pairstamp.extent[0])));
}

void xrowini(RasObj* obj, RowSetPair* set) {
  obj->nred = 0;
  obj->stamp = 0;
  const int n = xrowcnt(obj, set);
  CutPair* p = obj->first;
  for (int r = 1; r <= n; ++r) {
    for (int s = 1; s <= n; ++s) obj->pairstamp(r, s) = s == r ? 0 : -1;
    obj->rowstamp(r) = 0;
    rspair_getpair(set, p, r);
    obj->norm(r) = sqnorm(obj, p);
    cutpair_init(p);
  }
}

void xrowmul(double d, double np, double nq, double& lambda, double& shrink) {
  lambda = 0.0;
  shrink = 0.0;
  if (nq <= 1e-9) return;
  const double t = xflr9(d / nq);
  const auto norm_for = [&](double l) { return nq * l * l + np - 2.0 * l * d; };
  lambda = norm_for(t + 1.0) < norm_for(t) ? t + 1.0 : t;
  shrink = np - norm_for(lambda);
}

bool xrowapl(RasObj* obj, RowSetPair* set, int a, double lambda) {
  CutPair* p = obj->first;
  cutpair_addmul(p, obj->second, -lambda);
  obj->norm(a) = sqnorm(obj, p);
  obj->rowstamp(a) = obj->stamp + 1;
  ++obj->nred;
  return rspair_setpair(set, p, a);
}

bool xrowstp(RasObj* obj, RowSetPair* set, int a, int b, bool& changed) {
  // 1. Neither row changed since the pair was last examined.
  const int seen = obj->pairstamp(a, b);
  if (seen >= obj->rowstamp(a) && seen >= obj->rowstamp(b)) return true;
  // 2. The two rows and their continuous parts.
  CutPair* p = obj->first;
  CutPair* q = obj->second;
  rspair_getpair(set, p, a);
  rspair_getpair(set, q, b);
  const double d = dot(obj, p, q);
  const double np = obj->norm(a);
  // 3. The multiplier.
  double lambda = 0.0, shrink = 0.0;
  xrowmul(d, np, obj->norm(b), lambda, shrink);
  // 4. Applied when it shrinks row a's norm by more than the least reduction.
  bool stored = true;
  if (shrink / np > obj->improve) {
    changed = true;
    stored = xrowapl(obj, set, a, lambda);
  }
  // 5. The pair examined in this round.
  cutpair_init(p);
  cutpair_init(q);
  obj->pairstamp(a, b) = obj->stamp;
  return stored;
}

void xrowred(RasObj* obj, RowSetPair* set) {
  if (obj == nullptr || set == nullptr) return;
  const int n = xrowcnt(obj, set);
  xrowini(obj, set);
  bool stored = true;
  bool changed = true;
  while (changed && stored) {
    changed = false;
    for (int i = 1; i <= n && stored; ++i) {
      if (obj->norm(i) <= obj->tol) continue;
      for (int j = i + 1; j <= n && stored; ++j) {
        if (obj->norm(j) <= obj->tol) continue;
        stored = xrowstp(obj, set, i, j, changed) && xrowstp(obj, set, j, i, changed);
      }
    }
    ++obj->stamp;
  }
  rspair_compress(set);
  cutpair_init(obj->first);
  cutpair_init(obj->second);
}

}  // namespace orbe
