#include <cstdint>
#include <cstring>

#include "engine/core/memview.h"
#include "engine/presolve/kaldr/context.h"
#include "engine/presolve/kaldr/storage.h"

namespace orbe {

namespace {

constexpr std::int64_t kMaxCount = 2147483647;

// Moves `len` entries of a file from slot `from` to slot `to`; the ranges may
// overlap.
template <class T>
void move_entries(T* file, std::int32_t from, std::int32_t to, std::int32_t len) {
  if (from != to && len > 0) std::memmove(file + to, file + from, static_cast<std::size_t>(len) * sizeof(T));
}

// The capacity `need` + trunc(factor * capacity), computed in 64 bits; false
// when it cannot be represented or would not grow the store.
bool grown_capacity(std::int32_t need, std::int32_t capacity, double factor, std::int32_t& grown) {
  const std::int64_t c = static_cast<std::int64_t>(need) + static_cast<std::int64_t>(factor * capacity);
  if (c > kMaxCount || c < capacity) return false;
  grown = static_cast<std::int32_t>(c);
  return true;
}

}  // namespace

// Packs the active columns of the working layout and grows the column file
// when free room runs short.
void CCOMPRESS(PresolveContext& ctx, std::int32_t need, std::int32_t& colcap, std::int32_t& nfree,
               std::int32_t& top, std::int32_t& L, std::int32_t* colbeg, const std::int32_t* collen,
               std::int32_t& first, const std::int32_t* next, ArrayDesc& rowind, ArrayDesc& colval,
               std::int32_t nrec, const std::int32_t* elimcols, std::int32_t* rowbeg,
               const std::int32_t* elimrows, std::int32_t& flag) {
  std::int32_t* ri = base1<std::int32_t>(rowind.data);
  double* cv = base1<double>(colval.data);
  // 1. Trace.
  if (ctx.ITERLOG > 7) presolve_logf(ctx, "Compressing column file");
  // 2. Pack in list order behind slot L; a column already below the write
  //    position stays where it is. The walk takes at most n steps, so a
  //    damaged list cannot hold it.
  std::int32_t p = L + 1;
  std::int32_t steps = 0;
  for (std::int32_t j = first; j != 0 && steps < ctx.n; j = next[j], ++steps) {
    const std::int32_t b = colbeg[j];
    if (b < p) continue;
    move_entries(ri, b, p, collen[j]);
    move_entries(cv, b, p, collen[j]);
    colbeg[j] = p;
    p += collen[j];
  }
  // 3. Free slots p .. top - 1.
  nfree = top - p;
  // 4. Grow by half the capacity plus the need when that is short or forced.
  if (nfree >= need && flag <= 0) return;
  flag = 0;
  if (ctx.ITERLOG > 3) presolve_logf(ctx, "NOT ENOUGH MEMORY DETECTED IN SUBROUTINE CCOMPRESS");
  std::int32_t newcap = 0;
  if (!grown_capacity(need, colcap, 1.5, newcap)) {
    flag = -2;
    return;
  }
  arrresize(rowind, newcap);
  arrresize(colval, newcap);
  if (rowind.count < newcap || colval.count < newcap) {
    flag = -2;
    return;
  }
  ri = base1<std::int32_t>(rowind.data);
  cv = base1<double>(colval.data);
  // The top region top .. colcap - 1 moves up by d, and every record that
  // addresses it with it, from the last record to the first.
  const std::int32_t d = newcap - colcap;
  move_entries(ri, top, top + d, colcap - top);
  move_entries(cv, top, top + d, colcap - top);
  for (std::int32_t r = nrec; r >= 1; --r) {
    colbeg[elimcols[r]] += d;
    rowbeg[elimrows[r]] += d;
  }
  top += d;
  colcap = newcap;
  nfree = top - p;
}

// Packs the rows of the row file and grows it when free room runs short.
void RCOMPRESS(PresolveContext& ctx, std::int32_t need, std::int32_t& rowcap, std::int32_t& nfree,
               std::int32_t* rowbeg, const std::int32_t* rowlen, std::int32_t first, const std::int32_t* next,
               ArrayDesc& colind, std::int32_t& flag) {
  std::int32_t* ci = base1<std::int32_t>(colind.data);
  // 1. Trace.
  if (ctx.ITERLOG > 7) presolve_logf(ctx, "Compressing row file");
  // 2. Pack in list order from slot 1 (at most m steps).
  std::int32_t p = 1;
  std::int32_t steps = 0;
  for (std::int32_t i = first; i != 0 && steps < ctx.m; i = next[i], ++steps) {
    move_entries(ci, rowbeg[i], p, rowlen[i]);
    rowbeg[i] = p;
    p += rowlen[i];
  }
  // 3. Free slots behind the last row.
  nfree = rowcap - p;
  // 4. Grow to three times the capacity plus the need when short or forced.
  if (nfree >= need && flag <= 0) return;
  flag = 0;
  if (ctx.ITERLOG > 4) presolve_logf(ctx, "NOT ENOUGH MEMORY DETECTED IN SUBROUTINE RCOMPRESS");
  if (!grown_capacity(need, rowcap, 3.0, rowcap)) {
    flag = -2;
    return;
  }
  arrresize(colind, rowcap);
  if (colind.count >= rowcap)
    nfree = rowcap - p;
  else
    flag = -2;
}

}  // namespace orbe
