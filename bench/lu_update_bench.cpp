// bench/lu_update_bench.cpp — time per LU update on large sparse bases, each
// update with the hypersparse solves of its iteration (the forward solve of
// the entering column and the row of the inverse at the leaving position),
// for m from 10^3 up to 10^6 (or the limit given as the first argument);
// then the same run with xhypth = 0 for contrast.
//
// The basis holds half logicals; every structural column of it has its
// dominant entry in a row of its own and one more entry in the row of a
// logical, so the factorization takes the structurals as column singletons
// and writes no L etas, and the rows reached from any one row stay few. The
// entering columns are sparse columns of two random rows, so the spike's
// last step lies anywhere and the steps between the old and the new step of
// the leaving row are many: the dense elimination walks all of them, the
// hypersparse one only the rows it reaches. Printed beside the times: the
// entries the update touched (spike, eta, the rewritten row, moved entries),
// the steps the leaving row moved down (which the pivot order's move does not
// walk) and the crowded order windows spread out again per 1000 updates.
// The arrays are the program's own, sized for the run; the engine's address
// variables point at them.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <vector>

#include "bench/lu_bench_kit.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/lu/luorder.h"
#include "engine/lu/lusolve.h"
#include "engine/lu/luupd.h"
#include "engine/simplex/lpstate.h"

using namespace orbe;

