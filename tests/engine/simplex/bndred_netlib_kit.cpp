/*
 * Solves netlib instances one by one with the dual simplex and its bound reduction, and sorts
 * their names by result. Each pass reads a model with the fixed parameter lines, takes the
 * reference model before the solve, then holds the engine's global bounds and answer against it.
 */
#include "tests/engine/simplex/bndred_netlib_kit.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "tests/engine/simplex/lp_kit.h"

namespace bndrednetlib {

namespace {

// The dual first (the default), no preprocessing, the reduction at level 2,
// the feasibility tolerances the check asks for, and the trace lines.
const std::vector<std::string> kLines = {"xlppre = -1", "xbndha = 2", "xtolx2 = 1e-7", "xtold1 = 1e-7",
                                         "xoutlv = 2"};

}  // namespace

Outcome run(const std::vector<netlib::Instance>& instances) {
  using namespace orbe;
  Outcome o;
  for (const netlib::Instance& in : instances) {
    SCOPED_TRACE(in.name);
    EXPECT_EQ(netlib::read(in, kLines), 0);
    const netlib::Model md = netlib::reference(in);
    const netlib::Run r = netlib::solve();
    EXPECT_EQ(r.rc, 0) << "message " << r.ertyp;
    EXPECT_EQ(r.status, 0);
    bool ran = false, moved = false;
    // The captured trace shows whether the reduction ran and moved a bound; the last two lines
    // match by prefix because a count follows.
    for (const std::string& l : orbe_test::captured()) {
      ran = ran || l == " - ext. bound reduction for dual";
      moved = moved || l.rfind(" - lb increased ", 0) == 0 || l.rfind(" - ub decreased ", 0) == 0;
    }
    EXPECT_TRUE(ran);
    // The model's own bounds after the LP, and an answer for them.
    int changed = 0;
    // Exact comparison, without tolerance: a column with both bounds off counts 2.
    for (int j = 1; j <= md.n; ++j) changed += (xlb[j] != md.lb[j]) + (xub[j] != md.ub[j]);
    EXPECT_EQ(changed, 0);
    const netlib::Check c = netlib::check(md, in.optimum, 1e-6);
    EXPECT_TRUE(c.ok()) << c.text();
    // The EXPECT checks do not stop the loop, so their conditions are combined again here to put
    // each name in either solved or failed.
    const bool ok = r.rc == 0 && r.status == 0 && changed == 0 && c.ok();
    (ok ? o.solved : o.failed).push_back(in.name);
    if (ok && moved) o.reduced.push_back(in.name);
    std::printf("%-10s %7d iterations %8.2f s  rc %d status %d  rel. error %.1e  primal %.1e  dual %.1e%s\n",
                in.name.c_str(), r.iterations, r.seconds, r.rc, r.status, c.relerr, c.max_primal, c.max_dual,
                moved ? "  bounds moved" : "");
  }
  netlib::print_names("solved:", o.solved);
  netlib::print_names("with bounds moved:", o.reduced);
  netlib::print_names("not solved:", o.failed);
  return o;
}

}  // namespace bndrednetlib
