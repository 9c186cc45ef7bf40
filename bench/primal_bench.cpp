// bench/primal_bench.cpp — the cost of a primal simplex iteration on large
// sparse generated LPs, for m from 10^4 up to 10^6 rows (or the limit given as
// the first argument), with n = 2m columns of 4 entries each.
//
// The LP is a packing problem (max c.x, rows a.x <= b, a > 0, c > 0), whose
// slack basis is primal feasible: the primal runs in phase 2 from the start,
// with modified devex and partial pricing. A fixed number of iterations is
// timed in hypersparse mode for every size and in dense mode up to 10^5 rows.
// Per iteration the output shows the time, the entries the primal's own loops
// read (reduced costs of the priced columns, the entering column's list in
// the ratio test and the pivot step, the pivot row) and the time per such
// entry, and the share of pricings the short list served alone (minor
// passes) against the major passes. In hypersparse mode the time per entry
// stays within a small factor while m grows a hundredfold (the largest size
// also pays for cache misses): an iteration costs what it touches. Most of
// that is the major passes, one in about fifteen pricings, whose scan the
// candidate limit bounds (a quarter of the last complete count of
// candidates, so large while almost every column is attractive, as here at
// the start). In dense mode the per-row loops of the solves add a cost that
// grows with m.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "bench/lp_bench_kit.h"
#include "engine/core/blocks.h"
#include "engine/core/clock.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/lu/lufile.h"
#include "engine/simplex/lpsetup.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/primal.h"

using namespace orbe;

namespace {

// Loads the packing LP with m rows and the LP state of a slack start.
bool load(int m, std::uint32_t seed) {
  lpbench::Lp lp(m, 2 * m);
  std::mt19937 g(seed);
  lpbench::random_columns(lp, 4, g, -1.0);  // minimise -c.x
  std::uniform_real_distribution<double> u(0.5, 2.0);
  for (int i = 1; i <= m; ++i) lp.ru[i] = 10.0 * u(g);
  return lpbench::load(lp, true);
}

// One timed run of `iters` primal iterations in engine type lptyp; prints a
// line. False when the set-up or the run fails.
bool timed_run(int m, int lptyp, int iters) {
  xinipa();
  xoutlv = 0;
  xlppre = -1;
  if (!load(m, 12345u + static_cast<unsigned>(m))) {
    std::printf("%9d: load failed, rc %d message %d\n", m, xrtcod, xertyp);
    return false;
  }
  xlptyp = lptyp;
  xdjscl = 1;
  xbbphs = 0;
  xlufdm = 1;
  xtmbeg = xclock();
  xmiter = iters;
  const double t0 = lpbench::now();
  xprim();
  const double per_iter = (lpbench::now() - t0) / std::max(xiter, 1);
  if (xrtcod != 1 || xertyp != 1) {
    std::printf("%9d: run ended early, rc %d message %d lpsta %d after %d iterations\n", m, xrtcod, xertyp, lpsta,
                xiter);
  }
  const double touched = static_cast<double>(xprun.touched) / std::max(xiter, 1);
  const int pricings = xprun.minor_passes + xprun.major_passes;
  std::printf("%9d %9d %5s %6d %6d %10.2e %10.0f %8.2f %8.1f%% %7d\n", m, xn, lptyp == 1 ? "hyper" : "dense", xiter,
              xnfact, per_iter, touched, per_iter * 1e9 / std::max(touched, 1.0),
              100.0 * xprun.minor_passes / std::max(pricings, 1), xprun.major_passes);
  xfrmem();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int limit = argc > 1 ? std::atoi(argv[1]) : 1000000;
  const int iters = 3000;
  std::printf("%9s %9s %5s %6s %6s %10s %10s %8s %9s %7s\n", "m", "n", "mode", "iters", "facts", "s/iter",
              "touched", "ns/entry", "minor", "major");
  for (int m = 10000; m <= limit; m *= 10) {
    if (!timed_run(m, 1, iters)) return 1;
    if (m <= 100000 && !timed_run(m, 0, iters)) return 1;
  }
  return 0;
}
