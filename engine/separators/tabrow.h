// engine/separators/tabrow.h — rows of the simplex tableau for the tableau
// separators, and the exact zero test that they and the sparse rows of the
// cut machinery (engine/cuts/sprow.h) use to drop entries.
//
// A tableau row is e_r B^-1 [A I] over all xj variables (structural columns
// 1..xn, then the logical of row i at xn + i) for a row of the basis inverse
// that the caller has solved into the listed work vector xpi3 (xbtrsp of the
// access layer, or xbtrow below): xpi3 holds e_r B^-1 by constraint row, its
// stack xistck(1..xnpi3) the listed rows and xiwork their markers (a listed
// row may hold 0 with its marker cleared). The logical part is xpi3 itself;
// the structural part y_j = sum_i xpi3(i) a_ij is formed from the rows of the
// row-wise copy of the integer side (xirp, xrentr, xja, xar) that xpi3
// lists, or, when more than d xm rows are listed (d the density share of
// simplex::row_density), column by column over the active entries of the
// column-wise matrix (xjcp, xnenta, xia, xa). Both visit the same entries:
// the valid entries of the active rows. Every row costs time in proportion to
// the entries it touches, and none allocates.
//
// Rows of the LP read a x + s = xmrhs and the access layer shifts every
// logical by its row value, so the basic variable of position r satisfies
// x_B(r) = -sum over the nonbasic j of y_j x_j in the access layer's terms:
// the scalar of a tableau row is that value at the LP point.
#pragma once

#include "engine/cuts/cutrow.h"
#include "engine/cuts/rows.h"
#include "engine/cuts/rowset.h"

namespace orbe {

// True (-1) exactly when |x| <= 0, that is for +0.0 and -0.0; false (0) for
// every other value, a NaN included.
inline int xiszro(double x) { return (x < 0.0 ? -x : x) <= 0.0 ? -1 : 0; }

// How a tableau row is formed; all false: the pass by density, the matrix
// values as they stand. A scale conversion turns the matrix value a of row i
// and column j into a' = xdscal(xn + i) / xdscal(j) * a (scale 1) or
// a' = a / xdscal(xn + i) * xdscal(j) (scale 2, only without scale 1); the
// row pass takes the row options, the column pass the column options.
struct TabRowOpts {
  bool rowsonly = false;  // the row pass whatever the density
  bool rscal1 = false;    // row pass: scale 1
  bool rscal2 = false;    // row pass: scale 2
  bool cscal1 = false;    // column pass: scale 1
  bool cscal2 = false;    // column pass: scale 2
};

// The tableau row of the row held in xpi3 into the pair's cut row (cleared
// first: id -1, rhs 0, lhs 0), its entries exactly zero dropped; the pair's
// scalar := -sum of y_j b_j over the nonbasic j, b_j the unscaled bound the
// variable sits at (xkyatu: upper, else lower), or its value xgetx(j) when
// that bound is infinite (a free nonbasic variable). *unusable, when given,
// becomes true when some basic coefficient is not within 1e-9 of an integer
// (an exact row has 1 at its own basic variable and 0 at the others). The
// second row is the caller's. xpi3 is left as it was.
void xtbrow(CutPair* pair, bool* unusable = nullptr, const TabRowOpts& opt = {});
// The row of the strong Chvatal-Gomory separator: as xtbrow, but first every
// listed row i whose logical is continuous and may not move in the
// direction of xpi3(i) (xpi3(i) > 0 with an infinite lower bound, xpi3(i) < 0
// with an infinite upper bound, or xpi3(i) = 0) is taken out of the work
// vector (value 0, marker cleared, still listed); no scalar (0), no test of
// the basic coefficients.
void xtbscg(CutPair* pair, const TabRowOpts& opt = {});
// The structural part of the tableau row into the cut row c, which holds the
// logical part: the row pass, or the column pass when `listed` (the stack
// length of xpi3, zeroed entries included) exceeds d xm and the row pass is
// not forced; entries are added to the row's list and marked, no entry is
// dropped.
void xtbstr(CutRow* c, int listed, const TabRowOpts& opt = {});
// The row pass alone: y_j accumulated from the rows of the row-wise copy
// listed in xpi3 with a nonzero value (scale options of the row pass).
void xtbspr(CutRow* c, bool scal1 = false, bool scal2 = false);
// The column pass alone: y_j over the active entries of every column in the
// LP whose rows are marked in xiwork, listed when not exactly 0.
void xtbcol(CutRow* c, bool scal1 = false, bool scal2 = false);

// Loads the sparse row r (its listed entries: basis positions with their
// values) into the cleared work vector xpi3 and solves it with the basis
// inverse (xlursv), dropping the tiny entries as xbtrsp does: afterwards
// xpi3 holds r B^-1 by constraint row. xrtcod 0.
void xbtrow(const SparseRow* r);

// Debug listing of a pair as a tableau row on the log: "printing tableau
// row", "activity: " with the scalar, the cut row, "basic variables " and
// the second row.
void xtbprt(CutPair* pair);

}  // namespace orbe
