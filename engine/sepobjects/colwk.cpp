/*
 * Builds the rounding's work area through the shared rounding_work_build and releases it through
 * rounding_work_free, so a change to the parts belongs in both of those.
 */
#include "engine/sepobjects/colwk.h"

#include "engine/core/model.h"
#include "engine/cuts/rowobj.h"
#include "engine/pools/frame.h"
#include "engine/sepobjects/build.h"

namespace orbe {

void colwk_create(SizeClassManager* mgr, ColumnWorkArea*& slot) {
  if (!xobnew(slot, ColumnWorkArea{})) return;
  ColumnWorkArea* o = slot;
  PartChain c(mgr);
  rounding_work_build(c, *o);
  if (!c.ok()) colwk_destroy(mgr, slot);
}

void colwk_destroy(SizeClassManager* mgr, ColumnWorkArea*& slot) {
  if (slot == nullptr) return;
  ColumnWorkArea* o = slot;
  rounding_work_free(mgr, *o);
  xobfre(slot);
}

}  // namespace orbe
