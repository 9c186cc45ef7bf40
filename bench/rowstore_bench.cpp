// The row store's costs at growing sizes: appends and in-place replacements
// (nanoseconds per entry of the row), compression after every other row was
// deleted (per used position) and the transpose (per entry plus transposed
// row), on stores of 10^4 to 10^6 positions with rows of about 20 entries
// over as many columns as rows. The columns stay level across the sizes
// when each operation costs what it touches. Usage: rowstore_bench [largest
// position count].
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "engine/cuts/rowobj.h"
#include "engine/cuts/rowstore.h"
#include "engine/cuts/sprow.h"
#include "engine/pools/manager.h"

namespace {

using Clock = std::chrono::steady_clock;

double ns_since(Clock::time_point t0) { return std::chrono::duration<double, std::nano>(Clock::now() - t0).count(); }

}  // namespace

int main(int argc, char** argv) {
  const int largest = argc > 1 ? std::atoi(argv[1]) : 1000000;
  constexpr int kLen = 20;
  std::printf("%10s %8s %12s %12s %12s %12s\n", "positions", "rows", "append", "replace", "compress", "transpose");
  std::printf("%10s %8s %12s %12s %12s %12s\n", "", "", "ns/entry", "ns/entry", "ns/position", "ns/(e + rows)");
  for (int nz = 10000; nz <= largest; nz *= 10) {
    const int m = nz / kLen;
    const int n = m;  // columns
    orbe::SizeClassManager* mgr = orbe::xmmnew(10, 5);
    orbe::RowStore* s = nullptr;
    orbe::RowStore* t = nullptr;
    orbe::SparseRow* r = nullptr;
    orbe::rowstore_create(mgr, s, nz + 1, m);
    orbe::rowstore_create(mgr, t, nz + 1, n);
    orbe::sprow_create(mgr, r, n);
    if (s == nullptr || t == nullptr || r == nullptr) return 1;
    std::mt19937 gen(5);
    auto fill = [&](int len) {
      orbe::sprow_clear(r);
      while (r->nnz < len) orbe::sprow_set(r, 1 + static_cast<int>(gen() % n), 1.0 + r->nnz);
    };
    // Appends.
    double t_append = 0.0;
    long entries = 0;
    for (int i = 1; i <= m; ++i) {
      fill(kLen);
      const auto t0 = Clock::now();
      if (!orbe::rowstore_append(s, r)) return 2;
      t_append += ns_since(t0);
      entries += kLen;
    }
    // In-place replacements of random rows by shorter ones.
    double t_replace = 0.0;
    long replaced = 0;
    for (int k = 0; k < m; ++k) {
      const int i = 1 + static_cast<int>(gen() % m);
      fill(kLen - 1 - static_cast<int>(gen() % 3));
      const auto t0 = Clock::now();
      if (!orbe::rowstore_setrow(s, r, i)) return 3;
      t_replace += ns_since(t0);
      replaced += r->nnz;
    }
    // Compression after deleting every other row.
    for (int i = 1; i <= m; i += 2) orbe::rowstore_delrow(s, i);
    const int used = s->nextpos - 1;
    auto t0 = Clock::now();
    orbe::rowstore_compress(s);
    const double t_compress = ns_since(t0);
    // The transpose.
    t0 = Clock::now();
    orbe::rowstore_transp(s, t);
    const double t_transp = ns_since(t0);
    std::printf("%10d %8d %12.2f %12.2f %12.2f %12.2f\n", nz, m, t_append / entries, t_replace / replaced,
                t_compress / used, t_transp / (s->nextpos - 1 + n));
    orbe::rowstore_free(mgr, s);
    orbe::rowstore_free(mgr, t);
    orbe::sprow_free(mgr, r);
    orbe::xmmdel(mgr);
  }
  return 0;
}
