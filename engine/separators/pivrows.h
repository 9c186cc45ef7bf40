// engine/separators/pivrows.h — what the two pivoting separators
// (lift-and-project, engine/separators/lap.h; pivot-and-reduce,
// engine/separators/par.h) do alike with their disjunction: the split into
// its basic part A and nonbasic part B, the test that the split still holds,
// the position row P of A in the current basis, and the tableau-row
// combination P B^-1 [A I] as a pair.
//
// Obj is LapObj or ParObj: both hold A (basic), B (nonbasic), P (posrow) and
// per variable the last known basis position of each variable of A (dpos).
#pragma once

#include "engine/cuts/rows.h"
#include "engine/cuts/rowset.h"
#include "engine/cuts/sprow.h"
#include "engine/simplex/lpaccess.h"

namespace orbe::pivsep {

// Each listed variable of the disjunction goes with its multiplier into A
// when it is basic (its position hint 1), into B when not; both cleared first.
template <class Obj>
void split(Obj* o, const SparseRow* disj) {
  sprow_clear(o->basic);
  sprow_clear(o->nonbasic);
  for (int k = 1; k <= sprow_nnz(disj); ++k) {
    const int j = sprow_index(disj, k);
    const double v = sprow_get(disj, j);
    if (xkybas(j) & 1) {
      sprow_set(o->basic, j, v);
      o->dpos(j) = 1;
    } else {
      sprow_set(o->nonbasic, j, v);
    }
  }
}

// Every variable of A still basic and every variable of B still nonbasic.
template <class Obj>
bool split_holds(const Obj* o) {
  for (int k = 1; k <= sprow_nnz(o->basic); ++k)
    if (!(xkybas(sprow_index(o->basic, k)) & 1)) return false;
  for (int k = 1; k <= sprow_nnz(o->nonbasic); ++k)
    if (xkybas(sprow_index(o->nonbasic, k)) & 1) return false;
  return true;
}

// The positions of A's variables found again (the last one as the hint) and
// P rebuilt from them. A variable that is not basic is left out.
template <class Obj>
void positions(Obj* o) {
  sprow_clear(o->posrow);
  for (int k = 1; k <= sprow_nnz(o->basic); ++k) {
    const int j = sprow_index(o->basic, k);
    const int p = xfndbh(j, o->dpos(j));
    if (p < 1) continue;
    o->dpos(j) = p;
    sprow_set(o->posrow, p, sprow_get(o->basic, j));
  }
}

// The pair cleared, then the tableau row of position i (xbtrsp of the unit
// row, xtbrow) with its basic variable at 1.0 in the second row; xpi3 left
// clear.
void unit_row(CutPair* r, int i);
// The basic variable of each position of P with its multiplier into the
// pair's second row.
void basics_of(CutPair* s, const SparseRow* p);
// The pair cleared, then the tableau row combination of P in the current
// basis (xbtrow, xtbrow with its unusable flag) with P's basic variables
// and multipliers in its second row; xpi3 left clear. An unusable row
// leaves the pair empty and gives false.
bool combination(CutPair* s, const SparseRow* p);

}  // namespace orbe::pivsep
