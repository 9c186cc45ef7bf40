// tests/apps/netlib_roads_kit.h — the two roads a user takes to solve a
// netlib LP, and the checks of their answers from the model as read:
// - the host entry: the model handed over as host arrays and solved by
//   IntLPSolverDriver, the answer checked from the arrays that come back;
// - the program: orbe in a folder of its own, set up by its profile, its LP
//   solution file read back and checked.
// The checks: the point within the model's bounds and row limits, c.x at the
// reported value and at the optimum, no status "outside its bounds", and the
// duals (reduced costs c - A'y of the signs the status codes ask, variables
// reported at a bound on that bound, the dual value against "fval").
#pragma once

#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/zendra/zv.h"
#include "tests/driver/solve_kit.h"
#include "tests/engine/simplex/netlib_kit.h"
#include "tests/support/duals_kit.h"

namespace orbe_test {

constexpr double kTol = 1e-6;  // the checks' tolerance, relative to max(1, |figure|)

double scale(double v);  // max(1, |v|)
std::vector<std::string> lines_of(const std::string& text);
std::string trimmed(const std::string& s);  // without leading and trailing blanks

// The host's arrays of a model as read: row i's limits are minus the
// logical's bounds, and an infinite bound is the host's infinity. The
// objective constant has no place in them.
struct HostModel : duals::Lp {
  std::vector<double> types;
  int nonzeros() const {
    int nz = 0;
    for (const auto& c : cols) nz += static_cast<int>(c.size());
    return nz;
  }
};

HostModel host_model(const netlib::Model& md);

// The option lines of a case: the engine's feasibility tolerances set to
// the checks' 1e-6 and a minute of LP time, "xlppre = -1" without
// preprocessing, then `extra`.
std::vector<std::string> option_lines(bool preprocess, const std::vector<std::string>& extra = {});
// The host call's arguments: the model's arrays, the option lines as
// fields (a quoted value as text) and the parameter xiter asked back.
EntryArgs host_args(const HostModel& h, const std::vector<std::string>& lines);

// How far a value read may lie from the solver's own: half the last
// printed place for a solution file's values (duals::exact for the host's
// binary ones).
double printed_resolution(double v);
// The reported duals checked from the arrays the test passed (x, lambda and
// status in the host's order: columns, then rows; the row multipliers from
// the logicals' entries of "lambda", the columns' reduced costs from the
// others) by the tests' dual check, against fval (without the objective
// constant); `resolution` as it takes it.
duals::Faults dual_faults(const HostModel& h, const std::vector<double>& x, const std::vector<double>& lambda,
                          const std::vector<double>& status, double fval,
                          duals::Resolution resolution = duals::exact);
// The host's answer checked from the arrays the test passed: no failure,
// "fval" at the optimum and at c.x of "x", "x" within its bounds with A.x
// within the row limits, no status 6 or 7, the duals; without preprocessing
// also exactly m basic variables.
void expect_host_answer(const HostModel& hm, const zvArray* result, double optimum, bool prep);

// The LP solution file's full report read back in the host's order.
struct FileAnswer {
  double fval = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> x, lambda, status;
  std::vector<std::string> violated;
  std::string error;  // what could not be read (empty when all was)
};

FileAnswer read_solution_file(const std::string& text, int m, int n);

// One road's solve of an instance with option lines (the common ones for a
// run with or without preprocessing, then `extra`), its answer checked as
// above, each fault a test failure. What came of it: whether every check
// held, the clean-up solves the LP driver needed after its check of the
// postsolved answer, and the seconds of the run.
struct RoadEnd {
  bool ok = false;
  int cleanups = 0;
  double seconds = 0.0;
};
// The host entry, on the model read by the tests' own reader (hm, md as
// host_model and netlib::reference give them).
RoadEnd host_road(const netlib::Instance& in, const netlib::Model& md, const HostModel& hm, bool prep,
                  const std::vector<std::string>& extra = {});
// The program, in the folder `dir` (made afresh), with its files named after
// the instance.
RoadEnd program_road(const netlib::Instance& in, const netlib::Model& md, const HostModel& hm, bool prep,
                     const std::vector<std::string>& extra, const std::filesystem::path& dir);

// The pass sets of the sweep over the preprocessing: every single pass of
// the presolve's option mask (xpreme: the row and column reductions 1 to
// 128, the aggregator's eliminations 256, dependent rows 512, the sparser
// 1024), every pair of them, the masks that once gave wrong answers, and
// the default mask without scaling and with the other simplex types.
struct PassSet {
  std::string name;                // for the case's name and the summary
  std::vector<std::string> lines;  // its option lines
};
std::vector<PassSet> pass_sets();
// One pass set over instances on both roads: every answer checked; a line
// per pass set with the instances that failed a check and the clean-up
// solves each road needed. Folders for the program's runs go under
// `folder`.
void sweep(const PassSet& set, const std::vector<netlib::Instance>& instances, const std::string& folder);

}  // namespace orbe_test
