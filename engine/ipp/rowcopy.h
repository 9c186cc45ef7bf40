// engine/ipp/rowcopy.h — the row-wise copy of the constraint matrix, the
// rebuild of the column-wise matrix from it, and the append and removal of
// rows on the integer side.
//
// Column-wise matrix: the entries of column j lie at xjcp(j) ..
// xjcp(j + 1) - 1 of xia/xa; the first xnenta(j) of them are those of active
// rows (xinact >= 2), positive coefficients first and negative ones from
// xjcm(j) on (xjcm(j) = xjcp(j) for a column without active entries); the
// entries of inactive rows follow. On a compacted LP the first xaoff
// positions hold the removed-entry file and column 1 starts at xaoff + 1.
//
// Row-wise copy (xirp, xrentr, xja, xar, from position 1): the segment of
// row i is xirp(i) .. xirp(i + 1) - 1, xirp(xm + 1) one past the last entry.
// An active row lists first its xrentr(i) valid entries (columns whose xstat
// is -1 or more) by non-increasing |a|, then the excluded ones; an inactive
// row has xrentr(i) = 0 and keeps its entries in the segment.
//
// Staging area of rows to append: entries k = 1 .. xnzstg with the staged
// row number xrowi(k) (1, 2, 3 ..., consecutive per row), column xcoli(k)
// and value xluval(k); staged row r asks xy1(r) <= a.x <= xy2(r) (+-xinf for
// an open side).
#pragma once

namespace orbe {

// Builds the row-wise copy from the column-wise matrix (every entry of every
// column range); trace at xoutlv >= 3.
void xrwise();
// Moves the entries of xja/xar[first .. last] whose column has xstat < -1 to
// the end of the range (two-ended exchange); count := the others.
void xrwcmp(int first, int last, int& count);
// Rebuilds xjcp, xia, xa and, for the columns with xstat >= -1, xnenta and
// xjcm from every entry of every row segment, from position xaoff + 1 on;
// xlufdm := 1; trace at xoutlv >= 3.
void xcrimr();
// Partitions xia/xa[first .. last] so that the positive values come first;
// boundary := the first negative position (last + 1 without one, first on an
// empty range).
void xsgnpt(int first, int last, int& boundary);
// Removes row i from the active part of every column it lists (xjcm kept),
// frees its logical, negates a positive row state and counts it in xnirow;
// xrtcod 6 with 1115 when a column does not list the row.
void xrmrow(int i);
// Appends the staged rows to the row-wise copy: logicals basic in their own
// positions, rows sorted, activity bounds computed; entries with |a| <= xdropm
// dropped. Out of rows or nonzero room the rows that fit stay, xrowfl may be
// set and xrtcod is 0; 800-804 give xrtcod 6 and leave the model as it was.
// The column-wise matrix follows with xcrimr.
void xaprow();
// Names the newest row "#" and its number in seven digits, blanks as "_", in
// the name store: xrtcod 1 with 131 when the store is full, 6 with 2042 when
// the number has more than seven digits.
void xparwn();

}  // namespace orbe
