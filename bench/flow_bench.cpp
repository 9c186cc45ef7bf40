// The flow cuts' work per row: the variable-bound rows of the whole model
// (xflvub), then for every node row its flow cover derivation (xflcov at
// level 4: flow set, knapsack, variant A with lifting) and its flow path
// search (xflpth with the set L: the path rows re-read at every step). The
// models hold about 200000 node-row entries in rows of 10 to 500 entries;
// each continuous column of a node row has its own set-up in a bound row
// and flows on into the next node row. The time per entry stays level
// across the row lengths when a row costs time in proportion to its length
// (and a path step to the rows it re-reads), not to the row length squared
// or to xn. Three set-ups of a row are fractional, the others at 0 or 1,
// so that the exact knapsack (whose own search is not linear) stays small.
// The state is made by hand (no LP: the LP values are given).
// Usage: flow_bench [repetitions].
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/colcopy_kit.h"
#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/memview.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/ipp/ippstate.h"
#include "engine/presolve/lpprep.h"
#include "engine/separators/flow.h"
#include "engine/separators/sepstate.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace orbe;

constexpr int kEntries = 200000;

struct State {
  std::vector<std::int32_t> key, inact, irp, rentr, ja, jcp, nenta, ia, rowi, coli;
  std::vector<double> lb, ub, x, mrhs, ar, a, luval, y1, y2;
  std::vector<std::vector<double>> blocks;
  int nodes = 0;

  // Node rows of `len` entries: continuous inflows (each bounded by its own
  // set-up, y <= 4 x, in a bound row), the arc from the node before and one
  // outflow, the arc into the next node.
  explicit State(int len) {
    nodes = kEntries / len;
    const int per = len - 1;
    const int n = nodes * per * 2 + nodes + 1;  // y, x per inflow; the arcs
    const int m = nodes + nodes * per;
    const std::size_t j = static_cast<std::size_t>(n + m) + 2;
    key.assign(j, 0);
    lb.assign(j, 0.0);
    ub.assign(j, 10.0);
    x.assign(j, 0.0);
    mrhs.assign(static_cast<std::size_t>(m) + 2, 0.0);
    inact.assign(static_cast<std::size_t>(m) + 2, 2);
    std::vector<std::vector<std::pair<int, double>>> rows(static_cast<std::size_t>(m) + 1);
    const int arc0 = nodes * per * 2;  // arc t (1 .. nodes + 1) is column arc0 + t
    int bound = nodes;
    for (int t = 1; t <= nodes; ++t) {
      auto& r = rows[t];
      if (t > 1) r.push_back({arc0 + t, 1.0});
      for (int q = 0; q < per - (t > 1 ? 1 : 0); ++q) {
        const int y = ((t - 1) * per + q) * 2 + 1, xb = y + 1;
        key[xb] = kKeyBinary;
        ub[xb] = 1.0;
        x[xb] = q < 3 ? 0.3 + 0.1 * q : (q % 2 == 1 ? 1.0 : 0.0);
        x[y] = 4.0 * x[xb];
        ub[y] = 4.0;
        r.push_back({y, 1.0});
        rows[++bound] = {{y, 1.0}, {xb, -4.0}};
      }
      r.push_back({arc0 + t + 1, -1.0});
      x[arc0 + t + 1] = 1.0;
      ub[arc0 + t + 1] = 1e20;
      inact[t] = 4;
      mrhs[t] = 2.0;
    }
    const int mm = bound;
    irp.assign(static_cast<std::size_t>(mm) + 2, 0);
    rentr.assign(static_cast<std::size_t>(mm) + 2, 0);
    ja.assign(1, 0);
    ar.assign(1, 0.0);
    for (int i = 1; i <= mm; ++i) {
      irp[i] = static_cast<int>(ja.size());
      for (const auto& [c, v] : rows[i]) {
        ja.push_back(c);
        ar.push_back(v);
      }
      rentr[i] = static_cast<int>(rows[i].size());
      lb[n + i] = 0.0;
      ub[n + i] = inact[i] == 4 ? 0.0 : 1e20;
    }
    benchkit::column_copy(n, mm, irp, rentr, ja, ar, nenta, jcp, ia, a);
    rowi.assign(4 * kEntries, 0);
    coli.assign(4 * kEntries, 0);
    luval.assign(4 * kEntries, 0.0);
    y1.assign(static_cast<std::size_t>(mm) + 2, 0.0);
    y2.assign(static_cast<std::size_t>(mm) + 2, 0.0);
    // The engine's words.
    xn = n;
    xm = mm;
    xj = n + mm;
    xlb = lb.data(), xub = ub.data(), xx = x.data(), xkey = key.data(), xmrhs = mrhs.data();
    xinact = inact.data(), xirp = irp.data(), xrentr = rentr.data(), xja = ja.data(), xar = ar.data();
    xjcp = jcp.data(), xnenta = nenta.data(), xia = ia.data(), xa = a.data();
    xrowi = rowi.data(), xcoli = coli.data(), xluval = luval.data(), xy1 = y1.data(), xy2 = y2.data();
    xmmax = 2 * mm;
    xnzmax = xnenmx = 4 * kEntries - 10;
    xmxknp = 500;
    const std::size_t big = std::max<std::size_t>(j, 1100);
    blocks.assign(34, std::vector<double>(big, 0.0));
    int b = 0;
    const auto real = [&] { return blocks[b++].data(); };
    const auto ints = [&] { return as_ints(real()); };
    FlowWork& w = xflwk;
    w = FlowWork{};
    w.cminz = real(), w.cpsignz = real(), w.cwsignz = real(), w.ccrcz = real(), w.ccrpz = real();
    w.vubv = real(), w.vubi = ints(), w.vulv = real(), w.vuli = ints(), w.urows = ints();
    w.rowaj = real(), w.rowj = ints(), w.xstrj = ints(), w.ystrj = ints();
    w.astr = real(), w.gstr = real(), w.ustr = real(), w.lstr = real(), w.inn1 = ints();
    w.cutaj = real(), w.cutj = ints(), w.r = real(), w.knpsta = ints(), w.pos = ints(), w.indm = ints();
    w.bigm = real(), w.rho = real(), w.path = ints(), w.pascl = real(), w.ysum = real();
    xknpwa[0] = w.cminz, xknpwa[1] = w.cwsignz, xknpwa[2] = w.ccrcz, xknpwa[3] = w.ccrpz, xknpwa[4] = w.cpsignz;
    xpi = real(), xpi3 = real(), xlink = ints();
    xflmks(n);
  }
  ~State() { xflmks(-1); }
};

}  // namespace

