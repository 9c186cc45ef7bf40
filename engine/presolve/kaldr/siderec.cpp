// The side records' storage: appending a record and rescaling the records.
#include "engine/presolve/kaldr/siderec.h"

#include <cmath>

namespace orbe {

// Appends records and later converts them to a rescaled model's units; the count rises only after
// a record's values are stored, so a refused append changes nothing.
bool add_side_record(SideRecords& s, std::int32_t h, std::int32_t kind, std::int32_t p, std::int32_t q,
                     double a, double v1, double v2) {
  if (s.ints == nullptr || s.vals == nullptr || s.count == nullptr) return false;
  const std::int32_t t = *s.count + 1;
  if (*s.count < 0 || t > s.cap) return false;
  // Shifted base: for t = 2, i[1] is ints[5] and, below, v[1] is vals[4].
  std::int32_t* i = s.ints + 4 * (t - 1);
  i[1] = h;
  i[2] = kind;
  i[3] = p;
  i[4] = q;
  double* v = s.vals + 3 * (t - 1);
  v[1] = a;
  v[2] = v1;
  v[3] = v2;
  *s.count = t;
  return true;
}

std::int32_t side_count(const SideRecords& s) { return s.count != nullptr ? *s.count : 0; }

void rescale_side_records(SideRecords& s, std::int32_t n, double big,
                          const std::function<double(std::int32_t)>& factor) {
  const std::int32_t count = side_count(s);
  for (std::int32_t t = 1; t <= count; ++t) {
    const std::int32_t kind = s.ints[4 * t - 2], p = s.ints[4 * t - 1], q = s.ints[4 * t];
    double* v = s.vals + 3 * (t - 1);
    if (kind == kSideSparser) {
      // With a = 3 and factors 2 for row p and 4 for row q, a becomes 1.5.
      v[1] *= factor(n + p) / factor(n + q);
      v[2] /= factor(n + q);
    } else if (kind == kSideLower || kind == kSideUpper) {
      const double f = factor(p);
      v[1] /= f * factor(n + q);
      // Old and new bound are tested separately, since one may be infinite while the other is
      // finite.
      for (int k = 2; k <= 3; ++k)
        if (std::fabs(v[k]) <= big) v[k] *= f;
    }
  }
}

}  // namespace orbe
