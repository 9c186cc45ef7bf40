// engine/mip/miplayout.h — the integer-phase blocks of the work memory, and
// the node table's arrays placed in work-memory blocks instead of their area
// (the area itself: engine/mip/nodetable.h).
//
// The integer phase keeps its per-row and per-column arrays as blocks 120 to
// 189 of the block table, laid out behind the LP blocks; blocks 158 to 178
// are reserved (blank names, length 0) and 181 and 182 have length 0 and no
// address. Both branch-and-bound set-ups (xnewbb 0 and 1) get the same blocks
// and the same node-table arrays: xnewbb chooses only the column set-up. An
// integer array of k 32-bit entries takes k/2 + 1 elements, one of k 16-bit
// entries k/4 + 1. With N = xn + xadcol, M = xmmax, X = xnmax, Z = xnzmax,
// S = xmsos, I = xmximp, Q = xclqsz the lengths are:
//   120 xjcm N/2+1      135 xpcu S+N/2+1    150 xrowst M/2+1    183 xmarkj N/4+1
//   121 xjstat N/2+1    136 xapzro M        151 xvubj X/2+1     184 xfrac M+S
//   122 xjstck N/2+1    137 xamzro M        152 xvubs X         185 xpcinl N+3
//   123 xintso M+N      138 xmipwo N+3      153 xvubc X         186 xsavlb M+N
//   124 xdjint M+N      139 ximpt1 N/2+2    154 xvlbj X/2+1     187 xsavub M+N
//   125 xprior N/2+1    140 ximpt0 N/2+1    155 xvlbs X         188 xpmark N/4+1
//   126 xaminf M/2+1    141 xclrpt Q/2+2    156 xvlbc X         189 xhstck N/2+1
//   127 xapinf M/2+1    142 xclcpt N/2+2    157 xrwtyp M/2+1
//   128 xirp M/2+1      143 xclcmt N/2+1    179 xxint M+N
//   129 xrentr M/2+1    144 xclar I/2+1     180 xlpsnp M+N
//   130 xar Z           145 xclac Q/2+1     181 xbdcha 0
//   131 xja Z/2+1       146 xlbsav M+N      182 xbdstk 0
//   132 xam M           147 xubsav M+N
//   133 xap M           148 ximval I
//   134 xpcl S+N/2+1    149 ximind I/2+1
#pragma once

#include "engine/core/ftext.h"

namespace orbe {

inline constexpr int kFirstIpBlock = 120;  // xipblk
inline constexpr int kLastIpBlock = 189;   // last integer-phase entry
inline int xmsos = 0;  // S of the lengths below, rows plus special ordered sets (nothing sets it: 0)

// Lengths of the integer-phase blocks for the current maxima into the block
// table. names[k - 119] receives the name of block k (k = 120 .. last; the
// buffer holds at least 71 entries, index 0 unused); *total receives 1 plus the
// sum of the lengths, *last the last entry (189). Any pointer may be null.
// Also sets xfrind := 120, xipblk := 120, xbsize := start + length + 1 of the
// entry before the old xfrind, and the first estimate of the node save area
// xmaxni := (int((M + 2X) / 32) + 6) * xmaxno.
void xlnmipe(ftext<8>* names, double* total, int* last);
// The same with its arguments optional.
void xlnmip(ftext<8>* names = nullptr, double* total = nullptr, int* last = nullptr);
// Lays the integer-phase blocks out from xbsize and checks that they fit,
// with the LP preprocessing's reserve of 7 (xn + xadcol + xmorig) elements when
// xlppre >= 0: xrtcod 1 and message 0019 when not (xmemmb the megabytes
// needed, xfresp 0), else xrtcod 0 and xfresp = xmelem - xbsize.
void xacmip();
// Sets the address variables of blocks 120 .. 189 from their starts, `base`
// being element 1 of the work memory; xrtcod 6 (without a message number)
// when a block of positive length has no start.
void xsetip(double* base);

// Points the node-table arrays into work-memory blocks 220 .. 227 instead of
// the separate area (xnodfc, xnodif, xnodrc, xnodei, xnodbj, xnodst, xnodle,
// xnodem, in that order), `base` being element 1 of the work memory; xrtcod 6
// when one of the blocks has no start.
void xntptr(double* base);

}  // namespace orbe
