// engine/cuts/rowobj.h — builders and releasers of the row types in pool
// memory (engine/pools/frame.h): each record from the small allocation,
// started from its type's default record, each array a chunk of the
// caller's size-class manager, each sub-object by its own builder. A builder
// leaves a complete object in the slot or null, and then nothing of it is
// left behind in the manager's count of bytes handed out; it reports
// nothing else. The omit flags leave out their array only when true. A
// releaser gives every part that is present back to the manager the object
// was built from, frees the record and nulls the slot.
#pragma once

#include "engine/cuts/cutrow.h"
#include "engine/cuts/rows.h"
#include "engine/cuts/sepcut.h"
#include "engine/pools/manager.h"

namespace orbe {

// A sparse row of length n: the value array (n reals), the index list (n
// integers) and the marker array (n integers, all 0), in that order, each
// unless omitted; count 0. Values and list are left as the chunks hold them.
void sprow_create(SizeClassManager* mgr, SparseRow*& slot, int n, bool omitv = false, bool omiti = false,
                  bool omitm = false);
// Gives the arrays that are allocated back (values, list, markers).
void sprow_free(SizeClassManager* mgr, SparseRow*& slot);

// A tagged row {row, tag -1} with its sparse row of length n.
void tagrow_create(SizeClassManager* mgr, TaggedRow*& slot, int n, bool omitv = false, bool omiti = false,
                   bool omitm = false);
void tagrow_free(SizeClassManager* mgr, TaggedRow*& slot);

// A cut row {row, rhs 0, lhs 0, id -1} with its sparse row of length n.
void cutrow_create(SizeClassManager* mgr, CutRow*& slot, int n, bool omitv = false, bool omiti = false,
                   bool omitm = false);
void cutrow_free(SizeClassManager* mgr, CutRow*& slot);

// A separated cut {cut, family -1, distance 0} with its cut row as
// cutrow_create builds it.
void sepcut_build(SizeClassManager* mgr, SeparatedCut*& slot, int n, bool omitv = false, bool omiti = false,
                  bool omitm = false);
void sepcut_free(SizeClassManager* mgr, SeparatedCut*& slot);

}  // namespace orbe
