// engine/lu/lusolve.h — forward and backward solves with the factored basis.
//
// B is the basis matrix of the LU file (engine/lu/lufile.h) after the
// renumbering: column i is the column of xh(i), and row i of U is pivoted at
// the step the pivot order of engine/lu/luorder.h gives it. Forward solves (B x = a) apply the L etas and the update
// etas in increasing order and then U from the last step back; backward
// solves (B' y = c) apply U from the first step on and then the update etas
// and the L etas in decreasing order, each transposed. The solves only read
// the LU file; none of them fails or sets a return code.
//
// Most stages exist in a dense form that walks every step and a hypersparse
// form that finds the steps it needs by a depth-first search over the
// factor. Before each such stage the density of its result is predicted from
// the growth sums xdnacc of the solves since the last factorization: the
// stage runs dense when the prediction lies above xhypth (0: always dense).
//
// The work is done by the kernels of engine/lu/lukern.h, which take their
// vectors as arguments; the solves below bind the engine's vectors to them.
// Those are reached through their address variables at call time, so a
// caller may point one at another block of the same length for a call.
// Sparse work vectors and their lists:
//   xpi3 with the index stack xistck(1..xnpi3) and markers xiwork;
//   xy with the index stack xystck(1..xnfrac) (no markers; xnfrac = 0: dense);
//   the spike of the last forward solve in xy2 with its list
//   xwork(1..xnywrk) and markers xlink, left for the LU update (a caller that
//   does not update clears the markers and the spike values itself).
// Between calls a marker is 1 exactly for the rows of its list, each row is
// listed once, and the search marks xmark are all 0.
#pragma once

namespace orbe {

// ---- words of the solves ----
inline double xdnacc[7] = {0, 0, 0, 0, 0, 0, 0};  // growth sums 1..6 (listed / input entries, summed per stage):
                                                  // 1 U of the sparse BTRAN, 2 U of the forward kernel, 3 U of xbtrhr,
                                                  // 4 L of the forward kernel, 5 L of xbtrhr, 6 row elimination of the update
inline int xhscnt[21] = {};  // counters 1..20 of the sparse and dense decisions; (11) xbtrhr calls since the
                             // last factorization
inline int xetfre = 0;       // largest pivot step among the rows of the last spike
inline int xnywrk = 0;       // rows of the spike list xwork of the last forward solve
inline int xnpi3 = 0;        // rows of the list xistck of xpi3
inline int xitluf = 0;       // simplex iteration of the last factorization (xiter then)

// ---- backward solves ----
void xbtrpi();  // B' pi = xpi in place (dense; entries of magnitude <= 1e-20 skipped)
void xbtrrw();  // row ir of the inverse in place on xpi2, which holds the unit vector of row ir (dense)
void xbtrp2();  // B' xpi = xy2 (xpi cleared first, xy2 used as work, entries <= xtolzr skipped)
void xbtrhs();  // row ir of the inverse in place on xpi3 holding the listed unit vector of row ir
void xlursv();  // B' y = xpi3 in place for any listed sparse xpi3
void xbtrlg();  // A' y = xbxx into xx(1..xm) after a factorization in lgs mode (not renumbered)
// ---- forward solves ----
void xftcol();  // B xy = column of xin (negated unless xdirin = 1), xlptyp 0 dense, else hypersparse
void xftvec();  // the same, always by the hypersparse kernel
void xftdns();  // dense forward kernel on the column loaded into xy
void xfthyp();  // hypersparse forward kernel on the column loaded into xy
void xbtrhr();  // B y = xpi3 in place for any listed sparse xpi3
void xftbas();  // B xbxx = xy2 (xy2 used as work)
// ---- copies that no solve path calls ----
void xbtrh0();  // xbtrhs with xhypth set to 0 first and the dense form taken whenever the prediction is positive
void xyslst();  // the list xystck of xy rebuilt by scanning every row (|xy(i)| > xtolzr)
void xftbxi();  // B x = xbxx in place (L etas, update etas, U by columns over all steps)

namespace lu {
// Row ir of the inverse in xpi3: the cleared xpi3 takes the listed unit
// vector of row ir, which xbtrhs solves in place (the result stays listed).
void unit_row();
}  // namespace lu

// ---- settings of the solves ----
inline double xhypth = 0.045;  // hypersparsity threshold of the solves; 0 turns hypersparse solves off
inline double xtolsv = 1e-14;  // drop tolerance of the backward-type solves

}  // namespace orbe
