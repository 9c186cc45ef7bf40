// The aggregator: dependent rows, eliminations of doubleton rows and free
// columns, and the sparser, in this order, each when its bit of the
// strategy word is set. Between the steps the column file is in the
// presolve layout; the eliminations run on the working layout, into which
// the column file is converted first and from which it is rebuilt with the
// records of the eliminations.
#include "engine/presolve/kaldr/aggregator.h"

#include <algorithm>
#include <cstdint>

#include "engine/presolve/kaldr/presolve.h"

namespace orbe {

namespace {

constexpr std::int32_t kDependentRows = 512;
constexpr std::int32_t kEliminations = 256;
constexpr std::int32_t kSparser = 1024;
// The step code of the dependent rows (their status becomes -2 minus it).
constexpr std::int32_t kDependentStep = 9;
// A sparser pass that removes no more than this share of the entries left
// is its last.
constexpr double kSparserStop = 1e-4;

constexpr std::int64_t kMaxCount = 2147483647;

// k * nz as a capacity request; false when it cannot be represented.
bool capacity(std::int64_t k, std::int32_t nz, std::int32_t& count) {
  const std::int64_t c = k * nz;
  if (c > kMaxCount) return false;
  count = static_cast<std::int32_t>(c);
  return true;
}

// The arrays of one aggregator call, by role.
struct Driver {
  PresolveContext& ctx;
  std::int32_t* colstart;
  ArrayDesc& rowind;
  ArrayDesc& colval;
  ArrayDesc& colind;
  std::int32_t *statcol, *statrow;
  double *ub, *lb;
  std::int32_t *colbeg, *colend, *rowbeg, *rowend, *nenta;
  const std::int32_t* mdact;
  double *mrhs, *cost;
  std::int32_t* prehis;
  std::int32_t& nhist;
  std::int32_t *iwork, *pretypcol, *pretyprow, *iwork2, *iwork3, *iwork4, *iwork5, *iwork5row;
  double* rwork;
  double& objcn;
  std::int32_t *iwork6, *iwork7;
  double* rwork2;
  std::int32_t& rc;
  std::int32_t colcap = 0;  // the working capacity of the column file

  std::int32_t n() const { return ctx.n; }
  std::int32_t m() const { return ctx.m; }

  // ---- the row file ----

  // Lays the row file out packed from slot 1 in row order, each row holding
  // the active entries of the active columns in ascending column order; with
  // `rowval`, the value of row-file slot k goes to rowval[k]. rowcount gets
  // the row lengths.
  void fill_rows(std::int32_t* rowcount, double* rowval) {
    const std::int32_t* ri = slots_of<std::int32_t>(rowind);
    const double* cv = slots_of<double>(colval);
    std::int32_t* ci = slots_of<std::int32_t>(colind);
    std::int32_t next = 1;
    for (std::int32_t i = 1; i <= m(); ++i) {
      rowbeg[i] = next;
      rowend[i] = next - 1;
      next += rowcount[i];
    }
    for (std::int32_t j = 1; j <= n(); ++j) {
      if (statcol[j] <= -2) continue;
      for (std::int32_t s = colbeg[j]; s <= colend[j]; ++s) {
        const std::int32_t p = ++rowend[ri[s]];
        ci[p] = j;
        if (rowval != nullptr) rowval[p] = cv[s];
      }
    }
  }

  // Entries of the active columns' active parts per row (in rowcount); false
  // when one names no row.
  bool count_rows(std::int32_t* rowcount, std::int64_t& total) {
    const std::int32_t* ri = slots_of<std::int32_t>(rowind);
    for (std::int32_t i = 1; i <= m(); ++i) rowcount[i] = 0;
    total = 0;
    for (std::int32_t j = 1; j <= n(); ++j) {
      if (statcol[j] <= -2) continue;
      for (std::int32_t s = colbeg[j]; s <= colend[j]; ++s) {
        if (ri[s] < 1 || ri[s] > m()) return false;
        ++rowcount[ri[s]];
        ++total;
      }
    }
    return true;
  }

