// engine/separators/lifclq.h — lifted clique cuts (family 3, "clique").
//
// The conflict graph of the 0-1 columns joins two columns that stand
// together in a set-packing row (x(c1) + ... + x(ck) <= 1 over 0-1 columns,
// marked by bit 0x8000 on the row's logical) or, uncomplemented, in a clique
// of the clique table. Its triangles that no single such container holds are
// extended by their common neighbours to maximal cliques, and each clique
// gives the cut sum(x) <= 1, to the cut pool or as rows.
//
// Levels (xnocct): 1 and 2 take fractional triangles that the LP point
// violates, fractional neighbours and at most five cuts per triangle; 3
// drops the violation test and lets the first and third node be integral;
// 4 takes every triangle and neighbour, every clique of a triangle, and
// keeps only the cuts the LP point violates (a withdrawn cut still counts
// as generated, so its triangles are not extended again).
#pragma once

#include <vector>

namespace orbe {

// The separator; `base` is element 1 of the work memory (handed to the LP
// solve). Workspace behind the laid-out memory, the neighbour store
// xlcfac * xnzmax long with xlcfac the largest of 3, 2, 1 that fits; when
// even 1 does not: xrtcod 1, xertyp 19, xmemmb the megabytes needed plus
// 10, xrowfl 1, no line. xfresp is as at entry when it returns. Cuts: to the
// pool (xcpadc 3) or appended (xaprow, xcrimr; "  lifted clique cuts
// added" at xoutlv >= 2), counted in xnlcli, then the LP solved again unless
// the row space ran out.
void xlifcl(double* base);

// The generated-cut list of the last call, cut by cut in the order of their
// numbers (withdrawn cuts included), each cut's columns as emitted; for the
// tests.
void xlcgnl(std::vector<std::vector<int>>& cuts);

// Marks the set-packing rows xclmrk + 1 .. xm (all of them, and the columns'
// bit cleared, when xclmrk is 0); xclmrk := xm.
void xmkclq();

}  // namespace orbe
