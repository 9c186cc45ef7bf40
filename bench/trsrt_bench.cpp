// Time of the in-place triplet sort against the number of entries, ten
// entries per column on average, for triplets in random order and for
// triplets already grouped by column. The sort is linear in the entries: with
// grouped input (each cycle runs through one column) the time per entry stays
// level; with random input every step of a cycle is a random memory access,
// so the time per entry rises while the arrays outgrow the caches and levels
// off beyond them, where each doubling of the entries doubles the time
// ("growth" near 2). Usage: trsrt_bench [largest entry count].
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "engine/core/imr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"

namespace {

// Sorts nz triplets (random or grouped order) and returns the seconds taken,
// or -1 when the result is not grouped by column.
double run(long nz, bool grouped, std::mt19937& gen) {
  const int n = static_cast<int>(nz / 10);
  std::vector<std::int32_t> col(nz + 1), row(nz + 1), ptr(n + 2), start(n + 1);
  std::vector<double> val(nz + 1);
  for (long e = 1; e <= nz; ++e) {
    col[e] = grouped ? static_cast<std::int32_t>(1 + (e - 1) * n / nz) : 1 + static_cast<std::int32_t>(gen() % n);
    row[e] = 1 + static_cast<std::int32_t>(gen() % 100000);
    val[e] = static_cast<double>(e);  // the entry's position before the sort
  }
  orbe::xn = n;
  orbe::xnzero = static_cast<int>(nz);
  const auto t0 = std::chrono::steady_clock::now();
  orbe::xtrsrt(ptr.data(), row.data(), col.data(), val.data(), start.data());
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  // Every entry must lie inside its column's segment.
  for (long e = 1; e <= nz; ++e) {
    const int j = col[static_cast<long>(val[e])];
    if (e < ptr[j] || e >= ptr[j + 1]) return -1.0;
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  const long largest = argc > 1 ? std::atol(argv[1]) : 1L << 23;
  std::mt19937 gen(12345);
  for (bool grouped : {false, true}) {
    std::printf("%s order\n", grouped ? "column" : "random");
    std::printf("%12s %10s %12s %14s %8s\n", "entries", "columns", "seconds", "ns per entry", "growth");
    double previous = 0.0;
    for (long nz = 1L << 16; nz <= largest; nz *= 2) {
      const double s = run(nz, grouped, gen);
      if (s < 0.0) {
        std::printf("%12ld entries not grouped by column\n", nz);
        return 1;
      }
      std::printf("%12ld %10ld %12.6f %14.2f %8.2f\n", nz, nz / 10, s, s * 1e9 / static_cast<double>(nz),
                  previous > 0.0 ? s / previous : 0.0);
      previous = s;
    }
  }
  return 0;
}
