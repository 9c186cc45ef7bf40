// The drivers of the tableau and multi-row cut families on their three
// frames: single rows of the fractional row list, the rows of the tableau
// row set, and groups of rows of that set.
#include "engine/separators/tabfam.h"

#include <cstdint>

#include "engine/core/params.h"
#include "engine/core/progress.h"
#include "engine/cuts/sprow.h"
#include "engine/lu/lufile.h"
#include "engine/pools/manager.h"
#include "engine/separators/cutrnd.h"
#include "engine/separators/tabcut.h"
#include "engine/simplex/basrenew.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpsetup.h"
#include "engine/simplex/lpstate.h"

namespace orbe {

namespace {

inline std::int32_t logical(bool b) { return b ? -1 : 0; }
inline bool on(std::int32_t l) { return (l & 1) != 0; }

// Separator ids of the families (the cut pool's family numbers).
enum Family : int {
  kGomory = 1,
  kStrongCg = 7,
  kLiftProject = 10,
  kLiftProject2 = 11,
  kReduceSplit = 12,
  kPivotReduce = 13,
  kPivotReduce2 = 14,
  kCombinedGomory = 15,
  kMrHc = 16,
  kMrT1 = 17,
  kMrT2 = 18,
  kMrT3 = 19,
  kMrSp = 20,
  kLiftedHc = 21,
  kLiftedT1 = 22,
  kLiftedT2 = 23,
  kLiftedT3 = 24,
  kLiftedSp = 25,
};

bool stopped() { return on(xtbstp) || on(xtbint); }

int rows_of(const RowSetPair* set) { return set == nullptr ? 0 : rspair_nextrow(set) - 1; }

// A memory manager and a working object built in it by `make`; both are
// released by `end` (the object first). `ok` is false when either could
// not be had, and then nothing is left.
template <class Obj>
struct Frame {
  SizeClassManager* mgr = nullptr;
  Obj* obj = nullptr;
  void (*destroy)(SizeClassManager*, Obj*&) = nullptr;
  template <class Make>
  Frame(Make make, void (*del)(SizeClassManager*, Obj*&)) : destroy(del) {
    mgr = xmmnew(10, 5);
    if (mgr != nullptr) make(mgr, obj);
    if (obj == nullptr) end();
  }
  bool ok() const { return obj != nullptr; }
  void end() {
    if (obj != nullptr) destroy(mgr, obj);
    if (mgr != nullptr) xmmdel(mgr);
  }
};

// The separator made a base row in the context's pair: dropped (the pair
// cleared) when cleaning rejects it or leaves it empty.
bool usable(CutPair* pair) {
  if (cutpair_clean(pair) && cutpair_nnz(pair) > 0) return true;
  cutpair_init(pair);
  return false;
}

// The output cut to the pool with the family's id; the pool's refusal into
// xtbstp; the cut emptied. False when the family must stop: the pool
// refused, or an interrupt is seen (polled while none has been).
bool hand_over(CutPassContext* ctx, CutPool* pool, int id) {
  sepcut_setsep(ctx->out, id);
  xtbstp = logical(!xcpadd(pool, ctx->out));
  sepcut_init(ctx->out);
  if (on(xtbstp)) return false;
  if (!on(xtbint)) xtbint = xintrp();
  return !on(xtbint);
}

// The base row in the pair rounded into the output cut and handed over; the
// pair cleared. False when the family must stop.
bool round_and_hand_over(CutPassContext* ctx, ColumnWorkArea* wk, CutPool* pool, int id) {
  CutPair* pair = ctx->tabrow;
  if (!usable(pair)) return true;
  xrndcu(wk, pair->cut, ctx->out);
  cutpair_init(pair);
  return hand_over(ctx, pool, id);
}

// The LP state of the pass back after a row that pivoted: the saved state,
// its status bits, fresh factors, and the basic values recomputed and
// scattered. The basic system takes xx of every variable, so the basic ones
// hold 0 while it is solved. False when the refactorization failed.
bool restore_lp(CutPassContext* ctx) {
  xtbres(ctx);
  xsetxx();
  if (xrtcod != 0) return false;
  for (int i = 1; i <= xm; ++i) xx[xh[i]] = 0.0;
  xlufdm = 1;
  const bool ok = (xrmsup() & 1) != 0;
  xlufdm = 0;
  if (ok) xrcbas();
  if (!ok || xrtcod != 0) {
    xtbres(ctx);  // the saved values at least, for the next row's restore
    return false;
  }
  xscatb();
  return true;
}

// One row of the lift-and-project or pivot-and-reduce families: the
// disjunction in the context's work row handed to the separator, the work
// row cleared, the LP restored, the base row rounded and handed over.
template <class Obj>
bool pivoting_row(CutPassContext* ctx, ColumnWorkArea* wk, CutPool* pool, Obj* obj,
                  void (*sep)(Obj*, CutPair*, const SparseRow*), int id) {
  sep(obj, ctx->tabrow, ctx->work);
  sprow_clear(ctx->work);
  if (!restore_lp(ctx)) {
    cutpair_init(ctx->tabrow);
    return true;
  }
  return round_and_hand_over(ctx, wk, pool, id);
}

// Lift & project (10) and pivot & reduce (13): the disjunction of the t-th
// fractional row's basic variable (as saved) with multiplier 1.
template <class Obj>
void single_pivoting(CutPassContext* ctx, ColumnWorkArea* wk, CutPool* pool, Frame<Obj>& f,
                     void (*sep)(Obj*, CutPair*, const SparseRow*), int id) {
  for (int t = 1; t <= ctx->nfrac && t <= ctx->sw.maxfrac; ++t) {
    sprow_set(ctx->work, ctx->savhead(ctx->fracrows(t)), 1.0);
    if (!pivoting_row(ctx, wk, pool, f.obj, sep, id)) break;
  }
}

// Lift & project v2 (11) and pivot & reduce v2 (14): the multiplier rows of
// the set, reduced first unless `reduced` says they are; the reduction
// object goes after the working object.
template <class Obj>
void set_pivoting(CutPassContext* ctx, ColumnWorkArea* wk, RowSetPair* set, CutPool* pool, const bool* reduced,
                  Frame<Obj>& f, void (*sep)(Obj*, CutPair*, const SparseRow*), int id) {
  if (set == nullptr) return;
  RasObj* ras = nullptr;
  if (reduced == nullptr || !*reduced) {
    rasobj_create(f.mgr, ras, rows_of(set));
    if (ras == nullptr) return;
    xtscal.rowred(ras, set);
  }
  const int n = rows_of(set);
  for (int r = 1; r <= n && r <= ctx->sw.maxfrac; ++r) {
    rowstore_getrow(set->second, ctx->work, r);
    if (!pivoting_row(ctx, wk, pool, f.obj, sep, id)) break;
  }
  if (f.obj != nullptr) f.destroy(f.mgr, f.obj);
  if (ras != nullptr) rasobj_destroy(f.mgr, ras);
}

// The multi-row frame: groups of d consecutive rows of the tableau row set,
// d from lo to hi; at most calls-per-dimension separator calls for each d
// and calls-in-total in all.
template <class Obj>
void multirow(CutPassContext* ctx, CutPool* pool, int lo, int hi, int id, Frame<Obj>&& f,
              void (*sep)(Obj*, RowSetPair*, SeparatedCut*, int, int)) {
  if (!f.ok()) return;
  xscatb();
  RowSetPair* set = ctx->tabset;
  int total = 0;
  bool done = set == nullptr;
  for (int d = lo; d <= hi && !done; ++d) {
    const int n = rows_of(set);
    const int groups = (n + d - 1) / d;
    int calls = 0;
    int start = 1;
    for (int g = 1; g <= groups; ++g) {
      sep(f.obj, set, ctx->out, d, start);
      sepcut_setsep(ctx->out, id);
      xtbstp = logical(!xcpadd(pool, ctx->out));
      sepcut_init(ctx->out);
      done = on(xtbstp);
      if (done) break;
      ++calls;
      ++total;
      // The last call for this d: neither the total nor the interrupt is
      // looked at for it (an interrupt seen before still ends the family).
      if (calls >= ctx->sw.rowlim1) {
        done = on(xtbint);
        break;
      }
      done = total >= ctx->sw.rowlim2;
      if (done) break;
      if (!on(xtbint)) xtbint = xintrp();
      done = on(xtbint);
      if (done) break;
      start += d;
    }
  }
  f.end();
}

}  // namespace

// ---- single-row families ----

void xdgom(CutPassContext* ctx, ColumnWorkArea* wk, CutPool* pool) {
  if (stopped()) return;
  // The rounding measures cuts at the LP point: the basic values into xx.
  xscatb();
  CutPair* pair = ctx->tabrow;
  for (int t = 1; t <= ctx->nfrac && t <= ctx->sw.maxfrac; ++t) {
    const int i = ctx->fracrows(t);
    const std::int32_t idx[] = {0, i};
    const double one[] = {0.0, 1.0};
    xbtrsp(1, idx, one);
    bool unusable = false;
    xtscal.tbrow(pair, &unusable, TabRowOpts{});
    if (unusable) {
      cutpair_init(pair);
      continue;
    }
    sprow_set(pair->second, xgetbh(i), 1.0);
    if (!round_and_hand_over(ctx, wk, pool, kGomory)) break;
  }
}

void xdscg(CutPassContext* ctx, CutPool* pool) {
  if (stopped()) return;
  Frame<ScgObj> f([](SizeClassManager* m, ScgObj*& o) { scgobj_create(m, o); }, scgobj_destroy);
  if (!f.ok()) return;
  xscatb();
  CutPair* pair = ctx->tabrow;
  for (int t = 1; t <= ctx->nfrac && t <= ctx->sw.maxfrac; ++t) {
    const std::int32_t idx[] = {0, ctx->fracrows(t)};
    const double one[] = {0.0, 1.0};
    xbtrsp(1, idx, one);
    xtscal.tbscg(pair, TabRowOpts{});
    if (!usable(pair)) continue;
    xtscal.scg(f.obj, pair, ctx->out);
    cutpair_init(pair);
    if (!hand_over(ctx, pool, kStrongCg)) break;
  }
  f.end();
}

void xdlap(CutPassContext* ctx, ColumnWorkArea* wk, CutPool* pool) {
  if (stopped()) return;
  Frame<LapObj> f([](SizeClassManager* m, LapObj*& o) { lapobj_create(m, o); }, lapobj_destroy);
  if (!f.ok()) return;
  single_pivoting(ctx, wk, pool, f, xtscal.lap, kLiftProject);
  f.end();
}

void xdpar(CutPassContext* ctx, ColumnWorkArea* wk, CutPool* pool) {
  if (stopped()) return;
  Frame<ParObj> f([](SizeClassManager* m, ParObj*& o) { parobj_create(m, o); }, parobj_destroy);
  if (!f.ok()) return;
  single_pivoting(ctx, wk, pool, f, xtscal.par, kPivotReduce);
  f.end();
}

// ---- row-set families ----

void xdras(CutPassContext* ctx, ColumnWorkArea* wk, CutPool* pool) {
  if (stopped() || ctx->tabset == nullptr) return;
  RowSetPair* set = ctx->tabset;
  const int k = rows_of(set);
  Frame<RasObj> f([k](SizeClassManager* m, RasObj*& o) { rasobj_create(m, o, k); }, rasobj_destroy);
  if (!f.ok()) return;
  xtscal.rowred(f.obj, set);
  const int n = rows_of(set);
  for (int r = 1; r <= n && r <= ctx->sw.maxfrac; ++r) {
    rspair_getpair(set, ctx->tabrow, r);
    if (!round_and_hand_over(ctx, wk, pool, kReduceSplit)) break;
  }
  f.end();
}

void xdcgo(CutPassContext* ctx, ColumnWorkArea* wk, CutPool* pool) {
  if (stopped() || ctx->tabset == nullptr) return;
  Frame<CgoObj> f([](SizeClassManager* m, CgoObj*& o) { cgoobj_create(m, o, 3); }, cgoobj_destroy);
  if (!f.ok()) return;
  RowSetPair* set = ctx->tabset;
  const int n = rows_of(set);
  for (int k = 1; k <= n && k <= ctx->sw.maxfrac; ++k) {
    xtscal.cgo(f.obj, set, ctx->tabrow, k);
    if (!round_and_hand_over(ctx, wk, pool, kCombinedGomory)) break;
  }
  f.end();
}

void xdlp2(CutPassContext* ctx, ColumnWorkArea* wk, RowSetPair* set, CutPool* pool, const bool* reduced) {
  if (stopped()) return;
  Frame<LapObj> f([](SizeClassManager* m, LapObj*& o) { lapobj_create(m, o); }, lapobj_destroy);
  if (!f.ok()) return;
  set_pivoting(ctx, wk, set, pool, reduced, f, xtscal.lap, kLiftProject2);
  f.end();
}

void xdpr2(CutPassContext* ctx, ColumnWorkArea* wk, RowSetPair* set, CutPool* pool, const bool* reduced) {
  if (stopped()) return;
  Frame<ParObj> f([](SizeClassManager* m, ParObj*& o) { parobj_create(m, o); }, parobj_destroy);
  if (!f.ok()) return;
  set_pivoting(ctx, wk, set, pool, reduced, f, xtscal.par, kPivotReduce2);
  f.end();
}

// ---- multi-row families ----

void xdmrhc(CutPassContext* ctx, CutPool* pool, int lo, int hi) {
  if (stopped()) return;
  multirow(ctx, pool, lo, hi, kMrHc,
           Frame<MtrgoObj>([hi](SizeClassManager* m, MtrgoObj*& o) { mtrgoobj_create(m, o, hi); }, mtrgoobj_destroy),
           xtscal.mrhc);
}

void xdlmrhc(CutPassContext* ctx, CutPool* pool, int lo, int hi, int shift) {
  if (stopped()) return;
  multirow(ctx, pool, lo, hi, kLiftedHc,
           Frame<MtlgoObj>([hi, shift](SizeClassManager* m, MtlgoObj*& o) { mtlgoobj_create(m, o, hi, shift); },
                           mtlgoobj_destroy),
           xtscal.lmrhc);
}

void xdmrt1(CutPassContext* ctx, CutPool* pool, int lo, int hi) {
  if (stopped()) return;
  multirow(ctx, pool, lo, hi, kMrT1,
           Frame<Mtrt1Obj>([hi](SizeClassManager* m, Mtrt1Obj*& o) { mtrt1obj_create(m, o, hi); }, mtrt1obj_destroy),
           xtscal.mrt1);
}

void xdlmrt1(CutPassContext* ctx, CutPool* pool, int lo, int hi, int shift) {
  if (stopped()) return;
  multirow(ctx, pool, lo, hi, kLiftedT1,
           Frame<Mtlt1Obj>([hi, shift](SizeClassManager* m, Mtlt1Obj*& o) { mtlt1obj_create(m, o, hi, shift); },
                           mtlt1obj_destroy),
           xtscal.lmrt1);
}

void xdmrt2(CutPassContext* ctx, CutPool* pool, int lo, int hi) {
  if (stopped()) return;
  multirow(ctx, pool, lo, hi, kMrT2,
           Frame<Mtrt2Obj>([hi](SizeClassManager* m, Mtrt2Obj*& o) { mtrt2obj_create(m, o, hi); }, mtrt2obj_destroy),
           xtscal.mrt2);
}

void xdlmrt2(CutPassContext* ctx, CutPool* pool, int lo, int hi, int shift) {
  if (stopped()) return;
  multirow(ctx, pool, lo, hi, kLiftedT2,
           Frame<Mtlt2Obj>([hi, shift](SizeClassManager* m, Mtlt2Obj*& o) { mtlt2obj_create(m, o, hi, shift); },
                           mtlt2obj_destroy),
           xtscal.lmrt2);
}

void xdmrt3(CutPassContext* ctx, CutPool* pool, int lo, int hi) {
  if (stopped()) return;
  multirow(ctx, pool, lo, hi, kMrT3,
           Frame<Mtrt3Obj>([hi](SizeClassManager* m, Mtrt3Obj*& o) { mtrt3obj_create(m, o, hi); }, mtrt3obj_destroy),
           xtscal.mrt3);
}

void xdlmrt3(CutPassContext* ctx, CutPool* pool, int lo, int hi, int shift) {
  if (stopped()) return;
  multirow(ctx, pool, lo, hi, kLiftedT3,
           Frame<Mtlt3Obj>([hi, shift](SizeClassManager* m, Mtlt3Obj*& o) { mtlt3obj_create(m, o, hi, shift); },
                           mtlt3obj_destroy),
           xtscal.lmrt3);
}

void xdmrsp(CutPassContext* ctx, CutPool* pool, int lo, int hi) {
  if (stopped()) return;
  multirow(ctx, pool, lo, hi, kMrSp,
           Frame<MtrspObj>([hi](SizeClassManager* m, MtrspObj*& o) { mtrspobj_create(m, o, hi); }, mtrspobj_destroy),
           xtscal.mrsp);
}

void xdlmrsp(CutPassContext* ctx, CutPool* pool, int lo, int hi) {
  if (stopped()) return;
  multirow(ctx, pool, lo, hi, kLiftedSp,
           Frame<MtlspObj>([hi](SizeClassManager* m, MtlspObj*& o) { mtlspobj_create(m, o, hi); }, mtlspobj_destroy),
           xtscal.lmrsp);
}

}  // namespace orbe
