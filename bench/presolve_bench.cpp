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
//   colpasses  presolve with the column-singleton, cheap-dual and dual
//              passes (2 | 8 | 16) on that LP with columns added: a free
//              singleton in one row in ten, a column that goes to its lower
//              bound, and a duplicate of every tenth column; colband the
//              same on the banded one;
//   bndchk     a step's set-up and the bound check (tightened bounds kept),
//   coldbl     a step's set-up and the duplicate-column pass, both banded;
//   allpasses, allband  every pass (0xff) on the two LPs with columns added;
//   aggregate  presolve with the aggregator's eliminations alone (option
//              mask 256): the layout conversion, the doubleton rows and the
//              free columns, the rebuild of the column file with the records;
//              an LP of nz / 4 rows and columns, one column in five free with
//              three entries, one row in ten a two-entry equality, one in
//              three an equality, counted per entry of the rebuilt file
//              (entries plus fill-in);
//   aggband    the same on a banded LP (column j's rows within 50 of row j);
//   deprows    presolve with the dependent-row step alone (512) on nz / 6
//              equality rows of four entries in random columns and one
//              column of their own, and 16 rows that each combine two of
//              them: the peeling gives every other row its pivot, so the
//              triangular pass, the elimination and the null vectors work on
//              the 48 rows left (the sort of the columns by length is over
//              all of them); depband the same with row i's columns within
//              50 of column i;
//   sparser    presolve with the sparser alone (1024) on nz / 5 rows in
//              pairs near the diagonal: an equality row of three entries and
//              a <= row that holds its pattern (two entries multiples of
//              it) and two more columns, so that each pair cancels two
//              entries in the first pass and the second pass finds nothing;
//   scaling    the presolve scaling alone (option mask 0, xscale 1: at most
//              five geometric passes and the equilibration) on the LP of the
//              row passes with its entries scaled by random powers of 10 per
//              row and column; scaleband the same on the banded LP of the
//              row passes; scalecr the least squares (method 3, at most
//              five iterations) on the random one;
//   prepr      the LP preprocessing driver around a presolve without passes
//              (option mask 4096, xscale 0) on an engine model of m rows and
//              n = m columns with ten entries each: the bounds-and-costs
//              file, the logicals' swaps, the copy of the row indices, the
//              presolve's entry work (the "entry" step), the bound
//              information file, the move-back and the counts; one row in
//              twenty free, so its entries move behind the active ones;
//   postsolve  the postsolve of that LP's kind with every row a <= row, one
//              column in ten without cost, unbounded above and with entries
//              -1 (the cheap dual test removes it with the rows it makes
//              redundant, whose coefficients the replay finds through a
//              scatter of the column), the others fixed at their lower
//              bounds: the scratch files read back, the history replayed
//              over every entry, the report; counted per entry.
// "removed" counts the rows and columns the step took out (the sparser: the
// entries it cancelled).
// Each step touches the entries of what it removes or changes a bounded
// number of times, so its time per nonzero stays level while the arrays grow;
// it rises only while they outgrow the caches, which the random LP's
// scattered lines do and the banded one's do not. "growth" is the time ratio
// of one doubling, near 2 for linear time; the figures per nonzero count the
// entries each LP actually has. Usage: presolve_bench [largest nonzero
// count].
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "bench/lp_bench_kit.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/presolve/lpprep.h"
#include "engine/core/blocks.h"
#include "engine/simplex/lpsetup.h"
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
  // anywhere. extra: columns for the column reductions are added (see
  // add_columns).
  RowLp(int rows, std::mt19937& gen, bool banded, bool extra = false) : m(rows), n(rows) {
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
    // Bounds around a point x0 in [0, 10]^n (0 for the added columns); a
    // forcing row moves x0 of its columns to the bounds that maximise it.
    const int base = n;
    std::vector<Extra> extras;
    if (extra) extras = add_columns(row);
    n += static_cast<int>(extras.size());
    const int nm = n + m;
    lb = one_based<double>(nm, 0.0);
    ub = one_based<double>(nm, 10.0);
    cost = one_based<double>(n, 1.0);
    std::vector<double> x0(n + 1, 0.0);
    for (int j = 1; j <= base; ++j) x0[j] = 10.0 * unit(gen);
    for (int k = 0; k < static_cast<int>(extras.size()); ++k) {
      lb[base + 1 + k] = extras[k].lb;
      ub[base + 1 + k] = extras[k].ub;
      cost[base + 1 + k] = extras[k].cost;
    }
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

  // An LP with bounds [0, 10] on m rows and n columns, its rows to come.
  RowLp(int rows, int cols) : m(rows), n(cols) {
    lb = one_based<double>(n + m, 0.0);
    ub = one_based<double>(n + m, 10.0);
    cost = one_based<double>(n, 1.0);
  }

  // The aggregator's kind: m rows, n = m columns, each a free column of
  // three entries (one in five), a column of a two-entry equality (one row
  // in ten) or a column in [0, 10] of about five entries; one row in three
  // an equality, the others <= rows, all around a point x0 in [0, 10]^n so
  // that the LP is feasible. The free columns and the doubleton rows give
  // the eliminations their work; the fill-in limit keeps the file sparse.
  // banded_rows > 0: column j's rows lie within that distance of row j.
  static RowLp aggregator_lp(int rows, std::mt19937& gen, int banded_rows) {
    RowLp lp(rows, rows);
    const int m = rows, n = rows;
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<std::vector<std::pair<int, double>>> row(m + 1);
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
      if (free) lp.lb[j] = -1e20, lp.ub[j] = 1e20;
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
    for (int i = 1; i <= m; ++i)
      if (row[i].size() == 2 && row[i][0].first == row[i][1].first) row[i].pop_back();
    lp.equalities(row, x0, [](int i) { return i % 3 == 0 || i % 10 == 0; }, gen);
    lp.spare = 4;
    lp.build(row);
    return lp;
  }

  // The dependent rows' kind: `base` equality rows of four entries in random
  // columns of the first `base` (within 50 of column i when banded) and a
  // column of their own behind them, then 16 rows that each combine two of
  // the first 32 rows (0.5 and -1.5 times).
  static RowLp dependent_lp(int base, std::mt19937& gen, bool banded) {
    const int m = base + 16, n = 2 * base;
    RowLp lp(m, n);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<std::vector<std::pair<int, double>>> row(m + 1);
    std::vector<double> x0(n + 1);
    for (int j = 1; j <= n; ++j) x0[j] = 1.0 + 8.0 * unit(gen);
    for (int i = 1; i <= base; ++i) {
      for (int k = 0; k < 4; ++k) {
        const int j = banded ? 1 + (i - 1 + static_cast<int>(gen() % 100) + base - 50) % base
                             : 1 + static_cast<int>(gen() % base);
        bool dup = false;
        for (const auto& e : row[i]) dup = dup || e.first == j;
        if (!dup) row[i].push_back({j, unit(gen) < 0.5 ? -1.0 - unit(gen) : 1.0 + unit(gen)});
      }
      row[i].push_back({base + i, 1.0});
    }
    for (int d = 0; d < 16; ++d) {
      std::vector<std::pair<int, double>>& r = row[base + 1 + d];
      for (const auto& [f, from] : {std::pair{0.5, 2 * d + 1}, std::pair{-1.5, 2 * d + 2}})
        for (const auto& [j, v] : row[from]) {
          bool merged = false;
          for (auto& e : r)
            if (e.first == j) e.second += f * v, merged = true;
          if (!merged) r.push_back({j, f * v});
        }
    }
    lp.equalities(row, x0, [](int) { return true; }, gen);
    lp.spare = 3;
    lp.build(row);
    return lp;
  }

  // The sparser's kind: m (even) rows in pairs near the diagonal, an
  // equality row of three entries and a <= row with f times two of them, a
  // larger multiple of the third and two more columns.
  static RowLp nested_lp(int rows, std::mt19937& gen) {
    RowLp lp(rows, rows);
    const int m = rows, n = rows;
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<std::vector<std::pair<int, double>>> row(m + 1);
    std::vector<double> x0(n + 1);
    for (int j = 1; j <= n; ++j) x0[j] = 10.0 * unit(gen);
    auto value = [&] { return unit(gen) < 0.5 ? -1.0 - unit(gen) : 1.0 + unit(gen); };
    for (int i = 1; i + 1 <= m; i += 2) {
      std::vector<int> cols;
      while (cols.size() < 5) {
        const int j = 1 + (i - 1 + static_cast<int>(gen() % 100) + n - 50) % n;
        if (std::find(cols.begin(), cols.end(), j) == cols.end()) cols.push_back(j);
      }
      const double f = 1.0 + unit(gen);
      for (int k = 0; k < 3; ++k) {
        const double a = value();
        row[i].push_back({cols[k], a});
        row[i + 1].push_back({cols[k], (k < 2 ? f : 3.0 * f) * a});
      }
      row[i + 1].push_back({cols[3], value()});
      row[i + 1].push_back({cols[4], value()});
    }
    lp.equalities(row, x0, [](int i) { return i % 2 == 1; }, gen);
    lp.spare = 2;
    lp.build(row);
    return lp;
  }

  // Row bounds around x0: equalities where `equal` says so, the others <= rows.
  template <class Equal>
  void equalities(const std::vector<std::vector<std::pair<int, double>>>& row, const std::vector<double>& x0,
                  Equal equal, std::mt19937& gen) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 1; i <= m; ++i) {
      double act = 0.0;
      for (const auto& [j, v] : row[i]) act += v * x0[j];
      lb[n + i] = equal(i) ? act : -1e20;
      ub[n + i] = equal(i) ? act : act + 5.0 * unit(gen);
    }
  }

  // Scales every entry by a random power of 10 in [1e-3, 1e3] per row and
  // per column (the scaling's work).
  void spread(std::mt19937& gen) {
    std::uniform_int_distribution<int> power(-3, 3);
    std::vector<double> r(m + 1), c(n + 1);
    for (double& v : r) v = std::pow(10.0, power(gen));
    for (double& v : c) v = std::pow(10.0, power(gen));
    for (int j = 1; j <= n; ++j)
      for (int k = colstart[j]; k < colstart[j + 1]; ++k) colval[k] *= r[rowind[k]] * c[j];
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
    mrhs = one_based<double>(m);
    for (auto* v : {&pretyp, &beg, &end, &stat, &cand, &candmark, &lists, &listmark, &work11, &prehis, &mdact})
      *v = one_based<std::int32_t>(nm);
    nenta = one_based<std::int32_t>(n);
    for (auto* v : {&djsc, &x, &w1, &w2, &w3, &w4, &w16, &w5, &w6, &w10, &dscal}) *v = one_based<double>(nm);
    for (auto* v : {&w7, &w8, &w9}) *v = one_based<double>(m);
  }

  // A column added for the column reductions: its bounds and cost.
  struct Extra {
    double lb, ub, cost;
  };
  // Adds, after column n: a free singleton column of cost -1 in every row
  // i = 7 mod 10 (a <= row: it leaves with its row); a column of cost 1 on
  // [0, 5] with entries 1 in rows i = 8 and i + 1 mod 10 (both <= rows: it
  // goes to its lower bound); and twice every tenth column with twice its
  // cost (a duplicate).
  std::vector<Extra> add_columns(std::vector<std::vector<std::pair<int, double>>>& row) {
    std::vector<Extra> extras;
    std::vector<std::vector<std::pair<int, double>>> col(n + 1);
    for (int i = 1; i <= m; ++i)
      for (const auto& [j, v] : row[i]) col[j].push_back({i, v});
    int next = n;
    for (int i = 7; i <= m; i += 10) {
      row[i].push_back({++next, 1.0});
      extras.push_back({-1e20, 1e20, -1.0});
    }
    for (int i = 8; i + 1 <= m; i += 10) {
      ++next;
      row[i].push_back({next, 1.0});
      row[i + 1].push_back({next, 1.0});
      extras.push_back({0.0, 5.0, 1.0});
    }
    for (int j = 10; j <= n; j += 10) {
      ++next;
      for (const auto& [i, v] : col[j]) row[i].push_back({next, 2.0 * v});
      extras.push_back({0.0, 10.0, 2.0});
    }
    return extras;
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
  int run(std::int32_t mask, const PresolveServices& services, std::int32_t bndmode = 0, std::int32_t scale = 0) {
    std::int32_t nhist = 0, result = 0, nirow = 0, nzero = nz;
    double objcn = 0.0;
    PresolveArrays p = arrays();
    p.nhist = &nhist, p.result = &result, p.objcn = &objcn, p.nirow = &nirow;
    presolve_run(m, n, nzero, p, 1e20, mask, bndmode, scale, services);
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

// A step's set-up followed by one reduction.
PresolveServices one_pass(void (*reduction)(PassStep&)) {
  PresolveServices s;
  s.loop = [reduction](PresolveContext& ctx, PresolveArrays& a, std::int32_t&) {
    PassStep st(ctx, a);
    presolve_setup(st);
    reduction(st);
  };
  return s;
}

}  // namespace

// An engine model of m rows and m columns with ten entries each, set up as
// the LP driver has it before the preprocessing; false when a step fails.
bool engine_model(int m, std::mt19937& gen, bool for_postsolve = false) {
  xfrmem();
  xinipa();
  xoutlv = 0;
  xlppre = 0;
  lpbench::Lp lp(m, m);
  lpbench::random_columns(lp, 10, gen, 1.0);
  for (int i = 1; i <= m; ++i) {
    if (for_postsolve) {
      lp.ru[i] = 10.0;
    } else if (i % 20 != 0) {  // else a free row
      lp.rl[i] = 1.0;
    }
  }
  if (for_postsolve) {
    for (int j = 10; j <= lp.n; j += 10) {
      lp.c[j] = 0.0;
      for (int k = lp.starts[j]; k < lp.starts[j + 1]; ++k) lp.vals[k] = -1.0;
    }
  }
  if (!lpbench::load_model(lp)) return false;
  xsetpt(xmbase);
  xmorig = xm;
  xsense = 1.0;
  xminmx = "MIN";
  xrstlp();
  xchklp();
  xpreme = for_postsolve ? 8 : 4096;
  xscale = 0;
  return xrtcod == 0;
}

// The postsolve model preprocessed, its solver blocks laid out and a slack
// basis in place (the postsolve maps whatever reduced solution it finds);
// false when a step fails.
bool preprocessed_model(int m, std::mt19937& gen) {
  if (!engine_model(m, gen, true)) return false;
  xprepr();
  if (xrtcod != 0) return false;
  xsetpt(xmbase);
  xcmplp();
  xoutsl = 0;
  xacsol();
  if (xrtcod != 0) return false;
  xsetpt(xmbase);
  xslbas();
  xsetxx();
  return xrtcod == 0;
}

int main(int argc, char** argv) {
  const long largest = argc > 1 ? std::atol(argv[1]) : 1L << 23;
  std::mt19937 gen(4711);
  xoutlv = 0;  // the presolve's lines are formatted but not written
  const PresolveServices loop{}, rowdup = one_pass(ROWDUP), bndchk = one_pass(BNDCHK), coldbl = one_pass(COLDBL);
  PresolveServices least_squares;
  least_squares.configure = [](PresolveContext& c) { c.smethod = 3; };
  std::printf("%12s %10s %10s %12s %14s %8s %9s\n", "nonzeros", "rows", "step", "seconds", "ns per nonzero", "growth",
              "removed");
  std::vector<double> previous;
  for (long nz = 1L << 16; nz <= largest; nz *= 2) {
    const int m = static_cast<int>(nz / 10);
    Problem lp(m, nz, gen);
    WorkingFile cf(m, 10);
    RowFile rf(m, 10);
    // The presolve works in place: each step gets an LP of its own.
    const RowLp rows(m, gen, false), rows_band(m, gen, true), cols(m, gen, false, true), cols_band(m, gen, true, true);
    RowLp r1 = rows, r2 = rows, b1 = rows_band, b2 = rows_band, c1 = cols, c2 = cols, d1 = cols_band, d2 = cols_band,
          d3 = cols_band, d4 = cols_band;
    RowLp agg = RowLp::aggregator_lp(static_cast<int>(nz / 4), gen, 0);
    RowLp aggband = RowLp::aggregator_lp(static_cast<int>(nz / 4), gen, 50);
    RowLp dep = RowLp::dependent_lp(static_cast<int>(nz / 6), gen, false);
    RowLp depband = RowLp::dependent_lp(static_cast<int>(nz / 6), gen, true);
    RowLp nested = RowLp::nested_lp(static_cast<int>(nz / 5) & ~1, gen);
    RowLp spread = rows, spread_band = rows_band;
    spread.spread(gen);
    spread_band.spread(gen);
    RowLp spread_cr = spread;
    int removed = 0;  // removals of the last presolve step timed
    struct Step {
      const char* name;
      std::function<long()> entries;  // the entries the time is counted by (read after the run)
      std::function<void()> run;
    };
    auto entries = [](const RowLp& lp) { return [&lp] { return static_cast<long>(lp.nz); }; };
    auto fixed = [](long count) { return [count] { return count; }; };
    const std::vector<Step> steps = {
        {"entry", fixed(lp.nz), [&] { lp.presolve_entry(); }},
        {"ccompress", fixed(lp.nz), [&] { cf.compress(0); }},
        {"cgrow", fixed(lp.nz), [&] { cf.compress(1); }},
        {"rcompress", fixed(lp.nz), [&] { rf.compress(0); }},
        {"rgrow", fixed(lp.nz), [&] { rf.compress(1); }},
        {"rowpasses", entries(rows), [&] { removed = r1.run(1 | 4 | 128, loop); }},
        {"rowband", entries(rows_band), [&] { removed = b1.run(1 | 4 | 128, loop); }},
        {"rowdup", entries(rows), [&] { removed = r2.run(64, rowdup); }},
        {"dupband", entries(rows_band), [&] { removed = b2.run(64, rowdup); }},
        {"colpasses", entries(cols), [&] { removed = c1.run(2 | 8 | 16, loop); }},
        {"colband", entries(cols_band), [&] { removed = d1.run(2 | 8 | 16, loop); }},
        {"bndchk", entries(cols_band), [&] { removed = d2.run(32, bndchk, 1); }},
        {"coldbl", entries(cols_band), [&] { removed = d3.run(64, coldbl); }},
        {"allpasses", entries(cols), [&] { removed = c2.run(0xff, loop); }},
        {"allband", entries(cols_band), [&] { removed = d4.run(0xff, loop); }},
        // The eliminations touch the entries and the fill-in: the entries
        // of the rebuilt column file count both.
        {"aggregate", [&] { return static_cast<long>(agg.nz_after); }, [&] { removed = agg.run(256, loop); }},
        {"aggband", [&] { return static_cast<long>(aggband.nz_after); }, [&] { removed = aggband.run(256, loop); }},
        {"deprows", entries(dep), [&] { removed = dep.run(512, loop); }},
        {"depband", entries(depband), [&] { removed = depband.run(512, loop); }},
        {"sparser", entries(nested),
         [&] {
           nested.run(1024, loop);
           removed = nested.nz - nested.nz_after;
         }},
        {"scaling", entries(spread), [&] { spread.run(0, loop, 0, 1); }},
        {"scaleband", entries(spread_band), [&] { spread_band.run(0, loop, 0, 1); }},
        {"scalecr", entries(spread_cr), [&] { spread_cr.run(0, least_squares, 0, 1); }},
        {"prepr", fixed(10L * m), [&] { xprepr(); }},
        {"postsolve", fixed(10L * m),
         [&] {
           xpstsl(xmbase);
           removed = xnhist;
         }},
    };
    previous.resize(steps.size(), 0.0);
    for (std::size_t k = 0; k < steps.size(); ++k) {
      removed = 0;
      // The engine steps need their model set up first (not timed).
      const std::string name = steps[k].name;
      if ((name == "prepr" && !engine_model(m, gen)) || (name == "postsolve" && !preprocessed_model(m, gen))) {
        std::printf("the engine model of %d rows could not be set up (message %d)\n", m, xertyp);
        return 1;
      }
      const double t = seconds(steps[k].run);
      const long counted = steps[k].entries();
      std::printf("%12ld %10d %10s %12.6f %14.2f %8.2f %9d\n", nz, m, steps[k].name, t,
                  t * 1e9 / static_cast<double>(counted), previous[k] > 0.0 ? t / previous[k] : 0.0, removed);
      previous[k] = t;
    }
  }
  return 0;
}
