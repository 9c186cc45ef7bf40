// engine/separators/pivstep.h — the basis pivot step of the separators that
// change the root LP's basis themselves (lift-and-project, pivot-and-reduce),
// one exchange at a time outside the simplex loops.
//
// The LU's factorization owns the name xpvstp (engine/lu/lufac.h), so the
// step is xpvstb. The caller sets xin, xout, ir, xdirin (1 here), xdirot (-1:
// the leaving variable goes to its upper bound, else to its lower bound),
// xpivot (the pivot element as its own row gives it) and xtheta (the basic
// value at ir less the bound it is to reach), clears or fills xpi3 as its row
// computation needs, solves the entering column with xftvec and calls xpvstb.
//
// xpvstb tests the pivot element against the column's entry v = xy(ir)
// (negated when xdirin < 0), with s = 1 + |v|:
// - a disagreement above 1e-9 s after an exchange since the last
//   refactorization (xpvflg 1) asks for a refactorization (xlufdm and
//   xrtcod 3); without one, above 1e-8 s rejects the leaving variable (bit 9,
//   xnrjcu, xnrjct) and raises xtolpv to min(1e-5, 10 xtolpv), xrtcod 0;
// - |xy(ir)| <= xtolpv rejects the leaving variable and asks for a
//   refactorization (xlufdm and xrtcod 3);
// - otherwise xtheta := xtheta / xpivot, the entering bounds go to xlbpv,
//   xubpv and xpvupd makes the exchange; a request 3 of the LU update raises
//   xtolpv as above.
// Every path leaves xpi3, xy (its count, which is also the integer side's
// xnfrac, 0) and the xy2 entries and xlink markers listed in xwork clean, the
// spike list emptied (xnywrk 0) as the dual simplex leaves it. The
// result is true only when the exchange was made and xin is basic and xout
// nonbasic afterwards. Traces at xoutlv >= 3.
#pragma once

namespace orbe {

// The step above; true when the exchange was made.
bool xpvstb();
// The exchange, once the pivot is accepted: xbxx(ir) := xx(xin), one more
// xnpivs, the LU update (xluup2 when xhypth is not 0, else xluupd). When the
// update asks for a refactorization the basis stays as it was: request 5 (no
// room) at most one iteration after the factorization gives xrtcod 1 with
// message 0005, any other request xrtcod 0. Otherwise the basic values move
// by -xtheta xy (xy(ir) := -1 first), xpvflg := 1, xout leaves at the bound
// xdirot names, xin enters with value 0 in xx (bits 22 and 26 set, 23
// clear) and position ir takes its cost and the bounds xlbpv, xubpv.
void xpvupd();

}  // namespace orbe
