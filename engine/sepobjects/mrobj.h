// engine/sepobjects/mrobj.h — the working objects of the ten multi-row cut
// families, which combine a few tableau rows of the root pass into one cut.
//
//   family            type       built with
//   mr (HC)           MtrgoObj   K
//   mr (T1)           Mtrt1Obj   K
//   mr (T2)           Mtrt2Obj   K
//   mr (T3)           Mtrt3Obj   K      (the type of mr (T2))
//   mr (SP)           MtrspObj   K
//   lifted mr (HC)    MtlgoObj   K, W
//   lifted mr (T1)    Mtlt1Obj   K, W
//   lifted mr (T2)    Mtlt2Obj   K, W
//   lifted mr (T3)    Mtlt3Obj   K, W   (the type of lifted mr (T2))
//   lifted mr (SP)    MtlspObj   K
//
// K is the family's upper row dimension (the pass context's copy of its
// parameter, 2..100); the separator later runs for dimensions k <= K. W is
// the width of the candidate table of the four richer lifted objects (the
// drivers pass 10). Every object has a tableau row pair that receives one
// tableau row of the pass's row set at a time, the row list of the tableau
// rows chosen for the current combination, the selection tolerance (a row is
// taken when the absolute value of its pair scalar is below 0.5 minus it),
// the rows used by the current combination (min of k and rows collected) and
// the rows collected so far. Every enumerator runs over the rows used.
//
// The T2 and T3 families, plain and lifted, share their layouts and their
// defaults, so each pair is one record type under two names: mtrt3obj_create
// builds the same record as mtrt2obj_create, mtlt3obj_create the same as
// mtlt2obj_create.
//
// Each object is built in the caller's size-class manager like every working
// object (engine/sepobjects/build.h): handle fields, then arrays, then
// scalars in the record; its parts built in field order, except that the
// multipliers come before the row list; a complete object in the slot or
// null, nothing reported. The release gives back the handle fields in field
// order, then the arrays in the order they were built. Logicals hold -1 for
// true, 0 for false.
#pragma once

#include <cstdint>

#include "engine/cuts/cutrow.h"
#include "engine/cuts/rows.h"
#include "engine/cuts/rowset.h"
#include "engine/pools/manager.h"
#include "engine/pools/pooled.h"
#include "engine/sepobjects/mrenum.h"