namespace {

constexpr int kSpare = 8192;  // sparse columns outside the basis: the entering columns

// Lays out the model and the basis over m rows and points the engine at them.
void build(lubench::Store& s, int m, std::uint32_t seed) {
  std::mt19937 g(seed);
  std::uniform_real_distribution<double> u(0.1, 0.5), d(1.0, 2.0);
  // Rows of logicals and rows of structurals alternate in a shuffled order.
  std::vector<int> rows(m);
  std::iota(rows.begin(), rows.end(), 1);
  std::shuffle(rows.begin(), rows.end(), g);
  const int nlog = m / 2, nbasic = m - nlog, n = nbasic + kSpare;
  lubench::Columns cols(n + 1);
  std::vector<int> head;
  for (int k = 0; k < nlog; ++k) head.push_back(-rows[k]);
  for (int k = 0; k < nbasic; ++k) {
    auto& c = cols[k + 1];
    c.push_back({rows[nlog + k], d(g)});
    c.push_back({rows[g() % static_cast<unsigned>(nlog)], u(g)});
    head.push_back(k + 1);
  }
  for (int j = nbasic + 1; j <= n; ++j) {
    const int r1 = 1 + static_cast<int>(g() % static_cast<unsigned>(m));
    const int r2 = 1 + static_cast<int>(g() % static_cast<unsigned>(m));
    cols[j].push_back({r1, d(g)});
    if (r2 != r1) cols[j].push_back({r2, u(g)});
  }
  std::shuffle(head.begin(), head.end(), g);
  long long nz = 0;
  for (int j = 1; j <= n; ++j) nz += static_cast<long long>(cols[j].size());
  // Room for the factors and the updates of the run.
  lubench::lay_out(s, m, cols, head, 3 * static_cast<std::size_t>(nz) + 4 * (static_cast<std::size_t>(m) + 1) + 100000);
}

struct Timing {
  double update_ns = 0.0;     // per update
  double iteration_ns = 0.0;  // per iteration: both solves and the update
  double touched = 0.0;       // entries the update touched, per update
  double steps = 0.0;         // pivot steps the leaving row moved down, per update
  double spreads = 0.0;       // order windows spread out again, per 1000 updates
  int done = 0, requests = 0;
};

// A run of `updates` iterations: entering column, leaving row, the row of
// the inverse, the update, the exchange.
Timing run(int updates, std::mt19937& g) {
  using clock = std::chrono::steady_clock;
  Timing t;
  double upd = 0.0, all = 0.0;
  long long touched = 0, steps = 0, spread = 0;
  const int first = xn - kSpare + 1;
  for (int it = 0; it < updates; ++it) {
    ++xiter;
    const auto t0 = clock::now();
    // 1. Entering column (a nonbasic spare column) and its forward solve.
    do {
      xin = first + static_cast<int>(g() % static_cast<unsigned>(kSpare));
    } while (xkey[xin] & kKeyBasic);
    xdirin = 1;
    xftcol();
    // 2. Leaving row: a large entry of the listed result.
    double big = 0.0;
    const int nl = xnfrac > 0 ? xnfrac : xm;
    for (int u = 1; u <= nl; ++u) big = std::max(big, std::fabs(xy[xnfrac > 0 ? xystck[u] : u]));
    int r = 0, seen = 0;
    for (int u = 1; u <= nl; ++u) {
      const int i = xnfrac > 0 ? xystck[u] : u;
      if (std::fabs(xy[i]) >= 0.5 * big && g() % static_cast<unsigned>(++seen) == 0) r = i;
    }
    // 3. Row r of the inverse (the dual's pivot row).
    ir = r;
    lu::unit_row();
    for (int u = 1; u <= xnpi3; ++u) {
      xpi3[xistck[u]] = 0.0;
      xiwork[xistck[u]] = 0;
    }
    xnpi3 = 0;
    // 4. The update.
    xout = xh[r];
    xpivot = xy[r];
    const int spike = xnywrk, nentl = xnentl, moved = xnremv + xncemv;
    const int shift = std::max(xetfre - lu::step_of(r), 0);
    const auto t1 = clock::now();
    xluupd();
    const auto t2 = clock::now();
    upd += std::chrono::duration<double>(t2 - t1).count();
    if (xrtcod != 0) {
      std::printf("update failed: rc %d, message %d\n", xrtcod, xertyp);
      std::exit(1);
    }
    // 5. The exchange; a request refactorizes (not timed).
    xkey[xout] &= ~kKeyBasic;
    xkey[xin] |= kKeyBasic;
    xh[r] = xin;
    if (xout > xn && xnlgbs > 0) --xnlgbs;
    all += std::chrono::duration<double>(clock::now() - t0).count();
    if (xlufdm != 0) {
      ++t.requests;
      xlufdm = 0;
      spread += xordrb;
      if (!lubench::refactorize()) {
        std::printf("factorization failed: rc %d, message %d\n", xrtcod, xertyp);
        std::exit(1);
      }
      continue;
    }
    ++t.done;
    touched += spike + (xnentl - nentl) + xnentr[r] + (xnremv + xncemv - moved);
    steps += shift;
  }
  t.update_ns = 1e9 * upd / updates;
  t.iteration_ns = 1e9 * all / updates;
  t.touched = t.done > 0 ? static_cast<double>(touched) / t.done : 0.0;
  t.steps = t.done > 0 ? static_cast<double>(steps) / t.done : 0.0;
  t.spreads = 1000.0 * static_cast<double>(spread + xordrb) / updates;
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  const long long limit = argc > 1 ? std::atoll(argv[1]) : 1000000;
  std::printf("half logicals, structural column singletons; times per update and per iteration\n");
  std::printf("%9s | %-65s | %-23s\n", "", "hypersparse (xhypth 0.045)", "dense (xhypth 0)");
  std::printf("%9s | %11s %11s %10s %10s %10s %8s | %11s %11s\n", "m", "update ns", "iter ns", "touched", "steps",
              "requests", "spreads", "update ns", "iter ns");
  for (long long m = 1000; m <= limit; m *= 10) {
    Timing t[2];
    for (int dense = 0; dense < 2; ++dense) {
      xinipa();
      xoutlv = 0;
      xnwluf = xnwluu = 0;
      xlptyp = 1;
      xhypth = dense ? 0.0 : 0.045;
      lubench::Store s;
      build(s, static_cast<int>(m), 7u + static_cast<std::uint32_t>(m));
      xiter = 0;
      if (!lubench::refactorize()) {
        std::printf("factorization failed: rc %d, message %d\n", xrtcod, xertyp);
        return 1;
      }
      std::mt19937 g(3);
      // Fewer iterations where each walks every step.
      const int updates = dense ? static_cast<int>(std::max<long long>(20, std::min<long long>(400, 4000000 / m))) : 400;
      t[dense] = run(updates, g);
    }
    std::printf("%9lld | %11.0f %11.0f %10.1f %10.0f %10d %8.1f | %11.0f %11.0f\n", m, t[0].update_ns,
                t[0].iteration_ns, t[0].touched, t[0].steps, t[0].requests, t[0].spreads, t[1].update_ns,
                t[1].iteration_ns);
  }
  return 0;
}
