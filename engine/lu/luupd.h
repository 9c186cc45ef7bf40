// engine/lu/luupd.h — the update of the LU file after a basis exchange.
//
// After the simplex has exchanged the variable of basis position ir, the
// column of ir is replaced in U by the spike of the entering column (xy2 with
// its list xwork(1..xnywrk) and markers xlink, left by xftcol or xftvec), the
// row of ir is eliminated against the rows pivoted between its old step p
// and the spike's last step t = xetfre, the multipliers become one row eta
// (all its entries add into row ir) and row ir moves to step t. The U by
// rows, its column copy, the cross maps and the pivot order (the order
// structure of engine/lu/luorder.h, where the move costs in proportion to the
// slots it changes) change in place; the update never compresses a file.
//
// Outcome: xlufdm 0 and xrtcod 0 on success; xlufdm 3 (new diagonal does not
// agree with the pivot element xpivot: the entering or the leaving variable
// is marked rejected) or 5 (no room in a file or the eta directory) with
// xrtcod 0 when a refactorization is needed; xrtcod 1 with message 5 when the
// live entries cannot fit at all. After any outcome other than success the
// file no longer matches the basis and must be refactorized before the next
// solve; the spike, its markers and the row scatter are then cleared here.
//
// The drivers bind the engine's words into an exchange record for the
// update kernel lu::update (engine/lu/lukern.h), which reads nothing of the
// simplex itself.
//
// Call the update right after the forward solve of the entering column; the
// caller lowers xnlgbs by one afterwards when the leaving variable was a
// logical (the update leaves row ir at the last step of the logical block
// when it lay inside it).
#pragma once

namespace orbe {

// ---- state of the update ----
inline int xludep = 0;       // deepest stack level reached by the hypersparse row elimination (a maximum)
inline double xluodg = 0.0;  // diagonal of the replaced column before the update (for the accuracy test)
inline double xluacc = 0.0;  // relative difference of the last new diagonal the accuracy test rejected (0: none since the last reinversion)

// ---- drivers ----
void xluupd();  // update: hypersparse elimination when xhypth and xlptyp are not 0, else the dense paths
void xluup2();  // the same update always on the hypersparse path, whatever xhypth and xlptyp are

// ---- steps (classic variant: xnwluu = 0; new variant: xnwluu != 0) ----
void xlucrp();   // column replacement, classic files (file ends are last used positions)
void xlucrp2();  // column replacement, new files (ends are first free positions; storage-order lists)
void xlurel();   // row elimination over the steps p+1..t, dense; checks room itself
void xlurelh();  // row elimination over the rows reachable from row ir within steps p..t (depth-first)
void xlurrp();   // row replacement, classic files, with the accuracy test
void xlurrp2();  // row replacement, new files, with the accuracy test; gives step t to row ir

// ---- settings of the update ----
inline double xtolel = 1e-6;   // element tolerance of the LU update

}  // namespace orbe
