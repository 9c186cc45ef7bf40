// engine/lu/lufac2.h — the second variant of the LU file management.
//
// The second variant (xnwluf = 2) runs the same phases as the classic one but
// leaves spare slots behind every row and column: xfspar(i) behind row i of
// the row file, xfspac(k) behind column k of the column file. Both files are
// kept in doubly linked storage-order lists (xiprer/xisucr for the rows,
// xiprec/xisucc for the columns): in storage order every start lies behind
// the previous one, and start + count + spare slots of a row (column) is
// exactly the start of the next one. The file ends xnewro and xnewco are the
// first free positions, behind the spare slots of the last row and column in
// storage order. A row or column that cannot grow in place moves to the end
// of its file and becomes the last in storage order; a row or column that
// moves, and a column that is pivoted, gives its slots and spare slots to its
// predecessor in storage order. Compressions walk the storage order and move
// only what really moves.
//
// The lists run from 0 (the head) to xm: entry i of a list is kept at
// position i + 1 of its block, so that list index 0 lies inside the block.
// The successor of the head is the first member, its predecessor the last; a
// successor 0 ends a walk.
#pragma once

#include <cstdint>

#include "engine/core/blocks.h"
#include "engine/lu/lufile.h"

namespace orbe {

// ---- words of the second variant ----
inline int xpndlo = 0;  // lowest pending column insertion of the nucleus step in progress (0: none);
                        // the lower limit of the compressions while it is set

// ---- phases of the second variant (xfactr2, xgnuco2: engine/lu/lufac.h) ----
void xprfac2();  // initial row and column files with spare slots and storage-order lists (1201, 5)
void xtrian2();  // triangular phase (5, 11, 1204-1206)
void xcosin2();  // column singletons of the nucleus (11, 1211, 1213)
void xrosin2();  // row singletons of the nucleus (5, 11, 1212)
void xnucls2();  // nucleus elimination (1, 5, 11, 1207-1210, 1222 and those of the singleton routines)
void xfpivt2();  // Markowitz pivot search, acceptance strictly above the threshold (1; 1210)
void xpvstp2();  // pivot step: count lists, pivot first, eta opened, pivot column out of the storage order (5, 1222)
void xsgrep2();  // singular basis: unpivoted columns give way to logicals of unpivoted rows (5, 1222)
void xtstlu2();  // consistency test of the row and column files (1250-1256), run at xdebug >= 3

// ---- file compressions of the second variant ----
// Compresses the row file along its storage order, each row followed by
// xfraro spare slots, halving xfraro until the end lies below the lower
// limit less `reserve` and a margin of 20; 5 with xrtcod 1 when it does not
// fit without spare slots either.
void xrcomp2(int reserve);
// Makes room behind column c for xwork(c) new entries and xfraco spare
// slots: compresses the column file first when it would reach the lower
// limit (halving xfraco as the rows do, `reserve` entries kept free, no
// margin), then grows c in place when it is last in storage order or moves
// it to the end of the file. 5 with xrtcod 1 when there is no room.
void xccomp2(int c, int reserve);

// ---- unreached older routines of the second variant ----
// Moves row i to the end of the row file with room for `extra` entries,
// compressing the row file first and halving xfraro until the row fits
// (5 with xrtcod 1 when it does not fit without spare slots).
void xrmove2(int i, int extra);
// Compresses the column file along its storage order with xfraco spare
// slots behind every column (no halving).
void xcpack2();

namespace lu {

// A storage-order list: predecessor and successor of every member, index i
// at position i + 1 of its block.
struct Order {
  std::int32_t* pre;
  std::int32_t* suc;
  std::int32_t& prev(int i) const { return pre[i + 1]; }
  std::int32_t& next(int i) const { return suc[i + 1]; }
  int first() const { return suc[1]; }
  int last() const { return pre[1]; }
  // The members 1..m in index order.
  void reset(int m) const {
    for (int i = 0; i <= m; ++i) {
      prev(i) = i - 1;
      next(i) = i + 1;
    }
    next(m) = 0;
    prev(0) = m;
  }
  void unlink(int i) const {
    int p = prev(i), n = next(i);
    next(p) = n;
    prev(n) = p;
  }
  // Appends i as the last member.
  void append(int i) const {
    int l = last();
    next(l) = i;
    prev(i) = l;
    next(i) = 0;
    prev(0) = i;
  }
};

inline Order row_order() { return Order{xiprer, xisucr}; }
inline Order col_order() { return Order{xiprec, xisucc}; }

// Row (column) i leaves its place in the storage order: its predecessor
// absorbs its `stored` slots and its spare slots (lost at the front of the
// file when it was the first).
inline void leave_order(const Order& o, std::int32_t* spare, int i, int stored) {
  int p = o.prev(i);
  if (p != 0) spare[p] += stored + spare[i];
  o.unlink(i);
}

// The lower limit of the files: the lowest pending column insertion while a
// nucleus step has set it, else the position just below the etas.
inline int lower_limit() { return xpndlo > 0 ? xpndlo : xlenlu - xnentl; }

// Compresses the column file along its storage order, halving xfraco until
// its end lies below the lower limit less `reserve`; false (5, xrtcod 1)
// when it does not fit without spare slots either.
bool compress_cols(int reserve);
// Makes the end of the row (column) file plus `extra` lie below `limit`,
// compressing the file when it does not and halving its spare slots as far
// as that takes; false with 5 (xrtcod 1) when it does not fit without spare
// slots either.
bool rows_below(std::int64_t limit, std::int64_t extra = 0);
bool cols_below(std::int64_t limit, std::int64_t extra = 0);
// Row i goes to the end of the row file with room for `extra` entries and
// xfraro spare slots behind it: extended in place when it is the last row in
// storage order, else moved behind xnewro (its old slots to its
// predecessor). The caller has made the room.
void row_to_end(int i, int extra);

}  // namespace lu

// ---- spare slots of the second variant ----
inline int xfraro = 0;         // spare slots behind each row of the LU files (second variant)
inline int xfraco = 0;         // spare slots behind each column of the LU files (second variant)

}  // namespace orbe
