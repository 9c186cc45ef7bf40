/*
 * Builds and releases the four records that the multi-row objects hold as parts: three enumerators
 * and an accumulator of dense rows. Each create takes a record from its defaults, runs its arrays
 * through one PartChain and asks the chain once at the end; on failure it calls its own free, so
 * the caller finds either a complete record or null. The frees accept a null slot and release the
 * arrays before the record that holds their handles.
 */
#include "engine/sepobjects/mrenum.h"

#include <algorithm>

#include "engine/pools/frame.h"
#include "engine/sepobjects/build.h"

namespace orbe {

void grayenum_create(SizeClassManager* mgr, GrayEnum*& slot, int k) {
  if (!xobnew(slot, GrayEnum{})) return;
  PartChain c(mgr);
  c.array(slot->bits, k);
  // Widened before the addition, so the largest int k does not overflow.
  c.array(slot->focus, static_cast<std::int64_t>(k) + 1);
  if (!c.ok()) grayenum_free(mgr, slot);
}

void grayenum_free(SizeClassManager* mgr, GrayEnum*& slot) {
  if (slot == nullptr) return;
  xparel(mgr, slot->bits);
  xparel(mgr, slot->focus);
  xobfre(slot);
}

void radixenum_create(SizeClassManager* mgr, RadixEnum*& slot, int k) {
  if (!xobnew(slot, RadixEnum{})) return;
  PartChain c(mgr);
  c.array(slot->digit, k);
  c.array(slot->radix, k);
  if (!c.ok()) radixenum_free(mgr, slot);
}

void radixenum_free(SizeClassManager* mgr, RadixEnum*& slot) {
  if (slot == nullptr) return;
  xparel(mgr, slot->digit);
  xparel(mgr, slot->radix);
  xobfre(slot);
}

void permenum_create(SizeClassManager* mgr, PermEnum*& slot, int k) {
  if (!xobnew(slot, PermEnum{})) return;
  PartChain c(mgr);
  c.array(slot->order, k);
  c.array(slot->dir, k);
  c.array(slot->inv, k);
  if (!c.ok()) permenum_free(mgr, slot);
}

void permenum_free(SizeClassManager* mgr, PermEnum*& slot) {
  if (slot == nullptr) return;
  xparel(mgr, slot->order);
  xparel(mgr, slot->dir);
  xparel(mgr, slot->inv);
  xobfre(slot);
}

void mracc_create(SizeClassManager* mgr, MultiRowAcc*& slot, int e, int r) {
  if (!xobnew(slot, MultiRowAcc{})) return;
  MultiRowAcc* a = slot;
  PartChain c(mgr);
  c.array(a->val, e);
  c.array(a->cols, e);
  c.array(a->flag, e);
  c.array(a->cnt, r);
  // The return is needed: mracc_free has released the record, so a would dangle in the lines
  // below.
  if (!c.ok()) {
    mracc_free(mgr, slot);
    return;
  }
  a->next = 1;
  a->width = 0;
  // The flags are the accumulator's only state read before it is written.
  std::fill(a->flag.data, a->flag.data + e, 0);
}

void mracc_free(SizeClassManager* mgr, MultiRowAcc*& slot) {
  if (slot == nullptr) return;
  xparel(mgr, slot->val);
  xparel(mgr, slot->cols);
  xparel(mgr, slot->flag);
  xparel(mgr, slot->cnt);
  xobfre(slot);
}

}  // namespace orbe
