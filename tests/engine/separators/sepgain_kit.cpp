/*
 * Supplies 0-1 cut tests with an enumeration of feasible points and with a run that measures how
 * far cuts lift the root bound. The run fixes its switches before the start, since the root LP
 * value is read right after it as the base of the gap, and then takes the best LP value over the
 * passes.
 */
#include "tests/engine/separators/sepgain_kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/params.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/separators/rootpass_kit.h"

namespace sepgain {

std::vector<std::vector<double>> binary_points(const lpkit::DenseLp& lp) {
  std::vector<std::vector<double>> out;
  // Bit j-1 of the counter is x_j, so with three columns 5 stands for (1, 0, 1); element 0 of a
  // point stays unused.
  for (long bits = 0; bits < (1L << lp.n); ++bits) {
    std::vector<double> x(lp.n + 1, 0.0);
    for (int j = 1; j <= lp.n; ++j) x[j] = static_cast<double>((bits >> (j - 1)) & 1);
    bool ok = true;
    for (int i = 1; i <= lp.m && ok; ++i) {
      double s = 0.0;
      for (int j = 1; j <= lp.n; ++j) s += lp.at(i, j) * x[j];
      ok = s >= lp.rl[i] - 1e-9 && s <= lp.ru[i] + 1e-9;
    }
    if (ok) out.push_back(x);
  }
  return out;
}

double gain(const Case& c, int& cuts) {
  rootkit::Switches sw;
  sw.covct = c.covct;
  sw.clict = c.clict;
  sw.usepl = c.usepl;
  sw.more = [] { orbe::xvirtm = 128; };  // room for the lifted cliques' workspace
  rootkit::RootRun run;
  cuts = 0;
  EXPECT_EQ(run.start_file(c.name, sw), 0);
  if (!run.has_xstar()) return 0.0;
  const double root = orbe::xlpobj, fstar = run.fstar_internal();
  const double tol = 1e-6 * std::max(1.0, std::fabs(run.fstar()));
  run.passes(3);
  double best = root;
  for (const rootkit::Pass& p : run.history()) {
    SCOPED_TRACE(p.number);
    EXPECT_TRUE(p.rc == 0 || p.rc == 8 || p.rc == 9) << p.rc << " " << p.placeholder;
    EXPECT_LE(p.lp_after, fstar + tol);
    cuts += static_cast<int>(p.cuts.size() + p.rows.size());
    best = std::max(best, p.lp_after);
  }
  EXPECT_EQ(rootkit::joined(run.xstar_faults()), "");
  // A root within tol of f* leaves no gap to divide by. With root 10, f* 14 and best 11 the share
  // is 0.25.
  const double closed = fstar - root > tol ? (best - root) / (fstar - root) : 0.0;
  std::printf("%-8s cover %d clique %d pool %d: cuts %d, gap closed %.4f\n", c.name, c.covct, c.clict, c.usepl,
              cuts, closed);
  return best > root + tol ? closed : 0.0;
}

}  // namespace sepgain
