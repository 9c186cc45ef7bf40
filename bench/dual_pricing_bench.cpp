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
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/clock.h"
#include "engine/core/imr.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/settings.h"
#include "engine/core/state.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lusolve.h"
#include "engine/lu/reinv.h"
#include "engine/simplex/dual.h"
#include "engine/simplex/lpsetup.h"
#include "engine/simplex/lpstate.h"

using namespace orbe;

namespace {

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Loads the covering LP with m rows and the LP state of a slack start.
bool load(int m, std::uint32_t seed) {
  const int n = 2 * m, per = 4;
  std::mt19937 g(seed);
  std::uniform_real_distribution<double> u(0.5, 2.0);
  std::vector<std::int32_t> starts(n + 2), rows(1, 0);
  std::vector<double> vals(1, 0.0), lb(n + 1, 0.0), ub(n + 1, 1e20), c(n + 1, 0.0), rl(m + 1), ru(m + 1, 1e20);
  for (int j = 1; j <= n; ++j) {
    starts[j] = static_cast<std::int32_t>(vals.size());
    std::vector<int> picked = {1 + (j - 1) % m};  // every row has entries
    while (static_cast<int>(picked.size()) < per) {
      const int r = 1 + static_cast<int>(g() % static_cast<unsigned>(m));
      if (std::find(picked.begin(), picked.end(), r) != picked.end()) continue;
      picked.push_back(r);
    }
    std::sort(picked.begin(), picked.end());
    for (int r : picked) {
      rows.push_back(r);
      vals.push_back(u(g));
    }
    c[j] = u(g);
  }
  for (int i = 1; i <= m; ++i) rl[i] = u(g);
  int nz = static_cast<int>(vals.size()) - 1;
  starts[n + 1] = nz + 1;
  rows.push_back(0);
  vals.push_back(0.0);
  std::vector<std::int32_t> type(n + 1, 0);
  int format = 2, mm = m, nn = n, nsos = 0;
  double inf = 1e20;
  xlomod(format, inf, mm, nn, nz, rows.data(), starts.data(), vals.data(), lb.data(), ub.data(), rl.data(),
         ru.data(), c.data(), type.data(), nullptr, nsos);
  if (xrtcod != 0) return false;
  xgnimr();
  if (xrtcod != 0) return false;
  xsense = 1.0;
  xminmx = "MIN";
  xrstlp();
  xchklp();
  if (xrtcod != 0) return false;
  xacsol();
  if (xrtcod != 0) return false;
  xsetpt(xmbase);
  xslbas();
  xsetxx();
  return xrtcod == 0;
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
    double t0 = now();
    xdual();
    const double per_iter = (now() - t0) / std::max(xiter, 1);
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
    t0 = now();
    for (int c = 0; c < calls; ++c) {
      ir = 1 + static_cast<int>(g() % static_cast<unsigned>(xm));
      xdprow();
      for (int k = 1; k <= xnrho; ++k) touched += xdentr[xzeig[k]];
      for (int k = 1; k <= xnpi3; ++k) {
        xpi3[xistck[k]] = 0.0;
        xiwork[xistck[k]] = 0;
      }
      xnpi3 = 0;
    }
    const double prow = (now() - t0) / calls;
    // Leaving-row choices over the list of infeasibilities.
    xdpinf();
    const int np = xnpinf;
    const long long budget = std::max<long long>(np / 20 + 1, 1000);
    t0 = now();
    for (int c = 0; c < calls; ++c) {
      ir = 0;
      xdchzr();
    }
    const double chzr = (now() - t0) / calls;
    std::printf("%9d %9d %6d %6d %10.2e | %11.2f %9.1f %9.2f | %11.2f %9d %8lld\n", m, xn, iters, facts, per_iter,
                prow * 1e6,
                static_cast<double>(touched) / calls, prow * 1e9 * calls / std::max<long long>(touched, 1), chzr * 1e6,
                np, std::min<long long>(budget, np));
    xfrmem();
  }
  return 0;
}
