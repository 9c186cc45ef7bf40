/*
 * Builds and releases the working object of the lift-and-project separator. Create and destroy
 * pass over the same array list, so an array added there is both built and released; the rows are
 * handled apart from it, ahead of the arrays in both directions.
 */
#include "engine/sepobjects/lapobj.h"

#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/pools/frame.h"
#include "engine/sepobjects/build.h"

namespace orbe {

namespace {

// The 19 arrays in their order, each with its length.
template <class F>
void each_array(LapObj& o, F&& f) {
  f(o.bpvar, xn);
  f(o.bpval, xn);
  f(o.poslist, xn);
  f(o.neglist, xn);
  f(o.rowok, xm);
  f(o.exclrow, xm);
  f(o.cand, xj);
  f(o.rva, xm);
  f(o.rvb, xm);
  f(o.rvc, xm);
  f(o.rvd, xm);
  f(o.xbar, xj);
  f(o.wt, xj);
  f(o.nbcand, xn);
  f(o.nbplace, xj);
  f(o.pert, xn);
  f(o.valrows, xm);
  f(o.valmark, xm);
  f(o.dpos, xj);
}

}  // namespace

void lapobj_create(SizeClassManager* mgr, LapObj*& slot) {
  if (!xobnew(slot, LapObj{})) return;
  LapObj* o = slot;
  PartChain c(mgr);
  pivot_rows_build(c, *o);
  each_array(*o, [&](auto& a, int n) { c.array(a, n); });
  // Checked once, after the whole walk; destroy takes the partly built record and nulls the slot.
  if (!c.ok()) lapobj_destroy(mgr, slot);
}

void lapobj_destroy(SizeClassManager* mgr, LapObj*& slot) {
  if (slot == nullptr) return;
  LapObj* o = slot;
  pivot_rows_free(mgr, *o);
  each_array(*o, [&](auto& a, int) { xparel(mgr, a); });
  xobfre(slot);
}

}  // namespace orbe
