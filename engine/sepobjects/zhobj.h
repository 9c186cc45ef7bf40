// engine/sepobjects/zhobj.h — the working object of the zero-half separator:
// the parity system (a row set of 0/1 rows with the parity of each
// right-hand side, and per row the model rows it is the sum of), the column
// values and row slacks, the lists of active rows and columns, the work rows
// of the cut search and the settings.
//
// Built in the caller's size-class manager like every working object
// (engine/sepobjects/build.h). When a part cannot be had the build is tried
// again with 0.8 times the positions and rows, down to 2000 positions and 50
// rows; below that the slot stays null. The caller sets the row and
// position limits after a successful build: after a shrink the object's
// real capacities (rowstore_rowcap, rowstore_poscap of its stores) are
// below those limits, and the separator keeps to both.
#pragma once

#include <cstdint>

#include "engine/cuts/rows.h"
#include "engine/cuts/rowset.h"
#include "engine/cuts/sepcut.h"
#include "engine/pools/manager.h"
#include "engine/pools/pooled.h"

namespace orbe {

struct ZhObj {
  RowSet* sys = nullptr;            // the parity system: store (nz, m), transposed store (nz, xn), rhs parities (m)
  RowStore* origin = nullptr;       // per system row the model rows it sums (nz, m; columns only)
  PooledArray<Real8, 1> xbar;       // xn: distance of each column's LP value from its bound
  PooledArray<Real8, 1> slack;      // m: slack of each system row
  PooledArray<Int4, 1> rowpos;      // m: position of each system row in the active list, 0 once removed
  PooledArray<Int4, 1> colpos;      // xn: position of each column in the active list, 0 once removed
  PooledArray<Int4, 1> actrows;     // m: the active rows
  PooledArray<Int4, 1> actcols;     // xn: the active columns
  CutPair* pa = nullptr;            // work pair A: cut row (xj), origin set (xm), slack
  CutPair* pb = nullptr;            // work pair B: the same
  TaggedRow* ca = nullptr;          // column row A (m): a column of the transposed store
  TaggedRow* cb = nullptr;          // column row B (m)
  SeparatedCut* cut = nullptr;      // cut row (xj) that carries a rounded cut to the pool
  std::int32_t rowlim = 0;          // most system rows (set by the caller)
  std::int32_t poslim = 0;          // most positions of the system's store (set by the caller)
  std::int32_t levels = 2;          // search levels: 1 single rows, 2 also pairs
  std::int32_t pairlim = 50;        // most hand-overs of the pair level
  double minviol = 0.3;             // least violation of a cut handed to the pool
  double slkmax = 0.4;              // greatest slack plus odd-column values of a promising row
  std::int32_t rmempcol = -1;       // logical: remove columns no row contains
  std::int32_t foldcol = -1;        // logical: fold columns one row contains into its slack
  std::int32_t foldslk = -1;        // logical: after a fold, remove the row when its slack exceeds slkmax
  std::int32_t dupcol = 0;          // logical: duplicate columns (not performed; nothing sets it)
  std::int32_t rmemprow = -1;       // logical: remove empty rows of even parity
  std::int32_t rmslkrow = -1;       // logical: remove rows whose slack exceeds slkmax
  std::int32_t duprow = 0;          // logical: duplicate rows (not performed; nothing sets it)
  std::int32_t nrows = 0;           // number of active rows
  std::int32_t ncols = 0;           // number of active columns
};

// The object for nz positions and m rows (xn, xm and xj from the model),
// retried smaller as above; null when even that fails.
void zhobj_create(SizeClassManager* mgr, ZhObj*& slot, int nz, int m);
// The row and position limits of the system (the root loop's xm, xnzero).
void zhobj_limits(ZhObj* obj, int rows, int positions);
// Releases every part that is present and the record; the slot ends null.
void zhobj_destroy(SizeClassManager* mgr, ZhObj*& slot);

}  // namespace orbe
