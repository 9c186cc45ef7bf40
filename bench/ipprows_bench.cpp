// bench/ipprows_bench.cpp — the cost of the row reductions of root
// processing's reduction loop against the size of the model: redundant and
// forced rows (xtesro), row-test fixing (xfixal) and simple coefficient
// reduction (xrdcof) per entry of the active rows, duality fixing (xfixcj)
// per active entry of the columns.
//
// The model is a generated sparse MIP over n = 2m columns, the odd ones 0-1,
// the even ones continuous on [0, 10], with m rows of w = 4 .. 10 distinct
// random columns and coefficients +-1 .. +-5 of eight kinds in turn: three
// <= rows with the limit a third of the way from the minimum to the maximum,
// a >= row at two thirds, a <= row that can never bind (removed by xtesro),
// a ranged row over the middle half, an equality at the middle and a <= row
// just below its maximum (whose 0-1 coefficients xrdcof reduces); every
// 64th row besides is a <= row over four 0-1 columns of its own held at 0
// (forced: xtesro removes it and fixes them). Every limit is moved, where
// needed, to hold at a generated point, so that no fixing can prove the
// model infeasible. The costs are -3 .. 3, so that some 0-1 columns fix by
// duality. Each routine runs on a fresh copy of the
// model. The times per entry stay level while the model grows (they rise
// only while the arrays outgrow the caches); "growth" is the time ratio of
// one doubling, near 2 for linear time. xrdcof's time includes sorting the
// changed rows and rebuilding the column-wise matrix. Each time is the best
// of a few runs.
// Usage: ipprows_bench [largest row count] [runs per routine].
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "bench/ipp_bench_kit.h"
#include "bench/lp_bench_kit.h"
#include "engine/core/blocks.h"
#include "engine/core/retcode.h"
#include "engine/ipp/activity.h"
#include "engine/ipp/ippstate.h"
#include "engine/ipp/rowred.h"
#include "engine/mip/mipblocks.h"

namespace {

using namespace orbe;

struct Instance {
  ippbench::Columns cols;
  std::vector<ippbench::Row> rows;
};

Instance generate(int m) {
  std::mt19937 gen(31);
  const int forced = m / 64, n = 2 * m + 4 * forced;
  Instance in;
  in.cols.binary.assign(n + 1, true);
  in.cols.ub.assign(n + 1, 1.0);
  in.cols.cost.assign(n + 1, 0.0);
  for (int j = 2; j <= 2 * m; j += 2) {
    in.cols.binary[j] = false;
    in.cols.ub[j] = 10.0;
  }
  for (int j = 1; j <= n; ++j) in.cols.cost[j] = static_cast<double>(static_cast<int>(gen() % 7) - 3);
  // A point every row holds, so that no fixing can prove the model
  // infeasible: the 0-1 columns at random values, the continuous ones
  // anywhere in [0, 10], the columns of the forced rows at 0.
  std::vector<double> x0(n + 1, 0.0);
  std::uniform_real_distribution<double> u(0.0, 10.0);
  for (int j = 1; j <= 2 * m; ++j) x0[j] = in.cols.binary[j] ? static_cast<double>(gen() % 2) : u(gen);
  for (int i = 1; i <= m; ++i) {
    ippbench::Row r;
    const int w = 4 + static_cast<int>(gen() % 7);
    while (static_cast<int>(r.a.size()) < w) {
      const int j = 1 + static_cast<int>(gen() % static_cast<unsigned>(2 * m));
      if (std::any_of(r.a.begin(), r.a.end(), [j](const auto& e) { return e.first == j; })) continue;
      const double sign = gen() % 3 == 0 ? -1.0 : 1.0;
      r.a.emplace_back(j, sign * (1 + static_cast<int>(gen() % 5)));
    }
    double min = 0.0, max = 0.0, act = 0.0;
    for (const auto& [j, v] : r.a) {
      min += v > 0 ? 0.0 : v * in.cols.ub[j];
      max += v > 0 ? v * in.cols.ub[j] : 0.0;
      act += v * x0[j];
    }
    const double span = max - min;
    switch (i % 8) {
      case 3: r.lo = std::min(act, std::floor(min + 2.0 * span / 3.0)); break;
      case 4: r.hi = max + 1.0; break;
      case 5: r.lo = std::min(act, min + span / 4.0); r.hi = std::max(act, max - span / 4.0); break;
      case 6: r.lo = r.hi = act; break;
      case 7: r.hi = std::max(act, max - 0.5); break;
      default: r.hi = std::max(act, std::floor(min + span / 3.0)); break;
    }
    in.rows.push_back(std::move(r));
  }
  for (int f = 0; f < forced; ++f) {
    ippbench::Row r;
    for (int t = 1; t <= 4; ++t) r.a.emplace_back(2 * m + 4 * f + t, 1.0 + t);
    r.hi = 0.0;
    in.rows.push_back(std::move(r));
  }
  return in;
}

struct Timing {
  double seconds = 0.0;
  long entries = 0;  // the entries the routine's cost is measured against
  int rc = 0;
  int done = 0;  // what it did: rows removed, columns fixed or coefficients changed
};

// One routine on a fresh copy of the model after its activity bounds, the
// best time of `reps` runs.
template <class Run, class Count>
Timing timed(const Instance& in, Run run, Count count, bool column_entries, int reps) {
  Timing t;
  t.seconds = 1e30;
  for (int r = 0; r < reps; ++r) {
    ippbench::Model md(in.cols, in.rows);
    xcamap();
    if (xrtcod != 0) {
      t.rc = xrtcod;
      return t;
    }
    t.entries = 0;
    if (column_entries) {
      for (int j = 1; j <= xn; ++j) t.entries += xnenta[j];
    } else {
      t.entries = ippbench::Model::active_entries();
    }
    xninac = xnfix = xncfrd = 0;
    const double t0 = lpbench::now();
    run();
    t.seconds = std::min(t.seconds, lpbench::now() - t0);
    t.rc = xrtcod;
    t.done = count();
  }
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  const int largest = argc > 1 ? std::atoi(argv[1]) : 400000;
  const int reps = argc > 2 ? std::atoi(argv[2]) : 3;
  const char* names[4] = {"xtesro", "xfixal", "xrdcof", "xfixcj"};
  std::printf("%8s %10s %7s | %8s %9s %8s %6s %9s\n", "rows", "entries", "routine", "ms", "ns/entry", "growth",
              "rc", "done");
  double last[4] = {0, 0, 0, 0};
  for (int m = 12500; m <= largest; m *= 2) {
    const Instance in = generate(m);
    Timing t[4] = {
        timed(in, [] { xtesro(); }, [] { return xninac; }, false, reps),
        timed(in, [] { xfixal(); }, [] { return xnjstk; }, false, reps),
        timed(in, [] { xrdcof(); }, [] { return xncfrd; }, false, reps),
        timed(in, [] { xfixcj(); }, [] { return xnfix; }, true, reps),
    };
    for (int r = 0; r < 4; ++r) {
      std::printf("%8d %10ld %7s | %8.3f %9.2f %8.2f %6d %9d\n", static_cast<int>(in.rows.size()), t[r].entries,
                  names[r], 1e3 * t[r].seconds, 1e9 * t[r].seconds / std::max(1L, t[r].entries),
                  last[r] > 0 ? t[r].seconds / last[r] : 0.0, t[r].rc, t[r].done);
      last[r] = t[r].seconds;
    }
  }
  return 0;
}
