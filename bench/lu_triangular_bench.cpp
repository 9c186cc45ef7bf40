// bench/lu_triangular_bench.cpp — time of the LU factorization of permuted
// triangular bases per basis entry, for m from 10^3 up to 10^6 (or the limit
// given as the first argument; a second argument doubles m at each step
// instead of multiplying it by 10) and a fixed number of entries per column.
//
// A triangular basis is factorized by the triangular phase alone, whose cost
// is in proportion to the entries it touches: the time per entry stays flat
// as m grows, apart from the rise while the arrays outgrow the caches (the
// bases are randomly permuted, so nearly every access misses once they do).
// The arrays are laid out by the program itself, sized for the basis, and the
// engine's address variables pointed at them.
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
#include "engine/lu/lufac.h"
#include "engine/lu/lufile.h"

using namespace orbe;

namespace {

// Builds a permuted triangular basis of m structural columns with per_col
// entries each (diagonal plus rows earlier in the triangular order) and
// points the engine at it. Returns the number of basis entries.
long long build(lubench::Store& s, int m, int per_col, std::uint32_t seed) {
  std::mt19937 g(seed);
  std::vector<int> perm(m + 1);
  std::iota(perm.begin(), perm.end(), 0);
  std::shuffle(perm.begin() + 1, perm.end(), g);
  std::uniform_real_distribution<double> u(0.1, 1.0);
  lubench::Columns cols(m + 1);
  long long basnz = 0;
  for (int t = 1; t <= m; ++t) {
    auto& c = cols[t];
    c.push_back({perm[t], 1.0 + u(g)});
    for (int e = 1; e < per_col && t > 1; ++e) {
      int r = perm[1 + static_cast<int>(g() % static_cast<unsigned>(t - 1))];
      bool dup = false;
      for (auto& x : c) dup = dup || x.first == r;
      if (dup) continue;
      c.push_back({r, u(g)});
    }
    basnz += static_cast<long long>(c.size());
  }
  // Basis positions in random order.
  std::vector<int> head(m);
  std::iota(head.begin(), head.end(), 1);
  std::shuffle(head.begin(), head.end(), g);
  // LU file: the basis, its column copy and some room.
  lubench::lay_out(s, m, cols, head, static_cast<std::size_t>(basnz) + static_cast<std::size_t>(m) + 1000);
  return basnz;
}

}  // namespace

int main(int argc, char** argv) {
  const long long limit = argc > 1 ? std::atoll(argv[1]) : 1000000;
  const int per_col = 4;
  std::printf("permuted triangular bases, %d entries per column\n", per_col);
  std::printf("%10s %12s %12s %14s %10s\n", "m", "entries", "seconds", "ns per entry", "nucleus");
  for (long long m = 1000; m <= limit; m *= (argc > 2 ? 2 : 10)) {
    xinipa();
    xoutlv = 0;
    lubench::Store s;
    const long long entries = build(s, static_cast<int>(m), per_col, 7u + static_cast<std::uint32_t>(m));
    // Best of three runs: the head is renumbered by each, which keeps the
    // basis triangular.
    double best = 1e300;
    for (int rep = 0; rep < 3; ++rep) {
      xrtcod = 0;
      auto t0 = std::chrono::steady_clock::now();
      xlufac();
      auto t1 = std::chrono::steady_clock::now();
      if (xrtcod != 0) {
        std::printf("factorization failed: rc %d, message %d\n", xrtcod, xertyp);
        return 1;
      }
      best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
    }
    std::printf("%10lld %12lld %12.4f %14.1f %10d\n", m, entries, best, 1e9 * best / static_cast<double>(entries),
                xnucor);
  }
  return 0;
}