  // The eliminations and the dependent rows read the row file that the
  // presolve step built: every active row in index order behind the one
  // before, listing as many active columns as the column file gives it. A
  // row file that no presolve step built in this call (the presolve passes
  // switched off) is laid out here from the column file.
  void ensure_row_file() {
    std::int32_t* count = iwork + n();
    std::int64_t total = 0;
    if (!count_rows(count, total)) return;
    const std::int32_t* ci = slots_of<std::int32_t>(colind);
    bool sound = true;
    std::int32_t last = 0;
    for (std::int32_t i = 1; i <= m() && sound; ++i) {
      if (statrow[i] <= -2) continue;
      const std::int32_t b = rowbeg[i], e = rowend[i];
      if (e - b + 1 != count[i]) sound = false;
      if (count[i] == 0 || !sound) continue;
      if (b <= last || e > colind.count) {
        sound = false;
        break;
      }
      for (std::int32_t s = b; s <= e && sound; ++s) sound = ci[s] >= 1 && ci[s] <= n() && statcol[ci[s]] > -2;
      last = e;
    }
    if (!sound && total <= colind.count) fill_rows(count, nullptr);
  }

  // ---- the eliminations ----

  // Working layout: the active parts of the columns move above slot nz (in
  // index order), the removed entries go down behind each other from
  // colstart[1]; returns L, the first slot after them.
  std::int32_t to_working_layout() {
    std::int32_t* ri = slots_of<std::int32_t>(rowind);
    double* cv = slots_of<double>(colval);
    std::int32_t lower = colstart[1];
    std::int32_t upper = ctx.nz + 1;
    for (std::int32_t j = 1; j <= n(); ++j) {
      const std::int32_t first = colstart[j], last = colstart[j + 1] - 1;
      std::int32_t b = last + 1, e = last;  // the active part (none for a removed column)
      if (statcol[j] > -2) {
        b = colbeg[j];
        e = colend[j];
        const std::int32_t len = e - b + 1;
        move_slots(ri, b, upper, len);
        move_slots(cv, b, upper, len);
        colbeg[j] = upper;
        colend[j] = upper + len - 1;
        upper += len;
      }
      // The removed entries: those before and after the active part.
      colstart[j] = lower;
      const std::int32_t before = b - first, after = last - e;
      move_slots(ri, first, lower, before);
      move_slots(cv, first, lower, before);
      lower += before;
      move_slots(ri, e + 1, lower, after);
      move_slots(cv, e + 1, lower, after);
      lower += after;
    }
    colstart[n() + 1] = lower;
    return lower;
  }

  // The eliminations with their work arrays.
  AggElim elimination_work(std::int32_t L) {
    const std::int32_t nn = n();
    AggElim w;
    w.L = L;
    w.colcap = colcap;
    w.rowcap = ctx.rowcap;
    w.colbeg = colbeg;
    w.collen = colend;
    w.rowbeg = rowbeg;
    w.rowlen = rowend;
    w.rowind = &rowind;
    w.colind = &colind;
    w.colval = &colval;
    w.cstat = statcol;
    w.rstat = statrow;
    w.cost = cost;
    w.mrhs = mrhs;
    w.ctype = pretypcol;
    w.rtype = pretyprow;
    w.ub = ub;
    w.lb = lb;
    w.mdact = mdact;
    w.objcn = &objcn;
    w.cnext = iwork;
    w.rnext = iwork + nn;
    w.cprev = iwork2;
    w.rprev = iwork2 + nn;
    w.bnext = iwork3;
    w.rowmark = iwork3 + nn;
    w.bprev = iwork4;
    w.growth = iwork4 + nn;
    w.bhead = iwork6;
    w.instack = iwork7;
    w.oldlen = nenta;
    w.mult = rwork;
    w.rowwork = rwork2;
    w.elimcols = iwork5;
    w.pivrows = iwork5row;
    return w;
  }

