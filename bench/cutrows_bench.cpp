// The sparse row's operations on rows of a few hundred entries over 10^4,
// 10^5 and 10^6 columns: set (filling a cleared row), get (listed and
// unlisted columns), clear, dropz, axpy, the inner products and the norms.
// Prints nanoseconds per entry touched for each length; the columns stay
// level across the lengths when an operation costs time in proportion to the
// entries it touches and not to the row's length. Rows come from pool memory
// (sprow_create) as the cut machinery builds them. Usage: cutrows_bench
// [entries per row].
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/cuts/rowobj.h"
#include "engine/cuts/sprow.h"
#include "engine/pools/manager.h"

namespace {

using Clock = std::chrono::steady_clock;

double ns_since(Clock::time_point t0) { return std::chrono::duration<double, std::nano>(Clock::now() - t0).count(); }

volatile double g_sink = 0.0;  // keeps the results alive

}  // namespace

int main(int argc, char** argv) {
  const int entries = argc > 1 ? std::atoi(argv[1]) : 300;
  const int reps = 2000;
  std::printf("%9s %7s %9s %9s %9s %9s %9s %9s %9s %9s  (ns per entry)\n", "columns", "entries", "set", "get",
              "get-miss", "clear", "dropz", "axpy", "dot", "norms");
  for (int n = 10000; n <= 1000000; n *= 10) {
    std::vector<std::int32_t> key(static_cast<std::size_t>(n) + 1, 0);
    for (int j = 1; j <= n; j += 3) key[j] = orbe::kKeyInteger;
    orbe::xkey = key.data();
    orbe::xn = n;
    orbe::xm = 0;
    orbe::xj = n;
    orbe::SizeClassManager* mgr = orbe::xmmnew(10, 5);
    orbe::SparseRow* x = nullptr;
    orbe::SparseRow* y = nullptr;
    orbe::sprow_create(mgr, x, n);
    orbe::sprow_create(mgr, y, n);
    if (x == nullptr || y == nullptr) return 1;
    // Scattered columns; half of y's shared with x.
    std::mt19937 gen(3);
    std::vector<int> cx(entries), cy(entries), miss(entries);
    for (int k = 0; k < entries; ++k) {
      cx[k] = 1 + static_cast<int>(gen() % n);
      cy[k] = k % 2 == 0 ? cx[k] : 1 + static_cast<int>(gen() % n);
      miss[k] = 1 + static_cast<int>(gen() % n);
    }
    double t_set = 0, t_get = 0, t_miss = 0, t_clear = 0, t_dropz = 0, t_axpy = 0, t_dot = 0, t_norm = 0;
    for (int r = 0; r < reps; ++r) {
      auto t0 = Clock::now();
      orbe::sprow_clear(x);
      orbe::sprow_clear(y);
      t_clear += ns_since(t0);
      t0 = Clock::now();
      for (int k = 0; k < entries; ++k) {
        orbe::sprow_set(x, cx[k], 1.0 + k);
        orbe::sprow_set(y, cy[k], k % 4 == 0 ? 0.0 : 2.0);
      }
      t_set += ns_since(t0);
      t0 = Clock::now();
      double s = 0;
      for (int k = 0; k < entries; ++k) s += orbe::sprow_get(x, cx[k]);
      t_get += ns_since(t0);
      t0 = Clock::now();
      for (int k = 0; k < entries; ++k) s += orbe::sprow_get(x, miss[k]);
      t_miss += ns_since(t0);
      t0 = Clock::now();
      s += orbe::sprow_dot(x, y) + orbe::sprow_dotc(x, y) + orbe::sprow_dots(x, y) + orbe::sprow_dot2(x, y);
      t_dot += ns_since(t0);
      t0 = Clock::now();
      s += orbe::sprow_sqnorm(x) + orbe::sprow_sqnrmc(x) + orbe::sprow_sqnrms(x) + orbe::sprow_sqnrmi(x);
      t_norm += ns_since(t0);
      t0 = Clock::now();
      orbe::sprow_dropz(y);
      t_dropz += ns_since(t0);
      t0 = Clock::now();
      orbe::sprow_axpy(y, x, 0.5, -1.0);
      t_axpy += ns_since(t0);
      g_sink = g_sink + s;
    }
    const double per = static_cast<double>(reps) * entries;
    std::printf("%9d %7d %9.2f %9.2f %9.2f %9.2f %9.2f %9.2f %9.2f %9.2f\n", n, entries, t_set / (2 * per), t_get / per,
                t_miss / per, t_clear / (2 * per), t_dropz / per, t_axpy / (2 * per), t_dot / (4 * per),
                t_norm / (4 * per));
    orbe::sprow_free(mgr, x);
    orbe::sprow_free(mgr, y);
    orbe::xmmdel(mgr);
    orbe::xkey = nullptr;
  }
  return 0;
}
