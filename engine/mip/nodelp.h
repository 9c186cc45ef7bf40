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
// counts as integral).
#pragma once

namespace orbe {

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
// xmipwo; the set test first when the model has sets. xrtcod 0 (fractional
// columns or violated sets), 8 (integral) or 7 (from the set test).
void xteslp();
// Set test: every member's unscaled value into xxint; a set with two
// positive members fixed by branching (bit 17) where its type forbids them,
// or with three, gives xrtcod 7; a violated set is listed in xlink(xm + ..)
// and counted in xnsvio. Type bit 4: at most two positive members, list
// neighbours; bits 0x40 or 8: at most one.
void xsosts();
// Writes the node progress line (xoutlv >= 2, no dive running, not in the
// root phase xbbphs 2): the tree bounds in the user's sense and, with a
// finite cut-off, the gap.
void xbndln();

}  // namespace orbe
