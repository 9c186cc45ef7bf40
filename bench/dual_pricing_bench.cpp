// bench/dual_pricing_bench.cpp — the cost of the dual simplex's pivot row
// and of its leaving-row choice on large sparse generated LPs, for m from
// 10^4 up to 10^6 rows (or the limit given as the first argument), with
// n = 2m columns of 4 entries each.
//
// The LP is a covering problem (rows a.x >= b, a > 0, costs >= 0), whose
// slack basis is dual feasible and primal infeasible in every row. After a
// run of dual iterations the basis is factorized afresh; then
//   - the pivot row of random rows is formed: its time per call is printed
//     beside the entries of the matrix rows where rho is nonzero (what the
//     row-wise computation touches), which stays flat while n grows;
//   - the leaving row is chosen over the list of primal infeasibilities
//     under steepest-edge weights: its time per call is printed beside the
//     scan budget, which bounds the entries looked at per iteration.
#include <algorithm>
#include <cmath>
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
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lusolve.h"
#include "engine/lu/reinv.h"
#include "engine/simplex/dual.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpsetup.h"
#include "engine/simplex/lpstate.h"

using namespace orbe;

namespace {

// Loads the covering LP with m rows and the LP state of a slack start.
bool load(int m, std::uint32_t seed) {
  lpbench::Lp lp(m, 2 * m);
  std::mt19937 g(seed);
  lpbench::random_columns(lp, 4, g, 1.0);
  std::uniform_real_distribution<double> u(0.5, 2.0);
  for (int i = 1; i <= m; ++i) lp.rl[i] = u(g);
  return lpbench::load(lp, true);
}

}  // namespace

int main(int argc, char** argv) {
  const int limit = argc > 1 ? std::atoi(argv[1]) : 1000000;
  std::printf("%9s %9s %6s %6s %10s | %11s %9s %9s | %11s %9s %8s\n", "m", "n", "iters", "facts", "s/iter", "prow us",
              "touched", "ns/entry", "chzr us", "list", "budget");
  for (int m = 10000; m <= limit; m *= 10) {
    xinipa();
    xoutlv = 0;
    xlppre = -1;
    if (!load(m, 12345u + static_cast<unsigned>(m))) {
      std::printf("%9d: load failed, rc %d message %d\n", m, xrtcod, xertyp);
      return 1;
    }
    // A run of dual iterations from the slack start.
    const int iters = 2000;
    xdptyp = 0;
    xbbphs = 0;
    xdstat = 1;
    xlufdm = 1;
    xtmbeg = xclock();
    xmiter = iters;
    xdjscl = 3;
    double t0 = lpbench::now();
    xdual();
    const double per_iter = (lpbench::now() - t0) / std::max(xiter, 1);
    const int facts = xnfact;
    xrtcod = xertyp = 0;
    // A fresh factorization of that basis, then the pieces on their own.
    xlufdm = 1;
    xiter = 0;
    xreinv();
    if (xrtcod != 0) {
      std::printf("%9d: refactorization failed, rc %d\n", m, xrtcod);
      return 1;
    }
    xlufdm = 0;
    for (int k = 0; k < 7; ++k) xdnacc[k] = 0.0;
    xhscnt[11] = 0;
    xdstat = 2;
    xlptyp = 2;
    xdjscl = 3;
    xdclwk();
    xdrwcp();
    // Pivot rows of random positions.
    std::mt19937 g(7);
    const int calls = 2000;
    long long touched = 0;
    t0 = lpbench::now();
    for (int c = 0; c < calls; ++c) {
      ir = 1 + static_cast<int>(g() % static_cast<unsigned>(xm));
      xdprow();
      for (int k = 1; k <= xnrho; ++k) touched += xdentr[xzeig[k]];
      xclpi3();
    }
    const double prow = (lpbench::now() - t0) / calls;
    // Leaving-row choices over the list of infeasibilities.
    xdpinf();
    const int np = xnpinf;
    const long long budget = std::max<long long>(np / 20 + 1, 1000);
    t0 = lpbench::now();
    for (int c = 0; c < calls; ++c) {
      ir = 0;
      xdchzr();
    }
    const double chzr = (lpbench::now() - t0) / calls;
    std::printf("%9d %9d %6d %6d %10.2e | %11.2f %9.1f %9.2f | %11.2f %9d %8lld\n", m, xn, iters, facts, per_iter,
                prow * 1e6,
                static_cast<double>(touched) / calls, prow * 1e9 * calls / std::max<long long>(touched, 1), chzr * 1e6,
                np, std::min<long long>(budget, np));
    xfrmem();
  }
  return 0;
}
