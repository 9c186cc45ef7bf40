// The cut-row rounding (xrndcu) on base rows of 100 to 10^4 entries over
// 10^4, 10^5 and 10^6 columns plus 1000 rows. Half of a row's entries are
// continuous columns (every fourth of them with a variable upper bound on an
// integer column the row does not list), most of the rest integer columns,
// and one entry in 50 a logical whose model row of 5 entries replaces it.
// Each row is tight at the LP point, as a tableau row is. Prints
// nanoseconds per entry of the base row and the entries of the cut;
// the figures stay level across lengths and row sizes when the cost follows
// the entries and not the number of columns. Also checks that a call takes
// no memory from the work area's manager. The alternative roundings
// (engine/separators/rndalt.h) run on the same rows with candidates from the
// row, limits of 5 and variable bounds on, each with a fresh copy of the
// row. Usage: cutrnd_bench [repetitions].
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include "bench/lp_bench_kit.h"
#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/cuts/cutrow.h"
#include "engine/cuts/rowobj.h"
#include "engine/cuts/sepcut.h"
#include "engine/ipp/ippstate.h"
#include "engine/pools/manager.h"
#include "engine/separators/cutrnd.h"
#include "engine/separators/rndalt.h"
#include "engine/sepobjects/colwk.h"
#include "engine/sepobjects/parobj.h"
#include "engine/simplex/lpstate.h"

namespace {

volatile double g_sink = 0.0;  // keeps the results alive

}  // namespace

