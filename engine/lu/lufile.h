// engine/lu/lufile.h — the LU file of the simplex basis: its counters and the
// scalars of the factorization.
//
// The LU file is the factored form P B Q = L U of the basis matrix B, whose
// column k is the constraint column of the basic variable xh(k) (a unit column
// in row i for the logical xn + i). L is a product of column etas kept at the
// top of the entry arrays; U is kept by rows (the row file, from position 1 up)
// and, after a factorization, also by columns (the column copy). The entry
// arrays (xluval, xlucol, xcoli, xrowi, xoffro, xoffco; common length xlenlu)
// and the per-row and per-column arrays are blocks of the work memory
// (engine/core/blocks.h) or, for the entry arrays, a separate LU allocation
// (engine/lu/lumem.h); every routine reaches them only through their address
// variables.
//
// Positions: the row file occupies 1..xnewro and the column file 1..xnewco (in
// the classic variant the last used position); the L etas occupy
// xlenlu - xnentl + 1 .. xlenlu, eta k at xetptr(k+1)+1 .. xetptr(k). In the
// classic variant a free slot of the row file holds column index 0 and one of
// the column file row index 0. Neither file end reaches the lowest eta.
//
// After a successful factorization basis position i is pivoted with row i:
// xpivro(p) is the row of pivot step p and xpivco(i) the step of row (and
// column) i, so xpivco(xpivro(p)) = p. Row i of U starts with its diagonal;
// column j of the copy starts with its diagonal followed by the rows pivoted
// before j, latest first; xoffco/xoffro map positions between the copies.
// Steps 1..xnlgbs hold the logicals of the basis, whose U columns are unit
// columns. xpivro/xpivco keep the order the factorization left; the LU
// update changes the current order, which the solves walk, in the order
// structure of engine/lu/luorder.h.
#pragma once

namespace orbe {

// ---- sizes of the file ----
inline int xnentu = 0;  // live entries of U in the row file
inline int xnentl = 0;  // entries of all etas at the top end (L etas, later also update etas)
inline int xlutot = 0;  // xnentu + xnentl after the last factorization
inline int xbasnz = 0;  // nonzeros of the basis matrix
inline int xnlgbs = 0;  // logicals in the basis (pivot steps 1..xnlgbs)
inline int xlufil = 0;  // fill of the last factorization: max(0, xnentu + xnentl - xbasnz)
inline int xnlfac = 0;  // xnentl at the end of the last factorization
inline int xnufac = 0;  // xnentu at the end of the last factorization
inline int xnewro = 0;  // end of the row file (classic: last used position)

// ---- eta directory ----
inline int xnleta = 0;  // L etas written by the last factorization
inline int xneta = 0;   // etas in use (L etas, then the update etas)

// ---- pivoting ----
inline int xpivsq = 0;      // pivot steps taken (xm after a successful factorization)
inline int xpvrwr = 0;      // pivot row chosen by the last pivot search
inline int xpvclc = 0;      // pivot column (basis position) chosen by the last pivot search
inline int xnucor = 0;      // rows of the nucleus left by the triangular phase
inline int xnucfi = 0;      // xnucor less the singleton pivots taken inside the nucleus
inline int xncanc = 0;      // entries dropped as cancellations in the nucleus
inline int xnrjcl = 0;      // columns rejected by the pivot search
inline int xnsgcl = 0;      // columns left unpivoted (singular) in the last factorization
inline int xnsgbs = 0;      // singular bases met
inline int xnfact = 0;      // factorizations started
inline double xtolsg = 0.0; // singularity tolerance: xdropf / 10000 (set by every factorization)
inline double xlutim = 0.0; // seconds spent in the last factorization

// ---- compressions and moves (moves reset by every prefactorization) ----
inline int xnrcmp = 0;  // row-file compressions
inline int xnccmp = 0;  // column-file compressions
inline int xnrmov = 0;  // rows moved by compressions and row moves
inline int xncmov = 0;  // columns moved
inline int xnremv = 0;  // row entries moved
inline int xncemv = 0;  // column entries moved

// ---- refactorization control ----
inline int xlufdm = 0;  // refactorization request: 0 none, 1 initial or forced, 2 growth, 3 inaccurate
                        // update pivot, 5 no room, 6 smaller growth, 7 no growth, 8 branch-and-cut, 9 renew status

}  // namespace orbe
