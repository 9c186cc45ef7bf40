// tests/engine/mip/ipopt_kit.h — whole solves of small MIPs: the hand-made
// fixtures of tests/data read by the tests' own MPS reader, the solve as the
// host calls it and the check of its answer against the enumeration
// (tests/support/mipcheck_kit.h).
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/driver/solve_kit.h"
#include "tests/engine/simplex/lp_kit.h"
#include "tests/support/mipcheck_kit.h"

namespace ipkit {

// A fixture of tests/data as a dense MIP (costs as written; `maximise` as
// the run is told).
lpkit::DenseLp fixture(const std::string& file, bool maximise = false);

// The solve entry as the host calls it: the model (a maximisation passed
// with its costs negated, as the host minimises), `options` as number
// fields; `host_setup` runs on the fresh host before the call (host
// functions registered there); `entry` runs the call (the library linked
// into the tests when null; the program's tests pass the loaded shared
// library's, orbe_test::run_shared_entry). What came back.
struct HostResult {
  bool returned = false;  // the call returned (no host error)
  double status = -1, phase = -1, fval = 0.0, errorcode_hv = 0, errorcode_ext = -1;
  std::vector<double> x;  // the columns' values, 1-based (empty when none came back)
  std::string errmessage;
  std::string line1;  // the message line of the outcome (the parameter xline1), trimmed
};
using EntryRunner = orbe_test::EntryRun (*)(const orbe_test::EntryArgs&);
HostResult solve_on_host(const lpkit::DenseLp& lp, const std::vector<std::pair<std::string, double>>& options,
                         const std::function<void()>& host_setup = {}, EntryRunner entry = nullptr);

// Checks a host answer against the enumeration: an optimum with a feasible
// point (phase 1, status 0) when there is an integer point, else "no
// solution" (status 1, no point); errorcode_ext 0 either way.
void expect_answer(const lpkit::DenseLp& lp, const mipcheck::Enumerated& e, const HostResult& r);

// The settings of a solve that keeps off root processing, cuts, the initial
// heuristic and LP preprocessing, as host options.
std::vector<std::pair<std::string, double>> plain_options();

// max v.x over 26 binaries and three general integers in [0, 3] with four
// knapsack rows of capacity 45 % of their totals (seeded): a search of some
// thousand nodes.
lpkit::DenseLp busy_knapsacks();

// Eight small facility problems side by side: in each, min sum f_i y_i +
// sum c_ij x_ij over three binaries y_i and continuous x_ij in [0, d_j] for four
// customers, sum_i x_ij >= d_j and, weakly, sum_j x_ij <= cap_i y_i; the
// blocks share a row sum y <= 14, and a general integer z in [0, 5] with
// z <= sum y - 9 is costed, so that bounds of every kind move and most rows
// are not touched by a node's own fixings.
lpkit::DenseLp facility_blocks();

// Solves `lp` on the host once per case (the plain options, then the case's
// own) and checks each answer: returned without error, optimal, a feasible
// point, the value of the first case. `before` runs before each solve and
// `after` after it, given the case's options as text (the failures of both
// name the case).
using Options = std::vector<std::pair<std::string, double>>;
void solve_cases(const lpkit::DenseLp& lp, const std::vector<Options>& cases,
                 const std::function<void(const std::string&)>& before,
                 const std::function<void(const std::string&)>& after);

}  // namespace ipkit
