// engine/core/imr.h — building the internal model representation from the
// loaded model, keeping its column form consistent, and sorting triplets.
//
// The state word ximrst (engine/core/model.h) says which form the matrix is
// in: -1 no work memory, 0 laid out without a model, 3 unsorted triplets in
// xcoli/xia/xa, 2 column form whose columns hold xnenta(j) active entries at
// the front of their segments (to be compacted), 1 built: xjcp(1) = 1,
// xjcp(xn + 1) = xnzero + 1, every entry of a column active. The sort leaves
// column starts in xnenta, not counts; whoever needs counts recomputes them.
#pragma once

#include <cstdint>
#include <vector>

namespace orbe {

// An empty column of the model with the bounds the model gave it. The LP
// set-up fixes an empty column at the bound its cost prefers; the reports
// show its own bounds.
struct EmptyColumn {
  int j;
  double lb, ub;
};
inline std::vector<EmptyColumn> xecbnd;  // the model's empty columns in column order, taken by xbdimr
inline int xecset = 0;                   // 1 once xecbnd describes the model in memory (cleared by xalmem)

// Builds the model after a host load: addresses, saved row data and names,
// the sort, the model check at xchksw > 0. Result in xrtcod / xertyp.
void xgnimr();
// Makes sure the model is built before a solve (0023, rc 1, without a model);
// the first time for a model it also takes its empty columns (xecbnd).
void xbdimr();
// The entry of xecbnd for column j, or nullptr when j is no empty column.
const EmptyColumn* xecfnd(int j);
// Restores the saved row data after an LP reset (xpbndh < 0) and compresses
// the name store when names are kept.
void xmover();
// Brings the model to state 2 and checks its columns; flag 0 ok, 1 state or
// count error, 3 a row index repeated within a column (0128) or out of range.
void xiedit(int& flag);
// Brings the model from state 3 (sort) or 2 (compaction with drops and
// duplicate tests) to state 1.
void xasort();
// Counting sort, in place, of xnzero triplets into the order of their xn
// columns: only rowidx and vals move, colidx is read where the entries stood
// before the sort. On return ptr(1..xn + 1) and start(1..xn) hold the column
// starts (ptr(xn + 1) = xnzero + 1). Linear in xnzero + xn, no extra memory.
void xtrsrt(std::int32_t* ptr, std::int32_t* rowidx, const std::int32_t* colidx, double* vals,
            std::int32_t* start);

}  // namespace orbe
