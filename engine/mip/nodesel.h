// engine/mip/nodesel.h — choosing the next node of the table (xselnd): the
// rules, the interleaved best-bound picks, the node estimates, and the refill
// of an empty lower partition from the upper one.
//
// Rules of xselnd by strategy s = |xnodse| (B bound, I infeasibility, E
// estimate of a slot; the first candidate seeds the best):
//   1 smallest B (the lowest slot among equals)
//   2 smallest I; within xtolx of the best the smaller B
//   3 largest |B - zbest| / I; within xtolin the larger B
//   4 smallest B + xifwgt * I
//   5 smallest E; within 0.01 the smaller B
//   6 largest (E - xzubnd) / (xzubnd - B), a node at the cut-off lowest;
//     within 0.01 the smaller B
// Rules 1 and 4 take every live slot, the others only the nodes at or below
// the cut-off. Without an integer solution 3, 6 and 7 act as 2; 7 acts as 5,
// and 6 as 5 above a 5 % gap.
#pragma once

namespace orbe {

inline int xlstbb = 0;  // xnodes at the last interleaved best-bound pick (0 at the start of a search)
inline int xlfstp = 0;  // node selection strategy at the start of the search (0: depth-first throughout)
inline double xifwgt = 0.0;  // weight of the integer infeasibility in rule 4: the gap per unit of
                             // infeasibility at the first node step (xifwup)

// Selects the next node of the table (nodac) by the strategy xnodse. xrtcod
// 0 found, 10 no waiting node left, 9 gap reached, 1 stop during a dive, 2
// with 764, 6 with 2045 (the chosen node vanished) or 2021 (a read of the
// node file brought nothing back); codes of the compression and the node
// file pass.
void xselnd();
// Recomputes the estimates xnodem of the live nodes from their pseudo-cost
// sections and, with xparnd 2 or 3, xkeymn and xkeymx; erases the nodes
// whose bound reached the cut-off.
void xestup();
// Refills an empty lower partition from the upper one (xparnd > 0): with
// xparnd >= 2 the estimates first, then re-partitions (xcmnod mode 2) at the
// threshold xkeymn + phi * (xkeymx - xkeymn), phi = 2 * xptrsh with an
// integer solution and 0.1 before (for xparnd 1 over the upper partition's
// keys, and without an integer solution 10 % beside |xkeymn|); a pass that
// moves no node is followed by one at the largest key, which moves every
// live node. nodac := 0. xrtcod 0 (the lower partition holds a node or the
// upper one was empty), 1 when the table ran empty, 9 from the gap test.
void xmrgnd();

}  // namespace orbe
