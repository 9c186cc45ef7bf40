/*
 * Assembles the state shared by the cut families of a pass, with optional parts left null when
 * their sizes are 0, and takes it all down again, also after a failed build.
 */
#include "engine/sepobjects/cpctx.h"

#include "engine/core/model.h"
#include "engine/cuts/rowobj.h"
#include "engine/pools/frame.h"
#include "engine/sepobjects/build.h"

namespace orbe {

void cpctx_create(SizeClassManager* mgr, CutPassContext*& slot, int setnz, int setrows, int poolnz, int poolcuts) {
  if (!xobnew(slot, CutPassContext{})) return;
  CutPassContext* o = slot;
  PartChain c(mgr);
  c.pair(o->tabrow, xj);
  // sepcut_build gets xj directly, so the length is checked here first.
  if (c.length(xj)) c.sub(o->out, [&] { sepcut_build(mgr, o->out, xj); });
  c.row(o->work, xj);
  // Zero sizes must bypass the chain, which would take the null part as a failure.
  if (setnz != 0 && setrows != 0) c.sub(o->tabset, [&] { rspair_create(mgr, o->tabset, setnz, setrows); });
  if (poolnz != 0 && poolcuts != 0) {
    c.sub(o->pool, [&] {
      // Local copies, because cpool_create may settle on smaller sizes than it is given.
      std::int32_t z = poolnz, k = poolcuts;
      cpool_create(mgr, o->pool, z, k);
      if (o->pool != nullptr) xcpini(o->pool);
    });
  }
  c.sub(o->colwk, [&] { colwk_create(mgr, o->colwk); });
  c.array(o->nonbasic, xn);
  c.array(o->rowfrac, xm);
  c.array(o->fracrows, xm);
  c.array(o->introws, xm);
  c.array(o->savkey, xj);
  c.array(o->savhead, xm);
  c.array(o->savx, xj);
  if (!c.ok()) cpctx_destroy(mgr, slot);
}

void cpctx_destroy(SizeClassManager* mgr, CutPassContext*& slot) {
  if (slot == nullptr) return;
  CutPassContext* o = slot;
  cutpair_free(mgr, o->tabrow);
  sepcut_free(mgr, o->out);
  sprow_free(mgr, o->work);
  rspair_free(mgr, o->tabset);
  cpool_destroy(mgr, o->pool);
  colwk_destroy(mgr, o->colwk);
  xparel(mgr, o->nonbasic);
  xparel(mgr, o->rowfrac);
  xparel(mgr, o->fracrows);
  xparel(mgr, o->introws);
  xparel(mgr, o->savkey);
  xparel(mgr, o->savhead);
  xparel(mgr, o->savx);
  xobfre(slot);
}

}  // namespace orbe
