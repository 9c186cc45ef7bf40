// engine/core/memview.h — typed, 1-based views of work-memory elements.
//
// The work-memory block is one array of 8-byte elements. Each named array has
// an address variable set so that index 1 is its first element; 32-bit integer
// arrays pack two entries per element. Some routines reuse a block of one type
// as scratch of another (a real block as integer pairs): they take that view
// through as_ints / as_reals so the intent is visible. The engine is built
// with -fno-strict-aliasing.
#pragma once

#include <cstdint>
#include <cstring>

namespace orbe {

using elem_t = double;  // one element of the work-memory block

// Address variable for an array whose first entry is `first`: p[1] == *first.
// The block keeps a spare element in front of its first array, so the pointer
// never lies before the allocation.
template <class T>
inline T* base1(void* first) {
  return static_cast<T*>(first) - 1;
}

// Reinterprets the 1-based real array `r` (r[1] first) as a 1-based array of
// 32-bit integers over the same memory (two integers per element).
inline std::int32_t* as_ints(double* r) { return base1<std::int32_t>(r + 1); }
// Reinterprets a 1-based integer array as 1-based reals over the same memory;
// the integer array must start on an element boundary.
inline double* as_reals(std::int32_t* k) { return base1<double>(k + 1); }
// Reinterprets a 1-based array as signed bytes (status-code blocks).
inline std::int8_t* as_bytes(double* r) { return base1<std::int8_t>(r + 1); }

}  // namespace orbe
