#include "engine/presolve/kaldr/presolve.h"

#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "engine/core/memview.h"

namespace orbe {

namespace {

// Mask bits of the aggregator's steps, and those the cycle loop clears after
// the first aggregation (the bound check and the dependent rows run once).
constexpr std::int32_t kAggregatorBits = 0x100 | 0x200 | 0x400;
constexpr std::int32_t kOnceBits = 0x20 | 0x200;

bool infinite(const PresolveContext& c, double bound) { return std::fabs(bound) > c.BIG; }

bool room_for_row_values(const PresolveContext& c, const PresolveArrays& a) {
  return a.colcap >= 2 * static_cast<std::int64_t>(c.nz) + 1;
}

// Step 2: the defaults and what the arguments replace.
void set_up(PresolveContext& c, std::int32_t m, std::int32_t n, std::int32_t nz, double inf, std::int32_t mask,
            std::int32_t bndmode, std::int32_t scale) {
  c.INF = inf;
  c.BIG = 0.9 * inf;
  c.PRESOLV = mask;
  c.BNDCHECK = bndmode;
  if (c.BNDCHECK == 1) c.PRIMALBND = c.BIG / 10.0;
  if (scale < 1) c.spasses = c.smethod = 0;
  c.PREPASS = 4;
  c.n = n;
  c.m = m;
  c.nz = nz;
  c.nm = n + m;
  c.normsw1 = c.normsw2 = 0;
  c.nz0 = nz;
}

// Removes column j at its upper bound: the row constants take its entries'
// share (of active rows only when `active_rows`), the objective constant its
// cost's.
void fix_at_upper(const PresolveContext& c, PresolveArrays& a, std::int32_t j, bool active_rows) {
  const double v = a.ub[j];
  for (std::int32_t k = a.colstart[j]; k < a.colstart[j + 1]; ++k) {
    const std::int32_t i = a.rowind[k];
    if (!active_rows || a.stat[c.n + i] > -2) a.mrhs[i] -= v * a.colval[k];
  }
  *a.objcn += a.cost[j] * v;
}

bool bounds_met(const PresolveContext& c, double lb, double ub) {
  return std::fabs(ub - lb) <= (std::fabs(lb) + 1.0) * c.TPLUS;
}

// Stops on the inconsistent item k (column or row): status 3, result 4.
void inconsistent(PresolveContext& c, PresolveArrays& a, std::int32_t k) {
  if (k <= c.n)
    presolve_logf(c, "Inconsistent bounds on variable %ld", static_cast<long>(k));
  else
    presolve_logf(c, "Inconsistent bounds on constraint %ld", static_cast<long>(k - c.n));
  a.stat[k] = 3;
  *a.result = 4;
}

// Steps 4 and 5: bound checks of columns and rows, columns fixed by their
// bounds, free rows removed. The finite bounds of an integral column are
// rounded inward first (bounds that then cross leave the column no integer
// value). False when the presolve stops on crossed bounds.
bool check_entry(PresolveContext& c, PresolveArrays& a) {
  for (std::int32_t j = 1; j <= c.n; ++j) {
    a.pretyp[j] = 0;
    if (a.mdact[j] == kIntegralColumn) {
      if (!infinite(c, a.lb[j])) a.lb[j] = integral_lower(c, a.lb[j]);
      if (!infinite(c, a.ub[j])) a.ub[j] = integral_upper(c, a.ub[j]);
    }
    if (a.lb[j] - a.ub[j] > c.PRESFEAS) {
      inconsistent(c, a, j);
      return false;
    }
    if (bounds_met(c, a.lb[j], a.ub[j])) {
      a.pretyp[j] = 1;
      a.stat[j] = -3;
      fix_at_upper(c, a, j, false);
    }
  }
  for (std::int32_t i = 1; i <= c.m; ++i) {
    const std::int32_t k = c.n + i;
    a.pretyp[k] = 0;
    if (a.ub[k] > c.BIG && a.lb[k] < -c.BIG) {
      a.stat[k] = -3;
    } else if (a.lb[k] - a.ub[k] > c.PRESFEAS) {
      inconsistent(c, a, k);
      return false;
    }
  }
  return true;
}

std::int32_t removed_count(const PresolveContext& c, const PresolveArrays& a) {
  std::int32_t count = 0;
  for (std::int32_t k = 1; k <= c.nm; ++k) count += a.stat[k] < -1;
  return count;
}

// Multiplies the finite bounds of column j by f, divides its values and its
// cost by f.
void rescale_column(const PresolveContext& c, PresolveArrays& a, std::int32_t j, double f) {
  if (!infinite(c, a.lb[j])) a.lb[j] *= f;
  if (!infinite(c, a.ub[j])) a.ub[j] *= f;
  for (std::int32_t k = a.colstart[j]; k < a.colstart[j + 1]; ++k) a.colval[k] /= f;
  a.cost[j] /= f;
}

// After the first-stage scaling: every integer column takes its column
// factor back (its row factors stay) and keeps it, negated, until the end.
void hold_back_integers(PresolveContext& c, PresolveArrays& a) {
  rescale_side_records(c.side, c.n, c.BIG,
                       [&](std::int32_t k) { return k <= c.n && a.mdact[k] >= 1 ? 1.0 / a.dscal[k] : 1.0; });
  for (std::int32_t j = 1; j <= c.n; ++j) {
    if (a.mdact[j] < 1) continue;
    rescale_column(c, a, j, 1.0 / a.dscal[j]);
    a.dscal[j] = -a.dscal[j];
  }
}

// Step 8: a removed integer column keeps factor 1; an active one gets its
// held-back factor applied.
void apply_held_back(PresolveContext& c, PresolveArrays& a) {
  rescale_side_records(c.side, c.n, c.BIG, [&](std::int32_t k) {
    return k <= c.n && a.mdact[k] >= 1 && a.stat[k] > -2 && a.dscal[k] < 0.0 ? -a.dscal[k] : 1.0;
  });
  for (std::int32_t j = 1; j <= c.n; ++j) {
    if (a.mdact[j] < 1) continue;
    if (a.stat[j] <= -2) {
      a.dscal[j] = 1.0;
    } else if (a.dscal[j] < 0.0) {
      a.dscal[j] = -a.dscal[j];
      rescale_column(c, a, j, a.dscal[j]);
    }
  }
}

// One scaling run when the value array has room for the logarithms; false
// when it was skipped. The scaling orders each column's entries its own way
// (and may carry one below TZER): the columns are split into their active
// parts again.
bool scale_stage(PresolveContext& c, PresolveArrays& a, const PresolveServices& s, std::int32_t method,
                 std::int32_t passes) {
  if (!room_for_row_values(c, a)) {
    presolve_logf(c, "Not enough memory, scaling skipped");
    return false;
  }
  s.scale(c, a.colstart, a.rowind, a.colval, a.colval + c.nz + 1, a.cost, a.mrhs, a.ub, a.lb, a.stat, a.dscal,
          a.work10, method, passes, a.work4, a.work5, a.work6, c.SIGNORE, *a.result);
  rescale_side_records(c.side, c.n, c.BIG, [&](std::int32_t k) { return a.work10[k]; });
  for (std::int32_t j = 1; j <= c.n; ++j) colsplit(c, a, j);
  return true;
}

// A column file the aggregator left in other storage comes back into the
// caller's array when its `used` entries fit the capacity; that storage is
// released either way. False when it does not fit.
template <class T>
bool hand_back(ArrayDesc& d, T* caller, std::int32_t capacity, std::int32_t used) {
  if (d.data == caller + 1) return true;
  const bool fits = used <= capacity && (used <= 0 || (d.data != nullptr && used <= d.count));
  if (fits && used > 0) std::memcpy(caller + 1, d.data, static_cast<std::size_t>(used) * sizeof(T));
  arrfree(d);
  return fits;
}

// Step 6.4: the aggregator on borrowed descriptors of the column and row
// files, with the types and right-hand sides of the rows it reads.
void aggregate(PresolveContext& c, PresolveArrays& a, const PresolveServices& s, std::int32_t& mask) {
  const std::int32_t n = c.n;
  presolve_logf(c, " ");
  presolve_logf(c, "Process: aggregator");
  // Column codes by finite bounds; equality rows get type 0 and, when active,
  // their right-hand side b in xmrhs; other rows type 1.
  for (std::int32_t j = 1; j <= n; ++j)
    if (a.stat[j] > -2) a.pretyp[j] = (infinite(c, a.lb[j]) ? 0 : 1) + (infinite(c, a.ub[j]) ? 0 : 2);
  for (std::int32_t i = 1; i <= c.m; ++i) {
    const std::int32_t k = n + i;
    if (a.ub[k] - a.lb[k] < (std::fabs(a.lb[k]) + 1.0) * c.TPLUS) {
      a.pretyp[k] = 0;
      if (a.stat[k] > -2) a.mrhs[i] += a.lb[k];
    } else {
      a.pretyp[k] = 1;
    }
  }
  ArrayDesc rowind{nullptr, a.rowind + 1, a.colcap, 4};
  ArrayDesc colval{nullptr, a.colval + 1, a.colcap, 8};
  ArrayDesc colind{nullptr, a.colind + 1, a.rowcap, 4};
  s.aggregate(c, a.colstart, rowind, colval, colind, a.stat, a.stat + n, a.ub, a.lb, a.beg, a.end, a.beg + n,
              a.end + n, a.nenta, a.mdact, a.mrhs, a.cost, a.prehis, *a.nhist, a.work11, a.pretyp, a.pretyprow,
              a.cand, a.candmark, a.lists, a.listmark, a.listmark + n, a.work7, *a.objcn, mask, as_ints(a.work8),
              as_ints(a.work9), a.work3, *a.result);
  // The presolve goes on in the caller's arrays: a column file rebuilt
  // elsewhere is copied back (or the presolve ends short of memory); the row
  // file is rebuilt by every later step, so other storage of it is dropped.
  const bool indices_kept = hand_back(rowind, a.rowind, a.colcap, c.nz);
  const bool values_kept = hand_back(colval, a.colval, a.colcap, c.nz);
  if (colind.data != a.colind + 1) arrfree(colind);
  if (!(indices_kept && values_kept) && *a.result == 0) *a.result = -2;
  for (std::int32_t i = 1; i <= c.m; ++i)
    if (a.stat[n + i] > -2 && a.pretyp[n + i] == 0) a.mrhs[i] -= a.lb[n + i];
  presolve_logf(c, "Aggregator done...");
}

// Step 6: presolve steps, the first-stage scaling and aggregation in turn.
void cycle(PresolveContext& c, PresolveArrays& a, const PresolveServices& s) {
  std::int32_t mask = c.PRESOLV;
  std::int32_t cycles = 0;
  std::int32_t last = 0;
  std::int32_t method = c.smethod & 0xff;
  const std::int32_t passes = c.spasses & 0xff;
  for (;;) {
    // 1. Presolve step: the row file and its values need room.
    if (mask > 0) {
      if (!room_for_row_values(c, a) || a.rowcap < c.nz) {
        presolve_logf(c, "Not enough memory, presolve skipped");
      } else {
        presolve_logf(c, " ");
        presolve_logf(c, "Process: presolv");
        s.loop(c, a, mask);
        presolve_logf(c, "Presolv done...");
        if (*a.result != 0) return;
      }
      const std::int32_t removed = removed_count(c, a);
      if (removed == last && cycles > 0) return;
      last = removed;
    }
    // 2. First-stage scaling, once; integer columns keep their column factor
    //    back until the end.
    if (cycles == 0 && method > 0) {
      if (scale_stage(c, a, s, method, passes)) {
        if (*a.result != 0) return;
        hold_back_integers(c, a);
      }
      method = 0;
    }
    // 3. Cycle limit, or no aggregator step asked for.
    if (++cycles >= c.PREPASS || (mask & kAggregatorBits) == 0) return;
    // 4. Aggregation.
    aggregate(c, a, s, mask);
    if (*a.result != 0) return;
    // 5. The bound check and the dependent rows only once; eliminations
    //    count as two removals each; another cycle only after eliminations.
    mask &= ~kOnceBits;
    last += 2 * c.nelim;
    if (c.nelim == 0) return;
    if (++cycles >= c.PREPASS) return;
  }
}

// Step 7: active columns whose bounds have met leave at their upper bound.
void final_sweep(const PresolveContext& c, PresolveArrays& a) {
  for (std::int32_t j = 1; j <= c.n; ++j) {
    if (a.stat[j] <= -2 || !bounds_met(c, a.lb[j], a.ub[j])) continue;
    a.prehis[++*a.nhist] = j;
    a.stat[j] = -8;
    fix_at_upper(c, a, j, true);
  }
}

// Step 10: the statistics lines and xnirow; result 2 when nothing is left.
void statistics(PresolveContext& c, PresolveArrays& a) {
  std::int32_t columns = 0, nonzeros = 0, largest = 0, free_columns = 0, rows_removed = 0;
  for (std::int32_t j = 1; j <= c.n; ++j) {
    if (a.stat[j] <= -2) continue;
    const std::int32_t len = a.end[j] - a.beg[j] + 1;
    ++columns;
    nonzeros += len;
    if (len > largest) largest = len;
    if (a.ub[j] > c.BIG && a.lb[j] < -c.BIG) ++free_columns;
  }
  for (std::int32_t i = 1; i <= c.m; ++i) rows_removed += a.stat[c.n + i] < -1;
  *a.nirow = rows_removed;
  const std::int32_t rows = c.m - rows_removed;
  presolve_logf(c, " ");
  const struct {
    const char* label;
    std::int32_t value;
  } lines[] = {{"Number of rows       :", rows},
               {"Number of columns    :", columns},
               {"Free variables       :", free_columns},
               {"No. of A nonzeros    :", nonzeros},
               {"Largest column count :", largest}};
  for (const auto& line : lines) presolve_logf(c, "%22.22s%8ld", line.label, static_cast<long>(line.value));
  if (*a.result == 0 && rows == 0 && columns == 0) *a.result = 2;
}

// Step 12: slightly crossed bounds of active items meet at the bound of
// smaller magnitude. Bounds crossed beyond the tolerance mean an infeasible
// model: the first such item stops the presolve with result 4 (before a
// result 2), so that no crossed bound reaches the LP.
void repair_crossings(PresolveContext& c, PresolveArrays& a) {
  for (std::int32_t k = 1; k <= c.nm; ++k) {
    if (a.stat[k] <= -2 || !(a.lb[k] > a.ub[k])) continue;
    const double v = std::fabs(a.lb[k]) <= std::fabs(a.ub[k]) ? a.lb[k] : a.ub[k];
    if (a.lb[k] - a.ub[k] < (std::fabs(v) + 1.0) * c.PRESFEAS) {
      a.lb[k] = a.ub[k] = v;
    } else if (*a.result == 0 || *a.result == 2) {
      inconsistent(c, a, k);
    }
  }
}

}  // namespace

// Splits a column into its active part and the rest, in one scan.
void colsplit(const PresolveContext& c, PresolveArrays& a, std::int32_t j) {
  if (a.stat[j] <= -2) {
    a.beg[j] = a.end[j] = 0;
    return;
  }
  const std::int32_t first = a.colstart[j];
  std::int32_t last = a.colstart[j + 1] - 1;
  for (std::int32_t k = last; k >= first; --k) {
    if (a.stat[c.n + a.rowind[k]] > -2 && std::fabs(a.colval[k]) > c.TZER) continue;
    std::swap(a.rowind[k], a.rowind[last]);
    std::swap(a.colval[k], a.colval[last]);
    --last;
  }
  a.beg[j] = first;
  a.end[j] = last;
}

void presolve_run(std::int32_t m, std::int32_t n, std::int32_t& nzero, PresolveArrays& a, double inf,
                  std::int32_t mask, std::int32_t bndmode, std::int32_t scale, const PresolveServices& services) {
  // 1. History and result; the context block, or -2 with nothing else touched.
  *a.nhist = 0;
  *a.result = 0;
  void* block = services.memory.alloc(services.memory.self, sizeof(PresolveContext));
  if (block == nullptr) {
    *a.result = -2;
    return;
  }
  PresolveContext& c = *new (block) PresolveContext{};
  [[maybe_unused]] const long long started = presolve_clock();
  // 2. Settings.
  set_up(c, m, n, nzero, inf, mask, bndmode, scale);
  if (services.configure) services.configure(c);
  c.side = a.side;
  c.histcount = a.nhist;
  if (c.side.count != nullptr) *c.side.count = 0;
  // 3. Factors 1, everything active, every column whole until it is split.
  for (std::int32_t k = 1; k <= c.nm; ++k) {
    a.dscal[k] = 1.0;
    a.stat[k] = 0;
  }
  for (std::int32_t j = 1; j <= n; ++j) {
    a.beg[j] = a.colstart[j];
    a.end[j] = a.colstart[j + 1] - 1;
  }
  for (std::int32_t i = 1; i <= m; ++i) {
    a.beg[n + i] = 1;
    a.end[n + i] = 0;
  }
  // 4.-5. Entry checks and removals; then every column's active part holds
  // exactly its entries in active rows, whatever steps run later.
  if (check_entry(c, a)) {
    for (std::int32_t j = 1; j <= n; ++j) colsplit(c, a, j);
    // 6. The cycles of presolve steps, scaling and aggregation.
    cycle(c, a, services);
    if (*a.result == 0) {
      // 7. Columns whose bounds have met.
      if (c.PRESOLV > 0) final_sweep(c, a);
      // 8. The held-back factors of the integer columns.
      apply_held_back(c, a);
      // 9. Second-stage scaling.
      const std::int32_t method2 = c.smethod / 256;
      if (method2 > 0) scale_stage(c, a, services, method2, c.spasses / 256);
    }
  }
  // 10.-12. Unless abandoned: statistics, entries per column, crossed bounds.
  if (*a.result >= 0) {
    statistics(c, a);
    for (std::int32_t j = 1; j <= n; ++j) a.nenta[j] = a.stat[j] > -2 ? a.end[j] - a.beg[j] + 1 : 0;
    repair_crossings(c, a);
  }
  // 13. The entry count, and the context released.
  nzero = c.nz;
  c.~PresolveContext();
  services.memory.release(services.memory.self, block);
}

void presolve(std::int32_t& m, std::int32_t& n, std::int32_t& nzero, std::int32_t& colcap, std::int32_t& rowcap,
              double* cost, double* mrhs, double* lb, double* ub, double* djsc, double* x, double* work1,
              double* work2, double* work3, double* work4, double*, double* work5, double* work6, double* work7,
              double* work8, double* work9, double* work10, double* dscal, double&, double* colval,
              std::int32_t* pretyp, std::int32_t* pretyprow, std::int32_t* colstart, std::int32_t* beg,
              std::int32_t* end, std::int32_t* stat, std::int32_t* cand, std::int32_t* candmark, std::int32_t* lists,
              std::int32_t* listmark, std::int32_t* work11, std::int32_t* prehis, std::int32_t* mdact, std::int32_t&,
              std::int32_t* nenta, std::int32_t* rowind, std::int32_t* colind, std::int32_t& nhist,
              std::int32_t& result, double& objcn, double& inf, std::int32_t&, std::int32_t& nirow,
              std::int32_t& mask, std::int32_t& bndmode, std::int32_t& scale, SideRecords* side) {
  PresolveArrays a;
  a.colcap = colcap;
  a.rowcap = rowcap;
  a.cost = cost;
  a.mrhs = mrhs;
  a.lb = lb;
  a.ub = ub;
  a.djsc = djsc;
  a.x = x;
  a.work1 = work1;
  a.work2 = work2;
  a.work3 = work3;
  a.work4 = work4;
  a.work5 = work5;
  a.work6 = work6;
  a.work7 = work7;
  a.work8 = work8;
  a.work9 = work9;
  a.work10 = work10;
  a.dscal = dscal;
  a.colval = colval;
  a.pretyp = pretyp;
  a.pretyprow = pretyprow;
  a.colstart = colstart;
  a.beg = beg;
  a.end = end;
  a.stat = stat;
  a.cand = cand;
  a.candmark = candmark;
  a.lists = lists;
  a.listmark = listmark;
  a.work11 = work11;
  a.prehis = prehis;
  a.mdact = mdact;
  a.nenta = nenta;
  a.rowind = rowind;
  a.colind = colind;
  a.nhist = &nhist;
  a.result = &result;
  a.objcn = &objcn;
  a.nirow = &nirow;
  if (side != nullptr) a.side = *side;
  presolve_run(m, n, nzero, a, inf, mask, bndmode, scale, PresolveServices{});
}

}  // namespace orbe
