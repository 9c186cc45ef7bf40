// The bound substitution of a base row (cutrow_mirrnd) on rows of 100 to
// 10^4 entries over 10^4, 10^5 and 10^6 columns. Half of a row's entries
// are continuous columns, each with a variable lower and upper bound on its
// own integer column that the row does not list (so the substitution
// appends that column and then substitutes it too), half are integer
// columns; the row is ordered continuous columns first. Prints nanoseconds
// per entry of the substituted row (appended ones included), with
// variable bounds, without, and with the window of the rhs; the columns stay
// level across lengths and row sizes when the cost follows the entries and
// not the number of columns. Usage: mirrnd_bench [repetitions].
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "bench/lp_bench_kit.h"
#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/cuts/cutrow.h"
#include "engine/cuts/rowobj.h"
#include "engine/ipp/ippstate.h"
#include "engine/pools/manager.h"
#include "engine/simplex/lpstate.h"

namespace {

volatile double g_sink = 0.0;  // keeps the results alive

}  // namespace

int main(int argc, char** argv) {
  const int reps = argc > 1 ? std::atoi(argv[1]) : 200;
  std::printf("%9s %7s %7s %7s %9s %9s %9s  (ns per entry of the substituted row)\n", "columns", "entries", "columns",
              "final", "vb", "simple", "window");
  for (int n = 10000; n <= 1000000; n *= 10) {
    // Columns: odd continuous on [0, 10], even integer on [0, 3]; values
    // spread over the bounds.
    const std::size_t len = static_cast<std::size_t>(n) + 1;
    std::vector<std::int32_t> key(len, 0), vlbj(len, 0), vubj(len, 0);
    std::vector<double> lb(len, 0.0), ub(len), x(len), vlbs(len, 0.0), vlbc(len, 0.0), vubs(len, 0.0), vubc(len, 0.0);
    std::mt19937 gen(5);
    for (int j = 1; j <= n; ++j) {
      const bool integer = j % 2 == 0;
      key[j] = integer ? orbe::kKeyInteger : 0;
      ub[j] = integer ? 3.0 : 10.0;
      x[j] = ub[j] * static_cast<double>(gen() % 1000) / 1000.0;
    }
    orbe::xkey = key.data();
    orbe::xlb = lb.data();
    orbe::xub = ub.data();
    orbe::xx = x.data();
    orbe::xscflg = 0;
    orbe::xn = n;
    orbe::xm = 0;
    orbe::xj = n;
    orbe::xvlbj = vlbj.data();
    orbe::xvlbs = vlbs.data();
    orbe::xvlbc = vlbc.data();
    orbe::xvubj = vubj.data();
    orbe::xvubs = vubs.data();
    orbe::xvubc = vubc.data();
    orbe::SizeClassManager* mgr = orbe::xmmnew(10, 5);
    orbe::CutRow* c = nullptr;
    orbe::cutrow_create(mgr, c, n);
    if (c == nullptr) return 1;
    std::vector<std::int32_t> side(len), vbcol(len);
    for (int spread = 0; spread < 2; ++spread)
      for (int entries = 100; entries <= 10000 && 2 * entries <= n; entries *= 10) {
        const int span = spread != 0 ? n : 4 * entries;
        // Continuous columns 1, 5, 9, ... (their bounding columns 4k + 2 and
        // 4k + 4 stay out of the row), integer columns scattered over the rest.
        std::vector<std::pair<int, double>> row;
        const int half = entries / 2;
        for (int k = 0; k < half; ++k) {
          const int y = 1 + 4 * static_cast<int>(gen() % (span / 4));
          row.emplace_back(y, 1.0 + static_cast<double>(gen() % 7) / 4.0);
          vlbj[y] = y + 1;
          vlbs[y] = 0.5;
          vlbc[y] = 0.25;
          vubj[y] = y + 3 <= n ? y + 3 : y + 1;
          vubs[y] = 2.0;
          vubc[y] = 9.0;
        }
        for (int k = 0; k < entries - half; ++k) {
          const int z = 2 * (1 + static_cast<int>(gen() % (span / 2)));
          row.emplace_back(z, -0.5 - static_cast<double>(gen() % 5) / 3.0);
        }
        const double lo = 0.05, hi = 0.95;
        const bool yes = true;
        double t[3] = {0, 0, 0};
        long final_count = 0;
        for (int r = 0; r < reps; ++r) {
          for (int mode = 0; mode < 3; ++mode) {
            orbe::cutrow_clear(c);
            for (const auto& [j, a] : row) orbe::cutrow_set(c, j, orbe::cutrow_get(c, j) + a);
            c->rhs = 12.345;
            const double t0 = lpbench::now();
            const bool ok = mode == 2 ? orbe::cutrow_mirrnd(c, side.data(), vbcol.data(), true, 0.5, &lo, &hi, &yes)
                                      : orbe::cutrow_mirrnd(c, side.data(), vbcol.data(), mode == 0, 0.5);
            t[mode] += (lpbench::now() - t0) * 1e9 / c->row->nnz;
            if (mode == 0) final_count += c->row->nnz;
            g_sink = g_sink + (ok ? c->rhs : 0.0);
          }
        }
        std::printf("%9d %7d %7s %7ld %9.2f %9.2f %9.2f\n", n, entries, spread != 0 ? "spread" : "near",
                    final_count / reps, t[0] / reps, t[1] / reps, t[2] / reps);
        for (const auto& [j, a] : row) vlbj[j] = vubj[j] = 0;
      }
    orbe::cutrow_free(mgr, c);
    orbe::xmmdel(mgr);
    orbe::xkey = nullptr;
    orbe::xvlbj = orbe::xvubj = nullptr;
    orbe::xvlbs = orbe::xvlbc = orbe::xvubs = orbe::xvubc = nullptr;
  }
  return 0;
}
