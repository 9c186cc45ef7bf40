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

}  // namespace rootrun
