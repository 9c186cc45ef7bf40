// bench/nodbr_bench.cpp — the cost of one run of node bound reduction
// (xnodbr) after one bound change, against the size of the model and against
// the number of rows the change reaches.
//
// The model has m background rows -1000 <= a.x <= 1000 with eight entries of
// 1 .. 9 over m integer columns on [0, 10]; they imply nothing but are queued
// (both sides: ranged rows) whenever one of their columns changes. A chain of
// k + 1 integer columns y_0 .. y_k on [0, 100] has the rows y_t <= y_(t-1),
// and every y_t also sits in three background rows. The node lowers y_0's
// upper bound to 50; the run carries it down the chain: k tightenings, each
// queueing one chain row and three background rows. So the rows a run reads
// follow k and not m: the first table keeps k and grows m (the time per run
// stays level), the second keeps m and grows k (the time per tightening stays
// level, "growth" near 2 per doubling of k).
// Usage: nodbr_bench [largest m, a power of 2].
#include <algorithm>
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
#include "engine/core/retcode.h"
#include "engine/ipp/ippstate.h"
#include "engine/ipp/rowcopy.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodbr.h"
#include "engine/mip/nodes.h"

namespace {

// The model in vectors the address variables point at (index 0 unused).
struct Model {
  int m = 0, n = 0, k = 0;
  std::vector<std::int32_t> jcp, ia, nenta, key, stat, inact, jstat, jstck, mipwo, rowst, work, irp, rentr, ja;
  std::vector<std::int16_t> markj;
  std::vector<double> a, lb, ub, rhs, ar;

  Model(int background, int chain, std::mt19937& gen) : m(background + chain), n(background + chain + 1), k(chain) {
    // Columns 1 .. background are the x, background + 1 + t is y_t.
    std::vector<std::vector<std::pair<int, double>>> cols(n + 1);
    // `count` distinct numbers in 1 .. range.
    std::vector<int> picked;
    const auto distinct = [&](std::size_t count, int range) {
      picked.clear();
      while (picked.size() < count) {
        const int v = 1 + static_cast<int>(gen() % static_cast<unsigned>(range));
        if (std::find(picked.begin(), picked.end(), v) == picked.end()) picked.push_back(v);
      }
    };
    for (int i = 1; i <= background; ++i) {
      distinct(8, background);
      for (int j : picked) cols[j].push_back({i, 1.0 + static_cast<double>(gen() % 9)});
    }
    const int y0 = background + 1;
    for (int t = 0; t <= chain; ++t) {
      distinct(3, background);
      for (int i : picked) cols[y0 + t].push_back({i, 1.0});
      if (t > 0) {
        cols[y0 + t].push_back({background + t, 1.0});       // y_t - y_(t-1) <= 0
        cols[y0 + t - 1].push_back({background + t, -1.0});
      }
    }
    long nz = 0;
    for (const auto& c : cols) nz += static_cast<long>(c.size());
    jcp.assign(n + 2, 0);
    ia.assign(nz + 1, 0);
    a.assign(nz + 1, 0.0);
    nenta.assign(n + 1, 0);
    long p = 1;
    for (int j = 1; j <= n; ++j) {
      jcp[j] = static_cast<std::int32_t>(p);
      nenta[j] = static_cast<std::int32_t>(cols[j].size());
      for (const auto& [r, v] : cols[j]) ia[p] = r, a[p++] = v;
    }
    jcp[n + 1] = static_cast<std::int32_t>(p);
    const int nj = n + m;
    key.assign(nj + 1, orbe::kKeyInteger);
    stat.assign(nj + 1, 0);
    lb.assign(nj + 1, 0.0);
    ub.assign(nj + 1, 10.0);
    for (int t = 0; t <= chain; ++t) ub[y0 + t] = 100.0;
    // Logical of row i: a.x + s = 0 with s in [-1000, 1000] (background) or
    // [0, inf) (chain rows, a.x <= 0).
    rhs.assign(m + 1, 0.0);
    inact.assign(m + 1, 4);
    for (int i = 1; i <= m; ++i) {
      lb[n + i] = -1000.0;
      ub[n + i] = 1000.0;
      if (i > background) {
        lb[n + i] = 0.0;
        ub[n + i] = 1e20;
        inact[i] = 2;
      }
    }
    jstat.assign(n + 1, -2);
    jstck.assign(n + 2, 0);
    markj.assign(n + 1, 1);
    mipwo.assign(2 * n + 8, 0);
    rowst.assign(m + 2, 0);
    work.assign(m + 1, 0);
    irp.assign(m + 2, 0);
    rentr.assign(m + 1, 0);
    ja.assign(nz + 1, 0);
    ar.assign(nz + 1, 0.0);
    point();
    orbe::xrwise();
  }

