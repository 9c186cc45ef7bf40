#include "engine/sepobjects/zhobj.h"

#include "engine/core/model.h"
#include "engine/cuts/rowobj.h"
#include "engine/pools/frame.h"
#include "engine/sepobjects/build.h"

namespace orbe {

namespace {

// The smallest sizes a shrunk build may have.
constexpr int kMinNz = 2000;
constexpr int kMinRows = 50;

// A cut pair whose cut row has length n and whose second row (an origin set
// of model rows) has length n2.
void origin_pair(SizeClassManager* mgr, CutPair*& slot, int n, int n2) {
  if (!xobnew(slot, CutPair{})) return;
  cutrow_create(mgr, slot->cut, n);
  if (slot->cut != nullptr) sprow_create(mgr, slot->second, n2);
  if (slot->second == nullptr) cutpair_free(mgr, slot);
}

// One build at the given sizes; false (slot null) when a part was refused.
bool build(SizeClassManager* mgr, ZhObj*& slot, int nz, int m) {
  if (!xobnew(slot, ZhObj{})) return false;
  ZhObj* o = slot;
  PartChain c(mgr);
  if (c.length(nz) && c.length(m))
    c.sub(o->sys, [&] { rowset_create(mgr, o->sys, nz, m, nz, xn, false, false, false, true); });
  if (c.length(nz) && c.length(m))
    c.sub(o->origin, [&] { rowstore_create(mgr, o->origin, nz, m, true, false); });
  c.array(o->xbar, xn);
  c.array(o->slack, m);
  c.array(o->rowpos, m);
  c.array(o->colpos, xn);
  c.array(o->actrows, m);
  c.array(o->actcols, xn);
  // The origin sets list model rows, so their rows span xm even when the
  // system was shrunk below it.
  if (c.length(xj) && c.length(xm)) {
    c.sub(o->pa, [&] { origin_pair(mgr, o->pa, xj, xm); });
    c.sub(o->pb, [&] { origin_pair(mgr, o->pb, xj, xm); });
  }
  if (c.length(m)) {
    c.sub(o->ca, [&] { tagrow_create(mgr, o->ca, m); });
    c.sub(o->cb, [&] { tagrow_create(mgr, o->cb, m); });
  }
  if (c.length(xj)) c.sub(o->cut, [&] { sepcut_build(mgr, o->cut, xj); });
  if (c.ok()) return true;
  zhobj_destroy(mgr, slot);
  return false;
}

}  // namespace

void zhobj_create(SizeClassManager* mgr, ZhObj*& slot, int nz, int m) {
  slot = nullptr;
  while (!build(mgr, slot, nz, m)) {
    nz = static_cast<int>(0.8 * nz);
    m = static_cast<int>(0.8 * m);
    if (nz < kMinNz || m < kMinRows) return;
  }
}

void zhobj_limits(ZhObj* obj, int rows, int positions) {
  obj->rowlim = rows;
  obj->poslim = positions;
}

void zhobj_destroy(SizeClassManager* mgr, ZhObj*& slot) {
  if (slot == nullptr) return;
  ZhObj* o = slot;
  rowset_free(mgr, o->sys);
  rowstore_free(mgr, o->origin);
  xparel(mgr, o->xbar);
  xparel(mgr, o->slack);
  xparel(mgr, o->rowpos);
  xparel(mgr, o->colpos);
  xparel(mgr, o->actrows);
  xparel(mgr, o->actcols);
  cutpair_free(mgr, o->pa);
  cutpair_free(mgr, o->pb);
  tagrow_free(mgr, o->ca);
  tagrow_free(mgr, o->cb);
  sepcut_free(mgr, o->cut);
  xobfre(slot);
}

}  // namespace orbe
