// engine/sepobjects/colwk.h — the column work area of the cut-row rounding:
// its scratch cut row, the per-variable work arrays of one rounding and the
// settings that steer it.
//
// Built in the caller's size-class manager like every working object
// (engine/sepobjects/build.h): a complete object in the slot or null,
// nothing reported. The cut pass context holds one for the tableau
// families of a pass; the zero-half separator builds one for its own run.
#pragma once

#include <cstdint>

#include "engine/cuts/cutrow.h"
#include "engine/cuts/rows.h"
#include "engine/pools/manager.h"
#include "engine/pools/pooled.h"

namespace orbe {

struct ColumnWorkArea {
  CutRow* work = nullptr;          // scratch row (length xj): the cut of each divisor tried in turn
  PooledArray<Real8, 1> divisors;  // xj: the candidate values c of one rounding (divisor 1/c)
  PooledArray<Int4, 1> bndside;    // xj: per column the bound of the bound substitution (+1 lower, -1 upper)
  PooledArray<Int4, 1> bndcol;     // xj: per column the integer column of the variable bound used, -1 none
  std::int32_t manydiv = 0;        // logical: more divisors than 1 are tried
  std::int32_t varbnd = -1;        // logical: the bound substitution may use variable bounds
  double bndwt = 0.9999;           // weight of the upper bound in the choice of the bound to substitute
  std::int32_t pow2 = 0;           // logical: with several divisors the divisors 1, 2, 4, 8 instead of
                                   // candidates taken from the row
  std::int32_t divlim = 0;         // with several divisors from the row: the most candidates taken
  double mineff = 1e-7;            // a rounded cut is kept only when its distance exceeds this value
  std::int32_t firstint = 0;       // position of the first integer column in the ordered base row (written by
                                   // every rounding)
};

// The work row, then the divisors and the two bound arrays; no retry.
void colwk_create(SizeClassManager* mgr, ColumnWorkArea*& slot);
// Releases the work row (its row, then its record), the three arrays and
// the record; the slot ends null. A null slot is left alone.
void colwk_destroy(SizeClassManager* mgr, ColumnWorkArea*& slot);

}  // namespace orbe
