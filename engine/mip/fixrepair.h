// engine/mip/fixrepair.h — lock counts of the unfixed integer columns and the
// fix-and-repair dive of the initial heuristic: the fractional integer
// columns fixed one at a time, and every row that a move violates repaired by
// moving one column of it, without an LP solve on the way.
//
// Row i reads a.x + s = xmrhs(i) with its logical s = variable xn + i, so its
// activity must stay within xmrhs(i) - xub(xn + i) .. xmrhs(i) - xlb(xn + i);
// rows are read from the valid part of the row-wise copy (xirp, xrentr, xja,
// xar), the rows of a column from the active part of the column file, whose
// positive coefficients come first (negative ones from xjcm(j) on). Values
// are taken as stored (scaled when xscflg > 1).
//
// Scratch the dive borrows (each block has other lives elsewhere):
//   xsavub, xsavlb  32-bit views: up-locks and down-locks per column (xhlock);
//   xhstck          per column its position in the fractional list (0: not
//                   fractional or already fixed);
//   xmipwo          first half: down penalty per column, single precision;
//                   second half: the up penalty (the change list and its marks
//                   are empty again when the dive ends);
//   xaminf, xapinf  per row its state (0 not listed, 1 listed, or the side of
//                   its violation, 1 above, 2 below) and the list of listed rows.
#pragma once

#include <cstdint>

#include "engine/core/memview.h"
#include "engine/mip/nodes.h"

namespace orbe {

inline int xhlkfr = 0;  // 1 when some unfixed integer column has no lock in one direction (xhlock)

// The lock counts: up-locks (rows that raising the column can violate) and
// down-locks, one 32-bit count per column over the blocks xsavub and xsavlb.
inline std::int32_t* xuplck() { return as_ints(xsavub); }
inline std::int32_t* xdnlck() { return as_ints(xsavlb); }

// Recomputes the locks of every column whose xjstat is below 1 and not -1
// from the signs of its active entries (a row bounded above locks a positive
// coefficient upward and a negative one downward, a row bounded below the
// reverse, an equality or ranged row both ways, free rows nothing); xhlkfr :=
// 1 when one of them has no lock in
// some direction, else 0 (0 when xn < 1).
void xhlock();

// Next violated row for the dive. Lists the rows not yet listed: all of them
// for j = 0, else the active rows of column j; then scans the list from its
// end, unlisting every row that holds. The first violated row holding a
// fractional column is returned (frac 1); otherwise one of the violated rows
// left is picked at random (frac from its columns). The row returned is
// unlisted; row 0 when none is violated. side 1: activity above the upper
// limit, 2: below the lower one; excess > 0 its distance to the limit beyond
// xtolx.
void xhviol(const int& j, int& count, int& row, int& side, double& excess, int& frac);

// The fix-and-repair dive from the current bounds and the fractional list of
// the last LP (xlink(1 .. xnfrac), values xxint), locks by xhlock. On
// return nfrac is the number of fractional integer columns left unfixed and
// row a row still violated (0: none); both 0 exactly when every fractional
// column is fixed and no row the dive listed is violated. Every move goes on
// the undo list and stays within the root bounds xlbsav, xubsav. Stops after
// 20 stalls in a row or beyond xmxj iterations. With xlotst > 0 node bound
// reduction runs on the result. xrtcod 0.
void xhrepr(int& nfrac, int& row);

namespace repair {
// The uniform value in [0, 1) of the random pick among violated rows; the
// default re-seeds the runtime's generator with its default seeding before
// each draw (so runs repeat). Tests may replace it.
double reseeded_draw();
inline double (*draw)() = &reseeded_draw;
// List position 1 .. count for the uniform value u.
int pick(double u, int count);
}  // namespace repair

}  // namespace orbe
