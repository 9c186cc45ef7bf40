// bench/bndred_bench.cpp — the cost of the bound propagation of the crash
// (xcrbnd) and of the bound reduction for the dual (xbdrdu) against the rows
// that change.
//
// The model has m background rows x_j + x_{j+1} <= 1000 and >= -1000 over
// columns in [0, 10], which imply nothing, and a fan of k + 1 rows over k + 1
// further columns in [0, 100]: y0 <= 5 and y_t - y0 <= 0 for t = 1..k. The
// first sweep lowers y0's bound, which changes the k fan rows; the second
// lowers every y_t. So about 2k + 1 row changes happen whatever m is.
//
// Each routine first builds the row-wise copy and the activities of every
// row (a pass over the matrix, linear in its size); the sweeps then cost in
// proportion to the rows that change: the first sweep serves every bounding
// row once (part of the linear pass), every later one only the rows changed
// in the sweep before. The output shows, for every m and k, the changed rows,
// the matrix entries read after the first sweep ("visited") and their number
// per changed row, and the times of both routines. The entries read follow
// the changed rows and do not grow with m; the time is the linear pass plus
// a part that follows k.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "bench/lp_bench_kit.h"
#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/simplex/crash.h"
#include "engine/simplex/lpsetup.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/simplex.h"

using namespace orbe;

namespace {

// Loads the model for m background rows and a fan of k, with the LP state
// the routines run on (set-up check and the solver blocks).
bool load(int m, int k) {
  const int nb = m + 1;          // background columns
  const int n = nb + k + 1;      // and y0, y1..yk
  const int rows_total = m + k + 1;
  std::vector<std::vector<std::pair<int, double>>> cols(n + 1);
  lpbench::Lp lp(rows_total, n);
  for (int i = 1; i <= m; ++i) {
    cols[i].push_back({i, 1.0});
    cols[i + 1].push_back({i, 1.0});
    if (i % 2 == 1) {
      lp.ru[i] = 1000.0;
    } else {
      lp.rl[i] = -1000.0;
    }
  }
  const int y0 = nb + 1, f0 = m + 1;
  cols[y0].push_back({f0, 1.0});
  lp.ru[f0] = 5.0;
  for (int t = 1; t <= k; ++t) {
    const int r = f0 + t;
    cols[y0].push_back({r, -1.0});
    cols[y0 + t].push_back({r, 1.0});
    lp.ru[r] = 0.0;
  }
  for (int j = 1; j <= n; ++j) {
    // Rows of a column in increasing order.
    std::vector<std::pair<int, double>>& e = cols[j];
    for (std::size_t a = 1; a < e.size(); ++a)
      for (std::size_t b = a; b > 0 && e[b - 1].first > e[b].first; --b) std::swap(e[b - 1], e[b]);
    lp.column(j, e);
    lp.ub[j] = j > nb ? 100.0 : 10.0;
    lp.c[j] = 1.0;
  }
  return lpbench::load(lp, false);
}

// Seconds of one call of the routine on a fresh load (best of `reps`), and
// the counts of its propagation.
double timed(int m, int k, bool crash, int reps, RowPropCounts& counts) {
  double best = 1e30;
  for (int r = 0; r < reps; ++r) {
    xinipa();
    xoutlv = 0;
    xlppre = -1;
    if (!load(m, k)) {
      std::printf("load failed for m %d k %d: rc %d message %d\n", m, k, xrtcod, xertyp);
      std::exit(1);
    }
    const double t0 = lpbench::now();
    if (crash) {
      xcrbnd();
    } else {
      xbdrdu();
    }
    best = std::min(best, lpbench::now() - t0);
    counts = xcrpct;
    xfrmem();
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const int limit = argc > 1 ? std::atoi(argv[1]) : 1000000;
  std::printf("%9s %7s | %8s %6s %9s %7s | %10s %10s\n", "m", "k", "changed", "sweeps", "visited", "per row",
              "crash [s]", "reduce [s]");
  for (int m = 10000; m <= limit; m *= 10) {
    const int reps = m >= 1000000 ? 2 : 5;
    for (int k : {0, 100, 10000}) {
      if (k > m) continue;
      RowPropCounts cc, cb;
      const double cr = timed(m, k, true, reps, cc);
      const double bd = timed(m, k, false, reps, cb);
      std::printf("%9d %7d | %8d %6d %9lld %7.1f | %10.6f %10.6f\n", m, k, cb.changed, cb.sweeps,
                  static_cast<long long>(cb.visited), static_cast<double>(cb.visited) / std::max(cb.changed, 1), cr,
                  bd);
      if (cc.changed != cb.changed) std::printf("          (the crash changed %d rows)\n", cc.changed);
    }
  }
  return 0;
}
