// Time of the presolve package's linear steps against the number of
// nonzeros, on generated sparse LPs of doubling size (m rows, n = m columns,
// ten entries per column in random rows, one column in ten fixed, one row in
// twenty free):
//   entry      presolve without passes (option mask 0, xscale 0): bound checks,
//              fixings, free rows, the split of every column, statistics;
//   ccompress  packing a column file in the aggregator's working layout
//              (every column followed by a gap, one in twenty eliminated into
//              the top region), then a forced growth of owned storage;
//   rcompress  the same for the row file.
// Each step makes a fixed number of sweeps over n + m and the entries, so its
// time per nonzero stays level while the arrays grow (it rises only while
// they outgrow the caches); "growth" is the time ratio of one doubling, near
// 2 for linear time. Usage: presolve_bench [largest nonzero count].
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <random>
#include <vector>

#include "engine/core/params.h"
#include "bench/lp_bench_kit.h"
#include "engine/presolve/kaldr/presolve.h"

namespace {

using namespace orbe;

template <class T>
std::vector<T> one_based(long extent, T value = T{}) {
  return std::vector<T>(static_cast<std::size_t>(extent) + 1, value);
}

// The presolve's arguments for one generated LP.
struct Problem {
  int m, n, nz;
  std::vector<std::int32_t> colstart, rowind, colind, stat, pretyp, beg, end, prehis, mdact, nenta, iw;
  std::vector<double> colval, cost, mrhs, lb, ub, dscal, rw, rm;

  Problem(int rows, long entries, std::mt19937& gen) : m(rows), n(rows), nz(static_cast<int>(entries)) {
    const int nm = n + m;
    const int per = nz / n;
    colstart = one_based<std::int32_t>(n + 1);
    rowind = one_based<std::int32_t>(2L * nz + 16);
    colval = one_based<double>(2L * nz + 16);
    colind = one_based<std::int32_t>(nz + 16);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int j = 1; j <= n; ++j) {
      colstart[j] = (j - 1) * per + 1;
      for (int k = 0; k < per; ++k) {
        rowind[colstart[j] + k] = 1 + static_cast<std::int32_t>(gen() % m);
        colval[colstart[j] + k] = unit(gen) < 0.5 ? -1.0 - unit(gen) : 1.0 + unit(gen);
      }
    }
    colstart[n + 1] = n * per + 1;
    nz = n * per;
    cost = one_based<double>(n, 1.0);
    mrhs = one_based<double>(m);
    lb = one_based<double>(nm, 0.0);
    ub = one_based<double>(nm, 10.0);
    for (int j = 1; j <= n; j += 10) ub[j] = lb[j] = 1.0;
    for (int i = 1; i <= m; ++i) {
      lb[n + i] = -1e20;
      ub[n + i] = i % 20 == 0 ? 1e20 : 5.0;
    }
    for (auto* v : {&stat, &pretyp, &beg, &end, &prehis, &mdact, &iw}) *v = one_based<std::int32_t>(nm);
    nenta = one_based<std::int32_t>(n);
    dscal = one_based<double>(nm);
    rw = one_based<double>(nm);
    rm = one_based<double>(m);
  }

  void presolve_entry() {
    int nzero = nz, colcap = 2 * nz + 16, rowcap = nz + 16, unused = 0, nhist = 0, result = 0, nirow = 0, mask = 0,
        mode = 0, scale = 0;
    double objcn = 0.0, inf = 1e20, unused24 = 0.0;
    double* r = rw.data();
    std::int32_t* k = iw.data();
    presolve(m, n, nzero, colcap, rowcap, cost.data(), mrhs.data(), lb.data(), ub.data(), r, r, r, r, r, r, r, r, r,
             rm.data(), rm.data(), rm.data(), r, dscal.data(), unused24, colval.data(), pretyp.data(),
             pretyp.data() + n, colstart.data(), beg.data(), end.data(), stat.data(), k, k, k, k, k, prehis.data(),
             mdact.data(), unused, nenta.data(), rowind.data(), colind.data(), nhist, result, objcn, inf, unused,
             nirow, mask, mode, scale);
    if (result != 0) {
      std::printf("presolve entry: result %d\n", result);
      std::exit(1);
    }
  }
};

// The aggregator's working layout of a column file: slot 1 free (L = 1),
// each active column followed by a gap as long as itself, every twentieth
// column eliminated into the top region (with a pivot row of one entry).
struct WorkingFile {
  PresolveContext ctx;
  std::int32_t colcap, top, L = 1, first = 0, nrec = 0;
  std::vector<std::int32_t> colbeg, collen, next, rowbeg, elimcols, elimrows;
  ArrayDesc rowind{nullptr, nullptr, 0, 4}, colval{nullptr, nullptr, 0, 8};

