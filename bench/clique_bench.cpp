// bench/clique_bench.cpp — the cost of the clique table (xdercl) against the
// row entries it walks, and of the clique cut scan (xclqcu) against the
// clique members.
//
// The model is a generated set-packing model: m rows x(j1) + ... + x(jw)
// <= 1 over n = 2m free 0-1 columns, w = 4 .. 12 distinct random columns a
// row, and one knapsack row in eight, w x(j1) + (w - 1) x(j2) + ... + x(jw)
// <= w, whose prefix clique {j1, j2} is followed by extensions with j1. The
// arrays the routines read are held in vectors the address variables point
// at. xdercl walks every entry of every row once (and its extensions once
// more), writes the members and builds the incidence in one count and one
// fill; the scan reads every member once, with an LP point that violates no
// clique (the sum of each clique's literals at most 1), so nothing is
// staged. Both times per entry stay level while the model grows (they rise
// only while the arrays outgrow the caches); "growth" is the time ratio of
// one doubling, near 2 for linear time.
// Usage: clique_bench [largest row count].
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

#include "bench/lp_bench_kit.h"
#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/ipp/ippstate.h"
#include "engine/mip/mipblocks.h"
#include "engine/presolve/lpprep.h"
#include "engine/separators/clique.h"
#include "engine/separators/sepstate.h"

namespace {

using namespace orbe;

// The model's arrays, 1-based (entry 0 unused).
struct Model {
  std::vector<std::int32_t> irp, rentr, ja, inact, jstat, aminf, apinf, key;
  std::vector<std::int32_t> clrpt, clcpt, clcmt, clar, clac, impt1, impt0;
  std::vector<double> ar, am, ap, lb, ub, x, work;
  long entries = 0;

  Model(int m, std::mt19937& gen) {
    const int n = 2 * m;
    irp.assign(m + 2, 0);
    rentr.assign(m + 1, 0);
    ja.assign(1, 0);
    ar.assign(1, 0.0);
    std::vector<int> cols;
    for (int i = 1; i <= m; ++i) {
      const int w = 4 + static_cast<int>(gen() % 9);
      cols.clear();
      while (static_cast<int>(cols.size()) < w) {
        const int j = 1 + static_cast<int>(gen() % static_cast<unsigned>(n));
        if (std::find(cols.begin(), cols.end(), j) == cols.end()) cols.push_back(j);
      }
      const bool knapsack = i % 8 == 0;
      irp[i] = static_cast<std::int32_t>(ja.size());
      rentr[i] = w;
      for (int k = 0; k < w; ++k) {
        ja.push_back(cols[k]);
        ar.push_back(knapsack ? w - k : 1.0);  // by decreasing |a| already
      }
    }
    irp[m + 1] = static_cast<std::int32_t>(ja.size());
    entries = static_cast<long>(ja.size()) - 1;
    inact.assign(m + 1, 2);
    jstat.assign(n + 1, 0);
    aminf.assign(m + 1, 0);
    apinf.assign(m + 1, 0);
    key.assign(n + m + 1, 0);
    am.assign(m + 1, 0.0);
    ap.assign(m + 1, 0.0);
    lb.assign(n + m + 1, 0.0);
    ub.assign(n + m + 1, 1.0);
    for (int i = 1; i <= m; ++i) {
      lb[n + i] = -(i % 8 == 0 ? rentr[i] : 1.0);  // upper limit 1 (w for a knapsack row)
      ub[n + i] = 1e20;
      for (int k = irp[i]; k < irp[i] + rentr[i]; ++k) ap[i] += ar[k];
    }
    // Room for every entry as a member (a clique per row side at most as
    // long as the row, extensions two members each).
    const std::size_t cap = static_cast<std::size_t>(2 * entries + 16);
    clrpt.assign(cap, 0);
    clcpt.assign(n + 2, 0);
    clcmt.assign(n + 1, 0);
    clar.assign(cap, 0);
    clac.assign(cap, 0);
    impt1.assign(n + 2, 0);  // an empty implication table behind the members
    impt0.assign(n + 1, 0);
    x.assign(n + m + 1, 0.0);
    work.assign(8 * static_cast<std::size_t>(m) + 16, 0.0);  // 2 xmmax and room
    // The engine's words.
    xn = n;
    xm = m;
    xmmax = 4 * m;  // room for the records of the knapsack rows' extensions
    xj = n + m;
    xmncli = xclqsz = xmximp = static_cast<int>(cap) - 8;
    xirp = irp.data();
    xrentr = rentr.data();
    xja = ja.data();
    xar = ar.data();
    xinact = inact.data();
    xjstat = jstat.data();
    xaminf = aminf.data();
    xapinf = apinf.data();
    xkey = key.data();
    xam = am.data();
    xap = ap.data();
    xlb = lb.data();
    xub = ub.data();
    xx = x.data();
    xclrpt = clrpt.data();
    xclcpt = clcpt.data();
    xclcmt = clcmt.data();
    xclar = clar.data();
    xclac = clac.data();
    ximpt1 = impt1.data();
    ximpt0 = impt0.data();
    xbsize = 1;
    xmelem = static_cast<int>(work.size()) - 1;
    xfrind = 190;
    xoutlv = 0;
    xdebug = 0;
    xscflg = 0;
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int largest = argc > 1 ? std::atoi(argv[1]) : 1600000;
  std::printf("%9s %9s %10s %8s %9s | %9s %8s %7s | %10s %8s %7s\n", "rows", "cols", "entries", "cliques",
              "members", "dercl s", "ns/entry", "growth", "scan s", "ns/memb", "growth");
  double last_der = 0.0, last_scan = 0.0;
  for (int m = 25000; m <= largest; m *= 2) {
    std::mt19937 gen(17);
    Model md(m, gen);
    double t0 = lpbench::now();
    xdercl(md.work.data() + 1);
    const double der = lpbench::now() - t0;
    if (xrtcod != 0) {
      std::printf("xdercl failed: %d %d\n", xrtcod, xertyp);
      return 1;
    }
    // An LP point that violates nothing: every column at 1 / (its largest
    // clique count + 1), so a clique's sum stays below 1.
    std::vector<int> most(xn + 1, 1);
    for (int q = 1; q <= xnclq; ++q) {
      const int size = xclrpt[q + 1] - xclrpt[q];
      for (int k = xclrpt[q]; k < xclrpt[q + 1]; ++k) most[std::abs(xclar[k])] = std::max(most[std::abs(xclar[k])], size);
    }
    for (int j = 1; j <= xn; ++j) md.x[j] = 1.0 / (most[j] + 1);
    t0 = lpbench::now();
    const int reps = 5;
    for (int r = 0; r < reps; ++r) xclqcu(md.work.data() + 1);
    const double scan = (lpbench::now() - t0) / reps;
    if (xrtcod != 0 || xnzstg != 0) {
      std::printf("xclqcu staged cuts or failed: %d\n", xrtcod);
      return 1;
    }
    std::printf("%9d %9d %10ld %8d %9d | %9.4f %8.2f %7.2f | %10.5f %8.2f %7.2f\n", m, xn, md.entries, xnclq, xnclqe,
                der, 1e9 * der / md.entries, last_der > 0 ? der / last_der : 0.0, scan, 1e9 * scan / std::max(1, xnclqe),
                last_scan > 0 ? scan / last_scan : 0.0);
    last_der = der;
    last_scan = scan;
  }
  return 0;
}
