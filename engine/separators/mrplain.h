// engine/separators/mrplain.h — the list entries of the plain multi-row
// separators of types HC, T1 and SP (their entries xmrhc, xmrt1 and xmrsp
// are in engine/separators/tabsep.h).
//
// A list entry takes, in place of a row count and a first row, the pair
// numbers cand[0 .. ncand - 1] of the tableau row set: it combines every
// listed pair that may be combined (engine/separators/mrframe.h), as many
// as the working object has room for, and makes at most one cut of them
// into `cut`, as the entry does. Nothing in the engine calls them.
#pragma once

#include <cstdint>

#include "engine/cuts/rowset.h"
#include "engine/cuts/sepcut.h"
#include "engine/sepobjects/mrobj.h"

namespace orbe {

void xmrhcl(MtrgoObj* obj, RowSetPair* set, SeparatedCut* cut, const std::int32_t* cand, int ncand);
void xmrt1l(Mtrt1Obj* obj, RowSetPair* set, SeparatedCut* cut, const std::int32_t* cand, int ncand);
void xmrspl(MtrspObj* obj, RowSetPair* set, SeparatedCut* cut, const std::int32_t* cand, int ncand);

// The split generator of SP over the object's listed rows (its `used` rows
// of `rowlist`): the deepest candidate of the 2^k sign vectors into `cut`.
// With `lift` (lifted SP) integer columns get the strengthened split
// coefficient. Built for MtrspObj and MtlspObj.
template <class SpObj>
void mr_split(SpObj* o, RowSetPair* set, SeparatedCut* cut, bool lift);

}  // namespace orbe
