// engine/sepobjects/cgoobj.h — the working object of the combined Gomory
// separator, which combines k tableau rows of the pass's row set with
// rational multipliers before it rounds the combination into a cut.
//
// Built in the caller's size-class manager like every working object
// (engine/sepobjects/build.h): a complete object in the slot or null, nothing
// reported. The family's driver builds it with k = 3 in a manager of its own
// and destroys the object, then the manager, after the run.
#pragma once

#include <cstdint>

#include "engine/cuts/rows.h"
#include "engine/cuts/rowset.h"
#include "engine/pools/manager.h"
#include "engine/pools/pooled.h"

namespace orbe {

struct CgoObj {
  CutPair* first = nullptr;        // first tableau row of a combination (rows of length xj)
  CutPair* second = nullptr;       // second tableau row of a combination
  RowStore* store[4] = {};         // work matrices of the multiplier computation: 2(k+1)^2 positions, k+1 rows
  SparseRow* work[3] = {};         // work rows of the multiplier computation, length k+1
  PooledArray<Real8, 1> mult;      // k: the real multiplier of each combined row
  PooledArray<Real8, 1> intmult;   // k+1: the multipliers of magnitude 1e-9 or more as integers over their
                                   // common denominator, followed by that denominator
  PooledArray<Real8, 1> denom;     // k+1: denominators of the multipliers' rational approximations
  std::int32_t k = 3;              // combination size
};

// The object for combinations of k rows: the two pairs, the four stores,
// the three work rows, then the three arrays.
void cgoobj_create(SizeClassManager* mgr, CgoObj*& slot, int k);
// Releases pairs, stores and work rows (each when present), the arrays and
// the record; the slot ends null.
void cgoobj_destroy(SizeClassManager* mgr, CgoObj*& slot);

}  // namespace orbe