  // Rebuilds the column file from the working layout after K eliminations,
  // packed from slot 1: per column its active part (an eliminated column:
  // its pivot column, pivot entry first), one entry (pivot row, value) per
  // pivot row that held it, in elimination order, then its removed entries.
  // In place when that fits below the packed data at `top`, else in new
  // storage. False when that storage cannot be had.
  bool rebuild(std::int32_t K, std::int32_t top) {
    const std::int32_t nn = n();
    std::int32_t* slots = iwork;   // per column: slots in the rebuilt file
    std::int32_t* start = iwork2;  // per column: its first slot there
    std::int32_t* fillpos = iwork3;
    const std::int32_t* elimcols = iwork5;
    const std::int32_t* pivrows = iwork5row;
    std::int32_t* ri = slots_of<std::int32_t>(rowind);
    double* cv = slots_of<double>(colval);
    // 4. Slot counts and starts.
    for (std::int32_t j = 1; j <= nn; ++j) {
      slots[j] = colstart[j + 1] - colstart[j];
      if (statcol[j] > -2) slots[j] += colend[j] - colbeg[j] + 1;
    }
    for (std::int32_t k = 1; k <= K; ++k) {
      const std::int32_t r = pivrows[k];
      for (std::int32_t s = rowbeg[r]; s <= rowend[r]; ++s) ++slots[ri[s]];
    }
    std::int64_t total = 0;
    for (std::int32_t j = 1; j <= nn; ++j) {
      start[j] = static_cast<std::int32_t>(total + 1);
      total += slots[j];
    }
    const std::int32_t S = static_cast<std::int32_t>(total);
    // 5. In place, or in new storage.
    ArrayDesc newind{nullptr, nullptr, S, 4}, newval{nullptr, nullptr, S, 8};
    const bool owned = top < S + 1;
    if (owned) {
      arralloc(newind);
      arralloc(newval);
      if (newind.data == nullptr || newval.data == nullptr) {
        arrfree(newind);
        arrfree(newval);
        return false;
      }
    }
    std::int32_t* ri2 = owned ? slots_of<std::int32_t>(newind) : ri;
    double* cv2 = owned ? slots_of<double>(newval) : cv;
    // 6. From the last column down: removed entries to the end of the
    //    column's segment, the active part to its start. In place every
    //    segment lies at or above the removed entries it takes and below
    //    the packed data, so nothing is overwritten before it is read.
    for (std::int32_t j = nn; j >= 1; --j) {
      const std::int32_t removed = colstart[j + 1] - colstart[j];
      copy_slots(ri2, ri, colstart[j], start[j] + slots[j] - removed, removed);
      copy_slots(cv2, cv, colstart[j], start[j] + slots[j] - removed, removed);
      std::int32_t len = 0;
      if (statcol[j] > -2) {
        len = colend[j] - colbeg[j] + 1;
        copy_slots(ri2, ri, colbeg[j], start[j], len);
        copy_slots(cv2, cv, colbeg[j], start[j], len);
      }
      fillpos[j] = start[j] + len - 1;
    }
    // 7. The pivot rows' entries, in elimination order.
    for (std::int32_t k = 1; k <= K; ++k) {
      const std::int32_t r = pivrows[k];
      for (std::int32_t s = rowbeg[r]; s <= rowend[r]; ++s) {
        const std::int32_t c = ri[s];
        const std::int32_t p = ++fillpos[c];
        ri2[p] = r;
        cv2[p] = cv[s];
      }
    }
    for (std::int32_t j = 1; j <= nn; ++j) {
      const std::int32_t len = statcol[j] > -2 ? colend[j] - colbeg[j] + 1 : 0;
      colbeg[j] = start[j];
      colend[j] = start[j] + len - 1;
      colstart[j] = start[j];
    }
    colstart[nn + 1] = S + 1;
    // 8. The record.
    for (std::int32_t k = 1; k <= K; ++k) {
      const std::int32_t e = elimcols[k], r = pivrows[k];
      prehis[++nhist] = e;
      statcol[e] = kEliminatedCode;
      prehis[++nhist] = nn + r;
      statrow[r] = kEliminatedCode;
    }
    // 9. The descriptors take the new storage.
    if (owned) {
      arrfree(rowind);
      arrfree(colval);
      rowind = newind;
      colval = newval;
    }
    return true;
  }

  // Step 3: the eliminations of doubleton rows and free columns.
  void eliminations() {
    const std::int32_t nn = n();
    // 1. The working layout.
    const std::int32_t L = to_working_layout();
    // 2. Column codes: bound bits and 4 * xmdact.
    for (std::int32_t j = 1; j <= nn; ++j)
      if (statcol[j] > -2) pretypcol[j] = (pretypcol[j] & 3) + 4 * mdact[j];
    // 3. The eliminations.
    AggElim w = elimination_work(L);
    aggelim(ctx, w);
    colcap = w.colcap;
    ctx.rowcap = w.rowcap;
    if (w.rc != 0) {
      rc = w.rc;
      return;
    }
    ctx.nelim = w.nelim;
    // 4.-9. The rebuilt column file and the record.
    if (!rebuild(w.nelim, w.top)) {
      rc = -2;
      presolve_logf(ctx, "Ran out of REAL memory");
      return;
    }
    // 10.
    presolve_logf(ctx, "%7ld%s%7ld%s", static_cast<long>(w.nelim), " row/cols eliminated, ", static_cast<long>(w.fill),
                  " fill-in created.");
    ctx.nz = colstart[nn + 1] - 1;
  }

  // ---- the sparser ----

