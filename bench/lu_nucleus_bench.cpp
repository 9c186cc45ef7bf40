// bench/lu_nucleus_bench.cpp — the cost of the factorization's nucleus on
// bases of m rows (2000, or the first argument) whose nucleus is one block
// of d x d entries at a given density, for d growing to m / 2; the rest of
// the basis is logicals and a triangular border of column singletons, which
// the triangular phase takes at once.
//
// A Markowitz elimination of a block costs its floating-point updates: the
// sum over the pivots of (row count - 1) x (column count - 1) at the time of
// the pivot, about d^3 / 3 for a full block. The program counts that work
// from the finished factors' fill (the entries of L and U the block gave)
// and prints the time per factorization, the time per unit of that work and
// the time per d^3: when the pivot search looks at a bounded number of
// candidates (xtrial) and every scan is over the count lists, the time per
// unit stays level as d grows. Best of three factorizations per size.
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

// Points the engine at a basis of m rows: the rows d+1..m of a border hold a
// logical each in odd rows and, in even rows, a structural column singleton
// with one further entry in the block rows; rows 1..d hold the block, d
// structural columns with entries in rows 1..d at the given density (the
// diagonal always), well conditioned by a dominant diagonal. Rows and
// positions are permuted. Returns the block's entries.
long long build(lubench::Store& s, int m, int d, double density, std::uint32_t seed) {
  std::mt19937 g(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0), pick(0.0, 1.0);
  std::vector<int> perm(m + 1);
  std::iota(perm.begin(), perm.end(), 0);
  std::shuffle(perm.begin() + 1, perm.end(), g);
  lubench::Columns cols(1);
  std::vector<int> head;
  long long block = 0;
  for (int c = 1; c <= d; ++c) {
    std::vector<std::pair<int, double>> col;
    for (int r = 1; r <= d; ++r) {
      if (r == c) {
        col.push_back({perm[r], 4.0 + u(g)});
      } else if (pick(g) < density) {
        col.push_back({perm[r], u(g)});
      }
    }
    block += static_cast<long long>(col.size());
    cols.push_back(col);
    head.push_back(static_cast<int>(cols.size()) - 1);
  }
  for (int r = d + 1; r <= m; ++r) {
    if (r % 2 == 1) {
      head.push_back(-perm[r]);
      continue;
    }
    std::vector<std::pair<int, double>> col = {{perm[r], 2.0 + u(g)}};
    if (d > 0) col.push_back({perm[1 + static_cast<int>(g() % static_cast<unsigned>(d))], u(g)});
    cols.push_back(col);
    head.push_back(static_cast<int>(cols.size()) - 1);
  }
  std::shuffle(head.begin(), head.end(), g);
  // Room for a full block's fill several times over.
  const std::size_t cap = static_cast<std::size_t>(4) * static_cast<std::size_t>(d) * static_cast<std::size_t>(d) +
                          static_cast<std::size_t>(8) * static_cast<std::size_t>(m) + 1000;
  lubench::lay_out(s, m, cols, head, cap);
  return block;
}

}  // namespace

int main(int argc, char** argv) {
  const int m = argc > 1 ? std::atoi(argv[1]) : 2000;
  std::printf("nucleus of one d x d block in bases of %d rows; work = sum of (row count - 1)(column count - 1)\n", m);
  std::printf("%8s %6s %10s %12s %10s %12s %14s %12s\n", "density", "d", "block nz", "work", "LU nz", "seconds",
              "ns per work", "ns per d^3");
  for (double density : {1.0, 0.2}) {
    for (int d = 25; d <= m / 2; d *= 2) {
      xinipa();
      xoutlv = 0;
      lubench::Store s;
      const long long block = build(s, m, d, density, 11u + static_cast<std::uint32_t>(d));
      double best = 1e300;
      long long lunz = 0, work = 0;
      for (int rep = 0; rep < 3; ++rep) {
        // The head is renumbered by each factorization: the same basis again.
        xrtcod = 0;
        auto t0 = std::chrono::steady_clock::now();
        xlufac();
        auto t1 = std::chrono::steady_clock::now();
        if (xrtcod != 0) {
          std::printf("factorization failed: rc %d, message %d\n", xrtcod, xertyp);
          return 1;
        }
        best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
        lunz = static_cast<long long>(xnentl) + xnentu;
        // The updates of the elimination: every L entry of an eta updated
        // the (pivot row length - 1) entries of its row.
        work = 0;
        for (int e = 1; e <= xnleta; ++e) {
          const int r = xpvrow[e];
          const long long rowlen = xnentr[r];
          work += (static_cast<long long>(xetptr[e]) - xetptr[e + 1]) * std::max(rowlen - 1, 0LL);
        }
      }
      const double d3 = static_cast<double>(d) * d * d;
      std::printf("%8.2f %6d %10lld %12lld %10lld %12.5f %14.2f %12.3f\n", density, d, block, work, lunz, best,
                  work > 0 ? 1e9 * best / static_cast<double>(work) : 0.0, 1e9 * best / d3);
    }
  }
  return 0;
}
