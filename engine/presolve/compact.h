// engine/presolve/compact.h — the parts of the LP compaction xcmplp
// (engine/presolve/lpprep.h), each over the LP state and scratch that the
// caller checked.
//
// Model row i (m rows before the compaction, a of them kept) goes to
// position xrperm(i): the kept rows to 1..a in model order, the removed ones
// to m, m - 1, ..., a + 1 in model order. A row is kept when the status
// xstat(xn + i) of its logical is -1 or more.
#pragma once

#include <cstdint>

namespace orbe {

// Renumbering: xrperm(1..xm) as above; returns a and sets xmact := a.
int xcmprn();
// Row part: xmorig := xm; every row index of the matrix renumbered; with
// preprocessing the row references in prehis and in the logicals' xstat
// renumbered; the row arrays (xinact, xmrhs, and xkey, xstat, xlb, xub, xdscal
// of the logicals) permuted into the new order through `work` (xm reals) and
// `iwork` (xm integers), xdscal through xbxx; the removed rows' data saved in
// xstaol .. xmrold for an integer model solved as one. `kept` is a.
void xcmprw(int kept, double* work, std::int32_t* iwork);
// Column part: the removed-entry file built in `vals`/`rows` (room for xnzero
// entries each) and copied to the front of xa/xia, the LP matrix packed
// against the old end; xjcpin, xaoff, xjcp set; xlpcpd := 1.
void xcmpcl(double* vals, std::int32_t* rows);

// ---- settings of the compaction ----
inline int xlpcmp = 1;         // compaction after LP preprocessing enabled

}  // namespace orbe
