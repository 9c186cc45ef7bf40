// engine/mip/nodbr.h — node bound reduction: the column bounds of the node in
// hand tightened by propagating bound changes through the rows.
//
// Row i reads a.x + s = xmrhs(i) with its logical s = variable xn + i, so
// a.x <= L1 = xmrhs(i) - xlb(xn + i) (side 1, live while that bound is above
// -xinf) and a.x >= L2 = xmrhs(i) - xub(xn + i) (side 2, live while that bound
// is below xinf); a row of type xinact 4 always has both sides queued. Rows
// are read from the valid part of the row-wise copy (xirp, xrentr, xja, xar),
// the rows of a column from the active part of the column file (xjcp, xnenta,
// xia, xa). Values are taken as stored (scaled when xscflg > 1); only the
// rounding of integer bounds unscales.
//
// Per row the state xwork(i): 0 idle, 1 side 1 queued, 2 side 2 queued, 3
// both; negative: queued for the infeasibility and forcing tests only. A row
// is pushed on the stack xrowst (count xnbchg) when its state leaves 0, so it
// is there at most once. Every changed column is pushed once on the undo list
// (xjstck, xnjstk; xmarkj keeps its xjstat of then), fixings set the fixed
// bit and clear the free bit; tightenings go on the change list (first half
// of xmipwo, count xbdinc) with their marks (xmipmk: 1 lower raised, 2 upper
// lowered, 3 both). Between runs every row state is 0, the stack is empty and
// the change list and its marks are cleared.
#pragma once

#include <cstdint>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/numeric.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodes.h"

namespace orbe {

// ---- the change list (block 138) and the counts of a run ----
inline std::int32_t* xmipwo = nullptr;  // 138 first half: the change list, columns whose bounds changed (count
                                        // xbdinc); the fractional test and the fix-and-repair dive borrow it
inline std::int32_t* xmipmk = nullptr;  // 138 second half (element length/2 + 1 on): change mark per column
                                        // (1 lower raised, 2 upper lowered, 3 both)
inline int xbdinc = 0;         // columns listed in the change list (first half of xmipwo)
inline int xbrchg = 0;         // fixings plus bound tightenings of the last node bound reduction
inline int xnbchg = 0;         // rows on the stack xrowst of node bound reduction (their states in xwork)

// ---- what every bound change of the search records ----
// Pushes column j on the undo list unless it is listed there (xmarkj not 1),
// keeping the low 16 bits of its xjstat in xmarkj.
inline void undo_push(int j) {
  if (xmarkj[j] != 1) return;
  xjstck[++xnjstk] = j;
  xmarkj[j] = static_cast<std::int16_t>(xjstat[j]);
}
// Records a change of column j on the change list: kind 1 lower bound
// raised, 2 upper bound lowered; a column whose mark was 0 is appended.
inline void mark_change(int j, int kind) {
  if (xmipmk[j] == 0) xmipwo[++xbdinc] = j;
  xmipmk[j] |= kind;
}
// Records the new upper (`upper`) or lower bound b of column j against its
// other bound `other`: the undo list, a fixing at the other bound when b lies
// within xtolfx of it (xjstat 1 at the lower, 2 at the upper bound, fixed
// bit), the free bit cleared and the change mark; b becomes the bound to
// store. The caller has checked that b does not cross.
void record_bound(int j, double& b, double other, bool upper);
// The stored (possibly scaled) bound b of integer column j rounded down (up)
// in the column's own units.
inline double floor_bound(int j, double b) { return xscflg > 1 ? xflrtl(b / xdscal[j]) * xdscal[j] : xflrtl(b); }
inline double ceil_bound(int j, double b) { return xscflg > 1 ? xceitl(b / xdscal[j]) * xdscal[j] : xceitl(b); }

// One row in hand: its valid entries first .. last of the row-wise copy, the
// part of the fixed columns, and per side (0: side 1, minimum activity; 1:
// side 2, maximum activity) the finite part of the activity, the limit less
// the fixed part and the position of its single infinite contributor (0:
// none).
struct NbRow {
  int i = 0;
  int first = 1, last = 0;
  double fixed = 0.0;
  double act[2] = {0.0, 0.0};
  double lim[2] = {0.0, 0.0};
  int inf[2] = {0, 0};
};

// Counters of one run: tightenings, fixings, uses of the single infinite
// contributor allowance.
struct NbRun {
  int tight = 0;
  int fix = 0;
  int ext = 0;
};

// Tightens the bounds of the node in hand. col > 0: starts from the rows of
// column col; col <= 0: from the change list while xrcact is 1, else from the
// rows of every integer column on the undo list above xnfix. A change list
// found at entry is taken into the start in every case. xrtcod 0, or 7 when
// the node is empty (a row cannot be satisfied or a bound crosses the other);
// xbrchg := fixings + tightenings. Statistics line " bndred" at xoutlv >= 3
// (" redcost" while xrcact is 1, at xoutlv >= 4) when xbrchg > 0.
void xnodbr(int& col);
// Queues the rows of column col on the sides that are live.
void xnbqcl(int col);
// Queues the rows of the columns on the change list, except row i, on the
// sides that each change affects (a column listed without a mark on both),
// then clears their marks and the list.
void xnbqch(int i);
// Activities of row i over the current bounds into r, with the
// infeasibility and forcing tests: 0 the row can tighten, 1 the row is done
// (state 0), 7 it cannot be satisfied (state 0).
int xnbact(int i, NbRow& r, NbRun& run);
// Applies the tightened upper (lower) bound u (l) to column col, rounded when
// the column is integer: xrtcod 7 when it crosses the other bound by more
// than xtolx; change := old minus new bound; count is decreased when nothing
// changed.
void xnbtub(int col, int& count, double u, double& change);
void xnbtlb(int col, int& count, double l, double& change);
// Row r after the column at position k fixed itself by a tightening from
// side s: its term moves into the fixed part of every queued side, which is
// tested again: 0 go on, 1 the row is forcing and done, 7 it cannot be
// satisfied.
int xnbfix(NbRow& r, int k, int s, NbRun& run);
// Fixes every free column at positions first .. last of the row-wise copy at
// the bound of its extreme activity in direction s (a * s > 0: at its lower
// bound, xjstat 1; else at its upper bound, xjstat 2) and queues its rows;
// count grows by the fixings. xrtcod 1.
void xnbfrw(int first, int last, int s, int& count);

namespace nodbr {

// Node bound reduction of a fetched node: xnodbr(0) with the same outcome,
// run in less time. A row popped from the stack is passed over when a run of
// this kind last found it to change nothing on the sides now asked of it (and
// with tightening when tightening is asked) and neither its limits nor the
// bounds or the fixed and integer bits of its columns changed since: it would
// change nothing again, and a row that changes nothing leaves no trace but its
// state 0. What changed since the last such run is found among the columns on
// the undo list now and at the end of that run: every other column holds its
// root bounds both times. While xextbd is 1 (the allowance for one infinite
// term depends on the run) every row is evaluated.
void fetch_pass();
// Forgets what the runs of fetch_pass know (the root's bounds or the matrix
// changed, a new search): the next one starts from every row.
void forget();

// Rows passed over and rows evaluated by fetch_pass.
struct PassCounts {
  long long passed = 0, evaluated = 0, resets = 0;
};
const PassCounts& pass_counts();
// A routine called before (0) and after (1) the reduction of every
// fetch_pass (for tests that check each run against xnodbr; nullptr: none).
using PassWatch = void (*)(int when);
void watch(PassWatch f);

}  // namespace nodbr

}  // namespace orbe
