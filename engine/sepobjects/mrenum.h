// engine/sepobjects/mrenum.h — the enumerator and accumulator records of the
// multi-row working objects (engine/sepobjects/mrobj.h).
//
// GrayEnum runs through the subsets of n positions by one flip per step (the
// sign patterns of a row combination), RadixEnum through every digit
// combination of given per-position sizes, PermEnum through the orders of n
// elements by one exchange of neighbours per step; MultiRowAcc holds a few
// dense rows of one width side by side. The records are built in pool memory
// like every working object (engine/sepobjects/build.h): the record from its
// default below, then its arrays in field order; at the first array that
// cannot be had the slot is left null and nothing is reported. The stepping
// and row operations belong to the multi-row separators; this header fixes
// the state they share with the working objects.
#pragma once

#include <cstdint>

#include "engine/pools/manager.h"
#include "engine/pools/pooled.h"

namespace orbe {

// Loopless Gray-code subset enumerator over positions 1..n (n at most the
// size K it was built with).
struct GrayEnum {
  PooledArray<Int4, 1> bits;   // K: a(1..n), the current subset, 0 or 1 per position
  PooledArray<Int4, 1> focus;  // K + 1: focus pointers f(1..n+1) of the step
  std::int32_t n = 0;          // positions in use, set by the separator
  std::int32_t last = -1;      // position flipped by the last step; -1 after a reset
};

// Mixed-radix enumerator: position 1 changes slowest.
struct RadixEnum {
  PooledArray<Int4, 1> digit;  // K: current digit of each position, counted from 1
  PooledArray<Int4, 1> radix;  // K: number of values of each position
  std::int32_t n = 0;          // positions in use, set by the separator
  std::int32_t counter = 0;    // number of the current combination, counted from 1
  std::int32_t total = 0;      // product of the radices of positions 1..n
};

// Permutations of 1..n by adjacent interchanges, each order once.
struct PermEnum {
  PooledArray<Int4, 1> order;  // K: the current permutation of 1..n
  PooledArray<Int4, 1> dir;    // K: direction of each element, +1 or -1
  PooledArray<Int4, 1> inv;    // K: inversion counter of each element
  std::int32_t n = 0;          // elements, set by the separator
  std::int32_t last = -1;      // smaller of the two places the last step exchanged; -1 after a reset
};

// Dense rows of width w in E entries of storage: row r holds column j at
// place (r - 1) * w + j. Empty: no flag set, width 0, next row 1.
struct MultiRowAcc {
  PooledArray<Real8, 1> val;  // E: value of column j of row r
  PooledArray<Int4, 1> cols;  // E: columns of row r at places (r - 1) * w + 1 .. (r - 1) * w + count(r)
  PooledArray<Int4, 1> flag;  // E: 1 where row r holds an entry for column j; 0 after construction
  PooledArray<Int4, 1> cnt;   // R: entries of each row (written before it is read)
  std::int32_t width = 0;     // row width; the separator sets it to xj before use
  std::int32_t next = 1;      // one past the last row in use
};

// A GrayEnum with bits of length K and focus pointers of length K + 1.
void grayenum_create(SizeClassManager* mgr, GrayEnum*& slot, int k);
void grayenum_free(SizeClassManager* mgr, GrayEnum*& slot);
// A RadixEnum with digits and radices of length K.
void radixenum_create(SizeClassManager* mgr, RadixEnum*& slot, int k);
void radixenum_free(SizeClassManager* mgr, RadixEnum*& slot);
// A PermEnum with order, directions and counters of length K.
void permenum_create(SizeClassManager* mgr, PermEnum*& slot, int k);
void permenum_free(SizeClassManager* mgr, PermEnum*& slot);
// A MultiRowAcc of E entries and R rows, empty: flags 1..E at 0, width 0,
// next row 1; values, columns and counts as the chunks hold them.
void mracc_create(SizeClassManager* mgr, MultiRowAcc*& slot, int e, int r);
void mracc_free(SizeClassManager* mgr, MultiRowAcc*& slot);

}  // namespace orbe
