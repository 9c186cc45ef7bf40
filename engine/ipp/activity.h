// engine/ipp/activity.h — the activity bounds of the rows over the column
// bounds.
//
// The activity of row i is act(i) = sum a(i,j) x(j) - xmrhs(i) over the
// structural columns; the row holds when -xub(xn + i) <= act(i) <=
// -xlb(xn + i). xam(i) and xap(i) are its smallest and largest value over
// the current column bounds, xaminf(i) and xapinf(i) the numbers of entries
// whose contribution to them is infinite; while a count is positive its side
// is -xinf (+xinf) and holds no finite part. A bound is infinite at or beyond
// +-xinf. Columns with branching status 7 (removed by LP preprocessing) count
// for nothing.
#pragma once

namespace orbe {

// Recomputes xam, xap, xaminf, xapinf for every row and the objective bound
// xobjmn from the active part of the column-wise matrix. xrtcod 7 when an
// active row's range misses its limits by more than xtolx, or in a pure 0-1
// model (xmodcl 1) when xobjmn >= xzubnd; else 0. Trace at xoutlv >= 3.
void xcamap();
// xcamap, then the row-wise copy xrwise and xwork(1 .. xm) := 0; xrtcod is
// xcamap's.
void xcamapw();
// xap(i) := -xmrhs(i) + sum over the valid entries of row i of a * (a > 0 ?
// xub : xlb), for a row whose count xapinf(i) has just dropped to 0.
void xaprec(int i);
// xam(i) the same with a * (a > 0 ? xlb : xub).
void xamrec(int i);
// Both sides of row i with their counts from its valid entries in the
// row-wise copy, as xcamap computes them from the columns.
void xacrow(int i);
// The bounds of column j become lo and up, and the activity bounds of its
// active rows follow: a finite-to-finite change moves a side whose count is 0
// by a * (new - old); an infinite bound made finite lowers the count and
// recomputes the side when the count reaches 0; a finite bound made infinite
// raises the count and makes the side infinite. A column of branching status 7
// only takes the bounds. The caller of a fixing sets xx and the status bits.
void xactch(int j, double lo, double up);

}  // namespace orbe
