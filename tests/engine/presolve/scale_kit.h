// tests/engine/presolve/scale_kit.h — fixtures of the scaling, compaction and
// postsolve tests: generated sparse LPs with entries over many magnitudes,
// the engine state they start from, a copy of the LP arrays taken before a
// routine runs, and the basic solution of a hand basis computed with the
// engine's factorization.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/engine/simplex/lp_kit.h"

namespace pskit {

// A sparse LP of m rows and n columns: each entry present with probability
// `density` (every row and column gets at least one), magnitudes 10^u with u
// uniform in [-spread, spread] and random signs; rows of every type (<=, >=,
// =, ranged, free) and columns of every kind (lower bounded, boxed, free,
// fixed, upper bounded) in turn; random costs.
lpkit::DenseLp random_lp(int m, int n, unsigned seed, double density = 0.35, double spread = 3.0);

// A fresh engine (lpkit::start) with xlppre = lppre, the LP loaded,
// xmorig = xm as the engine call interface sets it, and lpkit::prepare's
// set-up check, solver blocks and slack basis. Returns xrtcod.
int ready(const lpkit::DenseLp& lp, int lppre);

// Gives xx, xmrhs, xpi, xdjsc, xbxx and xbcost (when laid out) values that no scaling
// leaves unchanged (seeded), so that round trips show every array.
void fill_solution(unsigned seed);

// The LP arrays as they stand: matrix by column (the entries of xjcp(j) ..
// xjcp(j + 1) - 1 in order), costs, bounds, values, reduced costs of all xj
// variables, row constants and duals of the xm rows, basic values and costs
// of the xm positions, and the set-aside entries 1..xaoff of a compacted LP.
struct Snapshot {
  struct Entry {
    int row;
    double value;
  };
  std::vector<std::vector<Entry>> col;  // col[j], j = 1..xn
  std::vector<Entry> aside;             // xa/xia(1..xaoff)
  std::vector<double> cost, lb, ub, x, dj, rhs, pi, bx, bc;
};
Snapshot take();

// Differences between `now` and `before` beyond `tol` relative to
// 1 + |before| (bounds at or beyond +-1e20 must be identical), one line each;
// "" when they agree. `what` limits the check: "matrix", "lp" (matrix, costs,
// bounds, xmrhs, xx) or "all".
std::string compare(const Snapshot& before, const Snapshot& now, const std::string& what, double tol = 1e-12);

// Makes variables head[1..m] basic (xh and the basic bits, every other basic
// bit cleared; `upper` lists nonbasic variables put at their upper bound),
// renews the status words (xsetxx), refactorizes with the classic LU (xreinv:
// basic bounds, costs and values B xbxx = xmrhs - N x_N) and computes the
// duals (B' xpi = xbcost) and the reduced costs (xcmpdj). Returns xrtcod.
int solve_basis(const std::vector<int>& head, const std::vector<int>& upper = {});

}  // namespace pskit
