// The tableau row (xtbrow) on LP states of 10^4, 10^5 and 10^6 columns, with
// half as many rows of 8 entries each and a row of B^-1 listing a few dozen
// rows: the row pass in nanoseconds per entry it touches (the listed rows'
// matrix entries, the logical part and the dropping and scalar walk over the
// result), which stays level across the sizes when a row costs time in
// proportion to the entries it touches and not to the model; and the column
// pass, which a dense row of B^-1 selects, in nanoseconds per matrix entry.
// Beside the row pass stands the cost of merely reading, at every entry the
// row pass touches, the status word, bound and value of its column and the
// value and marker of the pair's row: at 10^6 columns every such read misses
// the caches, and the ratio of the two shows what the row pass adds.
// The LP state is made by hand (no factorization: the row of B^-1 is given).
// Usage: tabrow_bench [listed rows].
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/cuts/rowobj.h"
#include "engine/ipp/ippstate.h"
#include "engine/lu/lusolve.h"
#include "engine/pools/manager.h"
#include "engine/separators/tabrow.h"

namespace {

using Clock = std::chrono::steady_clock;

double ns_since(Clock::time_point t0) { return std::chrono::duration<double, std::nano>(Clock::now() - t0).count(); }

volatile double g_sink = 0.0;  // keeps the results alive

// An LP state of n columns and m rows of `per_row` entries at random columns,
// every variable nonbasic at its lower bound 0, both copies of the matrix.
struct State {
  std::vector<std::int32_t> key, stat, jcp, nenta, ia, irp, rentr, ja, stack, marks;
  std::vector<double> lb, ub, x, scal, mrhs, a, ar, pi3;

  State(int n, int m, int per_row, std::mt19937& gen) {
    const std::size_t j = static_cast<std::size_t>(n + m) + 1;
    key.assign(j, 0);
    lb.assign(j, 0.0);
    ub.assign(j, 1e20);
    x.assign(j, 0.0);
    scal.assign(j, 1.0);
    stat.assign(static_cast<std::size_t>(n) + 1, 0);
    mrhs.assign(static_cast<std::size_t>(m) + 1, 0.0);
    pi3.assign(static_cast<std::size_t>(m) + 1, 0.0);
    stack.assign(static_cast<std::size_t>(m) + 1, 0);
    marks.assign(static_cast<std::size_t>(m) + 1, 0);
    // Rows first, then their transpose.
    irp.assign(static_cast<std::size_t>(m) + 2, 1);
    rentr.assign(static_cast<std::size_t>(m) + 1, per_row);
    ja.assign(1, 0);
    ar.assign(1, 0.0);
    std::vector<std::int32_t> count(static_cast<std::size_t>(n) + 2, 0);
    for (int i = 1; i <= m; ++i) {
      irp[i] = static_cast<int>(ja.size());
      for (int k = 0; k < per_row; ++k) {
        const int c = 1 + static_cast<int>(gen() % static_cast<unsigned>(n));
        ja.push_back(c);
        ar.push_back(1.0 + static_cast<double>(gen() % 7));
        ++count[c];
      }
    }
    irp[m + 1] = static_cast<int>(ja.size());
    jcp.assign(static_cast<std::size_t>(n) + 2, 1);
    nenta.assign(static_cast<std::size_t>(n) + 1, 0);
    for (int c = 1; c <= n; ++c) {
      jcp[c + 1] = jcp[c] + count[c];
      nenta[c] = count[c];
    }
    ia.assign(ja.size(), 0);
    a.assign(ja.size(), 0.0);
    std::vector<std::int32_t> fill(jcp.begin(), jcp.end());
    for (int i = 1; i <= m; ++i)
      for (int q = irp[i]; q < irp[i + 1]; ++q) {
        const int p = fill[ja[q]]++;
        ia[p] = i;
        a[p] = ar[q];
      }
    orbe::xn = n;
    orbe::xm = m;
    orbe::xj = n + m;
    orbe::xscflg = 0;
    orbe::xnpi3 = 0;
    orbe::xkey = key.data();
    orbe::xlb = lb.data();
    orbe::xub = ub.data();
    orbe::xx = x.data();
    orbe::xdscal = scal.data();
    orbe::xstat = stat.data();
    orbe::xmrhs = mrhs.data();
    orbe::xpi3 = pi3.data();
    orbe::xistck = stack.data();
    orbe::xiwork = marks.data();
    orbe::xjcp = jcp.data();
    orbe::xnenta = nenta.data();
    orbe::xia = ia.data();
    orbe::xa = a.data();
    orbe::xirp = irp.data();
    orbe::xrentr = rentr.data();
    orbe::xja = ja.data();
    orbe::xar = ar.data();
  }

