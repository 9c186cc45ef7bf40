// engine/separators/rowred.h — the steps of the row reduction xrowred
// (engine/separators/tabsep.h), which reduces a set of tableau rows in
// place: for directed pairs of rows (a, b) it subtracts the integer multiple
// of row b from row a that most shrinks the squared norm of a's continuous
// part, when the shrink exceeds the object's least relative reduction, and
// repeats over the set until a round changes nothing. Integer multiples keep
// every row a valid base row for the roundings; the integer coefficients
// change without being judged. Every change goes to the whole pair (cut row,
// second row of multipliers by basic variable, scalar) by cutpair_addmul.
//
// The stamps of the object: changed(r) is the round (plus 1) of row r's last
// change, checked(a, b) the round in which the directed pair was last
// examined; a pair is examined again only when one of its rows changed
// since. A pair costs time in proportion to the entries of its two rows; a
// pair skipped by its stamps costs nothing. Nothing is allocated.
#pragma once

#include "engine/cuts/rowset.h"
#include "engine/sepobjects/parobj.h"

namespace orbe {

// The rows of the set the reduction looks at: those the set holds, at most
// the object's row count.
int xrowcnt(const RasObj* obj, const RowSetPair* set);
// Start of a reduction: no reductions, round 0, the stamps (checked(r, r)
// 0, every other checked(r, s) -1, changed(r) 0) and the squared
// continuous norm of every row.
void xrowini(RasObj* obj, RowSetPair* set);
// The multiplier of a pair: with d the inner product of the two continuous
// parts and nP, nQ their squared norms, lambda is t = floor(d / nQ) or
// t + 1, whichever leaves the smaller norm nQ lambda^2 + nP - 2 lambda d (t
// on a tie), and shrink nP less that norm; lambda and shrink 0 when nQ is
// at most 1e-9.
void xrowmul(double d, double np, double nq, double& lambda, double& shrink);
// Applies row a := row a - lambda row b to the object's pairs (first holds
// row a, second row b): the new norm, the change stamp of round `round`, one
// more reduction, the pair stored back. False when it could not be stored.
bool xrowapl(RasObj* obj, RowSetPair* set, int a, double lambda);
// One directed step (a, b): skipped by the stamps, else examined, applied
// when the shrink is large enough (`changed` set), its checked stamp
// written. False when a changed row could not be stored back.
bool xrowstp(RasObj* obj, RowSetPair* set, int a, int b, bool& changed);

}  // namespace orbe
