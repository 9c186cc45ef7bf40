#include "engine/separators/tabcut.h"

#include <algorithm>
#include <cmath>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/numeric.h"
#include "engine/core/params.h"
#include "engine/core/placeholder.h"
#include "engine/core/progress.h"
#include "engine/core/retcode.h"
#include "engine/core/sorts.h"
#include "engine/cuts/cpool.h"
#include "engine/cuts/sprow.h"
#include "engine/ipp/activity.h"
#include "engine/ipp/rowclass.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lusolve.h"
#include "engine/mip/nodelp.h"
#include "engine/mip/result.h"
#include "engine/pools/manager.h"
#include "engine/presolve/lpprep.h"
#include "engine/separators/tabfam.h"
#include "engine/separators/tabrow.h"
#include "engine/separators/tabstat.h"
#include "engine/sepobjects/parobj.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpstate.h"

namespace orbe {

namespace {

constexpr int kTimedFamilies = 30;  // entries 1..30 of the per-family sums and times

inline std::int32_t logical(bool b) { return b ? -1 : 0; }
inline bool on(std::int32_t l) { return (l & 1) != 0; }

// A multi-row family's switch and dimensions from its three parameters.
void copy_switch(MrSwitch& s, int level, int lo, int hi) {
  s.on = logical(level > 0);
  s.lo = lo;
  s.hi = hi;
}

// Step 4: every switch of the context from the parameters.
void copy_switches(CpSwitches& sw) {
  sw.gomory = logical(xgomct > 0);
  sw.lap = logical(xlapct > 0);
  sw.lap2 = logical(xlp2ct > 0);
  sw.cgo = logical(xcgoct > 0);
  sw.ras = logical(xrasct > 0);
  sw.par = logical(xparct > 0);
  sw.par2 = logical(xpr2ct > 0);
  sw.scg = logical(xscgct > 0);
  sw.maxfrac = xmxfrr;
  copy_switch(sw.hc, xmtrgo, xmclgo, xmcugo);
  copy_switch(sw.lhc, xmtlgo, xmllgo, xmlugo);
  copy_switch(sw.sp, xmtrsp, xmclsp, xmcusp);
  copy_switch(sw.lsp, xmtlsp, xmllsp, xmlusp);
  copy_switch(sw.t1, xmtrt1, xmclt1, xmcut1);
  copy_switch(sw.lt1, xmtlt1, xmllt1, xmlut1);
  copy_switch(sw.t2, xmtrt2, xmclt2, xmcut2);
  copy_switch(sw.lt2, xmtlt2, xmllt2, xmlut2);
  copy_switch(sw.t3, xmtrt3, xmclt3, xmcut3);
  copy_switch(sw.lt3, xmtlt3, xmllt3, xmlut3);
  sw.rowlim1 = xmtrwr;
  sw.rowlim2 = xmtrwo;
}

bool any_multirow(const CpSwitches& sw) {
  for (const MrSwitch* s : {&sw.hc, &sw.lhc, &sw.sp, &sw.lsp, &sw.t1, &sw.lt1, &sw.t2, &sw.lt2, &sw.t3, &sw.lt3})
    if (on(s->on)) return true;
  return false;
}

// The LP re-solved with the node LP solve, without cost perturbation.
void resolve() {
  const int dptyp = xdptyp;
  xdptyp = 0;
  xslvlp(xmbase);
  xdptyp = dptyp;
}

// Whether a routine that is not built was reached: then the pass ends with
// xrtcod 6 and message 500 whatever cleared them since (the resets after the
// families, the factorization and the simplex clear xertyp), as the ends of
// the phases have it (xplchk).
bool stand_in_reached() { return xplchk(); }

// The reduction block: the tableau row set reduced in place in a memory
// manager and a row reduction object of its own; a part that cannot be had
// skips the rest silently.
void reduce_rows(RowSetPair* set, bool& reduced) {
  SizeClassManager* mgr = xmmnew(10, 5);
  if (mgr == nullptr) return;
  RasObj* ras = nullptr;
  rasobj_create(mgr, ras, rspair_nextrow(set) - 1);
  if (ras != nullptr) {
    xrowred(ras, set);
    reduced = true;
    rasobj_destroy(mgr, ras);
  }
  xmmdel(mgr);
}

}  // namespace

// ---- the fractional rows and the tableau row set ----

void xfrcrw(CutPassContext* ctx) {
  // 1. Both lists empty.
  ctx->nfrac = 0;
  ctx->nint = 0;
  // 2.-4. Basic integer structurals in the LP by their fractional parts.
  for (int i = 1; i <= xm; ++i) {
    const int j = xh[i];
    if (j > xn) continue;
    const std::int32_t key = xkey[j];
    if ((key & kKeyOutOfLp) || !(key & kKeyInteger)) continue;
    const double v = xbxx[i];
    const double f = v - xflr6(v);
    const double g = 1.0 - f;
    if (f <= 1e-6 || g <= 1e-6) {
      ctx->introws(++ctx->nint) = i;
    } else if (f > 0.05 && g > 0.05) {
      ctx->fracrows(++ctx->nfrac) = i;
      ctx->rowfrac(i) = f;
    }
  }
  // 5. The most fractional first.
  if (ctx->nfrac > 1) xsrtdx(ctx->rowfrac.data - 1, ctx->fracrows.data - 1, 1, ctx->nfrac);
}

void xtbset(CutPassContext* ctx, bool all) {
  RowSetPair* set = ctx->tabset;
  if (set == nullptr) return;
  // 1. The rows to take and the continuous nonbasic count.
  const int nf = ctx->nfrac;
  const int n = nf + (all ? ctx->nint : 0);
  const double k = ctx->nnb;
  // 2. The limit: L^2 k stays within 1e7 for k above 215.
  const double limit = k * k * k > 1e7 ? std::floor(std::sqrt(1e7 / k)) : 215.0;
  // 3. Row by row.
  CutPair* pair = ctx->tabrow;
  for (int t = 1; t <= n; ++t) {
    const std::int32_t idx[] = {0, t <= nf ? ctx->fracrows(t) : ctx->introws(t - nf)};
    const double one[] = {0, 1.0};
    xbtrsp(1, idx, one);
    bool unusable = false;
    xtbrow(pair, &unusable);
    sprow_set(pair->second, xgetbh(idx[1]), 1.0);
    if (unusable) {
      cutpair_init(pair);
      continue;
    }
    const bool added = rspair_add(set, pair);
    cutpair_init(pair);
    if (!added || rspair_nextrow(set) - 1 >= limit) return;
  }
}

// ---- the out-of-line steps ----

void xnbprt(CutPassContext* ctx) {
  int k = 0, p = xn;
  for (int j = 1; j <= xj && k < p; ++j) {
    if (xkey[j] & kKeyBasic) continue;
    if (xkey[j] & kKeyInteger) {
      ctx->nonbasic(p--) = j;
    } else {
      ctx->nonbasic(++k) = j;
    }
  }
  ctx->nnb = k;
}

void xtbsav(CutPassContext* ctx) {
  ctx->savobj = xlpobj;
  ctx->savbest = zbest;
  ctx->savcut = xzubnd;
  ctx->savconst = xobjcn;
  ctx->savnfrac = xnfrac;
  std::copy(xh + 1, xh + 1 + xm, ctx->savhead.data);
  std::copy(xkey + 1, xkey + 1 + xj, ctx->savkey.data);
  std::copy(xx + 1, xx + 1 + xj, ctx->savx.data);
}

void xtbres(CutPassContext* ctx) {
  xlpobj = ctx->savobj;
  zbest = ctx->savbest;
  xzubnd = ctx->savcut;
  xobjcn = ctx->savconst;
  xnfrac = ctx->savnfrac;
  std::copy(ctx->savhead.data, ctx->savhead.data + xm, xh + 1);
  std::copy(ctx->savkey.data, ctx->savkey.data + xj, xkey + 1);
  std::copy(ctx->savx.data, ctx->savx.data + xj, xx + 1);
}

void xmrprp(CutPassContext* ctx, bool& reduced) {
  RowSetPair* set = ctx->tabset;
  if (set == nullptr) return;
  // 1. Reduced, or refilled unreduced.
  if (on(ctx->sw.rowred)) {
    if (!reduced) reduce_rows(set, reduced);
  } else if (reduced) {
    rspair_init(set);
    xtbset(ctx, false);
    reduced = false;
  }
  // 2.-3. Every row: basic entries out, integer entries modulo 1 into
  //       (-1/2, 1/2], complemented, its scalar the fractional part less 1/2.
  CutPair* pair = ctx->tabrow;
  const int n = rspair_nextrow(set) - 1;
  for (int r = 1; r <= n; ++r) {
    rspair_getpair(set, pair, r);
    for (int k = 1; k <= cutpair_nnz(pair); ++k) {
      const int j = cutpair_index(pair, k);
      double v = cutpair_get(pair, j);
      if (xkey[j] & kKeyBasic) {
        v = 0.0;
      } else if (xkey[j] & kKeyInteger) {
        v -= xflr9(v);
        if (xisint(v, nullptr) & 1) {
          v = 0.0;
        } else if (v > 0.5) {
          v -= 1.0;
        }
      }
      cutpair_setval(pair, j, v);
    }
    cutpair_dropz(pair);
    cutpair_cmplmt(pair);
    const double w = -cutpair_rhs(pair);
    pair->scalar = w - 0.5 - xflr9(w);
    rspair_setpair(set, pair, r);
    cutpair_init(pair);
  }
}

// ---- the driver ----

void xtabcu(CutPassContext* ctx, Handle* pool) {
  if (ctx == nullptr) return;
  // 1. Start of the pass.
  xrtcod = 0;
  xtbstp = 0;
  xtbint = 0;
  bool reduced = false;
  // 2. The pool: the caller's, else the context's own (selected at the end),
  //    else nothing to do.
  CutPool* cp = pool != nullptr && *pool != 0 ? cpool_at(*pool) : nullptr;
  const bool own = cp == nullptr;
  if (own) cp = ctx->pool;
  if (cp == nullptr) return;
  // 3. The work vectors of the row solves, cleared once for the pass.
  std::fill(xpi2 + 1, xpi2 + 1 + xm, 0.0);
  std::fill(xpi3 + 1, xpi3 + 1 + xm, 0.0);
  std::fill(xiwork + 1, xiwork + 1 + xm, 0);
  xnpi3 = 0;
  // 4. The switches; fresh factors asked for.
  CpSwitches& sw = ctx->sw;
  copy_switches(sw);
  xlufdm = 1;
  // 5. The LP re-solved.
  resolve();
  // 6. Unscaled, with the integer side's values and copies; the factors are
  //    those of the scaled matrix.
  if (xscflg > 0) {
    --xoutlv;
    xdscl1();
    ximdsc();
    xcamapw();
    ++xoutlv;
    xlufdm = 1;
  }
  // 7. Refactorized (when due) with the basic values recomputed, which the
  //    basic system takes from xx of the nonbasic variables only: the solve
  //    left the basic values scattered into xx.
  for (int i = 1; i <= xm; ++i) xx[xh[i]] = 0.0;
  if (!(xrmsup() & 1)) return;
  // 8. The basic values into xx; integral rows marked.
  xscatb();
  xslint();
  // 9. The nonbasic partition for the families that pivot or reduce.
  if (on(sw.ras) || on(sw.par) || on(sw.lap)) xnbprt(ctx);
  // 10. The fractional rows.
  xfrcrw(ctx);
  // 11. The tableau row set for the families that work on it.
  if (on(sw.cgo) || on(sw.ras) || on(sw.lap2) || on(sw.par2) || any_multirow(sw)) xtbset(ctx);
  // 12. The LP state saved.
  xtbsav(ctx);
  // 13. The families; one family's failure never stops the next, a routine
  //     that is not built ends the pass.
  ColumnWorkArea* wk = ctx->colwk;
  const auto next = [] {
    if (stand_in_reached()) return false;
    xrtcod = 0;
    return true;
  };
  if (on(sw.gomory)) {
    xdgom(ctx, wk, cp);
    if (!next()) return;
  }
  if (on(sw.cgo)) {
    xdcgo(ctx, wk, cp);
    if (!next()) return;
  }
  if (on(sw.scg)) {
    xdscg(ctx, cp);
    if (!next()) return;
  }
  if (on(sw.lap)) {
    xdlap(ctx, wk, cp);
    if (!next()) return;
  }
  if (on(sw.ras)) {
    xdras(ctx, wk, cp);
    reduced = true;
    if (!next()) return;
  }
  if (on(sw.par)) {
    xdpar(ctx, wk, cp);
    if (!next()) return;
  }
  const bool flags = on(xtbstp) || on(xtbint);
  if ((on(sw.lap2) || on(sw.par2)) && !reduced && !flags && ctx->tabset != nullptr) {
    reduce_rows(ctx->tabset, reduced);
    reduced = true;
    if (!next()) return;
  }
  if (on(sw.lap2)) {
    xdlp2(ctx, wk, ctx->tabset, cp, &reduced);
    if (!next()) return;
  }
  if (on(sw.par2)) {
    xdpr2(ctx, wk, ctx->tabset, cp, &reduced);
    if (!next()) return;
  }
  if (any_multirow(sw) && !(on(xtbstp) || on(xtbint))) {
    xmrprp(ctx, reduced);
    if (!next()) return;
  }
  struct Multirow {
    const MrSwitch* s;
    void (*run)(CutPassContext*, CutPool*, int, int);
    void (*lifted)(CutPassContext*, CutPool*, int, int, int);
  } const multirow[] = {
      {&sw.hc, xdmrhc, nullptr},  {&sw.lhc, nullptr, xdlmrhc}, {&sw.t1, xdmrt1, nullptr},
      {&sw.lt1, nullptr, xdlmrt1}, {&sw.t2, xdmrt2, nullptr},  {&sw.lt2, nullptr, xdlmrt2},
      {&sw.t3, xdmrt3, nullptr},  {&sw.lt3, nullptr, xdlmrt3}, {&sw.sp, xdmrsp, nullptr},
      {&sw.lsp, xdlmrsp, nullptr},
  };
  for (const Multirow& f : multirow) {
    if (!on(f.s->on)) continue;
    if (f.run != nullptr) {
      f.run(ctx, cp, f.s->lo, f.s->hi);
    } else {
      f.lifted(ctx, cp, f.s->lo, f.s->hi, 10);
    }
    if (!next()) return;
  }
  // 14. The LP re-solved with fresh factors; the own pool's cuts selected.
  xlufdm = 1;
  resolve();
  if (own) xcpsel(cp);
}

// ---- interrupt poll and statistics ----

int xtbpol() {
  if (on(xtbint)) return xtbint;
  xtbint = xintrp();
  return xtbint;
}

void xtbnrm(const CutPair* pair, int id) {
  xcqnrm[id] += cutpair_sqnrmc(pair);
  xiqnrm[id] += cutpair_sqnrmi(pair);
}

void xnrmcl() {
  std::fill(xcqnrm + 1, xcqnrm + 1 + kTimedFamilies, 0.0);
  std::fill(xiqnrm + 1, xiqnrm + 1 + kTimedFamilies, 0.0);
}

void xtimcl() { std::fill(xsptim + 1, xsptim + 1 + kTimedFamilies, 0.0); }

}  // namespace orbe
