// engine/separators/zhalf.h — zero-half cuts at the root of a pure integer
// model.
//
// A zero-half cut is half the sum of a set of model rows (each read as
// a.x <= b, a row with only a lower side negated), rounded: with every
// column measured from a bound, it is violated when the rows' slacks and the
// distances x̄ of the columns left with an odd coefficient add up to less
// than 1. The separator keeps the parity image of the integral rows (odd
// coefficients 1, the parity of each right-hand side, each row's slack and
// the set of model rows it sums) in the object's row set with its transposed
// store, shrinks it (columns at a bound, empty and singleton columns, empty
// even rows, rows of too much slack), eliminates columns through tight rows,
// and hands over every row, and every pair of rows of opposite parity, whose
// slack plus odd-column distances is at most the object's slack threshold.
// The cut itself is always rebuilt from the model rows of the origin set and
// rounded by xrndcu, so the parity system only steers the search.
//
// Cuts go to the cut pool only (family 26); nothing is written to the log
// and xrtcod is left alone.
#pragma once

#include "engine/cuts/cpool.h"
#include "engine/cuts/rowset.h"
#include "engine/pools/handles.h"
#include "engine/sepobjects/colwk.h"
#include "engine/sepobjects/zhobj.h"

namespace orbe {

inline constexpr int kZeroHalfFamily = 26;  // separator id of the zero-half cuts

// The separator: nothing without the object, without a pool (xusepl 0 or the
// handle 0) or when its own manager or column work area cannot be had.
void xzhalf(ZhObj* obj, Handle pool);

// ---- its steps, for the tests ----
// Empties the system and loads the integral model rows (limits and real
// capacities kept), with x̄ computed first; the transposed store built; the
// rows and columns made active.
void xzhbld(ZhObj* obj);
void xzhact(ZhObj* obj);
// Removes every active column out of the LP or at a bound.
void xzhbnd(ZhObj* obj);
// Column reductions; true when a column or row went.
bool xzhcrd(ZhObj* obj);
// Row reductions; true when a row went.
bool xzhrrd(ZhObj* obj);
// Elimination through the tight rows; false when a row did not fit back.
bool xzhelm(ZhObj* obj);
// Eliminates column j from every other row through pivot row p.
bool xzhpiv(ZhObj* obj, int j, int p);
// The rows and columns out of the system (the active lists kept dense).
void xzhrmr(ZhObj* obj, int r);
void xzhrmc(ZhObj* obj, int j);

// The hand-over of the combination in p (its origin set): the model rows
// summed, halved, rounded into the object's cut, handed to the pool with id
// 26 when violated by at least the object's least violation. True when the
// pool took it; `stop` set when the pool refused it.
bool xzhadd(ZhObj* obj, ColumnWorkArea* wk, CutPool* pool, CutPair* p, CutRow* w, bool& stop);
// Cuts of the empty odd rows; false when the pool refused one.
bool xzhemp(ZhObj* obj, ColumnWorkArea* wk, CutPool* pool);
// Single rows, then pairs of opposite parity; false when the pool refused one.
bool xzhsrc(ZhObj* obj, ColumnWorkArea* wk, CutPool* pool);

}  // namespace orbe
