// bench/lu_solve_bench.cpp — time per solve of the unit-vector backward solve
// xbtrhs and of the forward solve xftcol of a sparse column, with the
// hypersparse stages on (xhypth 0.045) and off (xhypth 0), for m from 10^3 up
// to 10^6 (or the limit given as the first argument).
//
// The bases are made of logicals and small upper triangular blocks of
// structural columns, each block tied to the row of one logical, so that the
// rows reached from any one row stay few whatever m is (the factorization
// takes them as column singletons and writes no etas). The hypersparse solves
// then cost about the same per solve at every m, in proportion to the entries
// they touch (printed beside the time), while the dense ones walk every step
// and grow with m. What rise is left in the hypersparse times at the largest
// m is the memory latency of rows picked at random from arrays that no longer
// fit the caches. The arrays are laid out by the program itself, sized for
// the basis, and the engine's address variables pointed at them.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <vector>

#include "bench/lu_bench_kit.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/basis.h"
#include "engine/lu/lusolve.h"
#include "engine/simplex/lpstate.h"

using namespace orbe;

namespace {

constexpr int kBlock = 4;      // structural columns per triangular block
constexpr int kSpare = 4096;   // sparse structural columns outside the basis (the entering columns)

// Builds the basis over m rows (a multiple of kBlock + 1) and points the
// engine at it.
void build(lubench::Store& s, int m, std::uint32_t seed) {
  std::mt19937 g(seed);
  std::uniform_real_distribution<double> u(0.1, 1.0);
  // The rows of a block lie together, as rows of one part of a model
  // usually do; the basis positions are shuffled.
  std::vector<int> rows(m);
  std::iota(rows.begin(), rows.end(), 1);
  const int groups = m / (kBlock + 1);
  const int nbasic = groups * kBlock;
  const int n = nbasic + kSpare;
  lubench::Columns cols(n + 1);
  std::vector<int> head;
  for (int b = 0; b < groups; ++b) {
    const int* r = &rows[b * (kBlock + 1)];
    head.push_back(-r[0]);  // the logical of the block's first row
    for (int k = 1; k <= kBlock; ++k) {
      auto& c = cols[b * kBlock + k];
      for (int t = 1; t < k; ++t) c.push_back({r[t], u(g)});
      c.push_back({r[k], 1.0 + u(g)});
      if (g() & 1) c.push_back({r[0], u(g)});
      head.push_back(b * kBlock + k);
    }
  }
  for (int j = nbasic + 1; j <= n; ++j) {
    int r1 = 1 + static_cast<int>(g() % static_cast<unsigned>(m)), r2 = 1 + static_cast<int>(g() % static_cast<unsigned>(m));
    cols[j].push_back({r1, u(g)});
    if (r2 != r1) cols[j].push_back({r2, u(g)});
  }
  std::shuffle(head.begin(), head.end(), g);
  long long nz = 0;
  for (int j = 1; j <= n; ++j) nz += static_cast<long long>(cols[j].size());
  lubench::lay_out(s, m, cols, head, static_cast<std::size_t>(nz) + 2 * static_cast<std::size_t>(m) + 1000);
}

struct Timing {
  double ns = 0.0;       // per solve
  double touched = 0.0;  // entries of the result's rows (columns) per solve
};

// Unit-vector backward solves of random rows.
Timing time_btran(int solves, std::mt19937& g) {
  long long touched = 0;
  auto t0 = std::chrono::steady_clock::now();
  for (int s = 0; s < solves; ++s) {
    ++xiter;
    ir = 1 + static_cast<int>(g() % static_cast<unsigned>(xm));
    lu::unit_row();
    for (int u = 1; u <= xnpi3; ++u) {
      const int i = xistck[u];
      touched += xnentr[i];
      xpi3[i] = 0.0;
      xiwork[i] = 0;
    }
    xnpi3 = 0;
  }
  auto t1 = std::chrono::steady_clock::now();
  return {1e9 * std::chrono::duration<double>(t1 - t0).count() / solves, static_cast<double>(touched) / solves};
}

// Forward solves of random sparse columns outside the basis.
Timing time_ftran(int solves, std::mt19937& g) {
  long long touched = 0;
  const int first = xn - kSpare + 1;
  auto t0 = std::chrono::steady_clock::now();
  for (int s = 0; s < solves; ++s) {
    ++xiter;
    xin = first + static_cast<int>(g() % static_cast<unsigned>(kSpare));
    xdirin = 1;
    xftcol();
    for (int u = 1; u <= xnfrac; ++u) touched += xnentc[xystck[u]];
    // No update follows: the spike is cleared by its list.
    for (int u = 1; u <= xnywrk; ++u) {
      xlink[xwork[u]] = 0;
      xy2[xwork[u]] = 0.0;
    }
    xnywrk = 0;
  }
  auto t1 = std::chrono::steady_clock::now();
  return {1e9 * std::chrono::duration<double>(t1 - t0).count() / solves, static_cast<double>(touched) / solves};
}

}  // namespace

int main(int argc, char** argv) {
  const long long limit = argc > 1 ? std::atoll(argv[1]) : 1000000;
  std::printf("logicals and %d x %d upper triangular blocks; times per solve\n", kBlock, kBlock);
  std::printf("%9s %7s | %-34s | %-34s\n", "", "", "xbtrhs (unit vector)", "xftcol (sparse column)");
  std::printf("%9s %7s | %11s %10s %11s | %11s %10s %11s\n", "m", "L etas", "sparse ns", "touched", "dense ns",
              "sparse ns", "touched", "dense ns");
  for (long long m = 1000; m <= limit; m *= 10) {
    xinipa();
    xoutlv = 0;
    lubench::Store s;
    build(s, static_cast<int>(m), 11u + static_cast<std::uint32_t>(m));
    xiter = 0;
    if (!lubench::refactorize()) {
      std::printf("factorization failed: rc %d, message %d\n", xrtcod, xertyp);
      return 1;
    }
    xlptyp = 1;
    std::mt19937 g(5);
    Timing bt[2], ft[2];
    for (int dense = 0; dense < 2; ++dense) {
      for (double& d : xdnacc) d = 0.0;
      xiter = xitluf = 0;
      xhypth = dense ? 0.0 : 0.045;
      // Fewer solves where each walks every step.
      const int solves = dense ? static_cast<int>(std::max<long long>(20, 20000000 / m)) : 20000;
      bt[dense] = time_btran(solves, g);
      ft[dense] = time_ftran(solves, g);
    }
    std::printf("%9lld %7d | %11.0f %10.1f %11.0f | %11.0f %10.1f %11.0f\n", m, xnleta, bt[0].ns, bt[0].touched,
                bt[1].ns, ft[0].ns, ft[0].touched, ft[1].ns);
  }
  return 0;
}
