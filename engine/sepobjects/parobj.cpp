/*
 * Builds and releases the working objects declared in the header. Each create function first
 * obtains the record, then asks one PartChain for its parts in a fixed order, and hands the whole
 * object to its destroy function if the chain reports a failure, so the caller finds either a
 * complete object or a null slot. Create and destroy walk the arrays through the same each_array
 * overload, which keeps the two in step.
 */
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
  // Arrays indexed by basis position take xm and those indexed by variable take xj. An array
  // missing from this list would be neither allocated nor released.
  f(o.exclrow, xm);
  f(o.exclflag, xm);
  f(o.tau, xm);
  f(o.sorted, xm);
  f(o.xbar, xj);
  f(o.outlist, xm);
  f(o.outplace, xj);
  f(o.dpos, xj);
}

// The arrays of the rounding objects in their order (each of length xj).
template <class F>
void each_array(RndaObj& o, F&& f) {
  for (auto* a : {&o.bndside, &o.bndcol}) f(*a);
  f(o.second);
  // These seven share one element type and so fit one pointer list; second holds reals and needs
  // its own call.
  for (auto* a : {&o.poslist, &o.neglist, &o.mark, &o.biglist, &o.rank, &o.kstop, &o.lcount}) f(*a);
}
template <class F>
void each_array(RndbObj& o, F&& f) {
  f(o.bndside);
  f(o.bndcol);
  f(o.second);
}
// Empty because the work row and cands are handled by the shared templates, which still need an
// overload to call.
template <class F>
void each_array(RndcObj&, F&&) {}
template <class F>
void each_array(RnddObj& o, F&& f) {
  for (auto* a : {&o.bndside, &o.bndcol, &o.poslist, &o.neglist, &o.mark, &o.biglist, &o.rank, &o.kstop, &o.lcount})
    f(*a);
}

// A rounding object: its work row, its candidate values, then the rest of
// its arrays; all or nothing.
template <class T>
void rounding_create(SizeClassManager* mgr, T*& slot, void (*destroy)(SizeClassManager*, T*&)) {
  if (!xobnew(slot, T{})) return;
  T* o = slot;
  PartChain c(mgr);
  c.cut(o->work, xj);
  c.array(o->cands, xj);
  each_array(*o, [&](auto& a) { c.array(a, xj); });
  // The object may be only partly built here, so destroy also meets parts still in their initial
  // state.
  if (!c.ok()) destroy(mgr, slot);
}
template <class T>
void rounding_destroy(SizeClassManager* mgr, T*& slot) {
  if (slot == nullptr) return;
  T* o = slot;
  cutrow_free(mgr, o->work);
  xparel(mgr, o->cands);
  each_array(*o, [&](auto& a) { xparel(mgr, a); });
  // The record goes last because its parts are reached through it.
  xobfre(slot);
}

}  // namespace

void rndaobj_create(SizeClassManager* mgr, RndaObj*& slot) { rounding_create(mgr, slot, rndaobj_destroy); }
void rndaobj_destroy(SizeClassManager* mgr, RndaObj*& slot) { rounding_destroy(mgr, slot); }
void rndbobj_create(SizeClassManager* mgr, RndbObj*& slot) { rounding_create(mgr, slot, rndbobj_destroy); }
void rndbobj_destroy(SizeClassManager* mgr, RndbObj*& slot) { rounding_destroy(mgr, slot); }
void rndcobj_create(SizeClassManager* mgr, RndcObj*& slot) { rounding_create(mgr, slot, rndcobj_destroy); }
void rndcobj_destroy(SizeClassManager* mgr, RndcObj*& slot) { rounding_destroy(mgr, slot); }
void rnddobj_create(SizeClassManager* mgr, RnddObj*& slot) { rounding_create(mgr, slot, rnddobj_destroy); }
void rnddobj_destroy(SizeClassManager* mgr, RnddObj*& slot) { rounding_destroy(mgr, slot); }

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
  // Storage grows with the square of k: 100 rows need 10,000 stamps. The record does not keep k,
  // so the caller must remember it.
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
  // Counterpart of rounding_work_build; a part added there must be released here too.
  rounding_work_free(mgr, *o);
  xobfre(slot);
}

}  // namespace orbe
