// engine/mip/setbr.h — branching on special ordered sets and on
// clique-marked rows: the split of a member list into a left and a right
// part that every set pass shares (xsetsp), and the set passes of the rules
// (xbrsos, declared with the rules in engine/mip/branch.h).
//
// Branching codes: set s is +-(xn + xm + s), a clique-marked row r
// +-(xn + xm + xnsose + r); the split member goes in xbrspl and xbrval. The
// child whose status times the code is negative fixes the left part at 0,
// the other the split member and the right part (xapbrn, nodes.h).
#pragma once

#include <cstdint>

namespace orbe {

// Row key bit of a clique-marked row (xrkey), branched on by rule 5 with
// xclsos 1.
inline constexpr std::int32_t kRowClique = 0x200;
inline int xclsos = 0;  // 1: rule 5 runs its set pass also without a violated set and splits clique-marked
                        // rows there too

// Splits the members at positions first .. last of a set (mode 1: columns
// xsovar) or of a row (mode 0: columns xja). Each member's weight is w =
// x / ub (unscaled value and upper bound) when ub is positive and finite,
// else x; a member is positive when w > xtolin; p, S and M are the count,
// sum and largest weight of the positive members. The threshold is
// T = M + xtolin when M >= S / 2, else S / 2: the left part runs up to the
// member before the first whose running weight sum reaches T, that member
// (the split) and the later ones form the right part; for a split member of
// an S2 set the split lies at least two members after the first positive
// one, so that both children exclude the node's point. nleft counts the positive members on the left and
// nright = p - nleft; lpc and rpc sum xpcl(j) * w over the positive members
// of each part. xcospi(split) := the larger of the parts' largest unscaled
// costs, xfrac(k) := the left part's weight sum. xrtcod 0, or 1 (nothing
// written) for a row with fewer than 4 positive members or when no member
// reaches T.
void xsetsp(int& k, int& first, int& last, int& mode, int& split, int& nleft, int& nright, double& lpc,
            double& rpc);
// The set pass of `rule` when the node LP violates sets (xnsvio > 0); true
// when it ran, for the rules that then skip their column pass.
bool xsetfs(int rule);
// Branches on the first violated set that can be split, as rule 3's set
// pass branches (positive set code, xerre1 the left sum); xjbrvar 0 when
// none can. The branching choice's last resort before it gives up.
void xbrsvf();

}  // namespace orbe