  void point() {
    using namespace orbe;
    xm = m;
    xn = n;
    xj = n + m;
    xjcp = jcp.data();
    xia = ia.data();
    xa = a.data();
    xnenta = nenta.data();
    xkey = key.data();
    xstat = stat.data();
    xinact = inact.data();
    xlb = lb.data();
    xub = ub.data();
    xmrhs = rhs.data();
    xjstat = jstat.data();
    xjstck = jstck.data();
    xmarkj = markj.data();
    xmipwo = mipwo.data();
    xmipmk = mipwo.data() + n + 3;
    xrowst = rowst.data();
    xwork = work.data();
    xirp = irp.data();
    xrentr = rentr.data();
    xja = ja.data();
    xar = ar.data();
  }

  // The node: y_0's upper bound lowered to 50, recorded as branching records it.
  void lower_y0() {
    using namespace orbe;
    const int y0 = n - k;
    xnjstk = 0;
    xjstck[++xnjstk] = y0;
    xmarkj[y0] = static_cast<std::int16_t>(xjstat[y0]);
    xub[y0] = 50.0;
  }

  // Back to the root: every bound on the undo list restored.
  void undo() {
    using namespace orbe;
    for (int p = 1; p <= xnjstk; ++p) {
      const int j = xjstck[p];
      xlb[j] = 0.0;
      xub[j] = j > m - k ? 100.0 : 10.0;
      xjstat[j] = xmarkj[j];
      xmarkj[j] = 1;
      xkey[j] &= ~orbe::kKeyFixed;
    }
    xnjstk = 0;
  }
};

// Seconds of one run of xnodbr from y_0 (the best of `reps`), with the
// tightenings of the last.
double time_run(Model& model, int reps, int& changes) {
  double best = 1e30;
  for (int r = 0; r < reps; ++r) {
    model.lower_y0();
    int col = model.n - model.k;
    const double t0 = lpbench::now();
    orbe::xnodbr(col);
    const double t = lpbench::now() - t0;
    if (orbe::xrtcod != 0) {
      std::printf("xnodbr failed: rc %d\n", orbe::xrtcod);
      std::exit(1);
    }
    changes = orbe::xbrchg;
    if (t < best) best = t;
    model.undo();
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace orbe;
  const int largest = argc > 1 ? std::atoi(argv[1]) : 1 << 20;
  std::mt19937 gen(4711);
  xoutlv = 0;
  xlotst = 2;
  xextbd = 0;
  std::printf("one change carried down a chain of k = 1000 rows, the model growing\n");
  std::printf("%10s %12s %8s %10s %14s %16s\n", "rows m", "nonzeros", "k", "changes", "seconds/run", "ns per change");
  for (int m = 1 << 14; m <= largest; m *= 2) {
    Model model(m, 1000, gen);
    int changes = 0;
    const double t = time_run(model, 5, changes);
    std::printf("%10d %12d %8d %10d %14.6f %16.1f\n", m, xjcp[xn + 1] - 1, 1000, changes, t, t * 1e9 / changes);
  }
  std::printf("\nthe chain growing in a model of %d background rows\n", largest);
  std::printf("%10s %12s %8s %10s %14s %16s %8s\n", "rows m", "nonzeros", "k", "changes", "seconds/run", "ns per change",
              "growth");
  double previous = 0.0;
  for (int k = 1000; k <= 64000; k *= 2) {
    Model model(largest, k, gen);
    int changes = 0;
    const double t = time_run(model, 5, changes);
    std::printf("%10d %12d %8d %10d %14.6f %16.1f %8.2f\n", xm, xjcp[xn + 1] - 1, k, changes, t, t * 1e9 / changes,
                previous > 0.0 ? t / previous : 0.0);
    previous = t;
  }
  return 0;
}
