// engine/cuts/rows.h — the sparse row and the sparse row store of the cut
// machinery.
//
// Each array is a 1-based view (engine/pools/arrview.h) that may be absent
// (not associated); its storage belongs to whatever built the record, a pool
// manager or an allocation registry.
#pragma once

#include <cstdint>

#include "engine/pools/arrview.h"

namespace orbe {

// Sparse accumulator over columns 1..n.
struct SparseRow {
  ArrayView<Real8, 1> val;   // value of column j at index j
  ArrayView<Int4, 1> ind;    // listed columns at positions 1..nnz
  ArrayView<Int4, 1> mark;   // per column: 0 when column j is not listed
  std::int32_t nnz = 0;      // count of listed columns
};

// Rows of a sparse matrix kept row by row in one pair of position arrays.
// Capacities: positions = extent of col, rows = extent of start minus 1.
struct RowStore {
  ArrayView<Real8, 1> val;   // value of the entry at each position
  ArrayView<Int4, 1> col;    // column of the entry at each position
  ArrayView<Int4, 1> start;  // first position of each row, one entry more than the rows
  ArrayView<Int4, 1> len;    // entries of each row
  std::int32_t nextrow = 0;  // number the next appended row receives
  std::int32_t nextpos = 0;  // position where the next appended row starts
};

}  // namespace orbe
