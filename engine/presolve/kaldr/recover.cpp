// The package's solution recovery: the arguments checked, the scratch
// allocated, and the shared replay run over a view of the package's arrays.
#include "engine/presolve/kaldr/recover.h"

#include <cstddef>
#include <cstdint>
#include <limits>

#include "engine/presolve/kaldr/recover_replay.h"
#include "engine/presolve/kaldr/storage.h"

namespace orbe {

namespace {

// True when every index the replay follows stays inside the arrays: the
// history's items, the column starts and the row indices of the file.
bool fits(const PresolveContext& ctx, const std::int32_t* colstart, const std::int32_t* rowind,
          const std::int32_t* prehis, std::int32_t nhist) {
  const std::int64_t n = ctx.n, m = ctx.m, jn = n + m;
  if (n < 0 || m < 0 || jn > std::numeric_limits<std::int32_t>::max() - 1) return false;
  if (nhist < 0 || nhist > jn) return false;
  for (std::int32_t h = 1; h <= nhist; ++h)
    if (prehis[h] < 1 || prehis[h] > jn) return false;
  if (colstart[1] < 1) return false;
  for (std::int64_t j = 1; j <= n; ++j)
    if (colstart[j + 1] < colstart[j]) return false;
  for (std::int32_t k = colstart[1]; k < colstart[n + 1]; ++k)
    if (rowind[k] < 1 || rowind[k] > m) return false;
  return true;
}

// True when the side records name items of the model, have a kind the replay
// knows, history counts in 0..nhist that do not fall, and fit their storage.
bool side_fits(const PresolveContext& ctx, const SideRecords& side, std::int32_t nhist) {
  const std::int32_t count = side_count(side);
  if (count == 0) return true;
  if (count < 0 || count > side.cap || side.ints == nullptr || side.vals == nullptr) return false;
  std::int32_t last = 0;
  for (std::int32_t t = 1; t <= count; ++t) {
    const std::int32_t h = side.ints[4 * t - 3], kind = side.ints[4 * t - 2];
    const std::int32_t p = side.ints[4 * t - 1], q = side.ints[4 * t];
    if (h < last || h > nhist || q < 1 || q > ctx.m) return false;
    if (kind == kSideSparser) {
      if (p < 1 || p > ctx.m) return false;
    } else if (kind == kSideLower || kind == kSideUpper) {
      if (p < 1 || p > ctx.n) return false;
    } else {
      return false;
    }
    last = h;
  }
  return true;
}

}  // namespace

std::int32_t presolve_recover(const PresolveContext& ctx, const std::int32_t* colstart, const std::int32_t* rowind,
                                    const double* colval, const std::int32_t* colstat, const std::int32_t* rowstat,
                                    double* lb, double* ub, double* cost, double* mrhs, const std::int32_t* pretyp,
                                    const std::int32_t* prehis, std::int32_t nhist, const RecoverSolution& solution,
                                    const double* dscal, const SideRecords* side) {
  const void* needed[] = {colstart, rowind,      colval,        colstat,      rowstat,
                          lb,       ub,          cost,          mrhs,         pretyp,
                          prehis,   solution.x,  solution.djsc, solution.pi,  solution.basis};
  for (const void* p : needed)
    if (p == nullptr) return -1;
  if (!fits(ctx, colstart, rowind, prehis, nhist)) return -1;
  if (side != nullptr && !side_fits(ctx, *side, nhist)) return -1;
  const int n = ctx.n, m = ctx.m, jn = n + m;
  // Scratch: act [m], coef [n+m] and with dscal the factors [n+m] as reals,
  // step [n+m] as integers, each with its unused entry 0.
  const std::size_t per_item = static_cast<std::size_t>(jn) + 1;
  const std::size_t reals = static_cast<std::size_t>(m) + 1 + per_item * (dscal != nullptr ? 2 : 1);
  const std::size_t bytes = reals * sizeof(double) + (static_cast<std::size_t>(jn) + 1) * sizeof(std::int32_t);
  const Allocator memory = system_allocator();
  void* block = memory.alloc(memory.self, bytes);
  if (block == nullptr) return -2;
  double* real = static_cast<double*>(block);

  ReplayView v;
  v.n = n;
  v.m = m;
  v.nhist = nhist;
  v.big = ctx.BIG;
  v.inf = ctx.INF;
  v.colstart = colstart;
  v.rowind = rowind;
  v.colval = colval;
  v.rowlimit = m;
  v.colstat = colstat;
  v.rowstat = rowstat;
  v.prehis = prehis;
  v.pretyp = pretyp;
  v.lb = lb;
  v.ub = ub;
  v.cost = cost;
  v.mrhs = mrhs;
  v.x = solution.x;
  v.djsc = solution.djsc;
  v.pi = solution.pi;
  v.basic = solution.basis;
  v.mdact = solution.basis;
  if (side != nullptr) {
    v.nside = side_count(*side);
    v.sideint = side->ints;
    v.sideval = side->vals;
  }
  v.act = real;
  v.coef = real + m + 1;
  v.step = reinterpret_cast<std::int32_t*>(real + reals);
  if (dscal != nullptr) {
    // The replay takes the rows' factors inverted, as the engine keeps them.
    double* factors = v.coef + per_item;
    for (int j = 1; j <= n; ++j) factors[j] = dscal[j];
    for (int i = 1; i <= m; ++i) factors[n + i] = 1.0 / dscal[n + i];
    v.dscal = factors;
  }
  replay_history(v);
  memory.release(memory.self, block);
  return 0;
}

}  // namespace orbe
