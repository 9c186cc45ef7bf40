// engine/mip/nodelp.h — the LP solve of the integer phase: whatever
// subproblem the caller has put into the LP is solved, its outcome classified
// for the search, its solution tested for integrality and, when integral,
// recorded as a new integer solution; and the node progress line.
//
// A candidate column for the fractional test is a basic structural column
// whose xjstat is 0 (free 0-1) or -2 and below (free general integer or
// semicontinuous), lying strictly inside its bounds (in the LP's own
// scaling). Its unscaled value v goes to xxint; it is fractional when
// |nint(v) - v| > xtolin + 1e-12 and |v| <= xpibnd (beyond that range it
// counts as integral). A semicontinuous or semi-integer column is fractional
// too when v lies between 0 and its threshold (xsemig), then with the
// fraction v / threshold; a semicontinuous one is never fractional
// otherwise.
#pragma once

namespace orbe {

// ---- fractional list of the last tested LP solution (xteslp) ----
// Its count is xnfrac (engine/lu/basis.h); the columns are xlink(1 .. xnfrac)
// in basis order, their fractional parts xfrac(1 .. xnfrac), the violated
// sets xlink(xm + 1 .. xm + xnsvio); unscaled values in xxint.
inline double* xxint = nullptr;  // 179 per variable: unscaled value of a candidate column
inline double* xfrac = nullptr;  // 184 the fractional parts of the listed columns
inline double xfrsum = 0.0;    // sum of the fractional columns' distances to the nearest integer, at least 0.01
inline int xnfrbn = 0;         // xnfrac when a fractional column is 0-1, -xnfrac when xbrheu is 7 and one is a
                               // set member, else 0
inline int xnfrgn = 0;         // xnfrac when xnfrbn is 0, else 0
inline int xnsvio = 0;         // violated special ordered sets
inline int xnpcun = 0;         // fractional columns lacking a pseudo-cost observation (listed from xmipwo(1))

// ---- iterations of the node LPs in branch-and-cut ----
inline int xndits = 0;         // simplex iterations of the node LPs (the MIP run page makes it the average)
inline int xmxnit = 0;         // most simplex iterations of one node LP

// Solves the LP of the current subproblem to the integer feasibility
// tolerance, with the simplex type xiplpt (`a` is element 1 of the work
// memory, handed to the postsolve of an integral solution). xrtcod:
//   0  solved, below the cut-off, fractional (or a violated set): the
//      fractional list is valid and the primal vector scattered;
//   7  infeasible, above the cut-off xzubnd (rounded up when xintob is 1),
//      or a set test failed;
//   8  integral: recorded as a new integer solution (a full node table,
//      nearly full or with a full save area, after it is left to the next
//      store or selection);
//   9  integral and then the gap reached, or no waiting node left;
//   1  with 2026 when the LP ended unbounded or unsolved;
//   3, 6 from the simplex driver, 4 for its other codes; when the driver
//      leaves a message its code stays as it is;
//   1, 2, 3, 6 with a message from the recording of an integral solution.
// The three primal and two dual tolerances, xoutlv, xlptyp, xdjscl and xdptyp
// are restored on every path; xwork(1 .. xm) is 0 unless the driver left a
// message or the node table was compressed. In branch-and-cut (xbbphs 1)
// xndits and xmxnit count the iterations; xlptot the seconds.
void xslvlp(double* a);
// Fractional test of the current LP solution (basic values in xbxx): the
// fractional list, xxint, xfrsum, xnfrbn, xnfrgn, xnpcun and its columns in
// xmipwo; the set test first when the model has sets; a semicontinuous or
// semi-integer column between 0 and its threshold at a bound or outside
// the basis listed too. xrtcod 0 (fractional columns or violated sets), 8
// (integral) or 7 (from the set test, or a semi column whose bounds keep it
// between 0 and its threshold).
void xteslp();
// Set test: every member's unscaled value into xxint; a set with two
// positive members fixed by branching (bit 17) where its type forbids them,
// or with three, gives xrtcod 7; a violated set is listed in xlink(xm + ..)
// and counted in xnsvio. Type bit 4: at most two positive members, list
// neighbours; bits 0x40 or 8: at most one.
void xsosts();
// A semicontinuous or semi-integer column j (status bit 0x100 or 0x2000) at
// the unscaled value v: min(v, t - v) when v lies strictly between 0 and the
// column's threshold t = xsowsc(j) by more than the integrality tolerance,
// else 0. Such a value is one the column may not take whether it is
// integral or not; a semicontinuous column takes any other value in its
// bounds, a semi-integer one any integral value.
double xsemig(int j, double v);
// True when some semicontinuous or semi-integer column's value in xx lies
// between 0 and its threshold (xsemig), basic or not.
bool xsemiv();
// Writes the node progress line (xoutlv >= 2, no dive running, not in the
// root phase xbbphs 2): the tree bounds in the user's sense and, with a
// finite cut-off, the gap.
void xbndln();

}  // namespace orbe
