/*
 * Builds and releases the heap records behind cuts and row collections: the record itself comes
 * from xobnew, its arrays from the size-class manager passed in. The larger records nest the
 * smaller ones, so a create call works from the outer record inward and a free call releases the
 * contents before the record that points to them. The create functions return nothing; a caller
 * learns of failure by finding its slot null. A step that fails undoes what was already built, so
 * no half-built record is handed out. Free with the same manager that was used to create.
 */
#include "engine/cuts/rowobj.h"

#include <algorithm>
#include <limits>

#include "engine/pools/frame.h"
#include "engine/pools/pooled.h"

namespace orbe {

namespace {

// Builds the record in the slot and then its sparse row into the record's
// row field; on a missing row the record is freed again.
template <class T>
void with_row(SizeClassManager* mgr, T*& slot, int n, bool omitv, bool omiti, bool omitm) {
  if (!xobnew(slot, T{})) return;
  // Filled in place through the record's own field; the test below relies on sprow_create leaving
  // that field null when it fails.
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

// An array left out on request does not count as a failure: ok only drops when a wanted array
// comes back unassociated, and the later ones are then not attempted.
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
  // Only the marks get a start value here, over the array's whole extent; val and ind are not set,
  // so entries must be written before they are read.
  if (r->mark.associated) std::fill(r->mark.data, r->mark.data + r->mark.extent[0], 0);
}

// Also serves as the cleanup of a partly built row, so xparel is called for arrays that were
// omitted or never reached.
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

void cutpair_create(SizeClassManager* mgr, CutPair*& slot, int n, bool omitv, bool omiti, bool omitm) {
  if (!xobnew(slot, CutPair{})) return;
  cutrow_create(mgr, slot->cut, n, omitv, omiti, omitm);
  if (slot->cut != nullptr) sprow_create(mgr, slot->second, n, omitv, omiti, omitm);
  // One test covers both failures: second is still null when the cut could not be built, because
  // the row is then not tried.
  if (slot->second == nullptr) cutpair_free(mgr, slot);
}

void cutpair_free(SizeClassManager* mgr, CutPair*& slot) {
  if (slot == nullptr) return;
  cutrow_free(mgr, slot->cut);
  sprow_free(mgr, slot->second);
  xobfre(slot);
}

void rowstore_create(SizeClassManager* mgr, RowStore*& slot, int nz, int m, bool omitv, bool omitc) {
  if (!xobnew(slot, RowStore{})) return;
  RowStore* s = slot;
  // The upper limit keeps m + 1 below from overflowing int.
  bool ok = m >= 0 && m < std::numeric_limits<int>::max();
  if (ok && !omitv) {
    xplarr(mgr, s->val, nz);
    ok = s->val.associated;
  }
  if (ok && !omitc) {
    xplari(mgr, s->col, nz);
    ok = s->col.associated;
  }
  if (ok) {
    // One entry more than there are rows, so start(1) exists even for m = 0.
    xplari(mgr, s->start, m + 1);
    ok = s->start.associated;
  }
  if (ok) {
    xplari(mgr, s->len, m);
    ok = s->len.associated;
  }
  if (!ok) {
    rowstore_free(mgr, slot);
    return;
  }
  // The empty store: row 1 begins at position 1, in step with nextrow and nextpos.
  s->start(1) = 1;
  if (s->col.associated) std::fill(s->col.data, s->col.data + s->col.extent[0], 0);
  s->nextrow = 1;
  s->nextpos = 1;
}

void rowstore_free(SizeClassManager* mgr, RowStore*& slot) {
  if (slot == nullptr) return;
  xparel(mgr, slot->val);
  xparel(mgr, slot->col);
  xparel(mgr, slot->start);
  xparel(mgr, slot->len);
  xobfre(slot);
}

void rowset_create(SizeClassManager* mgr, RowSet*& slot, int nz, int m, int nz2, int m2, bool omitv, bool omitc,
                   bool omitrhs, bool omitlhs) {
  if (!xobnew(slot, RowSet{})) return;
  RowSet* s = slot;
  rowstore_create(mgr, s->rows, nz, m, omitv, omitc);
  bool ok = s->rows != nullptr;
  // Both sizes must be nonzero; with nz2 = 500 and m2 = 0 the field stays null and creation still
  // succeeds, so users must test it.
  const bool transposed = nz2 != 0 && m2 != 0;
  if (ok && transposed) {
    rowstore_create(mgr, s->transposed, nz2, m2, omitv, omitc);
    ok = s->transposed != nullptr;
  }
  if (ok && !omitlhs) {
    xplarr(mgr, s->lhs, m);
    ok = s->lhs.associated;
  }
  if (ok && !omitrhs) {
    xplarr(mgr, s->rhs, m);
    ok = s->rhs.associated;
  }
  // Works at any stage, since rowstore_free returns at once for a store that was not built.
  if (!ok) rowset_free(mgr, slot);
}

void rowset_free(SizeClassManager* mgr, RowSet*& slot) {
  if (slot == nullptr) return;
  rowstore_free(mgr, slot->rows);
  rowstore_free(mgr, slot->transposed);
  xparel(mgr, slot->lhs);
  xparel(mgr, slot->rhs);
  xobfre(slot);
}

void rspair_create(SizeClassManager* mgr, RowSetPair*& slot, int nz, int m) {
  if (!xobnew(slot, RowSetPair{})) return;
  RowSetPair* s = slot;
  rowstore_create(mgr, s->first, nz, m);
  bool ok = s->first != nullptr;
  if (ok) {
    xplarr(mgr, s->scal, m);
    ok = s->scal.associated;
  }
  if (ok) {
    rowstore_create(mgr, s->second, nz, m);
    ok = s->second != nullptr;
  }
  if (!ok) rspair_free(mgr, slot);
}

void rspair_free(SizeClassManager* mgr, RowSetPair*& slot) {
  if (slot == nullptr) return;
  rowstore_free(mgr, slot->first);
  xparel(mgr, slot->scal);
  rowstore_free(mgr, slot->second);
  xobfre(slot);
}

}  // namespace orbe