int main(int argc, char** argv) {
  const int reps = argc > 1 ? std::atoi(argv[1]) : 100;
  constexpr int kRows = 1000;
  constexpr int kRowLen = 5;
  std::printf("%9s %7s %7s %7s %9s %9s %9s %9s %9s  (ns per entry of the base row)\n", "columns", "entries",
              "columns", "cut", "xrndcu", "xrndca", "xrndcb", "xrndcc", "xrndcd");
  for (int n = 10000; n <= 1000000; n *= 10) {
    const int nj = n + kRows;
    const std::size_t len = static_cast<std::size_t>(nj) + 1;
    // Columns: odd continuous on [0, 10], even integer on [0, 3]; logicals
    // on [-20, 0]. As at a vertex, the continuous columns and the logicals
    // sit at a bound, the integer columns anywhere in theirs.
    std::vector<std::int32_t> key(len, 0), vlbj(len, 0), vubj(len, 0);
    std::vector<double> lb(len, 0.0), ub(len), x(len), mrhs(kRows + 1, 0.0);
    std::vector<double> vlbs(len, 0.0), vlbc(len, 0.0), vubs(len, 0.0), vubc(len, 0.0);
    std::mt19937 gen(11);
    for (int j = 1; j <= nj; ++j) {
      const bool integer = j <= n && j % 2 == 0;
      key[j] = integer ? orbe::kKeyInteger : 0;
      lb[j] = j <= n ? 0.0 : -20.0;
      ub[j] = j > n ? 0.0 : integer ? 3.0 : 10.0;
      x[j] = integer ? static_cast<double>(gen() % 3000) / 1000.0 : gen() % 2 == 0 ? lb[j] : ub[j];
    }
    // The row-wise copy: row i lists 5 columns anywhere.
    std::vector<std::int32_t> irp(kRows + 1), rentr(kRows + 1, kRowLen), ja(kRows * kRowLen + 1);
    std::vector<double> ar(kRows * kRowLen + 1);
    for (int i = 1; i <= kRows; ++i) {
      irp[i] = 1 + (i - 1) * kRowLen;
      for (int p = irp[i]; p < irp[i] + kRowLen; ++p) {
        ja[p] = 1 + static_cast<int>(gen() % static_cast<unsigned>(n));
        ar[p] = 1.0 + static_cast<double>(gen() % 5);
      }
    }
    orbe::xkey = key.data();
    orbe::xlb = lb.data();
    orbe::xub = ub.data();
    orbe::xx = x.data();
    orbe::xmrhs = mrhs.data();
    orbe::xscflg = 0;
    orbe::xn = n;
    orbe::xm = kRows;
    orbe::xj = nj;
    orbe::xvlbj = vlbj.data();
    orbe::xvlbs = vlbs.data();
    orbe::xvlbc = vlbc.data();
    orbe::xvubj = vubj.data();
    orbe::xvubs = vubs.data();
    orbe::xvubc = vubc.data();
    orbe::xirp = irp.data();
    orbe::xrentr = rentr.data();
    orbe::xja = ja.data();
    orbe::xar = ar.data();
    orbe::SizeClassManager* mgr = orbe::xmmnew(10, 5);
    orbe::ColumnWorkArea* wk = nullptr;
    orbe::colwk_create(mgr, wk);
    orbe::CutRow* base = nullptr;
    orbe::cutrow_create(mgr, base, nj);
    orbe::SeparatedCut* cut = nullptr;
    orbe::sepcut_build(mgr, cut, nj);
    orbe::RndaObj* ra = nullptr;
    orbe::RndbObj* rb = nullptr;
    orbe::RndcObj* rc = nullptr;
    orbe::RnddObj* rd = nullptr;
    orbe::rndaobj_create(mgr, ra);
    orbe::rndbobj_create(mgr, rb);
    orbe::rndcobj_create(mgr, rc);
    orbe::rnddobj_create(mgr, rd);
    if (wk == nullptr || base == nullptr || cut == nullptr || !ra || !rb || !rc || !rd) return 1;
    ra->seclim = rb->seclim = 1;
    const std::int64_t inuse = mgr->inuse;
    for (int spread = 0; spread < 2; ++spread)
      for (int entries = 100; entries <= 10000 && 2 * entries <= n; entries *= 10) {
        const int span = spread != 0 ? n : 4 * entries;
        std::vector<std::pair<int, double>> row;
        const int half = entries / 2;
        for (int k = 0; k < half; ++k) {
          const int y = 1 + 4 * static_cast<int>(gen() % static_cast<unsigned>(span / 4));
          row.emplace_back(y, static_cast<double>(static_cast<int>(gen() % 9) - 4) / 3.0);
          if (k % 4 == 0) {
            vubj[y] = y + 1;
            vubs[y] = 4.0;
            vubc[y] = 0.0;
          }
        }
        for (int k = half; k < entries; ++k) {
          if (k % 50 == 0) {
            row.emplace_back(n + 1 + static_cast<int>(gen() % kRows), -0.25);
            continue;
          }
          const int z = 2 * (1 + static_cast<int>(gen() % static_cast<unsigned>(span / 2)));
          row.emplace_back(z, 0.5 + static_cast<double>(gen() % 5) / 3.0);
        }
        // ns per entry of each rounding, the first (xrndcu) with the cut's entries.
        long cut_entries = 0;
        const auto timed = [&](const auto& round) {
          double t = 0.0;
          for (int r = 0; r < reps; ++r) {
            orbe::cutrow_clear(base);
            for (const auto& [j, a] : row) orbe::cutrow_set(base, j, orbe::cutrow_get(base, j) + a);
            // Tight at the LP point, as a tableau row is.
            base->rhs = orbe::cutrow_lpsum(base);
            const int in = base->row->nnz;
            orbe::sepcut_init(cut);
            const double t0 = lpbench::now();
            round();
            t += (lpbench::now() - t0) * 1e9 / in;
            cut_entries += orbe::sepcut_nnz(cut);
            g_sink = g_sink + cut->dist;
          }
          return t / reps;
        };
        const double tu = timed([&] { orbe::xrndcu(wk, base, cut); });
        const long entries_u = cut_entries;
        const double ta = timed([&] { orbe::xrndca(ra, base, cut); });
        const double tb = timed([&] { orbe::xrndcb(rb, base, cut); });
        const double tc = timed([&] { orbe::xrndcc(rc, base, cut); });
        const double td = timed([&] { orbe::xrndcd(rd, base, cut); });
        if (mgr->inuse != inuse) {
          std::printf("a rounding took memory from the manager\n");
          return 1;
        }
        std::printf("%9d %7d %7s %7ld %9.2f %9.2f %9.2f %9.2f %9.2f\n", n, entries, spread != 0 ? "spread" : "near",
                    entries_u / reps, tu, ta, tb, tc, td);
        for (const auto& [j, a] : row)
          if (j <= n) vubj[j] = 0;
      }
    orbe::sepcut_free(mgr, cut);
    orbe::cutrow_free(mgr, base);
    orbe::colwk_destroy(mgr, wk);
    orbe::rndaobj_destroy(mgr, ra);
    orbe::rndbobj_destroy(mgr, rb);
    orbe::rndcobj_destroy(mgr, rc);
    orbe::rnddobj_destroy(mgr, rd);
    orbe::xmmdel(mgr);
    orbe::xkey = nullptr;
    orbe::xvlbj = orbe::xvubj = nullptr;
    orbe::xvlbs = orbe::xvlbc = orbe::xvubs = orbe::xvubc = nullptr;
    orbe::xirp = orbe::xrentr = orbe::xja = nullptr;
    orbe::xar = nullptr;
  }
  return 0;
}
