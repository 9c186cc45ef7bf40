// engine/mip/round.h — the rounding heuristics: short dives from the LP
// solution of the current subproblem. Some fractional integer columns are
// rounded by a column-choice rule, the LP is solved again, and so on until
// the LP is integral (a new incumbent), infeasible, or the gap target met.
//
// Candidates are the columns of the fractional list xlink(1 .. xnfrac) whose
// xjstat is below 1, at their unscaled LP values xxint. A candidate with no
// up-lock or no down-lock (the lock counts xuplck, xdnlck, which the caller
// computed) is lock-free: the rules put it on a list of their own (columns in
// xapinf, their list positions in xap) and score the others, the binary ones
// (group A) apart from the rest (group B), the first of equal scores winning.
// A pick from group A wins; only without one the pick from group B; only
// without either the lock-free candidate nearest to an integer.
//
// A rule returns a column j, a direction (3: raise the lower bound, 4: lower
// the upper bound) and the new bound (times xdscal(j) when xscflg > 1), and
// takes j out of the fractional list (the last entry moves into its place);
// xrtcod -1 when there is no candidate.
//
// The dive works on whatever undo list the caller made the main one (both
// callers switch to the second one, depth 0, before the call) and undoes it
// completely before it returns.
#pragma once

#include <cstdint>

namespace orbe {

inline int xrndcn[6] = {0, 0, 0, 0, 0, 0};  // successes of rounding rules 1..5 (index 0 unused)

// The main undo list as a dive's caller keeps it while the dive works on the
// second one.
struct UndoList {
  std::int32_t* stack;
  std::int16_t* marks;
  int depth;
};
// Makes the second undo list (xhstck, xpmark) the main one with depth 0 and
// returns the main list's pointers and depth.
UndoList xswlst();
// Makes `kept` the main undo list again.
void xrslst(const UndoList& kept);

// Rule numbers of the dispatcher; any other number is the trend rule.
enum RoundRule { kRoundLocks = 1, kRoundNearest = 2, kRoundObjective = 3, kRoundIncumbent = 4, kRoundPseudo = 5 };

// One dive by rule `rule` (`a` is element 1 of the work memory, handed to
// every LP solve). Each round applies floor(xnfrac / 2) + 1 choices of the
// rule (node bound reduction after each when xlotst > 0), solves the LP and,
// with xhlkfr 1, rounds a list of lock-free columns completely and solves
// again; the dive ends on a nonzero code, when no candidate is left, or when
// xrelgp is at most xhgap. xrtcod 0 (nothing left to round, gap target met),
// 7 (infeasible or cut off), 8 or 9 (integral solution), or a failure code.
// Every bound change is undone (xrstbd to depth 0). In the search (xbbphs not
// 2) the fractional list the caller saved comes back: count n in xaminf(1),
// columns in xaminf(2 .. n + 1), values in xam(2 .. n + 1). In heuristic
// mode the success counter of rules 1 to 4 counts a code of 8 or more, the
// root LP is restored and the fractional list rebuilt from xlpsnp.
void xround(int& rule, double* a);
// The same entry under its second name.
void xrounde(int& rule, double* a);

// The fractional list saved for a dive in the search and given back by it,
// in the layout xround reads: count n in xaminf(1), columns in xaminf(2 ..
// n + 1), values in xam(2 .. n + 1); the per-row blocks hold at most xm - 1
// entries behind the count (a longer list keeps its first xm - 1). The
// restore takes only structural columns and sets xnfrac, xlink, xxint and
// xfrac.
void xsvfrl();
void xrsfrl();

// The rule switch: rules 1 to 5, the trend rule for every other number.
void xrndsw(int rule, int& j, int& dir, double& value);
// The column-choice rules.
void xrndlk(int& j, int& dir, double& value);  // 1: fewest locks
void xrndnr(int& j, int& dir, double& value);  // 2: closest to an integer
void xrndob(int& j, int& dir, double& value);  // 3: objective change per unit of row coefficient
void xrndin(int& j, int& dir, double& value);  // 4: closest to the incumbent
void xrndpc(int& j, int& dir, double& value);  // 5: pseudo-cost ratio
void xrndtr(int& j, int& dir, double& value);  // other: trend against the reference solution

// Applies a rule's choice (the dispatcher's step): a binary column j is fixed
// at `value` with the direction as its status; another column gets `value`
// as its lower (dir 3) or upper (dir 4) bound and keeps its status while a
// range is left, else it is fixed (xjstat 3 when the upper bound stayed,
// else 4). The free bit is cleared and the column recorded on the undo list;
// with xlotst > 0 node bound reduction runs for it (xrtcod 7 when the node
// is then empty).
void xrndap(int j, int dir, double value);

// One round of choices before an LP solve: floor(xnfrac / 2) + 1 choices of
// `rule`, each applied (xrndap); `none` tells that the rule ran out of
// candidates (xrtcod 0 then). Returns the choices applied; xrtcod 0 or the
// code of node bound reduction.
int xrndrd(int rule, bool& none);

// Lock-free completion: when every column of the fractional list lacks locks
// in one direction, each is rounded completely (up, xjstat 3, when it has
// down-locks, else down, 4) and the LP solved. Nothing happens (xrtcod 0)
// when one of them has locks both ways or the list is empty.
void xrndlf(double* a);

// Fixes every free integer column (xjstat 0 or -2) that is nonbasic at the
// bound the LP holds it at: the upper one (xjstat 3) with bit 0x800000, else
// the lower one (4); a column whose bound there is infinite is left free.
// Each is recorded on the undo list; with xlotst not 0 the fixings go on the
// change list and node bound reduction runs over them. xrtcod 0, or 7 from
// node bound reduction.
void xhfxbd();

}  // namespace orbe
