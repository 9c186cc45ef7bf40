// engine/separators/knapsack.h — the exact 0-1 knapsack solver of the cover
// and flow cover separators.
//
//   max  sum p(j) x(j)   subject to   sum w(j) x(j) <= c,   x(j) in {0, 1},
//
// with real data, items 1 .. n sorted by non-increasing ratio p/w (the
// callers sort them). The profits are read from xpi(1 .. n), the weights
// from xpi3(1 .. n); position n + 1 of both takes the artificial item that
// ends every scan (profit -4 c P, weight 2 c, P the greedy profit). The
// answer goes to xlink(1 .. n) (1: the item is taken) and z.
//
// Work arrays, none of the solver's own: the five blocks of xknpwa (set by
// the caller; xmxknp + 1 elements each). The solver uses the first for
// MIN(j), the smallest weight among the items after j, the second as 32-bit
// integers for the current solution, the third and the fourth for the sums
// of the weights and of the profits of items 1 .. j (from j = 0) and the
// fifth, as integers, for the items the current solution holds in the order
// they went in (the LP solver's integer arrays are not always as long as a
// knapsack).
#pragma once

namespace orbe {

// Depth-first branch and bound (MT1) in real arithmetic. eps is a relative
// slack on the capacity and on the incumbent (the cover separator passes
// xtolzr, the flow cover separator xtolin). Besides the bound of MT1 each
// branch is tested against the bound of its linear relaxation and, when
// every profit is a whole number, against the whole part of a bound: both
// prune only branches that hold no solution better than the incumbent.
// z := the best profit found. xrtcod: 0 solved; 1 c < xtolin (or, with the
// input check at xdebug >= 1, non-positive data); 6 n > xmxknp (n >= 2) or,
// with the check, an item heavier than c + xtolin or ratios out of order; 2
// after 100000 forward steps that inserted an item (z and xlink then hold
// the best solution found so far). No message number is set. Two items
// weigh the same in the replacement step only when their weights differ by
// at most xtolzr. At xoutlv >= 4 the line " - xknaps rc".
void xknaps(int n, double c, double eps, double& z);

// The input check: xrtcod 6 when n < 2; 1 when c <= 0 or some p(j) <= 0 or
// w(j) <= 0; 6 when some w(j) > c + xtolin or the ratios increase from one
// item to the next; else 0. Items are checked in order; the first fault
// decides.
void xknchk(int n, const double* p, const double* w, double c);

}  // namespace orbe
