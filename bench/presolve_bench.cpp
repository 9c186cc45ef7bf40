// Time of the presolve package's steps against the number of nonzeros, on
// generated sparse LPs of doubling size:
//   entry      presolve without passes (option mask 0, xscale 0): bound checks,
//              fixings, free rows, the split of every column, statistics;
//              m rows, n = m columns, ten entries per column in random rows,
//              one column in ten fixed, one row in twenty free;
//   ccompress  packing a column file in the aggregator's working layout
//              (every column followed by a gap, one in twenty eliminated into
//              the top region), then a forced growth of owned storage;
//   rcompress  the same for the row file;
//   rowpasses  presolve with the singleton-row, row-activity and
//              doubleton-row passes (option mask 1 | 4 | 128): the set-up of
//              the step (row file, activity bounds, lists), the passes until
//              the lists are empty, the closing doubleton-row pass;
//   rowdup     a step's set-up and the duplicate-row pass;
//              both on an LP of m rows with ten entries each in random
//              columns (n = m) in which one row in ten is a singleton, one
//              forcing, one redundant, one a multiple of its predecessor and
//              one a two-entry equality, so that every reduction has work and
//              fixings cascade;
//   rowband, dupband  the same two on a banded LP (row i's columns within 50
//              of column i), whose lines sit near each other in memory;
//   aggregate  presolve with the aggregator's eliminations alone (option
//              mask 256): the layout conversion, the doubleton rows and the
//              free columns, the rebuild of the column file with the records;
//              an LP of nz / 4 rows and columns, one column in five free with
//              three entries, one row in ten a two-entry equality, one in
//              three an equality, counted per entry of the rebuilt file
//              (entries plus fill-in);
//   aggband    the same on a banded LP (column j's rows within 50 of row j).
// Each step touches the entries of what it removes or changes a bounded
// number of times, so its time per nonzero stays level while the arrays grow;
// it rises only while they outgrow the caches, which the random LP's
// scattered lines do and the banded one's do not. "growth" is the time ratio
// of one doubling, near 2 for linear time; the figures per nonzero count the
// entries each LP actually has. Usage: presolve_bench [largest nonzero
// count].
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <random>
#include <vector>

#include "bench/lp_bench_kit.h"
#include "engine/core/params.h"
#include "engine/presolve/kaldr/passes.h"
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
             mdact.data(), unused, nenta.data(), rowind.data(), colind.data(), nhist, result, objcn, inf, unused, nirow,
             mask, mode, scale);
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

// An LP for the row reductions, built row-wise and handed to the presolve
// column-wise, with every argument in arrays of its own.
struct RowLp {
  int m, n, nz = 0;
  int spare = 1;     // the row file's room, in multiples of nz (the column file has nz more)
  int nz_after = 0;  // entries of the column file after the last run
  std::vector<std::int32_t> colstart, rowind, colind, pretyp, beg, end, stat, cand, candmark, lists, listmark, work11,
      prehis, mdact, nenta;
  std::vector<double> colval, cost, mrhs, lb, ub, djsc, x, w1, w2, w3, w4, w16, w5, w6, w7, w8, w9, w10, dscal;

