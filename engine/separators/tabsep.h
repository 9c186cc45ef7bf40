// engine/separators/tabsep.h — the separators that the tableau family
// drivers (engine/separators/tabfam.h) hand their rows to, and the table
// through which the drivers reach them.
//
// Each separator works on its family's working object (engine/sepobjects)
// and the pass's rows: a single-row separator turns the tableau row or the
// disjunction it is given into a base row (a cut pair) or a cut; a
// multi-row separator combines k0 rows of the tableau row set from row s0
// on into at most one cut. The drivers call every separator, and the
// tableau row routines of Gomory and strong CG, through xtscal, so that the
// frames can be run over stand-ins; the engine start puts the engine's own
// back (kTabSepCalls). A stand-in that reports itself not built (xplace)
// ends the pass: reaching one leaves xrtcod 6 and message 500 with its name
// in xplnam.
#pragma once

#include "engine/cuts/rows.h"
#include "engine/cuts/rowset.h"
#include "engine/cuts/sepcut.h"
#include "engine/separators/tabrow.h"
#include "engine/sepobjects/cgoobj.h"
#include "engine/sepobjects/lapobj.h"
#include "engine/sepobjects/mrobj.h"
#include "engine/sepobjects/parobj.h"

namespace orbe {

// ---- single-row separators ----
// Combined Gomory: the base row of row k of the tableau row set (the row
// itself or its combination with others) into `out` (its steps:
// engine/separators/cgo.h).
void xcgo(CgoObj* obj, RowSetPair* set, CutPair* out, int k);
// Strong Chvatal-Gomory: the cut of the tableau row in `row` (its cut row is
// changed) into `cut`, which stays empty when none qualifies (its steps:
// engine/separators/scg.h).
void xscg(ScgObj* obj, CutPair* row, SeparatedCut* cut);
// Lift-and-project and pivot-and-reduce: the base row of the disjunction
// (integer multipliers by variable) into `s`, or `s` cleared. Both pivot the
// LP; the driver restores it after every row.
void xlap(LapObj* obj, CutPair* s, const SparseRow* disj);
void xpar(ParObj* obj, CutPair* s, const SparseRow* disj);

// ---- the row reduction of a tableau row set ----
// Reduces the set in place with the work storage `obj` built for its
// number of rows, and compresses it (its steps: engine/separators/rowred.h).
void xrowred(RasObj* obj, RowSetPair* set);

// ---- multi-row separators: rows s0 .. s0 + k0 - 1 of the set ----
void xmrhc(MtrgoObj* obj, RowSetPair* set, SeparatedCut* cut, int k0, int s0 = 1);
void xlmrhc(MtlgoObj* obj, RowSetPair* set, SeparatedCut* cut, int k0, int s0 = 1);
void xmrt1(Mtrt1Obj* obj, RowSetPair* set, SeparatedCut* cut, int k0, int s0 = 1);
void xlmrt1(Mtlt1Obj* obj, RowSetPair* set, SeparatedCut* cut, int k0, int s0 = 1);
void xmrt2(Mtrt2Obj* obj, RowSetPair* set, SeparatedCut* cut, int k0, int s0 = 1);
void xlmrt2(Mtlt2Obj* obj, RowSetPair* set, SeparatedCut* cut, int k0, int s0 = 1);
void xmrt3(Mtrt3Obj* obj, RowSetPair* set, SeparatedCut* cut, int k0, int s0 = 1);
void xlmrt3(Mtlt3Obj* obj, RowSetPair* set, SeparatedCut* cut, int k0, int s0 = 1);
void xmrsp(MtrspObj* obj, RowSetPair* set, SeparatedCut* cut, int k0, int s0 = 1);
void xlmrsp(MtlspObj* obj, RowSetPair* set, SeparatedCut* cut, int k0, int s0 = 1);

// The routines the family drivers call, held by address.
struct TabSepCalls {
  void (*tbrow)(CutPair*, bool*, const TabRowOpts&);  // a tableau row (Gomory)
  void (*tbscg)(CutPair*, const TabRowOpts&);         // a strong CG tableau row
  void (*rowred)(RasObj*, RowSetPair*);               // the row reduction of a tableau row set
  void (*cgo)(CgoObj*, RowSetPair*, CutPair*, int);
  void (*scg)(ScgObj*, CutPair*, SeparatedCut*);
  void (*lap)(LapObj*, CutPair*, const SparseRow*);
  void (*par)(ParObj*, CutPair*, const SparseRow*);
  void (*mrhc)(MtrgoObj*, RowSetPair*, SeparatedCut*, int, int);
  void (*lmrhc)(MtlgoObj*, RowSetPair*, SeparatedCut*, int, int);
  void (*mrt1)(Mtrt1Obj*, RowSetPair*, SeparatedCut*, int, int);
  void (*lmrt1)(Mtlt1Obj*, RowSetPair*, SeparatedCut*, int, int);
  void (*mrt2)(Mtrt2Obj*, RowSetPair*, SeparatedCut*, int, int);
  void (*lmrt2)(Mtlt2Obj*, RowSetPair*, SeparatedCut*, int, int);
  void (*mrt3)(Mtrt3Obj*, RowSetPair*, SeparatedCut*, int, int);
  void (*lmrt3)(Mtlt3Obj*, RowSetPair*, SeparatedCut*, int, int);
  void (*mrsp)(MtrspObj*, RowSetPair*, SeparatedCut*, int, int);
  void (*lmrsp)(MtlspObj*, RowSetPair*, SeparatedCut*, int, int);
};
inline constexpr TabSepCalls kTabSepCalls{&xtbrow, &xtbscg, &xrowred, &xcgo,   &xscg,   &xlap,
                                          &xpar,   &xmrhc,  &xlmrhc,  &xmrt1,  &xlmrt1, &xmrt2,
                                          &xlmrt2, &xmrt3,  &xlmrt3,  &xmrsp,  &xlmrsp};  // the engine's own
inline TabSepCalls xtscal = kTabSepCalls;  // what the family drivers call (reset at engine start)

}  // namespace orbe
