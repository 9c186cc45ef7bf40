// The cut pool's construction, release, capacities and start.
#include "engine/cuts/cpool.h"

#include <cmath>

#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/cuts/rowobj.h"
#include "engine/pools/frame.h"
#include "engine/pools/pooled.h"
#include "engine/simplex/lpaccess.h"

namespace orbe {

namespace {

// Builds, empties and frees the record that holds the cuts and all their side arrays. Three
// visitors list the arrays, and building, releasing and, for the matrices, clearing all go through
// them, so an array missing from its visitor is neither allocated nor given back. Building retries
// at shrinking capacities until an attempt succeeds or the sizes get too small. A built pool still
// needs xcpini before its first store, since building does not fill the arrays.
const CutPool kDefault{};

// The per-cut arrays in their order, each with its element kind.
template <class F>
void each_cut_array(CutPool* p, F&& f) {
  f(p->score);
  f(p->active);
  f(p->viol);
  f(p->objpar);
  f(p->eunorm);
  f(p->pnorm);
  f(p->supnorm);
  f(p->geomean);
  f(p->intcnt);
  f(p->age);
  f(p->family);
  f(p->first);
  f(p->cls);
}

// The per-family arrays: each statistic's phase array, then its selection array.
template <class F>
void each_family_array(CutPool* p, F&& f) {
  CpStats* s = p->stats;
  const auto both = [&](auto member) {
    f(s[kCpPhase].*member);
    f(s[kCpSel].*member);
  };
  both(&CpStats::offered);
  both(&CpStats::accepted);
  both(&CpStats::added);
  both(&CpStats::nzsum);
  both(&CpStats::vsum);
  both(&CpStats::vprod);
  both(&CpStats::dsum);
  both(&CpStats::dprod);
  both(&CpStats::cmean);
  both(&CpStats::cgeo);
  both(&CpStats::imean);
  both(&CpStats::igeo);
}

template <class F>
void each_matrix(CutPool* p, F&& f) {
  f(p->dupmat);
  f(p->parmat);
  f(p->dommat);
}

void take(SizeClassManager* mgr, ArrayView<Real8, 1>& a, int n) { xplarr(mgr, a, n); }
void take(SizeClassManager* mgr, ArrayView<Int4, 1>& a, int n) { xplari(mgr, a, n); }

// One attempt at the capacities z and k: the pool in the slot, or the slot
// null and everything given back.
bool build(SizeClassManager* mgr, CutPool*& slot, int z, int k) {
  if (!xobnew(slot, kDefault)) return false;
  CutPool* p = slot;
  bool ok = true;
  rowset_create(mgr, p->rows, z, k, z, xn);
  ok = p->rows != nullptr;
  if (ok) {
    sepcut_build(mgr, p->scratch, xj);
    ok = p->scratch != nullptr;
  }
  const auto part = [&](int n) {
    return [&, n](auto& a) {
      // After the first refusal the visitors still run through the remaining arrays, but nothing
      // more is requested and ok stays false.
      if (!ok) return;
      take(mgr, a, n);
      ok = a.associated;
    };
  };
  each_cut_array(p, part(k));
  each_family_array(p, part(p->nfam));
  // With 26 families each matrix has 676 entries; cpool_fxf finds entry (2, 3) at 2 + 2 * 26 = 54.
  each_matrix(p, part(p->nfam * p->nfam));
  if (!ok) cpool_destroy(mgr, slot);
  return ok;
}

}  // namespace

void xcpsrs(CutPool* p, int set) {
  CpStats& s = p->stats[set];
  for (int f = 1; f <= p->nfam; ++f) {
    s.offered(f) = 0;
    s.accepted(f) = 0;
    s.added(f) = 0;
    s.nzsum(f) = 0;
    s.vsum(f) = 0.0;
    // Products start at 1, the neutral factor; from 0 they could never leave 0.
    s.vprod(f) = 1.0;
    s.dsum(f) = 0.0;
    s.dprod(f) = 1.0;
    s.cmean(f) = 0.0;
    s.cgeo(f) = 0.0;
    s.imean(f) = 0.0;
    s.igeo(f) = 0.0;
  }
}

Handle xcpscr(Handle pool) {
  const CutPool* p = cpool_at(pool);
  return p != nullptr ? xhb4t8(p->scratch) : 0;
}

void xcplim(std::int32_t& maxcuts, std::int32_t& maxnz) {
  maxcuts = xnzero;
  const double z = static_cast<double>(xnzmax) * xplmpl;
  // The clamp comes before the cast, which is undefined for a double outside the 32-bit range.
  // Products between 268435455 and the tested bound truncate to the same value anyway.
  maxnz = z > 268435455.875 ? 268435455 : static_cast<std::int32_t>(std::trunc(z));
}

void cpool_create(SizeClassManager* mgr, CutPool*& slot, std::int32_t& maxnz, std::int32_t& maxcuts) {
  std::int32_t z = maxnz;
  std::int32_t k = maxcuts;
  // The old slot value is overwritten without a release, so a pool still held there must be
  // destroyed first.
  slot = nullptr;
  while (!build(mgr, slot, z, k)) {
    xmmcmp(mgr);
    z = static_cast<std::int32_t>(std::trunc(0.8 * z));
    k = static_cast<std::int32_t>(std::trunc(0.8 * k));
    // The floor is tested only after a failure, so even a small request gets one attempt. From Z =
    // 2000 and K = 150 the tries are (2000, 150) and (1600, 120); the next K, 96, ends the loop.
    if (z < 1000 || k < 100) return;
  }
}

void cpool_create(SizeClassManager* mgr, Handle& slot, std::int32_t& maxnz, std::int32_t& maxcuts) {
  CutPool* p = nullptr;
  cpool_create(mgr, p, maxnz, maxcuts);
  slot = xhb4t8(p);
}

void cpool_destroy(SizeClassManager* mgr, CutPool*& slot) {
  if (slot == nullptr) return;
  CutPool* p = slot;
  rowset_free(mgr, p->rows);
  sepcut_free(mgr, p->scratch);
  const auto give_back = [mgr](auto& a) { xparel(mgr, a); };
  each_cut_array(p, give_back);
  each_family_array(p, give_back);
  each_matrix(p, give_back);
  // The record goes last because the array views and both pointers released above live inside it.
  xobfre(slot);
}

void cpool_destroy(SizeClassManager* mgr, Handle& slot) {
  CutPool* p = cpool_at(slot);
  cpool_destroy(mgr, p);
  // The call above nulls only the local pointer, so the handle is cleared here.
  slot = 0;
}

void xcpini(CutPool* p) {
  // 1. State.
  p->objnorm = p->thresh = p->best = p->time = 0.0;
  p->newcuts = p->offered = p->accepted = p->added = p->misses = 0;
  p->compressions = p->dupremoved = p->agedout = p->parremoved = p->domremoved = 0;
  p->fullcuts = p->fullnz = p->emptysel = 0;
  p->stoptotal = p->stopround = p->stopstage = p->reductions = p->stopform = 0;
  // xcpsel takes the value 1 as the first selection, when it sets the threshold and skips the
  // initial sort.
  p->selno = 1;
  // One means empty, as loops over the active list run while k < nactive; stale per-cut values are
  // therefore not visited.
  p->nactive = 1;
  // 2. No cuts; the scratch cut cleared.
  rowset_init(p->rows);
  if (p->scratch != nullptr) sepcut_init(p->scratch);
  // 3. The objective norm.
  double sq = 0.0;
  for (int j = 1; j <= xn; ++j) sq += xgetc(j) * xgetc(j);
  p->objnorm = std::sqrt(sq);
  // 4. Statistics and matrices.
  xcpsrs(p, kCpPhase);
  xcpsrs(p, kCpSel);
  each_matrix(p, [p](auto& m) {
    for (int e = 1; e <= p->nfam * p->nfam; ++e) m(e) = 0;
  });
}

// The handle must hold a pool: unlike xcpsel, this form does not test for 0.
void xcpini(Handle pool) { xcpini(cpool_at(pool)); }

}  // namespace orbe
