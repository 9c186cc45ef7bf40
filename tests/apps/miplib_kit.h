// tests/apps/miplib_kit.h — the public MIP set end to end on the two roads a
// user takes, for the roads' tests and their long variants:
// - the host entry: the model read from its file, handed over as host arrays
//   with its integer columns typed integer, solved by one host call; the
//   returned point checked from the arrays the test passed;
// - the program: orbe in a folder of its own, its answer read from the run
//   page of its statistics file and from its integer-solution table, by
//   columns.
// The kit's own profile runs the integer phase without root processing and
// cuts, at the engine's tolerances of 1e-6, with gaps of 1e-7 and a minute
// from the LP start; the default profile leaves every setting at its default
// but the minute.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/apps/run_kit.h"
#include "tests/driver/solve_kit.h"
#include "tests/engine/simplex/netlib_kit.h"
#include "tests/support/mpsref_kit.h"

namespace miplib {

constexpr double kTol = 1e-6;  // relative to max(1, |value|)
double scale(double v);

// The settings of every run, one parameter line each (host options take the
// same names and values).
const std::vector<std::string>& settings();

// A run's settings with what its answers are judged by: the parameter lines,
// the tolerance of the point's rows and bounds (relative to max(1, |value|))
// and of its integer columns, and how far above the optimum a completed
// search may end (relative to |f*| + 1, the default gaps' allowance; the
// kit's gaps of 1e-7 allow only the tolerance).
struct Profile {
  std::vector<std::string> lines;
  double tol_x = kTol, tol_int = kTol, gap = 0.0;
};
const Profile& kit();       // settings()
const Profile& defaults();  // xmxmin = 1 alone: root processing, cuts, LP preprocessing, gaps 1e-4
// The defaults with the kit's gaps and tolerances (gaps 1e-7, tolerances
// 1e-6): a completed search ends at the optimum within the tolerance.
const Profile& defaults_tight();
// The instances both roads solve at the defaults in CI; each must end with
// a completed search there (the others may stop at the time limit).
const std::vector<std::string>& defaults_ci();
bool in_defaults_ci(const std::string& name);

// The families-off setting: the lines to add to settings() for root
// processing with every cut family off but probing (ximpli 1), from which
// the families' own runs turn one family back on.
const std::vector<std::string>& families_off();

// The instances of the set's optima.tsv; only those named when `names` is not
// empty; one placeholder "absent" that skips when the set is missing, so that
// a suite always has a case.
std::vector<netlib::Instance> table(const std::vector<std::string>& names = {});
// A test-name suffix made of the instance's name.
std::string case_name(const netlib::Instance& in);
// The instances that close within the minute without cuts on both roads.
bool closes(const std::string& name);
// The instances of the set that close (table() reduced to them, with its
// placeholder when the set is missing).
std::vector<netlib::Instance> closing_table();

// The settings' variants of the search, one text each of parameter lines
// separated by ';': branching rule, node selection, heuristic, local search,
// bound reduction, node LPs, pseudo-cost start, partition, the older node
// store, scaling, and the rounding sub-search with local search (no
// local-branching row, so a point has exactly n + m values).
std::vector<std::string> variants();
std::vector<std::string> lines_of(const std::string& variant);
std::string variant_name(const std::string& variant);  // a test-name suffix

// The wall time cap of a case (orbe_test::WallCap).
constexpr int kWallSeconds = 150;

// ---- host entry ----------------------------------------------------------

struct HostRun {
  bool returned = false;  // no host error
  double status = -1, phase = -1, fval = 0.0, errorcode_ext = -1;
  std::string errmessage;
  std::vector<double> x, vstat;  // n + m each when a point came back
  double xzlbnd = 0.0, xcmgap = 0.0;
  long xnodes = -1, xnints = -1;
  double seconds = 0.0;
};
// The model as the tests' own reader reads it (a failure is a test failure).
mpsref::Model model(const netlib::Instance& in);
// The host arrays of `md` (a maximisation's costs negated, its integer
// columns typed integer) with `lines` ("name = value", a quoted value a text)
// as options; to be made after orbe_test::fresh_host and destroyed by the
// caller (orbe_test::destroy).
orbe_test::EntryArgs host_args(const mpsref::Model& md, const std::vector<std::string>& lines);
// One host call on `md` with the settings and then `extra` lines
// ("name = value") as options.
HostRun solve_on_host(const mpsref::Model& md, const std::vector<std::string>& extra = {},
                      const Profile& profile = kit());
// Faults of the returned point against `md` (at most `limit`): integer columns
// within xtolin + 1e-12 of an integer, columns within their bounds, A.x within
// the row limits, each logical equal to its row's activity, c.x equal to fval,
// no status 6 or 7.
std::vector<std::string> point_faults(const mpsref::Model& md, const HostRun& r, int limit = 10,
                                      const Profile& profile = kit());
// Expects the outcome the set allows: a completed search at the optimum, or
// (unless `must_close`) a stop by the time limit with its bound below and
// its incumbent above the optimum; then the point checks.
void expect_host_answer(const netlib::Instance& in, const mpsref::Model& md, const HostRun& r, bool must_close,
                        const Profile& profile = kit());

// ---- program -------------------------------------------------------------

// What the run page ("MIP optimization statistics - run") and the table of
// integer solutions of the statistics file say.
struct RunPage {
  bool found = false;
  std::string mip_status, reason;
  double best = 0.0, bound = 0.0;  // NaN when the page has no such line
  long nodes = -1, io = -1;
  std::vector<double> solutions;  // the "Integer solution(s)" table's values, in order
};
RunPage run_page(const std::string& statistics);

// The pages " Supernode processing level" of a statistics file, one per
// root processing, in order: each value by its label ("LP value after
// MIP-preprocessing", "bounds reduced", ...).
std::vector<std::map<std::string, double>> root_pages(const std::string& statistics);
// The root page's count of `label` over every page (the largest), 0 without one.
double root_count(const std::vector<std::map<std::string, double>>& pages, const std::string& label);

struct ProgramAnswer {
  orbe_test::ProgramRun run;
  RunPage page;
  double seconds = 0.0;
};
// orbe in a fresh folder `folder` on the instance, with the settings, then
// `extra` lines, its output files in that folder (the statistics file
// "run.sta"); TMPDIR is that folder during the run.
// orbe in `dir` as run_orbe runs it, with TMPDIR naming `dir` during the run.
orbe_test::ProgramRun run_with_tmpdir(const std::filesystem::path& dir, int wall_seconds);
ProgramAnswer run_program(const netlib::Instance& in, const std::string& folder,
                          const std::vector<std::string>& extra = {}, const Profile& profile = kit());
// As expect_host_answer for the program's exit status, log and run page
// (with gaps above the tolerance a completed search may read "required gap
// reached").
void expect_program_answer(const netlib::Instance& in, const ProgramAnswer& a, bool must_close,
                           const Profile& profile = kit());
// Faults of the point of an IP solution file (its columns) against `md`, at
// the profile's tolerances widened by what the file's printed places may
// move each check: the columns within their bounds and integral when
// integer, A.x within the row limits, the functional value equal to c.x
// plus the objective constant and to `best` (the run page's); a file that
// does not read is a fault too.
std::vector<std::string> file_point_faults(const mpsref::Model& md, const std::string& ips, double best,
                                           const Profile& profile, int limit = 10);
// The reports of a run with root processing and the cut pool: its
// statistics file holds a root page and after it the "cut pool" page with at
// least one selection counted ("calls"); its log holds the line "- LP-value
// after supernode processing", its value at most the optimum plus the
// tolerance (the set's optima are minima).
void expect_root_reports(const netlib::Instance& in, const std::string& statistics, const std::string& log);

// One road's run of `in` at `profile`, every check of its kind in one call:
// the answer as expect_host_answer or expect_program_answer judge it (a
// completed search when `must_close`), the returned point against the model
// as given (the program's from its IP solution file), and the reports of
// root processing when `reports` (expect_root_reports); a line of figures on
// standard output. The host's files are the engine's own in the test's
// folder; the program runs in the folder `folder`.
void check_host_road(const netlib::Instance& in, const Profile& profile, bool must_close, bool reports);
void check_program_road(const netlib::Instance& in, const std::string& folder, const Profile& profile, bool must_close,
                        bool reports);

// A run with root processing: its statistics file holds the root page and
// the run page, the LP value after root processing between the one before
// (less the tolerance) and the optimum (plus it), in the user's sense.
void expect_root_page(const netlib::Instance& in, const ProgramAnswer& a);

}  // namespace miplib
