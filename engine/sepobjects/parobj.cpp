#include "engine/sepobjects/parobj.h"

#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/pools/frame.h"
#include "engine/sepobjects/build.h"

namespace orbe {

namespace {

// The eight arrays of a ParObj in their order, each with its length.
template <class F>
void each_array(ParObj& o, F&& f) {
  f(o.exclrow, xm);
  f(o.exclflag, xm);
  f(o.tau, xm);
  f(o.sorted, xm);
  f(o.xbar, xj);
  f(o.outlist, xm);
  f(o.outplace, xj);
  f(o.dpos, xj);
}

}  // namespace

void parobj_create(SizeClassManager* mgr, ParObj*& slot) {
  if (!xobnew(slot, ParObj{})) return;
  ParObj* o = slot;
  PartChain c(mgr);
  pivot_rows_build(c, *o);
  each_array(*o, [&](auto& a, int n) { c.array(a, n); });
  if (!c.ok()) parobj_destroy(mgr, slot);
}

void parobj_destroy(SizeClassManager* mgr, ParObj*& slot) {
  if (slot == nullptr) return;
  ParObj* o = slot;
  pivot_rows_free(mgr, *o);
  each_array(*o, [&](auto& a, int) { xparel(mgr, a); });
  xobfre(slot);
}

void rasobj_create(SizeClassManager* mgr, RasObj*& slot, int k) {
  if (!xobnew(slot, RasObj{})) return;
  RasObj* o = slot;
  PartChain c(mgr);
  c.pair(o->first, xj);
  c.pair(o->second, xj);
  c.array(o->norm, k);
  c.array(o->rowstamp, k);
  c.table(o->pairstamp, k, k);
  if (!c.ok()) rasobj_destroy(mgr, slot);
}

void rasobj_destroy(SizeClassManager* mgr, RasObj*& slot) {
  if (slot == nullptr) return;
  RasObj* o = slot;
  cutpair_free(mgr, o->first);
  cutpair_free(mgr, o->second);
  xparel(mgr, o->norm);
  xparel(mgr, o->rowstamp);
  xparel(mgr, o->pairstamp);
  xobfre(slot);
}

void scgobj_create(SizeClassManager* mgr, ScgObj*& slot) {
  if (!xobnew(slot, ScgObj{})) return;
  ScgObj* o = slot;
  PartChain c(mgr);
  rounding_work_build(c, *o);
  if (!c.ok()) scgobj_destroy(mgr, slot);
}

void scgobj_destroy(SizeClassManager* mgr, ScgObj*& slot) {
  if (slot == nullptr) return;
  ScgObj* o = slot;
  rounding_work_free(mgr, *o);
  xobfre(slot);
}

}  // namespace orbe
