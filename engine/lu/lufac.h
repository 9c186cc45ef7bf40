// engine/lu/lufac.h — LU factorization of the simplex basis.
//
// xlufac factorizes the basis of xh(1..xm) over the column-wise matrix (xjcp,
// xnenta, xia, xa) into the LU file (engine/lu/lufile.h). Outside lgs mode
// (xlpmip >= 0) it then renumbers the basis into pivot order and replaces the
// columns of a singular basis by logicals, changing xh, xkey and xx. It
// destroys xblb and xy1 (used as integer link pairs) and the values of xy2
// (a nucleus leaves them zero); after the renumbering xlink is zero and
// xwork(1..xm) holds the new basis head; xchgst is left undefined.
//
// Every routine here follows the engine's return convention. Inside a
// factorization attempt the phases report through xertyp alone: 1 no
// acceptable pivot left (the rest is singular), 5 out of room, 11 pivot too
// small, 12xx broken file or basis head; the variant driver maps it to xrtcod
// (0 -> 0, 5 -> 1, 11 -> 4, any other -> 6).
#pragma once

namespace orbe {

// ---- driver ----
void xlufac();   // factorizes the basis: room, variant, retries, statistics page, renumbering
void xfactr();   // one attempt of the classic variant
void xfactr2();  // one attempt of the second variant (xnwluf > 1)

// ---- phases of the classic variant ----
void xprfac();   // initial row and column files from the basis head (1201, 5)
void xtrian();   // triangular phase: logicals, column singletons, row singletons (5, 11, 1204-1206)
void xcntls();   // count lists of the nucleus, largest entry of every active row first
void xcosin();   // column singletons of the nucleus (11, 1211, 1213)
void xrosin();   // row singletons of the nucleus (5, 11, 1212)
void xnucls();   // nucleus elimination (1, 5, 11, 1207-1210 and those of the singleton routines)
void xfpivt();   // Markowitz pivot search with threshold (1 when no pivot is acceptable; 1210)
void xpvstp();   // pivot step: count lists, pivot first in its row, eta opened, room reserved (5)
void xcmclr();   // final pivot order: unpivoted rows and columns take the last steps (1216)
void xsgrep();   // singular basis: unpivoted columns give way to logicals of unpivoted rows (5, 1222)
void xgnuco();   // renumbering into pivot order and the column copy of U (1217)
void xtstlu();   // consistency test of the files (1250-1258), run at xdebug >= 3

// ---- file compressions of the classic variant ----
void xrcomp();  // packs the rows of the row file to its front
void xccomp();  // packs the columns of the column file to its front, dropping empty ones

// ---- routines of the second variant ----
void xgnuco2();  // renumbering of the second variant

// ---- unreached older routines ----
int xlustb();   // stub: xm + 1
int xlust2();   // stub: xm + 1
int xlulsr();   // last row of the row storage order (second variant lists)
int xlulsc();   // last column of the column storage order (second variant lists)

// ---- settings of the factorization ----
inline double xlumax = 1.0;    // LU scalar whose absolute value each factorization takes
inline int xtrial = 8;         // LU pivot search limit: rows and columns searched
inline int xbasfl = 0;         // setting read and printed by the basis dump

}  // namespace orbe