  WorkingFile(int n, int per) : colcap(3 * n * per + 16) {
    ctx.n = n;
    ctx.m = n;
    colbeg = collen = next = rowbeg = elimcols = elimrows = one_based<std::int32_t>(n);
    rowind.count = colval.count = colcap;
    arralloc(rowind);
    arralloc(colval);
    auto* ri = static_cast<std::int32_t*>(rowind.data) - 1;
    auto* cv = static_cast<double*>(colval.data) - 1;
    top = colcap;
    std::int32_t p = L + 1, last = 0;
    for (int j = 1; j <= n; ++j) {
      const bool eliminated = j % 20 == 0;
      collen[j] = per;
      if (eliminated) {
        top -= per + 1;
        colbeg[j] = top;
        rowbeg[j] = top + per;
        elimcols[++nrec] = j;
        elimrows[nrec] = j;
      } else {
        colbeg[j] = p;
        p += 2 * per;
        if (last == 0)
          first = j;
        else
          next[last] = j;
        last = j;
      }
      for (int k = 0; k < per; ++k) {
        ri[colbeg[j] + k] = j;
        cv[colbeg[j] + k] = j + 0.5;
      }
    }
  }
  ~WorkingFile() {
    arrfree(rowind);
    arrfree(colval);
  }
  void compress(std::int32_t flag) {
    std::int32_t nfree = 0;
    CCOMPRESS(ctx, 0, colcap, nfree, top, L, colbeg.data(), collen.data(), first, next.data(), rowind, colval, nrec,
              elimcols.data(), rowbeg.data(), elimrows.data(), flag);
    if (flag != 0) {
      std::printf("CCOMPRESS failed\n");
      std::exit(1);
    }
  }
};

// A row file with each row followed by a gap as long as itself.
struct RowFile {
  PresolveContext ctx;
  std::int32_t rowcap, first = 1;
  std::vector<std::int32_t> rowbeg, rowlen, next;
  ArrayDesc colind{nullptr, nullptr, 0, 4};

  RowFile(int m, int per) : rowcap(2 * m * per + 16) {
    ctx.m = m;
    rowbeg = rowlen = next = one_based<std::int32_t>(m);
    colind.count = rowcap;
    arralloc(colind);
    auto* ci = static_cast<std::int32_t*>(colind.data) - 1;
    for (int i = 1; i <= m; ++i) {
      rowbeg[i] = 1 + (i - 1) * 2 * per;
      rowlen[i] = per;
      next[i] = i < m ? i + 1 : 0;
      for (int k = 0; k < per; ++k) ci[rowbeg[i] + k] = i;
    }
  }
  ~RowFile() { arrfree(colind); }
  void compress(std::int32_t flag) {
    std::int32_t nfree = 0;
    RCOMPRESS(ctx, 0, rowcap, nfree, rowbeg.data(), rowlen.data(), first, next.data(), colind, flag);
    if (flag != 0) {
      std::printf("RCOMPRESS failed\n");
      std::exit(1);
    }
  }
};

double seconds(const std::function<void()>& f) {
  const double start = lpbench::now();
  f();
  return lpbench::now() - start;
}

}  // namespace

int main(int argc, char** argv) {
  const long largest = argc > 1 ? std::atol(argv[1]) : 1L << 23;
  std::mt19937 gen(4711);
  xoutlv = 0;  // the presolve's lines are formatted but not written
  const char* names[] = {"entry", "ccompress", "cgrow", "rcompress", "rgrow"};
  std::printf("%12s %10s %10s %12s %14s %8s\n", "nonzeros", "rows", "step", "seconds", "ns per nonzero", "growth");
  std::vector<double> previous(std::size(names), 0.0);
  for (long nz = 1L << 16; nz <= largest; nz *= 2) {
    const int m = static_cast<int>(nz / 10);
    Problem lp(m, nz, gen);
    WorkingFile cf(m, 10);
    RowFile rf(m, 10);
    const double t[] = {
        seconds([&] { lp.presolve_entry(); }),
        seconds([&] { cf.compress(0); }),
        seconds([&] { cf.compress(1); }),
        seconds([&] { rf.compress(0); }),
        seconds([&] { rf.compress(1); }),
    };
    for (std::size_t s = 0; s < std::size(names); ++s) {
      std::printf("%12ld %10d %10s %12.6f %14.2f %8.2f\n", nz, m, names[s], t[s], t[s] * 1e9 / static_cast<double>(nz),
                  previous[s] > 0.0 ? t[s] / previous[s] : 0.0);
      previous[s] = t[s];
    }
  }
  return 0;
}
