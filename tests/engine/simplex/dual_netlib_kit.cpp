/*
 * Each instance is read with the fixed parameter lines plus the variant's change, screened for a
 * dual feasible slack start, solved, and checked against a reference model and the known optimum.
 * Engine state is global, so read, screening and solve must stay in this order for each instance.
 */
#include "tests/engine/simplex/dual_netlib_kit.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "engine/core/params.h"
#include "engine/lu/lusolve.h"

namespace dualnetlib {

namespace {

// The engine runs with the feasibility tolerances that the check asks for.
const std::vector<std::string> kLines = {
    "xlppre = -1", "xlptyp = 2", "xdptyp = 0", "xtolx2 = 1e-7", "xtold1 = 1e-7",
};

}  // namespace

Outcome run(const std::vector<netlib::Instance>& instances, Variant v) {
  Outcome o;
  for (const netlib::Instance& in : instances) {
    SCOPED_TRACE(in.name);
    // A fresh copy per instance, so the variant's extra line is appended once and kLines stays
    // unchanged.
    std::vector<std::string> lines = kLines;
    if (v == Variant::kFrequentRefactorization) lines.push_back("xfrinv = 20");
    EXPECT_EQ(netlib::read(in, lines), 0);
    if (v == Variant::kDenseSolves) orbe::xhypth = 0.0;
    const netlib::Model md = netlib::reference(in);
    // Skipped instances are never solved, so they cause no optimality failure.
    if (!netlib::slack_dual_feasible(md)) {
      o.skipped.push_back(in.name);
      continue;
    }
    const netlib::Run r = netlib::solve();
    // Recorded whatever the outcome, so a name can stand in both handed and solved.
    if (r.handed != 0) o.handed.push_back(in.name);
    const netlib::Check c = netlib::expect_optimal(r, md, in.optimum);
    if (r.rc == 0 && r.status == 0 && c.ok()) o.solved.push_back(in.name);
    std::printf("%-10s %6d iterations %8.2f s  rel. error %.1e  primal %.1e  dual %.1e%s\n", in.name.c_str(),
                r.iterations, r.seconds, c.relerr, c.max_primal, c.max_dual,
                r.handed != 0 ? "  (handed to the primal)" : "");
  }
  netlib::print_names("solved and certified:", o.solved);
  netlib::print_names("handed over to the primal on the way:", o.handed);
  netlib::print_names("slack start not dual feasible:", o.skipped);
  return o;
}

}  // namespace dualnetlib
