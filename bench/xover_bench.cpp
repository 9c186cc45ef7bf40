// bench/xover_bench.cpp — the cost of the crossover's primal pass on large
// sparse generated LPs, for m from 10^4 up to 10^6 rows (or the limit given
// as the first argument), with n = 2m columns of 4 entries each.
//
// The LP is a packing problem (max c.x, rows a.x <= b, a > 0, c > 0, columns
// on [0, 0.1]) and the given point lies strictly inside it: every column at
// 0.05, the slack basis. Every column is marked as kept basic by the
// preprocessing, so the first pass takes all 2m of them as candidates. Each
// moves up to its bound (a bound flip) unless one of the tight rows (one in
// twenty) blocks it first (a basis exchange with an LU update); the pass
// after it finds nothing left to do.
//
// The output shows the basis changes, the factorizations (one every 2
// xfrinv basis changes, xfrinv = min(m / 200 + 100, 800)), the time of the
// crossover and the part of it the factorizations take (each timed as one
// factorization of the final basis), then per candidate the time of the
// passes without the factorizations, the rows the forward solve of a column
// lists on the final basis (a sample of 1000 columns) and the time per such
// row. In hypersparse mode (engine type 1) the time per candidate and per
// listed row stays within a small factor while m grows a hundredfold: a step
// costs what its solves touch. The factorizations cost the basis entries
// each, so their share grows with m until xfrinv stops growing. In dense
// mode (engine type 0, up to 10^5 rows) the solves walk every row, and the
// time per candidate grows with m.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "bench/lp_bench_kit.h"
#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lusolve.h"
#include "engine/lu/reinv.h"
#include "engine/simplex/crossover.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpstate.h"

using namespace orbe;

namespace {

// Loads the packing LP with m rows, its slack basis and the interior point:
// columns on [0, 0.1] at 0.05; one row in twenty has a capacity just above
// the point's activity (its logical blocks the columns that cross it), the
// others lie far from theirs.
bool load(int m, std::uint32_t seed) {
  lpbench::Lp lp(m, 2 * m);
  std::mt19937 g(seed);
  lpbench::random_columns(lp, 4, g, -1.0);  // minimise -c.x
  std::vector<double> activity(m + 1, 0.0);
  for (int j = 1; j <= lp.n; ++j) {
    lp.ub[j] = 0.1;
    for (int k = lp.starts[j]; k < lp.starts[j + 1]; ++k) activity[lp.rows[k]] += 0.05 * lp.vals[k];
  }
  for (int i = 1; i <= m; ++i) lp.ru[i] = activity[i] + (g() % 20 == 0 ? 0.005 : 10.0);
  if (!lpbench::load(lp, true)) return false;
  // The point, the logicals at minus the row activities.
  for (int j = 1; j <= xn; ++j) {
    xx[j] = 0.05;
    xstat[j] = 1;
  }
  for (int i = 1; i <= xm; ++i) xx[xn + i] = -activity[i];
  for (int i = 1; i <= xm; ++i) xbxx[i] = xx[xn + i];
  return true;
}

// Average rows listed by the forward solve of 1000 sampled columns on the
// basis in hand (all rows when a result is dense).
double listed_rows(std::mt19937& g) {
  long long total = 0;
  const int samples = 1000;
  for (int s = 0; s < samples; ++s) {
    xin = 1 + static_cast<int>(g() % static_cast<unsigned>(xn));
    xdirin = 1;
    ++xiter;  // one solve a step, as the solves' density prediction expects
    xftcol();
    total += xnfrac > 0 ? xnfrac : xm;
    if (xnfrac > 0) {
      for (int u = 1; u <= xnfrac; ++u) xy[xystck[u]] = 0.0;
    } else {
      for (int i = 1; i <= xm; ++i) xy[i] = 0.0;
    }
    for (int u = 1; u <= xnywrk; ++u) {
      xlink[xwork[u]] = 0;
      xy2[xwork[u]] = 0.0;
    }
    xnywrk = 0;
  }
  return static_cast<double>(total) / samples;
}

bool timed_run(int m, int lptyp) {
  xinipa();
  xoutlv = 0;
  xlppre = -1;
  xlptyp = lptyp;
  if (!load(m, 4711u + static_cast<unsigned>(m))) {
    std::printf("%9d: load failed, rc %d message %d\n", m, xrtcod, xertyp);
    return false;
  }
  xipxov = 1;
  xbbphs = 1;  // no statistics page
  const int facts0 = xnfact;
  const double t0 = lpbench::now();
  xxover();
  const double seconds = lpbench::now() - t0;
  if (xrtcod != 0) {
    std::printf("%9d: crossover failed, rc %d message %d\n", m, xrtcod, xertyp);
    return false;
  }
  const int facts = xnfact - facts0;
  // The final basis, factorized (timed: the crossover's factorizations cost
  // about as much each), for the size of its solves.
  xlptyp = lptyp;
  xlufdm = 1;
  const double f0 = lpbench::now();
  xreinv();
  const double in_facts = (lpbench::now() - f0) * facts;
  std::mt19937 g(99);
  const double rows = listed_rows(g);
  const int candidates = 2 * m;
  const double per = std::max(seconds - in_facts, 0.0) / candidates;
  std::printf("%9d %5s %8d %6d %9.3f %9.3f %10.2e %10.1f %9.1f\n", m, lptyp == 1 ? "hyper" : "dense", xpxitr, facts,
              seconds, in_facts, per, rows, per * 1e9 / std::max(rows, 1.0));
  std::fflush(stdout);
  xfrmem();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int limit = argc > 1 ? std::atoi(argv[1]) : 1000000;
  std::printf("%9s %5s %8s %6s %9s %9s %10s %10s %9s\n", "m", "mode", "pivots", "facts", "s", "s facts",
              "s/cand", "rows/ftran", "ns/row");
  const int first = argc > 2 ? std::atoi(argv[2]) : 10000;  // a third argument: hypersparse mode only
  for (int m = first; m <= limit; m *= 10) {
    if (!timed_run(m, 1)) return 1;
    if (m <= 100000 && argc <= 3 && !timed_run(m, 0)) return 1;
  }
  return 0;
}
