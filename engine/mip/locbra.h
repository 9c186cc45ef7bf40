// engine/mip/locbra.h — the local-branching row: one extra model row that
// bounds the distance of a solution to a reference point.
//
// For a reference x̄ and bounds l, u of the row's columns the row expresses
//   Δ(x) = Σ_{x̄j = lj} (xj - lj)/(uj - lj) + Σ_{x̄j = uj} (uj - xj)/(uj - lj) <= k.
// As an appended row it reads a.x + s = 0 with its logical s = variable
// xn + xlbrow: coefficient +1/(u - l) for a column at its lower bound, -1/(u
// - l) at its upper bound, the constant c of Δ = a.x + c in xlbcon, and
// xlb(xn + xlbrow) = c - k. On a scaled model the coefficient of column j
// carries the factor xdscal(xn + xlbrow) / xdscal(j), the bound the factor
// xdscal(xn + xlbrow).
//
// The row lives in three copies that every change keeps alike:
//   row-wise copy  its reserved span xirp(r) .. xirp(r + 1) - 1 holds one
//                  entry for every integer column free at the append; the
//                  xrentr(r) active ones first (by decreasing |a|), dropped
//                  ones behind;
//   columns        in column j the entry of row r lies among the active
//                  entries (positive before negative, xjcm the first
//                  negative) while active, behind them while dropped;
//   dual row copy  while the dual simplex's copy describes the matrix (xdrwm
//                  = xm, xdrwn = xn) and holds the whole span (xdirp(r + 1) -
//                  xdirp(r) entries), the xdentr(r) active entries first at
//                  xdirp(r) on; a copy that lost the dropped entries is
//                  handed back to the dual for a rebuild (xdrwm := 0).
// Without a row (xlbrow 0, or a row already removed) every routine below
// leaves the model alone.
#pragma once

namespace orbe {

inline double xlbk = 0.0;    // neighbourhood size k of the last rebuild, or the last increase of it
inline double xlbcon = 0.0;  // constant c of Δ at the last rebuild
inline int xlbrow = 0;       // row of the local-branching row (0: none)

// The model holds a live local-branching row.
bool xlbhas();
// Appends the local-branching row over every structural column with xjstat
// 0 or below -1 whose bounds are finite and apart (coefficient 1/(u - l),
// upper limit twice the entry count) and rebuilds the column-wise matrix;
// xlbrow := the new row. xrtcod from the append (6 with 800-804) or the
// rebuild; no row room leaves xlbrow 0.
void xaplbr();
// Rebuilds the row around the reference (flag 1: the incumbent xintso, else
// the LP solution xx) keeping the dual simplex's row copy in step, or with
// xhnfxd 1 only widens Δ's bound by xlbk := ceil(xlbk / 2). k =
// ceil(n * f), n the active entries, f = xhrdlb in the heuristic phase (xbbphs
// 2), else 0.1. xhnfxd := entries changed when n > 1, else 0. xrtcod 0, or 6
// when the copies disagree (" -  error in locBra: ..." at xoutlv >= 3;
// nothing changed).
void locBra(int& flag);
// The same without the dual's copy; enlarging with xhnfxd 2; f = 0.05 in the
// heuristic phase.
void locBra2(int& flag);
// Entries taking the flag by value.
void locBrv(int flag);
void locBr2v(int flag);
// Relaxes the row: xlb(xn + xlbrow) := -xinf.
void xlbrlx();
// Takes the row out of the column-wise matrix (xrmrow) and counts it in
// xninac.
void xlbrem();
// Compacts positions first .. last of a row copy (columns idx, values val):
// the entries with a positive column first, the dropped ones (negative
// columns) behind them, unmarked. active := the count of the first;
// returns first.
int xlbcmp(int first, int last, int* idx, double* val, int& active);
// Moves the entry at position q of column j into place for its value: into
// the active part (positive before negative; appended when it lay behind it)
// when `active`, else behind the active part. Returns its new position.
int xlbmov(int j, int q, bool active);

}  // namespace orbe
