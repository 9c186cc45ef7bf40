// engine/solve/pscert.h — the check of an optimal LP answer after LP
// preprocessing against the model as given, and the clean-up solve that
// follows a failed one.
//
// After preprocessing the simplex solves the reduced LP and the postsolve
// replays the presolve's record backwards, giving every removed row and
// column its value, its dual or reduced cost and a basis decision. Nothing
// in that chain proves the reported answer an optimum of the model the user
// gave: a reduced LP solved to scaled tolerances, or a replay rule that
// leaves one dual invalid, both end in a wrong answer. Before the LP driver
// reports an LP optimal after preprocessing it therefore measures the answer
// as it is reported (the values, reduced costs, row duals and status codes
// of xlpsol, xlpdj and lptyp, and xlpfun) against a copy of the model taken
// before the preprocessing: its matrix, bounds, costs, objective sense and
// constant, unscaled. (An LP with integer structure is not checked here:
// the search goes on from the reduced LP, and each of its solutions is
// postsolved and reported on its own.)
//
//   - primal: every column value within its bounds, every row activity
//     a_i.x (recomputed from the copy) within its limits and equal to the
//     reported row value, and a variable reported at a bound (or fixed) on
//     that bound, all to xtolx;
//   - dual, in the internal minimisation (costs negated for a maximisation):
//     every reduced cost c_j - y.a_j, from the reported row duals y, of the
//     sign its status asks (basic, superbasic or free 0, at its lower bound
//     >= 0, at its upper bound <= 0, fixed any) and, off the basis, equal to
//     the reported one, and every row dual of the sign the row's status asks
//     (basic 0, at its lower limit >= 0, at its upper limit <= 0, an
//     equation any), all to xtold1;
//   - the reported objective value equal to c.x plus the constant, to xtolx
//     relative to its size;
//   - a full basis: the postsolve decided exactly one basic variable per row.
//
// Each figure may also differ by the rounding of the sum it is computed
// from (a few units of the last place of the sum of its terms' magnitudes),
// which no answer can beat in double arithmetic.
//
// The check runs in the postsolve's report (xpsrep), where the answer's
// vectors are filled: the solution file is written only for an answer that
// passed. One that fails is not reported. The model as given goes back into
// the LP (matrix and the layout of its blocks, bounds, costs, status words,
// row types and constants, counts: the LP of the road without preprocessing
// before scaling), it is scaled as that road scales it, and the postsolved
// basis is installed: one basic variable per row, a shortfall made up first
// by variables with a zero reduced cost, those inside their bounds first,
// and a variable inside its bounds that the factorization drops as dependent
// brought back in a filler's place. From that basis the primal simplex
// resumes (a clean-up solve), followed by the unscaled check and clean-up
// passes of the road without preprocessing (engine/simplex/lpcert.h), its
// postsolve, whose report checks the answer again, and the descaling. Only
// an answer that passes is reported optimal; one that still fails ends the
// LP with return code 4 and message 43 (lpsta 5 when the primal part fails,
// else 3). The log says which check failed by how much and how many
// iterations the clean-up took.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/blocks.h"

namespace orbe {

// The model as given, taken by the LP driver right before preprocessing
// (after the set-up check, unscaled). All vectors 1-based.
struct LpModel {
  int n = 0, m = 0;                   // columns and rows
  std::vector<std::int32_t> start;    // column j's entries start[j] .. start[j + 1] - 1
  std::vector<std::int32_t> row;      // their rows
  std::vector<double> val;            // their values
  std::vector<double> lb, ub, cost;   // n + m; the internal minimisation; a logical on [-U_i, -L_i], cost 0
  std::vector<std::int32_t> key;      // n + m status words
  std::vector<std::int32_t> stat;     // n + m preprocessing status (0 before any)
  std::vector<std::int32_t> inact;    // m row types
  std::vector<double> rhs;            // m row constants
  double objcn = 0.0;                 // objective constant, internal sense
  int maxfl = 0;                      // 1: the user maximises
  // Counts and the layout of the matrix blocks as they stood.
  int nzero = 0, nzmax = 0, mxj = 0, nbinv = 0, nsosv = 0, bsize = 0, fresp = 0;
  WorkBlock a, ia;
  bool taken = false;  // the LP driver certifies this LP
};

// What one check found for one kind of violation: the largest offender
// beyond its tolerance and where (a column j or the logical xn + i of row
// i; 0 for none), how many offenders there are, and the largest figure
// measured, offender or not.
struct PsPart {
  double worst = 0.0;
  int at = 0;
  int count = 0;
  double largest = 0.0;
};
struct PsCheck {
  PsPart primal;           // bounds, row limits, reported row values, values at their bounds
  PsPart dual;             // reduced costs and row duals of the wrong sign or not as reported
  double gap = 0.0;        // |reported objective - c.x - constant|
  double gap_tol = 0.0;    // its tolerance
  int basics = 0;          // basic variables the postsolve decided
  int rows = 0;            // rows of the model
  bool passed() const;
};

inline int xcrtcu = 0;  // clean-up solves after a failed check of the postsolved answer in the last LP driver run
inline int xcrtci = 0;  // simplex iterations of that clean-up solve

// Test hook: `plant`, when set, runs once on the postsolved answer before its
// first check (to move one of its values or duals); with `cleanup` false a
// failed check ends the LP inaccurate without a clean-up solve.
struct PsHook {
  void (*plant)() = nullptr;
  bool cleanup = true;
};
inline PsHook xcrthk;

// Takes the model as given (the LP as it stands, unscaled).
void xcrtsv(LpModel& model);
// Measures the reported answer against the model as given.
PsCheck xcrtck(const LpModel& model, double tolx, double told1);
// The end of an LP the simplex solved optimal after preprocessing: the
// postsolve (the solution file held back) and the descaling, then the check
// of the answer on the model as given, and on a failure the clean-up solve.
// Leaves xrtcod 0 with lpsta 0 and the solution file written; a failure of
// the postsolve, the descaling or a clean-up step; or 4 with message 43.
void xcrtps(const LpModel& model, double* base, double tolx, double told1);

}  // namespace orbe
