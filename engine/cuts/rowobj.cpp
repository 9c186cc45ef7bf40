#include "engine/cuts/rowobj.h"

#include <algorithm>

#include "engine/pools/frame.h"
#include "engine/pools/pooled.h"

namespace orbe {

namespace {

// Builds the record in the slot and then its sparse row into the record's
// row field; on a missing row the record is freed again.
template <class T>
void with_row(SizeClassManager* mgr, T*& slot, int n, bool omitv, bool omiti, bool omitm) {
  if (!xobnew(slot, T{})) return;
  sprow_create(mgr, slot->row, n, omitv, omiti, omitm);
  if (slot->row == nullptr) xobfre(slot);
}

// Releases the record's sparse row and the record.
template <class T>
void free_with_row(SizeClassManager* mgr, T*& slot) {
  if (slot == nullptr) return;
  sprow_free(mgr, slot->row);
  xobfre(slot);
}

}  // namespace

void sprow_create(SizeClassManager* mgr, SparseRow*& slot, int n, bool omitv, bool omiti, bool omitm) {
  if (!xobnew(slot, SparseRow{})) return;
  SparseRow* r = slot;
  bool ok = true;
  if (ok && !omitv) {
    xplarr(mgr, r->val, n);
    ok = r->val.associated;
  }
  if (ok && !omiti) {
    xplari(mgr, r->ind, n);
    ok = r->ind.associated;
  }
  if (ok && !omitm) {
    xplari(mgr, r->mark, n);
    ok = r->mark.associated;
  }
  if (!ok) {
    sprow_free(mgr, slot);
    return;
  }
  if (r->mark.associated) std::fill(r->mark.data, r->mark.data + r->mark.extent[0], 0);
}

void sprow_free(SizeClassManager* mgr, SparseRow*& slot) {
  if (slot == nullptr) return;
  xparel(mgr, slot->val);
  xparel(mgr, slot->ind);
  xparel(mgr, slot->mark);
  xobfre(slot);
}

void tagrow_create(SizeClassManager* mgr, TaggedRow*& slot, int n, bool omitv, bool omiti, bool omitm) {
  with_row(mgr, slot, n, omitv, omiti, omitm);
}

void tagrow_free(SizeClassManager* mgr, TaggedRow*& slot) { free_with_row(mgr, slot); }

void cutrow_create(SizeClassManager* mgr, CutRow*& slot, int n, bool omitv, bool omiti, bool omitm) {
  with_row(mgr, slot, n, omitv, omiti, omitm);
}

void cutrow_free(SizeClassManager* mgr, CutRow*& slot) { free_with_row(mgr, slot); }

void sepcut_build(SizeClassManager* mgr, SeparatedCut*& slot, int n, bool omitv, bool omiti, bool omitm) {
  if (!xobnew(slot, SeparatedCut{})) return;
  cutrow_create(mgr, slot->cut, n, omitv, omiti, omitm);
  if (slot->cut == nullptr) xobfre(slot);
}

void sepcut_free(SizeClassManager* mgr, SeparatedCut*& slot) {
  if (slot == nullptr) return;
  cutrow_free(mgr, slot->cut);
  xobfre(slot);
}

}  // namespace orbe