  // banded: row i's columns lie within 50 of column i (local access), else
  // anywhere.
  RowLp(int rows, std::mt19937& gen, bool banded) : m(rows), n(rows) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // Rows: kind by i mod 10; entries (column, value).
    std::vector<std::vector<std::pair<int, double>>> row(m + 1);
    int at = 1;  // the row being made
    auto column = [&] {
      const int j = banded ? at + static_cast<int>(gen() % 100) - 50 : 1 + static_cast<int>(gen() % n);
      return banded ? 1 + (j + n - 1) % n : j;
    };
    auto random_row = [&](int len) {
      std::vector<std::pair<int, double>> r;
      for (int k = 0; k < len; ++k) {
        const int j = column();
        bool dup = false;
        for (const auto& e : r) dup = dup || e.first == j;
        if (!dup) r.push_back({j, unit(gen) < 0.5 ? -1.0 - unit(gen) : 1.0 + unit(gen)});
      }
      return r;
    };
    for (int i = 1; i <= m; ++i) {
      at = i;
      switch (i % 10) {
        case 1:
          row[i] = {{column(), 2.0}};
          break;  // singleton
        case 5:
          row[i] = row[i - 1];
          for (auto& e : row[i]) e.second *= 2.0;
          break;  // multiple of row i - 1
        case 6:
          row[i] = random_row(2);
          break;  // doubleton
        default:
          row[i] = random_row(10);
      }
    }
    // Bounds around a point x0 in [0, 10]^n; a forcing row moves x0 of its
    // columns to the bounds that maximise it.
    const int nm = n + m;
    lb = one_based<double>(nm, 0.0);
    ub = one_based<double>(nm, 10.0);
    std::vector<double> x0(n + 1);
    for (int j = 1; j <= n; ++j) x0[j] = 10.0 * unit(gen);
    for (int i = 3; i <= m; i += 10)
      for (const auto& [j, v] : row[i]) x0[j] = v > 0 ? 10.0 : 0.0;
    for (int i = 1; i <= m; ++i) {
      double act = 0.0;
      for (const auto& [j, v] : row[i]) act += v * x0[j];
      double& lo = lb[n + i];
      double& hi = ub[n + i];
      switch (i % 10) {
        case 1:
          lo = act - 4.0;
          hi = act + 3.0;
          break;
        case 2:
          lo = -1e20;
          hi = 1e6;
          break;  // redundant
        case 3:
          lo = act;
          hi = 1e20;
          break;  // forcing (when its columns still sit there)
        case 5:
          lo = 2.0 * lb[n + i - 1];
          hi = 2.0 * ub[n + i - 1];
          break;
        case 6:
          lo = hi = act;
          break;  // two-entry equality
        default:
          lo = -1e20;
          hi = act + 5.0 * unit(gen);
      }
    }
    build(row);
  }

  // An LP of the aggregator's kind: m rows, n = m columns, each a free
  // column of three entries (one in five), a column of a two-entry
  // equality (one row in ten) or a column in [0, 10] of about five entries;
  // one row in three an equality, the others <= rows, all around a point x0
  // in [0, 10]^n so that the LP is feasible. The free columns and the
  // doubleton rows give the eliminations their work; the fill-in limit keeps
  // the file sparse. banded: column j's rows lie within 50 of row j.
  RowLp(int rows, std::mt19937& gen, int banded_rows) : m(rows), n(rows) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<std::vector<std::pair<int, double>>> row(m + 1);
    const int nm = n + m;
    lb = one_based<double>(nm, 0.0);
    ub = one_based<double>(nm, 10.0);
    std::vector<double> x0(n + 1);
    auto value = [&] { return unit(gen) < 0.5 ? -1.0 - unit(gen) : 1.0 + unit(gen); };
    // An index of 1..m (= n) near `at`, or anywhere when not banded.
    int at = 1;
    auto pick = [&] {
      if (banded_rows == 0) return 1 + static_cast<int>(gen() % m);
      return 1 + (at - 1 + static_cast<int>(gen() % (2 * banded_rows)) - banded_rows + m) % m;
    };
    for (int j = 1; j <= n; ++j) {
      at = j;
      x0[j] = 10.0 * unit(gen);
      const bool free = j % 5 == 0;
      if (free) lb[j] = -1e20, ub[j] = 1e20;
      const int entries = free ? 3 : 2 + static_cast<int>(gen() % 6);
      for (int k = 0; k < entries; ++k) {
        const int i = pick();
        if (i % 10 == 0) continue;  // the doubleton rows are made below
        bool dup = false;
        for (const auto& e : row[i]) dup = dup || e.first == j;
        if (!dup) row[i].push_back({j, value()});
      }
    }
    for (int i = 10; i <= m; i += 10) {
      at = i;
      row[i] = {{pick(), 1.0}, {pick(), -1.0}};
    }
    for (int i = 1; i <= m; ++i) {
      if (row[i].size() == 2 && row[i][0].first == row[i][1].first) row[i].pop_back();
      double act = 0.0;
      for (const auto& [j, v] : row[i]) act += v * x0[j];
      const bool equality = i % 3 == 0 || i % 10 == 0;
      lb[n + i] = equality ? act : -1e20;
      ub[n + i] = equality ? act : act + 5.0 * unit(gen);
    }
    spare = 4;
    build(row);
  }

  // The column file from the rows, and every other argument.
  void build(const std::vector<std::vector<std::pair<int, double>>>& row) {
    const int nm = n + m;
    // The column file by a counting pass over the rows.
    colstart = one_based<std::int32_t>(n + 1);
    for (int i = 1; i <= m; ++i)
      for (const auto& e : row[i]) ++colstart[e.first];
    std::int32_t next = 1;
    for (int j = 1; j <= n + 1; ++j) {
      const std::int32_t len = j <= n ? colstart[j] : 0;
      colstart[j] = next;
      next += len;
    }
    nz = next - 1;
    rowind = one_based<std::int32_t>((1L + spare) * nz + 16);
    colval = one_based<double>((1L + spare) * nz + 16);
    colind = one_based<std::int32_t>(static_cast<long>(spare) * nz + 16);
    std::vector<std::int32_t> fill(colstart.begin(), colstart.end());
    for (int i = 1; i <= m; ++i)
      for (const auto& [j, v] : row[i]) {
        rowind[fill[j]] = i;
        colval[fill[j]++] = v;
      }
    cost = one_based<double>(n, 1.0);
    mrhs = one_based<double>(m);
    for (auto* v : {&pretyp, &beg, &end, &stat, &cand, &candmark, &lists, &listmark, &work11, &prehis, &mdact})
      *v = one_based<std::int32_t>(nm);
    nenta = one_based<std::int32_t>(n);
    for (auto* v : {&djsc, &x, &w1, &w2, &w3, &w4, &w16, &w5, &w6, &w10, &dscal}) *v = one_based<double>(nm);
    for (auto* v : {&w7, &w8, &w9}) *v = one_based<double>(m);
  }

  PresolveArrays arrays() {
    PresolveArrays p;
    p.rowcap = spare * nz + 15;
    p.colcap = nz + p.rowcap;
    p.cost = cost.data(), p.mrhs = mrhs.data(), p.lb = lb.data(), p.ub = ub.data(), p.djsc = djsc.data();
    p.x = x.data(), p.work1 = w1.data(), p.work2 = w2.data(), p.work3 = w3.data(), p.work4 = w4.data();
    p.work5 = w5.data(), p.work6 = w6.data(), p.work7 = w7.data(), p.work8 = w8.data(), p.work9 = w9.data();
    p.work10 = w10.data(), p.dscal = dscal.data(), p.colval = colval.data(), p.pretyp = pretyp.data();
    p.pretyprow = pretyp.data() + n, p.colstart = colstart.data(), p.beg = beg.data(), p.end = end.data();
    p.stat = stat.data(), p.cand = cand.data(), p.candmark = candmark.data(), p.lists = lists.data();
    p.listmark = listmark.data(), p.work11 = work11.data(), p.prehis = prehis.data(), p.mdact = mdact.data();
    p.nenta = nenta.data(), p.rowind = rowind.data(), p.colind = colind.data();
    return p;
  }

  // One presolve call with the given option mask and step; the removals it made.
  int run(std::int32_t mask, const PresolveServices& services) {
    std::int32_t nhist = 0, result = 0, nirow = 0, nzero = nz;
    double objcn = 0.0;
    PresolveArrays p = arrays();
    p.nhist = &nhist, p.result = &result, p.objcn = &objcn, p.nirow = &nirow;
    presolve_run(m, n, nzero, p, 1e20, mask, 0, 0, services);
    nz_after = nzero;
    if (result != 0) {
      std::printf("presolve: result %d\n", result);
      std::exit(1);
    }
    return nhist;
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
  const char* names[] = {"entry",   "ccompress", "cgrow",   "rcompress", "rgrow",
                         "rowpasses", "rowdup", "rowband", "dupband",   "aggregate", "aggband"};
  PresolveServices rowdup_step;
  rowdup_step.loop = [](PresolveContext& ctx, PresolveArrays& a, std::int32_t&) {
    PassStep st(ctx, a);
    presolve_setup(st);
    ROWDUP(st);
  };
  std::printf("%12s %10s %10s %12s %14s %8s\n", "nonzeros", "rows", "step", "seconds", "ns per nonzero", "growth");
  std::vector<double> previous(std::size(names), 0.0);
  for (long nz = 1L << 16; nz <= largest; nz *= 2) {
    const int m = static_cast<int>(nz / 10);
    Problem lp(m, nz, gen);
    WorkingFile cf(m, 10);
    RowFile rf(m, 10);
    RowLp passes_lp(m, gen, false), rowdup_lp(m, gen, false), band_lp(m, gen, true), banddup_lp(m, gen, true);
    RowLp agg_lp(static_cast<int>(nz / 4), gen, 0), aggband_lp(static_cast<int>(nz / 4), gen, 50);
    int removed_passes = 0, removed_dup = 0, eliminated = 0;
    const double t[] = {
        seconds([&] { lp.presolve_entry(); }),
        seconds([&] { cf.compress(0); }),
        seconds([&] { cf.compress(1); }),
        seconds([&] { rf.compress(0); }),
        seconds([&] { rf.compress(1); }),
        seconds([&] { removed_passes = passes_lp.run(1 | 4 | 128, PresolveServices{}); }),
        seconds([&] { removed_dup = rowdup_lp.run(64, rowdup_step); }),
        seconds([&] { band_lp.run(1 | 4 | 128, PresolveServices{}); }),
        seconds([&] { banddup_lp.run(64, rowdup_step); }),
        seconds([&] { eliminated = agg_lp.run(256, PresolveServices{}) / 2; }),
        seconds([&] { aggband_lp.run(256, PresolveServices{}); }),
    };
    // The eliminations touch the entries and the fill-in: the entries of the
    // rebuilt column file count both.
    const int entries[] = {lp.nz,        lp.nz,         lp.nz,      lp.nz,         lp.nz,
                           passes_lp.nz, rowdup_lp.nz,  band_lp.nz, banddup_lp.nz, agg_lp.nz_after,
                           aggband_lp.nz_after};
    for (std::size_t s = 0; s < std::size(names); ++s) {
      std::printf("%12ld %10d %10s %12.6f %14.2f %8.2f\n", nz, m, names[s], t[s],
                  t[s] * 1e9 / static_cast<double>(entries[s]), previous[s] > 0.0 ? t[s] / previous[s] : 0.0);
      previous[s] = t[s];
    }
    std::printf("%12s %10s %10s removed %d rows and columns (row passes), %d rows (duplicates)\n", "", "", "",
                removed_passes, removed_dup);
    std::printf("%12s %10s %10s eliminated %d row/cols, %d entries before, %d after\n", "", "", "", eliminated,
                agg_lp.nz, agg_lp.nz_after);
  }
  return 0;
}
