// engine/ipp/eucl.h — the two row reductions of the separation stage of a
// root pass: the Euclidean reduction (integral scaling of pure-integer rows
// and rounding of their limits) and the extended coefficient reduction
// (a free binary added to a row that one of its values leaves slack).
//
// Both work on the row-wise copy (engine/ipp/rowcopy.h) and the activity
// bounds (engine/ipp/activity.h) and rebuild the column-wise matrix from the
// row-wise copy when they change it. For row i with logical s = xn + i the
// limits on the activity a.x - xmrhs(i) are U = -xlb(s) and L = -xub(s), so
// the limits on a.x itself are xmrhs(i) - xlb(s) and xmrhs(i) - xub(s).
#pragma once

#include <vector>

namespace orbe {

// The factor f by which the Euclidean reduction multiplied row i (1.0 for a
// row it left alone), at i in the order of the rows the search works on; the
// reports divide a scaled row's activity and limits by it.
inline std::vector<double> xeucfa;

// Euclidean reduction over the rows 1 .. xmold that are active and not all
// +-1. A row is scaled when each of its valid entries outside the fixed
// columns (xjstat > 0) is integer (a continuous one leaves the row alone), at
// least two are counted, every coefficient has at most seven decimals (its
// eighth, written with eight, is 0 or 9), the scaling 10^D by the largest
// decimal count D keeps every m.a below 2.4e9 (a row that would need less
// than 10^D, where m.a is not integral, is left alone) and the integers m.a
// have a common divisor g >= 2: its coefficients are multiplied by f = m / g
// and its limits, less the fixed columns' part F, rounded to integers (down
// for an upper limit, up for a lower one, with xtolin); its logical gets bit
// 31 (kKeyRowGcd), f goes to xeucfa(i) and its finite activity sides are
// recomputed. An equality
// whose scaled limit is not integral within xtolin makes the model
// infeasible: xrtcod 7 and " ip is infeasible after euclid. reduc." at
// xoutlv >= 2; that row is left as it was and the rows scaled before it are
// kept and counted. Rows scaled: xmpsec += count, xcrimr, xlufdm 1, line "
// rows scaled by Euclidean Reduction" at xoutlv >= 2. Else xrtcod 0.
void xeucl();

// Extended coefficient reduction (`work` goes to the LP re-solve xslvlp):
// xecrct += 1; with the activity bounds recomputed, every free binary j is
// probed at zero and, while still free, at one (xprmod 1, rows collected
// with xnored 99, each probe undone). A collected <= or >= row (not ranged,
// j not in it, its side finite) that the probe leaves slack by d records j
// with d as its candidate when |d| beats the one it has by more than xtolx;
// a row the probe cannot satisfy makes the probe infeasible, and j is fixed
// for good at the other value. Each row then gets at most its one best
// candidate (as many as the matrix has room for, from the last row down),
// in front of its entries, re-sorted; a candidate of the probe at zero moves
// the row's limit by d. The column-wise matrix is rebuilt, the activity
// bounds recomputed and the LP re-solved (also when nothing was inserted);
// xnecrd and xnchg += insertions, line "  ext. coeff. reduc.: added,
// modified, deleted coeff.:" at xoutlv >= 2. xrtcod is the re-solve's, or 7
// when a fixing or the activity bounds prove the model infeasible (line "
// problem infeasible - in enhanced coefficient reduction"). xnored and
// xprmod are back (xprmod 0) on every path.
void xextcr(double* work);

}  // namespace orbe
