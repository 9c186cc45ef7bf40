// tests/engine/simplex/netlib_kit.h — the public netlib LP set for the
// simplex tests: its instances with their known optima, a read into a fresh
// engine, the test's own copy of each model, a solve through the solve entry
// and an independent check of the answer.
//
// Typical use:
//
//   for (const netlib::Instance& in : netlib::instances()) {
//     ASSERT_EQ(netlib::read(in, {"xlppre = -1", "xlptyp = 2"}), 0);
//     const netlib::Model md = netlib::reference(in);
//     const netlib::Run r = netlib::solve();
//     const netlib::Check c = netlib::check(md, in.optimum, 1e-6);
//     EXPECT_TRUE(c.ok()) << c.text();
//   }
//
// The check never reads the engine's model: it works from a copy of the
// model read from the file by the tests' own MPS reader
// (tests/support/mpsref_kit.h), in the model's own terms (minimisation as written,
// the logical of row i is variable n + i with bounds [-U_i, -L_i], its value
// is minus the row activity and its reduced cost is -pi_i).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/engine/simplex/lp_kit.h"

namespace netlib {

// One instance of optima.tsv.
struct Instance {
  std::string name;
  int rows = 0, columns = 0, nonzeros = 0;
  double optimum = 0.0;  // minimum of the objective as written in the file
  std::filesystem::path file;
};

// The instances of the set in the order of optima.tsv; empty when the set is
// not present (tests then skip through ORBE_REQUIRE_SHARED_DATA("netlib")).
std::vector<Instance> instances();
// The instances of another set laid out the same way (a folder of the shared
// data with its optima.tsv), e.g. "miplib3", where the optimum is that of the
// integer program.
std::vector<Instance> instances_of(const std::string& set);
// Only those whose names are listed (in the order given; unknown names are
// left out).
std::vector<Instance> instances(const std::vector<std::string>& names);

// Reads the instance into a fresh engine (defaults, output level 0, the log
// captured) after applying the parameter lines; xrtcod of the read.
int read(const Instance& in, const std::vector<std::string>& parameter_lines = {});

// The model as the engine holds it right after the read, column-wise.
struct Model {
  int m = 0, n = 0;
  std::vector<std::int32_t> start;  // column starts, n + 2 entries (1-based, start[n + 1] = nz + 1)
  std::vector<std::int32_t> row;    // row index of each entry (1-based)
  std::vector<double> val;          // value of each entry
  std::vector<double> cost;         // per variable (n + m, logicals 0)
  std::vector<double> lb, ub;       // per variable; logicals [-U, -L]; +-1e20 when open
  double objcn = 0.0;               // objective constant
};
Model snapshot();
// The model of the instance's file as the tests' own MPS reader reads it, in
// the same form (a failed read is a test failure and gives an empty model).
Model reference(const Instance& in);
// The differences of two models of one file (counts, entries, costs,
// bounds of the columns and the logicals, objective constant), at most
// `limit` of them; empty when they agree.
std::vector<std::string> differences(const Model& a, const Model& b, int limit = 10);

// Whether the slack basis of the model is dual feasible: every structural
// placed by the slack-basis rule (at its upper bound when that is finite and
// the lower bound is open or the cost negative, else at its lower bound) has a
// reduced cost (its cost) of the right sign within tol; free columns need a
// zero cost, fixed ones nothing.
bool slack_dual_feasible(const Model& md, double tol = 1e-7);

// The solve entry's answer.
struct Run {
  int rc = 0, ertyp = 0;
  int status = 0, phase = 0;
  double objective = 0.0;
  int iterations = 0;  // xiter
  int handed = 0;      // the dual handed the LP to the primal simplex (xcalps)
  double seconds = 0.0;
};
// xsolmp on the loaded model (minimisation).
Run solve();

// What the independent check found.
struct Check {
  std::vector<std::string> faults;
  std::size_t primal_faults = 0;  // the first faults: rows, bounds and logicals
  std::size_t dual_faults = 0;    // those behind them: the dual check's
  double objective = 0.0;    // c.x + constant
  double relerr = 0.0;       // |objective - optimum| / max(1, |optimum|)
  double max_primal = 0.0;   // largest relative bound or row violation
  double max_dual = 0.0;     // largest relative reduced-cost violation
  bool ok() const { return faults.empty(); }
  std::string text() const;  // at most the first 10 faults
};
// Checks the engine's answer (xx, xpi, xkey after the solve) against the
// copy of the model: rows and bounds within tol relative to 1 + |bound|,
// each logical equal to its row's shift minus its activity; the duals by the
// tests' dual check (tests/support/duals_kit.h) at tol, the status of each
// variable taken from its key bits and its bounds; the objective within tol
// relative to max(1, |optimum|), unless optimum is NaN (then the other
// checks alone certify the basis).
Check check(const Model& md, double optimum, double tol = 1e-6);
// A solution handed to the check, in the LP kit's terms (1-based): x and
// key for the n + m variables, pi and shift for the m rows; the engine's
// arrays as they stand (what check() above reads) are
// lpkit::engine_solution(), the reported solution of the whole model
// lpkit::reported_solution().
using Answer = lpkit::Solution;
// The same check on a handed solution.
Check check(const Model& md, const Answer& answer, double optimum, double tol = 1e-6);
// Expects the run to have ended with rc 0 and status 0 and the answer to pass
// the check at 1e-6 (each a test failure otherwise); returns the check.
Check expect_optimal(const Run& r, const Model& md, double optimum);

// A scaled copy of a model: row i multiplied by 2^row[i] and column j by
// 2^col[j] (1-based exponents). In the copy a_ij becomes
// a_ij * 2^(row[i] + col[j]), the cost of column j c_j * 2^col[j], its bounds
// and value are divided by 2^col[j] and the bounds of row i multiplied by
// 2^row[i], so the copy has the same optimum value and its points are the
// model's up to the column factors.
struct Scaling {
  std::vector<int> row, col;
};
// Exponents drawn uniformly from -20..20 by a generator with the given seed.
Scaling draw_scaling(int m, int n, unsigned seed);
// Turns the model the engine read last into its scaled copy (powers of two,
// so every value is exact); integer marks are dropped, so the copy is the
// LP relaxation.
void scale_model(const Scaling& s);
// Maps the engine's answer to the scaled copy back to the model: column
// values times 2^col[j], the logicals' values and the row shifts divided by
// 2^row[i], the duals multiplied by 2^row[i] (check() then certifies it
// against the model itself).
void unscale_answer(const Scaling& s);

// Prints `what` and the names on one line.
void print_names(const char* what, const std::vector<std::string>& names);

}  // namespace netlib
