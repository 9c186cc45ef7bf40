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
#include "engine/cuts/rowset.h"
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

// A cut pair {cut, second, scalar 0}: its cut row as cutrow_create builds
// it, then the second row of length n with the same flags.
void cutpair_create(SizeClassManager* mgr, CutPair*& slot, int n, bool omitv = false, bool omiti = false,
                    bool omitm = false);
// Releases the cut (its row, its record) and the second row when present.
void cutpair_free(SizeClassManager* mgr, CutPair*& slot);

// An empty row store of nz positions and m rows: values (nz reals) and
// column indices (nz integers) unless omitted, row starts (m + 1) and row
// lengths (m), in that order; every column index 0, so that positions not
// yet written count as free.
void rowstore_create(SizeClassManager* mgr, RowStore*& slot, int nz, int m, bool omitv = false, bool omitc = false);
// Gives back values, column indices, row starts and row lengths, each when allocated.
void rowstore_free(SizeClassManager* mgr, RowStore*& slot);

// A row set: its row store (nz, m), the transposed store (nz2, m2) when
// both are given and nonzero, then the lhs and the rhs arrays (m reals)
// unless omitted. The two store flags go to both stores.
void rowset_create(SizeClassManager* mgr, RowSet*& slot, int nz, int m, int nz2 = 0, int m2 = 0, bool omitv = false,
                   bool omitc = false, bool omitrhs = false, bool omitlhs = false);
// Releases the stores that are present, then the lhs and the rhs arrays.
void rowset_free(SizeClassManager* mgr, RowSet*& slot);

// A row-set pair: the first store (nz, m), the scalar array (m reals) and
// the second store (nz, m).
void rspair_create(SizeClassManager* mgr, RowSetPair*& slot, int nz, int m);
// Releases the first store, the scalar array and the second store, each when present.
void rspair_free(SizeClassManager* mgr, RowSetPair*& slot);

}  // namespace orbe