namespace orbe {

// ---- plain objects ----

// mr (HC): rows combined with real multipliers.
struct MtrgoObj {
  CutPair* pair = nullptr;       // tableau row pair (rows of length xj)
  CutRow* cut = nullptr;         // the cut under construction (xj)
  SparseRow* comb = nullptr;     // the combination of the listed rows, column by column (xj)
  GrayEnum* sign = nullptr;      // sign patterns of the listed rows (K)
  PooledArray<Int4, 1> rowlist;  // K: the chosen tableau rows, in the order they were taken
  PooledArray<Real8, 1> mult;    // K: multiplier of each listed row, set to 1.0 before combining
  double seltol = 0.001;         // selection tolerance
  std::int32_t used = 0;         // listed rows the current combination uses
  std::int32_t collected = 0;    // rows listed so far
};

// mr (SP): the same with integer multipliers.
struct MtrspObj {
  CutPair* pair = nullptr;       // tableau row pair (xj)
  CutRow* cut = nullptr;         // the cut under construction (xj)
  SparseRow* comb = nullptr;     // the combination of the listed rows (xj)
  GrayEnum* sign = nullptr;      // sign patterns of the listed rows (K)
  PooledArray<Int4, 1> rowlist;  // K: the chosen tableau rows
  PooledArray<Int4, 1> mult;     // K: multiplier of each listed row, set to 1 before combining
  double seltol = 0.001;         // selection tolerance
  std::int32_t used = 0;         // listed rows the current combination uses
  std::int32_t collected = 0;    // rows listed so far
};

// lifted mr (SP): the SP object with an integer switch.
struct MtlspObj {
  CutPair* pair = nullptr;       // tableau row pair (xj)
  CutRow* cut = nullptr;         // the cut under construction (xj)
  SparseRow* comb = nullptr;     // the combination of the listed rows (xj)
  GrayEnum* sign = nullptr;      // sign patterns of the listed rows (K)
  PooledArray<Int4, 1> rowlist;  // K: the chosen tableau rows
  PooledArray<Int4, 1> mult;     // K: multiplier of each listed row, set to 1 before combining
  double seltol = 0.001;         // selection tolerance
  std::int32_t intsw = -1;       // logical: integer columns get the integer form of the lifted coefficient
                                 // (false: every column is treated as continuous)
  std::int32_t used = 0;         // listed rows the current combination uses
  std::int32_t collected = 0;    // rows listed so far
};

// mr (T1).
struct Mtrt1Obj {
  CutPair* pair = nullptr;       // tableau row pair (xj)
  CutRow* cut = nullptr;         // the cut under construction (xj)
  SparseRow* comb = nullptr;     // the combination of the listed rows (xj)
  GrayEnum* sign = nullptr;      // sign patterns of the listed rows (K)
  PooledArray<Int4, 1> rowlist;  // K: the chosen tableau rows
  double seltol = 0.001;         // selection tolerance
  std::int32_t used = 0;         // listed rows the current combination uses
  std::int32_t collected = 0;    // rows listed so far
};

// mr (T2) and mr (T3): the cut is built in the cut row of the pair.
struct Mtrt2Obj {
  CutPair* pair = nullptr;       // tableau row pair (xj); its cut row takes the cut
  SparseRow* comb = nullptr;     // combined row (xj): one accumulator row at a time
  MultiRowAcc* acc = nullptr;    // rows 1..used+1 of width xj built from the listed rows
                                 // (xj (K + 1) entries, K + 1 rows)
  GrayEnum* sign = nullptr;      // sign patterns of the listed rows (K)
  PermEnum* order = nullptr;     // orders of the listed rows (K)
  PooledArray<Int4, 1> rowlist;  // K: the chosen tableau rows
  PooledArray<Real8, 1> breaks;  // K + 1: breakpoints, entry i set to i/2
  double seltol = 0.001;         // selection tolerance
  std::int32_t used = 0;         // listed rows the current combination uses
  std::int32_t collected = 0;    // rows listed so far
};
using Mtrt3Obj = Mtrt2Obj;

// ---- the richer lifted objects ----
// Their separators draw integer candidate values per listed row (at most
// candlim of them, candidate 1 always 0) and try combinations of them on
// the enumerated support columns.

// lifted mr (HC).
struct MtlgoObj {
  CutPair* pair = nullptr;       // tableau row pair (xj); its cut row also takes the final cut
  SparseRow* combv = nullptr;    // K: multiplier of each listed row in the current combination
  SparseRow* colv = nullptr;     // K: the coefficients of one column in the listed rows
  RowStore* store = nullptr;     // the listed rows, one store row each (xj K positions, K rows)
  RowStore* tstore = nullptr;    // the same rows by column, one store row per column (xj K positions, xj rows)
  GrayEnum* sign = nullptr;      // sign patterns of the listed rows (K)
  RadixEnum* radix = nullptr;    // combinations of candidate values, one digit per listed row (K)
  PooledArray<Int4, 1> rowlist;  // K: the chosen tableau rows
  PooledArray<Real8, 1> mult;    // K: multiplier of each listed row, set to 1.0 before combining
  PooledArray<Real8, 1> rowval;  // K: the pair scalar of each listed row
  PooledArray<Int4, 1> support;  // xj: columns of the listed rows, in order of first appearance
  PooledArray<Int4, 1> colmark;  // xj: 1 for a column already in support
  PooledArray<Int4, 1> enumcol;  // xj: support columns that get the candidate enumeration
  PooledArray<Int4, 1> othercol; // xj: the other support columns
  PooledArray<Real8, 1> candval; // K: candidate value of each listed row in the current combination
  PooledArray<Real8, 1> rlo;     // K: lower end of each row's candidate range
  PooledArray<Real8, 1> rhi;     // K: upper end of each row's candidate range
  PooledArray<Int4, 2> candtab;  // K x W: integer candidates of each listed row, candidate 1 is 0
  PooledArray<Int4, 1> candcnt;  // K: candidates of each listed row, at least 1
  double improve = 0.0001;       // a ratio replaces the best one only when smaller by more than this
  double seltol = 0.001;         // selection tolerance
  std::int32_t candlim = 10;     // most candidates per listed row (at most W)
  std::int32_t comblim = 10;     // most candidate combinations tried for one enumerated column
  std::int32_t intsw = -1;       // logical: enumerated columns are the integer ones (false: none)
  std::int32_t used = 0;         // listed rows the current combination uses
  std::int32_t collected = 0;    // rows listed so far
  std::int32_t nsupport = 0;     // support columns
  std::int32_t nenum = 0;        // enumerated columns
  std::int32_t nother = 0;       // other columns
};

// lifted mr (T1): the lifted HC object without multipliers.
struct Mtlt1Obj {
  CutPair* pair = nullptr;       // tableau row pair (xj)
  SparseRow* combv = nullptr;    // K: multiplier of each listed row
  SparseRow* colv = nullptr;     // K: the coefficients of one column in the listed rows
  RowStore* store = nullptr;     // the listed rows (xj K positions, K rows)
  RowStore* tstore = nullptr;    // the same by column (xj K positions, xj rows)
  GrayEnum* sign = nullptr;      // sign patterns (K)
  RadixEnum* radix = nullptr;    // combinations of candidate values (K)
  PooledArray<Int4, 1> rowlist;  // K: the chosen tableau rows
  PooledArray<Real8, 1> rowval;  // K: pair scalars of the listed rows
  PooledArray<Int4, 1> support;  // xj: support columns
  PooledArray<Int4, 1> colmark;  // xj: support marks
  PooledArray<Int4, 1> enumcol;  // xj: enumerated columns
  PooledArray<Int4, 1> othercol; // xj: other columns
  PooledArray<Real8, 1> candval; // K: current candidate values
  PooledArray<Real8, 1> rlo;     // K: candidate range low
  PooledArray<Real8, 1> rhi;     // K: candidate range high
  PooledArray<Int4, 2> candtab;  // K x W: candidates
  PooledArray<Int4, 1> candcnt;  // K: candidate counts
  double improve = 0.0001;       // improvement tolerance
  double seltol = 0.001;         // selection tolerance
  std::int32_t candlim = 10;     // most candidates per listed row (at most W)
  std::int32_t comblim = 10;     // most combinations per enumerated column
  std::int32_t intsw = -1;       // logical: integer switch
  std::int32_t used = 0;         // listed rows used
  std::int32_t collected = 0;    // rows listed so far
  std::int32_t nsupport = 0;     // support columns
  std::int32_t nenum = 0;        // enumerated columns
  std::int32_t nother = 0;       // other columns
};

// lifted mr (T2) and lifted mr (T3).
struct Mtlt2Obj {
  CutPair* pair = nullptr;       // tableau row pair (xj); its cut row also takes the final cut
  CutRow* workcut = nullptr;     // a work cut row (xj) that the lifted T2 and T3 separators leave alone
  SparseRow* combv = nullptr;    // K: multiplier of each listed row
  SparseRow* colv = nullptr;     // K: the coefficients of one column in the listed rows
  RowStore* store = nullptr;     // the listed rows (xj K positions, K rows)
  RowStore* tstore = nullptr;    // the same by column (xj K positions, xj rows)
  GrayEnum* sign = nullptr;      // sign patterns (K)
  PermEnum* order = nullptr;     // orders of the listed rows (K)
  RadixEnum* radix = nullptr;    // combinations of candidate values (K)
  PooledArray<Int4, 1> rowlist;  // K: the chosen tableau rows
  PooledArray<Real8, 1> rowval;  // K: pair scalars of the listed rows
  PooledArray<Int4, 1> support;  // xj: support columns
  PooledArray<Int4, 1> colmark;  // xj: support marks
  PooledArray<Int4, 1> enumcol;  // xj: enumerated columns
  PooledArray<Int4, 1> othercol; // xj: other columns
  PooledArray<Real8, 1> candval; // K: current candidate values
  PooledArray<Real8, 1> rlo;     // K: candidate range low
  PooledArray<Real8, 1> rhi;     // K: candidate range high
  PooledArray<Int4, 2> candtab;  // K x W: candidates
  PooledArray<Int4, 1> candcnt;  // K: candidate counts
  double improve = 0.0001;       // improvement tolerance
  double seltol = 0.001;         // selection tolerance
  std::int32_t candlim = 10;     // most candidates per listed row (at most W)
  std::int32_t comblim = 10;     // most combinations per enumerated column
  std::int32_t intsw = -1;       // logical: integer switch
  std::int32_t used = 0;         // listed rows used
  std::int32_t collected = 0;    // rows listed so far
  std::int32_t nsupport = 0;     // support columns
  std::int32_t nenum = 0;        // enumerated columns
  std::int32_t nother = 0;       // other columns
};
using Mtlt3Obj = Mtlt2Obj;

// ---- constructors and destructors ----
// The destructors release what is present and leave the slot null.
void mtrgoobj_create(SizeClassManager* mgr, MtrgoObj*& slot, int k);
void mtrgoobj_destroy(SizeClassManager* mgr, MtrgoObj*& slot);
void mtrspobj_create(SizeClassManager* mgr, MtrspObj*& slot, int k);
void mtrspobj_destroy(SizeClassManager* mgr, MtrspObj*& slot);
void mtlspobj_create(SizeClassManager* mgr, MtlspObj*& slot, int k);
void mtlspobj_destroy(SizeClassManager* mgr, MtlspObj*& slot);
void mtrt1obj_create(SizeClassManager* mgr, Mtrt1Obj*& slot, int k);
void mtrt1obj_destroy(SizeClassManager* mgr, Mtrt1Obj*& slot);
void mtrt2obj_create(SizeClassManager* mgr, Mtrt2Obj*& slot, int k);
void mtrt2obj_destroy(SizeClassManager* mgr, Mtrt2Obj*& slot);
void mtrt3obj_create(SizeClassManager* mgr, Mtrt3Obj*& slot, int k);
void mtrt3obj_destroy(SizeClassManager* mgr, Mtrt3Obj*& slot);
// The richer lifted objects also take W, the candidate table's width. A
// width below 1 leaves no room for candidate 1 and builds nothing; a width
// below 10 lowers the candidate limit to it.
void mtlgoobj_create(SizeClassManager* mgr, MtlgoObj*& slot, int k, int w);
void mtlgoobj_destroy(SizeClassManager* mgr, MtlgoObj*& slot);
void mtlt1obj_create(SizeClassManager* mgr, Mtlt1Obj*& slot, int k, int w);
void mtlt1obj_destroy(SizeClassManager* mgr, Mtlt1Obj*& slot);
void mtlt2obj_create(SizeClassManager* mgr, Mtlt2Obj*& slot, int k, int w);
void mtlt2obj_destroy(SizeClassManager* mgr, Mtlt2Obj*& slot);
void mtlt3obj_create(SizeClassManager* mgr, Mtlt3Obj*& slot, int k, int w);
void mtlt3obj_destroy(SizeClassManager* mgr, Mtlt3Obj*& slot);

}  // namespace orbe