  // A row of B^-1 listing `count` distinct random rows.
  void list(int count, std::mt19937& gen) {
    for (int k = 1; k <= orbe::xnpi3; ++k) {
      pi3[stack[k]] = 0.0;
      marks[stack[k]] = 0;
    }
    orbe::xnpi3 = 0;
    while (orbe::xnpi3 < count) {
      const int i = 1 + static_cast<int>(gen() % static_cast<unsigned>(orbe::xm));
      if (marks[i] != 0) continue;
      marks[i] = 1;
      stack[++orbe::xnpi3] = i;
      pi3[i] = 0.25 + static_cast<double>(gen() % 100) / 64.0;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int listed = argc > 1 ? std::atoi(argv[1]) : 40;
  const int per_row = 8;
  std::printf("%9s %8s %7s %9s %10s %10s %7s %12s\n", "columns", "rows", "listed", "entries", "row pass", "reads",
              "ratio", "column pass");
  std::printf("%36s(ns per entry touched)%10s(ns per entry)\n", "", "");
  for (int n = 10000; n <= 1000000; n *= 10) {
    const int m = n / 2;
    std::mt19937 gen(5);
    State s(n, m, per_row, gen);
    orbe::SizeClassManager* mgr = orbe::xmmnew(10, 5);
    orbe::CutPair* pair = nullptr;
    orbe::cutpair_create(mgr, pair, orbe::xj);
    if (pair == nullptr) return 1;
    // Row pass: a sparse row of B^-1.
    const int reps = 2000;
    double t_row = 0.0, touched = 0.0;
    orbe::TabRowOpts rows;
    rows.rowsonly = true;
    for (int r = 0; r < reps; ++r) {
      if (r % 100 == 0) s.list(listed, gen);
      bool unusable = false;
      const auto t0 = Clock::now();
      orbe::xtbrow(pair, &unusable, rows);
      t_row += ns_since(t0);
      touched += listed * (1.0 + per_row) + orbe::cutpair_nnz(pair);
      g_sink = g_sink + pair->scalar;
    }
    // The reads alone, at the same columns.
    double t_read = 0.0, read = 0.0;
    for (int r = 0; r < reps; ++r) {
      if (r % 100 == 0) s.list(listed, gen);
      const auto t0 = Clock::now();
      double sum = 0.0;
      for (int k = 1; k <= orbe::xnpi3; ++k) {
        const int i = s.stack[k];
        for (int q = s.irp[i]; q < s.irp[i] + s.rentr[i]; ++q) {
          const int j = s.ja[q];
          sum += s.key[j] + s.lb[j] + s.x[j] + pair->cut->row->val(j) + pair->cut->row->mark(j);
        }
      }
      t_read += ns_since(t0);
      read += listed * (1.0 + per_row) + orbe::cutpair_nnz(pair);
      g_sink = g_sink + sum;
    }
    // Column pass: a dense row of B^-1 (0.4 m listed rows).
    s.list(static_cast<int>(0.4 * m), gen);
    const int creps = 5;
    double t_col = 0.0;
    for (int r = 0; r < creps; ++r) {
      const auto t0 = Clock::now();
      orbe::xtbrow(pair);
      t_col += ns_since(t0);
      g_sink = g_sink + pair->scalar;
    }
    const double entries = static_cast<double>(m) * per_row;
    std::printf("%9d %8d %7d %9.0f %10.2f %10.2f %7.2f %12.2f\n", n, m, listed, touched / reps, t_row / touched,
                t_read / read, t_row / t_read, t_col / (creps * entries));
    orbe::cutpair_free(mgr, pair);
    orbe::xmmdel(mgr);
  }
  return 0;
}
