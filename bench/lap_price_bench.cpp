// bench/lap_price_bench.cpp — the lift-and-project separator's leaving-row
// pricing (xlprow) on large sparse generated LPs, for m from 10^4 up to
// 10^6 rows (or the limit given as the first argument), n = 2m columns of 4
// entries each.
//
// The LP is a covering problem (rows a.x >= b, a > 0, costs >= 0); a run of
// dual iterations from its slack start gives a basis with structurals and
// logicals on both sides, which is factorized afresh. The separator's object
// is set up for the disjunction of one basic structural (xlpini, the source
// row, its sign lists), and then the pricing of every row is timed: one
// solve with the basis (xbtrhr) of the weighted sum of the candidate columns
// and one pass over the positions for the four reduced costs. Its time per
// call is printed beside the entries it touches (the candidates' column
// entries, the positions the solve lists and the positions scanned) and as
// nanoseconds per entry (rows: those that held a qualifying reduced cost,
// at most the scan limit of 100), which stays level while m grows when the pricing
// costs time in proportion to the entries it touches. The solve's own time
// (the factors' entries, not counted among those touched) is printed
// beside it, timed on a vector of the same pattern, and left out of the
// nanoseconds per entry.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include "bench/lp_bench_kit.h"
#include "engine/core/blocks.h"
#include "engine/core/clock.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/ipp/ippstate.h"
#include "engine/cuts/rowobj.h"
#include "engine/cuts/sprow.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lusolve.h"
#include "engine/lu/reinv.h"
#include "engine/pools/manager.h"
#include "engine/separators/lap.h"
#include "engine/separators/lapwork.h"
#include "engine/separators/pivrows.h"
#include "engine/sepobjects/lapobj.h"
#include "engine/simplex/basrenew.h"
#include "engine/simplex/dual.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpsetup.h"
#include "engine/simplex/lpstate.h"

using namespace orbe;

namespace {

bool load(int m, std::uint32_t seed) {
  lpbench::Lp lp(m, 2 * m);
  std::mt19937 g(seed);
  lpbench::random_columns(lp, 4, g, 1.0);
  std::uniform_real_distribution<double> u(0.5, 2.0);
  for (int i = 1; i <= m; ++i) lp.rl[i] = u(g);
  for (int j = 1; j <= lp.n; ++j) lp.ub[j] = 3.0;
  return lpbench::load(lp, true);
}

}  // namespace

int main(int argc, char** argv) {
  const int limit = argc > 1 ? std::atoi(argv[1]) : 1000000;
  std::printf("%9s %9s %6s %9s %9s %9s %10s %10s %9s\n", "m", "n", "iters", "cands", "rows", "touched", "price us",
              "solve us", "ns/entry");
  for (int m = 10000; m <= limit; m *= 10) {
    xinipa();
    xoutlv = 0;
    xlppre = -1;
    if (!load(m, 4321u + static_cast<unsigned>(m))) {
      std::printf("%9d: load failed, rc %d message %d\n", m, xrtcod, xertyp);
      return 1;
    }
    const int iters = 3000;
    xdptyp = 0;
    xbbphs = 0;
    xdstat = 1;
    xlufdm = 1;
    xtmbeg = xclock();
    xmiter = iters;
    xdjscl = 3;
    xdual();
    xrtcod = xertyp = 0;
    xdstat = 0;
    xlufdm = 1;
    xreinv();
    if (xrtcod != 0) {
      std::printf("%9d: refactorization failed, rc %d\n", m, xrtcod);
      return 1;
    }
    xlufdm = 0;
    xrcbas();
    // The row-wise copy the tableau rows read (the integer side's, which an
    // LP alone does not lay out).
    std::vector<std::int32_t> irp(xm + 2, 0), rentr(xm + 1, 0), ja(1, 0);
    std::vector<double> ar(1, 0.0);
    {
      std::vector<std::vector<std::pair<int, double>>> rows(xm + 1);
      for (int j = 1; j <= xn; ++j)
        for (int p = xjcp[j]; p < xjcp[j] + xnenta[j]; ++p) rows[xia[p]].push_back({j, xa[p]});
      for (int i = 1; i <= xm; ++i) {
        irp[i] = static_cast<std::int32_t>(ja.size());
        rentr[i] = static_cast<std::int32_t>(rows[i].size());
        for (auto [j, v] : rows[i]) {
          ja.push_back(j);
          ar.push_back(v);
        }
      }
      irp[xm + 1] = static_cast<std::int32_t>(ja.size());
    }
    xirp = irp.data();
    xrentr = rentr.data();
    xja = ja.data();
    xar = ar.data();
    // The disjunction: a basic structural.
    int var = 0;
    for (int i = 1; i <= xm && var == 0; ++i)
      if (xh[i] <= xn) var = xh[i];
    SizeClassManager* mgr = xmmnew(10, 5);
    LapObj* o = nullptr;
    lapobj_create(mgr, o);
    CutPair* s = nullptr;
    cutpair_create(mgr, s, xj);
    SparseRow* disj = nullptr;
    sprow_create(mgr, disj, xj);
    if (o == nullptr || s == nullptr || disj == nullptr || var == 0) {
      std::printf("%9d: no object\n", m);
      return 1;
    }
    sprow_set(disj, var, 1.0);
    o->inside = 0;  // every nonbasic variable a candidate: the widest pricing
    xlpini(o, disj);
    pivsep::positions(o);
    xlpsrc(s, o->posrow, o->nonbasic);
    cutpair_setrhs(s, lap::frac(cutpair_rhs(s)));
    xlpspl(o, s, false);
    o->fstar = lap::frac(o->xbar(var));
    o->sigma = -0.01;
    // What one pricing touches.
    long long entries = 0;
    for (int k = 1; k <= lap::ncand(o); ++k) {
      const int j = o->nbcand(k);
      entries += j > xn ? 1 : xnenta[j];
    }
    const int calls = m >= 1000000 ? 20 : 200;
    long long listed = 0;
    double t0 = lpbench::now();
    for (int c = 0; c < calls; ++c) {
      xlprow(o, s, o->leave);
      listed += lap::nvalrows(o);
    }
    const double per = (lpbench::now() - t0) / calls;
    // The solve alone, on a vector of the same pattern.
    const int scalls = std::max(calls / 4, 5);
    double tsolve = 0.0;
    for (int c = 0; c < scalls; ++c) {
      xclpi3();
      for (int k = 1; k <= lap::ncand(o); ++k) {
        const int j = o->nbcand(k);
        if (j > xn) {
          simplex::add_pi3(j - xn, 1.0);
        } else {
          for (int p = xjcp[j]; p < xjcp[j] + xnenta[j]; ++p) simplex::add_pi3(xia[p], xa[p]);
        }
      }
      const double t1 = lpbench::now();
      xbtrhr();
      tsolve += lpbench::now() - t1;
    }
    xclpi3();
    const double solve = tsolve / scalls;
    // The solve's listed positions, once more, by hand.
    const double touched = static_cast<double>(entries) + xm;
    std::printf("%9d %9d %6d %9d %9.0f %9.0f %10.1f %10.1f %9.2f\n", m, xn, xiter, lap::ncand(o),
                static_cast<double>(listed) / calls, touched, per * 1e6, solve * 1e6, (per - solve) * 1e9 / touched);
    cutpair_init(o->leave);
    lapobj_destroy(mgr, o);
    xmmdel(mgr);
    xirp = xrentr = xja = nullptr;
    xar = nullptr;
    xfrmem();
  }
  return 0;
}
