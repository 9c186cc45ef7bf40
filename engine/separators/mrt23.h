// engine/separators/mrt23.h — the generators behind the multi-row
// separators mr (T2) and mr (T3) (xmrt2, xmrt3 in engine/separators/
// tabsep.h), their list entries, the candidate walk the generators run, and
// the self-checks of the two simplex families.
//
// Both families cut with simplices of k + 1 facets over the k chosen rows;
// position t of an order holds row r(t), s the signs (s(p) = -1 when the
// Gray bit of row p is 1), facets t = 1..k + 1 with h the right-hand side:
//   T2  t <= k: -s(r(t)) e(r(t)) + sum over q < t of s(r(q)) e(r(q)), h = t/2;
//       t = k + 1: sum of s(r(q)) e(r(q)), h = k/2.
//   T3  t = 1: -3 s(r(1)) e(r(1)) - s(r(2)) e(r(2)), h = 1; t = 2..k as T2;
//       t = k + 1: s(r(1)) e(r(1)) + 2 s(r(2)) e(r(2)) + the rest, h = (k+1)/2.
// A call walks the k! orders (plain changes) and in each the 2^k sign
// vectors (Gray order from all +1); a T3 simplex that does not hold the LP
// point strictly inside (a facet distance at most 1e-9) gives no candidate.
#pragma once

#include <cstdint>

#include "engine/cuts/cutrow.h"
#include "engine/cuts/rowset.h"
#include "engine/cuts/sepcut.h"
#include "engine/sepobjects/mrobj.h"

namespace orbe {

// The generators, over the rows the object lists (obj->rowlist(1 ..
// obj->used)): the deepest candidate of the walk into the cut, each
// candidate shown to xmrobs (engine/separators/mrframe.h) before finishing.
void mrt2_gen(Mtrt2Obj* obj, RowSetPair* set, SeparatedCut* cut);
void mrt3_gen(Mtrt3Obj* obj, RowSetPair* set, SeparatedCut* cut);
// List entries: the rows from the candidate pairs cand[0 .. ncand - 1].
void xmrt2l(Mtrt2Obj* obj, RowSetPair* set, SeparatedCut* cut, const std::int32_t* cand, int ncand);
void xmrt3l(Mtrt3Obj* obj, RowSetPair* set, SeparatedCut* cut, const std::int32_t* cand, int ncand);

// Self-checks: every (order, sign vector) simplex of k = 3 (T2) or k = 6
// (T3) rows, as its set of facet rows over the k rows with their h,
// counted by the pairs of simplices with the same set. At xoutlv 4 or more
// the count goes to the log (" T2 duplicates: " or " T3 duplicates: ",
// then the count in 7 columns). Returns the count.
int mrt2_dupchk();
int mrt3_dupchk();

}  // namespace orbe
