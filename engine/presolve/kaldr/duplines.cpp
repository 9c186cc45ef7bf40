// What the searches for duplicate rows and duplicate columns share: chains
// of lines by the bucket of their crossing indices, the stamps of one line's
// crossings, the test for a multiple, and the clean-up of the crossing lines
// after the removals.
#include <cmath>
#include <utility>

#include "engine/presolve/kaldr/passes.h"

namespace orbe {

void chain_lines(PassStep& st, const LineFile& f, std::int32_t count, std::int32_t offset, std::int32_t* head,
                 std::int32_t* link) {
  const std::int32_t nm = st.n + st.m;
  for (std::int32_t b = 1; b <= nm; ++b) head[b] = 0;
  for (std::int32_t l = count; l >= 1; --l) {
    if (!st.active(offset + l) || f.end[l] < f.beg[l]) continue;
    const std::int32_t b = line_bucket(f.index, f.beg[l], f.end[l], nm);
    link[l] = head[b];
    head[b] = l;
  }
}

void stamp_line(const PassStep& st, const LineFile& f, std::int32_t l, std::int32_t* stamp, double* value) {
  for (std::int32_t e = f.beg[l]; e <= f.end[l]; ++e) {
    if (std::fabs(f.value[e]) <= st.ctx.TZER) continue;
    stamp[f.index[e]] = l;
    value[f.index[e]] = f.value[e];
  }
}

bool same_multiple(const PassStep& st, const LineFile& f, std::int32_t l, std::int32_t k, const std::int32_t* stamp,
                   const double* value, double& ratio) {
  const std::int32_t first = f.beg[k];
  if (stamp[f.index[first]] != l || std::fabs(f.value[first]) < st.ctx.TZER) return false;
  const double q = value[f.index[first]] / f.value[first];
  const double tol = (std::fabs(q) + 1.0) * kCoefTol;
  for (std::int32_t e = first; e <= f.end[k]; ++e) {
    const std::int32_t c = f.index[e];
    if (stamp[c] != l || std::fabs(value[c] / f.value[e] - q) > tol) return false;
  }
  ratio = q;
  return true;
}

void drop_removed(PassStep& st, std::int32_t first, const LineFile& own, const LineFile& crossing,
                  std::int32_t own_offset, std::int32_t crossing_offset, std::int32_t* done) {
  for (std::int32_t h = first; h <= *st.a.nhist; ++h) {
    const std::int32_t l = st.a.prehis[h] - own_offset;
    for (std::int32_t e = own.beg[l]; e <= own.end[l]; ++e) {
      const std::int32_t c = own.index[e];
      if (done[c] == -1) continue;
      done[c] = -1;
      // Entries of removed items swap with the last active one.
      for (std::int32_t p = crossing.beg[c]; p <= crossing.end[c];) {
        if (st.a.stat[crossing_offset + crossing.index[p]] < -1) {
          std::swap(crossing.index[p], crossing.index[crossing.end[c]]);
          std::swap(crossing.value[p], crossing.value[crossing.end[c]]);
          --crossing.end[c];
        } else {
          ++p;
        }
      }
    }
  }
}

}  // namespace orbe
