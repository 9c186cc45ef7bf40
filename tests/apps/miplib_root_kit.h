// tests/apps/miplib_root_kit.h — the public MIP set with root processing on:
// the families-off setting and root processing's own steps one at a time,
// on the host road, each run checked as the set's runs are (miplib_kit.h)
// and its root page read from the statistics file the run writes.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/apps/miplib_kit.h"

namespace rootrun {

// A setting on top of miplib::settings(): its lines, a test-name suffix, and
// the root page's label that shows the step at work ("" none).
struct Step {
  std::string name;
  std::vector<std::string> lines;
  std::string label;
};
// The families-off setting as it stands (every step of root processing at
// its default).
Step families_off_step();
// From the families-off setting with bound reduction, probing, coefficient
// reduction, the Euclidean reduction and LP-guided probing off, one of them
// turned back on.
std::vector<Step> steps();

// One step on one instance, and the cases of every step on each instance.
struct StepCase {
  netlib::Instance in;
  Step step;
};
std::vector<StepCase> step_cases(const std::vector<netlib::Instance>& instances);
std::string case_name(const StepCase& c);  // a test-name suffix

// The instances of the CI runs: the set's CI subset, and the six of the steps.
std::vector<std::string> ci_subset();
std::vector<std::string> step_subset();

// What one host run gave, with its root pages.
struct Outcome {
  miplib::HostRun run;
  std::vector<std::map<std::string, double>> pages;
  double gap_closed = 0.0;  // (after - before) / (f* - before) of the first page; 1 when f* = before
};
// One host run of `in` at `step`, its statistics file in a folder of its own.
Outcome run_host(const netlib::Instance& in, const Step& step);
// run_host, then: the set's answer and point checks (a completed search at
// f* when `must_close`), both pages, the root bound between the LP value
// before it and f*; a line of figures on standard output (the step's count,
// gap closed, nodes, seconds).
void expect_host_step(const netlib::Instance& in, const Step& step, bool must_close);


// ---- one cut family back on ------------------------------------------------

// The "cut pool" pages of a statistics file: each family's line ("Gomory
// cuts", "zero-half cuts", ...) with its count of cuts added, the largest
// over the pages (one per root processing).
std::map<std::string, double> pool_added(const std::string& statistics);

// The road of a family's runs: the host entry or the program.
enum class Road { host, program };

// The figures of one run at a setting, its answer and root page checked.
struct RootFigures {
  double before = 0.0, after = 0.0;  // the first root page's LP values
  double gap_closed = 0.0;           // (after - before) / (f* - before); 1 when f* = before
  long nodes = -1;
  double seconds = 0.0;
  double count = 0.0;                  // the root page's count of the step's label
  std::map<std::string, double> pool;  // pool_added of its statistics file
  std::string log;                     // the program's standard output ("" on the host road)
};
// One run of `in` at `step` on `road`: the set's answer and point checks (a
// completed search at f* when `must_close`), a root page whose LP value
// after root processing lies between the one before (less tol) and f* (plus
// tol). Fatal failures end the calling test (check HasFatalFailure).
RootFigures run_checked(Road road, const netlib::Instance& in, const Step& step, bool must_close);

// A cut family turned back on from the families-off setting: its setting
// (step.label its root page count, "" none), its road, its line on the cut
// pool page, and a text its program log holds ("" none).
struct Family {
  Step step;
  Road road = Road::host;
  std::string pool_label, log_line;
};
// The families of the end-to-end runs by name: "covers" (xcovct 2),
// "cliques" (xclict 2), "mir" (xmirct 3), "zerohalf" (xzhcut 1) on the host
// road; "gomory" (xgomct 2, the log at xoutlv 2), "rands" (xrasct 1),
// "cgomory" (xcgoct 1), "strongcg" (xscgct 1) on the program.
Family family(const std::string& name);

// One family on one instance: `raises` when its root LP value must exceed
// the families-off run's by more than tol, `counts` when its pool line must
// count cuts added, `must_close` when both searches must complete at f*.
struct FamilyCase {
  Family fam;
  netlib::Instance in;
  bool raises = false, counts = false, must_close = true;
};
// A row of a family's table: the family's name, the instance, raises and
// counts as in FamilyCase; the cases of rows, the set's placeholder alone
// when it is missing.
struct FamilyRow {
  const char* family;
  const char* instance;
  bool raises, counts;
};
std::vector<FamilyCase> family_cases(const std::vector<FamilyRow>& rows, bool must_close);
// Runs the families-off setting and the family on the family's road, checks
// both (run_checked), then the gain, the pool's count and the log line; a
// line of figures (root value, gap closed and nodes, off and on, the pool's
// count) on standard output.
void expect_family_gain(const FamilyCase& c);
std::string case_name(const FamilyCase& c);  // a test-name suffix

}  // namespace rootrun
