// engine/presolve/kaldr/siderec.h — the side records of a presolve: what a
// reduction changed in the kept part of the LP that the removal history does
// not show, so that the backward pass can give the duals of the model before
// the presolve.
//
// Side records: what a reduction changed in the kept part of the LP that the
// removal history does not show. Record t (1-based): ints[4t-3..4t] = (h, kind, p, q),
// vals[3t-2..3t] = (a, v1, v2); h is the history count when the record was written
// (the backward pass undoes it after history entries h+1.. and before entry h).
//
// Items are numbered as in the presolve's combined arrays: a column p is
// 1..n, a row p or q is 1..m (not n + i). The values are in the units of the
// model as the presolve leaves it: when the presolve scales after a record
// was written, it rescales the record (rescale_side_records).
#pragma once

#include <cstdint>
#include <functional>

namespace orbe {

constexpr std::int32_t kSideSparser = 1;  // row q += a * row p (p an equality row); v1 the change of q's row constant, v2 unused
constexpr std::int32_t kSideLower = 2;    // column p's lower bound v1 -> v2, implied by row q with coefficient a
constexpr std::int32_t kSideUpper = 3;    // column p's upper bound v1 -> v2, implied by row q with coefficient a

struct SideRecords {
  std::int32_t* ints = nullptr;   // [4 * cap]
  double* vals = nullptr;         // [3 * cap]
  std::int32_t cap = 0;
  std::int32_t* count = nullptr;  // records written
};

// Appends one record; false (nothing written) when the storage is full or absent:
// the caller then does not make the reduction (a reduction that cannot be undone is not made).
bool add_side_record(SideRecords& s, std::int32_t h, std::int32_t kind, std::int32_t p, std::int32_t q,
                     double a, double v1, double v2);

// Records written so far (0 for absent storage).
std::int32_t side_count(const SideRecords& s);

// The records in the units of a rescaled model. factor(k), k = 1..n + m in
// the presolve's combined numbering, is the factor of one scaling step:
// column j's values and bounds are multiplied by factor(j), row i's activity
// (and its constant) divided by factor(n + i), so an entry a_ij is divided
// by both. A sparser record's multiplier becomes a * factor(n + p) /
// factor(n + q), its constant change v1 / factor(n + q); a bound record's
// bounds are multiplied by factor(p) and its coefficient divided by
// factor(p) * factor(n + q); a bound beyond big in magnitude (infinite)
// stays as it is. One pass over the records.
void rescale_side_records(SideRecords& s, std::int32_t n, double big,
                          const std::function<double(std::int32_t)>& factor);

}  // namespace orbe