int main(int argc, char** argv) {
  const int reps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  xoutlv = 0;
  xdebug = 0;
  std::printf("%8s %8s %12s %12s %12s %10s %10s\n", "row len", "rows", "vub ns/nz", "cover ns/nz", "path ns/nz",
              "cover cuts", "path cuts");
  for (int len : {10, 50, 250, 500}) {
    State s(len);
    double tv = 1e300, tc = 1e300, tp = 1e300;
    int cover = 0, path = 0;
    for (int r = 0; r < reps; ++r) {
      auto t0 = Clock::now();
      xflvub();
      auto t1 = Clock::now();
      tv = std::min(tv, std::chrono::duration<double, std::nano>(t1 - t0).count());
      xflwct = 4;
      xnflcs = 0;
      xnzstg = 0;
      t0 = Clock::now();
      for (int i = 1; i <= s.nodes; ++i) {
        const int l = xflrow(i, 1.0);
        xflcov(i, l, 2.0);
        xflcov(i, xflrow(i, -1.0), -2.0);
      }
      t1 = Clock::now();
      tc = std::min(tc, std::chrono::duration<double, std::nano>(t1 - t0).count());
      cover = xnflcs;
      xflwpa = 2;
      xnflps = 0;
      xnzstg = 0;
      t0 = Clock::now();
      for (int i = 1; i <= s.nodes; ++i) {
        xflpln = 6;
        xflrow(i, 1.0);
        xflpth(i, 1);
      }
      t1 = Clock::now();
      tp = std::min(tp, std::chrono::duration<double, std::nano>(t1 - t0).count());
      path = xnflps;
    }
    const double nz = static_cast<double>(s.ja.size() - 1), nodez = static_cast<double>(s.nodes) * len;
    std::printf("%8d %8d %12.1f %12.1f %12.1f %10d %10d\n", len, s.nodes, tv / nz, tc / nodez, tp / nodez, cover,
                path);
  }
  return 0;
}
