// The MIR separator's start rows (xmirone: load, clean, both passes of the
// knapsack and c-MIR search, aggregation along continuous columns) on models
// of 10^4, 10^5 and 10^6 columns that grow around the same 50 start rows: each
// start row has two integer and two continuous columns and one further row
// on its continuous columns to aggregate; the rest of the model (half as many
// rows as columns, 8 entries each) lies on other columns. The time per start
// row stays level across the sizes when a start row costs time in proportion
// to the rows and columns it touches and not to xn + xm. The state is made by
// hand (no LP: the LP values are given).
// Usage: mircut_bench [repetitions].
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "bench/colcopy_kit.h"
#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/ipp/ippstate.h"
#include "engine/presolve/lpprep.h"
#include "engine/separators/mircut.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace orbe;

constexpr int kStart = 50;

struct State {
  std::vector<std::int32_t> key, inact, irp, rentr, ja, jcp, nenta, ia, rwtyp, vubj, vlbj, rowi, coli;
  std::vector<double> lb, ub, x, mrhs, pi, ar, a, vubs, vubc, vlbs, vlbc, luval, y1, y2;
  std::vector<std::vector<double>> reals;
  std::vector<std::vector<std::int32_t>> ints;
  std::vector<int> starts;

  State(int n, int m, std::mt19937& gen) {
    const std::size_t j = static_cast<std::size_t>(n + m) + 2;
    key.assign(j, 0);
    lb.assign(j, 0.0);
    ub.assign(j, 10.0);
    x.assign(j, 0.0);
    vubj.assign(j, 0);
    vlbj.assign(j, 0);
    vubs.assign(j, 0.0);
    vubc.assign(j, 0.0);
    vlbs.assign(j, 0.0);
    vlbc.assign(j, 0.0);
    mrhs.assign(static_cast<std::size_t>(m) + 2, 0.0);
    pi.assign(static_cast<std::size_t>(m) + 2, 0.0);
    inact.assign(static_cast<std::size_t>(m) + 2, 2);
    rwtyp.assign(static_cast<std::size_t>(m) + 2, 7);
    // The start rows' columns, scattered; the others for the rest.
    std::vector<int> cols(static_cast<std::size_t>(n));
    for (int c = 0; c < n; ++c) cols[c] = c + 1;
    std::shuffle(cols.begin(), cols.end(), gen);
    std::vector<std::vector<std::pair<int, double>>> rows(static_cast<std::size_t>(m) + 1);
    for (int s = 0; s < kStart; ++s) {
      const int ia1 = cols[4 * s], ib = cols[4 * s + 1], iy = cols[4 * s + 2], iz = cols[4 * s + 3];
      key[ia1] = key[ib] = kKeyInteger;
      ub[ia1] = ub[ib] = 5.0;
      x[ia1] = 1.3, x[ib] = 0.4, x[iy] = 0.1, x[iz] = 0.1;
      rows[2 * s + 1] = {{ib, 3.0}, {ia1, 2.0}, {iy, -1.0}, {iz, -1.0}};
      mrhs[2 * s + 1] = 3.6;  // tight
      rwtyp[2 * s + 1] = 4;
      rows[2 * s + 2] = {{iz, -2.0}, {iy, 1.0}};
      mrhs[2 * s + 2] = 0.3;
      rwtyp[2 * s + 2] = 5;
      starts.push_back(2 * s + 1);
    }
    std::uniform_int_distribution<int> other(4 * kStart, n - 1);
    for (int i = 2 * kStart + 1; i <= m; ++i) {
      for (int e = 0; e < 8; ++e) rows[i].push_back({cols[other(gen)], 1.0 + e});
      mrhs[i] = 1.0;
    }
    // Row-wise and column-wise copies, the logicals' values.
    irp.assign(static_cast<std::size_t>(m) + 2, 0);
    rentr.assign(static_cast<std::size_t>(m) + 2, 0);
    ja.assign(1, 0);
    ar.assign(1, 0.0);
    for (int i = 1; i <= m; ++i) {
      irp[i] = static_cast<int>(ja.size());
      double act = 0.0;
      for (const auto& [c, v] : rows[i]) {
        ja.push_back(c);
        ar.push_back(v);
        act += v * x[c];
      }
      rentr[i] = static_cast<int>(rows[i].size());
      lb[n + i] = 0.0;
      ub[n + i] = 1e20;
      x[n + i] = mrhs[i] - act;
    }
    irp[m + 1] = static_cast<int>(ja.size());
    benchkit::column_copy(n, m, irp, rentr, ja, ar, nenta, jcp, ia, a);
    // Staging area and work arrays.
    rowi.assign(200001, 0);
    coli.assign(200001, 0);
    luval.assign(200001, 0.0);
    y1.assign(1001, 0.0);
    y2.assign(1001, 0.0);
    reals.assign(8, std::vector<double>(j, 0.0));
    ints.assign(17, std::vector<std::int32_t>(j, 0));
    // The engine's words.
    xn = n, xm = m, orbe::xj = n + m, xmold = m, xrwtm = m;
    xlb = lb.data(), xub = ub.data(), xx = x.data(), xkey = key.data(), xmrhs = mrhs.data(), xpi = pi.data();
    xinact = inact.data(), xrwtyp = rwtyp.data(), xirp = irp.data(), xrentr = rentr.data(), xja = ja.data();
    xar = ar.data(), xjcp = jcp.data(), xnenta = nenta.data(), xia = ia.data(), xa = a.data();
    xvubj = vubj.data(), xvlbj = vlbj.data(), xvubs = vubs.data(), xvubc = vubc.data(), xvlbs = vlbs.data();
    xvlbc = vlbc.data();
    xrowi = rowi.data(), xcoli = coli.data(), xluval = luval.data(), xy1 = y1.data(), xy2 = y2.data();
    xnenmx = 200000, xmmax = 1000, xoutlv = 0;
    MirWork& w = xmirwk;
    w = MirWork{};
    double** r[] = {&w.rowaj, &w.agrwaj, &w.cutaj, &w.bcutaj, &w.ajins, &w.miknaj, &w.tcv, &w.crowaj};
    for (int k = 0; k < 8; ++k) *r[k] = reals[k].data();
    std::int32_t** q[] = {&w.rowj, &w.agrwj, &w.cutj, &w.bcutj, &w.jins, &w.miknj, &w.aggrow, &w.aggstck, &w.mix,
                          &w.con, &w.inte, &w.covb, &w.tcj, &w.uj, &w.agrwel, &w.bcutel, &w.crowj};
    for (int k = 0; k < 17; ++k) *q[k] = ints[k].data();
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int reps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  std::mt19937 gen(12345);
  std::printf("%10s %10s %12s %12s %10s\n", "columns", "rows", "ns/start row", "cuts/call", "aggr.rows");
  for (int n : {10000, 100000, 1000000}) {
    State st(n, n / 2, gen);
    MirWork& w = xmirwk;
    double best = 1e300;
    int cuts = 0, aggregated = 0;
    for (int r = 0; r < reps; ++r) {
      w.ncut = w.full = 0;
      xnzstg = 0;
      aggregated = 0;
      const auto t0 = Clock::now();
      for (int s : st.starts) {
        for (int p = 1; p <= w.nstk; ++p) w.aggrow[w.aggstck[p]] = 0;
        w.nstk = 0;
        xmirone(s);
        aggregated += w.nstk;
      }
      const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
      best = std::min(best, ns / kStart);
      cuts = w.ncut;
    }
    std::printf("%10d %10d %12.0f %12d %10d\n", n, n / 2, best, cuts, aggregated);
  }
  xmirwk = MirWork{};
  return 0;
}
