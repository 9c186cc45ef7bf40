#include <cmath>

#include "engine/presolve/kaldr/passes.h"

namespace orbe {

// Adds or subtracts one line's contributions to the activity bounds of its
// crossing lines.
void actadd(const PresolveContext& ctx, std::int32_t first, std::int32_t last, double upper, double lower,
            const std::int32_t* index, const double* value, CountView maxcnt, double* maxsum, CountView mincnt,
            double* minsum, std::int32_t sign) {
  const bool upper_inf = std::fabs(upper) > ctx.BIG;
  const bool lower_inf = std::fabs(lower) > ctx.BIG;
  const double s = sign;
  for (std::int32_t k = first; k <= last; ++k) {
    const std::int32_t i = index[k];
    const double v = value[k];
    // The maximum takes the upper bound of a positive entry, the minimum its
    // lower bound; a negative (or zero) entry the reverse.
    const bool pos = v > 0.0;
    if (pos ? upper_inf : lower_inf)
      maxcnt[i] += sign;
    else
      maxsum[i] += s * v * (pos ? upper : lower);
    if (pos ? lower_inf : upper_inf)
      mincnt[i] += sign;
    else
      minsum[i] += s * v * (pos ? lower : upper);
  }
}

// Moves one bound of a line in the activity bounds of its crossing lines.
void actbnd(const PresolveContext& ctx, std::int32_t first, std::int32_t last, double oldv, double newv,
            const std::int32_t* index, const double* value, CountView pluscnt, double* plussum, CountView minuscnt,
            double* minussum, std::int32_t sign) {
  const bool old_inf = std::fabs(oldv) > ctx.BIG;
  const bool new_inf = std::fabs(newv) > ctx.BIG;
  if (old_inf && new_inf) return;
  for (std::int32_t k = first; k <= last; ++k) {
    const std::int32_t i = index[k];
    const double v = value[k];
    const bool plus = sign * v > 0.0;
    CountView cnt = plus ? pluscnt : minuscnt;
    double* sum = plus ? plussum : minussum;
    if (old_inf) {
      cnt[i] -= 1;
      sum[i] += v * newv;
    } else if (new_inf) {
      cnt[i] += 1;
      sum[i] -= v * oldv;
    } else {
      sum[i] += v * (newv - oldv);
    }
  }
}

// Every row's activity bounds from scratch.
void recount(PassStep& st) {
  for (std::int32_t i = 1; i <= st.m; ++i) {
    st.minsum[i] = st.maxsum[i] = 0.0;
    st.mincnt[i] = st.maxcnt[i] = 0;
  }
  for (std::int32_t j = 1; j <= st.n; ++j)
    if (st.active(j)) st.col_activity(j, st.a.ub[j], st.a.lb[j], +1);
}

}  // namespace orbe
