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

}  // namespace ipkit
