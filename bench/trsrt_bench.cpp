// Time of the in-place triplet sort against the number of entries: random
// triplets, ten entries per column on average; the time per entry stays
// level when the sort is linear. Usage: trsrt_bench [largest entry count].
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "engine/core/imr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"

int main(int argc, char** argv) {
  const long largest = argc > 1 ? std::atol(argv[1]) : 1L << 23;
  std::mt19937 gen(12345);
  std::printf("%12s %10s %12s %14s\n", "entries", "columns", "seconds", "ns per entry");
  for (long nz = 1L << 16; nz <= largest; nz *= 2) {
    const int n = static_cast<int>(nz / 10);
    std::vector<std::int32_t> col(nz + 1), row(nz + 1), ptr(n + 2), start(n + 1);
    std::vector<double> val(nz + 1);
    for (long e = 1; e <= nz; ++e) {
      col[e] = 1 + static_cast<std::int32_t>(gen() % n);
      row[e] = 1 + static_cast<std::int32_t>(gen() % 100000);
      val[e] = static_cast<double>(e);
    }
    orbe::xn = n;
    orbe::xnzero = static_cast<int>(nz);
    const auto t0 = std::chrono::steady_clock::now();
    orbe::xtrsrt(ptr.data(), row.data(), col.data(), val.data(), start.data());
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // The result must be grouped: every entry lies inside its column's segment.
    for (long e = 1; e <= nz; ++e) {
      const int j = col[static_cast<long>(val[e])];
      if (e < ptr[j] || e >= ptr[j + 1]) {
        std::printf("entry %ld is outside column %d\n", e, j);
        return 1;
      }
    }
    std::printf("%12ld %10d %12.6f %14.2f\n", nz, n, s, s * 1e9 / static_cast<double>(nz));
  }
  return 0;
}
