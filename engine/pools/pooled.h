// engine/pools/pooled.h — typed arrays on manager chunks.
//
// A pooled array is a view (arrview.h) over one chunk of a size-class
// manager, of rounded size xplrnd(extents * width). One component serves the
// 22 members: element kinds of 4, 8, 16 bytes (floating), 1, 2, 4, 8 bytes
// (integer and logical), each in rank 1 and 2. Two rank-1 kinds, 8-byte
// floating and 4-byte integer, have no generic allocate; theirs are the
// builders of the working objects' arrays, xplarr and xplari. All have
// resize, clone and release.
// Elements are not initialised. Copies between chunks move exactly the
// rounded byte size.
#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/pools/arrview.h"
#include "engine/pools/manager.h"

namespace orbe {

template <class T, int R>
using PooledArray = ArrayView<T, R>;

// Whether the member of kind T and rank R has an allocate.
template <class T, int R>
inline constexpr bool kPaAllocates = !(R == 1 && (std::is_same_v<T, Real8> || std::is_same_v<T, Int4>));

namespace pooled_detail {
// The array views a new chunk of the shape's rounded size, or is not
// associated when the chunk is refused.
template <class T, int R>
void take(SizeClassManager* mgr, PooledArray<T, R>& a, const std::type_identity_t<Shape<R>>& shape) {
  xavclr(a);
  std::int64_t s = xavbyt<R>(sizeof(T), shape);
  const Handle h = xmmget(mgr, s);
  if (h != 0) xavset(a, xhb8t4(h), shape);
}
}  // namespace pooled_detail

// Allocates: the array views a new chunk of the rounded size with the given
// shape, or is not associated when the chunk is refused.
template <class T, int R>
  requires kPaAllocates<T, R>
void xpaalc(SizeClassManager* mgr, PooledArray<T, R>& a, const std::type_identity_t<Shape<R>>& shape) {
  pooled_detail::take(mgr, a, shape);
}

// The arrays of the working objects: a rank-1 array of n 8-byte reals
// (xplarr) or 4-byte integers (xplari), elements 1..n, on a chunk of
// xplrnd(n * width) bytes; length 0 takes a 4-byte chunk and counts as
// allocated. Not associated when the chunk is refused or n is negative.
inline void xplarr(SizeClassManager* mgr, PooledArray<Real8, 1>& a, std::int32_t n) {
  xavclr(a);
  if (n >= 0) pooled_detail::take(mgr, a, {n});
}
inline void xplari(SizeClassManager* mgr, PooledArray<Int4, 1>& a, std::int32_t n) {
  xavclr(a);
  if (n >= 0) pooled_detail::take(mgr, a, {n});
}

// Resizes: equal rounded sizes keep the chunk under the new shape; otherwise
// the leading min(old, new) rounded bytes move to a new chunk and the old one
// is given back. A refused chunk leaves the array not associated (the old
// contents are given back with the old chunk). An array not associated is
// left so.
template <class T, int R>
void xparsz(SizeClassManager* mgr, PooledArray<T, R>& a, const std::type_identity_t<Shape<R>>& shape) {
  if (!a.associated) return;
  std::int64_t olds = xavbyt(a);
  std::int64_t news = xavbyt<R>(sizeof(T), shape);
  const Handle h = xmmrsz(mgr, xhb4t8(a.data), olds, news);
  xavclr(a);
  if (h != 0) xavset(a, xhb8t4(h), shape);
}

// Clones: a new chunk of the source's shape holding a copy of its rounded
// bytes; not associated when the chunk is refused or the source is.
template <class T, int R>
PooledArray<T, R> xpacln(SizeClassManager* mgr, const PooledArray<T, R>& src) {
  PooledArray<T, R> c;
  if (!src.associated) return c;
  std::int64_t s = xavbyt(src);
  const Handle h = xmmget(mgr, s, xhb4t8(src.data));
  if (h != 0) xavset(c, xhb8t4(h), src.shape());
  return c;
}

// Releases: the chunk goes back to its class's pool (when the class has one)
// and the array is not associated.
template <class T, int R>
void xparel(SizeClassManager* mgr, PooledArray<T, R>& a) {
  std::int64_t s = xavbyt(a);
  if (a.associated) xmmput(mgr, xhb4t8(a.data), s);
  xavclr(a);
}

}  // namespace orbe
