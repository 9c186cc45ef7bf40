// engine/mip/nodecomp.h — keeping the node table dense and ordered: the
// slot moves, the packing of the node records in the save area and the
// partition key and threshold that the compression (xcmnod,
// engine/mip/mipstate.h) and the selection share.
//
// A slot is the seven arrays xnodfc, xnodif, xnodrc, xnodle, xnodbj, xnodst
// and xnodem at one index; a slot move carries all seven.
#pragma once

#include "engine/mip/mipstate.h"
#include "engine/mip/nodetable.h"

namespace orbe {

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
