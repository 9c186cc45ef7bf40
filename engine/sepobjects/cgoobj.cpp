/*
 * Builds and releases the work object for combining k rows: creation fills the record part by part
 * through a PartChain and calls the destroy function when a part is missing, which must therefore
 * cope with a half-built object.
 */
#include "engine/sepobjects/cgoobj.h"

#include "engine/core/model.h"
#include "engine/pools/frame.h"
#include "engine/sepobjects/build.h"

namespace orbe {

void cgoobj_create(SizeClassManager* mgr, CgoObj*& slot, int k) {
  if (!xobnew(slot, CgoObj{})) return;
  CgoObj* o = slot;
  o->k = k;
  const std::int64_t k1 = static_cast<std::int64_t>(k) + 1;
  PartChain c(mgr);
  c.pair(o->first, xj);
  c.pair(o->second, xj);
  // For k = 3 this asks for 32 positions and 4 rows, formed in 64 bits.
  for (RowStore*& s : o->store) c.store(s, (2 * k1) * k1, k1);
  for (SparseRow*& r : o->work) c.row(r, k1);
  c.array(o->mult, k);
  c.array(o->intmult, k1);
  c.array(o->denom, k1);
  if (!c.ok()) cgoobj_destroy(mgr, slot);
}

void cgoobj_destroy(SizeClassManager* mgr, CgoObj*& slot) {
  if (slot == nullptr) return;
  CgoObj* o = slot;
  cutpair_free(mgr, o->first);
  cutpair_free(mgr, o->second);
  for (RowStore*& s : o->store) rowstore_free(mgr, s);
  for (SparseRow*& r : o->work) sprow_free(mgr, r);
  xparel(mgr, o->mult);
  xparel(mgr, o->intmult);
  xparel(mgr, o->denom);
  xobfre(slot);
}

}  // namespace orbe
