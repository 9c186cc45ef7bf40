// engine/mip/nodecomp.h — keeping the node table dense and ordered: the
// slot moves, the packing of the node records in the save area and the
// partition key and threshold that the compression (xcmnod) and the
// selection share.
//
// A slot is the seven arrays xnodfc, xnodif, xnodrc, xnodle, xnodbj, xnodst
// and xnodem at one index; a slot move carries all seven.
#pragma once

#include "engine/core/params.h"
#include "engine/mip/nodetable.h"

namespace orbe {

// ---- settings of the compression and the partitions ----
inline int xcmpfl = 1;         // 0: every compression packs the node records; 1: only a nearly full save area
                               // (dives and local search set it 1 while they run)
inline double xptrsh = 0.2;    // share of the key range below the partition threshold once an integer solution
                               // exists (the compression and the store take it, the refill twice it; 0.1 before)
inline double xkeywb = 1.0;    // weight of the bound in the partition key of a node
inline double xkeywe = 0.0;    // weight of the estimate in the partition key of a node
inline int xprtok = 1;         // 1: the fetch re-partitions the table (xcmnod mode 2) every xndlim nodes when
                               // the table is partitioned (xparnd >= 1)
inline int xndlim = 1000;      // nodes between those re-partitions

// ---- state of the compressions and the partitions ----
inline int xntcmp = 0;         // node table compressions
inline int xlstcm = 0;         // xnodes at the last compression of the node table
inline double xkeymn = 1e20;   // smallest partition key seen (key: xkeywb * bound + xkeywe * estimate)
inline double xkeymx = -1e20;  // largest partition key seen
inline double xkeyth = 1e20;   // partition threshold: a node with a larger key goes to the upper partition
inline double xupbmn = 1e20;   // smallest bound in the upper partition

// Compresses the node table (mode 0; 1 with the cut-off as the largest key
// of a table partitioned by bound; 2 re-partitions at the caller's xkeyth,
// counts no compression and returns 0 while nodes are left). xrtcod 0, 1 no
// node left (also without a node table area), 2 table full, 3 save area
// full, 4 table at least 90 % full, 9 gap reached.
void xcmnod(int& mode);
// Copies slot `from` onto slot `to` (all seven arrays; `from` keeps its
// contents).
void xcpnod(int& from, int& to);
// Exchanges slots a and b (all seven arrays).
void xexnod(int& a, int& b);
// Packs the records of the live slots of both partitions toward the start of
// the save area, in increasing order of their old starts: a record starting
// at or below `base` stays where it is (base moves past its end), every
// other one is copied word by word to base + 1 and base grows by its length.
// Records only ever move toward lower addresses, so no second area is needed.
// On return base is the last word of the packed records (xnodpt is left to
// the caller). Costs the words moved plus a sort when the starts are not
// already in slot order.
void xpknod(int& base);

namespace nodetab {

// Partition key of slot s: xkeywb * bound + xkeywe * estimate.
inline double key(int s) { return xkeywb * xnodfc[s] + xkeywe * xnodem[s]; }
// A node leaves the lower partition when its key lies above the threshold
// and joins it otherwise (a key that compares with nothing joins it, so a
// merge at the largest key takes every node).
inline bool above(int s, double threshold) { return key(s) > threshold; }
// Sets xkeyth from the key range: xkeymn + phi * (xkeymx - xkeymn), or for
// partitioning by bound (xparnd 1) without an integer solution 10 % beside
// |xkeymn|, on the side away from zero that xzlbnd's sign gives.
void set_threshold(double phi);
// Waiting nodes: slots 1 .. xnnode and xnodup .. xmaxno.
inline int waiting() { return xnnode + (xmaxno - xnodup + 1); }
// Empties the table: no lower node from xnodlo on, no upper node and the
// save area back to the root snapshot; while a dive keeps nodes below xnodlo
// the save area goes back to the dive's base xdvnsb instead and the upper
// partition stays, so the kept nodes keep their records.
void empty_table();

}  // namespace nodetab

}  // namespace orbe
