/*
 * Runs netlib instances one after another under one set of parameter lines and sorts their names
 * into solved and failed, carrying on past an instance that fails.
 */
#include "tests/engine/simplex/primal_netlib_kit.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace primalnetlib {

namespace {

// No preprocessing, the slack start, the primal; the feasibility tolerances
// that the check asks for.
const std::vector<std::string> kLines = {
    "xlppre = -1", "xstart = 0", "xtolx = 1e-7", "xtolx1 = 1e-7", "xtolx2 = 1e-7", "xtold1 = 1e-7",
};

}  // namespace

Outcome run(const std::vector<netlib::Instance>& instances, int lptyp, const std::vector<std::string>& extra) {
  Outcome o;
  for (const netlib::Instance& in : instances) {
    SCOPED_TRACE(in.name);
    std::vector<std::string> lines = kLines;
    lines.push_back("xlptyp = " + std::to_string(lptyp));
    lines.insert(lines.end(), extra.begin(), extra.end());
    // A non-fatal check, since the fatal gtest assertions need a function returning void; the
    // solve below takes no argument and relies on this read coming first.
    EXPECT_EQ(netlib::read(in, lines), 0);
    const netlib::Model md = netlib::reference(in);
    const netlib::Run r = netlib::solve();
    const netlib::Check c = netlib::expect_optimal(r, md, in.optimum);
    // All three must hold: a run with rc 0 but status 1 lands in failed, even if its check passes.
    const bool ok = r.rc == 0 && r.status == 0 && c.ok();
    (ok ? o.solved : o.failed).push_back(in.name);
    std::printf("%-10s %7d iterations %8.2f s  rc %d status %d  rel. error %.1e  primal %.1e  dual %.1e\n",
                in.name.c_str(), r.iterations, r.seconds, r.rc, r.status, c.relerr, c.max_primal, c.max_dual);
  }
  netlib::print_names("solved:", o.solved);
  netlib::print_names("not solved:", o.failed);
  return o;
}

}  // namespace primalnetlib
