// engine/pools/arrview.h — typed array views of rank 1 and 2 over pooled
// memory (a manager chunk or a registry block), and their element kinds.
//
// A view holds the address of its first element, whether it is associated,
// the element width and rank, and per dimension the extent, the byte stride
// (column-major: element width, then width * extent 1) and the lower bound 1.
// Elements are read 1-based: a(i) or a(i, j). A view that is not associated
// stands for an absent array. The storage belongs to the manager or registry
// it came from; views are plain values and own nothing.
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

namespace orbe {

// Element kinds: floating point of 4, 8 and 16 bytes, integers of 1, 2, 4 and
// 8 bytes, logicals of 1, 2, 4 and 8 bytes (0 false, any other value true).
using Real4 = float;
using Real8 = double;
using Real16 = long double;
using Int1 = std::int8_t;
using Int2 = std::int16_t;
using Int4 = std::int32_t;
using Int8 = std::int64_t;
enum class Logical1 : std::int8_t {};
enum class Logical2 : std::int16_t {};
enum class Logical4 : std::int32_t {};
enum class Logical8 : std::int64_t {};
static_assert(sizeof(Real16) == 16, "the 16-byte floating kind needs a 16-byte long double");

template <int R>
using Shape = std::array<std::int32_t, R>;  // extents of a view: {n} or {n, k}

template <class T, int R>
struct ArrayView {
  static_assert(R == 1 || R == 2, "views have rank 1 or 2");

  T* data = nullptr;        // first element; null when not associated
  bool associated = false;  // set by allocate, resize and clone
  std::int32_t width = sizeof(T);  // bytes per element
  std::int32_t rank = R;
  std::int32_t extent[R] = {};  // elements per dimension
  std::int64_t stride[R] = {};  // bytes between neighbours per dimension
  std::int32_t lbound[R] = {};  // lower bounds (1)

  T& operator()(std::int32_t i) const
    requires(R == 1)
  {
    return data[i - 1];
  }
  T& operator()(std::int32_t i, std::int32_t j) const
    requires(R == 2)
  {
    return data[(i - 1) + static_cast<std::int64_t>(j - 1) * extent[0]];
  }
  Shape<R> shape() const {
    Shape<R> s{};
    for (int d = 0; d < R; ++d) s[d] = extent[d];
    return s;
  }
};

// Bytes of a shape of elements of `width` bytes, the extents multiplied in 64 bits.
template <int R>
std::int64_t xavbyt(std::int32_t width, const Shape<R>& shape) {
  std::int64_t n = width;
  for (int d = 0; d < R; ++d) n *= shape[d];
  return n;
}

// Bytes an associated view covers.
template <class T, int R>
std::int64_t xavbyt(const ArrayView<T, R>& a) {
  return xavbyt<R>(a.width, a.shape());
}

// Makes the view not associated.
template <class T, int R>
void xavclr(ArrayView<T, R>& a) {
  a.data = nullptr;
  a.associated = false;
}

// Sets the view over the memory at addr with the given shape.
template <class T, int R>
void xavset(ArrayView<T, R>& a, void* addr, const std::type_identity_t<Shape<R>>& shape) {
  a.data = static_cast<T*>(addr);
  a.associated = true;
  a.width = sizeof(T);
  a.rank = R;
  std::int64_t stride = sizeof(T);
  for (int d = 0; d < R; ++d) {
    a.extent[d] = shape[d];
    a.stride[d] = stride;
    a.lbound[d] = 1;
    stride *= shape[d];
  }
}

}  // namespace orbe
