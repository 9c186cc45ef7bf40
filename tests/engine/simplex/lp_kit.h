// tests/engine/simplex/lp_kit.h — small LPs for the tests of the simplex
// folder: a dense description, its load through the model input, the LP state
// a simplex run starts from, and an independent check of a solution.
//
// Typical use:
//
//   lpkit::DenseLp lp(2, 3);            // 2 rows, 3 columns
//   lp.at(1, 1) = 1; ...                // coefficients (1-based)
//   lp.c = {0, -1, -2, 0};              // costs, index 0 unused
//   lp.rl[1] = -lpkit::kInf; lp.ru[1] = 4;
//   lpkit::start();                     // a fresh engine, log captured, xoutlv 0
//   ASSERT_EQ(lpkit::load(lp), 0);      // xlomod + the build of the model
//   ... xsolmp, or lpkit::prepare(lp) and a simplex routine ...
//   auto r = lpkit::check(lp, lpkit::engine_solution());
//   EXPECT_TRUE(r.ok()) << r.text();
//   EXPECT_NEAR(r.objective, known_optimum, 1e-6);
//
// The checker never reads the engine's model: it works from the test's own
// DenseLp, in the engine's conventions (internal minimisation: costs negated
// for a maximisation; the logical of row i is variable n + i with bounds
// [-ru_i, -rl_i] and value shift_i - a_i.x; its reduced cost is -pi_i).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace lpkit {

constexpr double kInf = 1e20;  // an infinite bound, as the engine keeps it

// min (or max) c.x  subject to  rl <= A x <= ru,  lb <= x <= ub.
// Every vector is 1-based (index 0 unused).
struct DenseLp {
  int m = 0, n = 0;
  std::vector<double> a;       // m * n coefficients, row by row; use at(i, j)
  std::vector<double> c;       // costs (the user's sense)
  std::vector<double> lb, ub;  // column bounds; +-kInf when missing
  std::vector<double> rl, ru;  // row activity bounds; +-kInf when missing
  std::vector<int> type;       // column type codes of the model input: 0 continuous, 1 integer
  bool maximise = false;

  // m rows and n columns: all coefficients and costs 0, columns on [0, inf),
  // free rows, continuous columns, minimisation.
  DenseLp(int rows, int cols);
  double& at(int i, int j) { return a[static_cast<std::size_t>(i - 1) * n + (j - 1)]; }
  double at(int i, int j) const { return a[static_cast<std::size_t>(i - 1) * n + (j - 1)]; }
  // Row i as L <= a_i.x <= U in one call.
  void row(int i, double lo, double hi, const std::vector<double>& coef);
};

// A fresh engine (orbe_test::fresh_engine) with the kit's settings on top:
// the log stream on standard output, collected by orbe_test::captured(),
// and xoutlv 0.
void start();

// Loads the LP through the model input (xlomod, column-wise, zero
// coefficients left out) and builds the internal model (xgnimr). A model with
// integer columns is loaded with xlpmip 0 (sized as an LP; the model input
// still marks its integer columns). Returns xrtcod.
int load(const DenseLp& lp);
// The state a simplex routine starts from without the LP driver: the load
// above, the direction (xsense, xminmx), the counter reset and the set-up
// check, the solver blocks and the address variables of the LP phase, a
// slack basis and the status words (xsetxx). Returns xrtcod of the first
// step that fails.
int prepare(const DenseLp& lp);

// A solution in the engine's terms, 1-based: x and key for the n + m
// variables, pi and shift for the m rows.
struct Solution {
  std::vector<double> x;
  std::vector<double> pi;
  std::vector<std::int32_t> key;
  std::vector<double> shift;  // row shifts xmrhs (zeros when empty)
};
// Copies xx, xkey, xpi and xmrhs as the engine holds them. The basic values
// must have been scattered into xx (xscatb; the postsolve of the LP driver
// does it).
Solution engine_solution();
// The reported solution of the model (xgetlp: all xn + xmorig variables in
// model row order) in the same terms: column values; each logical minus its
// row's activity (no shift); the row duals in the internal minimisation
// sense (the report's negated for a maximisation); basic and superbasic
// variables basic, a row at its lower limit its logical at the upper bound.
Solution reported_solution(bool maximise = false);

// The dual check's status code (duals::Code) of a variable with key bits
// `key` and bounds [lo, hi] in the engine's terms (for a row's logical
// [-U, -L], so its upper bound is the row's lower limit): outside, basic,
// fixed, free (a zero reduced cost), else at the bound its upper-bound bit
// names (at its upper when it has no lower).
int status_code(std::int32_t key, double lo, double hi, bool logical);

// ---- dense references ----
using Dense = std::vector<std::vector<double>>;  // 1-based square matrix (row and column 0 unused)
// The inverse by Gauss-Jordan elimination with partial pivoting (a
// nonsingular matrix).
Dense inverse(Dense a);

// What the check found.
struct Fault {
  enum Kind { kRow, kBound, kLogical, kDualSign, kOffBound } kind;
  int index;         // row (kRow, kLogical) or variable (the others)
  std::string text;  // one line for the test's failure message
};
struct CheckResult {
  std::vector<Fault> faults;
  double objective = 0.0;        // c.x in the user's sense
  double internal = 0.0;         // the same in the internal minimisation sense
  std::vector<double> activity;  // a_i.x per row (1-based)
  std::vector<double> dj;        // c - A^T pi per variable, internal sense (1-based)
  bool ok() const { return faults.empty(); }
  bool has(Fault::Kind kind, int index) const;
  std::string text() const;      // every fault, one per line
};
// Checks, with `tol` relative to 1 + |bound|: row activities within
// [rl, ru]; every variable within its bounds; every logical equal to
// shift_i - a_i.x; and by the tests' dual check (tests/support/duals_kit.h)
// the reduced costs' signs by the status the key bits give (status_code) and
// every nonbasic variable in the LP on the bound its upper-bound bit names
// (0 when free).
CheckResult check(const DenseLp& lp, const Solution& s, double tol = 1e-6);

// The state the LP driver leaves before a dual simplex run: prepare (after
// start) with the cost perturbation type dptyp (xdptyp), the dual engine type,
// the initial LP, a factorization due, the objective unknown and the clock
// started. Returns xrtcod of the first step that fails.
int start_dual(const DenseLp& lp, int dptyp = 0);

// What a run left: outcome, verdict, counters and the kit's check (at 1e-6)
// of the point, the basic values scattered into xx first.
struct RunEnd {
  int rc = 0, ertyp = 0, lpsta = 0, iter = 0, calps = 0;
  double lpfun = 0.0;
  CheckResult check;
};
RunEnd finish(const DenseLp& lp);

// Stand-ins for the simplex methods (orbe::SimplexMethods, xsimth), for the
// tests of what callers make of a run's end. claim_optimal factorizes the
// basis in hand and reports it optimal without a single iteration, whatever
// it is; end_as_scripted reports the end scripted_end() holds without
// solving anything.
void claim_optimal();
struct ScriptedEnd {
  int lpsta = 0, rc = 0, ertyp = 0;
};
ScriptedEnd& scripted_end();
void end_as_scripted();

// The lines of a progress display's console text that carry an LP-iteration
// event: five words each (iteration, time, objective, primal and dual
// infeasibility), the heading left out.
std::vector<std::vector<std::string>> event_rows(const std::string& shown);
// Runs the simplex driver with a progress event list of its own and returns
// what the console showed meanwhile (the display xdispl as the caller set it).
std::string events_shown();

}  // namespace lpkit
