// engine/pools/workarr.h — typed arrays on allocation-registry blocks.
//
// A work array is a view (arrview.h) over one whole registry block whose
// capacity, a value of the registry's size sequence, is at least the array's
// byte size (extents times width, in 64 bits). One component serves the 22
// groups: element kinds of 4, 8, 16 bytes (floating), 1, 2, 4, 8 bytes
// (integer and logical), each in rank 1 and 2; groups of equal width and
// rank give identical blocks and views. Elements are not initialised, and
// bytes beyond the array keep what they held. xga8al and xga8rl are the
// allocate and release of 8-byte reals of rank 1.
#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/pools/arrview.h"
#include "engine/pools/registry.h"

namespace orbe {

template <class T, int R>
using WorkArray = ArrayView<T, R>;

// Allocates: the array views the next slot's block (its cached block as it
// was left, when large enough); not associated when the registry yields 0.
template <class T, int R>
void xgaalc(AllocRegistry* reg, WorkArray<T, R>& a, const std::type_identity_t<Shape<R>>& shape) {
  xavclr(a);
  const Handle h = xrgget(reg, xavbyt<R>(sizeof(T), shape));
  if (h != 0) xavset(a, xhb8t4(h), shape);
}

// Resizes: a block of enough capacity only changes the view; a smaller block
// is resized keeping its contents. Not associated when that resize is
// refused (the slot stays in use with handle 0). The slot's state and the
// next slot do not change. An array not associated is left so.
template <class T, int R>
void xgarsz(AllocRegistry* reg, WorkArray<T, R>& a, const std::type_identity_t<Shape<R>>& shape) {
  if (!a.associated) return;
  const Handle h = xrggrw(reg, xhb4t8(a.data), xavbyt<R>(sizeof(T), shape));
  xavclr(a);
  if (h != 0) xavset(a, xhb8t4(h), shape);
}

// Clones: a new slot's block holding all words of the source block's
// capacity, viewed with the source's extents; not associated when refused.
template <class T, int R>
WorkArray<T, R> xgacln(AllocRegistry* reg, const WorkArray<T, R>& src) {
  WorkArray<T, R> c;
  const Handle h = xrgdup(reg, xhb4t8(src.data));
  if (h != 0) xavset(c, xhb8t4(h), src.shape());
  return c;
}

// Releases: the slot goes back to the registry keeping its block; the array
// is not associated (one that was not touches no slot).
template <class T, int R>
void xgarel(AllocRegistry* reg, WorkArray<T, R>& a) {
  Handle h = xhb4t8(a.data);
  if (a.associated) xrgrel(reg, h);
  xavclr(a);
}

// Allocate and release of 8-byte reals of rank 1.
inline void xga8al(AllocRegistry* reg, WorkArray<Real8, 1>& a, std::int32_t n) { xgaalc<Real8, 1>(reg, a, Shape<1>{n}); }
inline void xga8rl(AllocRegistry* reg, WorkArray<Real8, 1>& a) { xgarel(reg, a); }

}  // namespace orbe
