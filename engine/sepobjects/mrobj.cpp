/*
 * Builds and releases the multi-row working objects from one description of their parts. each_part
 * walks a record in construction order and hands each part with its sizes to a visitor: BuildPart
 * constructs it through the chain, ReleasePart gives it back. create and release wrap that walk
 * with the record's own allocation, and the exported functions merely pick the record type. A
 * build that fails in the middle is undone by the same release that ends a complete object, so the
 * slot holds a whole object or null.
 */
#include "engine/sepobjects/mrobj.h"

#include <algorithm>

#include "engine/core/model.h"
#include "engine/pools/frame.h"
#include "engine/sepobjects/build.h"

namespace orbe {

namespace {

// The parts of a multi-row object of row dimension k (and candidate width w)
// in their order of construction, each with its sizes, to `v`: the handle
// fields in field order, then the arrays in field order with the multipliers
// before the row list. The layouts differ only in which parts they have.
template <class T, class V>
void each_part(T& o, std::int64_t k, std::int64_t w, V&& v) {
  // Sizes are formed in 64 bits: with xj at 30,000,000 and k at 100, j * (k + 1) is 3,030,000,000,
  // beyond a 32-bit int.
  const std::int64_t j = xj;
  v(o.pair, j);
  // Parts are found by field name. A new handle or array whose name is not listed here compiles
  // without complaint but is neither built nor released.
  if constexpr (requires { o.cut; }) v(o.cut, j);
  if constexpr (requires { o.workcut; }) v(o.workcut, j);
  if constexpr (requires { o.comb; }) v(o.comb, j);
  // combv stands for colv as well; a layout with only the first would not compile.
  if constexpr (requires { o.combv; }) {
    v(o.combv, k);
    v(o.colv, k);
  }
  if constexpr (requires { o.acc; }) v(o.acc, j * (k + 1), k + 1);
  if constexpr (requires { o.store; }) {
    v(o.store, j * k, k);
    v(o.tstore, j * k, j);
  }
  v(o.sign, k);
  if constexpr (requires { o.order; }) v(o.order, k);
  if constexpr (requires { o.radix; }) v(o.radix, k);
  if constexpr (requires { o.mult; }) v(o.mult, k);
  v(o.rowlist, k);
  if constexpr (requires { o.breaks; }) v(o.breaks, k + 1);
  // rowval answers for the whole group down to candcnt, so a layout that has it must declare all
  // of them. Only candtab uses w.
  if constexpr (requires { o.rowval; }) {
    v(o.rowval, k);
    v(o.support, j);
    v(o.colmark, j);
    v(o.enumcol, j);
    v(o.othercol, j);
    v(o.candval, k);
    v(o.rlo, k);
    v(o.rhi, k);
    v(o.candtab, k, w);
    v(o.candcnt, k);
  }
}

// Builds each part through the chain.
struct BuildPart {
  SizeClassManager* mgr;
  // Held by reference, so that create sees in its own chain what happened during the walk.
  PartChain& c;
  void operator()(CutPair*& h, std::int64_t n) { c.pair(h, n); }
  void operator()(CutRow*& h, std::int64_t n) { c.cut(h, n); }
  void operator()(SparseRow*& h, std::int64_t n) { c.row(h, n); }
  void operator()(RowStore*& h, std::int64_t nz, std::int64_t m) { c.store(h, nz, m); }
  void operator()(MultiRowAcc*& h, std::int64_t e, std::int64_t r) {
    // The narrowing casts run only after the chain has accepted both lengths; the create functions
    // take int.
    if (c.length(e) && c.length(r))
      c.sub(h, [&] { mracc_create(mgr, h, static_cast<int>(e), static_cast<int>(r)); });
  }
  void operator()(GrayEnum*& h, std::int64_t k) {
    if (c.length(k)) c.sub(h, [&] { grayenum_create(mgr, h, static_cast<int>(k)); });
  }
  void operator()(PermEnum*& h, std::int64_t k) {
    if (c.length(k)) c.sub(h, [&] { permenum_create(mgr, h, static_cast<int>(k)); });
  }
  void operator()(RadixEnum*& h, std::int64_t k) {
    if (c.length(k)) c.sub(h, [&] { radixenum_create(mgr, h, static_cast<int>(k)); });
  }
  template <class E>
  void operator()(PooledArray<E, 1>& a, std::int64_t n) {
    c.array(a, n);
  }
  void operator()(PooledArray<Int4, 2>& a, std::int64_t rows, std::int64_t cols) { c.table(a, rows, cols); }
};

// Releases each part that is present.
struct ReleasePart {
  SizeClassManager* mgr;
  // The pack swallows the one or two sizes each_part passes, so one visitor form fits every call.
  template <class... S>
  void operator()(CutPair*& h, S...) { cutpair_free(mgr, h); }
  template <class... S>
  void operator()(CutRow*& h, S...) { cutrow_free(mgr, h); }
  template <class... S>
  void operator()(SparseRow*& h, S...) { sprow_free(mgr, h); }
  template <class... S>
  void operator()(RowStore*& h, S...) { rowstore_free(mgr, h); }
  template <class... S>
  void operator()(MultiRowAcc*& h, S...) { mracc_free(mgr, h); }
  template <class... S>
  void operator()(GrayEnum*& h, S...) { grayenum_free(mgr, h); }
  template <class... S>
  void operator()(PermEnum*& h, S...) { permenum_free(mgr, h); }
  template <class... S>
  void operator()(RadixEnum*& h, S...) { radixenum_free(mgr, h); }
  template <class E, int R, class... S>
  void operator()(PooledArray<E, R>& a, S...) { xparel(mgr, a); }
};

template <class T>
void release(SizeClassManager* mgr, T*& slot) {
  if (slot == nullptr) return;
  // The sizes do not matter to a release.
  each_part(*slot, 0, 0, ReleasePart{mgr});
  xobfre(slot);
}

template <class T>
void create(SizeClassManager* mgr, T*& slot, int k, int w = 0) {
  constexpr bool kTable = requires(T o) { o.candtab; };
  // Types without a table get past this with the default w of 0, since kTable is false for them.
  if (kTable && w < 1) {
    slot = nullptr;
    return;
  }
  if (!xobnew(slot, T{})) return;
  PartChain c(mgr);
  each_part(*slot, k, w, BuildPart{mgr, c});
  // Return before the limit is set: after release the slot is null and must not be dereferenced.
  if (!c.ok()) {
    release(mgr, slot);
    return;
  }
  // A width of 4 lowers the limit from 10 to 4; a width of 25 leaves it at 10, since min never
  // raises it.
  if constexpr (kTable) slot->candlim = std::min(slot->candlim, w);
}

}  // namespace

void mtrgoobj_create(SizeClassManager* mgr, MtrgoObj*& slot, int k) { create(mgr, slot, k); }
void mtrgoobj_destroy(SizeClassManager* mgr, MtrgoObj*& slot) { release(mgr, slot); }
void mtrspobj_create(SizeClassManager* mgr, MtrspObj*& slot, int k) { create(mgr, slot, k); }
void mtrspobj_destroy(SizeClassManager* mgr, MtrspObj*& slot) { release(mgr, slot); }
// The lifted SP object has no candidate table, so unlike the other lifted ones it passes no width.
void mtlspobj_create(SizeClassManager* mgr, MtlspObj*& slot, int k) { create(mgr, slot, k); }
void mtlspobj_destroy(SizeClassManager* mgr, MtlspObj*& slot) { release(mgr, slot); }
void mtrt1obj_create(SizeClassManager* mgr, Mtrt1Obj*& slot, int k) { create(mgr, slot, k); }
void mtrt1obj_destroy(SizeClassManager* mgr, Mtrt1Obj*& slot) { release(mgr, slot); }
void mtrt2obj_create(SizeClassManager* mgr, Mtrt2Obj*& slot, int k) { create(mgr, slot, k); }
void mtrt2obj_destroy(SizeClassManager* mgr, Mtrt2Obj*& slot) { release(mgr, slot); }
void mtrt3obj_create(SizeClassManager* mgr, Mtrt3Obj*& slot, int k) { create(mgr, slot, k); }
void mtrt3obj_destroy(SizeClassManager* mgr, Mtrt3Obj*& slot) { release(mgr, slot); }
void mtlgoobj_create(SizeClassManager* mgr, MtlgoObj*& slot, int k, int w) { create(mgr, slot, k, w); }
void mtlgoobj_destroy(SizeClassManager* mgr, MtlgoObj*& slot) { release(mgr, slot); }
void mtlt1obj_create(SizeClassManager* mgr, Mtlt1Obj*& slot, int k, int w) { create(mgr, slot, k, w); }
void mtlt1obj_destroy(SizeClassManager* mgr, Mtlt1Obj*& slot) { release(mgr, slot); }
void mtlt2obj_create(SizeClassManager* mgr, Mtlt2Obj*& slot, int k, int w) { create(mgr, slot, k, w); }
void mtlt2obj_destroy(SizeClassManager* mgr, Mtlt2Obj*& slot) { release(mgr, slot); }
void mtlt3obj_create(SizeClassManager* mgr, Mtlt3Obj*& slot, int k, int w) { create(mgr, slot, k, w); }
void mtlt3obj_destroy(SizeClassManager* mgr, Mtlt3Obj*& slot) { release(mgr, slot); }

}  // namespace orbe