  // Step 4: the row file with values at colval slot nz + k, then the
  // sparser. False when the value array (or the row file) is too small.
  bool sparse() {
    std::int32_t want = 0;
    if (!capacity(2, ctx.nz, want)) return false;
    if (colval.count < want) arrresize(colval, want);
    std::int64_t total = 0;
    if (colval.count < want || !count_rows(iwork + n(), total) || total > colind.count) return false;
    fill_rows(iwork + n(), slots_of<double>(colval) + ctx.nz);
    std::int32_t nn = n(), mm = m();
    sparser(ctx, nn, mm, ctx.nz, colstart, colbeg, colend, slots_of<std::int32_t>(rowind), slots_of<double>(colval),
            rowbeg, rowend, slots_of<std::int32_t>(colind), slots_of<double>(colval) + ctx.nz, statcol, statrow, mrhs,
            pretyprow, iwork, iwork2 + n(), ctx.TPLUS, ctx.TZER, kSparserStop, ctx.PIVRTOL, ctx.PIVATOL, rc);
    ctx.nz = colstart[n() + 1] - 1;
    return true;
  }

  // ---- the driver ----

  void run(std::int32_t mask) {
    ctx.nelim = 0;
    if (room()) {
      if (mask & (kDependentRows | kEliminations)) ensure_row_file();
      // 2. Dependent rows.
      if (mask & kDependentRows) {
        std::int32_t nn = n(), mm = m(), step = kDependentStep;
        deprows(ctx, mm, nn, ctx.nz, colcap, colbeg, colend, rowbeg, rowend, iwork, iwork2, iwork6, rowind,
                slots_of<std::int32_t>(colind), colval, statcol, statrow, mrhs, pretyprow, iwork7, iwork3, rwork,
                iwork4, iwork5row, nenta, iwork5, rwork2, step, nhist, prehis, rc);
      }
      // 3. Eliminations.
      if (rc == 0 && (mask & kEliminations)) eliminations();
      // 4. Sparser.
      if (rc == 0 && (mask & kSparser) && !sparse()) presolve_logf(ctx, "Sparser skipped due to memory limit");
    }
    // 6. Owned storage shrinks to nz; the files must hold nz entries.
    arrresize(rowind, ctx.nz);
    arrresize(colval, ctx.nz);
    if (rowind.count < ctx.nz || colval.count < ctx.nz) {
      presolve_logf(ctx, "Memory error in aggregator");
      rc = -2;
    }
  }

  // Step 1: room for the working layout (3 nz) and the row file (2 nz).
  bool room() {
    std::int32_t three = 0, two = 0;
    const bool representable = capacity(3, ctx.nz, three) && capacity(2, ctx.nz, two);
    if (representable) {
      arrresize(rowind, three);
      arrresize(colval, three);
      arrresize(colind, two);
    }
    if (!representable || std::min(rowind.count, colval.count) < three || colind.count < two) {
      presolve_logf(ctx, "Aggregator skipped due to memory limit");
      return false;
    }
    colcap = std::min(rowind.count, colval.count);
    ctx.rowcap = colind.count;
    return true;
  }
};

}  // namespace

void aggregator(PresolveContext& ctx, std::int32_t* colstart, ArrayDesc& rowind, ArrayDesc& colval, ArrayDesc& colind,
                std::int32_t* statcol, std::int32_t* statrow, double* ub, double* lb, std::int32_t* colbeg,
                std::int32_t* colend, std::int32_t* rowbeg, std::int32_t* rowend, std::int32_t* nenta,
                const std::int32_t* mdact, double* mrhs, double* cost, std::int32_t* prehis, std::int32_t& nhist,
                std::int32_t* iwork, std::int32_t* pretypcol, std::int32_t* pretyprow, std::int32_t* iwork2,
                std::int32_t* iwork3, std::int32_t* iwork4, std::int32_t* iwork5, std::int32_t* iwork5row,
                double* rwork, double& objcn, std::int32_t& mask, std::int32_t* iwork6, std::int32_t* iwork7,
                double* rwork2, std::int32_t& rc) {
  Driver d{ctx,    colstart, rowind, colval, colind,    statcol, statrow, ub,     lb,     colbeg,    colend,
           rowbeg, rowend,   nenta,  mdact,  mrhs,      cost,    prehis,  nhist,  iwork,  pretypcol, pretyprow,
           iwork2, iwork3,   iwork4, iwork5, iwork5row, rwork,   objcn,   iwork6, iwork7, rwork2,    rc};
  d.run(mask);
}

}  // namespace orbe
